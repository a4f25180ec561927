/*
 * Runs a CEditControlManager against the controls of a small form on the reference host and checks
 * which failures it raises, which it only reports to the journal, when the value counts as dirty,
 * and how focus events pass through it. The fixture binds the form's five value controls to one
 * manager before a test and terminates that manager afterwards. Tests work the controls through
 * the manager or, with UserAction, as a user would. Reports are read back from the journal, so
 * several tests clear it just before the step they examine.
 */
#include "RU380Labels/fieldedit/CEditControlManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "RU380Labels/base/Text.h"
#include "RU380Labels/commands/ErrorReporting.h"
#include "RU380Labels/reference_host/Journal.h"
#include "RU380Labels/reference_host/ReferencePlatform.h"
#include "RU380Labels/reference_host/testing/HostTest.h"
#include "RU380Labels/ui/CommandButton.h"
#include "RU380Labels/ui/Form.h"

namespace ru380labels {
namespace {

using ::testing::ElementsAre;

// Holds the five value controls that Initialize binds, plus cmdOK, which no manager is given: it
// shows that unbound controls are left alone and gives the focus somewhere else to go.
class ValueForm : public ui::Form {
public:
    ValueForm() : Form("frmValues") {
        Add(txtValue, "txtValue");
        edtNewValue.MultiLine(true);
        Add(edtNewValue, "edtNewValue");
        Add(DTPicker, "DTPicker");
        Add(cmbNewValue, "cmbNewValue");
        // The list is a ComboBox as well; this style limits it to its own items, so a value that
        // is not among them cannot be shown as free text.
        lstNewValue.Style(ui::ComboBox::DropdownList);
        Add(lstNewValue, "lstNewValue");
        Add(cmdOK, "cmdOK");
        EndDesign();
    }
    ui::TextBox txtValue, edtNewValue;
    ui::DTPicker DTPicker;
    ui::ComboBox cmbNewValue, lstNewValue;
    ui::CommandButton cmdOK;
};

// A form whose loading fails while `failing` is set: unloaded, its controls fail at their next touch.
class FailingForm : public ValueForm {
public:
    // Read only while the form loads, so setting it has no effect on a loaded form until that form
    // is unloaded and touched again.
    bool failing = false;

protected:
    void OnLoad() override {
        // The number and source return in the journal, where the test uses them to tell this
        // failure from the manager's own 1001 to 1003.
        if (failing) Raise(7, "frmValues", "Out of memory");
    }
};

std::vector<Variant> Opts(std::initializer_list<const char*> texts) {
    std::vector<Variant> v;
    for (const char* t : texts) v.emplace_back(t);
    return v;
}

std::vector<std::string> Items(ui::ComboBox& c) {
    std::vector<std::string> r;
    for (int32_t i = 0; i < c.ListCount(); ++i) r.push_back(c.List(i));
    return r;
}

// The default number 0 stands for "nothing was raised", so a test expecting 1001 also fails when
// the call simply succeeds.
struct Raised {
    int32_t number = 0;
    std::string source, description;
};

// Turns a Failure into plain values that can be compared field by field. Any other exception type
// passes through and fails the test.
Raised Catch(const std::function<void()>& f) {
    try {
        f();
    } catch (const Failure& e) {
        return {e.Number(), e.Source(), e.Description()};
    }
    return {};
}

class EditControlManagerTest : public reference::HostTest {
protected:
    void SetUp() override {
        m.Initialize(&f.txtValue, &f.edtNewValue, &f.DTPicker, &f.cmbNewValue, &f.lstNewValue);
    }
    // One test calls Terminate itself, so the manager has to bear a second call here.
    void TearDown() override { m.Terminate(); }
    // Lists the reporting procedures in journal order, repeats included, so one comparison checks
    // the names, their number and their sequence.
    std::vector<std::string> ReportedProcedures() {
        std::vector<std::string> r;
        for (const auto& e : Reports()) r.push_back(e["procedure"]);
        return r;
    }

    reference::ReferencePlatform* platform = host.platform.get();
    ValueForm f;
    // Declared after f and therefore destroyed before it: the manager keeps plain pointers to the
    // form's controls.
    CEditControlManager m;
};

TEST_F(EditControlManagerTest, InitializeHidesAllFiveControls) {
    // The walk covers the whole form, so the button is passed over here and checked on its own:
    // only bound controls may be hidden.
    for (ui::Control* c : f.Controls())
        if (c != &f.cmdOK) {
            EXPECT_FALSE(c->Visible()) << c->Name();
        }
    EXPECT_TRUE(f.cmdOK.Visible());
    EXPECT_EQ(m.ActiveControl(), nullptr);  // no active control yet, and no error
}

// A missing or unsuitable active control is the caller's mistake, so it is raised with the manager
// as source and leaves no report. Number 1001 means there is no control, 1002 that the control
// cannot do the operation.
TEST_F(EditControlManagerTest, OperationsWithoutASuitableActiveControlRaiseToTheCaller) {
    struct Case {
        const char* what;
        std::function<void()> setUp;
        std::function<void()> act;
        int32_t number;
        std::string description;
    };
    const std::vector<Case> cases = {
        {"Value before any type", [] {}, [&] { (void)m.Value(); }, 1001, "No active control"},
        {"Value after type none", [&] { m.SetActiveControl(eCtlTypeNone, true, Variant()); },
         [&] { (void)m.Value(); }, 1001, "No active control"},
        {"Let Value", [] {}, [&] { m.Value(Variant("x")); }, 1001, "No active control"},
        {"Top", [] {}, [&] { m.Top(5); }, 1001, "No active control"},
        {"Enabled", [] {}, [&] { (void)m.Enabled(); }, 1001, "No active control"},
        {"IsDirty", [] {}, [&] { (void)m.IsDirty(); }, 1001, "No active control"},
        {"AddOptions", [] {}, [&] { m.AddOptions(Opts({"A"})); }, 1001, "No active control"},
        {"AddOptions on a text box", [&] { m.SetActiveControl(eSingleLineText, true, Variant("v")); },
         [&] { m.AddOptions(Opts({"A"})); }, 1002, "Invalid Ative Control Type for operation AddOptions"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the control an earlier row may have activated, so rows do not depend on their
        // order.
        m.SetActiveControl(eCtlTypeNone, true, Variant());
        c.setUp();
        // Cleared after the setup, so that the check for an empty journal concerns the act alone.
        reference::TheJournal().Clear();
        const Raised r = Catch(c.act);
        EXPECT_EQ(r.number, c.number);
        EXPECT_EQ(r.source, "CEditControlManager");
        EXPECT_EQ(r.description, c.description);
        EXPECT_TRUE(Reports().empty());
    }
}

// SetActiveControl does both: it writes a report and raises the failure again. The last row passes
// through two procedures, as the value setter fails inside SetActiveControl, which gives two
// reports for one failure, the inner procedure first.
TEST_F(EditControlManagerTest, SetActiveControlReportsItsFailureAndRaisesItAgain) {
    struct Case {
        const char* what;
        int32_t type;
        Variant initial;
        std::vector<Variant> options;
        bool comboMissing;
        std::string description;
        std::vector<std::string> procedures;
    };
    const std::vector<Case> cases = {
        {"type number 6", 6, Variant("x"), {}, false, "Invalid eCtlType argument specified ", {"SetActiveControl"}},
        {"no combo supplied", eCombo, Variant("x"), Opts({"A"}), true, "No Edit control of the type specified ",
         {"SetActiveControl"}},
        {"list value not among the items", eList, Variant("X"), Opts({"A", "B"}), false, "Invalid Argument",
         {"Property Let Value", "SetActiveControl"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own form and manager because a failed call leaves state behind, such
        // as the filled list checked at the end, and because one row binds no combo.
        ValueForm form;
        CEditControlManager mgr;
        // A null control is accepted at binding time; it becomes a failure only when its type is
        // asked for.
        mgr.Initialize(&form.txtValue, &form.edtNewValue, &form.DTPicker, c.comboMissing ? nullptr : &form.cmbNewValue,
                       &form.lstNewValue);
        reference::TheJournal().Clear();
        const Raised r = Catch([&] { mgr.SetActiveControl(c.type, true, c.initial, c.options); });
        EXPECT_EQ(r.number, 1003);
        EXPECT_EQ(r.source, "CEditControlManager");
        EXPECT_EQ(r.description, c.description);
        EXPECT_EQ(ReportedProcedures(), c.procedures);
        for (const auto& e : Reports()) {
            EXPECT_EQ(e["source"], "CEditControlManager");
            EXPECT_EQ(e["description"], c.description);
            EXPECT_EQ(e["number"], "1003");
            EXPECT_EQ(e["helpFile"], "");
            EXPECT_EQ(e["helpContext"], "0");
            EXPECT_EQ(e["a7"], "48");
        }
        if (c.comboMissing) {
            EXPECT_EQ(Catch([&] { (void)mgr.Value(); }).number, 1001);  // type set, no control
        }
    }
    // The rejected list value leaves the list filled and unselected.
    reference::TheJournal().Clear();
    // Uses the fixture's manager and form, since those of the rows are gone by now.
    EXPECT_EQ(Catch([&] { m.SetActiveControl(eList, true, Variant("X"), Opts({"A", "B"})); }).number, 1003);
    EXPECT_THAT(Items(f.lstNewValue), ElementsAre("A", "B"));
    // An index of -1 means no item is selected; 0 would be "A".
    EXPECT_EQ(f.lstNewValue.ListIndex(), -1);
}

TEST_F(EditControlManagerTest, ListsAreFilledOnceAndSelectTheInitialValue) {
    // The options have to be in the list before the value is applied: "B" comes with the same call
    // and is found at index 1, counted from 0. The empty text is an item like the others.
    m.SetActiveControl(eList, true, Variant("B"), Opts({"A", "B", "C", ""}));
    EXPECT_THAT(Items(f.lstNewValue), ElementsAre("A", "B", "C", ""));
    EXPECT_EQ(f.lstNewValue.ListIndex(), 1);
    // Selecting the initial value is not an edit, so the flag has to be clear once
    // SetActiveControl returns.
    EXPECT_FALSE(m.IsDirty());
    EXPECT_EQ(m.Value(), Variant("B"));
    EXPECT_EQ(m.ActiveControl(), &f.lstNewValue);

    // Options split from a text ending in a line break add one empty item; existing ones stay.
    ValueForm g;
    CEditControlManager n;
    n.Initialize(&g.txtValue, &g.edtNewValue, &g.DTPicker, &g.cmbNewValue, &g.lstNewValue);
    n.SetActiveControl(eCombo, true, Variant(""), {});
    // The second "A" is dropped because the first is already in the list, which leaves two items.
    n.AddOptions(Opts({"A", "A", "B"}));
    EXPECT_THAT(Items(g.cmbNewValue), ElementsAre("A", "B"));
    std::vector<Variant> split;
    // The text splits into "B", "C" and "". "B" is already there, so only the last two are added
    // and the list grows from two items to four.
    for (const auto& s : SplitCrLf("B\r\nC\r\n")) split.emplace_back(s);
    n.AddOptions(split);
    EXPECT_THAT(Items(g.cmbNewValue), ElementsAre("A", "B", "C", ""));
    EXPECT_TRUE(Reports().empty());
}

TEST_F(EditControlManagerTest, ComboTakesFreeTextAndChoosingADifferentEntryMakesItDirty) {
    f.Show();
    // "X" is no item, yet a combo takes it as free text with nothing selected. The same kind of
    // value makes a list fail with 1003.
    m.SetActiveControl(eCombo, true, Variant("X"), Opts({"A", "B"}));
    m.Visible(true);  // the dialog shows the active control itself
    EXPECT_EQ(f.cmbNewValue.Text(), "X");
    EXPECT_EQ(f.cmbNewValue.ListIndex(), -1);
    EXPECT_FALSE(m.IsDirty());
    f.UserAction("choose", "cmbNewValue", "A");
    EXPECT_TRUE(m.IsDirty());
    EXPECT_EQ(m.Value(), Variant("A"));

    // Activating the combo again with the same options must not double its items, and it clears
    // the dirty flag left by the choice of "A".
    m.SetActiveControl(eCombo, true, Variant("B"), Opts({"A", "B"}));
    EXPECT_EQ(f.cmbNewValue.ListIndex(), 1);
    EXPECT_THAT(Items(f.cmbNewValue), ElementsAre("A", "B"));
    // "B" is already selected, so choosing it changes nothing and the value stays clean.
    f.UserAction("choose", "cmbNewValue", "B");
    EXPECT_FALSE(m.IsDirty());
    f.UserAction("choose", "cmbNewValue", "A");
    // For a combo the flag follows a comparison with the text set by program: "A" differs from "B"
    // and sets it, and the return to "B" clears it again.
    f.UserAction("choose", "cmbNewValue", "B");  // back to the text set by program
    EXPECT_FALSE(m.IsDirty());
    f.UserAction("type", "cmbNewValue", "typed");
    EXPECT_TRUE(m.IsDirty());
}

TEST_F(EditControlManagerTest, OnlyChangesOfTheActiveControlMakeTheValueDirty) {
    f.Show();
    // A number is loaded as its text, so 42 arrives in the box as "42".
    m.SetActiveControl(eSingleLineText, true, Variant(int32_t{42}));
    EXPECT_EQ(f.txtValue.Text(), "42");
    EXPECT_FALSE(m.IsDirty());  // loading the value raised Change, and the flag was cleared after it
    // Shown through the control itself, because the manager's Visible reaches only the active
    // control, which is txtValue here.
    f.edtNewValue.Visible(true);
    f.UserAction("type", "edtNewValue", "elsewhere");
    EXPECT_FALSE(m.IsDirty());
    f.txtValue.Visible(true);
    f.UserAction("type", "txtValue", "43");
    EXPECT_TRUE(m.IsDirty());
    m.IsDirty(false);
    EXPECT_FALSE(m.IsDirty());
    m.Value(Variant("44"));  // a value set by program counts until the caller clears it
    EXPECT_TRUE(m.IsDirty());

    // The flag is still set from the text box at this point; activating another control starts
    // clean.
    m.SetActiveControl(eDTPicker, true, Variant(MakeDate(2024, 5, 6)));
    EXPECT_FALSE(m.IsDirty());
    EXPECT_EQ(m.Value(), Variant(MakeDate(2024, 5, 6)));
    f.DTPicker.Visible(true);
    f.UserAction("type", "DTPicker", "2024-05-07");
    EXPECT_TRUE(m.IsDirty());
}

TEST_F(EditControlManagerTest, EnablingColoursOnlyTextBoxes) {
    struct Case {
        CtlType type;
        bool enabled;
        ui::Control* control;
        ui::TextBox* box;
        uint32_t backColor;
    };
    // A null box marks the controls for which no colour is expected; for them only the enabled
    // state is compared.
    const Case cases[] = {
        {eSingleLineText, false, &f.txtValue, &f.txtValue, 0xC0C0C0},
        {eSingleLineText, true, &f.txtValue, &f.txtValue, 0x80000005},
        {eMultiLineText, false, &f.edtNewValue, &f.edtNewValue, 0xC0C0C0},
        {eDTPicker, false, &f.DTPicker, nullptr, 0},
        {eCombo, false, &f.cmbNewValue, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " enabled " << c.enabled);
        // A marker colour that equals neither expected result, so a box that was not recoloured
        // can be recognised.
        f.txtValue.BackColor(0x123456);
        f.edtNewValue.BackColor(0x123456);
        // Activated in the opposite state, so the following Enabled call has a real change to
        // make. The initial value is a date for every type because the date picker refuses a text
        // that is no date, while the other controls take a date too.
        m.SetActiveControl(c.type, !c.enabled, Variant(MakeDate(2024, 1, 1)));
        m.Enabled(c.enabled);
        EXPECT_EQ(c.control->Enabled(), c.enabled);
        EXPECT_EQ(m.Enabled(), c.enabled);
        if (c.box) {
            EXPECT_EQ(c.box->BackColor(), c.backColor);
        }
        // When another control is active, txtValue has to keep the marker colour.
        if (c.box != &f.txtValue) {
            EXPECT_EQ(f.txtValue.BackColor(), 0x123456u);
        }
    }
}

// Position is written through the manager and read from the control, while size is read back
// through the manager, so both directions are covered. The single-line box must stay hidden when
// the active one is shown.
TEST_F(EditControlManagerTest, GeometryAndVisibilityReachTheActiveControl) {
    m.SetActiveControl(eMultiLineText, true, Variant("a\r\nb"));
    m.Top(120);
    m.Left(130);
    m.Width(4335);
    m.Height(915);
    m.Visible(true);
    EXPECT_EQ(f.edtNewValue.Top(), 120);
    EXPECT_EQ(f.edtNewValue.Left(), 130);
    EXPECT_EQ(m.Width(), 4335);
    EXPECT_EQ(m.Height(), 915);
    EXPECT_TRUE(f.edtNewValue.Visible());
    EXPECT_FALSE(f.txtValue.Visible());
    EXPECT_TRUE(Reports().empty());
}

// A failure inside the active control stops at the manager and becomes a report, unlike a missing
// control, which is raised. The caller therefore gets no sign of it except the journal and the
// unchanged value.
TEST_F(EditControlManagerTest, FailuresOfTheControlAreReportedNotRaised) {
    m.SetActiveControl(eSingleLineText, true, Variant("v"));
    EXPECT_NO_THROW(m.Width(-1));  // the text box refuses a negative width
    m.SetActiveControl(eDTPicker, true, Variant(MakeDate(2024, 1, 1)));
    EXPECT_NO_THROW(m.Value(Variant("no date")));
    m.SetActiveControl(eSingleLineText, true, Variant("v"));
    EXPECT_NO_THROW(m.Value(Variant(Null{})));
    // The refused Null leaves the old text in place.
    EXPECT_EQ(f.txtValue.Text(), "v");
    const auto reports = Reports();
    // Three refused calls give three reports; the SetActiveControl calls between them add none.
    // The width setter reports under the getter's name, whereas Value has a separate name for
    // setting.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0]["procedure"], "Property Get Width");
    EXPECT_EQ(reports[0]["number"], "380");
    EXPECT_EQ(reports[1]["procedure"], "Property Let Value");
    EXPECT_EQ(reports[1]["number"], "13");
    EXPECT_EQ(reports[2]["procedure"], "Property Let Value");
    EXPECT_EQ(reports[2]["number"], "94");
}

// Every property and method meets a control that fails when touched (its form cannot load): the
// failure is reported under the operation's own name and goes no further.
TEST_F(EditControlManagerTest, AFailingControlIsReportedUnderTheOperationsName) {
    FailingForm g;
    CEditControlManager n;
    n.Initialize(&g.txtValue, &g.edtNewValue, &g.DTPicker, &g.cmbNewValue, &g.lstNewValue);
    // Touches a failing control from inside the handler, so the Validate row meets its failure
    // while the event is being raised.
    n.Events.Validate = [&](bool&) { (void)g.txtValue.Text(); };
    struct Case {
        const char* procedure;
        CtlType type;
        std::function<void()> act;
    };
    // After a reported failure a getter still returns something: 0 for geometry, false for the
    // flags and for Validate, an empty Variant for Value. Setters share the getter's report name,
    // apart from Value.
    const Case cases[] = {
        {"Property Get Top", eSingleLineText, [&] { EXPECT_EQ(n.Top(), 0); }},
        {"Property Get Top", eSingleLineText, [&] { n.Top(120); }},
        {"Property Get Left", eSingleLineText, [&] { EXPECT_EQ(n.Left(), 0); }},
        {"Property Get Left", eSingleLineText, [&] { n.Left(120); }},
        {"Property Get Height", eSingleLineText, [&] { EXPECT_EQ(n.Height(), 0); }},
        {"Property Get Height", eSingleLineText, [&] { n.Height(315); }},
        {"Property Get Width", eSingleLineText, [&] { EXPECT_EQ(n.Width(), 0); }},
        {"Property Get Width", eSingleLineText, [&] { n.Width(2655); }},
        {"Property Get Enabled", eSingleLineText, [&] { EXPECT_FALSE(n.Enabled()); }},
        {"Property Get Enabled", eSingleLineText, [&] { n.Enabled(false); }},
        {"Property Get Visible", eSingleLineText, [&] { EXPECT_FALSE(n.Visible()); }},
        {"Property Get Visible", eSingleLineText, [&] { n.Visible(true); }},
        {"Property Get Value", eSingleLineText, [&] { EXPECT_TRUE(n.Value().IsEmpty()); }},
        {"Property Let Value", eList, [&] { n.Value(Variant("X")); }},
        {"AddOptions", eCombo, [&] { n.AddOptions(Opts({"A"})); }},
        {"SetFocus", eSingleLineText, [&] { n.SetFocus(); }},
        {"Validate", eSingleLineText, [&] { EXPECT_FALSE(n.Validate()); }},
        {"AllManagedControlsInvisible", eSingleLineText,
         [&] { n.Initialize(&g.txtValue, &g.edtNewValue, &g.DTPicker, &g.cmbNewValue, &g.lstNewValue); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.procedure);
        // Runs while the form can still load. The single empty option is there for the list row:
        // its initial value "" has to be among the items, or activation would fail with 1003.
        n.SetActiveControl(c.type, true, Variant(""), Opts({""}));
        // Unloading makes the next touch load the form again, and with failing set that load
        // raises number 7.
        g.Unload();
        reference::TheJournal().Clear();
        g.failing = true;
        EXPECT_NO_THROW(c.act());
        // Has to be switched off before the next row, whose SetActiveControl touches the same
        // form.
        g.failing = false;
        // Exactly one report is expected, so a failure must not be reported a second time on its
        // way out. For Initialize, the name is that of the step that hides the controls.
        EXPECT_THAT(ReportedProcedures(), ElementsAre(c.procedure));
        for (const auto& r : Reports()) {
            EXPECT_EQ(r["number"], "7");
            EXPECT_EQ(r["source"], "frmValues");
        }
    }
}

TEST_F(EditControlManagerTest, SetFocusSkipsValidationAndWithoutActiveControlOnlyReports) {
    // SetFocus is the exception among the operations: without an active control it reports 1001
    // and does not raise it.
    m.SetFocus();
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["procedure"], "SetFocus");
    EXPECT_EQ(reports[0]["number"], "1001");
    EXPECT_EQ(reports[0]["description"], "No active control");
    EXPECT_EQ(reports[0]["source"], "CEditControlManager");

    f.Show();
    // The focus starts on the button, so the button's Validate handler would be asked about any
    // validating move away from it.
    f.cmdOK.SetFocus();
    f.cmdOK.Validate = [](bool& cancel) { cancel = true; };  // would keep the focus on any validating move
    m.SetActiveControl(eSingleLineText, true, Variant("hello"));
    m.Visible(true);
    m.SetFocus();
    EXPECT_EQ(f.ActiveControl(), &f.txtValue);
    // Validation may be off only during the move itself. If it stayed off, later moves into this
    // control would skip the validation of the control being left.
    EXPECT_TRUE(f.txtValue.CausesValidation());
    EXPECT_EQ(f.txtValue.SelStart(), 0);  // getting the focus selects the whole text
    EXPECT_EQ(f.txtValue.SelLength(), 5);

    // A control that cannot take the focus: reported, and validation is switched back on.
    m.Visible(false);
    reference::TheJournal().Clear();
    // With the handler gone, nothing but the hidden text box can make the next SetFocus fail.
    f.cmdOK.Validate = nullptr;
    f.cmdOK.SetFocus();
    m.SetFocus();
    EXPECT_THAT(ReportedProcedures(), ElementsAre("SetFocus"));
    EXPECT_TRUE(f.txtValue.CausesValidation());
}

TEST_F(EditControlManagerTest, FocusEventsOfEveryManagedControlAreForwarded) {
    std::vector<std::string> seen;
    m.Events.LostFocus = [&] { seen.push_back("LostFocus"); };
    // Captured by reference, so the test can change the handler's answer between moves without
    // setting a new handler.
    bool keep = false;
    m.Events.Validate = [&](bool& keepFocus) {
        seen.push_back("Validate");
        keepFocus = keep;
    };
    m.SetActiveControl(eSingleLineText, true, Variant("v"));
    f.Show();
    // Each of the five is watched, the active one or not.
    for (ui::Control* c : std::initializer_list<ui::Control*>{&f.txtValue, &f.edtNewValue, &f.DTPicker,
                                                              &f.cmbNewValue, &f.lstNewValue}) {
        SCOPED_TRACE(c->Name());
        // Clears the events of the previous control. Moving from the button into a managed control
        // adds none, because the button is not watched.
        seen.clear();
        // The control is shown directly, since a hidden one cannot take the focus and only
        // txtValue is active in the manager.
        c->Visible(true);
        c->SetFocus();
        // Leaving the control raises both events, Validate first, because its answer decides
        // whether the focus is lost at all.
        f.cmdOK.SetFocus();
        EXPECT_THAT(seen, ElementsAre("Validate", "LostFocus"));
    }

    keep = true;
    f.cmbNewValue.SetFocus();
    f.cmdOK.SetFocus();
    EXPECT_EQ(f.ActiveControl(), &f.cmbNewValue);  // the handler kept the focus in the control
    // The result is the handler's KeepFocus answer: true means the focus should stay, not that the
    // value is valid.
    EXPECT_TRUE(m.Validate());
    keep = false;
    EXPECT_FALSE(m.Validate());

    // After Terminate the controls are no longer watched.
    m.Terminate();
    seen.clear();
    f.cmdOK.SetFocus();
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(m.ActiveControl(), nullptr);
    EXPECT_EQ(Catch([&] { (void)m.Value(); }).number, 1001);
}

TEST_F(EditControlManagerTest, LongListsAreSearchedToTheirEnd) {
    // Filled directly on the control; activation with no options keeps these items. The last
    // index, 39999, lies above 32767, so an index held in 16 signed bits could not reach it.
    for (int i = 0; i < 40000; ++i) f.lstNewValue.AddItem("item" + std::to_string(i));
    m.SetActiveControl(eList, true, Variant("item39999"), {});
    EXPECT_EQ(f.lstNewValue.ListIndex(), 39999);
    EXPECT_TRUE(Reports().empty());
}

}  // namespace
}  // namespace ru380labels
