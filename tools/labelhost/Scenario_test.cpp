/*
 * Drives ScenarioRunner with scenario texts and files against a reference host and checks the
 * results in four places: the transcript, the host's own state, the journal and the runner's list
 * of problems. The fixture loads the sample plant once per test, and its Run helper then puts a
 * new runner on that same host for each call, so changes to the host carry over from one call to
 * the next within a test. The journal is reached through TheJournal() and is not tied to one host,
 * so tests that build their own host read the same one. The last test goes through the labelhost
 * program's command line instead and checks exit codes and output.
 */
#include "labelhost/Scenario.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "labelhost/ProgramRun.h"
#include "RU380Labels/reference_host/PlantFile.h"
#include "RU380Labels/reference_host/testing/HostTest.h"

namespace ru380labels::labelhost {
namespace {

using reference::InputError;

// Host, plant and last problems shared by the tests below. A test that needs another plant builds
// its own ReferenceHost and its own runner, because Run uses the fixture's host.
class ScenarioTest : public reference::HostTest {
protected:
    // The path starts at the source directory fixed when the tests are built, so the working
    // directory does not matter.
    void SetUp() override { reference::LoadPlantFile(host, std::string(RU380_SOURCE_DIR) + "/samples/plant.json"); }
    // Each call starts with no commands and no aliases, while settings and selection stay as the
    // previous call left them. If the text is refused, the InputError leaves before problems is
    // assigned, and problems keeps the value of the call before.
    std::string Run(const std::string& text, bool json = false) {
        std::ostringstream out;
        ScenarioRunner runner(host, out, json);
        runner.RunText(text, "s.json");
        // Released before the transcript is taken, so anything printed while the last commands end
        // is part of the returned text.
        runner.ReleaseAll();
        // A copy is needed: Problems() returns a reference into the runner, which is gone when
        // this function returns.
        problems = runner.Problems();
        return out.str();
    }
    // Turns the refusal of a scenario into its message. Another type of exception passes through
    // and fails the test, so this also checks that bad input is reported as InputError.
    std::string ErrorOf(const std::string& text) {
        try {
            Run(text);
        } catch (const InputError& e) {
            return e.what();
        }
        // A text that matches none of the expected messages, so a bad scenario that gets accepted
        // fails the comparison and shows why.
        return "(no error)";
    }
    // Overwritten by each Run that completes; check it before the next call.
    std::vector<std::string> problems;
};

TEST_F(ScenarioTest, SwitchesScenarioEndToEnd) {
    // Declared outside the block because the runner keeps a reference to it. The runner is
    // destroyed at the closing brace, before the text is read, so output from its destructor would
    // be included.
    std::ostringstream out;
    {
        ScenarioRunner runner(host, out, false);
        runner.RunFile(std::string(RU380_SOURCE_DIR) + "/samples/scenarios/switches.json");
    }
    const std::string t = out.str();
    // A setting nobody wrote has to print differently from one holding False. The searches that
    // follow look for each line on its own and do not check their order.
    EXPECT_NE(t.find("[1] setting Label_CreateThisDocumentOnly = (never set)"), std::string::npos) << t;
    EXPECT_NE(t.find("SetSetting: name=Label_CreateThisDocumentOnly, value=True"), std::string::npos);
    EXPECT_NE(t.find("SetSetting: name=Label_CreateThisDocumentOnly, value=False"), std::string::npos);
    EXPECT_NE(t.find("(the editor raises Terminate and releases tdo)"), std::string::npos);
    EXPECT_TRUE(host.server->settings.at("Edit_MarkUp") == Variant(true));
    EXPECT_TRUE(host.server->settings.at("Label_CreateThisDocumentOnly") == Variant(false));
    EXPECT_EQ(reference::TheJournal().OfKind("Done").size(), 4u);  // three runs and one close
}

// Every scenario shipped with the samples runs on the sample plant to its end, leaving no window open.
TEST(SampleScenarios, EachRunsCleanly) {
    // Counted so that an empty samples folder cannot pass: with no file the loop would check
    // nothing, and the final comparison with 3 fails.
    size_t ran = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(RU380_SOURCE_DIR) + "/samples/scenarios")) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().filename().string());
        // The journal outlives the host of the previous scenario. Without clearing it, one
        // scenario's HostSawFailure entries would be blamed on the ones after it.
        reference::TheJournal().Clear();
        // A new host for each file, so no scenario depends on settings or selections left by
        // another, whatever order the directory lists them in.
        reference::ReferenceHost host;
        reference::LoadPlantFile(host, std::string(RU380_SOURCE_DIR) + "/samples/plant.json");
        std::ostringstream out;
        ScenarioRunner runner(host, out, false);
        EXPECT_NO_THROW(runner.RunFile(entry.path().string()));
        runner.ReleaseAll();
        EXPECT_TRUE(runner.Problems().empty()) << out.str();
        // Checked separately because a failure seen by the host is a journal entry and need not
        // appear among the runner's problems.
        EXPECT_TRUE(reference::TheJournal().OfKind("HostSawFailure").empty()) << out.str();
        ++ran;
    }
    EXPECT_GE(ran, 3u);
}

TEST_F(ScenarioTest, JsonOutputIsOneObjectPerJournalEntry) {
    const auto out = Run(R"({"steps": [{"start": "RU380Labels.MarkUp"}]})", true);
    std::istringstream lines(out);
    std::string line;
    size_t n = 0;
    while (std::getline(lines, line)) {
        // Throws on a line that is not JSON, so a heading printed as plain text in this mode would
        // fail the test.
        const auto j = nlohmann::json::parse(line);
        EXPECT_TRUE(j.contains("kind"));
        ++n;
    }
    // Holds for this script because it has no print step: printing the server state, for example,
    // writes ServerDocument and ServerLabel objects that are not journal entries.
    EXPECT_EQ(n, reference::TheJournal().Size());
}

TEST_F(ScenarioTest, ScriptedAnswersAndWorldChangesBetweenSteps) {
    Run(R"({"steps": [
        {"select": ["P4711 tag", "H1007 tag"]},
        {"activate": "PFD-C01"},
        {"cursor": [640, 480]},
        {"locale": 1041},
        {"setting": "Edit_MarkUp", "value": "True"},
        {"start": "RU380Labels.MarkUp", "as": "m"}
    ]})");
    EXPECT_EQ(host.app->selectSet->items.size(), 2u);
    EXPECT_EQ(host.app->activeDocument->name, "PFD-C01");
    EXPECT_EQ(host.platform->cursor.x, 640);
    EXPECT_EQ(host.platform->lcid, 1041);
    // The setting step stores True and starting MarkUp flips it, so False proves that the command
    // read the scripted value.
    EXPECT_TRUE(host.server->settings.at("Edit_MarkUp") == Variant(false));
    EXPECT_TRUE(problems.empty());
}

TEST_F(ScenarioTest, BadScenariosGetOneClearMessage) {
    const std::pair<const char*, const char*> cases[] = {
        {"{\"steps\": [\n {\"start\" \"x\"}]}", "s.json: line 2, column 13: malformed JSON"},
        {R"({"steps": [{"start": "RU380Labels.Nothing"}]})",
         "s.json: steps[0].start: expected the program identifier of a command class (No command class has the "
         "program identifier \"RU380Labels.Nothing\")"},
        {R"({"steps": [{"start": "RU380Labels.MarkUp", "as": "m"}, {"event": "Initialize", "command": "m"}]})",
         "steps[1].command: expected the name of a command started earlier (\"m\" is none)"},
        {R"({"steps": [{"create": "RU380Labels.MarkUp", "as": "m"}, {"event": "Wiggle", "command": "m"}]})",
         "steps[1].event: expected a command-control event"},
        {R"({"steps": [{"select": ["Nobody"]}]})", "steps[0].select[0]: expected the name of a drawing object"},
        {R"({"steps": [{"dance": 1}]})", "s.json: steps[0]: expected a step: one of start, create, event"},
        // A slip of typing in a step, a member or a program identifier is answered with what was meant.
        {R"({"steps": [{"strat": "RU380Labels.MarkUp"}]})", "s.json: steps[0]: expected a step: one of start, create, "},
        {R"({"steps": [{"strat": "RU380Labels.MarkUp"}]})", " (did you mean \"start\"?)"},
        {R"({"steps": [{"start": "RU380Labels.MarkUp", "sa": "m"}]})",
         "s.json: steps[0].sa: expected one of the members start, create, as (\"sa\" is unknown; did you mean \"as\"?)"},
        {R"({"steps": [{"start": "RU380Labels.ModifyFeild"}]})",
         "program identifier \"RU380Labels.ModifyFeild\"; did you mean \"RU380Labels.ModifyField\"?)"},
        {R"({"steps": [{"create": "RU380Labels.MarkUp", "as": "m"}, {"mouse": "MouseUp", "command": "m"}]})",
         "steps[1].command: expected a command whose form has a mouse control"},
        {R"({"steps": [{"fault": "GetSetting"}]})", "steps[0].fault: expected a member of the reference host written Owner.Member"},
        {R"({"steps": [{"fault": "IKXDwgApp.GetSetting", "call": 0}]})", "steps[0].call: expected a call number from 1"},
        {R"({"steps":[{"locale":1e400}]})", "s.json: line 1, column 25: a number too large for a double (1e400)"},
        {R"({"steps":[{"locale":18446744073709551615}]})", "s.json: steps[0].locale: expected a whole number"},
        {R"({"steps":[{"cursor":[9223372036854775808, 1]}]})", "s.json: steps[0].cursor[0]: expected a whole number"},
        {R"({"steps": [], "steps": []})", "s.json: steps: expected each member once (\"steps\" is repeated)"},
        {R"({"steps": [{"print": "setting", "name": "a"}, {"start": "RU380Labels.MarkUp", "as": "m", "as": "n"}]})",
         "s.json: steps[1].as: expected each member once"},
    };
    for (const auto& [text, expected] : cases) {
        // Each case gets its own runner, which is why the alias m can be used again and again.
        const auto message = ErrorOf(text);
        EXPECT_NE(message.find(expected), std::string::npos) << message;
    }
}

// The fault plan from a scenario: the n-th call of one member fails with the given number and text.
// What the scripted user cannot do is refused, each refusal named exactly; the script goes on.
TEST_F(ScenarioTest, TheScriptedUsersRefusalsNameWhatWasRefused) {
    // Of the 25 answers, 22 are refused and the three presses of Cancel are accepted. Some
    // refusals depend on earlier ones: choosing "Imperial" fails, so the OK after it finds no unit
    // set chosen.
    Run(R"({"steps": [
        {"start": "RU380Labels.Options", "as": "options"},
        {"answer": "frmLabelDisplayDialog", "action": "wiggle", "control": "chkSecure"},
        {"answer": "frmLabelDisplayDialog", "action": "press", "control": "cmdNope"},
        {"answer": "frmLabelDisplayDialog", "action": "tick", "control": "chkCaseVariantFlag"},
        {"answer": "frmLabelDisplayDialog", "action": "press", "control": "chkSecure"},
        {"answer": "frmLabelDisplayDialog", "action": "type", "control": "chkSecure", "value": "x"},
        {"answer": "frmLabelDisplayDialog", "action": "tick", "control": "cmdOK"},
        {"answer": "frmLabelDisplayDialog", "action": "clear", "control": "cmdOK"},
        {"answer": "frmLabelDisplayDialog", "action": "choose", "control": "chkSecure", "value": "1"},
        {"answer": "frmLabelDisplayDialog", "action": "unselect", "control": "chkSecure", "value": "1"},
        {"answer": "frmLabelDisplayDialog", "action": "tab", "control": "chkSecure", "value": "1"},
        {"answer": "frmLabelDisplayDialog", "action": "dblclick", "control": "chkSecure", "value": "1"},
        {"answer": "frmLabelDisplayDialog", "action": "header", "control": "chkSecure", "value": "1"},
        {"answer": "frmLabelDisplayDialog", "action": "focus", "control": "Frame1"},
        {"answer": "frmLabelDisplayDialog", "action": "key", "value": "F5"},
        {"answer": "frmLabelDisplayDialog", "action": "tab", "control": "TabStrip1", "value": "&Nope"},
        {"answer": "frmLabelDisplayDialog", "action": "press", "control": "cmdCancel"},
        {"event": "Activate", "command": "options"},
        {"select": ["P4711 tag"]},
        {"start": "RU380Labels.HideLabels"},
        {"answer": "frmHiddenLabels", "action": "header", "control": "lstLabels", "value": "Nope"},
        {"answer": "frmHiddenLabels", "action": "choose", "control": "lstLabels", "value": "Nope"},
        {"answer": "frmHiddenLabels", "action": "type", "control": "lstLabels", "value": "x"},
        {"answer": "frmHiddenLabels", "action": "press", "control": "cmdCancel"},
        {"start": "RU380Labels.ShowLabels"},
        {"answer": "UnitSetSelector", "action": "tick"},
        {"answer": "UnitSetSelector", "action": "choose", "value": "Imperial"},
        {"answer": "UnitSetSelector", "action": "press", "value": "OK"},
        {"answer": "UnitSetSelector", "action": "press", "value": "Help"},
        {"answer": "UnitSetSelector", "action": "press", "value": "Cancel"},
        {"start": "RU380Labels.Dimension", "as": "dimension"},
        {"start": "RU380Labels.CopyLabelCase", "as": "left open"}
    ]})");
    std::string transcript;
    for (const auto& p : problems) transcript += p + "\n";
    // Compared as a whole, so a missing, extra or reordered line fails. The expected lines must
    // start at the left margin, since indentation inside the raw string would count as text.
    EXPECT_EQ(transcript, R"(in window frmLabelDisplayDialog: frmLabelDisplayDialog: unknown action "wiggle" on chkSecure
in window frmLabelDisplayDialog: frmLabelDisplayDialog: no control named "cmdNope"
in window frmLabelDisplayDialog: frmLabelDisplayDialog: control chkCaseVariantFlag is hidden or disabled; cannot tick
in window frmLabelDisplayDialog: Control chkSecure of window frmLabelDisplayDialog (CheckBox) cannot take the action "press"
in window frmLabelDisplayDialog: Control chkSecure of window frmLabelDisplayDialog (CheckBox) cannot take the action "type"
in window frmLabelDisplayDialog: Control cmdOK of window frmLabelDisplayDialog (CommandButton) cannot take the action "tick"
in window frmLabelDisplayDialog: Control cmdOK of window frmLabelDisplayDialog (CommandButton) cannot take the action "clear"
in window frmLabelDisplayDialog: Control chkSecure of window frmLabelDisplayDialog (CheckBox) cannot take the action "choose"
in window frmLabelDisplayDialog: Control chkSecure of window frmLabelDisplayDialog (CheckBox) cannot take the action "unselect"
in window frmLabelDisplayDialog: Control chkSecure of window frmLabelDisplayDialog (CheckBox) cannot take the action "tab"
in window frmLabelDisplayDialog: Control chkSecure of window frmLabelDisplayDialog (CheckBox) cannot take the action "dblclick"
in window frmLabelDisplayDialog: Control chkSecure of window frmLabelDisplayDialog (CheckBox) cannot take the action "header"
in window frmLabelDisplayDialog: Control Frame1 of window frmLabelDisplayDialog (Frame) cannot take the action "focus"
in window frmLabelDisplayDialog: frmLabelDisplayDialog: the key "F5" is not one the window takes
in window frmLabelDisplayDialog: Control TabStrip1 has no tab "&Nope"
in window frmHiddenLabels: Control lstLabels has no column "Nope"
in window frmHiddenLabels: Control lstLabels has no row "Nope"
in window frmHiddenLabels: Control lstLabels of window frmHiddenLabels (ListView) cannot take the action "type"
in window UnitSetSelector: The window UnitSetSelector cannot take the action "tick"
in window UnitSetSelector: No unit set "Imperial"
in window UnitSetSelector: No unit set is chosen
in window UnitSetSelector: The window UnitSetSelector has no button or key help
window CaseSelector was left open by the script
)");
    // The refused steps changed nothing: the dialog was cancelled, so no setting was written.
    EXPECT_TRUE(reference::TheJournal().OfKind("SetSetting").empty());
}

// Calls are counted across commands, not per command: run a makes call 1 and stores True, run b
// makes call 2 and fails, run c makes call 3 and stores False.
TEST_F(ScenarioTest, FaultStepFailsTheNthCallOfAMember) {
    Run(R"({"steps": [
        {"fault": "IKXDwgApp.SetSetting", "call": 2, "number": -2147217900, "description": "The server is busy"},
        {"start": "RU380Labels.ThisDocumentOnly", "as": "a"},
        {"start": "RU380Labels.ThisDocumentOnly", "as": "b"},
        {"start": "RU380Labels.ThisDocumentOnly", "as": "c"}
    ]})");
    const auto reports = Reports();
    // Asserted, not just expected, because reports[0] is read next and must exist.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["procedure"], "frmLabelThisDocOnly::igCommand1_Initialize");
    EXPECT_EQ(reports[0]["number"], "-2147217900");
    EXPECT_EQ(reports[0]["description"], "The server is busy");
    // The failed write left True in place; the third run flipped it back.
    EXPECT_TRUE(host.server->settings.at("Label_CreateThisDocumentOnly") == Variant(false));
    // The command whose write failed ends as well, so all three runs are counted.
    EXPECT_EQ(reference::TheJournal().OfKind("Done").size(), 3u);
    EXPECT_TRUE(problems.empty());

    // Number and description may be left out of a fault step. This run never gets to a fifth
    // SetSetting call, and an unreached fault has to be reported, or a script could seem to test a
    // failure that did not happen.
    Run(R"({"steps": [{"fault": "IKXDwgApp.SetSetting", "call": 5}, {"start": "RU380Labels.MarkUp"}]})");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "the planned failure of call 5 of IKXDwgApp.SetSetting was never reached");
}

// A plant without a data server: the command reports the missing server and still ends.
TEST_F(ScenarioTest, CommandsRunWithoutADataServer) {
    // Takes the place of the fixture's host, whose plant has a data server.
    reference::ReferenceHost bare;
    reference::LoadPlantText(bare, R"({"documents": [], "dataServer": false})", "p.json");
    std::ostringstream out;
    ScenarioRunner runner(bare, out, false);
    runner.RunText(R"({"steps": [{"start": "RU380Labels.MarkUp"}]})", "s.json");
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["procedure"], "frmMarkUp::igCommand1_Initialize");
    EXPECT_EQ(reports[0]["number"], "91");
    EXPECT_EQ(reference::TheJournal().OfKind("Done").size(), 1u);
    // The host keeps its server object even with dataServer false, so its settings can be read
    // here to show that nothing was written.
    EXPECT_TRUE(bare.server->settings.empty());
}

// The program itself: one message, a non-zero exit.
TEST(LabelhostProgram, ExitCodesAndMessages) {
    const std::string plant = std::string(RU380_SOURCE_DIR) + "/samples/plant.json";
    // Takes the arguments as one string, fills out with what the program prints and returns its
    // exit code: 1 for a file that cannot be opened, 2 for an unknown command, 0 for success.
    const auto run = RunLabelhost;
    std::string out;
    EXPECT_EQ(run("run " + plant + " /no/such/scenario.json", out), 1);
    // Compares the complete output, so a second message or a partial transcript would fail.
    EXPECT_EQ(out, "labelhost: /no/such/scenario.json: cannot open the scenario file\n");
    EXPECT_EQ(run("show /no/such/plant.json", out), 1);
    EXPECT_EQ(run("frobnicate", out), 2);
    EXPECT_EQ(run("show " + plant, out), 0);
    EXPECT_NE(out.find("label \"H1007 tag\" LBL-H1007"), std::string::npos) << out;
    EXPECT_EQ(run("tour", out), 0) << out;
    EXPECT_NE(out.find("=== Mark-up"), std::string::npos);
}

}  // namespace
}  // namespace ru380labels::labelhost
