#include "fieldedit/frmFieldDialog.h"

#include "commands/ErrorReporting.h"
#include "fieldedit/CEditControlManager.h"
#include "settings/Settings.h"

namespace ru380labels {

namespace {
const Trap kInitialiseTrap{"frmFieldDialog::Initialise", Trap::Help::FromFailure};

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
    cmdOK.Default(true);
    Add(cmdOK, "cmdOK");
    cmdCancel.Caption("Cancel");
    Design(cmdCancel, 7440, 120, 855, 320);
    cmdCancel.Cancel(true);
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
}

frmFieldDialog::~frmFieldDialog() = default;

bool frmFieldDialog::Initialise(const Ref<host::IKXDwgApp>& oPFDApp, const Ref<host::RADApplication>& oRADApp,
                                const Ref<host::TextBox>& oTextBox, const Ref<host::ItemRecord>& oLabel,
                                double Xmouse, double Ymouse) {
    bool result = false;
    Trapped(kInitialiseTrap,
            [&] { result = InitialiseSteps(oPFDApp, oRADApp, oTextBox, oLabel, Xmouse, Ymouse); });
    return result;
}

bool frmFieldDialog::InitialiseSteps(const Ref<host::IKXDwgApp>&, const Ref<host::RADApplication>&,
                                     const Ref<host::TextBox>&, const Ref<host::ItemRecord>&, double, double) {
    Raise(err::NotSupported, "frmFieldDialog", "The field dialog cannot edit fields yet");
}

std::string frmFieldDialog::DeEscapeString(const std::string& strString) {
    std::string out;
    out.reserve(strString.size());
    for (char c : strString)
        if (c != '\\') out += c;
    return out;
}

void frmFieldDialog::OnLoad() {}
void frmFieldDialog::OnActivate() {}
void frmFieldDialog::OnGotFocus() {}
void frmFieldDialog::OnQueryUnload(int&, int) {}
void frmFieldDialog::OnUnload() {}

}  // namespace ru380labels
