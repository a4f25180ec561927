#include "labelhost/Sweep.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "labelhost/ProgramRun.h"
#include "reference_host/Faults.h"

namespace ru380labels::labelhost {
namespace {

const std::string kSamples = std::string(RU380_SOURCE_DIR) + "/samples/";

struct SampleSweep {
    const char* scenario;
    std::vector<std::string> reportedUnder;
};

const SampleSweep kSampleSweeps[] = {
    {"switches.json", {"frmLabelThisDocOnly::igCommand1_Initialize", "frmMarkUp::igCommand1_Initialize"}},
    {"options.json", {"frmLabelDisplayDialog::cmdOK_Click"}},
    // a whole painter run: pick, click, drag, right button
    {"formatpainter.json",
     {"CBaseCommand::Initialize", "CSelectSourceState::ICommandState_MouseUp", "UpdateSingleField",
      "CPasteFormatState::ICommandState_MouseDrag", "frmUpdating::UpdateField", "CEventHandlerExcursion::Finish",
      "CTimeSlice::Expired", "CBaseCommand::Done"}},
    {"setcase.json",
     {"igCommand1_Initialize", "cmdCaseSelect::SetCaseOfCurrentSelection ", "cmdSetCase:SetCaseofSelectedLabels",
      "cmdSetCase:LabelsInCurrentSelection", "cmdSetCase::GuardLabel", "SelectACase"}},
    {"copylabelcase.json", {"igCommand1_Initialize", "CopyLabelCase", "ExecuteCopy"}},
    {"dimension.json", {"frmDimensionSet:igCommand1_Initialize", "QuickCommand"}},
    // hiding labels, nothing to hide, the right button, an unshared document
    {"hidelabels.json",
     {"frmHideLabel::Initialise", "frmHideLabel::GuardLabel", "frmHideLabel::HideCurrentSelection",
      "frmHideLabel::igCommand1_Initialize", "frmHideLabel::igMouse1_MouseDown", "QuickCommand"}},
    // listing, choosing in the list window, showing, cancelling, closing it from the title bar
    {"showlabels.json",
     {"frmShowLabel::Initialise", "frmShowLabel::ShowLabels", "frmShowLabels::igCommand1_Initialize",
      "IsValidSharedDocument", "QuickCommand"}},
};

// Each sample sweep reaches every fault point of its fault-free run, lets nothing escape to the
// editor, ends every command that must end, and shows the procedures that report the failures.
// One test per scenario, so that the sweeps run side by side.
class SampleScenarioSweep : public ::testing::TestWithParam<SampleSweep> {};

TEST_P(SampleScenarioSweep, LetsNothingEscape) {
    const auto& c = GetParam();
    const auto s = SweepScenario(kSamples + "plant.json", kSamples + "scenarios/" + c.scenario);
    ASSERT_GT(s.faultPoints, 10u);
    EXPECT_EQ(s.runs.size(), s.faultPoints);
    std::set<std::string> procedures;
    size_t raised = 0;
    for (const auto& r : s.runs) {
        EXPECT_FALSE(r.member.empty()) << "run " << r.call << " never reached its failure";
        EXPECT_TRUE(r.escaped.empty()) << "run " << r.call << ": " << r.escaped.front();
        EXPECT_TRUE(r.leftRunning.empty()) << "run " << r.call << ": " << r.leftRunning.front();
        for (const auto& rep : r.reports) procedures.insert(rep.procedure);
        raised += r.raised.size();
    }
    for (const auto& p : c.reportedUnder) EXPECT_TRUE(procedures.count(p)) << p;
    EXPECT_GT(raised, 0u) << "a failing Command_Initialize goes back to the editor";
    EXPECT_TRUE(s.Clean());
    EXPECT_EQ(reference::TheFaults().PlannedMember(), "");
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleScenarioSweep, ::testing::ValuesIn(kSampleSweeps),
                         [](const ::testing::TestParamInfo<SampleSweep>& info) {
                             std::string name = info.param.scenario;
                             name = name.substr(0, name.find('.'));
                             for (auto& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// A command whose Command_Initialize failed is released by the editor, so it is no command left
// running; a failure that went through Command_Initialize is no escape.
TEST(Sweep, FailingCommandInitializeIsDocumentedNotAnEscape) {
    const auto s = SweepScenario(kSamples + "plant.json", kSamples + "scenarios/switches.json");
    const auto it = std::find_if(s.runs.begin(), s.runs.end(),
                                 [](const SweepRun& r) { return r.member == "CommandControl.Command"; });
    ASSERT_NE(it, s.runs.end());
    ASSERT_EQ(it->raised.size(), 1u);
    EXPECT_EQ(it->raised[0].rfind("Command_Initialize of tdo: -2147467259", 0), 0u) << it->raised[0];
    EXPECT_EQ(it->ended + 1, it->started);
    EXPECT_TRUE(it->leftRunning.empty());
}

std::string LastLine(const std::string& text) {
    const auto end = text.find_last_not_of('\n');
    const auto start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

TEST(Sweep, TheVerbPrintsEachRunAndASummary) {
    const std::string args = "sweep " + kSamples + "plant.json " + kSamples + "scenarios/switches.json";
    std::string out;
    ASSERT_EQ(RunLabelhost(args, out), 0) << out;
    EXPECT_EQ(out.rfind("run 1 of ", 0), 0u) << out;
    EXPECT_NE(out.find(": IKXDwgApp.GetSetting fails; 1 report (frmLabelThisDocOnly::igCommand1_Initialize); "
                       "nothing escaped; 4 of 4 commands ended\n"),
              std::string::npos)
        << out;
    const auto summary = LastLine(out);
    EXPECT_EQ(summary.rfind("sweep: ", 0), 0u) << summary;
    EXPECT_NE(summary.find(", 0 escaped, 0 left a command running that must end"), std::string::npos) << summary;

    ASSERT_EQ(RunLabelhost(args + " --json", out), 0) << out;
    const auto j = nlohmann::json::parse(LastLine(out));
    EXPECT_EQ(j["summary"], true);
    EXPECT_EQ(j["escaped"], 0);
    EXPECT_EQ(j["runs"], j["faultPoints"]);

    EXPECT_EQ(RunLabelhost("sweep " + kSamples + "plant.json /no/such.json", out), 1);
    EXPECT_EQ(out, "labelhost: /no/such.json: cannot open the scenario file\n");
}

// The field-editing commands, one sweep each so they run side by side: every failure is reported
// under the procedure that met it or goes back to the editor through a handler documented to have
// no trap (Modify Field's right button and Terminate among them), and every command ends.
struct FieldEditSweep {
    const char* scenario;
    std::vector<std::string> reportedUnder;
};

class FieldEditSweepTest : public ::testing::TestWithParam<FieldEditSweep> {};

TEST_P(FieldEditSweepTest, LetsNothingEscape) {
    const auto s = SweepScenario(kSamples + "plant.json", kSamples + "scenarios/" + GetParam().scenario);
    ASSERT_GT(s.faultPoints, 100u);
    std::set<std::string> procedures;
    for (const auto& r : s.runs) {
        EXPECT_TRUE(r.escaped.empty()) << "run " << r.call << ": " << r.escaped.front();
        EXPECT_TRUE(r.leftRunning.empty()) << "run " << r.call << ": " << r.leftRunning.front();
        for (const auto& rep : r.reports) procedures.insert(rep.procedure);
    }
    for (const auto& p : GetParam().reportedUnder) EXPECT_TRUE(procedures.count(p)) << p;
    EXPECT_TRUE(s.Clean());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FieldEditSweepTest,
    ::testing::Values(FieldEditSweep{"modifyfield.json",
                                     {"igCommand1_Initialize", "ModifyField::Mouseup", "igMouse1_MouseMove",
                                      "igMouse1_MoveLocateValidation", "EditDefaultField", "DynamicDisplayClear",
                                      "DynamicDisplayTooltip"}},
                      FieldEditSweep{"doubleclick.json",
                                     {"frmDblClickLabelHandler::igCommand1_Initialize", "GetSmartLabel",
                                      "ScreenToModel", "EditField"}}),
    [](const auto& info) { return std::string(info.param.scenario).substr(0, std::string(info.param.scenario).find('.')); });

}  // namespace
}  // namespace ru380labels::labelhost
