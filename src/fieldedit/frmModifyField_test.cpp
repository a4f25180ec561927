/*
 * Tests the Modify Field command by raising control and mouse events on a reference host and
 * reading back the journal of calls it received. The fixture adds three labels to the drawing it
 * inherits, and Start creates the command, by default also running its start-up. Tests then check
 * three things: the order of journal entries, the procedure names under which failures were
 * reported, and whether the command has ended. The last test repeats a whole session with a
 * different outside call failing in each run.
 */
#include "RU380Labels/fieldedit/frmModifyField.h"

#include <gtest/gtest.h>

#include <set>

#include "RU380Labels/reference_host/testing/FieldEditTestWorld.h"

namespace ru380labels::fieldedittest {
namespace {

// Start must run before Form, Mouse or Validate is used, since they reach the command and its
// controls through what it creates.
class ModifyFieldTest : public FieldEditTest {
protected:
    // A label with one field text box beside a plain one, and one with only a units field.
    ModifyFieldTest() {
        // The plain note is added before the field box, so a default edit has to recognise the
        // field and not just take the label's first text box.
        single = host.AddLabel(sheet, "L2", "LBL-2");
        host.AddTextBox(single, sheet, "L2.note", "Valve", {50, 50, 20, 5});
        singleField = host.AddFieldTextBox(single, Field("TAG", "Tag Number"), {50, 60, 20, 5});
        unitsOnly = host.AddLabel(sheet, "L3", "LBL-3");
        host.AddUnitsTextBox(unitsOnly, Units("U", "Flow Units"), {70, 25, 10, 5});
        noFields = host.AddLabel(sheet, "L4", "LBL-4");
        host.AddTextBox(noFields, sheet, "L4.note", "Spare", {80, 80, 20, 5});
        // Drops whatever building the labels recorded, so that tests see only entries made by the
        // command.
        TheJournal().Clear();
    }
    // The reference cast throws if the command's form is of another class, so a wrong registration
    // fails the test at once.
    frmModifyField& Form() { return dynamic_cast<frmModifyField&>(command->Form()); }
    // Raises the named event with button 1 unless told otherwise. An empty graphic stands for a
    // click or move with nothing located.
    void Mouse(const std::string& event, const Ref<RefDrawingObject>& graphic, double x = 0, double y = 0,
               int16_t button = 1) {
        host::MouseEventArgs e;
        e.Graphic = graphic;
        e.X = x;
        e.Y = y;
        e.Button = button;
        e.Window = window;
        basic->Mouse()->Raise(event, e);
    }
    bool Validate(const Ref<RefDrawingObject>& graphic) {
        // Starts as true, so a false result proves that the handler wrote its answer.
        bool valid = true;
        basic->Mouse()->RaiseLocateValidation("MoveLocateValidation", graphic, valid);
        return valid;
    }
    Ref<RefSymbol> single, unitsOnly, noFields;
    Ref<RefTextBox> singleField;
};

TEST_F(ModifyFieldTest, StartsWithThePromptAndTheMouseSettingsInOrder) {
    Start("RU380Labels.ModifyField");
    std::vector<std::string> steps;
    // Keeps prompts and mouse settings in journal order and ignores other kinds. ResetLocate
    // carries no value, so only its name is kept.
    for (const auto& e : TheJournal().Entries())
        if (e.kind == "Prompt") steps.push_back("Prompt " + e["text"]);
        else if (e.kind.rfind("MouseControl.", 0) == 0) steps.push_back(e.kind + (e.kind == "MouseControl.ResetLocate" ? "" : " " + e["value"]));
    EXPECT_EQ(steps, (std::vector<std::string>{"Prompt Select a field to edit", "MouseControl.ResetLocate",
                                               "MouseControl.Setting30 1", "MouseControl.Setting33 1",
                                               "MouseControl.Setting52 -1", "MouseControl.Setting2 True",
                                               "MouseControl.Pointer 30", "MouseControl.Setting48 -1"}));
    // Nothing selected: the command waits for a pick without touching the event handling.
    EXPECT_TRUE(DialogCalls().empty());
    EXPECT_TRUE(TheJournal().OfKind("EventHandling").empty());
    EXPECT_FALSE(Done());
    // An empty list of procedures means that no failure was reported; the other tests use the same
    // check.
    EXPECT_EQ(Procedures(), "");
}

// The field origin (x, y) shows at window pixel (4x, 800 - 4y); the window's client area starts
// at screen pixel (300, 150), which is where the dialog must be told to appear.
TEST_F(ModifyFieldTest, DefaultEditOfASingleLabelWithOneFieldTextBox) {
    struct Case {
        const char* what;
        std::vector<Ref<RefDrawingObject>> selection;
        const char* textBox;  // "" for no dialog
        const char* x;
        const char* y;
        // Depends only on how many objects are selected. A lone text box still switches event
        // handling off and on, because its type is checked later, in EditDefaultField.
        bool eventHandlingSwitched;
    };
    // The field at (50, 60) shows at window pixel (200, 560), and adding (300, 150) gives the
    // screen point (500, 710). The units field at (70, 25) gives (280, 700) and so (580, 850). The
    // case with three field boxes also catches a walk that goes on after the second box and
    // settles on the third.
    const Case cases[] = {
        {"one field text box beside plain text", {single}, "L2.TAG", "500", "710", true},
        {"a units field only", {unitsOnly}, "L3.U", "580", "850", true},
        {"three field text boxes", {label}, "", "", "", true},
        {"no field text box", {noFields}, "", "", "", true},
        {"a text box, no symbol", {singleField}, "", "", "", true},
        {"two labels", {single, unitsOnly}, "", "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one journal, so it is emptied before each new start.
        TheJournal().Clear();
        host.Select(c.selection);
        Start("RU380Labels.ModifyField");
        const auto calls = DialogCalls();
        if (*c.textBox) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0]["textBox"], c.textBox);
            // Takes the digit after the L of the text box name: "L2.TAG" gives "LBL-2".
            EXPECT_EQ(calls[0]["label"], std::string("LBL-") + (c.textBox + 1)[0]);
            EXPECT_EQ(calls[0]["x"], c.x);
            EXPECT_EQ(calls[0]["y"], c.y);
            EXPECT_EQ(calls[0]["server"] + calls[0]["application"], "yesyes");
            // The dialog's whole life must lie between the two event handling switches, which the
            // next checks show to be off first and then on.
            EXPECT_EQ(KindsAmong({"EventHandling", "FieldDialog.Initialise", "FieldDialog.Show", "FieldDialog.Unload"}),
                      (std::vector<std::string>{"EventHandling", "FieldDialog.Initialise", "FieldDialog.Show",
                                                "FieldDialog.Unload", "EventHandling"}));
            // The default edit passes no owner window, while a pick passes the form's handle.
            EXPECT_EQ(TheJournal().OfKind("FieldDialog.Show")[0]["owner"], "0");
        } else {
            EXPECT_TRUE(calls.empty());
        }
        const auto switches = TheJournal().OfKind("EventHandling");
        if (c.eventHandlingSwitched) {
            ASSERT_EQ(switches.size(), 2u);
            EXPECT_EQ(switches[0]["enabled"], "False");
            EXPECT_EQ(switches[1]["enabled"], "True");
        } else {
            EXPECT_TRUE(switches.empty());
        }
        EXPECT_FALSE(Done());  // the command keeps picking after the default edit
        EXPECT_EQ(Procedures(), "");
    }
}

// Covers both ways into the dialog: the default edit of the selected label and a pick. A dialog
// that declines is not a failure, so the command goes on and still unloads it each time.
TEST_F(ModifyFieldTest, DialogThatDeclinesIsUnloadedAndNeverShown) {
    dialogAnswers = false;
    host.Select({single});
    Start("RU380Labels.ModifyField");
    Mouse("MouseUp", pressure);
    EXPECT_EQ(DialogCalls().size(), 2u);
    EXPECT_EQ(TheJournal().OfKind("FieldDialog.Unload").size(), 2u);
    EXPECT_TRUE(TheJournal().OfKind("FieldDialog.Show").empty());
    EXPECT_FALSE(Done());
}

TEST_F(ModifyFieldTest, PicksFieldsOneAfterAnotherUntilTheRightButton) {
    Start("RU380Labels.ModifyField");
    // The cursor is set apart from the model point of the event, here (12, 22), so the expected
    // 640,480 can only come from the cursor.
    host.platform->cursor = {640, 480};
    Mouse("MouseUp", pressure, 12, 22);
    host.platform->cursor = {700, 490};
    Mouse("MouseUp", units, 44, 22);
    const auto calls = DialogCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0]["textBox"], "L1.PDES");
    EXPECT_EQ(calls[0]["label"], "LBL-1");
    EXPECT_EQ(calls[0]["x"] + "," + calls[0]["y"], "640,480");  // the cursor, already in screen pixels
    EXPECT_EQ(calls[1]["textBox"], "L1.PDES_U");
    EXPECT_EQ(calls[1]["x"] + "," + calls[1]["y"], "700,490");
    const auto shows = TheJournal().OfKind("FieldDialog.Show");
    ASSERT_EQ(shows.size(), 2u);
    EXPECT_EQ(shows[0]["owner"], std::to_string(Form().hWnd()));  // owned by the command's form
    EXPECT_EQ(TheJournal().OfKind("FieldDialog.Unload").size(), 2u);
    EXPECT_FALSE(Done());

    // The left button going down must not end the command; only the right one does.
    Mouse("MouseDown", pressure, 0, 0, 1);
    EXPECT_FALSE(Done());
    TheJournal().Clear();
    // Switched off beforehand, so that finding it true later proves the command turned it on.
    host.app->interactive = false;
    Mouse("MouseDown", {}, 0, 0, 2);
    // The displays are cleared first and Done comes last, after the editor has been made
    // interactive and the prompt emptied.
    EXPECT_EQ(KindsAmong({"Highlight.Clear", "Tooltip.Clear", "Interactive", "Prompt", "Done"}),
              (std::vector<std::string>{"Highlight.Clear", "Tooltip.Clear", "Interactive", "Prompt", "Done"}));
    EXPECT_EQ(TheJournal().OfKind("Prompt")[0]["text"], "");
    EXPECT_TRUE(host.app->interactive);
    EXPECT_TRUE(Done());
    EXPECT_FALSE(Form().Visible());
    EXPECT_EQ(Procedures(), "");
}

// Each case leaves PickAndEdit by an early return. That is no failure, so nothing is reported and
// the command keeps running, but the old tooltip and highlight still go.
TEST_F(ModifyFieldTest, ClicksOnAnythingButALabelsFieldPickNothing) {
    Start("RU380Labels.ModifyField");
    // Locating accepts this box, since validation does not look at the parent, so the pick itself
    // has to turn it down.
    const auto loose = LooseField();
    const std::pair<const char*, Ref<RefDrawingObject>> cases[] = {
        {"nothing located", {}},
        {"the label itself", label},
        {"a plain text box of the label", note},
        {"a field text box in no symbol", loose},
    };
    for (const auto& [what, graphic] : cases) {
        SCOPED_TRACE(what);
        TheJournal().Clear();
        Mouse("MouseUp", graphic);
        EXPECT_EQ(KindsAmong({"Highlight.Clear", "Tooltip.Clear"}),
                  (std::vector<std::string>{"Highlight.Clear", "Tooltip.Clear"}));
        EXPECT_TRUE(DialogCalls().empty());
        EXPECT_FALSE(Done());
        EXPECT_EQ(Procedures(), "");
    }
}

// The window is 1200 by 800 pixels and shows model point (x, y) at pixel (4x, 800 - 4y).
TEST_F(ModifyFieldTest, TooltipNamesTheFieldAndLeansTowardsTheMiddle) {
    Start("RU380Labels.ModifyField");
    struct Case {
        const char* where;
        double x, y;
        const char* horizontal;
        const char* vertical;
    };
    // The middle (150, 100) is pixel (600, 400), with equal room on both sides, so the strict
    // comparison gives 5 and 9. Moving to (149.75, 100.25) gives pixel (599, 399), with 601 and
    // 401 left over, and so 3 and 7.
    const Case cases[] = {
        {"upper left", 10, 190, "3", "7"},        {"upper right", 290, 190, "5", "7"},
        {"lower left", 10, 10, "3", "9"},         {"lower right", 290, 10, "5", "9"},
        {"exact middle", 150, 100, "5", "9"},     {"a pixel up and left of it", 149.75, 100.25, "3", "7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        TheJournal().Clear();
        Mouse("MouseMove", pressure, c.x, c.y);
        // Clearing comes before the new text on every move, so an old tooltip cannot stay beside
        // the new one.
        EXPECT_EQ(KindsAmong({"Highlight.Clear", "Tooltip.Clear", "Tooltip.SetText", "Tooltip.Show"}),
                  (std::vector<std::string>{"Highlight.Clear", "Tooltip.Clear", "Tooltip.SetText", "Tooltip.Show"}));
        const auto set = TheJournal().OfKind("Tooltip.SetText");
        ASSERT_EQ(set.size(), 1u);
        // Compares every argument in order. The x and y are the model point, not the window pixel
        // from which the codes are worked out.
        EXPECT_EQ(set[0].fields, (std::vector<std::pair<std::string, std::string>>{
                                     {"x", FormatDouble(c.x)}, {"y", FormatDouble(c.y)}, {"z", "0"},
                                     {"text", "Design Pressure"}, {"font", "arial"}, {"size", "10"},
                                     {"a7", "True"}, {"a8", "False"}, {"a9", "False"}, {"charset", "128"},
                                     {"horizontal", c.horizontal}, {"vertical", c.vertical}}));
    }
    // A units field takes the other branch of ShowFieldName, with a helper class of its own, and
    // must still show its name.
    TheJournal().Clear();
    Mouse("MouseMove", units, 10, 190);
    ASSERT_EQ(TheJournal().OfKind("Tooltip.SetText").size(), 1u);
    EXPECT_EQ(TheJournal().OfKind("Tooltip.SetText")[0]["text"], "Design Pressure Units");
    // Over a text box that is no field, or a field in no symbol: the old tooltip goes, none comes.
    for (const auto& graphic : {Ref<RefDrawingObject>(note), Ref<RefDrawingObject>(LooseField())}) {
        TheJournal().Clear();
        Mouse("MouseMove", graphic, 10, 190);
        EXPECT_EQ(KindsAmong({"Tooltip.Clear", "Tooltip.SetText", "Tooltip.Show"}),
                  (std::vector<std::string>{"Tooltip.Clear"}));
        EXPECT_TRUE(host.app->tooltip->text.empty());
    }
    EXPECT_EQ(Procedures(), "");
}

// INT32_MAX minus INT32_MIN is 4294967295, which does not fit in 32 bits, so the first two checks
// fail to hold reliably if the widening is dropped. A width of 1 with the pointer at 0 leaves 1 >
// 0 and gives 3; a width of 0 leaves 0 > 0, which is false, and gives 5.
TEST_F(ModifyFieldTest, TooltipCodesAtTheEdgesOfHugeWindows) {
    EXPECT_EQ(TooltipHorizontalCode(INT32_MAX, INT32_MIN), 3);
    EXPECT_EQ(TooltipVerticalCode(INT32_MIN, INT32_MAX), 9);
    EXPECT_EQ(TooltipHorizontalCode(1, 0), 3);
    EXPECT_EQ(TooltipHorizontalCode(0, 0), 5);
}

TEST_F(ModifyFieldTest, LocateAcceptsOnlyFieldTextBoxes) {
    Start("RU380Labels.ModifyField");
    EXPECT_TRUE(Validate(pressure));
    EXPECT_TRUE(Validate(units));
    EXPECT_TRUE(Validate(LooseField()));  // the owning label is not looked at here
    EXPECT_FALSE(Validate(note));
    EXPECT_FALSE(Validate(label));
    EXPECT_EQ(Procedures(), "");
    // A null graphic fails inside the trap: the answer is still false, and the failure is reported
    // under the validation's own name.
    EXPECT_FALSE(Validate({}));
    EXPECT_EQ(Procedures(), "igMouse1_MoveLocateValidation");
}

TEST_F(ModifyFieldTest, ActivationSwitchesEventHandlingAndTheEndingsClearOrReport) {
    Start("RU380Labels.ModifyField");
    TheJournal().Clear();
    basic->Control()->RaiseActivate();
    EXPECT_FALSE(host.server->eventHandling->enabled);
    basic->Control()->RaiseDeactivate();
    EXPECT_TRUE(host.server->eventHandling->enabled);
    // Terminate clears the tooltip before the highlight, the reverse of DynamicDisplayClear, and
    // the order expected below reflects that.
    basic->Control()->RaiseTerminate();
    EXPECT_EQ(KindsAmong({"EventHandling", "Tooltip.Clear", "Highlight.Clear"}),
              (std::vector<std::string>{"EventHandling", "EventHandling", "Tooltip.Clear", "Highlight.Clear"}));
    // After Terminate the form holds no displays: clearing them is reported, not a crash.
    TheJournal().Clear();
    // Clearing fails first. Because it traps its own failure, the move goes on to recognise the
    // field and fails again in the tooltip, which gives the two names in that order. MouseMove
    // itself reports nothing.
    Mouse("MouseMove", pressure, 10, 10);
    EXPECT_EQ(Procedures(), "DynamicDisplayClear, DynamicDisplayTooltip");
}

TEST_F(ModifyFieldTest, FailedStartUpIsReportedAndTheRightButtonStillEnds) {
    // The false holds back the start-up, so the fault can be armed before Initialize is raised by
    // hand.
    Start("RU380Labels.ModifyField", false);
    TheFaults().FailCall(1);  // the first call reaches for the application
    EXPECT_NO_THROW(basic->Control()->RaiseInitialize());
    // Disarmed so that the right button below meets only the effects of the failed start-up and no
    // new fault.
    TheFaults().Disarm();
    EXPECT_EQ(Procedures(), "igCommand1_Initialize");
    EXPECT_FALSE(Done());  // the command keeps running
    // Ending works because MouseDown fetches the application again and does not rely on the member
    // that start-up left empty.
    Mouse("MouseDown", {}, 0, 0, 2);
    // The journal was not cleared, so the first report is still listed ahead of the new one.
    EXPECT_EQ(Procedures(), "igCommand1_Initialize, DynamicDisplayClear");  // it never kept the displays
    EXPECT_TRUE(Done());
}

TEST_F(ModifyFieldTest, ClosingTheFormFromItsWindowMenuEndsTheCommand) {
    Start("RU380Labels.ModifyField");
    TheJournal().Clear();
    // Unloading with the reason for the window menu leads to CloseFromWindowMenu, which must end
    // the command without a mouse event.
    command->Form().Unload(ui::unload::FormControlMenu);
    EXPECT_EQ(KindsAmong({"Interactive", "Prompt", "Done"}), (std::vector<std::string>{"Interactive", "Prompt", "Done"}));
    EXPECT_TRUE(Done());
}

TEST_F(ModifyFieldTest, TooltipOnAWindowOfAnotherKindIsReported) {
    Start("RU380Labels.ModifyField");
    // With another type the active window no longer passes as a sheet window, so ByName raises 438
    // before any tooltip text is set.
    window->type = 12;
    Mouse("MouseMove", pressure, 10, 10);
    EXPECT_EQ(Procedures(), "DynamicDisplayTooltip");
    // Only the tooltip's trap reports. The error does not travel on to MouseMove, which would have
    // added a second name.
    EXPECT_EQ(TheJournal().OfKind("ReportError")[0]["number"], "438");
    EXPECT_TRUE(TheJournal().OfKind("Tooltip.SetText").empty());
}

// Every call the command makes outside fails once, in a session of a default edit, a tooltip, a
// pick and the right button: each failure is reported under the procedure that met it, only the
// handlers without a trap let one out, every dialog is unloaded, and a failed pick ends the command.
TEST_F(ModifyFieldTest, FaultSweep) {
    // The procedures that may appear in a report. A failure under any other name means that it
    // escaped the trap meant for it.
    const std::set<std::string> names = {"igCommand1_Initialize", "ModifyField::Mouseup", "igMouse1_MouseMove",
                                         "igMouse1_MoveLocateValidation", "EditDefaultField", "DynamicDisplayClear",
                                         "DynamicDisplayTooltip",
                                         // field recognition reports for itself
                                         "CKXField::SmartTextAttributeSet"};
    // The first function prepares a fresh command with one label selected, and the second plays
    // the session for run n, in which one outside call fails.
    const auto result = Sweep(
        [&] { FreshStart("RU380Labels.ModifyField", {single}); },
        [&](uint64_t n) {
            const auto failed = [] { return TheFaults().ReachedMember(); };
            EXPECT_NO_THROW(basic->Control()->RaiseInitialize()) << "run " << n;
            // A failed start-up or default edit must leave the command running.
            EXPECT_FALSE(Done()) << "run " << n;
            EXPECT_NO_THROW(Validate(pressure)) << "run " << n;
            EXPECT_NO_THROW(Mouse("MouseMove", pressure, 10, 10)) << "run " << n;
            EXPECT_NO_THROW(Mouse("MouseUp", pressure, 10, 10)) << "run " << n;
            const bool pickFailed = Procedures().find("ModifyField::Mouseup") != std::string::npos;
            // A run has a single fault, so once the pick has used it up, the Done that follows
            // goes through. The exception is a run whose fault hits Done itself.
            if (pickFailed && failed() != "CommandControl.Done") {
                EXPECT_TRUE(Done()) << "run " << n << " " << failed();
            }
            // A failed pick has already ended the command, so the right button is pressed only if
            // it is still running.
            if (!Done()) {
                try {
                    Mouse("MouseDown", {}, 0, 0, 2);  // no trap of its own: a failure goes to the editor
                } catch (const Failure&) {
                }
            }
            for (const auto& r : Reports()) EXPECT_TRUE(names.count(r["procedure"])) << r.Text();
            // Equal counts show that each dialog begun was also unloaded, wherever the fault fell.
            EXPECT_EQ(TheJournal().OfKind("FieldDialog.Initialise").size(),
                      TheJournal().OfKind("FieldDialog.Unload").size())
                << "run " << n;
            // Runs whose fault hits the switch itself are left out, as they cannot promise that it
            // is back on. In the others, event handling must end enabled.
            if (failed() != "EventHandling.SetEnabled" && failed() != "IKXDwgApp.EventHandling") {
                EXPECT_TRUE(host.server->eventHandling->enabled) << "run " << n << " " << failed();
            }
            // Destroys the command inside its own run, so that its teardown does not fall into the
            // next one.
            command.reset();
        });
    // Guards against a sweep that stops early and passes after trying hardly any calls.
    EXPECT_GT(result.runs, 30u);
}

}  // namespace
}  // namespace ru380labels::fieldedittest
