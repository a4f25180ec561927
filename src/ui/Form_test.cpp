/*
 * Drives a small form through loading, focus moves, user steps, modal loops and unloading, and
 * checks what it reports at each stage. ProbeForm's handlers append event names to log and its
 * hooks raise counters, so a test acts and then compares the log with the expected order. The
 * fields refuse, cancelUnload and hideOnActivate are set before acting and steer what the handlers
 * answer. Modal tests queue their user steps on the reference platform before the form is shown,
 * because a modal Show returns only after its loop has ended. The platform's journal holds the
 * window changes it was told of.
 */
#include "RU380Labels/ui/Form.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "RU380Labels/reference_host/Journal.h"
#include "RU380Labels/reference_host/ReferencePlatform.h"
#include "RU380Labels/reference_host/testing/HostTest.h"
#include "RU380Labels/ui/CharSetUtils.h"
#include "RU380Labels/ui/CheckBox.h"
#include "RU380Labels/ui/CommandButton.h"
#include "RU380Labels/ui/Frame.h"
#include "RU380Labels/ui/HostControlSlot.h"
#include "RU380Labels/ui/TextBox.h"

namespace ru380labels::ui {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A small dialog that records the events it sees.
class ProbeForm : public Form {
public:
    // Values set before EndDesign are the designed ones, which a form loaded again after an unload
    // shows once more: "design" in txtA and "Probe" as the caption. The handlers are attached
    // afterwards.
    ProbeForm() : Form("frmProbe") {
        Caption("Probe");
        txtA.Text("design");
        Add(txtA, "txtA");
        Add(txtB, "txtB");
        chkC.Caption("&C");
        Add(chkC, "chkC");
        cmdOK.Caption("OK");
        cmdOK.Default(true);
        Add(cmdOK, "cmdOK");
        cmdCancel.Caption("Cancel");
        cmdCancel.Cancel(true);
        cmdCancel.CausesValidation(false);
        Add(cmdCancel, "cmdCancel");
        Add(slot, "igCommand1");
        EndDesign();
        // The slot is left out, as it takes no focus and has no such events to record.
        for (auto* c : std::initializer_list<Control*>{&txtA, &txtB, &chkC, &cmdOK, &cmdCancel}) {
            // The name is copied into each handler, since the handlers outlive the loop variable.
            const std::string n = c->Name();
            c->GotFocus = [this, n] { log.push_back(n + ".GotFocus"); };
            c->LostFocus = [this, n] { log.push_back(n + ".LostFocus"); };
            c->Validate = [this, n](bool& cancel) {
                log.push_back(n + ".Validate");
                // Other controls leave the flag as it came, so one form can refuse at a single
                // control.
                if (n == refuse) cancel = true;
            };
        }
        txtA.Change = [this] { log.push_back("txtA.Change"); };
        chkC.Click = [this] { log.push_back("chkC.Click"); };
        cmdOK.MouseDown = [this](const MouseArgs&) { log.push_back("cmdOK.MouseDown"); };
        cmdOK.MouseUp = [this](const MouseArgs&) { log.push_back("cmdOK.MouseUp"); };
        // OK hides the form and leaves it loaded while Cancel unloads it; the modal test tells the
        // two apart by Loaded().
        cmdOK.Click = [this] {
            log.push_back("cmdOK.Click");
            Hide();
        };
        cmdCancel.Click = [this] {
            log.push_back("cmdCancel.Click");
            Unload();
        };
    }

    TextBox txtA, txtB;
    CheckBox chkC;
    CommandButton cmdOK, cmdCancel;
    HostControlSlot slot;

    std::vector<std::string> log;
    std::string refuse;  // the control whose Validate keeps the focus
    int loads = 0, activations = 0, unloads = 0;
    // OnQueryUnload hands this back as its answer: 0 lets the form go, any other value keeps it.
    int cancelUnload = 0;
    std::vector<int> unloadModes;
    std::string seenInLoad;
    bool hideOnActivate = false;

protected:
    void OnLoad() override {
        ++loads;
        seenInLoad = txtA.Text();  // touching a control while loading does not load again
        // Finding "loaded" in txtB afterwards proves that OnLoad ran before the property was read.
        txtB.Text("loaded");
    }
    void OnActivate() override {
        ++activations;
        // Hiding here ends a modal show from within its own activation, before any user step.
        if (hideOnActivate) Hide();
    }
    void OnQueryUnload(int& cancel, int unloadMode) override {
        // Recorded before the answer is given, so a refused unload leaves its mode here too.
        unloadModes.push_back(unloadMode);
        cancel = cancelUnload;
    }
    void OnUnload() override { ++unloads; }
};

class FormTest : public reference::HostTest {
protected:
    // The base class is built first, so host is ready when this is initialised. The pointer is
    // borrowed from host, which keeps the platform.
    reference::ReferencePlatform* platform = host.platform.get();
};

TEST_F(FormTest, LoadsAtFirstTouchOnceAndAgainFromDesignAfterUnload) {
    ProbeForm f;
    EXPECT_FALSE(f.Loaded());
    EXPECT_EQ(f.loads, 0);
    EXPECT_EQ(f.WindowName(), "frmProbe");  // the name is no window property
    EXPECT_EQ(f.loads, 0);

    EXPECT_EQ(f.txtB.Text(), "loaded");  // a control's property loads the form first
    EXPECT_EQ(f.loads, 1);
    EXPECT_EQ(f.seenInLoad, "design");
    // Kept for comparison: after the unload this handle must lead to no form, and the second load
    // must give a different one.
    const int64_t hwnd = f.hWnd();
    EXPECT_NE(hwnd, 0);
    EXPECT_EQ(Form::FromHwnd(hwnd), &f);
    f.txtA.Text("changed");
    f.Caption("Changed");
    EXPECT_EQ(f.loads, 1);

    ASSERT_TRUE(f.Unload());
    EXPECT_FALSE(f.Loaded());
    EXPECT_EQ(Form::FromHwnd(hwnd), nullptr);
    EXPECT_EQ(f.Caption(), "Probe");  // a window property loads it again, as designed
    EXPECT_EQ(f.loads, 2);
    EXPECT_EQ(f.txtA.Text(), "design");
    EXPECT_NE(f.hWnd(), hwnd);
}

TEST_F(FormTest, OneButtonAtATimeIsTheDefaultAndOneTheCancel) {
    ProbeForm f;
    f.cmdCancel.Default(true);
    f.cmdOK.Cancel(true);
    // All four flags are compared at once. They start as true, false, false, true, and the two
    // calls above turn each of them round, since setting a flag on one button takes it from the
    // other.
    EXPECT_EQ((std::vector<bool>{f.cmdOK.Default(), f.cmdCancel.Default(), f.cmdOK.Cancel(), f.cmdCancel.Cancel()}),
              (std::vector<bool>{false, true, true, false}));
    f.cmdCancel.Default(false);  // taken off, it goes to no other button
    EXPECT_FALSE(f.cmdOK.Default() || f.cmdCancel.Default());
}

TEST_F(FormTest, FormFirstTouchedThroughEachKindOfAccessLoads) {
    const std::vector<std::pair<const char*, std::function<void(ProbeForm&)>>> touches = {
        {"Width", [](ProbeForm& f) { (void)f.Width(); }},
        {"Left set", [](ProbeForm& f) { f.Left(100); }},
        {"hWnd", [](ProbeForm& f) { (void)f.hWnd(); }},
        {"Controls", [](ProbeForm& f) { (void)f.Controls(); }},
        {"Hide", [](ProbeForm& f) { f.Hide(); }},
        {"check box", [](ProbeForm& f) { (void)f.chkC.Value(); }},
        {"font", [](ProbeForm& f) { (void)f.cmdOK.Font(); }},
    };
    for (const auto& [what, touch] : touches) {
        SCOPED_TRACE(what);
        // Each touch needs a fresh form, because a form already loaded would not load again and
        // the count would prove nothing.
        ProbeForm f;
        touch(f);
        EXPECT_EQ(f.loads, 1);
    }
}

TEST_F(FormTest, FocusMovesWithValidationFirstAndAValidateThatCancelsKeepsIt) {
    ProbeForm f;
    f.Show();
    f.txtA.SetFocus();
    // Dropping the events of the setup leaves only those of the next move in the log.
    f.log.clear();

    f.txtB.SetFocus();
    EXPECT_THAT(f.log, ElementsAre("txtA.Validate", "txtA.LostFocus", "txtB.GotFocus"));
    EXPECT_EQ(f.ActiveControl(), &f.txtB);

    f.log.clear();
    f.refuse = "txtB";
    f.chkC.SetFocus();
    // The refusal ends the move at once: no LostFocus, no GotFocus, and chkC is never reached.
    EXPECT_THAT(f.log, ElementsAre("txtB.Validate"));
    EXPECT_EQ(f.ActiveControl(), &f.txtB);

    // Moving onto a control that causes no validation skips the validation of the one left.
    f.log.clear();
    // refuse still names txtB, so the move would fail if its Validate ran. That it succeeds shows
    // the validation was skipped, not merely passed.
    f.cmdCancel.SetFocus();
    EXPECT_THAT(f.log, ElementsAre("txtB.LostFocus", "cmdCancel.GotFocus"));
}

TEST_F(FormTest, SetFocusFailsOnHiddenFormOrUnreachableControl) {
    ProbeForm f;
    // Caught by hand instead of with EXPECT_THROW, as the failure's number is checked too.
    try {
        f.txtA.SetFocus();
        FAIL() << "focus on a hidden form";
    } catch (const Failure& e) {
        EXPECT_EQ(e.Number(), err::InvalidProcedureCall);
    }
    // With the form shown, the failures below can come only from the controls themselves.
    f.Show();
    f.txtB.Enabled(false);
    EXPECT_THROW(f.txtB.SetFocus(), Failure);
    EXPECT_THROW(f.slot.SetFocus(), Failure);  // a host control never takes the focus
}

TEST_F(FormTest, QueryUnloadGetsTheModeAndItsCancelKeepsTheForm) {
    struct Case {
        int mode;
        int cancel;
        bool unloaded;
    };
    // The last two cases cancel with 1 and with -1: any non-zero answer keeps the form, not just
    // one value.
    const Case cases[] = {{unload::FormControlMenu, 0, true}, {unload::FormCode, 0, true},
                          {unload::FormControlMenu, 1, false}, {unload::AppWindows, -1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " cancel " << c.cancel);
        ProbeForm f;
        f.Load();
        f.cancelUnload = c.cancel;
        EXPECT_EQ(f.Unload(c.mode), c.unloaded);
        EXPECT_THAT(f.unloadModes, ElementsAre(c.mode));
        EXPECT_EQ(f.Loaded(), !c.unloaded);
        // OnUnload must run only after the query has let the form go.
        EXPECT_EQ(f.unloads, c.unloaded ? 1 : 0);
    }
    ProbeForm never;
    EXPECT_TRUE(never.Unload());  // a form that was never loaded has nothing to unload
    EXPECT_TRUE(never.unloadModes.empty());
}

TEST_F(FormTest, ModalShowRunsUntilTheScriptedUserHidesOrClosesTheForm) {
    struct Case {
        reference::UserStep step;
        bool loadedAfter;
        std::vector<int> modes;
        std::string lastEvent;
    };
    // Enter presses the default button and Escape the cancel button. Closing the window presses
    // neither, so its log is not compared, and the unload mode alone tells it from Escape:
    // FormControlMenu against FormCode.
    const Case cases[] = {
        {{"press", "cmdOK", ""}, true, {}, "cmdOK.Click"},
        {{"key", "", "Enter"}, true, {}, "cmdOK.Click"},
        {{"key", "", "Escape"}, false, {unload::FormCode}, "cmdCancel.Click"},
        {{"close", "", ""}, false, {unload::FormControlMenu}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step.action + " " + c.step.control + c.step.value);
        ProbeForm f;
        // Steps left over from an earlier case would otherwise be played in this one.
        platform->ClearScript();
        // Queued before Show, which returns only when the modal loop is over; a step queued later
        // would come too late to end it.
        platform->Queue("frmProbe", c.step);
        f.Show(true, 0);
        EXPECT_FALSE(platform->ScriptFailed());
        EXPECT_FALSE(f.IsModalOpen());
        EXPECT_EQ(f.Loaded(), c.loadedAfter);
        EXPECT_EQ(f.unloadModes, c.modes);
        EXPECT_EQ(f.activations, 1);
        if (!c.lastEvent.empty()) {
            ASSERT_FALSE(f.log.empty());
            EXPECT_EQ(f.log.back(), c.lastEvent);
        }
    }
    const auto kinds = reference::TheJournal().Kinds();
    // Each of the four cases opens one modal window and closes it, whether by hiding or by
    // unloading.
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "ShowModal"), 4);
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "ModalClosed"), 4);
}

// The window manager hears of every show (modal or not, with its owner), hide, unload and pointer
// change, in order, also when a modal form hides itself in its own Activate.
TEST_F(FormTest, WindowChangesReachThePlatformInTheirOrder) {
    ProbeForm f;
    f.Show(false, 4242);
    // The handle differs from run to run, so it is read here and built into the expected text.
    const std::string fh = std::to_string(f.hWnd());
    f.Show();  // already shown: nothing changes
    f.MousePointer(kHourglassPointer);
    f.MousePointer(0);
    f.Hide();
    // Unlike the second Show, a second Hide is reported again, hence the two Hide entries in a row
    // below.
    f.Hide();
    f.Visible(true);  // shown as Show does, modeless
    f.Visible(false);
    // Unload without an argument is reported as mode=1.
    f.Unload();
    ProbeForm self;
    // No step is queued for this form: hiding itself in Activate is enough to end the modal show.
    // Its entries are ShowModal and Hide, with no ModalClosed.
    self.hideOnActivate = true;
    self.Show(true, 77);
    EXPECT_FALSE(self.IsModalOpen());
    EXPECT_FALSE(platform->ScriptFailed());
    const std::string sh = std::to_string(self.hWnd());
    // Both forms are named frmProbe, so only the handles tell their entries apart.
    EXPECT_NE(fh, sh);
    std::vector<std::string> texts;
    for (const auto& e : reference::TheJournal().Entries()) texts.push_back(e.Text());
    EXPECT_THAT(texts, ElementsAre("Show: window=frmProbe, caption=Probe, owner=4242, hwnd=" + fh,
                                   "MousePointer: window=frmProbe, value=11", "MousePointer: window=frmProbe, value=0",
                                   "Hide: window=frmProbe", "Hide: window=frmProbe",
                                   "Show: window=frmProbe, caption=Probe, owner=0, hwnd=" + fh, "Hide: window=frmProbe",
                                   "Unload: window=frmProbe, mode=1",
                                   "ShowModal: window=frmProbe, caption=Probe, owner=77, hwnd=" + sh, "Hide: window=frmProbe"));
}

TEST_F(FormTest, PressIsOneClickThatFirstMovesTheFocusAndValidationCanStopIt) {
    ProbeForm f;
    f.Show();
    f.txtA.SetFocus();
    f.log.clear();
    f.UserAction("press", "cmdOK", "");
    // The focus moves between MouseDown and MouseUp, and Click comes last, after the field being
    // left has accepted its text.
    EXPECT_THAT(f.log, ElementsAre("cmdOK.MouseDown", "txtA.Validate", "txtA.LostFocus", "cmdOK.GotFocus",
                                   "cmdOK.MouseUp", "cmdOK.Click"));

    // The click above hid the form, and a hidden form cannot take the focus.
    f.Show();
    f.txtA.SetFocus();
    f.refuse = "txtA";
    f.log.clear();
    f.UserAction("press", "cmdOK", "");
    // MouseUp still follows a refused move, but Click does not. As Click would hide the form, its
    // staying visible confirms this.
    EXPECT_THAT(f.log, ElementsAre("cmdOK.MouseDown", "txtA.Validate", "cmdOK.MouseUp"));
    EXPECT_TRUE(f.Visible());
}

TEST_F(FormTest, TypingAndTickingGoThroughFocusAndRaiseTheUsersEvents) {
    ProbeForm f;
    f.Show();
    f.log.clear();
    // No GotFocus is expected for txtA, as it already has the focus once the form is shown.
    // Replacing "design" by "abc" raises a single Change.
    f.UserAction("type", "txtA", "abc");
    f.UserAction("tick", "chkC", "");
    f.UserAction("tick", "chkC", "");  // already ticked: nothing changes
    f.UserAction("clear", "chkC", "");
    EXPECT_EQ(f.txtA.Text(), "abc");
    EXPECT_EQ(f.chkC.Value(), 0);
    // Four actions give two clicks: one for the first tick and one for the clearing.
    EXPECT_THAT(f.log, ElementsAre("txtA.Change", "txtA.Validate", "txtA.LostFocus", "chkC.GotFocus", "chkC.Click",
                                   "chkC.Click"));
}

TEST_F(FormTest, ActionsTheWindowCannotTakeFailNamingFormAndControl) {
    ProbeForm f;
    f.Show();
    // Hidden so that typing into it fails although it is a text box.
    f.txtB.Visible(false);
    struct Case {
        reference::UserStep step;
        int32_t number;
        std::string mentions;
    };
    // chkC can be ticked but neither pressed nor typed into; "wiggle" is no known action and F5 no
    // key the form handles. Each message must name both the form and the offending part.
    const Case cases[] = {
        {{"press", "cmdNope", ""}, uierr::ControlNotFound, "cmdNope"},
        {{"press", "chkC", ""}, err::NotSupported, "chkC"},
        {{"type", "chkC", "x"}, err::NotSupported, "chkC"},
        {{"type", "txtB", "x"}, err::InvalidProcedureCall, "txtB"},
        {{"wiggle", "txtA", ""}, err::InvalidProcedureCall, "wiggle"},
        {{"key", "", "F5"}, err::InvalidProcedureCall, "F5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step.action + " " + c.step.control);
        try {
            f.UserAction(c.step.action, c.step.control, c.step.value);
            // Notes the missing failure and lets the remaining cases run.
            ADD_FAILURE() << "no failure";
        } catch (const Failure& e) {
            EXPECT_EQ(e.Number(), c.number);
            EXPECT_THAT(e.Description(), HasSubstr("frmProbe"));
            EXPECT_THAT(e.Description(), HasSubstr(c.mentions));
        }
    }
    // In a modal loop the platform records the failure; the window still closes.
    platform->Queue("frmProbe", {"press", "cmdNope", ""});
    // The first step fails and closes nothing, so this second one is needed to end the modal loop.
    platform->Queue("frmProbe", {"press", "cmdOK", ""});
    // A form already shown cannot be shown modally, so it is hidden first.
    f.Hide();
    f.Show(true);
    ASSERT_EQ(platform->ScriptFailures().size(), 1u);
    EXPECT_THAT(platform->ScriptFailures()[0], HasSubstr("cmdNope"));
}

TEST_F(FormTest, ModalChildReturnsActivationToTheFormThatWasActive) {
    ProbeForm owner;
    ProbeForm child;
    owner.Show();
    EXPECT_EQ(owner.activations, 1);
    EXPECT_EQ(Form::ActiveForm(), &owner);
    // Both forms share the name the step is queued under; it is played in the child's modal loop,
    // where it presses the child's OK.
    platform->Queue("frmProbe", {"press", "cmdOK", ""});
    child.Show(true, owner.hWnd());
    EXPECT_EQ(child.activations, 1);
    // The second activation comes from the child closing, not from another Show.
    EXPECT_EQ(owner.activations, 2);
    EXPECT_EQ(Form::ActiveForm(), &owner);
    EXPECT_THROW(owner.Show(true), Failure);  // already shown: 400
}

TEST_F(FormTest, ClientSizeIsTheWindowLessItsFrame) {
    ProbeForm f;
    f.BorderStyle(BorderStyle::FixedDialog);
    f.Move(0, 0, 6000, 4000);
    EXPECT_LT(f.ScaleWidth(), 6000);
    EXPECT_LT(f.ScaleHeight(), 4000);
    EXPECT_GT(f.Height() - f.ScaleHeight(), f.Width() - f.ScaleWidth());  // the title bar
    // Without a border there is neither frame nor title bar, so client and window size are equal.
    f.BorderStyle(BorderStyle::None);
    EXPECT_EQ(f.ScaleWidth(), 6000);
    EXPECT_EQ(f.ScaleHeight(), 4000);
}

// Frame and title bar follow the border style; the caption text, set or not, changes nothing.
TEST_F(FormTest, FrameAndTitleBarFollowTheBorderStyleNotTheCaption) {
    struct Case {
        BorderStyle style;
        float scaleWidth, scaleHeight;
    };
    // The window is 9450 by 3825. Fixed borders take 90 each way, sizable ones 120; the title bar
    // takes 345 more in height, or 255 for a tool window. A fixed dialog thus keeps 9360 by 3390.
    const Case cases[] = {
        {BorderStyle::FixedDialog, 9450 - 90, 3825 - 345 - 90},
        {BorderStyle::FixedSingle, 9450 - 90, 3825 - 345 - 90},
        {BorderStyle::Sizable, 9450 - 120, 3825 - 345 - 120},
        {BorderStyle::FixedToolWindow, 9450 - 90, 3825 - 255 - 90},
        {BorderStyle::None, 9450, 3825},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        ProbeForm f;
        f.BorderStyle(c.style);
        // Even with no box, no buttons and an empty caption, the title bar must still be deducted.
        f.ControlBox(false);
        f.MinButton(false);
        f.MaxButton(false);
        f.Move(45, 45, 9450, 3825);
        f.Caption("");
        EXPECT_EQ(f.ScaleWidth(), c.scaleWidth);
        EXPECT_EQ(f.ScaleHeight(), c.scaleHeight);
        f.Caption("Field: Flow (Case: Design)");
        EXPECT_EQ(f.ScaleHeight(), c.scaleHeight);
    }
}

TEST_F(FormTest, CharsetRuleChangesFontsOnlyOnAJapaneseSystemAndPassesOverFontlessControls) {
    for (const int32_t lcid : {2057, 1041}) {
        SCOPED_TRACE(lcid);
        // Set before the form is made and the rule applied, so both see the system under test.
        platform->lcid = lcid;
        ProbeForm f;
        SetControlsCharset(f.Controls());
        // 1041 is the Japanese locale, where the rule sets 128; under 2057 the charset must stay
        // 0.
        const int16_t expected = lcid == 1041 ? 128 : 0;
        int withFont = 0;
        for (Control* c : f.Controls()) {
            if (!c->HasFont()) continue;
            ++withFont;
            EXPECT_EQ(c->Font().Charset, expected) << c->Name();
        }
        // Two text boxes, a check box and two buttons have fonts, the slot has none. The count
        // also keeps the loop from passing with nothing checked.
        EXPECT_EQ(withFont, 5);
    }
}

}  // namespace
}  // namespace ru380labels::ui
