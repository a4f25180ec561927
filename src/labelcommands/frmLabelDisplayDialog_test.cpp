/*
 * Runs the Options dialog in a simulated editor host and checks what it stores, what the labels
 * then show and the order of its calls to the host. A test usually stores settings, calls Start to
 * create the command, queues the user's steps with User and calls Open, which plays them against
 * the modal dialog and returns once it has closed. Results are read back from the server's
 * settings map, the text boxes and the journal, where the host records its calls. The host
 * outlives a single Start, so tests that loop reset the state they depend on.
 */
#include "RU380Labels/labelcommands/frmLabelDisplayDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "RU380Labels/composition/CommandClasses.h"
#include "RU380Labels/reference_host/Controls.h"
#include "RU380Labels/reference_host/testing/DesignValues.h"
#include "RU380Labels/reference_host/testing/HostTest.h"

namespace ru380labels {
namespace {
// A namespace of its own, so that sources built together with this one cannot collide with it.
namespace frm_label_display_dialog_test {

using namespace designvalues;
using reference::HostTest;
using reference::TheJournal;
using reference::UserStep;

// The name under which steps are queued, so that the platform plays them to this dialog.
constexpr const char* kDialog = "frmLabelDisplayDialog";

// The check box of each setting, as the user sees them.
const std::map<std::string, std::string> kBoxOf = {
    {"Label_DisplaySecureValues", "chkSecure"},     {"Label_DisplayUndefinedValue", "chkUndefined"},
    {"Label_DisplayDerivedFlag", "chkCalculatedFlag"}, {"Label_DisplayCaseDifferentFlag", "chkCaseVariantFlag"},
    {"Label_DisplayHeldFlag", "chkHoldFlag"},       {"Label_DisplayLockedFlag", "chkLockedFlag"},
    {"Label_DisplaySecureFlag", "chkSecureFlag"},
};

// One label with a held value, an undefined value and a secure value.
struct Drawing {
    Ref<reference::RefDocument> document;
    // Their text is what the label last rendered, so it changes only after a render or a refresh.
    Ref<reference::RefTextBox> held, undefined, secure;
};

// Holds the host side and one command at a time. Start can be called repeatedly within a test, and
// each call replaces the command, its control and the dialog pointer together.
class OptionsTest : public HostTest {
protected:
    // The privilege is granted by default, so the secure-values box can be ticked; the test of the
    // missing privilege clears it again.
    OptionsTest() { host.server->dataServices->privileges = {kSecureAttributePrivilege}; }

    // Builds one document with a window, a sheet and a label of three fields, and renders it under
    // the settings stored at that moment. Settings stored later do not show until the document is
    // rendered again.
    Drawing AddDrawing(const std::string& name) {
        // Keeps the host calls of the set-up out of the journal, so that the tests find only what
        // the command caused.
        reference::JournalMute mute;
        Drawing d;
        d.document = host.AddDocument(name, "DOC-" + name);
        host.AddWindow(d.document, 0);
        auto sheet = host.AddSheet(d.document, "Sheet 1");
        auto label = host.AddLabel(sheet, name + " tag", "LBL-" + name);
        // Field values are kept by case, and this label's record uses case "1", the key under
        // which the values below are stored.
        host.RecordOf(label)->caseId = "1";
        reference::FieldState held;
        held.id = "TAG";
        held.values["1"] = Variant("P-101");
        held.hold = true;
        d.held = host.AddFieldTextBox(label, held, {0, 0, 20, 5});
        // No entry in values: the text stays empty, or reads "<undefined>" when undefined values
        // are displayed.
        reference::FieldState undefined;
        undefined.id = "DUTY";
        d.undefined = host.AddFieldTextBox(label, undefined, {0, 6, 20, 5});
        reference::FieldState secure;
        secure.id = "COST";
        secure.values["1"] = Variant("125000");
        // A secure field shows "***" in place of 125000 until secure values are displayed.
        secure.secure = true;
        d.secure = host.AddFieldTextBox(label, secure, {0, 12, 20, 5});
        host.RenderDocument(d.document);
        return d;
    }

    // Only queues the step: nothing happens until Open shows the dialog, so steps may also be
    // queued before Start. For a "tab" step the value is the caption of the tab, ampersand
    // included.
    void User(const std::string& action, const std::string& control, const std::string& value = "") {
        host.platform->Queue(kDialog, UserStep{action, control, value});
    }

    // Creates and binds the command as the editor does and raises Initialize.
    void Start(bool initialize = true) {
        command = CreateCommand("RU380Labels.Options");
        basic = host.NewBasicCommand("RU380Labels.Options");
        Ref<IObject> basicCmd = basic;
        command->Command_Initialize(basicCmd);
        control = basic->Control();
        dialog = dynamic_cast<frmLabelDisplayDialog*>(&command->Form());
        // A fatal assertion returns from the enclosing function, which must therefore be void;
        // Initialize is then not raised.
        ASSERT_NE(dialog, nullptr);
        // With false the command is bound but not initialized, for reading the design values or
        // for raising Initialize later under injected failures.
        if (initialize) {
            EXPECT_NO_THROW(control->RaiseInitialize());
        }
    }
    // Activate opens the dialog; the queued steps are the user's.
    void Open() { EXPECT_NO_THROW(control->RaiseActivate()); }

    // Looks the name up with find, so that asking for a setting that was never stored does not add
    // it to the map.
    Variant Setting(const std::string& name) const {
        const auto it = host.server->settings.find(name);
        return it == host.server->settings.end() ? Variant() : it->second;
    }
    // Writes into the server's map directly, so these values do not turn up in Written. Names that
    // are not given keep the value they had.
    void Store(const std::map<std::string, bool>& values) {
        for (const auto& [name, value] : values) host.server->settings[name] = Variant(value);
    }
    // The settings the command wrote, by name, in writing order.
    std::vector<std::pair<std::string, std::string>> Written() const {
        // Values come back as the journal's text, "True" or "False". Repeated writes would appear
        // as repeated entries, so comparing with the whole list also checks that each setting is
        // written once.
        std::vector<std::pair<std::string, std::string>> w;
        for (const auto& e : TheJournal().OfKind("SetSetting")) w.emplace_back(e["name"], e["value"]);
        return w;
    }
    // The values the check boxes show each time the user switches tabs.
    void WatchTabs() {
        // The list is shared between the handler and the test, and each call starts a new one. The
        // tests count on this handler running after the dialog's own: the first snapshot after a
        // switch to Print already holds the print values.
        auto shown = std::make_shared<std::vector<std::map<std::string, int16_t>>>();
        snapshots = shown;
        tabWatch = dialog->TabStrip1.Click.Subscribe([this, shown] { shown->push_back(Boxes()); });
    }
    // Reads the boxes by control name whether visible or not, so the hidden case-variant box is
    // included. The cast relies on kBoxOf naming check boxes only.
    std::map<std::string, int16_t> Boxes() const {
        std::map<std::string, int16_t> b;
        for (const auto& [setting, box] : kBoxOf)
            b[box] = static_cast<ui::CheckBox*>(dialog->FindControl(box))->Value();
        return b;
    }
    // The usual good ending: the command is done, the dialog is gone, no step was refused and none
    // is left over in the queue.
    void ExpectEnded() {
        EXPECT_TRUE(control->done);
        EXPECT_FALSE(dialog->Visible());
        EXPECT_FALSE(host.platform->ScriptFailed());
        EXPECT_EQ(host.platform->PendingSteps(), 0u);
    }

    std::unique_ptr<Command> command;
    Ref<reference::RefBasicCommand> basic;
    Ref<reference::RefCommandControl> control;
    // A plain pointer to the form that the command handed out; it must not be used once the
    // command has been reset.
    frmLabelDisplayDialog* dialog = nullptr;
    std::shared_ptr<std::vector<std::map<std::string, int16_t>>> snapshots;
    // Declared after the command and so destroyed before it, which drops the subscription first.
    ui::Subscription tabWatch;
};

// The full list OK must write: seven view settings, then the same seven with the suffix. Only the
// presence of a name in trueOnes counts, not its value. Given just Label_DisplayHeldFlag_Print,
// the result is thirteen "False" entries and one "True" at the held flag's place in the second
// half.
std::vector<std::pair<std::string, std::string>> AllWritten(const std::map<std::string, bool>& trueOnes) {
    std::vector<std::pair<std::string, std::string>> w;
    for (const char* suffix : {"", "_Print"})
        for (const auto& name : kLabelDisplayViewSettings) {
            const std::string full = name + suffix;
            w.emplace_back(full, trueOnes.count(full) ? "True" : "False");
        }
    return w;
}


// The dialog as designed: left, top; width x height in twips.
TEST_F(OptionsTest, DesignValues) {
    // Initialize is not raised, so the values read are those the form was built with.
    Start(false);
    auto& f = *dialog;
    const auto box = [](ui::CheckBox& b) { return b.Caption() + " at " + Placed(b) + (b.Visible() ? "" : ", hidden"); };
    const std::pair<std::string, std::string> rows[] = {
        {f.Caption(), "Label Display Options"},
        {"border " + std::to_string(static_cast<int>(f.BorderStyle())), "border 3"},
        {"min " + std::to_string(f.MinButton()) + ", max " + std::to_string(f.MaxButton()) + ", task bar " +
             std::to_string(f.ShowInTaskbar()),
         "min 0, max 0, task bar 0"},
        {Num(f.ScaleWidth()) + " x " + Num(f.ScaleHeight()), "5760 x 2640"},  // the client area the controls fill
        {Placed(f.TabStrip1), "120, 120; 5535 x 1815"},
        {f.TabStrip1.Tabs(1).Caption + " " + f.TabStrip1.Tabs(2).Caption + " of " + std::to_string(f.TabStrip1.TabCount()) +
             ", selected " + std::to_string(f.TabStrip1.SelectedItem().Index),
         "&View &Print of 2, selected 1"},
        {Placed(f.Frame1), "240, 480; 5295 x 1335"},
        {box(f.chkSecure), "&Secure Values at 360, 600; 1575 x 375"},
        {box(f.chkUndefined), "&Undefined Values at 360, 960; 1575 x 375"},
        {box(f.chkLockedFlag), "&Locked Flag at 2280, 600; 1455 x 375"},
        {box(f.chkSecureFlag), "Secure &Flag at 2280, 960; 1455 x 375"},
        {box(f.chkHoldFlag), "&Hold Flag at 2280, 1320; 1455 x 375"},
        {box(f.chkCalculatedFlag), "&Derived Flag at 3840, 600; 1575 x 375"},
        {box(f.chkCaseVariantFlag), "Case &Variant Flag at 3840, 960; 1575 x 375, hidden"},
        {Button(f.cmdOK), "OK at 3360, 2160; 975 x 375, default"},
        {Button(f.cmdCancel), "Cancel at 4440, 2160; 975 x 375, cancel"},
    };
    // EXPECT rather than ASSERT, so that one run lists every property that differs.
    for (const auto& [actual, designed] : rows) EXPECT_EQ(actual, designed);
}

// Stores one true value for each tab, then goes View, Print, View, Print with a tick on each side,
// to show that a switch captures the tab being left and loads the one being entered.
TEST_F(OptionsTest, EachTabKeepsItsOwnValuesAcrossSwitches) {
    AddDrawing("A");
    Store({{"Label_DisplayCaseDifferentFlag", true}, {"Label_DisplayHeldFlag_Print", true}});
    Start();
    WatchTabs();
    User("tick", "chkUndefined");
    User("tab", "TabStrip1", "&Print");
    User("tick", "chkLockedFlag");
    User("tab", "TabStrip1", "&View");
    User("tab", "TabStrip1", "&Print");
    User("press", "cmdOK");
    Open();

    // One snapshot for each queued tab step; selecting the first tab on opening must not add
    // another.
    ASSERT_EQ(snapshots->size(), 3u);
    const auto& print1 = (*snapshots)[0];
    EXPECT_EQ(print1.at("chkUndefined"), 0);
    EXPECT_EQ(print1.at("chkHoldFlag"), 1);
    // Stored as true for the view only, so the print side has to show it clear.
    EXPECT_EQ(print1.at("chkCaseVariantFlag"), 0);
    const auto& view = (*snapshots)[1];
    EXPECT_EQ(view.at("chkUndefined"), 1);  // ticked before the switch, kept
    // The locked flag was ticked on the Print tab and must not carry over to the view values.
    EXPECT_EQ(view.at("chkLockedFlag"), 0);
    EXPECT_EQ(view.at("chkHoldFlag"), 0);
    EXPECT_EQ(view.at("chkCaseVariantFlag"), 1);  // hidden, yet loaded
    const auto& print2 = (*snapshots)[2];
    EXPECT_EQ(print2.at("chkLockedFlag"), 1);
    EXPECT_EQ(print2.at("chkHoldFlag"), 1);
    EXPECT_EQ(print2.at("chkUndefined"), 0);

    // OK on the Print tab stores both tabs; the hidden case-different box keeps its value.
    EXPECT_EQ(Written(), AllWritten({{"Label_DisplayUndefinedValue", true},
                                     {"Label_DisplayCaseDifferentFlag", true},
                                     {"Label_DisplayHeldFlag_Print", true},
                                     {"Label_DisplayLockedFlag_Print", true}}));
    EXPECT_TRUE(Reports().empty());
    ExpectEnded();
}

// The platform refuses to tick a control the user cannot see and records a script failure that
// names it. The script then goes on, so OK still ends the dialog, and the setting, never stored
// before, is written as false.
TEST_F(OptionsTest, HiddenCaseVariantBoxCannotBeTicked) {
    Start();
    User("tick", "chkCaseVariantFlag");
    User("press", "cmdOK");
    Open();
    ASSERT_EQ(host.platform->ScriptFailures().size(), 1u);
    EXPECT_NE(host.platform->ScriptFailures()[0].find("chkCaseVariantFlag"), std::string::npos);
    EXPECT_TRUE(Setting("Label_DisplayCaseDifferentFlag") == Variant(false));
}

// Without the privilege the secure-values box is unchecked and disabled on both tabs, and OK
// stores both secure-values settings as false; with it the box shows and takes the stored values.
TEST_F(OptionsTest, SecureValuesBoxFollowsThePrivilege) {
    for (const bool privileged : {false, true}) {
        SCOPED_TRACE(privileged ? "privileged" : "not privileged");
        TheJournal().Clear();
        // Both passes use the same host: without this, the refused tick of the first pass would
        // still count as a script failure in the second.
        host.platform->ClearScript();
        host.server->dataServices->privileges.clear();
        if (privileged) host.server->dataServices->privileges.insert(kSecureAttributePrivilege);
        // Both start as true, so a false found afterwards can only have been written by the
        // command.
        Store({{"Label_DisplaySecureValues", true}, {"Label_DisplaySecureValues_Print", true}});
        Start();
        WatchTabs();
        User("tab", "TabStrip1", "&Print");
        // The step acts on the Print tab. With the privilege the box is cleared there, leaving
        // view true and print false; without it the tick is refused and both end as false.
        User(privileged ? "clear" : "tick", "chkSecure");
        User("tab", "TabStrip1", "&View");
        User("press", "cmdOK");
        Open();

        // The first snapshot is taken on entering Print, before the clear step, and the second on
        // returning to View, so with the privilege both show 1.
        ASSERT_EQ(snapshots->size(), 2u);
        for (const auto& shown : *snapshots) EXPECT_EQ(shown.at("chkSecure"), privileged ? 1 : 0);
        EXPECT_EQ(dialog->chkSecure.Enabled(), privileged);
        EXPECT_EQ(host.platform->ScriptFailed(), !privileged);  // the disabled box refused the tick
        EXPECT_TRUE(Setting("Label_DisplaySecureValues") == Variant(privileged));
        EXPECT_TRUE(Setting("Label_DisplaySecureValues_Print") == Variant(false));
        // ExpectEnded would not do here, since it also demands that no step was refused.
        EXPECT_TRUE(control->done);
    }
}

// Each box alone: the one view setting it stands for is written true, and the refresh passes the
// one display option filled from that setting, as a field with every flag shows. The hourglass is
// up from before the first write until after the last repaint, and comes down before Interactive.
TEST_F(OptionsTest, EachBoxStandsForItsOwnSettingAndDisplayOption) {
    const auto d = AddDrawing("A");
    Ref<reference::RefTextBox> flagged;
    {
        reference::JournalMute mute;
        reference::FieldState all;
        all.id = "ALL";
        all.values["1"] = Variant("125000");
        // With every flag set on the field, the mark that appears depends on the settings alone: a
        // wrong pairing of box and setting would show another letter, or none.
        all.secure = all.locked = all.derived = all.caseDifferent = all.hold = true;
        flagged = host.AddFieldTextBox(Ref<reference::RefSymbol>(CastRef<reference::RefSymbol>(d.held->Symbol())), all,
                                       {0, 18, 20, 5});
    }
    struct Case {
        const char* box;
        const char* setting;
        const char* flagged;    // what the fully flagged secure field shows afterwards
        const char* undefined;  // what the field without a value shows
    };
    // The flagged field reads "***" in every row but the first, because secure values stay hidden
    // there; the letter in brackets is the mark of the one flag switched on.
    const Case cases[] = {
        {"chkSecure", "Label_DisplaySecureValues", "125000", ""},
        {"chkUndefined", "Label_DisplayUndefinedValue", "***", "<undefined>"},
        {"chkHoldFlag", "Label_DisplayHeldFlag", "*** [H]", ""},
        {"chkLockedFlag", "Label_DisplayLockedFlag", "*** [L]", ""},
        {"chkSecureFlag", "Label_DisplaySecureFlag", "*** [S]", ""},
        {"chkCalculatedFlag", "Label_DisplayDerivedFlag", "*** [D]", ""},
        // The hidden box cannot be ticked: its stored value is kept while another box changes.
        {"chkCaseVariantFlag", "Label_DisplayCaseDifferentFlag", "*** [C]", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        // The drawing and the host are shared by all the rows, so the journal has to start empty
        // for each.
        TheJournal().Clear();
        std::map<std::string, bool> stored;
        // All fourteen settings are stored as false, so that the true value written by the row
        // before does not remain.
        for (const char* suffix : {"", "_Print"})
            for (const auto& name : kLabelDisplayViewSettings) stored[name + suffix] = false;
        if (std::string(c.box) == "chkCaseVariantFlag") {
            // Both settings start as true and the user clears the undefined one, which leaves the
            // case-different setting as the only true one. Clearing it also provides the view
            // change without which no label would be refreshed and the mark would not appear.
            stored[c.setting] = stored["Label_DisplayUndefinedValue"] = true;
            User("clear", "chkUndefined");
        } else {
            User("tick", c.box);
        }
        Store(stored);
        Start();
        User("press", "cmdOK");
        Open();
        EXPECT_EQ(Written(), AllWritten({{c.setting, true}}));
        EXPECT_EQ(flagged->text, c.flagged);
        EXPECT_EQ(d.undefined->text, c.undefined);
        auto kinds = KindsAmong({"MousePointer", "SetSetting", "Repaint", "Interactive", "Done"});
        // Merges runs of the same kind, so the fourteen SetSetting entries count as one and the
        // comparison is about order alone. std::unique only moves the kept entries forward; erase
        // removes the rest.
        kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
        EXPECT_EQ(kinds, (std::vector<std::string>{"MousePointer", "SetSetting", "Repaint", "MousePointer",
                                                   "Interactive", "Done"}));
        const auto pointers = TheJournal().OfKind("MousePointer");
        ASSERT_EQ(pointers.size(), 2u);
        // 11 puts the hourglass up and 0 takes it down again.
        EXPECT_EQ(pointers[0]["value"], "11");
        EXPECT_EQ(pointers[1]["value"], "0");
        EXPECT_TRUE(Reports().empty());
        ExpectEnded();
    }
}

// Settings never set are written as false: no view change, so no label is refreshed.
TEST_F(OptionsTest, PrintOnlyChangeWritesAllFourteenAndRefreshesNothing) {
    const auto d = AddDrawing("A");
    // Taken before the command runs, as the baseline for the comparison after OK.
    const std::string heldBefore = d.held->text;
    Start();
    User("tab", "TabStrip1", "&Print");
    User("tick", "chkHoldFlag");
    User("press", "cmdOK");
    Open();

    EXPECT_EQ(Written(), AllWritten({{"Label_DisplayHeldFlag_Print", true}}));
    // Neither a repaint nor a switch of screen updating: the refresh must not even be started.
    EXPECT_TRUE(TheJournal().OfKind("Repaint").empty());
    EXPECT_TRUE(TheJournal().OfKind("ScreenUpdating").empty());
    EXPECT_EQ(d.held->text, heldBefore);
    // Pins the baseline itself, so that two equally wrong texts cannot pass as unchanged.
    EXPECT_EQ(heldBefore, "P-101");
    ExpectEnded();
}

TEST_F(OptionsTest, ViewChangeRefreshesEveryOpenDocumentWithTheSameOptions) {
    const Drawing drawings[] = {AddDrawing("A"), AddDrawing("B"), AddDrawing("C")};
    // One flag starts as true, so that the same OK switches one display option off while it
    // switches others on.
    Store({{"Label_DisplaySecureFlag", true}});
    for (const auto& d : drawings) {
        // AddDrawing rendered before this setting was stored, so the "[S]" mark needs a new render
        // to appear.
        host.RenderDocument(d.document);
        EXPECT_EQ(d.held->text, "P-101");
        EXPECT_EQ(d.undefined->text, "");
        EXPECT_EQ(d.secure->text, "*** [S]");
    }
    Start();
    User("tick", "chkHoldFlag");
    User("tick", "chkUndefined");
    User("tick", "chkSecure");
    User("clear", "chkSecureFlag");
    User("press", "cmdOK");
    Open();

    // The held flag adds "[H]", the undefined text appears, and the secure field goes from "***
    // [S]" to "125000": its value is now displayed and its mark is gone.
    for (const auto& d : drawings) {
        SCOPED_TRACE(d.document->name);
        EXPECT_EQ(d.held->text, "P-101 [H]");
        EXPECT_EQ(d.undefined->text, "<undefined>");
        EXPECT_EQ(d.secure->text, "125000");
    }
    std::vector<std::string> repainted;
    for (const auto& e : TheJournal().OfKind("Repaint")) repainted.push_back(e["document"]);
    // Each document is repainted once, in the order in which it was added.
    EXPECT_EQ(repainted, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(Reports().empty());
    ExpectEnded();
}

// Cancel and closing from the title bar both end the command without writing; the editor's
// window goes behind the dialog before it is hidden.
TEST_F(OptionsTest, CancelAndTitleBarCloseEndWithoutWriting) {
    // Three ways out: the Cancel button, the Escape key, which reaches the same button because it
    // is the form's cancel button, and the window's close box.
    const UserStep endings[] = {{"press", "cmdCancel", ""}, {"key", "Escape", ""}, {"close", "", ""}};
    for (const auto& ending : endings) {
        SCOPED_TRACE(ending.action);
        TheJournal().Clear();
        // Starts as false, so that finding it true at the end shows that cancelling switched it
        // back on.
        host.app->interactive = false;
        Start();
        // Leaves unsaved ticks on both tabs, so that a cancel that stored anything would be
        // noticed.
        User("tick", "chkUndefined");
        User("tab", "TabStrip1", "&Print");
        User("tick", "chkHoldFlag");
        host.platform->Queue(kDialog, ending);
        // Read before Open, as the window is closed by the time the handle is compared.
        const int64_t dialogWindow = dialog->hWnd();
        Open();

        EXPECT_TRUE(Written().empty());
        EXPECT_TRUE(Reports().empty());
        // Done comes before ModalClosed because the command is ended from inside the dialog's
        // event, while the modal call is still running.
        EXPECT_EQ(KindsAmong({"ShowModal", "Interactive", "SetWindowPos", "ModalClosed", "Done"}),
                  (std::vector<std::string>{"ShowModal", "Interactive", "SetWindowPos", "Done", "ModalClosed"}));
        const auto shown = TheJournal().OfKind("ShowModal");
        const auto order = TheJournal().OfKind("SetWindowPos");
        ASSERT_EQ(shown.size(), 1u);
        ASSERT_EQ(order.size(), 1u);
        EXPECT_EQ(shown[0]["caption"], "Label Display Options");
        EXPECT_EQ(shown[0]["owner"], "0");
        EXPECT_EQ(order[0]["hwnd"], std::to_string(host.app->mainHwnd));
        EXPECT_EQ(order[0]["insertAfter"], std::to_string(dialogWindow));
        // Place and size are passed as zeros and do not count: flags 3 is kSwpNoSize (1) plus
        // kSwpNoMove (2), so only the window order changes.
        EXPECT_EQ(order[0]["x"] + order[0]["y"] + order[0]["cx"] + order[0]["cy"], "0000");
        EXPECT_EQ(order[0]["flags"], "3");
        EXPECT_TRUE(host.app->interactive);
        EXPECT_TRUE(control->done);
        EXPECT_FALSE(host.platform->ScriptFailed());
        EXPECT_TRUE(TheJournal().OfKind("ScriptLeftOpen").empty());
    }
}

// The host deactivates the command while the dialog is open: it closes without ending the
// command; activated again, it reloads and opens on the View tab.
TEST_F(OptionsTest, DeactivateClosesAndActivateReopensOnTheViewTab) {
    Store({{"Label_DisplayHeldFlag", true}});
    Start();
    // Raises Deactivate from inside a tab click, which is the only way to have it arrive while
    // Open is still waiting on the modal dialog.
    auto deactivate = dialog->TabStrip1.Click.Subscribe([this] { control->RaiseDeactivate(); });
    User("tab", "TabStrip1", "&Print");
    Open();
    EXPECT_FALSE(control->done);
    EXPECT_FALSE(dialog->IsModalOpen());
    // Closing still puts the editor's window behind the dialog, but Done must be missing from the
    // list.
    EXPECT_EQ(KindsAmong({"ShowModal", "SetWindowPos", "ModalClosed", "Done"}),
              (std::vector<std::string>{"ShowModal", "SetWindowPos", "ModalClosed"}));
    // Dropped before the second opening, so that no tab click there can deactivate the command
    // again.
    deactivate.Reset();

    User("press", "cmdOK");
    // Activates the same command again, without a new Start, so values or a tab left over from the
    // first opening would show here.
    Open();
    // The dialog was closed on the Print tab, so View has to be selected anew.
    EXPECT_EQ(dialog->TabStrip1.SelectedItem().Caption, "&View");
    // The stored view value is 1 and the print value was never set: a 1 shows that the boxes were
    // loaded for the View tab.
    EXPECT_EQ(dialog->chkHoldFlag.Value(), 1);
    EXPECT_TRUE(Setting("Label_DisplayHeldFlag") == Variant(true));
    EXPECT_TRUE(Setting("Label_DisplayHeldFlag_Print") == Variant(false));
    EXPECT_TRUE(Reports().empty());
    ExpectEnded();
}

TEST_F(OptionsTest, WithoutDataServerOpensUncheckedAndOKReportsAndEnds) {
    // Stored as true, so that the unchecked box below shows that nothing was loaded.
    Store({{"Label_DisplayHeldFlag", true}});
    host.app->hostApplication->dbServer = Ref<host::IKXDwgApp>();
    Start();
    User("press", "cmdOK");
    Open();
    EXPECT_EQ(dialog->chkHoldFlag.Value(), 0);
    EXPECT_TRUE(Written().empty());
    const auto r = Reports();
    // Opening without a server is not reported; only OK, which needs one to write to, reports,
    // with error 91 for an object that is not set. The command ends all the same.
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0]["procedure"], "frmLabelDisplayDialog::cmdOK_Click");
    EXPECT_EQ(r[0]["number"], "91");
    ExpectEnded();
}

// Every call the command makes outside fails once. Nothing reaches the editor; the failure is
// reported at most once, under the procedure it stopped, and causes no further failures; after a
// failed load nothing is written; and the dialog closes and the command ends, unless the failing
// call was the ending itself.
TEST_F(OptionsTest, FaultSweep) {
    // The procedures a report may name. A report under any other name means that a failure passed
    // the trap that should have caught it.
    const std::vector<std::string> procedures = {
        "frmLabelDisplayDialog::igCommand1_Initialize", "frmLabelDisplayDialog::igCommand1_Activate",
        "frmLabelDisplayDialog::Form_Activate",         "frmLabelDisplayDialog::TabStrip1_Click",
        "frmLabelDisplayDialog::cmdOK_Click",           "RefreshLabels",
        "CKXField::SmartTextAttributeSet",
    };
    // Steps whose failures are ignored by their procedure.
    const std::vector<std::string> ignoring = {
        "RADApplication.Interactive", "CommandControl.HostApplication", "HostApplication.RADApplication",
        "RADApplication.hwnd",        "Platform.SetWindowPos",          "CommandControl.Done",
        "Window.Repaint",             "RADApplication.ScreenUpdating",  "EventHandling.SetEnabled",
        "IKXDwgApp.EventHandling",    "AttributeSet.Item",              "Attribute.Value",
        "DrawingObject.AttributeSets", "DrawingDocument.Windows",       "Windows.Count",
        "Windows.Item",               "Platform.WindowPointer",         "Platform.WindowHidden",
        "Platform.WindowUnloaded",
    };
    // Kept outside the set-up function, which runs before every run: the documents are added once
    // and used again throughout.
    std::vector<Drawing> drawings;
    const auto result = reference::Sweep(
        [&] {
            TheJournal().Clear();
            UnloadErrorService();
            host.platform->ClearScript();
            host.server->settings.clear();
            if (drawings.empty()) {
                drawings.push_back(AddDrawing("A"));
                drawings.push_back(AddDrawing("B"));
            }
            {
                // Renders again after the settings were cleared, so that the marks of the previous
                // run are gone and a "[H]" found later comes from this run.
                reference::JournalMute mute;
                for (const auto& d : drawings) host.RenderDocument(d.document);
            }
            // Initialize is left to the function below, so that the calls it makes are part of the
            // sweep too.
            Start(false);
            User("tick", "chkHoldFlag");
            User("tab", "TabStrip1", "&Print");
            User("tick", "chkLockedFlag");
            User("press", "cmdOK");
        },
        [&](uint64_t n) {
            EXPECT_NO_THROW(control->RaiseInitialize()) << "run " << n;
            EXPECT_NO_THROW(control->RaiseActivate()) << "run " << n;
            const std::string failed = reference::TheFaults().ReachedMember();
            const auto r = Reports();
            if (reference::TheFaults().Reached()) {
                // Silence is accepted only for a call on the ignoring list; any other failure must
                // have produced a report.
                ASSERT_FALSE(r.empty() && std::find(ignoring.begin(), ignoring.end(), failed) == ignoring.end())
                    << "run " << n << ": a failure in " << failed << " went unreported";
                if (!r.empty()) {
                    // The first report must describe the injected failure itself and not a
                    // consequence of it.
                    EXPECT_EQ(r[0]["description"], "Injected failure in " + failed) << "run " << n;
                    EXPECT_NE(std::find(procedures.begin(), procedures.end(), r[0]["procedure"]), procedures.end())
                        << "run " << n << " " << r[0]["procedure"];
                    // When Initialize fails the form has no references; when Form_Activate fails
                    // the stored settings were not loaded. In both cases OK must leave the
                    // settings alone.
                    const bool unbound = r[0]["procedure"] == "frmLabelDisplayDialog::igCommand1_Initialize";
                    if (unbound || r[0]["procedure"] == "frmLabelDisplayDialog::Form_Activate") {
                        EXPECT_TRUE(Written().empty()) << "run " << n << " " << failed;
                    }
                    // Unbound, the dialog runs as without a data server: the tab switch cannot show
                    // the other tab's values. Nothing else follows from the one failure.
                    for (size_t i = 1; i < r.size(); ++i) {
                        EXPECT_TRUE(unbound && r[i]["procedure"] == "frmLabelDisplayDialog::TabStrip1_Click" &&
                                    r[i]["number"] == "91")
                            << "run " << n << " " << failed << ": also " << r[i].Text();
                    }
                }
            } else {
                // This run met no injected failure, so it has to give the complete result. The
                // second drawing is the one checked, to show that the refresh went beyond the
                // first document.
                EXPECT_TRUE(r.empty());
                EXPECT_EQ(Written(), AllWritten({{"Label_DisplayHeldFlag", true}, {"Label_DisplayLockedFlag_Print", true}}));
                EXPECT_EQ(drawings[1].held->text, "P-101 [H]");
            }
            EXPECT_FALSE(dialog->IsModalOpen()) << "run " << n;
            EXPECT_TRUE(TheJournal().OfKind("ScriptLeftOpen").empty()) << "run " << n << " " << failed;
            // If Done itself failed, the control cannot have been marked as done; after any other
            // failure it must be.
            if (failed != "CommandControl.Done") {
                EXPECT_TRUE(control->done) << "run " << n << " " << failed;
            }
            // Terminate has to work after every failure as well. The command is destroyed last,
            // because the checks above still use the dialog.
            EXPECT_NO_THROW(control->RaiseTerminate());
            command.reset();
        });
    // Guards against a sweep that passes only because it stopped after a few calls.
    EXPECT_GT(result.runs, 40u);
}

}  // namespace frm_label_display_dialog_test
}  // namespace
}  // namespace ru380labels
