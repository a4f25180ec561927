/*
 * Runs the field dialog against a reference host and checks what the user sees, what reaches the
 * stored field and what the host's journal records. The fixture builds one document with a sheet
 * and a label; a typical test puts a field on that label, opens the dialog, queues the user's
 * steps and then shows it. Showing is modal, so the steps must be queued beforehand and the last
 * of them must close the dialog. Afterwards the controls, the stored field and the journal are
 * still readable, because closing only hides the window. Tests that loop over cases unload the
 * dialog before the next one, and many also take a fresh label and clear the journal so that
 * counts cover a single case.
 */
#include "RU380Labels/fieldedit/frmFieldDialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "RU380Labels/messaging/DwgMgmtDataServices.h"
#include "RU380Labels/reference_host/Clients.h"
#include "RU380Labels/reference_host/DiagramService.h"
#include "RU380Labels/reference_host/testing/HostTest.h"
#include "RU380Labels/base/Text.h"
#include "RU380Labels/settings/Settings.h"

namespace ru380labels {
namespace {
// A namespace of its own, so that sources built together with this one cannot collide with it.
namespace frm_field_dialog_test {

using namespace reference;
using ::testing::ElementsAre;

// The value goes in under case "1", which the fixture makes the document's default case, so it is
// the one the dialog edits. The id "F1" is the one Stored looks up when given none.
FieldState Field(int16_t type, const Variant& value, const std::string& format = "") {
    FieldState f;
    f.id = "F1";
    f.name = "Flow";
    f.dataType = type;
    f.values["1"] = value;
    f.format = format;
    return f;
}

// Holds the host objects and the current dialog for one test. The dialog stays alive after Show
// returns, so tests can look at its controls until they unload it or open another.
class FieldDialogTest : public HostTest {
protected:
    // The label needs its sheet and the sheet its document, hence the order. Case 1 is named
    // "Design", which the dialog's caption shows. Both privileges are granted at the start; the
    // privilege tests replace the set before they open a dialog.
    FieldDialogTest() {
        document = host.AddDocument("D1", "DOC-1");
        sheet = host.AddSheet(document, "Sheet 1");
        host.AddWindow(document, 0);
        host.Activate(document);
        host.RecordOf(document)->defaultCase = "1";
        host.RecordOf(document)->privileges = {"SecureAttribute", "LockAttribute"};
        host.server->cases = {{1, "Design"}, {2, "Winter"}};
        label = host.AddLabel(sheet, "L1", "LBL-1");
    }
    // Unloads before destroying, as a caller of the dialog must. The pointer is null if a test
    // ended before its first Open.
    ~FieldDialogTest() override {
        if (dialog) dialog->Unload();
        dialog.reset();
    }

    Ref<RefTextBox> AddField(const FieldState& f) { return host.AddFieldTextBox(label, f, {0, 0, 10, 4}); }
    Ref<RefTextBox> AddUnits(const UnitsFieldState& u) { return host.AddUnitsTextBox(label, u, {12, 0, 6, 4}); }

    // Makes a new dialog for each edit and returns the answer of Initialise. A false answer still
    // leaves a dialog object behind that has to be unloaded. The previous dialog is destroyed by
    // the assignment, so callers unload it first.
    bool Open(const Ref<RefTextBox>& box, double x = 400, double y = 300) {
        dialog = std::make_unique<frmFieldDialog>();
        return dialog->Initialise(host.server, host.app, box, host.RecordOf(label), x, y);
    }
    // Steps are queued under the window's name. Those meant for the retype or reason prompt go to
    // the platform directly under that window's own name and wait there until the prompt is shown.
    void User(const std::string& action, const std::string& control, const std::string& value = "") {
        host.platform->Queue("frmFieldDialog", {action, control, value});
    }
    // Shows the dialog with the steps queued so far; the script must close it.
    void Show() {
        dialog->Show(true, 0);
        // A step that could not be carried out fails the test here, with the steps listed, instead
        // of surfacing later as a puzzling value.
        EXPECT_FALSE(host.platform->ScriptFailed()) << ::testing::PrintToString(host.platform->ScriptFailures());
    }
    // Stored is the field as transmitted. Edited, used in the options tests, also shows changes
    // that were made to the field but not committed.
    FieldState& Stored(const std::string& id = "F1") { return host.RecordOf(label)->fields[id]->Stored(); }
    // Names in the order the failures were reported, so an empty list means that nothing went
    // wrong unseen.
    std::vector<std::string> Procedures() {
        std::vector<std::string> r;
        for (const auto& e : Reports()) r.push_back(e["procedure"]);
        return r;
    }
    size_t Count(const std::string& kind) { return TheJournal().OfKind(kind).size(); }
    // Opens a string field with one hold reason on offer and queues ticking Hold on the Status page.
    bool OpenAndTickHold() {
        // The one reason on offer has id 4, so a reason stored later is expected to get 5. The
        // answer is false when the dialog did not open, which lets the caller assert on it.
        host.server->reasons = {{4, "Hold", "Awaiting vendor data"}};
        if (!Open(AddField(Field(host::datatype::String, Variant("v"))))) return false;
        User("press", "cmdMore");
        User("tab", "tabMore", "Status");
        User("tick", "chkHold");
        return true;
    }
    // Types letters into the single-line value, leaves it, answers the retype prompt and presses OK.
    void RetypeAndPressOK();
    // What the issued control shows.
    std::string IssuedShown() {
        // Only one of the two issued boxes is in use, depending on the field, and the other is
        // expected to be empty.
        return dialog->txtIssuedSingle.Text().empty() ? dialog->txtIssuedMulti.Text() : dialog->txtIssuedSingle.Text();
    }

    Ref<RefDocument> document;
    Ref<RefSheet> sheet;
    Ref<RefSymbol> label;
    std::unique_ptr<frmFieldDialog> dialog;
};

// The plain path through the dialog: load, type, OK, transmit. The caption joins the field's name
// with the description of the default case, and one commit shows that the change was sent once.
TEST_F(FieldDialogTest, EditsAStringValueAndTransmitsIt) {
    const auto box = AddField(Field(host::datatype::String, Variant("old text")));
    ASSERT_TRUE(Open(box));
    EXPECT_EQ(dialog->Caption(), "Field: Flow (Case: Design)");
    EXPECT_EQ(dialog->edtNewValue.Text(), "old text");
    User("type", "edtNewValue", "new text");
    User("press", "cmdOK");
    Show();
    EXPECT_THAT(Procedures(), ElementsAre());
    EXPECT_EQ(CStr(Stored().values["1"]), "new text");
    EXPECT_EQ(Count("Batch.Commit"), 1u);
}

// ---- What the dialog makes of each data type ----

struct ControlCase {
    // Names the row in the trace and also goes into the name of the label made for the following
    // case.
    const char* what;
    int16_t type;
    int16_t optionsType;
    bool fixed;
    const char* options;
    Variant value;
    const char* control;  // the value control shown
    float width, height;
    const char* issued;
    // Layout: issued top, "Issued" left, OK left and top, Cancel left and top, More top, tab top.
    float issuedTop, issuedLabelLeft, okLeft, okTop, cancelLeft, cancelTop, moreTop, tabTop;
    // The window's size after the animation (collapsed).
    float windowWidth, windowHeight;
};

TEST_F(FieldDialogTest, EachDataTypeGetsItsValueControlAndArrangement) {
    // The positions follow from the size of the value control. For the string without options,
    // 4335 by 915, the issued box is at 120 + 915 + 120 = 1155, its label at 120 + 4335 + 120 =
    // 4575 and the tabs at 1155 + 915 + 120 = 2190. In the row arrangement OK stays at 4425
    // whatever the control's width, because it is placed from the right edge of the tabs; the
    // date, 4095 wide, moves only the labels.
    const ControlCase cases[] = {
        {"string, no options", 8, 0, false, "", Variant("two\r\nlines"), "edtNewValue", 4335, 915, "txtIssuedMulti",
         1155, 4575, 5520, 120, 5520, 560, 1000, 2190, 6600, 2875},
        {"string, fixed options", 8, 1, true, "a\r\nb", Variant("b"), "lstNewValue", 2655, 315, "txtIssuedSingle",
         555, 2895, 4425, 120, 5400, 120, 560, 990, 6500, 1675},
        {"enumeration, fixed", 1, 1, true, "Crude\r\nStandby", Variant("Standby"), "lstNewValue", 2655, 315,
         "txtIssuedSingle", 555, 2895, 4425, 120, 5400, 120, 560, 990, 6500, 1675},
        {"enumeration, open", 1, 0, false, "Crude\r\nStandby", Variant("Other"), "cmbNewValue", 2655, 315,
         "txtIssuedSingle", 555, 2895, 4425, 120, 5400, 120, 560, 990, 6500, 1675},
        {"integer with fixed options: not offered", 3, 1, true, "1\r\n2", Variant(int32_t{2}), "txtValue", 2655, 315,
         "txtIssuedMulti", 555, 2895, 4425, 120, 5400, 120, 560, 990, 6500, 1675},
        {"real", 5, 0, false, "", Variant(16.5), "txtValue", 2655, 315, "txtIssuedMulti", 555, 2895, 4425, 120, 5400,
         120, 560, 990, 6500, 1675},
        {"date", 7, 0, false, "", Variant(MakeDate(2026, 3, 15)), "DTPicker", 4095, 315, "txtIssuedSingle", 555, 4335,
         4425, 120, 5400, 120, 560, 990, 6500, 1675},
        {"Boolean", 11, 0, false, "", Variant(true), "lstNewValue", 2655, 315, "txtIssuedSingle", 555, 2895, 4425,
         120, 5400, 120, 560, 990, 6500, 1675},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.what);
        FieldState f = Field(c.type, c.value);
        f.optionsType = c.optionsType;
        f.fixedOptions = c.fixed;
        f.options = c.options;
        const auto box = AddField(f);
        ASSERT_TRUE(Open(box));
        EXPECT_THAT(Procedures(), ElementsAre());
        // Cancel closes the dialog without a change, so the checks below see the layout as it
        // stood when shown.
        User("press", "cmdCancel");
        Show();
        ui::Control* value = dialog->FindControl(c.control);
        ASSERT_NE(value, nullptr);
        EXPECT_TRUE(value->Visible());
        EXPECT_EQ(value->Left(), 120);
        EXPECT_EQ(value->Top(), 120);
        EXPECT_EQ(value->Width(), c.width);
        EXPECT_EQ(value->Height(), c.height);
        // The other value controls must be hidden; SetVisibilities hides the whole set before it
        // shows the chosen one.
        for (const char* other : {"txtValue", "edtNewValue", "DTPicker", "cmbNewValue", "lstNewValue"})
            if (std::string(other) != c.control) {
                EXPECT_FALSE(dialog->FindControl(other)->Visible()) << other;
            }
        ui::Control* issued = dialog->FindControl(c.issued);
        EXPECT_TRUE(issued->Visible());
        EXPECT_EQ(issued->Top(), c.issuedTop);
        EXPECT_EQ(issued->Width(), c.width);
        EXPECT_EQ(dialog->lblIssued.Left(), c.issuedLabelLeft);
        EXPECT_EQ(dialog->lblUnits.Left(), c.issuedLabelLeft);
        EXPECT_EQ(dialog->cmdOK.Left(), c.okLeft);
        EXPECT_EQ(dialog->cmdOK.Top(), c.okTop);
        EXPECT_EQ(dialog->cmdCancel.Left(), c.cancelLeft);
        EXPECT_EQ(dialog->cmdCancel.Top(), c.cancelTop);
        EXPECT_EQ(dialog->cmdMore.Left(), c.cancelLeft);
        EXPECT_EQ(dialog->cmdMore.Top(), c.moreTop);
        EXPECT_EQ(dialog->tabMore.Top(), c.tabTop);
        EXPECT_EQ(dialog->Width(), c.windowWidth);
        EXPECT_EQ(dialog->Height(), c.windowHeight);
        EXPECT_FALSE(dialog->tabMore.Visible());
        // OK is the default button except beside the multi-line edit, where Enter belongs to the
        // text.
        EXPECT_EQ(dialog->cmdOK.Default(), std::string(c.control) != "edtNewValue") << "Enter breaks a line";
        dialog->Unload();
        // A fresh label and an empty journal keep the next case apart from this one.
        label = host.AddLabel(sheet, std::string("L") + c.what, std::string("LBL-") + c.what);
        TheJournal().Clear();
    }
}

// The empty last entry lets the user clear the value, since empty text is read back as Null. The
// stored false appears as "No" because the field's format is "Yes/No", not because of its place in
// the list.
TEST_F(FieldDialogTest, BooleanFieldOffersTheBuiltInChoicesWithAnEmptyEntry) {
    ASSERT_TRUE(Open(AddField(Field(host::datatype::Boolean, Variant(false), "Yes/No"))));
    std::vector<std::string> items;
    for (int32_t i = 0; i < dialog->lstNewValue.ListCount(); ++i) items.push_back(dialog->lstNewValue.List(i));
    EXPECT_THAT(items, ElementsAre("True", "False", "Yes", "No", "On", "Off", ""));
    EXPECT_EQ(dialog->lstNewValue.Text(), "No");
}

// The load step runs when the format control is chosen for integer, real, date and Boolean
// fields, before the options are asked for; for the others when the dialog is placed.
TEST_F(FieldDialogTest, TheLoadStepRunsAtTheFirstTouchOfTheDialog) {
    // The order of two journal entries tells when the load step ran: it leaves a "Prompt", and
    // asking the server for options leaves a "ServiceCall". An integer field loads first because
    // its format control has to be chosen; an enumeration asks first.
    for (const int16_t type : {host::datatype::Integer, host::datatype::Enumeration}) {
        SCOPED_TRACE(type);
        FieldState f = Field(type, type == 1 ? Variant("a") : Variant(int32_t{1}));
        f.optionsType = 1;
        f.serverOptions = {"a", "b"};
        ASSERT_TRUE(Open(AddField(f)));
        EXPECT_THAT(KindsAmong({"ServiceCall", "Prompt"}),
                    type == 1 ? ElementsAre("ServiceCall", "Prompt") : ElementsAre("Prompt", "ServiceCall"));
        // The fetched options reach the list of the enumeration only; an integer field is not
        // offered options here and its list stays empty.
        EXPECT_EQ(dialog->cmbNewValue.ListCount(), type == 1 ? 2 : 0);
        dialog->Unload();
        label = host.AddLabel(sheet, "L" + std::to_string(type), "LBL-" + std::to_string(type));
        TheJournal().Clear();
    }
}

// ---- Enumeration options from the server ----

struct QueryCase {
    const char* what;
    bool fixed;
    std::vector<std::string> serverOptions;
    // The answer expected from Initialise: false when a client call has finished the edit without
    // the dialog.
    bool opens;
    const char* options;     // the field's options afterwards
    const char* clientCall;  // the name the client call was asked for, "" when none
};

// Server options that begin with ONCLIENTCALL are no list but an instruction: the second entry is
// a number and the third the name of the client function to run. The function's answer becomes the
// value and is transmitted at once, without the dialog. An empty answer puts the value back to the
// text shown in the text box and commits nothing.
TEST_F(FieldDialogTest, QueryFieldEnumFetchesOptionsOrRunsARegisteredClientCall) {
    // Answers only for the number 7, so the expected "P-101A" also proves that the number was
    // passed on.
    TheClientChoices(host).Register("PickPump", [](int32_t number, const Ref<host::DataServices>&, int64_t, int32_t) {
        return number == 7 ? std::string("P-101A") : std::string();
    });
    TheClientChoices(host).Register("Nothing", [](int32_t, const Ref<host::DataServices>&, int64_t, int32_t) {
        return std::string();
    });
    // The last three rows fix the limits of the marker. With only one entry after it, the options
    // are an ordinary list. An empty entry still counts when the name is looked up at its
    // position, although it is dropped from the options kept in the field. A marker that is not
    // the first entry does not count as one.
    const QueryCase cases[] = {
        {"fixed options: no request", true, {"x"}, true, "Crude\r\nStandby", ""},
        {"open options are fetched", false, {"Crude", "", "Standby", "Spare"}, true,
         "Crude\r\nStandby\r\nSpare", ""},
        {"a client call with a value", false, {"ONCLIENTCALL", "7", "PickPump"}, false, "", "PickPump"},
        {"a client call answering nothing", false, {"ONCLIENTCALL", "7", "Nothing"}, false,
         "ONCLIENTCALL\r\n7\r\nNothing", "Nothing"},
        {"only one more option: an ordinary list", false, {"ONCLIENTCALL", "7"}, true, "ONCLIENTCALL\r\n7", ""},
        {"empty options keep their positions", false, {"ONCLIENTCALL", "7", "", "PickPump"}, false,
         "ONCLIENTCALL\r\n7\r\nPickPump", ""},
        {"the marker must come first", false, {"", "ONCLIENTCALL", "7", "PickPump"}, true,
         "ONCLIENTCALL\r\n7\r\nPickPump", ""},
    };
    for (const QueryCase& c : cases) {
        SCOPED_TRACE(c.what);
        FieldState f = Field(host::datatype::Enumeration, Variant("Crude"));
        f.optionsType = 1;
        f.fixedOptions = c.fixed;
        f.options = "Crude\r\nStandby";
        f.serverOptions = c.serverOptions;
        const auto box = AddField(f);
        // Differs from the stored "Crude" on purpose, so a value reset to the shown text can be
        // told from one left alone.
        box->text = "Crude (shown)";
        EXPECT_EQ(Open(box), c.opens);
        // Fixed options are used as they are; the server is asked only for open ones.
        EXPECT_EQ(Count("ServiceCall"), c.fixed ? 0u : 1u);
        const auto calls = TheJournal().OfKind("ClientCall");
        if (*c.clientCall) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0]["name"], c.clientCall);
            EXPECT_EQ(calls[0]["number"], "7");
            EXPECT_EQ(calls[0]["flags"], "-1");
        }
        // In the row with the empty third entry the name asked for is empty and matches no
        // registered function. The call is journalled as unregistered, and the edit ends as it
        // does for an empty answer.
        const bool unregistered = !calls.empty() && calls[0]["registered"] == "no";
        EXPECT_EQ(unregistered, std::string(c.what) == "empty options keep their positions");
        EXPECT_THAT(Procedures(), ElementsAre());
        // Edited rather than stored, because options and a reset value change the field without a
        // commit.
        const FieldState& edited = host.RecordOf(label)->fields["F1"]->Edited();
        EXPECT_EQ(edited.options, c.options);
        if (std::string(c.clientCall) == "PickPump") {
            EXPECT_EQ(CStr(Stored().values["1"]), "P-101A") << "transmitted at once";
            EXPECT_EQ(Count("Batch.Commit"), 1u);
        } else if (!c.opens) {
            EXPECT_EQ(CStr(edited.values.at("1")), "Crude (shown)") << "reset to what the text box shows";
            EXPECT_EQ(Count("Batch.Commit"), 0u);
        } else {
            EXPECT_EQ(dialog->Caption(), "Field: Flow (Case: Design)");
        }
        dialog->Unload();
        label = host.AddLabel(sheet, std::string("L") + c.what, std::string("LBL-") + c.what);
        TheJournal().Clear();
    }
}

// Two failures with different treatment. A rejection by the server is a message for the user and
// is not reported as an error; an answer that is not well formed is reported under ExecuteMethod.
// In both cases the dialog opens with the two options the field already had.
TEST_F(FieldDialogTest, AFailedOrUnreadableQueryLeavesTheOptionsAndOpensTheDialog) {
    const auto service = InstalledDiagramService(host);
    for (const bool rejected : {true, false}) {
        SCOPED_TRACE(rejected);
        FieldState f = Field(host::datatype::Enumeration, Variant("Crude"));
        f.optionsType = 1;
        f.options = "Crude\r\nStandby";
        if (rejected) {
            service->rejections[diagram_method::QueryFieldEnum] = "The server is busy";
        } else {
            // The service is shared by both passes, so the rejection has to be lifted before the
            // second failure is set up.
            service->rejections.clear();
            // Replaces the component by a function whose answer has unclosed elements, so reading
            // it fails on the client side.
            host.server->dataServices->components[kDiagramServiceComponent] = [](const std::string&,
                                                                                const std::string&) {
                return std::string("<Options><Option>unclosed");
            };
        }
        ASSERT_TRUE(Open(AddField(f)));
        if (rejected) {
            const auto shown = TheJournal().OfKind("ErrorDisplay");
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0]["text"], "The server is busy");
            EXPECT_EQ(shown[0]["owner"], std::to_string(dialog->hWnd())) << "the dialog owns the message";
            // The load step ran when the message needed its owner, before the options were copied.
            EXPECT_THAT(KindsAmong({"ServiceRejected", "Prompt", "ErrorDisplay"}),
                        ElementsAre("ServiceRejected", "Prompt", "ErrorDisplay"));
            EXPECT_THAT(Procedures(), ElementsAre());
        } else {
            EXPECT_THAT(Procedures(), ElementsAre("frmFieldDialog::ExecuteMethod"));
        }
        EXPECT_EQ(dialog->cmbNewValue.ListCount(), 2) << "the options the field had are offered";
        EXPECT_EQ(dialog->cmbNewValue.Text(), "Crude");
        dialog->Unload();
        label = host.AddLabel(sheet, rejected ? "L2" : "L3", rejected ? "LBL-2" : "LBL-3");
        TheJournal().Clear();
    }
}

// ---- Privileges and what is written back ----

TEST_F(FieldDialogTest, ASecureValueIsMaskedForAUserWithoutThePrivilegeAndNeverWrittenBack) {
    // Each type hides the value in its own way: text controls show "***", a date shows no date,
    // and a list has no entry to select. OK must then leave the value as it was, since "***" would
    // overwrite a string and could not be read as a number.
    struct Case {
        int16_t type;
        Variant value;
        const char* options;
    };
    const Case cases[] = {
        {host::datatype::String, Variant("secret"), ""},
        {host::datatype::Integer, Variant(int32_t{125000}), ""},
        {host::datatype::Enumeration, Variant("B"), "A\r\nB"},
        {host::datatype::Date, Variant(MakeDate(2026, 3, 15)), ""},
    };
    // Takes away the secure privilege and keeps the lock privilege, so the disabled Locked box
    // below is due to the field not being editable.
    host.RecordOf(document)->privileges = {"LockAttribute"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        FieldState f = Field(c.type, c.value);
        f.secure = true;
        f.locked = true;
        f.issuedValue = c.value;
        f.options = c.options;
        f.optionsType = *c.options ? 1 : 0;
        f.fixedOptions = true;
        ASSERT_TRUE(Open(AddField(f)));
        // Meaningful for the string and integer cases only; the date and enumeration cases look at
        // their own controls.
        const std::string shown =
            c.type == host::datatype::String ? dialog->edtNewValue.Text() : dialog->txtValue.Text();
        if (c.type == host::datatype::Date) {
            EXPECT_TRUE(dialog->DTPicker.Value().IsNull()) << "a masked date shows no date";
        } else if (c.type == host::datatype::Enumeration) {
            EXPECT_EQ(dialog->lstNewValue.ListIndex(), -1) << "\"***\" is no option";
        } else {
            EXPECT_EQ(shown, "***");
        }
        EXPECT_EQ(IssuedShown(), "***");
        // Pressing OK works although "***" is no integer, because a masked value is taken as valid
        // without being read.
        User("press", "cmdOK");
        Show();
        EXPECT_FALSE(dialog->chkLocked.Enabled()) << "not editable: no flags either";
        EXPECT_EQ(Stored().values["1"], c.value) << "the masked value is not written back";
        EXPECT_TRUE(Stored().secure);
        EXPECT_EQ(Count("Batch.Commit"), 1u) << "the flags are still transmitted";
        EXPECT_FALSE(dialog->txtValue.Enabled() && dialog->txtValue.Visible());
        dialog->Unload();
        label = host.AddLabel(sheet, "L" + std::to_string(c.type), "LBL-" + std::to_string(c.type));
        TheJournal().Clear();
        // Drops steps left over from this case, so they cannot run in the next dialog.
        host.platform->ClearScript();
    }
}

// Editability and the privileges decide which controls the user may use; a field that cannot be
// edited opens without any report (the focus does not try to enter its disabled value control).
TEST_F(FieldDialogTest, PrivilegesAndTheFieldsFlagsDecideWhatCanBeEdited) {
    // A field is editable unless it is read-only, or secure while the user lacks the secure
    // privilege. Each of the two boxes needs an editable field and its own privilege as well; Hold
    // needs only an editable field.
    struct Case {
        const char* what;
        bool readOnly, secure;
        std::vector<std::string> privileges;
        bool editable, secureBox, lockedBox;
    };
    const Case cases[] = {
        {"both privileges", false, false, {"SecureAttribute", "LockAttribute"}, true, true, true},
        {"no lock privilege", false, false, {"SecureAttribute"}, true, true, false},
        {"no secure privilege", false, false, {"LockAttribute"}, true, false, true},
        {"read-only", true, false, {"SecureAttribute", "LockAttribute"}, false, false, false},
        {"secure without the privilege", false, true, {"LockAttribute"}, false, false, false},
        {"secure with the privilege", false, true, {"SecureAttribute"}, true, true, false},
    };
    // Flips from case to case, so both states of the derived and case-different boxes are seen
    // without adding rows.
    bool flags = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.RecordOf(document)->privileges = {c.privileges.begin(), c.privileges.end()};
        FieldState f = Field(host::datatype::String, Variant("v"));
        f.readOnly = c.readOnly;
        f.secure = c.secure;
        flags = !flags;
        f.derived = flags;
        f.caseDifferent = flags;
        ASSERT_TRUE(Open(AddField(f)));
        User("press", "cmdCancel");
        Show();
        // An empty list also covers the focus: trying to enter a disabled value control would have
        // left a report.
        EXPECT_THAT(Procedures(), ElementsAre());
        EXPECT_EQ(dialog->edtNewValue.Enabled(), c.editable);
        EXPECT_EQ(dialog->edtNewValue.BackColor(), c.editable ? 0x80000005u : 0xC0C0C0u);
        EXPECT_EQ(dialog->chkSecure.Enabled(), c.secureBox);
        EXPECT_EQ(dialog->chkLocked.Enabled(), c.lockedBox);
        EXPECT_EQ(dialog->chkHold.Enabled(), c.editable);
        EXPECT_EQ(dialog->lblReasonForHold.Enabled(), c.editable);
        // Disabled even in an editable field, because the hold text comes from the reason prompt
        // and is not typed here.
        EXPECT_FALSE(dialog->txtHoldText.Enabled());
        EXPECT_EQ(dialog->chkDerived.Value(), flags ? 1 : 0);
        EXPECT_EQ(dialog->chkCaseDifferent.Value(), flags ? 1 : 0);
        EXPECT_EQ(dialog->chkSecure.Value(), c.secure ? 1 : 0);
        dialog->Unload();
        label = host.AddLabel(sheet, std::string("L") + c.what, std::string("LBL-") + c.what);
        TheJournal().Clear();
    }
}

// Locked by itself does not stop an edit. The value 5 is unchanged, so "Value" is missing from the
// members written, while the format and the three flags are set in the order in which Apply writes
// them. The change is committed even so.
TEST_F(FieldDialogTest, LockedAloneLeavesTheValueEditableAndOKWritesTheFlagsEvenWithoutAChange) {
    FieldState f = Field(host::datatype::Integer, Variant(int32_t{5}), "0");
    f.locked = true;
    ASSERT_TRUE(Open(AddField(f)));
    EXPECT_TRUE(dialog->txtValue.Enabled());
    User("press", "cmdOK");
    Show();
    std::vector<std::string> members;
    for (const auto& e : TheJournal().OfKind("SmartText.Set")) members.push_back(e["member"]);
    EXPECT_THAT(members, ElementsAre("Format", "Locked", "Secure", "Hold"));
    EXPECT_EQ(Count("Batch.Commit"), 1u);
    EXPECT_TRUE(Stored().locked);
    EXPECT_EQ(TheJournal().OfKind("Prompt").back()["text"], "Select a field to edit");
}

TEST_F(FieldDialogTest, ClearingAValueStoresNullUnlessItWasNullAlready) {
    struct Case {
        int16_t type;
        Variant stored;
        bool valueWritten;
    };
    // Empty text reads back as Null. Against a stored "text" or 7 that is a change and is written;
    // against a stored Null it is none, so the value is skipped although the flags are still
    // committed.
    const Case cases[] = {
        {host::datatype::String, Variant("text"), true},
        {host::datatype::Integer, Variant(Null{}), false},
        {host::datatype::Integer, Variant(int32_t{7}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.stored));
        ASSERT_TRUE(Open(AddField(Field(c.type, c.stored, c.type == host::datatype::Integer ? "0" : ""))));
        User("type", c.type == host::datatype::String ? "edtNewValue" : "txtValue", "");
        User("press", "cmdOK");
        Show();
        bool written = false;
        // Gathered over the whole journal, since the value is only one of several members set by
        // OK.
        for (const auto& e : TheJournal().OfKind("SmartText.Set")) written |= e["member"] == "Value";
        EXPECT_EQ(written, c.valueWritten);
        EXPECT_TRUE(Stored().values["1"].IsNull());
        EXPECT_EQ(Count("Batch.Commit"), 1u);
        dialog->Unload();
        label = host.AddLabel(sheet, "L" + Describe(c.stored), "LBL-" + Describe(c.stored));
        TheJournal().Clear();
    }
}

TEST_F(FieldDialogTest, AListValueNotAmongItsOptionsKeepsTheStoredValueUntilTheUserChooses) {
    // "Retired" is in neither of the two options, so nothing can be selected and the index is -1.
    // OK without a choice must not write an empty value over the stored one; once the user picks
    // "Standby" the index is no longer negative and the choice is written.
    for (const bool choose : {false, true}) {
        SCOPED_TRACE(choose);
        FieldState f = Field(host::datatype::Enumeration, Variant("Retired"));
        f.optionsType = 1;
        f.fixedOptions = true;
        f.options = "Crude\r\nStandby";
        f.locked = true;
        ASSERT_TRUE(Open(AddField(f)));
        // The missing entry is reported, and the failure stays inside that one step.
        EXPECT_THAT(Procedures(), ::testing::Contains("DefineDropDownList"));
        EXPECT_EQ(dialog->lstNewValue.ListIndex(), -1);
        EXPECT_TRUE(dialog->chkLocked.Value() == 1) << "the rest of the load step still ran";
        if (choose) User("choose", "lstNewValue", "Standby");
        User("press", "cmdOK");
        Show();
        EXPECT_EQ(CStr(Stored().values["1"]), choose ? "Standby" : "Retired");
        EXPECT_TRUE(Stored().locked);
        dialog->Unload();
        label = host.AddLabel(sheet, choose ? "L2" : "L3", choose ? "LBL-2" : "LBL-3");
        TheJournal().Clear();
    }
}

// ---- Leaving the value control ----

TEST_F(FieldDialogTest, AnUnreadableEntryBringsUpTheRetypePromptWhichRestoresTheValueShownAtLoad) {
    // Stored as 1250 and shown as "1,250" by the format. The retype prompt must bring back this
    // shown text, not the plain number.
    ASSERT_TRUE(Open(AddField(Field(host::datatype::Integer, Variant(int32_t{1250}), "#,##0"))));
    EXPECT_EQ(dialog->txtValue.Text(), "1,250");
    RetypeAndPressOK();
    const auto modal = TheJournal().OfKind("ShowModal");
    // One entry for the dialog and one for the retype prompt, which must be owned by the dialog's
    // window.
    ASSERT_EQ(modal.size(), 2u);
    EXPECT_EQ(modal[1]["window"], "frmDecide");
    EXPECT_EQ(modal[1]["owner"], std::to_string(dialog->hWnd()));
    EXPECT_EQ(dialog->txtValue.Text(), "1,250");
    bool written = false;
    for (const auto& e : TheJournal().OfKind("SmartText.Set")) written |= e["member"] == "Value";
    EXPECT_FALSE(written) << "restored and clean: nothing to write";

    // A real value is written back when its control is dirty: the restored value must leave it clean.
    dialog->Unload();
    TheJournal().Clear();
    ASSERT_TRUE(Open(AddField(Field(host::datatype::Real, Variant(16.25), "0.0"))));
    RetypeAndPressOK();
    // Formatting rounds 16.25 to 16.2. If the restored text were still marked dirty, OK would
    // store 16.2.
    EXPECT_EQ(dialog->txtValue.Text(), "16.2");
    for (const auto& e : TheJournal().OfKind("SmartText.Set")) EXPECT_NE(e["member"], "Value");
    EXPECT_EQ(Stored().values["1"], Variant(16.25)) << "no precision lost";
}

// Tab takes the focus out of the value control, which makes the dialog judge "twelve" and show the
// retype prompt. The step for frmDecide is the answer that restores the value; the dialog's own OK
// then finds a readable entry and closes it.
void FieldDialogTest::RetypeAndPressOK() {
    User("type", "txtValue", "twelve");
    User("key", "", "Tab");
    host.platform->Queue("frmDecide", {"press", "cmdOK", ""});
    User("press", "cmdOK");
    Show();
}

// Enter presses OK without leaving the value control; OK then moves the focus onto itself, which
// leaves the value control and brings up the retype prompt; the dialog stays open.
TEST_F(FieldDialogTest, OKWithAnUnreadableEntryKeepsTheDialogOpen) {
    ASSERT_TRUE(Open(AddField(Field(host::datatype::Integer, Variant(int32_t{3}), "0"))));
    User("type", "txtValue", "x");
    // OK finds "x" unreadable and does not apply or close. The prompt it causes restores "3", and
    // the queued Cancel is then needed to end the dialog, so nothing is committed.
    User("key", "", "Enter");
    host.platform->Queue("frmDecide", {"press", "cmdOK", ""});
    User("press", "cmdCancel");
    Show();
    EXPECT_EQ(Count("Batch.Commit"), 0u);
    EXPECT_EQ(Count("ShowModal"), 2u);
    EXPECT_EQ(dialog->txtValue.Text(), "3");
}

// Moving onto Cancel by the keyboard or the mouse skips the retype prompt; Cancel writes nothing.
TEST_F(FieldDialogTest, CancelIsArmedWhetherTheFocusIsMovedOrTheButtonPressed) {
    // Three ways to reach Cancel while the entry is unreadable: moving the focus there first,
    // pressing the button straight away, and Escape. In each one the only modal window in the
    // journal is the dialog itself.
    for (const char* how : {"focus", "press", "Escape"}) {
        SCOPED_TRACE(how);
        ASSERT_TRUE(Open(AddField(Field(host::datatype::Integer, Variant(int32_t{3}), "0"))));
        User("type", "txtValue", "not a number");
        if (std::string(how) == "focus") {
            User("focus", "cmdCancel");
            User("press", "cmdCancel");
        } else if (std::string(how) == "press") {
            User("press", "cmdCancel");
        } else {
            User("key", "", "Escape");
        }
        Show();
        EXPECT_EQ(Count("ShowModal"), 1u) << "no retype prompt";
        EXPECT_EQ(Count("SmartText.Set"), 0u);
        EXPECT_EQ(Count("Batch.Commit"), 0u);
        // Cancel gives the application the same closing prompt as OK does.
        EXPECT_EQ(TheJournal().OfKind("Prompt").back()["text"], "Select a field to edit");
        dialog->Unload();
        label = host.AddLabel(sheet, std::string("L") + how, std::string("LBL-") + how);
        TheJournal().Clear();
    }
}

// ---- Formats ----

TEST_F(FieldDialogTest, ARealShownInANewFormatIsNotWrittenBackButItsFormatIs) {
    // The value was not typed into, so the new format is applied to the stored 16.25 and gives
    // "16.250" instead of "16.200" from the rounded text. The control stays clean, and for a real
    // that means the value is not written; only the format and the flags are.
    ASSERT_TRUE(Open(AddField(Field(host::datatype::Real, Variant(16.25), "0.0"))));
    EXPECT_EQ(dialog->txtValue.Text(), "16.2");
    User("press", "cmdMore");
    User("tab", "tabMore", "Format/Style");
    User("type", "KXCRealFormatCtl", "0.000");
    User("press", "cmdOK");  // leaving the format control shows the value anew
    Show();
    EXPECT_EQ(dialog->txtValue.Text(), "16.250");
    std::vector<std::string> members;
    for (const auto& e : TheJournal().OfKind("SmartText.Set")) members.push_back(e["member"] + "=" + e["value"]);
    EXPECT_THAT(members, ElementsAre("Format=0.000", "Locked=False", "Secure=False", "Hold=False"));
    EXPECT_EQ(Stored().values["1"], Variant(16.25)) << "no precision lost";
}

TEST_F(FieldDialogTest, ATypedRealIsReshownFromWhatWasTyped) {
    ASSERT_TRUE(Open(AddField(Field(host::datatype::Real, Variant(16.25), "0.0"))));
    User("type", "txtValue", "3.14159");
    // Leaving the value control with a readable entry brings up no prompt, so the format page can
    // be opened straight away.
    User("press", "cmdMore");
    User("tab", "tabMore", "1");
    User("type", "KXCRealFormatCtl", "0.00");
    User("press", "cmdOK");
    Show();
    EXPECT_EQ(dialog->txtValue.Text(), "3.14");
    // The format cut the typed 3.14159 to "3.14" before OK read the control, so the further digits
    // are not stored.
    EXPECT_EQ(Stored().values["1"], Variant(3.14));
    EXPECT_EQ(Stored().format, "0.00");
}

// The descriptive texts typed around a number are written only when the format shows them.
TEST_F(FieldDialogTest, DescriptiveTextsAreWrittenWhenTheFormatHoldsAStar) {
    // The typed entry has four parts separated by semicolons: a text, the number and two more
    // texts. The number is stored as 5 under both formats; the texts follow only for "0*".
    for (const char* format : {"0*", "0"}) {
        SCOPED_TRACE(format);
        const bool shows = std::string(format) == "0*";
        ASSERT_TRUE(Open(AddField(Field(host::datatype::Integer, Variant(int32_t{3}), format))));
        User("type", "txtValue", "approx; 5; bar; max");
        User("press", "cmdOK");
        Show();
        std::vector<std::string> members;
        for (const auto& e : TheJournal().OfKind("SmartText.Set")) members.push_back(e["member"] + "=" + e["value"]);
        const std::vector<std::string> texts = {"DescriptiveText1=approx", "DescriptiveText2=bar",
                                                "DescriptiveText3=max"};
        // The value comes first, then the texts if shown, then the format and flags. The stored
        // value was 3, so 5 counts as a change, without which the texts would not be written
        // either.
        std::vector<std::string> expected = {"Value=5"};
        if (shows) expected.insert(expected.end(), texts.begin(), texts.end());
        for (const char* m : {"Format", "Locked=False", "Secure=False", "Hold=False"})
            expected.push_back(std::string(m) == "Format" ? std::string("Format=") + format : m);
        EXPECT_EQ(members, expected);
        dialog->Unload();
        label = host.AddLabel(sheet, std::string("L") + format, std::string("LBL-") + format);
        TheJournal().Clear();
    }
}

TEST_F(FieldDialogTest, TheBooleanFormatIsNotStored) {
    // The format can be changed in the dialog, but Apply writes formats back for integer, real and
    // date fields only. The stored "Yes/No" therefore survives the typed "On/Off".
    ASSERT_TRUE(Open(AddField(Field(host::datatype::Boolean, Variant(true), "Yes/No"))));
    EXPECT_EQ(CastRef<host::FormatControl>(dialog->KXCBoolFormatCtl.Object())->FormatText(), "Yes/No")
        << "offered for editing";
    User("press", "cmdMore");
    User("tab", "tabMore", "1");
    User("type", "KXCBoolFormatCtl", "On/Off");
    User("press", "cmdOK");
    Show();
    EXPECT_EQ(Stored().format, "Yes/No");
    for (const auto& e : TheJournal().OfKind("SmartText.Set")) EXPECT_NE(e["member"], "Format");
}

// ---- Hold ----

TEST_F(FieldDialogTest, TickingHoldAsksForAReasonAndACancelledPromptClearsTheTick) {
    ASSERT_TRUE(OpenAndTickHold());
    // The first prompt is cancelled, which clears the tick and leaves a reason still needed, so
    // the second tick asks again. The typed text is not on offer and is stored as a new reason.
    host.platform->Queue(kReasonPromptWindow, {"press", "Cancel", ""});
    User("tick", "chkHold");
    host.platform->Queue(kReasonPromptWindow, {"type", "", "Waiting for the client"});
    host.platform->Queue(kReasonPromptWindow, {"press", "OK", ""});
    User("press", "cmdOK");
    Show();
    EXPECT_EQ(Count("ShowModal"), 3u);  // the dialog and the prompt twice
    EXPECT_EQ(dialog->txtHoldText.Text(), "Waiting for the client");
    const auto stored = TheJournal().OfKind("ReasonStored");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["category"], "Hold");
    EXPECT_TRUE(Stored().hold);
    EXPECT_EQ(Stored().holdText, "Waiting for the client");
    // The reason on offer had id 4; the new one gets 5 and makes two.
    EXPECT_EQ(Stored().holdReasonId, Variant(int32_t{5}));
    EXPECT_EQ(host.server->reasons.size(), 2u);
}

// A field that comes in on hold has its reason already. Clearing the box sets the text aside and
// ticking it again puts the text back, without a prompt. As no reason was given in this dialog, OK
// writes neither the id nor the text, and the stored ones remain.
TEST_F(FieldDialogTest, AFieldLoadedOnHoldGetsItsTextBackWithoutAPrompt) {
    FieldState f = Field(host::datatype::String, Variant("v"));
    f.hold = true;
    f.holdText = "Awaiting vendor data";
    f.holdReasonId = Variant(int32_t{4});
    ASSERT_TRUE(Open(AddField(f)));
    EXPECT_EQ(dialog->chkHold.Value(), 1);
    EXPECT_EQ(dialog->txtHoldText.Text(), "Awaiting vendor data");
    User("press", "cmdMore");
    User("tab", "tabMore", "2");
    User("clear", "chkHold");
    User("tick", "chkHold");
    User("press", "cmdOK");
    Show();
    EXPECT_EQ(Count("ShowModal"), 1u) << "no reason prompt";
    EXPECT_EQ(dialog->txtHoldText.Text(), "Awaiting vendor data");
    EXPECT_TRUE(Stored().hold);
    EXPECT_EQ(Stored().holdReasonId, Variant(int32_t{4}));
    for (const auto& e : TheJournal().OfKind("SmartText.Set")) EXPECT_NE(e["member"], "HoldText");
}

// A listed reason is not new, so its id 4 is used as it is and nothing is added to the server's
// reasons.
TEST_F(FieldDialogTest, AReasonChosenFromTheListGivesItsOwnIdAndStoresNothing) {
    ASSERT_TRUE(OpenAndTickHold());
    host.platform->Queue(kReasonPromptWindow, {"choose", "", "Awaiting vendor data"});
    host.platform->Queue(kReasonPromptWindow, {"press", "OK", ""});
    User("press", "cmdOK");
    Show();
    EXPECT_TRUE(TheJournal().OfKind("ReasonStored").empty());
    EXPECT_TRUE(Stored().hold);
    EXPECT_EQ(Stored().holdText, "Awaiting vendor data");
    EXPECT_EQ(Stored().holdReasonId, Variant(int32_t{4}));
}

// ---- Units fields ----

TEST_F(FieldDialogTest, AUnitsFieldMapsBetweenItsDisplayAndStoredLists) {
    // The user sees the display list, and what is written is the entry at the same position of the
    // stored list.
    struct Case {
        const char* display;
        const char* stored;
        const char* shown;
        const char* written;
    };
    // In the first row both lists are the same and the choice is written unchanged. In the second
    // they differ: "m³/h" is first in the display list, so "m3/h", first in the stored list, is
    // written.
    const Case cases[] = {
        {"bar\r\nkPa\r\npsi", "bar\r\nkPa\r\npsi", "kPa", "kPa"},
        {"m³/h\r\nl/s", "m3/h\r\nl/s", "m³/h", "m3/h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        UnitsFieldState u;
        u.id = "U1";
        u.name = "Flow Units";
        // Starts on the last entry, which is not the one chosen below, so the choice is a real
        // change in both rows.
        u.units = SplitCrLf(c.stored).back();
        u.unitsList = c.stored;
        u.displayUnitsList = c.display;
        const auto box = AddUnits(u);
        ASSERT_TRUE(Open(box));
        EXPECT_EQ(dialog->Caption(), "Units Field");
        EXPECT_EQ(dialog->lstNewValue.Text(), SplitCrLf(c.display).back());
        // With no More button and no issued box, OK stands right of the "Units" label: 2895 + 855
        // + 120 = 3870. Cancel follows at 3870 + 855 + 120 = 4845.
        EXPECT_EQ(dialog->cmdOK.Left(), 3870);
        EXPECT_EQ(dialog->cmdCancel.Left(), 4845);
        EXPECT_EQ(dialog->lblUnits.Caption(), "Units");
        EXPECT_EQ(dialog->Width(), 5950);
        EXPECT_EQ(dialog->Height(), 1225);
        User("choose", "lstNewValue", c.shown);
        User("press", "cmdOK");
        Show();
        EXPECT_FALSE(dialog->cmdMore.Visible());
        EXPECT_FALSE(dialog->txtIssuedSingle.Visible());
        EXPECT_EQ(host.RecordOf(label)->unitsFields["U1"]->StoredUnits().units, c.written);
        dialog->Unload();
        label = host.AddLabel(sheet, std::string("L") + c.written, std::string("LBL-") + c.written);
        TheJournal().Clear();
    }
}

// ---- Layout ----

TEST_F(FieldDialogTest, TheDialogIsPlacedNearTheCursorAndKeptOnTheScreen) {
    // The reference screen is 1920 x 1080 pixels of 15 twips: 28800 x 16200 twips.
    struct Case {
        double x, y;
        float left, top;
    };
    // 400 x 15 = 6000 and 300 x 15 = 4500 leave the window where the cursor is. Positions too far
    // left or up are moved to 120. At 1919 the left edge would be 28785, so a window 6500 wide is
    // moved to 28800 - 6500 - 120 = 22180.
    const Case cases[] = {
        {0, 0, 120, 120},
        {400, 300, 6000, 4500},
        {1919, 1079, 28800 - 6500 - 120, 16200 - 1675 - 120},
        {-50, 2000, 120, 16200 - 1675 - 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        ASSERT_TRUE(Open(AddField(Field(host::datatype::Integer, Variant(int32_t{1}))), c.x, c.y));
        EXPECT_EQ(dialog->Left(), c.left);
        EXPECT_EQ(dialog->Top(), c.top);
        dialog->Unload();
    }
}

// A window that just fits stays where the cursor put it; one twip more moves it inside the edge.
TEST_F(FieldDialogTest, TheScreenEdgeMovesOnlyAWindowThatCrossesIt) {
    host.platform->twipsPerPixel = 5;
    host.platform->screenWidthPixels = 1400;  // 7000 twips: 500 + 6500
    host.platform->screenHeightPixels = 435;  // 2175 twips: 500 + 1675
    struct Case {
        double x, y;
        float left, top;
    };
    // At 100 pixels the left edge is 500 and 500 + 6500 just meets the 7000 of the screen. At 101
    // it is 505, the window would end at 7005, and it goes to 7000 - 6500 - 120 = 380. The height
    // works the same way: 2175 - 1675 - 120 = 380.
    for (const Case& c : {Case{100, 100, 500, 500}, Case{101, 101, 380, 380}}) {
        SCOPED_TRACE(c.x);
        ASSERT_TRUE(Open(AddField(Field(host::datatype::Integer, Variant(int32_t{1}))), c.x, c.y));
        EXPECT_EQ(dialog->Width(), 6500);
        EXPECT_EQ(dialog->Height(), 1675);
        EXPECT_EQ(dialog->Left(), c.left);
        EXPECT_EQ(dialog->Top(), c.top);
        dialog->Unload();
    }
}

// While the window grows, More cannot be pressed again, and every step keeps the window on the
// screen: one placed at the bottom edge moves up as it grows.
TEST_F(FieldDialogTest, MoreIsDisabledWhileTheWindowGrowsAndEveryStepStaysOnTheScreen) {
    ASSERT_TRUE(Open(AddField(Field(host::datatype::Integer, Variant(int32_t{1}))), 400, 1079));
    struct Seen {
        bool moreEnabled;
        float top, height;
    };
    std::vector<Seen> steps;
    // Hooked in after the dialog has opened, so the steps of the opening animation are not
    // recorded. Each resize step handles messages once, which gives one entry per step.
    host.platform->onDoEvents = [&] {
        steps.push_back({dialog->cmdMore.Enabled(), dialog->Top(), dialog->Height()});
    };
    User("press", "cmdMore");
    User("press", "cmdCancel");
    Show();
    // Removed because the hook refers to a local list.
    host.platform->onDoEvents = nullptr;
    // Fifty steps and the starting size, which the first pass sets again; this is why the height
    // at index 0 is still 1675.
    ASSERT_EQ(steps.size(), 51u);
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_FALSE(steps[i].moreEnabled) << "step " << i;
        EXPECT_EQ(steps[i].height, 1675 + 43 * i) << "step " << i;
        EXPECT_LE(steps[i].top + steps[i].height, 16200) << "step " << i;
    }
    EXPECT_TRUE(dialog->cmdMore.Enabled());
    // Each step moves it only when it crosses the edge: the last growth of 43 still fit below it.
    EXPECT_EQ(dialog->Top(), 16200 - 3825 - 120 + 86);
}

TEST_F(FieldDialogTest, MoreOpensAndClosesTheLowerPartAndTheSettingsRememberIt) {
    ASSERT_TRUE(Open(AddField(Field(host::datatype::Integer, Variant(int32_t{1})))));
    EXPECT_EQ(dialog->cmdMore.Caption(), "More>>");
    User("press", "cmdMore");
    User("tab", "tabMore", "Status");
    User("press", "cmdOK");
    Show();
    EXPECT_EQ(dialog->cmdMore.Caption(), "More<<");
    EXPECT_TRUE(dialog->tabMore.Visible());
    EXPECT_EQ(dialog->Height(), 3825);  // 1675 + 50 x 43
    // A separate settings object reads what the dialog saved on closing, so the check does not
    // depend on the dialog's own copy.
    Settings settings;
    EXPECT_EQ(settings.ModifyFieldFormLastTab(), 2);
    EXPECT_TRUE(settings.ModifyFieldFormExpanded());

    // The next dialog opens as this one closed; More twice returns to the same size.
    dialog->Unload();
    ASSERT_TRUE(Open(AddField(Field(host::datatype::Integer, Variant(int32_t{1})))));
    EXPECT_EQ(dialog->tabMore.Tab(), 2);
    EXPECT_EQ(dialog->cmdMore.Caption(), "More<<");
    EXPECT_EQ(dialog->Height(), 3825);
    // Closing the part shrinks the window by steps of 43 from 3825 to 1675, and opening it again
    // brings it back to 3825. The size must not drift when More is pressed repeatedly.
    User("press", "cmdMore");
    User("press", "cmdMore");
    User("press", "cmdCancel");
    Show();
    EXPECT_EQ(dialog->cmdMore.Caption(), "More<<");
    EXPECT_EQ(dialog->Height(), 3825);
    EXPECT_EQ(dialog->Width(), 6500);
}

// Each step is the distance over 50, rounded half to even; the window ends at start + 50 steps.
TEST_F(FieldDialogTest, TheResizeStepRoundsHalfToEven) {
    struct Case {
        float startHeight, endHeight;
    };
    // From 3215 the distance to 3840 is 625, a step of 12.5 that rounds to 12; from 3165 it is
    // 675, and 13.5 rounds to 14. Rounding halves up would give 13 in the first case. From 1675
    // the step is 43.3, so 43.
    const Case cases[] = {{3215, 3215 + 50 * 12}, {3165, 3165 + 50 * 14}, {1675, 3825}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startHeight);
        ASSERT_TRUE(Open(AddField(Field(host::datatype::Integer, Variant(int32_t{1})))));
        // Set before the dialog is shown, so the first press of More starts from this height.
        dialog->Height(c.startHeight);  // the expanded target is 990 + 2055 + 675 + 120 = 3840
        User("press", "cmdMore");
        User("press", "cmdCancel");
        Show();
        EXPECT_EQ(dialog->Height(), c.endHeight);
        dialog->Unload();
        // Cancel has just saved the expanded state; unless it is reset, the next dialog would open
        // expanded and More would shrink it.
        Settings().SetModifyFieldFormExpanded(false);
    }
}

// Starts with the format page remembered and open. Going to Status hides the format control and
// coming back shows it again, which is the state checked after closing.
TEST_F(FieldDialogTest, TheFormatControlShowsOnlyOnItsPageAndAFieldWithoutOneHasNoFormatPage) {
    {
        Settings settings;
        settings.SetModifyFieldFormLastTab(1);
        settings.SetModifyFieldFormExpanded(true);
    }
    ASSERT_TRUE(Open(AddField(Field(host::datatype::Integer, Variant(int32_t{1}), "#,##0"))));
    User("tab", "tabMore", "Status");
    User("tab", "tabMore", "Format/Style");
    User("press", "cmdCancel");
    Show();
    // The last object created is the control for the field's type; those of the other types stay
    // hidden.
    EXPECT_EQ(TheJournal().OfKind("CreateObject").back()["class"], "KXCGenericSvcsCtl.KXCIntegerFormatCtl");
    EXPECT_TRUE(dialog->KXCIntegerFormatCtl.Visible());
    const auto control = CastRef<host::FormatControl>(dialog->KXCIntegerFormatCtl.Object());
    EXPECT_EQ(control->FormatText(), "#,##0");
    EXPECT_EQ(control->Left(), 4440) << "the format controls keep their designer place";
    EXPECT_EQ(control->Width(), 1575);
    for (const ui::OutsideControl* other :
         {&dialog->KXCBoolFormatCtl, &dialog->KXCDateFormatCtl, &dialog->KXCRealFormatCtl})
        EXPECT_FALSE(other->Visible());
    dialog->Unload();

    // A string field has no format control: page 1 is disabled and page 0 opens instead.
    ASSERT_TRUE(Open(AddField(Field(host::datatype::String, Variant("s")))));
    User("press", "cmdCancel");
    Show();
    EXPECT_FALSE(dialog->tabMore.TabEnabled(1));
    EXPECT_EQ(dialog->tabMore.Tab(), 0);
}

TEST_F(FieldDialogTest, ARememberedPageOutsideTheFourOpensTheFirst) {
    // The first number beyond the four pages, one below them and a very large one. The remembered
    // page comes from outside the dialog, so it is checked before it is used.
    for (const int32_t page : {4, -1, 70000}) {
        SCOPED_TRACE(page);
        Settings().SetModifyFieldFormLastTab(page);
        TheJournal().Clear();
        ASSERT_TRUE(Open(AddField(Field(host::datatype::Real, Variant(1.5)))));
        EXPECT_THAT(Procedures(), ElementsAre());
        EXPECT_EQ(dialog->tabMore.Tab(), 0);
        EXPECT_EQ(dialog->Height(), 1675) << "the load step ran to its end";
        dialog->Unload();
    }
}

// ---- The options method ----

TEST_F(FieldDialogTest, AnOptionsMethodWithOneValueStoresItWithoutTheDialog) {
    // With options type 2 the values come from a method on the server. A single value leaves
    // nothing to choose: it is stored and committed, the text box shows it, and Initialise answers
    // false.
    FieldState f = Field(host::datatype::String, Variant("old"));
    f.optionsType = 2;
    f.serverOptions = {"P-101A"};
    const auto box = AddField(f);
    EXPECT_FALSE(Open(box));
    const auto calls = TheJournal().OfKind("ServiceCall");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["component"], "???ServiceName???");
    EXPECT_EQ(calls[0]["method"], "???ServiceMethod???");
    EXPECT_EQ(calls[0]["request"], "???ServiceMethod??? LBL-1");
    EXPECT_EQ(CStr(Stored().values["1"]), "P-101A");
    EXPECT_EQ(box->text, "P-101A");
    EXPECT_EQ(Count("Batch.Commit"), 1u);
    EXPECT_EQ(Count("ShowModal"), 0u);
}

// The value control is defined again as a list of the values: the issued value shows in the
// box of the new definition, and Enter presses OK again on a field that had the multi-line edit.
TEST_F(FieldDialogTest, AnOptionsMethodWithSeveralValuesOffersThemInTheDialog) {
    // With more than one value the user has to choose, so nothing is stored before OK. An empty
    // value counts as one of them, which is why "A" and an empty one open the dialog.
    struct Case {
        const char* what;
        int16_t type;
        std::vector<std::string> values;
        const char* issued;
        const char* choose;
        const char* items;  // the list's items, joined by "|"
    };
    const Case cases[] = {
        {"string", host::datatype::String, {"P-101A", "P-101B"}, "P-100", "P-101B", "P-101A|P-101B"},
        {"integer", host::datatype::Integer, {"1", "2", "3"}, "7", "3", "1|2|3"},
        {"an empty value is a value", host::datatype::String, {"A", ""}, "P-100", "A", "A|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool text = c.type == host::datatype::String;
        FieldState f = Field(c.type, text ? Variant("old") : Variant(int32_t{2}), "0");
        f.optionsType = 2;
        f.serverOptions = c.values;
        f.issuedValue = text ? Variant(c.issued) : Variant(int32_t{7});
        ASSERT_TRUE(Open(AddField(f)));
        EXPECT_THAT(Procedures(), ElementsAre());
        EXPECT_EQ(Count("Batch.Commit"), 0u) << "nothing stored without asking";
        std::string items;
        // Joined with a separator so that an empty item stays visible: the last case must read
        // "A|".
        for (int32_t i = 0; i < dialog->cmbNewValue.ListCount(); ++i) items += (i ? "|" : "") + dialog->cmbNewValue.List(i);
        EXPECT_EQ(items, c.items);
        // A string field without options would get the column arrangement. The values from the
        // method now count as its options, so the row is used.
        EXPECT_EQ(dialog->cmdOK.Left(), 4425) << "laid out as a row";
        EXPECT_EQ(dialog->Width(), 6500) << "sized for the row";
        EXPECT_EQ(dialog->Height(), 1675);
        EXPECT_TRUE(dialog->cmdOK.Default());
        User("choose", "cmbNewValue", c.choose);
        // Enter presses OK only because the button is the default again after the multi-line edit
        // was replaced.
        User("key", "", "Enter");
        Show();
        EXPECT_EQ(dialog->txtIssuedSingle.Text(), c.issued);
        EXPECT_TRUE(dialog->txtIssuedSingle.Visible());
        EXPECT_FALSE(dialog->txtIssuedMulti.Visible());
        EXPECT_EQ(CStr(Stored().values["1"]), c.choose);
        dialog->Unload();
        label = host.AddLabel(sheet, std::string("L") + c.what, std::string("LBL-") + c.what);
        TheJournal().Clear();
    }
}

TEST_F(FieldDialogTest, AFailedOptionsMethodIsShownAndTheDialogNotOpened) {
    // A value that holds a blank is refused. The user sees the message, the dialog is not opened,
    // and the stored value stays.
    FieldState f = Field(host::datatype::String, Variant("old"));
    f.optionsType = 2;
    f.serverOptions = {"has blank"};
    EXPECT_FALSE(Open(AddField(f)));
    const auto shown = TheJournal().OfKind("ErrorDisplay");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_THAT(shown[0]["text"], ::testing::HasSubstr("holds a blank"));
    EXPECT_EQ(CStr(Stored().values["1"]), "old");
    EXPECT_EQ(Count("Batch.Commit"), 0u);
}

// ---- Every failure name and report variant of the dialog ----

// One outside call fails with a failure that carries a help file and a help context; the dialog
// reports it under the procedure that met it, passing the help information as that procedure does.
TEST_F(FieldDialogTest, EachProcedureReportsUnderItsNameWithItsHelpVariant) {
    // The three ways a report treats the failure's help information: file and context, the file
    // alone, or neither.
    enum Help { Both, FileOnly, None };
    struct Step {
        const char *action, *control, *value;
    };
    struct Case {
        const char* procedure;
        // The outside member that is made to fail, and below it which of its calls, counted from
        // 1. The count matters where the same member is called earlier on the way, as with the
        // prompt that is given once at load and again by OK.
        const char* member;
        uint64_t call;
        int16_t type;
        bool expandedOnPage1;
        std::vector<Step> steps;  // empty: the dialog is not shown
        Help help;
        const char* notWritten = "";  // a field member the failure leaves unwritten
    };
    const std::vector<Step> none;
    // Rows without steps fail while the dialog is being prepared, so it is not shown. The others
    // open it first and reach the failing call through the user's steps. A change in how often a
    // member is called on the way shifts the call numbers here.
    const Case cases[] = {
        {"frmFieldDialog::Initialise", "ValueFormatter.DataServices", 1, 5, false, none, Both},
        {"frmFieldDialog::ExecuteMethod", "DataServiceCall.BeginRequest", 1, 1, false, none, Both},
        {"frmFieldDialog::Load", "LabelRecord.SourceCaseId", 1, 5, false, none, Both},
        {"FormattedValue", "ValueFormatter.FormatReal", 1, 5, false, none, FileOnly},
        // The second call formats the format control's sample.
        {"FormattedIssuedValue", "ValueFormatter.FormatReal", 3, 5, false, none, Both},
        {"frmFieldDialog::SizeForm", "Platform.DoEvents", 1, 5, false, none, Both},
        {"frmFieldDialog::SetVisibilities", "FormatControl.Visible", 1, 5, true, {{"press", "cmdCancel", ""}}, Both},
        {"frmFieldDialog::tabMore_Click", "FormatControl.Visible", 2, 5, true,
         {{"tab", "tabMore", "Status"}, {"press", "cmdCancel", ""}}, Both},
        // The format control formats its sample at the load step and again when the format is typed.
        {"FormattedValueEx", "ValueFormatter.FormatReal", 5, 5, true,
         {{"type", "KXCRealFormatCtl", "0.000"}, {"press", "cmdCancel", ""}}, FileOnly},
        {"frmFieldDialog::FormatControl_LostFocus", "FormatControl.FormatText", 2, 5, true,
         {{"type", "KXCRealFormatCtl", "0.000"}, {"press", "cmdCancel", ""}}, None},
        {"frmFieldDialog::ReformatValue", "ValueFormatter.UnformatReal", 2, 5, true,
         {{"type", "txtValue", "3.5"}, {"focus", "KXCRealFormatCtl", ""}, {"type", "KXCRealFormatCtl", "0.000"},
          {"press", "cmdCancel", ""}},
         None},
        // The first read shows the value at the load step.
        {"frmFieldDialog::IsValueChanged", "SmartTextField.Value", 2, 8, false,
         {{"type", "edtNewValue", "new"}, {"press", "cmdOK", ""}}, Both, "Value"},
        {"chkHold_click", "ReasonPrompt.Kind", 1, 8, false,
         {{"press", "cmdMore", ""}, {"tab", "tabMore", "Status"}, {"tick", "chkHold", ""}, {"press", "cmdCancel", ""}},
         Both},
        {"frmFieldDialog::Apply", "SmartTextField.Id", 1, 8, false, {{"press", "cmdOK", ""}}, None},
        {"cmdOK_Click", "RADApplication.Prompt", 2, 8, false, {{"press", "cmdOK", ""}}, None},
        {"frmFieldDialog::cmdCancel_Click", "RADApplication.Prompt", 2, 8, false, {{"press", "cmdCancel", ""}}, None},
        {"frmFieldDialog::m_oValueEditControl_LostFocus", "Platform.RunModal", 2, 3, false,
         {{"type", "txtValue", "twelve"}, {"key", "", "Tab"}, {"press", "cmdCancel", ""}}, None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.procedure);
        {
            Settings settings;
            settings.SetModifyFieldFormLastTab(c.expandedOnPage1 ? 1 : 0);
            settings.SetModifyFieldFormExpanded(c.expandedOnPage1);
        }
        // Gives each type a value it can show: text for strings, "a", one of the server's options,
        // for enumerations, and the number 1 for the rest.
        FieldState f = Field(c.type, c.type == 8 ? Variant("v") : c.type == 1 ? Variant("a") : Variant(int32_t{1}), "0.0");
        f.issuedValue = f.values["1"];
        f.optionsType = c.type == 1 ? 1 : 0;
        f.serverOptions = {"a", "b"};
        const auto box = AddField(f);
        TheJournal().Clear();
        host.platform->ClearScript();
        // Armed after the field is in place, so the calls counted are those made from opening the
        // dialog onwards.
        TheFaults().FailMemberCall(c.member, c.call, Failure(1234, "SampleSource", "Something broke", "sample.hlp", 77));
        const bool opened = Open(box);
        if (!c.steps.empty()) {
            ASSERT_TRUE(opened);
            for (const Step& s : c.steps) User(s.action, s.control, s.value);
            // Shown directly and not through the fixture, so the script's own failures are not
            // judged here; only the reports count.
            dialog->Show(true, 0);
        }
        // Guards against a row that passes or fails for the wrong reason because the call was not
        // reached. The fault is disarmed next, so that unloading runs undisturbed.
        EXPECT_TRUE(TheFaults().MemberReached()) << c.member;
        TheFaults().Disarm();
        std::vector<JournalEntry> mine;
        for (const auto& r : Reports())
            if (r["procedure"] == c.procedure) mine.push_back(r);
        // Other procedures may report too, but the one under test must do so exactly once.
        EXPECT_EQ(mine.size(), 1u) << ::testing::PrintToString(Procedures());
        if (mine.size() != 1u) continue;
        EXPECT_EQ(mine[0]["source"], "SampleSource");
        EXPECT_EQ(mine[0]["description"], "Something broke");
        EXPECT_EQ(mine[0]["number"], "1234");
        EXPECT_EQ(mine[0]["helpFile"], c.help == None ? "" : "sample.hlp");
        EXPECT_EQ(mine[0]["helpContext"], c.help == Both ? "77" : "0");
        // When the comparison fails, the value counts as unchanged and is not written, while the
        // flags are still set and committed.
        if (*c.notWritten) {
            for (const auto& e : TheJournal().OfKind("SmartText.Set")) EXPECT_NE(e["member"], c.notWritten);
            EXPECT_EQ(Count("Batch.Commit"), 1u) << "the rest is still applied";
        }
        dialog->Unload();
        label = host.AddLabel(sheet, std::string("L") + c.procedure, std::string("LBL-") + c.procedure);
    }
}

// A data type the dialog does not know gets no value control and so no issued box: the load step
// stops there, the procedures of the activation that need the value control report it under their
// names, no focus is moved, and the dialog still closes.
TEST_F(FieldDialogTest, AFieldOfAnUnknownTypeOpensWithoutAValueControl) {
    ASSERT_TRUE(Open(AddField(Field(99, Variant("v")))));
    User("press", "cmdCancel");
    Show();
    EXPECT_THAT(Procedures(), ElementsAre("frmFieldDialog::Load", "frmFieldDialog::SetVisibilities", "HandleEnabling"));
    const auto reports = Reports();
    EXPECT_EQ(reports[0]["number"], "91");
    EXPECT_EQ(reports[1]["description"], "No active control");
    // Showing the value control is what fails, and the button would have been shown only after it.
    // Cancel still hides the window, once.
    EXPECT_FALSE(dialog->cmdMore.Visible());
    EXPECT_EQ(TheJournal().OfKind("Hide").size(), 1u);
}

TEST(FieldDialogText, DeEscapeStringAndMapListEntry) {
    // Each backslash goes, a doubled one included: two backslashes between a and b leave "ab", not
    // one backslash.
    EXPECT_EQ(frmFieldDialog::DeEscapeString("\\\"x\\\""), "\"x\"");
    EXPECT_EQ(frmFieldDialog::DeEscapeString("a\\\\b"), "ab");
    EXPECT_EQ(frmFieldDialog::DeEscapeString(""), "");
    struct Case {
        const char *text, *source, *target, *mapped;
    };
    // The position comes from the first list and the result from the second. When the text is not
    // found, or the second list is too short, the text comes back unchanged.
    const Case cases[] = {
        {"kPa", "bar\r\nkPa", "BAR\r\nKPA", "KPA"},
        {"kpa", "bar\r\nkPa", "BAR\r\nKPA", "kpa"},    // exact comparison
        {"psi", "bar\r\npsi", "BAR", "psi"},             // no entry at that position
        {"x", "x\r\nx", "first\r\nsecond", "first"},   // the first equal entry
        {"", "", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(frmFieldDialog::MapListEntry(c.text, c.source, c.target), c.mapped) << c.text;
}

}  // namespace frm_field_dialog_test
}  // namespace
}  // namespace ru380labels
