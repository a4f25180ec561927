/*
 * Drives the form by raising events on the command and mouse controls, then checks the journal of
 * calls, the form's state and context, and the formats stored for the fields. The journal keeps
 * adding up, so tests clear it before the step whose calls they count. The cases go from events
 * without a state, through picking a source and painting by click or drag, to the ways a run ends.
 * The last ones make outside calls fail or end the command in the middle of an update.
 */
#include "RU380Labels/formatpainter/frmFormatPaint.h"

#include <gtest/gtest.h>

#include "RU380Labels/formatpainter/CBaseCommand.h"
#include "RU380Labels/formatpainter/CPaintFormatState.h"
#include "RU380Labels/formatpainter/CSelectSourceState.h"
#include "RU380Labels/reference_host/testing/PainterTestWorld.h"

namespace ru380labels {
namespace {
// A namespace of its own, so that sources built together with this one cannot collide with it.
namespace frm_format_paint_test {

using namespace paintertest;

// Every event the form hands to its state, raised as the editor raises it, with its report name.
struct Event {
    // The part of the reported procedure that follows "RU380FormatPainter::".
    const char* name;
    // A plain function pointer, which the table's lambdas convert to because they capture nothing.
    void (*raise)(RefCommandControl&, RefMouseControl&);
};
// Initialize and Terminate are absent because they do not go through Dispatch: one creates the
// state and the other releases it.
const Event kEvents[] = {
    {"igCommand1_Activate", [](RefCommandControl& c, RefMouseControl&) { c.RaiseActivate(); }},
    {"igCommand1_Deactivate", [](RefCommandControl& c, RefMouseControl&) { c.RaiseDeactivate(); }},
    {"igCommand1_KeyDown", [](RefCommandControl& c, RefMouseControl&) { c.RaiseKeyDown(65, 1); }},
    {"igCommand1_KeyPress", [](RefCommandControl& c, RefMouseControl&) { c.RaiseKeyPress(97); }},
    {"igCommand1_KeyUp", [](RefCommandControl& c, RefMouseControl&) { c.RaiseKeyUp(65, 1); }},
    {"igCommand1_Idle",
     [](RefCommandControl& c, RefMouseControl&) {
         bool more = true;
         c.RaiseIdle(3, more);
     }},
    {"igMouse1_MouseDown", [](RefCommandControl&, RefMouseControl& m) { m.Raise("MouseDown", {}); }},
    {"igMouse1_MouseUp", [](RefCommandControl&, RefMouseControl& m) { m.Raise("MouseUp", {}); }},
    {"igMouse1_MouseMove", [](RefCommandControl&, RefMouseControl& m) { m.Raise("MouseMove", {}); }},
    {"igMouse1_MouseClick", [](RefCommandControl&, RefMouseControl& m) { m.Raise("MouseClick", {}); }},
    {"igMouse1_MouseDblClick", [](RefCommandControl&, RefMouseControl& m) { m.Raise("MouseDblClick", {}); }},
    {"igMouse1_MouseDrag", [](RefCommandControl&, RefMouseControl& m) { m.Raise("MouseDrag", {}, 1); }},
    {"igMouse1_MoveLocateValidation",
     [](RefCommandControl&, RefMouseControl& m) {
         bool valid = false;
         m.RaiseLocateValidation("MoveLocateValidation", {}, valid);
     }},
    {"igMouse1_PauseLocateValidation",
     [](RefCommandControl&, RefMouseControl& m) {
         bool valid = false;
         m.RaiseLocateValidation("PauseLocateValidation", {}, valid);
     }},
};

class FormatPainterTest : public PainterTest {
protected:
    // Each event, with no state to take it, is reported under its own name and nothing else happens.
    void ExpectEveryEventReportedWithoutAState() {
        for (const auto& e : kEvents) {
            // Emptied for each event, so that a report can only belong to the event raised next.
            TheJournal().Clear();
            e.raise(*basic->Control(), *basic->Mouse());
            const auto reports = Reports();
            // Every journal entry other than CreateObject must be a report. Together with the next
            // line this proves that the event made one report and no other recorded call.
            ASSERT_EQ(TheJournal().Size() - TheJournal().OfKind("CreateObject").size(), reports.size()) << e.name;
            ASSERT_EQ(reports.size(), 1u) << e.name;
            EXPECT_EQ(reports[0]["procedure"], std::string("RU380FormatPainter::") + e.name);
            EXPECT_EQ(reports[0]["source"], "frmFormatPainter");
            // Error 91 comes from dereferencing the empty state in Dispatch.
            EXPECT_EQ(reports[0]["number"], "91");
        }
    }
    // Clicks a text box and expects the paint state to take over. A failed ASSERT leaves only this
    // helper, not the calling test, so the journal is then not cleared and the test runs on.
    void TakeSource(const std::string& textBox) {
        Up(textBox);
        ASSERT_TRUE(dynamic_cast<CPaintFormatState*>(Form().CurrentState().get())) << textBox;
        TheJournal().Clear();
    }
};

TEST_F(FormatPainterTest, EventsBeforeInitializeAndAfterTerminateFindNoState) {
    command = CreateCommand("RU380Labels.FormatPainter");
    basic = host.NewBasicCommand("FormatPainter");
    Ref<IObject> basicCmd = basic;
    command->Command_Initialize(basicCmd);
    // The command is connected to its controls, but the Initialize event that makes context and
    // state has not been raised yet.
    ExpectEveryEventReportedWithoutAState();

    basic->Control()->RaiseInitialize();
    basic->Control()->RaiseActivate();
    TheJournal().Clear();
    basic->Control()->RaiseTerminate();
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(host.app->prompt, "");
    EXPECT_TRUE(Form().CurrentState().IsNothing());
    EXPECT_TRUE(Form().Context().IsNothing());
    // The same expectation as before the start: once Terminate has released the state, late events
    // are reported and do nothing else.
    ExpectEveryEventReportedWithoutAState();
}

TEST_F(FormatPainterTest, InitializeMakesTheFirstStateAndActivateSetsItUp) {
    // Leaves the Activate event to the test, which raises it below.
    Start(false);
    EXPECT_TRUE(dynamic_cast<CSelectSourceState*>(Form().CurrentState().get()));
    // Initialize only told the mouse control setting 63; the prompt waits for Activate.
    EXPECT_EQ(TheJournal().OfKind("Prompt").size(), 0u);
    ASSERT_EQ(TheJournal().OfKind("MouseControl.Setting63").size(), 1u);
    EXPECT_EQ(TheJournal().OfKind("MouseControl.Setting63")[0]["value"], "False");

    TheJournal().Clear();
    basic->Control()->RaiseActivate();
    std::vector<std::string> seen;
    // A prompt keeps its words under "text" and a mouse setting its argument under "value";
    // ResetLocate has no argument and shows as Empty.
    for (const auto& e : TheJournal().Entries()) seen.push_back(e.kind + " " + (e.kind == "Prompt" ? e["text"] : e["value"]));
    // Compares the whole list, so an extra, missing or moved setting fails as well as a wrong
    // value.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "Prompt Select the format to copy", "MouseControl.ResetLocate Empty",
                        "MouseControl.LocateOption 17", "MouseControl.Setting30 1", "MouseControl.Setting33 1",
                        "MouseControl.Setting48 -1", "MouseControl.Setting52 -1", "MouseControl.Setting2 True",
                        "MouseControl.Pointer 24", "MouseControl.DragEnabled False"}));
}

TEST_F(FormatPainterTest, KeyIdleAndPauseEventsChangeNothingInEitherState) {
    Start();
    // Round 0 runs in the picking state, round 1 in the paint state after a source was taken.
    for (int round = 0; round < 2; ++round) {
        if (round == 1) TakeSource("A.REAL");
        // A copy, not a reference to the form's member, so the comparison at the end of the round
        // would notice a different state object.
        const auto before = Form().CurrentState();
        TheJournal().Clear();
        basic->Control()->RaiseKeyDown(13, 0);
        basic->Control()->RaiseKeyPress(13);
        basic->Control()->RaiseKeyUp(13, 0);
        bool more = false;
        basic->Control()->RaiseIdle(1, more);
        basic->Control()->RaiseDeactivate();
        // Idle must not ask for more calls: the flag went in as false and has to come back that
        // way.
        EXPECT_FALSE(more);
        // The pause validation leaves the control's answer as it gave it, for a field or none.
        bool valid = true, invalid = false;
        basic->Mouse()->RaiseLocateValidation("PauseLocateValidation", {}, valid);
        basic->Mouse()->RaiseLocateValidation("PauseLocateValidation", host.app->FindObject("A.REAL"), invalid);
        EXPECT_TRUE(valid) << round;
        EXPECT_FALSE(invalid) << round;
        EXPECT_EQ(TheJournal().Size(), 0u) << round;
        EXPECT_EQ(Form().CurrentState(), before) << round;
    }
}

TEST_F(FormatPainterTest, SourceOnlyFromFieldsWithAFormat) {
    // Refused objects expect an empty format and data type 0, the values of a context that never
    // received a source.
    const struct {
        const char* object;  // "" for empty space
        bool valid;
        const char* format;
        int32_t dataType;
    } cases[] = {
        {"A.REAL", true, "0.0", 5},       {"A.INT", true, "#,##0", 3}, {"A.DATE", true, "dd.mm.yyyy", 7},
        {"A.BOOL", true, "Yes/No", 11},   {"A.STR", false, "", 0},     {"A.ENUM", false, "", 0},
        {"A.REAL_U", false, "", 0},       {"A.note", false, "", 0},    {"", false, "", 0},
    };
    for (const auto& c : cases) {
        Start();
        // Drops the prompt and the pointer 24 of the picking state, so the entries counted below
        // belong to the hand-over.
        TheJournal().Clear();
        // Empty space has no graphic to validate; only the click below is tried there.
        if (*c.object) {
            EXPECT_EQ(Validate(c.object), c.valid) << c.object;
        }
        // Clicks even where validation said no, because MouseUp must refuse such a field by
        // itself.
        Up(c.object);
        const bool painting = dynamic_cast<CPaintFormatState*>(Form().CurrentState().get()) != nullptr;
        EXPECT_EQ(painting, c.valid) << c.object;
        EXPECT_EQ(Form().Context()->SourceFormat(), c.format) << c.object;
        EXPECT_EQ(Form().Context()->SourceDataType(), c.dataType) << c.object;
        EXPECT_TRUE(Reports().empty()) << c.object;
        EXPECT_TRUE(TheJournal().OfKind("MsgBox").empty()) << c.object;
        // The paint state's prompt and settings come at once with the hand-over.
        const auto prompts = TheJournal().OfKind("Prompt");
        // A taken source shows one new prompt with pointer 37 and drags switched on; a refused one
        // leaves the picking prompt alone.
        if (c.valid) {
            ASSERT_EQ(prompts.size(), 1u) << c.object;
            EXPECT_EQ(prompts[0]["text"], "Use the mouse to apply the copied format to other field");
            EXPECT_EQ(TheJournal().OfKind("MouseControl.Pointer").at(0)["value"], "37");
            EXPECT_EQ(TheJournal().OfKind("MouseControl.DragEnabled").at(0)["value"], "True");
        } else {
            EXPECT_TRUE(prompts.empty()) << c.object;
        }
        // Ends this run before the next case starts a fresh one.
        basic->Control()->RaiseTerminate();
    }
}

TEST_F(FormatPainterTest, ValidationOfAGraphicThatIsNoTextBoxIsReported) {
    Start();
    for (int round = 0; round < 2; ++round) {
        if (round == 1) TakeSource("A.INT");
        TheJournal().Clear();
        // The lookup raises for this graphic, and the answer is still false because ValidateWith
        // clears it first.
        EXPECT_FALSE(Validate("B"));  // the label symbol itself
        const auto reports = Reports();
        ASSERT_EQ(reports.size(), 1u);
        // The paint state reports under CPasteFormatState although its class is CPaintFormatState,
        // so the expected owner changes with the round.
        const char* owner = round == 0 ? "CSelectSourceState" : "CPasteFormatState";
        EXPECT_EQ(reports[0]["procedure"], std::string(owner) + "::ICommandState_MoveLocateValidation");
        EXPECT_EQ(reports[0]["source"], owner);
        EXPECT_EQ(reports[0]["number"], "13");
    }
}

TEST_F(FormatPainterTest, ClickPaintsAFieldOfTheSourceTypeOnly) {
    Start();
    TakeSource("A.REAL");
    // The source is a REAL field: B.R1 matches its type, B.I1 is of another type, and A.REAL_U is
    // refused although its name refers to the same value field.
    EXPECT_TRUE(Validate("B.R1"));
    EXPECT_FALSE(Validate("B.I1"));
    EXPECT_FALSE(Validate("A.REAL_U"));

    Up("B.R1");
    EXPECT_EQ(world.StoredFormat("B.R1"), "0.0");
    EXPECT_EQ(world.Box("B.R1")->text, "1.5");  // redrawn with the copied format (was "1.500")
    // Event handling is switched before the status text and again after the change is applied; the
    // prompt comes back last, once the update is over.
    EXPECT_EQ(KindsAmong({"EventHandling", "StatusBar", "SmartText.Set", "Batch.AddChange", "Change.Applied", "Prompt"}),
              (std::vector<std::string>{"EventHandling", "StatusBar", "SmartText.Set", "Batch.AddChange",
                                        "Change.Applied", "EventHandling", "Prompt"}));
    EXPECT_EQ(TheJournal().OfKind("StatusBar")[0]["text"], "Updating R1 name");
    EXPECT_EQ(TheJournal().OfKind("Prompt")[0]["text"], "Use the mouse to apply the copied format to other field");
    EXPECT_TRUE(Reports().empty());

    // Another type, a units field, a plain text box or empty space: passed over silently.
    for (const char* other : {"B.I1", "A.REAL_U", "A.note", ""}) {
        TheJournal().Clear();
        Up(other);
        EXPECT_TRUE(TheJournal().OfKind("StatusBar").empty()) << other;
        EXPECT_TRUE(TheJournal().OfKind("Prompt").empty()) << other;
        EXPECT_TRUE(Reports().empty()) << other;
    }
    // The click on this INT field must have left its own format in place.
    EXPECT_EQ(world.StoredFormat("B.I1"), "0");

    // The source itself again: the same format written once more.
    TheJournal().Clear();
    Up("A.REAL");
    // One change is added although the stored format is already "0.0", so equal formats are not
    // skipped.
    EXPECT_EQ(TheJournal().OfKind("Batch.AddChange").size(), 1u);
    EXPECT_EQ(world.StoredFormat("A.REAL"), "0.0");
}

TEST_F(FormatPainterTest, DragPaintsEveryMatchingFieldInOneWindow) {
    Start();
    TakeSource("A.REAL");
    // The third argument is the drag state. Here 0 sets the anchor at 95, 8 and 2 closes the fence
    // at 150, -20; the step at 120, -3 shows up in none of the expected calls.
    Drag(95, 8, 0);
    Drag(120, -3, 1);
    Drag(150, -20, 2);
    // Both REAL fields of label B take the source's "0.0", while the INT field keeps "0".
    EXPECT_EQ(world.StoredFormat("B.R1"), "0.0");
    EXPECT_EQ(world.StoredFormat("B.R2"), "0.0");
    EXPECT_EQ(world.StoredFormat("B.I1"), "0");
    EXPECT_EQ(world.StoredFormat("A.REAL"), "0.0");
    EXPECT_TRUE(Reports().empty());

    std::vector<std::string> seen;
    // Keeps the calls that show the order of the drag and leaves out the writes; rfind with
    // position 0 matches only at the start of a kind.
    for (const auto& e : TheJournal().Entries())
        if (e.kind.rfind("MouseControl.", 0) == 0 || e.kind.rfind("LocateFilter.", 0) == 0 || e.kind == "FenceLocate" ||
            e.kind == "Prompt" || e.kind == "StatusBar" || e.kind == "EventHandling")
            seen.push_back(e.Text());
    // The fence finds five objects but only R1 and R2 are updated, and both fall between one
    // switching off of event handling and one switching on. A window for each field would show
    // that pair twice.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "MouseControl.DynamicsMode: value=3",
                        "MouseControl.SetAnchor: x=95, y=8",
                        "MouseControl.DynamicsMode: value=0",
                        "MouseControl.Pointer: value=13",
                        "LocateFilter.Clear",
                        "LocateFilter.AddType: type=2004510816",
                        "FenceLocate: x1=95, y1=8, x2=150, y2=-20, found=5",  // units and plain text too
                        "EventHandling: enabled=False, previous=True",
                        "StatusBar: text=Updating R1 name",
                        "StatusBar: text=Updating R2 name",
                        "EventHandling: enabled=True, previous=False",
                        "Prompt: text=Use the mouse to apply the copied format to other field",
                        "MouseControl.Pointer: value=37",
                    }));
}

TEST_F(FormatPainterTest, DragCatchingNoMatchingFieldShowsNoWindow) {
    Start();
    TakeSource("A.DATE");
    Drag(95, 8, 0);
    Drag(150, -20, 2);  // label B has no date field
    // With no matching field the update does not begin at all, so event handling is not touched
    // even for a moment.
    EXPECT_TRUE(TheJournal().OfKind("EventHandling").empty());
    EXPECT_TRUE(TheJournal().OfKind("StatusBar").empty());
    EXPECT_TRUE(TheJournal().OfKind("Batch.AddChange").empty());
    // The prompt is set again even though nothing was painted.
    EXPECT_EQ(TheJournal().OfKind("Prompt").size(), 1u);
    // The fence had changed the pointer; the paint state's own must be back, with the dynamics
    // mode at 0.
    EXPECT_EQ(basic->Mouse()->pointer, 37);
    EXPECT_EQ(basic->Mouse()->dynamicsMode, 0);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(FormatPainterTest, RightButtonEndsTheCommandInEitherState) {
    // There is no case for dragging while picking, since that state has drags switched off and its
    // MouseDrag does nothing.
    const struct {
        bool paint;
        bool drag;
    } cases[] = {{false, false}, {true, false}, {true, true}};
    for (const auto& c : cases) {
        Start();
        if (c.paint) TakeSource("A.BOOL");
        TheJournal().Clear();
        // The last argument is the button: 2 ends the command at the first step of the drag,
        // before any fence is drawn.
        if (c.drag) Drag(10, 10, 0, 2);
        else Up("A.REAL", 2);
        // The flag only shows that the end was requested; the test raises the Terminate event
        // itself two lines further down.
        EXPECT_TRUE(basic->Control()->done);
        EXPECT_TRUE(TheJournal().OfKind("SmartText.Set").empty());  // no source taken, nothing painted
        basic->Control()->RaiseTerminate();
        EXPECT_EQ(host.app->prompt, "");
        EXPECT_TRUE(Reports().empty());
    }
}

TEST_F(FormatPainterTest, ClosingTheFormEndsTheCommand) {
    Start();
    TakeSource("A.REAL");
    // Set to false first, so the value true found below can only come from closing the form.
    host.app->interactive = false;
    command->Form().Unload(ui::unload::FormControlMenu);
    // Interactive has to come before Done, since the command ends with the second call.
    EXPECT_EQ(KindsAmong({"Interactive", "Done"}), (std::vector<std::string>{"Interactive", "Done"}));
    EXPECT_TRUE(host.app->interactive);
    // The form is gone with its controls, so it wound the command up as it went.
    EXPECT_EQ(host.app->prompt, "");
    EXPECT_TRUE(Form().Context().IsNothing());
    // The late Terminate event is answered with False because the form has already let go of its
    // controls.
    EXPECT_FALSE(basic->Control()->RaiseTerminate());
}

TEST_F(FormatPainterTest, EveryTerminateStepRunsAfterAFailure) {
    Start();
    TheFaults().FailCall(1);  // the first call outside the component: the prompt
    basic->Control()->RaiseTerminate();
    const auto reports = Reports();
    // Only the prompt step failed, so the state's and the context's own Terminate add no report.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["procedure"], "RU380FormatPainter::igCommand1_Terminate");
    EXPECT_EQ(reports[0]["source"], "frmFormatPainter");
    // Both references are gone although a step in between raised an error.
    EXPECT_TRUE(Form().CurrentState().IsNothing());
    EXPECT_TRUE(Form().Context().IsNothing());
}

TEST_F(FormatPainterTest, AFailingContextLeavesNoStateAndIsReportedAsInvalidArguments) {
    host.app->activeDocument = nullptr;
    host.server->objectMap = nullptr;  // the data server's object map is gone
    Start(false);
    const auto reports = Reports();
    // The context reports its failure and raises it again, so the form's trap reports it a second
    // time.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0]["procedure"], "CBaseCommand::Initialize");
    EXPECT_EQ(reports[0]["source"], "CBaseCommand");
    EXPECT_EQ(reports[1]["procedure"], "RU380FormatPainter::igCommand1_Initialize");
    EXPECT_EQ(reports[1]["source"], "frmFormatPainter");
    EXPECT_EQ(reports[1]["description"], "Invalid arguments");
    // The number passes through unchanged; only the description differs at the form's level.
    EXPECT_EQ(reports[1]["number"], reports[0]["number"]);
    // The failure came before the first state was made, so the member was never assigned.
    EXPECT_TRUE(Form().CurrentState().IsNothing());
    ExpectEveryEventReportedWithoutAState();
    // The table raises its mouse events with default arguments, which do not carry the right
    // button.
    EXPECT_FALSE(basic->Control()->done);

    // The right button is reported like the rest, and still ends the command.
    for (int32_t state : {-1, 2}) {
        Start(false);
        TheJournal().Clear();
        if (state < 0) Up("", 2);
        else Drag(0, 0, state, 2);
        ASSERT_EQ(Reports().size(), 1u);
        EXPECT_EQ(Reports()[0]["procedure"],
                  state < 0 ? "RU380FormatPainter::igMouse1_MouseUp" : "RU380FormatPainter::igMouse1_MouseDrag");
        // The event is reported first, for want of a state; EndWithoutAState then still finds the
        // context and calls Done.
        EXPECT_TRUE(basic->Control()->done);
    }
}


TEST_F(FormatPainterTest, TheCommandEndingWhileTheWindowIsUpDropsTheStateForGood) {
    Start();
    TakeSource("A.REAL");
    // The editor raises Terminate while the update window lets pending messages through.
    host.platform->onDoEvents = [&] {
        host.platform->onDoEvents = nullptr;
        basic->Control()->RaiseTerminate();
    };
    // Terminate arrives while this mouse-up is still running. Dispatch holds its own reference to
    // the state, so the state outlives the release and can finish painting.
    Up("B.R1");
    EXPECT_EQ(world.StoredFormat("B.R1"), "0.0");  // the window finished its work
    // The state answered by the interrupted mouse-up is dropped: the member was emptied meanwhile
    // and no longer equals the state that was called.
    EXPECT_TRUE(Form().CurrentState().IsNothing());
    EXPECT_TRUE(Form().Context().IsNothing());
    // Setting the prompt again after the window found the context released.
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0]["procedure"], "CPasteFormatState::ICommandState_MouseUp");
    EXPECT_EQ(Reports()[0]["number"], "91");
}

// Every call the command makes outside fails once in a whole run (pick, click, drag, right
// button): nothing escapes an event handler, each failure is reported under a procedure of the
// command, the data server's event handling always ends switched on, and the right button ends
// the command unless the Done write itself failed.
TEST_F(FormatPainterTest, FaultSweepOverAWholeRun) {
    // Accepted beginnings of a reported procedure. Entries without a trailing "::" match longer
    // names that start the same way.
    const char* const owners[] = {"RU380FormatPainter::", "CBaseCommand::",       "UpdateSingleField",
                                  "UpdateMultipleFields", "CSelectSourceState::", "CPasteFormatState::",
                                  "frmUpdating::",        "CTimeSlice::",         "CEventHandlerExcursion::",
                                  "CKXField::SmartTextAttributeSet"};
    // The first lambda prepares a run and the second carries it out; the run number n serves only
    // to label messages.
    const auto result = Sweep(
        [&] {
            TheJournal().Clear();
            UnloadErrorService();
            // Switched on before each run, so a run that left it off cannot make the following one
            // fail.
            host.server->eventHandling->enabled = true;
            command = CreateCommand("RU380Labels.FormatPainter");
            basic = host.NewBasicCommand("FormatPainter");
            Ref<IObject> basicCmd = basic;
            command->Command_Initialize(basicCmd);
        },
        [&](uint64_t n) {
            // Covers the whole sequence, including the steps after the failed call, which must
            // cope with whatever that failure left undone, even a missing state.
            EXPECT_NO_THROW({
                basic->Control()->RaiseInitialize();
                basic->Control()->RaiseActivate();
                Validate("A.REAL");
                Up("A.REAL");
                Up("B.R1");
                Drag(95, 8, 0);
                Drag(150, -20, 2);
                Up("", 2);
            }) << "run " << n;
            for (const auto& r : Reports()) {
                const std::string procedure = r["procedure"];
                bool known = false;
                // True once the procedure starts with one of the names; rfind with position 0
                // tests only the beginning.
                for (const char* owner : owners) known |= procedure.rfind(owner, 0) == 0;
                EXPECT_TRUE(known) << "run " << n << ": " << r.Text();
            }
            const std::string reached = TheFaults().ReachedMember();
            // When the failing call was Done itself, the control never got the flag, so this one
            // case is exempt. For any other failure the right button must still end the command.
            if (reached != "CommandControl.Done") {
                EXPECT_TRUE(basic->Control()->done) << "run " << n << " " << reached;
            }
            EXPECT_TRUE(host.server->eventHandling->enabled) << "run " << n << " " << reached;
            EXPECT_NO_THROW(basic->Control()->RaiseTerminate()) << "run " << n;
            // Drops the command so that the next run begins with a new one.
            command.reset();
        });
    // A lower bound on the runs, so a sweep that stopped early would not pass unnoticed.
    EXPECT_GT(result.runs, 200u);
    // The last run met no fault: it painted.
    EXPECT_EQ(world.StoredFormat("B.R2"), "0.0");
}

}  // namespace frm_format_paint_test
}  // namespace
}  // namespace ru380labels
