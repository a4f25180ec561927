// The README's lists of what a plant, a scenario and the scripted user can say, held to the tables
// the code uses, so that neither can change without the other.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "RU380Labels/fieldedit/frmDecide.h"
#include "RU380Labels/fieldedit/frmFieldDialog.h"
#include "RU380Labels/formatpainter/frmUpdateFormat.h"
#include "RU380Labels/labelcommands/frmHiddenLabels.h"
#include "RU380Labels/labelcommands/frmLabelDisplayDialog.h"
#include "labelhost/ProgramRun.h"
#include "labelhost/ReadmeTables.h"
#include "labelhost/Scenario.h"
#include "RU380Labels/reference_host/Clients.h"
#include "RU380Labels/reference_host/PlantFile.h"
#include "RU380Labels/reference_host/testing/HostTest.h"

namespace ru380labels::labelhost {
namespace {

using Names = std::set<std::string>;

// Both sides become sets, so order and repeats don't matter, and the comparison fails in either
// direction: a verb only in the README or a verb only in the program's help.
TEST(Readme, ListsEveryVerbOfLabelhostAndNoOther) {
    Names documented;
    for (const auto& line : ReadmeCodeBlock("labelhost")) {
        if (line.rfind("labelhost ", 0) != 0) continue;
        // The prefix "labelhost " is 10 characters, so "labelhost render PLANT" gives "render".
        // With no further blank, find answers npos and the count stays huge, so substr takes the
        // rest of the line.
        const auto verb = line.substr(10, line.find(' ', 10) - 10);
        if (verb != "--version") documented.insert(verb);
    }
    std::string help;
    // An assertion, because help that failed to print has no verbs to parse; the output is shown
    // as the reason.
    ASSERT_EQ(RunLabelhost("--help", help), 0) << help;
    Names verbs;
    // Without "Verbs:" in the help, find answers npos and substr throws, which fails the test.
    std::istringstream lines(help.substr(help.find("Verbs:")));
    std::string line;
    // Drops the "Verbs:" line itself. The loop then reads lines indented by two blanks and stops
    // at the first that is not; a line indented deeper would add an empty name and so break the
    // comparison.
    std::getline(lines, line);
    while (std::getline(lines, line) && line.rfind("  ", 0) == 0) verbs.insert(line.substr(2, line.find(' ', 2) - 2));
    EXPECT_EQ(documented, verbs);
}

TEST(Readme, ListsEveryScenarioStepAndNoOther) {
    Names documented;
    // Matches a backtick, a brace and the quoted first key, so a cell with `{"open": ...}` yields
    // "open". One cell may show several steps, and each is collected.
    static const std::regex verb("`\\{\"(\\w+)\"");
    for (const auto& row : ReadmeTable("Scenario files"))
        for (std::sregex_iterator it(row[0].begin(), row[0].end(), verb), end; it != end; ++it)
            documented.insert((*it)[1]);
    const auto names = ScenarioRunner::StepNames();
    EXPECT_EQ(documented, Names(names.begin(), names.end()));
}

// The example scenario shown is the sample file as it is.
TEST(Readme, ShowsTheSwitchesSampleAsItIs) {
    // Both texts are compared as lists of lines without their line ends, so a changed, missing or
    // reordered line fails.
    std::vector<std::string> file;
    std::ifstream in(std::string(RU380_SOURCE_DIR) + "/samples/scenarios/switches.json");
    for (std::string line; std::getline(in, line);) file.push_back(line);
    const auto lines = ReadmeLines();
    size_t i = ReadmeSection(lines, "Scenario files");
    while (i < lines.size() && lines[i] != "```json") ++i;
    std::vector<std::string> shown;
    // The first step passes the opening fence. If the heading or the fence is missing, i is
    // already at the end and nothing is collected.
    for (++i; i < lines.size() && lines[i] != "```"; ++i) shown.push_back(lines[i]);
    EXPECT_EQ(shown, file);
}

// Each toolkit window with every control a scripted user can act on (all but labels, frames, image
// lists and the hosted command controls, which take no focus), and the actions the toolkit takes;
// the client windows by their names.
TEST(Readme, ListsEveryScriptableWindowWithItsControls) {
    reference::ReferenceHost host;
    // Factories rather than finished forms: a form is built when its row is reached and destroyed
    // at the end of that turn.
    const std::map<std::string, std::function<std::unique_ptr<ui::Form>()>> forms = {
        {"frmFieldDialog", [] { return std::make_unique<frmFieldDialog>(); }},
        {"frmLabelDisplayDialog", [] { return std::make_unique<frmLabelDisplayDialog>(); }},
        {"frmHiddenLabels", [] { return std::make_unique<frmHiddenLabels>(); }},
        {"frmDecide", [] { return std::make_unique<frmDecide>(); }},
        {"frmUpdateFormat", [] { return std::make_unique<frmUpdateFormat>(); }},
    };
    // These windows have no factory here, so their rows are checked for the name alone.
    const Names clients = {"MsgBox", reference::kCaseSelectorWindow, reference::kUnitSetSelectorWindow,
                           reference::kClientCallWindow, reference::kReasonPromptWindow};
    const auto& known = ui::Form::UserActions();
    const Names passive = {"Label", "Frame", "ImageList", "HostControl"};
    Names windows;
    for (const auto& row : ReadmeTable("The scripted user: windows, actions and controls")) {
        ASSERT_EQ(row.size(), 3u) << row[0];
        // Throws when the first cell holds no name in backticks, so a row can't be passed over
        // unnoticed.
        const auto name = CodeNames(row[0]).at(0);
        windows.insert(name);
        // A name in neither list is skipped here too, but it is already in windows and fails the
        // last comparison.
        if (!forms.count(name)) continue;
        SCOPED_TRACE(name);
        const auto form = forms.at(name)();
        EXPECT_EQ(form->WindowName(), name);
        Names controls;
        for (const ui::Control* c : form->Controls())
            if (!passive.count(c->TypeName())) controls.insert(c->Name());
        // Compared row by row, so a window needs all its controls in a single row; splitting them
        // over continuation rows would fail each of those rows.
        const auto listed = CodeNames(row[2]);
        EXPECT_EQ(Names(listed.begin(), listed.end()), controls);
        // Checked in one direction: a listed action must be known, but a known action that no row
        // lists is not reported.
        for (const auto& action : CodeNames(row[1]))
            EXPECT_NE(std::find(known.begin(), known.end(), action), known.end()) << action;
    }
    Names expected = clients;
    for (const auto& [name, make] : forms) expected.insert(name);
    EXPECT_EQ(windows, expected);
}

// The plant members, by object, as the loader reads them; the last column says truly whether the
// sample plant uses each.
TEST(Readme, ListsEveryPlantMemberAndWhetherTheSampleUsesIt) {
    std::map<std::string, std::map<std::string, bool>> documented;  // object -> member -> in the sample
    for (const auto& row : ReadmeTable("Plant files")) {
        ASSERT_EQ(row.size(), 4u) << row[0];
        ASSERT_TRUE(row[3] == "yes" || row[3] == "no") << row[0] << ": " << row[3];
        for (const auto& member : CodeNames(row[1])) {
            // Without this check a member listed twice would go unnoticed, as the map keeps just
            // the later row's answer.
            EXPECT_FALSE(documented[row[0]].count(member)) << row[0] << "." << member << " twice";
            documented[row[0]][member] = row[3] == "yes";
        }
    }
    std::map<std::string, std::map<std::string, bool>> actual;
    // Every member the loader knows starts as unused; the walk through the sample below turns
    // those it meets to true.
    for (const auto& o : reference::PlantFileMembers())
        for (const char* m : o.members) actual[o.object][m] = false;

    std::ifstream in(std::string(RU380_SOURCE_DIR) + "/samples/plant.json");
    const auto plant = nlohmann::json::parse(in);
    const auto use = [&](const std::string& object, const nlohmann::json& j) {
        // A member of the sample that the loader doesn't list gets a new entry here, so it too
        // shows up as a difference.
        for (const auto& [member, value] : j.items()) actual[object][member] = true;
    };
    // A missing key counts as an empty list. The check is needed because operator[] on a const
    // json must not be given a key that isn't there.
    const auto each = [](const nlohmann::json& j, const char* key, const std::function<void(const nlohmann::json&)>& f) {
        if (j.contains(key))
            for (const auto& item : j[key]) f(item);
    };
    use("plant", plant);
    each(plant, "cases", [&](const auto& c) { use("case", c); });
    each(plant, "registry", [&](const auto& r) { use("registry value", r); });
    each(plant, "documents", [&](const auto& d) {
        // Lists go through each; window, field and units are single objects, so they are tested
        // with contains and passed to use directly.
        use("document", d);
        if (d.contains("window")) use("window", d["window"]);
        each(d, "sheets", [&](const auto& s) {
            use("sheet", s);
            each(s, "objects", [&](const auto& o) {
                use("object", o);
                each(o, "graphics", [&](const auto& g) { use("graphic", g); });
            });
            each(s, "labels", [&](const auto& l) {
                use("label", l);
                each(l, "textBoxes", [&](const auto& t) {
                    use("text box", t);
                    if (t.contains("field")) use("field", t["field"]);
                    if (t.contains("units")) use("units field", t["units"]);
                });
            });
        });
    });
    // A member the loader reads but the sample lacks is false in actual, so its row must say "no";
    // adding it to the sample then requires "yes".
    EXPECT_EQ(documented, actual) << "README plant table vs the loader's members and samples/plant.json";
}

}  // namespace
}  // namespace ru380labels::labelhost
