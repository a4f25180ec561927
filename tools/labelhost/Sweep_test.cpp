#include "labelhost/Sweep.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "labelhost/Import.h"
#include "labelhost/ProgramRun.h"
#include "labelhost/Tour.h"
#include "RU380Labels/reference_host/Faults.h"

namespace ru380labels::labelhost {
namespace {

const std::string kSamples = std::string(RU380_SOURCE_DIR) + "/samples/";

// What every sweep must show: each run reached its failure, nothing escaped, every command that
// must end ended, every report names its procedure, and the members the runs reached are counted.
void ExpectCleanSweep(const SweepSummary& s) {
    ASSERT_GT(s.faultPoints, 0u);
    EXPECT_EQ(s.runs.size(), s.faultPoints);
    for (const auto& r : s.runs) {
        EXPECT_FALSE(r.member.empty()) << "run " << r.call << " never reached its failure";
        EXPECT_TRUE(r.escaped.empty()) << "run " << r.call << ": " << r.escaped.front();
        EXPECT_TRUE(r.leftRunning.empty()) << "run " << r.call << ": " << r.leftRunning.front();
        EXPECT_TRUE(s.members.count(r.member)) << "run " << r.call << ": " << r.member;
        for (const auto& rep : r.reports) EXPECT_FALSE(rep.procedure.empty()) << "run " << r.call << ": " << rep.description;
    }
    EXPECT_TRUE(s.Clean());
}

struct SampleSweep {
    const char* scenario;
    std::vector<std::string> reportedUnder;
};
// CTest lists a sweep with its parameter: the scenario's name, not the object's bytes.
void PrintTo(const SampleSweep& sweep, std::ostream* out) { *out << sweep.scenario; }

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
    // replies of any shape, no select set, no active document, a failure with a help file
    {"answers.json", {"frmFieldDialog::ExecuteMethod", "frmShowLabel::ShowLabels", "frmFieldDialog::SizeForm"}},
    // the resize steps, the update window, both owners, a window that cannot hide or show the hourglass
    {"windows.json",
     {"frmUpdating::Form_Activate", "ExecuteCopy", "frmHideLabel::igCommand1_Initialize",
      "frmLabelDisplayDialog::cmdOK_Click"}},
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
    ExpectCleanSweep(s);
    std::set<std::string> procedures;
    size_t raised = 0;
    for (const auto& r : s.runs) {
        for (const auto& rep : r.reports) procedures.insert(rep.procedure);
        raised += r.raised.size();
    }
    for (const auto& p : c.reportedUnder) EXPECT_TRUE(procedures.count(p)) << p;
    EXPECT_GT(raised, 0u) << "a failing Command_Initialize goes back to the editor";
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
    // The members are named as the fault plan names them, once each, and counted in both forms.
    const auto members = j["members"].get<std::vector<std::string>>();
    EXPECT_EQ(std::set<std::string>(members.begin(), members.end()).size(), members.size());
    EXPECT_EQ(j["hostMembers"], members.size());
    for (const char* m : {"IKXDwgApp.GetSetting", "IKXDwgApp.SetSetting", "CommandControl.Done"})
        EXPECT_NE(std::find(members.begin(), members.end(), m), members.end()) << m;
    EXPECT_NE(summary.find(" fault points, " + std::to_string(members.size()) + " host members, "), std::string::npos)
        << summary;
    // A report's number is a number, as in the journal's JSON.
    std::istringstream runs(out);
    size_t reported = 0;
    for (std::string line; std::getline(runs, line);)
        for (const auto& report : nlohmann::json::parse(line).value("reports", nlohmann::json::array())) {
            EXPECT_TRUE(report["number"].is_number_integer()) << line;
            ++reported;
        }
    EXPECT_GT(reported, 0u);

    EXPECT_EQ(RunLabelhost("sweep " + kSamples + "plant.json /no/such.json", out), 1);
    EXPECT_EQ(out, "labelhost: /no/such.json: cannot open the scenario file\n");
    // Bad scenario input met in the fault-free run is bad input, wherever that run ran.
    const auto bad = std::filesystem::temp_directory_path() / ("ru380-badsweep-" + std::to_string(::getpid()) + ".json");
    std::ofstream(bad) << R"({"steps": [{"print": "setting", "name": "Edit_MarkUp"}, {"dance": 1}]})";
    EXPECT_EQ(RunLabelhost("sweep " + kSamples + "plant.json " + bad.string(), out), 1);
    EXPECT_EQ(out.rfind("labelhost: " + bad.string() + ": steps[1]: expected a step", 0), 0u) << out;
    std::filesystem::remove(bad);
}

// `sweep --tour` heads each section's runs with its title and sums up each section and the tour;
// --section picks one (the third is the shortest).
TEST(Sweep, TheTourVerbSweepsEachSectionAndSumsUp) {
    const auto& sections = SampleTourSections();
    std::string out;
    ASSERT_EQ(RunLabelhost("sweep --tour --section 3", out), 0) << out;
    const std::string total = std::to_string(sections.size());
    EXPECT_EQ(out.rfind("=== section 3 of " + total + ": " + sections[2].title + "\nrun 1 of ", 0), 0u) << out;
    EXPECT_NE(out.find("\nsweep of section 3: "), std::string::npos) << out;
    const auto summary = LastLine(out);
    EXPECT_EQ(summary.rfind("sweep of the tour: 1 of " + total + " sections, ", 0), 0u) << summary;
    EXPECT_NE(summary.find(" host members, "), std::string::npos) << summary;
    EXPECT_NE(summary.find(", 0 escaped, 0 left a command running that must end"), std::string::npos) << summary;

    ASSERT_EQ(RunLabelhost("sweep --tour --section 3 --plant " + kSamples + "plant.json --json", out), 0) << out;
    std::istringstream lines(out);
    std::vector<nlohmann::json> objects;
    for (std::string line; std::getline(lines, line);) objects.push_back(nlohmann::json::parse(line));
    ASSERT_GE(objects.size(), 3u);
    EXPECT_EQ(objects.front()["section"], 3);
    const auto& section = objects[objects.size() - 2];
    EXPECT_EQ(section["title"], sections[2].title);
    EXPECT_EQ(section["runs"], objects.size() - 2);
    const auto& tour = objects.back();
    EXPECT_EQ(tour["sections"], 1);
    EXPECT_EQ(tour["of"], sections.size());
    EXPECT_EQ(tour["faultPoints"], section["faultPoints"]);
    EXPECT_EQ(tour["members"], section["members"]);
}

// The field-editing commands, one sweep each so they run side by side: every failure is reported
// under the procedure that met it or goes back to the editor through a handler documented to have
// no trap (Modify Field's right button and Terminate among them), and every command ends.
using FieldEditSweep = SampleSweep;

class FieldEditSweepTest : public ::testing::TestWithParam<FieldEditSweep> {};

TEST_P(FieldEditSweepTest, LetsNothingEscape) {
    const auto s = SweepScenario(kSamples + "plant.json", kSamples + "scenarios/" + GetParam().scenario);
    ASSERT_GT(s.faultPoints, 100u);
    ExpectCleanSweep(s);
    std::set<std::string> procedures;
    for (const auto& r : s.runs)
        for (const auto& rep : r.reports) procedures.insert(rep.procedure);
    for (const auto& p : GetParam().reportedUnder) EXPECT_TRUE(procedures.count(p)) << p;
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

// The tour's sections, one test each so that they run side by side. None of them is one of the
// sample scenarios swept above (the nearest, the first section, flips This Document Only as
// switches.json begins to), so each is swept here.
class SampleTourSweep : public ::testing::TestWithParam<size_t> {};

TEST_P(SampleTourSweep, LetsNothingEscape) {
    const auto& section = SampleTourSections().at(GetParam());
    SCOPED_TRACE(section.title);
    ExpectCleanSweep(SweepScenarioText(SamplePlantPath(), section.scenario, section.title));
}

std::string SectionName(const ::testing::TestParamInfo<size_t>& info) {
    return "section" + std::to_string(info.param + 1);
}

INSTANTIATE_TEST_SUITE_P(Tour, SampleTourSweep, ::testing::Range<size_t>(0, SampleTourSections().size()),
                         SectionName);

// The tour of the example P&ID, imported once for each test that needs it; skipped when the
// example is not beside the project. Its Dimension and Options section is left to
// `labelhost sweep --tour --plant`: Options redraws every label of the drawing, so its sweep makes
// about 3,900 runs (over three minutes on one core of the test build), while the same commands
// are swept here on the sample plant (dimension.json, options.json and the tour's sections).
struct ImportedExample {
    ImportedExample() {
        const char* dir = std::getenv("RU380_DEXPI_DIR");
        const std::string example =
            std::string(dir ? dir : RU380_SOURCE_DIR "/../shared/data/dexpi") + "/C01V04-VER.EX01.xml";
        if (!std::filesystem::exists(example)) return;
        plant = (std::filesystem::temp_directory_path() / ("ru380-pidsweep-" + std::to_string(::getpid()) + ".json"))
                    .string();
        std::ostringstream said;
        EXPECT_EQ(RunImport(example, plant, said), 0) << said.str();
    }
    ~ImportedExample() {
        if (!plant.empty()) std::filesystem::remove(plant);
    }
    std::string plant;  // "" when the example is not beside the project
};

class PidTourSweep : public ::testing::TestWithParam<size_t> {};

TEST_P(PidTourSweep, LetsNothingEscape) {
    const ImportedExample example;
    if (example.plant.empty()) GTEST_SKIP() << "the example P&ID is not beside the project; RU380_DEXPI_DIR names its folder";
    ASSERT_EQ(TourSectionsFor(example.plant).size(), PidTourSections().size());
    const auto& section = PidTourSections().at(GetParam());
    SCOPED_TRACE(section.title);
    ExpectCleanSweep(SweepScenarioText(example.plant, section.scenario, section.title));
}

std::vector<size_t> PidSectionsSweptHere() {
    std::vector<size_t> r;
    for (size_t i = 0; i < PidTourSections().size(); ++i)
        if (std::string_view(PidTourSections()[i].title).rfind("Dimension and Options", 0) != 0) r.push_back(i);
    return r;
}

INSTANTIATE_TEST_SUITE_P(Tour, PidTourSweep, ::testing::ValuesIn(PidSectionsSweptHere()), SectionName);

}  // namespace
}  // namespace ru380labels::labelhost
