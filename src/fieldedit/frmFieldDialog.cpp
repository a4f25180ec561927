/*
 * Edits one field of a drawing label, or its units, in a dialog whose value control depends on the
 * field's data type. InitialiseSteps attaches to the text box, works out privileges and gathers
 * the options; the load step then reads those members to define the value control, the issued
 * value and the status boxes. Touching a format control already runs the load step, so members it
 * reads must be set before that. The Define methods share one edit control manager and record
 * which issued box belongs to the chosen control. Activation sets enabling before focus, and
 * unloading drops the manager, which the next load step creates afresh.
 */
#include "RU380Labels/fieldedit/frmFieldDialog.h"

#include <array>
#include <pugixml.hpp>

#include "RU380Labels/base/Text.h"
#include "RU380Labels/commands/ErrorReporting.h"
#include "RU380Labels/fieldedit/CEditControlManager.h"
#include "RU380Labels/fields/LabelUtilities.h"
#include "RU380Labels/fields/Labels.h"
#include "RU380Labels/fields/MKXFields.h"
#include "RU380Labels/host/Platform.h"
#include "RU380Labels/labelcommands/OstrelQuery.h"
#include "RU380Labels/messaging/DwgMgmtDataServices.h"
#include "RU380Labels/settings/Settings.h"
#include "RU380Labels/ui/CharSetUtils.h"

namespace ru380labels {

namespace {
// Each trap carries the name its guarded step is reported under. QueryFieldEnum and ExecuteMethod
// share kExecuteMethodTrap, so a report with that name can come from either.
const Trap kInitialiseTrap{"frmFieldDialog::Initialise", Trap::Help::FromFailure};
const Trap kExecuteMethodTrap{"frmFieldDialog::ExecuteMethod", Trap::Help::FromFailure};
const Trap kLoadTrap{"frmFieldDialog::Load", Trap::Help::FromFailure};
const Trap kDropDownTrap{"DefineDropDownList", Trap::Help::FromFailure};
const Trap kMultilineTrap{"DefineMultilineEdit", Trap::Help::FromFailure};
const Trap kSinglelineTrap{"DefineSinglelineEdit", Trap::Help::FromFailure};
const Trap kDateTrap{"DefineDateEdit", Trap::Help::FromFailure};
const Trap kFormattedValueTrap{"FormattedValue", Trap::Help::FileOnly};
const Trap kFormattedValueExTrap{"FormattedValueEx", Trap::Help::FileOnly};
const Trap kFormattedIssuedTrap{"FormattedIssuedValue", Trap::Help::FromFailure};
const Trap kHandleEnablingTrap{"HandleEnabling", Trap::Help::FromFailure};

// Offered when a Boolean field has only blank options. The entries are separated by CR LF because
// OptionList takes them apart with SplitCrLf.
constexpr const char* kBooleanChoices = "True\r\nFalse\r\nYes\r\nNo\r\nOn\r\nOff\r\n";
// As the first option of a reply, this asks for a client call in place of a choice; the second
// option then holds a number and the third a name.
constexpr const char* kClientCallMarker = "ONCLIENTCALL";
// The options service that answers a field's options method.
constexpr const char* kOptionsComponent = "???ServiceName???";
constexpr const char* kOptionsMethod = "???ServiceMethod???";
constexpr int32_t kNoSelection = 1003;  // the edit control manager's "Invalid Argument"

// The list returned by SplitCrLf lives until the loop ends, so its strings can be moved out
// instead of copied.
std::vector<Variant> OptionList(const std::string& options) {
    std::vector<Variant> out;
    for (auto& o : SplitCrLf(options)) out.emplace_back(std::move(o));
    return out;
}

void Design(ui::Control& c, float left, float top, float width, float height) { c.Move(left, top, width, height); }

void Design(ui::CheckBox& box, const char* caption, float left, float top, float width) {
    box.Caption(caption);
    box.Alignment(1);  // the caption left of the box
    box.Move(left, top, width, 375);
}

void Design(ui::Label& label, const char* caption, float left, float top, float width) {
    label.Caption(caption);
    label.Move(left, top, width, 255);
}
}  // namespace

// Sets up the design state only: nothing here depends on a field, which is attached later by
// InitialiseSteps. Handlers are bound last, after EndDesign, so the assignments made here run
// before any handler is in place.
frmFieldDialog::frmFieldDialog() : Form("frmFieldDialog") {
    Move(45, 45, 9450, 3825);
    BorderStyle(ui::BorderStyle::FixedDialog);
    ControlBox(false);
    MinButton(false);
    MaxButton(false);
    ShowInTaskbar(false);
    StartUpPosition(ui::StartUpPosition::Manual);

    // The value controls come first in the tab order, then the buttons.
    Design(txtValue, 120, 120, 1215, 315);
    Add(txtValue, "txtValue");
    Design(lstNewValue, 1440, 120, 1215, 315);
    lstNewValue.Style(ui::ComboBox::DropdownList);
    Add(lstNewValue, "lstNewValue");
    Design(DTPicker, 2760, 120, 1455, 315);
    Add(DTPicker, "DTPicker");
    Design(cmbNewValue, 2760, 480, 1455, 315);
    cmbNewValue.Enabled(false);
    cmbNewValue.Visible(false);
    Add(cmbNewValue, "cmbNewValue");
    Design(edtNewValue, 2760, 840, 1455, 555);
    edtNewValue.MultiLine(true);
    edtNewValue.ScrollBars(3);
    Add(edtNewValue, "edtNewValue");

    cmdOK.Caption("OK");
    Design(cmdOK, 5520, 120, 855, 320);
    // Enter presses OK at first; DefineMultilineEdit takes this away because Enter is needed for
    // line breaks there, and OfferLateOptions decides it again when the control is replaced.
    cmdOK.Default(true);
    Add(cmdOK, "cmdOK");
    cmdCancel.Caption("Cancel");
    Design(cmdCancel, 7440, 120, 855, 320);
    cmdCancel.Cancel(true);
    // Moving the focus to Cancel must not validate the value being left, or a mistyped text could
    // keep the user from abandoning the edit.
    cmdCancel.CausesValidation(false);
    Add(cmdCancel, "cmdCancel");
    cmdMore.Caption("More>>");
    Design(cmdMore, 8400, 120, 855, 320);
    Add(cmdMore, "cmdMore");

    Design(txtIssuedSingle, 120, 480, 1215, 315);
    txtIssuedSingle.Enabled(false);
    txtIssuedSingle.BackColor(ui::color::LightGrey);
    Add(txtIssuedSingle, "txtIssuedSingle");
    Design(txtIssuedMulti, 1440, 480, 1215, 735);
    Add(txtIssuedMulti, "txtIssuedMulti");
    Design(lblUnits, "Units", 4320, 120, 855);
    Add(lblUnits, "lblUnits");
    Design(lblIssued, "Issued", 4320, 480, 855);
    Add(lblIssued, "lblIssued");

    Design(tabMore, 120, 1560, 6135, 2055);
    tabMore.Tabs(4);
    tabMore.TabCaption(0, "Information");
    tabMore.TabCaption(1, "Format/Style");
    tabMore.TabCaption(2, "Status");
    tabMore.TabCaption(3, "Documentation");
    tabMore.Visible(false);
    Add(tabMore, "tabMore");

    // Positions inside the tab control are relative to it.
    const auto onPage = [this](ui::Control& c, const char* name, int32_t page) {
        Add(c, name);
        tabMore.AddToPage(c, page);
    };
    Design(lblDisciplinesCaption, "Disciplines:", 240, 480, 975);
    onPage(lblDisciplinesCaption, "lblDisciplinesCaption", 0);
    Design(lblDisciplines, "", 1320, 480, 4095);
    onPage(lblDisciplines, "lblDisciplines", 0);
    Design(lblCaseCaption, "Case:", 240, 840, 975);
    onPage(lblCaseCaption, "lblCaseCaption", 0);
    Design(lblCase, "", 1320, 840, 4095);
    onPage(lblCase, "lblCase", 0);
    Design(lblClassCaption, "Class:", 240, 1200, 975);
    lblClassCaption.Visible(false);
    onPage(lblClassCaption, "lblClassCaption", 0);
    Design(lblClass, "", 1320, 1200, 4095);
    lblClass.Visible(false);
    onPage(lblClass, "lblClass", 0);

    // The four format controls stand side by side on page 1, all at top 840 and hidden at first.
    // The first, for instance, ends at 120 + 1335 = 1455, short of the next one's left edge at
    // 1560. A field uses at most one of them.
    const auto format = [&](ui::OutsideControl& c, const char* name, const char* className, float left, float width,
                            float height) {
        c.ClassName(className);
        Design(c, left, 840, width, height);
        c.Visible(false);
        onPage(c, name, 1);
    };
    format(KXCBoolFormatCtl, "KXCBoolFormatCtl", host::kBoolFormatControlClass, 120, 1335, 315);
    format(KXCDateFormatCtl, "KXCDateFormatCtl", host::kDateFormatControlClass, 1560, 1335, 315);
    format(KXCRealFormatCtl, "KXCRealFormatCtl", host::kRealFormatControlClass, 3000, 1335, 1095);
    format(KXCIntegerFormatCtl, "KXCIntegerFormatCtl", host::kIntegerFormatControlClass, 4440, 1575, 1095);

    Design(chkSecure, "&Secure:", 120, 480, 1635);
    onPage(chkSecure, "chkSecure", 2);
    Design(chkLocked, "&Locked:", 120, 840, 1635);
    onPage(chkLocked, "chkLocked", 2);
    Design(chkHold, "&Hold:", 120, 1200, 1635);
    chkHold.Enabled(false);
    onPage(chkHold, "chkHold", 2);
    Design(chkDerived, "&Derived:", 2280, 480, 1635);
    chkDerived.Enabled(false);
    onPage(chkDerived, "chkDerived", 2);
    Design(chkCaseDifferent, "&Case Different:", 2280, 840, 1635);
    chkCaseDifferent.Enabled(false);
    chkCaseDifferent.Visible(false);
    onPage(chkCaseDifferent, "chkCaseDifferent", 2);
    Design(lblReasonForHold, "Reason for Hold:", 2280, 1200, 2895);
    onPage(lblReasonForHold, "lblReasonForHold", 2);
    Design(txtHoldText, 3720, 1250, 1815, 285);
    txtHoldText.BackColor(ui::color::LightGrey);
    onPage(txtHoldText, "txtHoldText", 2);

    Design(txtDocumentation, 120, 480, 5895, 1455);
    onPage(txtDocumentation, "txtDocumentation", 3);
    EndDesign();
    BindHandlers();
}

frmFieldDialog::~frmFieldDialog() {
    // An exception leaving a destructor would end the program, so failures are swallowed. The
    // manager is still present here only if OnUnload has not already reset it.
    IgnoringFailures([&] {
        if (m_oValueEditControl) m_oValueEditControl->Terminate();
    });
}

// ---- Initialise ----

bool frmFieldDialog::Initialise(const Ref<host::IKXDwgApp>& oPFDApp, const Ref<host::RADApplication>& oRADApp,
                                const Ref<host::TextBox>& oTextBox, const Ref<host::ItemRecord>& oLabel,
                                double Xmouse, double Ymouse) {
    // False covers two cases: a step failed and was trapped, or the options call has already
    // finished the edit, so there is nothing left to choose in the dialog.
    bool result = false;
    if (!Trapped(kInitialiseTrap,
                 [&] { result = InitialiseSteps(oPFDApp, oRADApp, oTextBox, oLabel, Xmouse, Ymouse); }))
        return false;
    return result;
}

// Goes from the label to its graphic, and from there by the graphic's document key to the record
// in the application's object map. It needs m_oLabel and m_oPFDApp, so both must be assigned
// before the first call.
Ref<host::DocumentRecord> frmFieldDialog::LabelDocument() const {
    const Ref<host::DrawingObject> graphic = CastRef<host::DrawingObject>(m_oLabel->Graphic());
    return CastRef<host::DocumentRecord>(m_oPFDApp->ObjectMap()->Item(graphic->Document()));
}

// Raises for an empty site instead of returning an empty reference, so callers can use the result
// directly, as LoadSteps does with FormatText.
Ref<host::FormatControl> frmFieldDialog::FormatControlOf(ui::OutsideControl& site) {
    const Ref<IObject> object = site.Object();
    if (object.IsNothing()) Raise(err::ObjectNotSet);
    return CastRef<host::FormatControl>(object);
}

bool frmFieldDialog::InitialiseSteps(const Ref<host::IKXDwgApp>& oPFDApp, const Ref<host::RADApplication>& oRADApp,
                                     const Ref<host::TextBox>& oTextBox, const Ref<host::ItemRecord>& oLabel,
                                     double Xmouse, double Ymouse) {
    // These come first because LabelDocument below reads the application and the label, and the
    // load step, which may start further down in this method, reads all three.
    m_oRADApp = oRADApp;
    m_oPFDApp = oPFDApp;
    m_oLabel = oLabel;
    m_oFormatter = host::CreateObject<host::ValueFormatter>(host::kValueFormatterClass);
    m_oFormatter->DataServices(oPFDApp->DataServices());
    const Ref<host::DocumentRecord> document = LabelDocument();
    m_bSecurePrivilege = document->HasPrivilege("SecureAttribute");
    m_bLockPrivilege = document->HasPrivilege("LockAttribute");
    m_bReasonNeeded = true;
    m_sSavedHoldText.clear();
    m_bIsUnitsField = false;

    bool result = true;
    bool offerMethodOptions = false;
    std::string id;
    if (IsField(oTextBox, id)) {
        m_oField = host::CreateObject<host::SmartTextField>(host::kSmartTextFieldClass);
        m_oField->Attach(oTextBox);
        // A secure field needs the privilege, and a read-only field is closed to everyone. Secure
        // with the privilege and not read-only gives true; read-only gives false whatever the
        // privilege.
        m_bEditable = !((m_oField->Secure() && !m_bSecurePrivilege) || m_oField->ReadOnly());
        ui::OutsideControl* site = nullptr;
        // Enumeration and String have no format control. For them site stays null,
        // m_oFormatControl is not set here, and HandleEnabling later disables the Format/Style tab
        // if it is still empty.
        switch (m_oField->DataType()) {
        case host::datatype::Integer: site = &KXCIntegerFormatCtl; break;
        case host::datatype::Real: site = &KXCRealFormatCtl; break;
        case host::datatype::Date: site = &KXCDateFormatCtl; break;
        case host::datatype::Boolean: site = &KXCBoolFormatCtl; break;
        default: break;
        }
        if (site) {
            // The first touch of the dialog's controls: the load step runs here, to its end.
            Ref<host::FormatControl> control = FormatControlOf(*site);
            m_oFormatControl = control;
            m_oFormatSite = site;
        }
        bool finished = false;
        const bool loadedBefore = Loaded();
        switch (m_oField->OptionsType()) {
        case 1:
            // Fixed options are already held by the field; otherwise the service is asked and
            // QueryFieldEnum stores its answer in the field. Either way the next line can read
            // them from the same place.
            if (!m_oField->FixedOptions()) QueryFieldEnum(oLabel, m_oField, finished);
            m_sOptions = m_oField->Options();
            // A failure shown with the dialog as owner ran the load step before the options
            // were known; the options the field has are offered all the same.
            if (!loadedBefore && Loaded()) OfferLateOptions(false);
            break;
        case 2:
            ExecuteMethod(finished);
            offerMethodOptions = !finished;
            break;
        default: break;
        }
        // A finished edit skips the load and the placement below, and makes Initialise return
        // false.
        result = !finished;
    } else if (IsUnitsField(oTextBox, id)) {
        // This flag must be set before Load, since it sends LoadSteps down the units path, where
        // m_oField is not used. Two lists are kept because the units shown may be worded
        // differently from the units stored; DefineDropDownList translates between them.
        m_bIsUnitsField = true;
        m_oUnitsField = host::CreateObject<host::SmartTextUnitsField>(host::kSmartTextUnitsFieldClass);
        m_oUnitsField->Attach(oTextBox);
        m_bEditable = true;
        m_sOptions = m_oUnitsField->DisplayUnitsList();
        m_sUnitsList = m_oUnitsField->UnitsList();
    }
    if (result) {
        Load();  // for the other types the load step runs now, before the placement
        if (offerMethodOptions) OfferLateOptions(true);
        PlaceNear(Xmouse, Ymouse);
    }
    return result;
}

// Brings options that were found after the load step into the value control. A combo or list is
// simply refilled. With bAnyControl, another kind of control is replaced by a drop-down and the
// form is laid out again, because the sizes differ. Without options or without a manager nothing
// happens.
void frmFieldDialog::OfferLateOptions(bool bAnyControl) {
    if (m_sOptions.empty() || !m_oValueEditControl) return;
    const CtlType type = m_oValueEditControl->ActiveType();
    if (type == eCombo || type == eList) {
        m_oValueEditControl->AddOptions(OptionList(m_sOptions));
    } else if (bAnyControl) {
        // Values to choose from need a control to choose them in.
        // Read in this order: arguments are evaluated in no fixed order.
        const bool fixedOptions = m_oField->FixedOptions();
        const std::string value = FormattedValue();
        // A String field with options type 2, for example, was given the multi-line editor by
        // LoadSteps; once the method has answered two values it becomes a list or a combo here.
        DefineDropDownList(fixedOptions, value);
        // The new definition chose its own issued box and whether Enter presses OK.
        cmdOK.Default(m_oValueEditControl->ActiveType() != eMultiLineText);
        // The new definition may point to a different issued box from the one LoadSteps filled, so
        // the issued text is written again.
        IgnoringFailures([&] { IssuedText().Text(FormattedIssuedValue()); });
        LayoutForm();
        SizeForm();
    }
}

// Asks the diagram service for the field's options and stores them in the field. bFinished is set
// only when the reply demands a client call; after a failure it keeps the caller's value, so a
// failed query still lets the dialog open with the options the field has.
void frmFieldDialog::QueryFieldEnum(const Ref<host::ItemRecord>& oLabel, const Ref<host::SmartTextField>& oField,
                                    bool& bFinished) {
    Trapped(kExecuteMethodTrap, [&] {
        const Ref<host::DocumentRecord> document = LabelDocument();
        const Ref<host::DataServiceCall> call = m_oPFDApp->DataServices()->NewDataServiceCall();
        call->Component(kDiagramServiceComponent);
        call->Method(diagram_method::QueryFieldEnum);
        call->Mode(0);
        call->BeginRequest();
        call->OpenElement("QueryFieldEnum");
        call->AddParameter("DocumentId", Variant(document->Id()));
        call->AddParameter("Status", Variant(CStr(document->Status())));
        call->AddParameter("LabelId", Variant(oLabel->ServerId()));
        call->AddParameter("FieldId", Variant(oField->Id()));
        call->CloseElement("QueryFieldEnum");
        try {
            call->Execute(0);
        } catch (...) {
            ShowServiceError(CurrentFailure().Description(), hWnd());
            return;
        }
        pugi::xml_document reply;
        LoadServiceReply(reply, call->Response());
        // slots keeps empty options too, because the client call finds its arguments by position;
        // options holds only the texts to choose from. Replies of "A", "" and "B" give three slots
        // but the options A and B joined by one CR LF.
        std::vector<std::string> slots;
        std::string options;
        bool first = true;
        // Walks the tree without recursion: down to a first child, else on to the next sibling,
        // else up until an ancestor has one. A group holding one Option, followed by a second
        // Option, is visited as group, inner Option, its text, then the second Option. Climbing
        // back to the document element ends the walk.
        for (pugi::xml_node n = reply.document_element().first_child(); n;) {
            if (n.type() == pugi::node_element && std::string_view(n.name()) == "Option") {
                std::string text = n.text().get();
                if (!text.empty()) {
                    options += first ? text : kCrLf + text;
                    first = false;
                }
                slots.push_back(std::move(text));
            }
            // Every element below the document element, in document order.
            if (n.first_child()) {
                n = n.first_child();
                continue;
            }
            while (n && !n.next_sibling() && n != reply.document_element()) n = n.parent();
            if (!n || n == reply.document_element()) break;
            n = n.next_sibling();
        }
        // Raising here skips the assignment at the end, so a reply without any Option leaves the
        // field's options as they were.
        if (slots.empty()) Raise(err::InvalidProcedureCall, "frmFieldDialog", "The reply holds no option");
        // Both the number and the name must be present before slots 1 and 2 may be read, hence at
        // least three slots.
        if (slots[0] == kClientCallMarker && slots.size() > 2) {
            const int32_t number = CLng(Variant(slots[1]));
            const std::string& name = slots[2];
            Ref<host::ClientCall> client = host::CreateObject<host::ClientCall>(host::kClientCallClass);
            const auto services = m_oPFDApp->DataServices();
            const int64_t owner = m_oRADApp->hwnd();
            const std::string value = client->Invoke(name, number, services, owner, -1);
            // A non-empty answer becomes the field's value and is transmitted at once; an empty
            // one sets the value back to what the text box shows, and nothing is transmitted.
            if (!value.empty()) {
                oField->Value(Variant(value));
                bool units = false;
                std::string fieldId = oField->Id();
                TransmitChange(m_oRADApp, m_oPFDApp, oLabel, units, fieldId);
                options.clear();
            } else {
                oField->Value(Variant(oField->TextBox()->Text()));
            }
            // The client call has taken the place of the dialog whether or not it gave a value.
            bFinished = true;
            client.Release();
        }
        oField->Options(options);
    });
}

// Gets the options from a service method, for fields of options type 2. One value is stored and
// transmitted at once, and the edit stays finished; two or more become m_sOptions and keep the
// edit open; none changes nothing and also ends the edit.
void frmFieldDialog::ExecuteMethod(bool& bFinished) {
    // A failure before the call is known to be answered leaves the edit finished, as a failed call does.
    bFinished = true;
    Trapped(kExecuteMethodTrap, [&] {
        const Ref<host::DataServiceCall> call = m_oPFDApp->DataServices()->NewDataServiceCall();
        call->Component(kOptionsComponent);
        call->Method(kOptionsMethod);
        call->Request(std::string(kOptionsMethod) + " " + m_oLabel->ServerId());
        call->Mode(0);
        try {
            call->Execute(0);
        } catch (...) {
            ShowServiceError(CurrentFailure().Description(), hWnd());
            return;
        }
        std::vector<std::string> values;
        const std::string response = Trim(call->Response());
        size_t start = 0;
        // A start equal to the length is allowed: substr then gives an empty text, which is
        // skipped, so a response of no characters yields no values. The text A, two blanks and "B"
        // in quotes gives A and B, the empty piece between the blanks being dropped before quotes
        // are stripped.
        while (start <= response.size()) {
            const size_t blank = response.find(' ', start);
            std::string value = response.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
            // A run of blanks separates; a quoted empty text is a value.
            if (!value.empty()) {
                StripQuotes(value);
                values.push_back(std::move(value));
            }
            if (blank == std::string::npos) break;
            start = blank + 1;
        }
        if (values.size() == 1) {
            // With nothing to choose, the value goes to both the field and its text box before the
            // change is transmitted, so the two agree.
            m_oField->Value(Variant(values[0]));
            m_oField->TextBox()->Text(values[0]);
            bool units = false;
            std::string fieldId = m_oField->Id();
            TransmitChange(m_oRADApp, m_oPFDApp, m_oLabel, units, fieldId);
        } else if (values.size() > 1) {
            // Several values: the user chooses among them in the dialog.
            m_sOptions = JoinCrLf(values);
            bFinished = false;
        }
    });
}

// ---- The load step ----

void frmFieldDialog::OnLoad() {
    // The trap keeps a failure from leaving the load event. The form may then be only partly
    // filled, which is why ValueControl, Issued and IssuedText check their pointers before use.
    Trapped(kLoadTrap, [&] { LoadSteps(); });
}

// Defines everything shown for the attached field. The manager must exist before a Define method
// runs, and a Define method must have run before the issued text is written. The status boxes come
// next and the layout last, when the controls in use are known.
void frmFieldDialog::LoadSteps() {
    m_bCancelArmed = false;
    SetControlsCharset(Controls());
    m_oRADApp->Prompt("");
    m_bReasonGiven = false;
    m_oReasonPrompt.Release();
    // The part of the window height that is not client area, plus 240. A height of 3825 with 3465
    // inside gives 3825 - 3465 + 240 = 600.
    m_lHeightAllowance = CLng(Variant(static_cast<double>(Height() - ScaleHeight() + 240)));
    m_oValueEditControl = std::make_unique<CEditControlManager>();
    // The manager receives pointers to controls that are members of this form, so it must be
    // terminated before the form goes; OnUnload and the destructor see to that.
    m_oValueEditControl->Initialize(&txtValue, &edtNewValue, &DTPicker, &cmbNewValue, &lstNewValue);
    // The handler captures this form, so the subscription is kept in m_subscriptions, where
    // OnUnload can drop it before the manager is terminated.
    m_subscriptions.push_back(m_oValueEditControl->Events.LostFocus.Subscribe([this] { ValueLostFocus(); }));

    // A units field has no case, format or status to show, and m_oField is not attached for it, so
    // this path has to return before the code below reads that member.
    if (m_bIsUnitsField) {
        Caption("Units Field");
        DefineDropDownList(true, m_oUnitsField->Units());
        LayoutPart();
        return;
    }

    std::string caseId = CastRef<host::LabelRecord>(m_oLabel)->SourceCaseId();
    std::string caseName = GetCaseName(caseId, m_oPFDApp->DataServices());
    StripQuotes(caseName);
    lblCase.Caption(caseName);
    Caption("Field: " + m_oField->Name() + " (Case: " + caseName + ")");

    lblUnits.Caption("");
    // The units stay blank unless the field names a units field and that field is found in the
    // same label.
    if (!m_oField->UnitsFieldId().empty())
        if (const auto units = FindUnitsFieldByIDInInstancedLabel(m_oField)) lblUnits.Caption(units->Units());

    // A value the user may not see is shown masked and never written back.
    m_bValueMasked = m_oField->Secure() && !m_bSecurePrivilege;
    const int16_t type = m_oField->DataType();
    switch (type) {
    case host::datatype::Enumeration: {
        const std::string text = FormattedValue();
        // Keeps the text as first shown, that is after formatting. The cases for numbers, strings
        // and Booleans do the same; the Date case keeps none, because it passes the value itself
        // to its control.
        m_sInitialText = text;
        DefineDropDownList(m_oField->FixedOptions(), text);
        break;
    }
    case host::datatype::Integer:
    case host::datatype::Real: {
        const std::string text = FormattedValue();
        m_sInitialText = text;
        // A number is normally typed, but one with known options is chosen from them. Options that
        // arrive only after this step are handled by OfferLateOptions.
        if (!m_sOptions.empty()) {
            DefineDropDownList(m_oField->FixedOptions(), text);
        } else {
            DefineSinglelineEdit(text);
        }
        // The format control shows the field's stored format; it works beside the value control
        // and does not alter the text prepared above.
        FormatControlOf(type == host::datatype::Integer ? KXCIntegerFormatCtl : KXCRealFormatCtl)
            ->FormatText(m_oField->Format());
        break;
    }
    case host::datatype::Date:
        // A masked date shows no date at all.
        DefineDateEdit(m_bValueMasked ? Variant(Null{}) : m_oField->Value());
        FormatControlOf(KXCDateFormatCtl)->FormatText(m_oField->Format());
        break;
    case host::datatype::String: {
        const std::string text = FormattedValue();
        m_sInitialText = text;
        // Options type 1 decides this, not whether options were found, so such a string gets a
        // drop-down even when the list is empty.
        if (m_oField->OptionsType() == 1) {
            DefineDropDownList(m_oField->FixedOptions(), text);
        } else {
            DefineMultilineEdit(text);
        }
        break;
    }
    case host::datatype::Boolean: {
        const std::string text = FormattedValue();
        m_sInitialText = text;
        // The defaults replace m_sOptions itself, because DefineDropDownList takes its entries
        // from that member. Passing true makes it a list, so a Boolean cannot be typed freely.
        if (Trim(m_sOptions).empty()) m_sOptions = kBooleanChoices;
        DefineDropDownList(true, text);
        FormatControlOf(KXCBoolFormatCtl)->FormatText(m_oField->Format());
        break;
    }
    default: break;
    }

    // IssuedText raises when no Define method has set an issued box, for instance for a data type
    // the switch does not know; the load step then ends here.
    IssuedText().Text(FormattedIssuedValue());
    chkLocked.Value(m_oField->Locked() ? 1 : 0);
    chkSecure.Value(m_oField->Secure() ? 1 : 0);
    chkDerived.Value(m_oField->Derived() ? 1 : 0);
    chkCaseDifferent.Value(m_oField->CaseDifferent() ? 1 : 0);

    txtHoldText.Text("");
    // The flag is down while the code sets chkHold and up again afterwards, so that a change made
    // here can be told from a click by the user.
    m_bHoldClickArmed = false;
    if (m_oField->Hold()) {
        chkHold.Value(1);
        // A field already on hold brings its own reason, so none has to be asked for.
        m_bReasonNeeded = false;
        txtHoldText.Text(m_oField->HoldText());
    }
    m_bHoldClickArmed = true;

    lblDisciplines.Caption(m_oField->Disciplines());
    txtDocumentation.Text(m_oField->Documentation());
    LayoutPart();
}

// The cast gives null both for an issued control not yet defined and for one that is not a text
// box, so a single test covers the two.
ui::TextBoxBase& frmFieldDialog::IssuedText() const {
    auto* box = dynamic_cast<ui::TextBoxBase*>(m_oIssuedControl);
    if (!box) Raise(err::ObjectNotSet);
    return *box;
}

ui::Control& frmFieldDialog::Issued() const {
    if (!m_oIssuedControl) Raise(err::ObjectNotSet);
    return *m_oIssuedControl;
}

// Usable only between the load step, which creates the manager, and OnUnload, which resets it;
// outside that span it raises.
CEditControlManager& frmFieldDialog::ValueControl() const {
    if (!m_oValueEditControl) Raise(err::ObjectNotSet);
    return *m_oValueEditControl;
}

// ---- Value control definitions ----

void frmFieldDialog::DefineDropDownList(bool bList, const std::string& sText) {
    Trapped(kDropDownTrap, [&] {
        CEditControlManager& v = ValueControl();
        if (bList) {
            std::string text = sText;
            // The stored unit has to be turned into its displayed wording before it can be found
            // in the list. When both lists are the same text there is nothing to translate.
            if (m_bIsUnitsField && m_sOptions != m_sUnitsList) text = MapListEntry(text, m_sUnitsList, m_sOptions);
            try {
                // Cleared before each attempt, so the flag tells only about the latest definition
                // of the list.
                m_bListUnselected = false;
                v.SetActiveControl(eList, m_bEditable, Variant(text), OptionList(m_sOptions));
            } catch (const Failure& f) {
                // A stored value that is not among the options leaves the list without a
                // selection; the list still serves, and the stored value stays unless the user
                // chooses.
                if (f.Number() != kNoSelection || v.ActiveType() != eList) throw;
                // Reported from here because the failure is handled in this block and does not
                // reach the surrounding trap.
                Report(kDropDownTrap, f);
                m_bListUnselected = true;
            }
        } else {
            v.SetActiveControl(eCombo, m_bEditable, Variant(sText), OptionList(m_sOptions));
        }
        v.Width(2655);
        // Set last: if activating the control throws, the issued box chosen earlier, if any, stays
        // in force. The other Define methods keep the same order.
        m_oIssuedControl = &txtIssuedSingle;
    });
}

void frmFieldDialog::DefineMultilineEdit(const std::string& sText) {
    Trapped(kMultilineTrap, [&] {
        CEditControlManager& v = ValueControl();
        v.SetActiveControl(eMultiLineText, m_bEditable, Variant(sText));
        v.Width(4335);
        v.Height(915);
        m_oIssuedControl = &txtIssuedMulti;
        cmdOK.Default(false);  // Enter breaks the line
    });
}

void frmFieldDialog::DefineSinglelineEdit(const std::string& sText) {
    Trapped(kSinglelineTrap, [&] {
        CEditControlManager& v = ValueControl();
        v.SetActiveControl(eSingleLineText, m_bEditable, Variant(sText));
        v.Width(2655);
        v.Height(315);
        m_oIssuedControl = &txtIssuedMulti;
    });
}

void frmFieldDialog::DefineDateEdit(const Variant& vValue) {
    Trapped(kDateTrap, [&] {
        CEditControlManager& v = ValueControl();
        // The picker's check box lets it stand for no date at all, which LoadSteps needs when it
        // passes Null for a masked date. It is therefore switched on before the value is set.
        DTPicker.PutProperty(ui::DTPicker::kCheckBoxDispId, Variant(true));
        v.SetActiveControl(eDTPicker, m_bEditable, vValue);
        v.Width(4095);
        v.Height(315);
        m_oIssuedControl = &txtIssuedSingle;
    });
}

// Translates an entry by its position. With source "mm", "in" and target "Millimetre", "Inch", the
// text "in" is found at index 1 and gives "Inch". The comparison is exact and the first match
// counts; a text that is not found, or whose index lies beyond the target list, comes back
// unchanged.
std::string frmFieldDialog::MapListEntry(const std::string& sText, const std::string& sSourceList,
                                         const std::string& sTargetList) {
    const auto source = SplitCrLf(sSourceList);
    const auto target = SplitCrLf(sTargetList);
    for (size_t i = 0; i < source.size(); ++i)
        if (source[i] == sText) return i < target.size() ? target[i] : sText;
    return sText;
}

// ---- Formatting ----

std::string frmFieldDialog::Formatted(const Variant& vValue, const std::string& sText1, const std::string& sText2,
                                      const std::string& sText3, const std::string& sFormat) {
    // The mask is tested before Null, so a secure field without a value also shows "***" and does
    // not reveal that it is empty.
    if (m_oField->Secure() && !m_bSecurePrivilege) return "***";
    if (vValue.IsNull()) return "";
    switch (m_oField->DataType()) {
    case host::datatype::Enumeration:
    // Enumerations and strings ignore the format and the descriptive texts; integers and reals use
    // both, while dates and Booleans use the format alone.
    case host::datatype::String: return CStr(vValue);
    case host::datatype::Integer: return m_oFormatter->FormatInteger(vValue, sText1, sText2, sText3, sFormat);
    case host::datatype::Real: return m_oFormatter->FormatReal(vValue, sText1, sText2, sText3, sFormat);
    case host::datatype::Date: return m_oFormatter->FormatDate(vValue, sFormat);
    case host::datatype::Boolean: return m_oFormatter->FormatBoolean(vValue, sFormat);
    default: return "";
    }
}

namespace {
// The three descriptive texts of the field or of its issued value, read in their order.
std::array<std::string, 3> DescriptiveTexts(host::SmartTextField& f, bool issued) {
    std::array<std::string, 3> t;
    t[0] = issued ? f.IssuedDescriptiveText1() : f.DescriptiveText1();
    t[1] = issued ? f.IssuedDescriptiveText2() : f.DescriptiveText2();
    t[2] = issued ? f.IssuedDescriptiveText3() : f.DescriptiveText3();
    return t;
}

// The fallback when formatting fails: the value as plain text. The text stays empty if reading or
// converting the value fails as well, so callers get a string in either case.
std::string TextOrEmpty(const std::function<Variant()>& read) {
    std::string text;
    IgnoringFailures([&] { text = CStr(read()); });
    return text;
}
}  // namespace

// Formats the field's current value with its own texts and format. LoadSteps and OfferLateOptions
// use the result as the starting text of the value control, so for a list it has to match one of
// the options to be selected.
std::string frmFieldDialog::FormattedValue() {
    std::string text;
    if (!Trapped(kFormattedValueTrap, [&] {
            const Variant value = m_oField->Value();
            const auto t = DescriptiveTexts(*m_oField, false);
            text = Formatted(value, t[0], t[1], t[2], m_oField->Format());
        }))
        return TextOrEmpty([&] { return m_oField->Value(); });
    return text;
}

// Works like FormattedValue, but for a value and a format handed in by the caller, so a format can
// be tried without first storing it in the field. The descriptive texts still come from the field.
std::string frmFieldDialog::FormattedValueEx(const Variant& vValue, const std::string& sFormat) {
    std::string text;
    if (!Trapped(kFormattedValueExTrap, [&] {
            const auto t = DescriptiveTexts(*m_oField, false);
            text = Formatted(vValue, t[0], t[1], t[2], sFormat);
        }))
        return TextOrEmpty([&] { return m_oField->Value(); });
    return text;
}

// The issued value is formatted with its own descriptive texts but with the field's present
// format, so both values appear in the same style and can be compared.
std::string frmFieldDialog::FormattedIssuedValue() {
    std::string text;
    if (!Trapped(kFormattedIssuedTrap, [&] {
            const Variant value = m_oField->IssuedValue();
            const auto t = DescriptiveTexts(*m_oField, true);
            text = Formatted(value, t[0], t[1], t[2], m_oField->Format());
        }))
        return TextOrEmpty([&] { return m_oField->IssuedValue(); });
    return text;
}

// ---- Activation, enabling, unloading ----

void frmFieldDialog::OnActivate() {
    // Each step has its own guard, so a failure in one does not stop the next. Enabling must come
    // before focus, because FocusValueControl passes over a control that cannot take it.
    IgnoringFailures([&] { SetVisibilities(); });
    IgnoringFailures([&] { HandleEnabling(m_bEditable); });
    IgnoringFailures([&] { FocusValueControl(); });
}

void frmFieldDialog::OnGotFocus() {
    IgnoringFailures([&] { FocusValueControl(); });
}

void frmFieldDialog::FocusValueControl() {
    // A value the user may not edit has its control disabled, and a field of an unknown type has
    // none: moving the focus there could only fail, and the manager would report it.
    CEditControlManager& v = ValueControl();
    const ui::Control* active = v.ActiveControl();
    if (!active || !active->CanTakeFocus()) return;
    v.SetFocus();
}

void frmFieldDialog::HandleEnabling(bool bEditable) {
    Trapped(kHandleEnablingTrap, [&] {
        // Lock and secure each need their own privilege as well as an editable field: with the
        // lock privilege but not the secure one, an editable field offers only chkLocked of these
        // two.
        chkLocked.Enabled(m_bLockPrivilege && bEditable);
        chkSecure.Enabled(m_bSecurePrivilege && bEditable);
        chkHold.Enabled(bEditable);
        lblReasonForHold.Enabled(bEditable);
        txtHoldText.Enabled(false);
        ValueControl().Enabled(m_bEditable);
        // Without a format control page 1 has nothing to offer, so it is disabled; if it is the
        // current page, the user is moved to page 0 and not left on a disabled one.
        if (m_oFormatControl.IsNothing()) {
            tabMore.TabEnabled(1, false);
            if (tabMore.Tab() == 1) tabMore.Tab(0);
        }
    });
}

void frmFieldDialog::OnQueryUnload(int& /*cancel*/, int /*unloadMode*/) {}  // never refused

void frmFieldDialog::OnUnload() {
    IgnoringFailures([&] { m_oReasonPrompt.Release(); });
    IgnoringFailures([&] { m_oFormatControl.Release(); });
    IgnoringFailures([&] {
        // Subscriptions go first, so that a LostFocus raised while the manager is terminating no
        // longer reaches this form. The separate guards in this method let the remaining clean-up
        // run even if one release fails.
        m_subscriptions.clear();
        if (m_oValueEditControl) m_oValueEditControl->Terminate();
        m_oValueEditControl.reset();
    });
    // These plain pointers own nothing. With the issued pointer null, Issued and IssuedText raise
    // until a later load step defines a control again.
    m_oIssuedControl = nullptr;
    m_oFormatSite = nullptr;
}

// Drops each backslash and keeps all other characters, without interpreting escapes: a backslash
// followed by n leaves the letter n, and a doubled backslash vanishes entirely.
std::string frmFieldDialog::DeEscapeString(const std::string& strString) {
    std::string out;
    out.reserve(strString.size());
    for (char c : strString)
        if (c != '\\') out += c;
    return out;
}

}  // namespace ru380labels
