// Edits that last, run as the program: `run --data`, a new start with `show --data`, and `export`.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <vector>

#include "RU380Labels/reference_host/registry/RegistryTestSupport.h"
#include "labelhost/ProgramRun.h"

namespace ru380labels::labelhost {
namespace {
// A namespace of its own, so that sources built together with this one cannot collide with it.
namespace export_test {

using reference::TempFolder;

// RU380_SOURCE_DIR has to come from the build as a string literal. kPlant is built from this
// constant, and constants of one source are initialised from top to bottom, so this line must stay
// above it.
const std::string kSource = RU380_SOURCE_DIR;
const std::string kPlant = kSource + "/samples/plant.json";

std::string Scenario(const std::string& name) { return kSource + "/samples/scenarios/" + name + ".json"; }

// Splits on newlines and drops them. A final newline gives no extra empty line, so "a\nb" and
// "a\nb\n" both give {a, b}, and an empty text gives no lines at all.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines of `after` that `before` does not have, in order.
std::vector<std::string> Added(const std::string& before, const std::string& after) {
    // Compares by content, not by position: a line found anywhere in `before` is left out however
    // often `after` has it, while a new line that occurs twice is listed twice. Lines that
    // vanished are not reported, so a caller who cares about those has to check for them
    // separately.
    const auto old = Lines(before);
    const std::set<std::string> had(old.begin(), old.end());
    std::vector<std::string> added;
    for (const auto& l : Lines(after))
        if (!had.count(l)) added.push_back(l);
    return added;
}

// Runs the program once and hands back what it printed. The exit code is checked with EXPECT, not
// ASSERT, so a wrong code fails the test but still returns the output, and the checks that follow
// run as well.
std::string Labelhost(const std::string& args, int expectedCode = 0) {
    std::string out;
    EXPECT_EQ(RunLabelhost(args, out), expectedCode) << args << "\n" << out;
    return out;
}

// The common ground of the tests: a folder, a data file path in it and the untouched plant as
// `show` prints it. googletest builds a new fixture for each test, so no test sees another's data
// file. The members are initialised in the order they are declared, so `folder` must stay ahead of
// `data`.
class DataFileTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::string data = folder.File("plant.db");
    // Taken without --data, this is the baseline against which the tests measure what a data file
    // changes. It costs one program run per test.
    std::string plainShow = Labelhost("show " + kPlant);
};

// A sample scenario's committed edits are all there after a new start with the same file, and
// nothing else has changed.
TEST_F(DataFileTest, EditsOfEachCommandAreThereAfterANewStart) {
    // The lines must stand in the order `show` prints them, since Added keeps that order and
    // vectors compare element by element. An altered line counts as a new one: setting TAG of
    // V4752 to V4752A changes both the line of the text box and the line of the field, so that
    // case lists two.
    const struct {
        const char* scenario;
        std::vector<std::string> added;
    } cases[] = {
        {"modifyfield",
         {"      text box \"V4752 tag.TAG\" shows \"V4752A\"", "        field TAG (Valve Tag, string): \"V4752A\""}},
        {"setcase",
         {"    label \"P4711 tag\" LBL-P4711 \"Equipment Tag\" for \"P4711\", case 2 \"Normal Operation\" (its own)",
          "      text box \"P4711 tag.TAG\" shows \"<undefined>\"",
          "        field TAG (Tag Number, string): (no value)  by case {1: \"P4711\"}  [read-only]",
          "      text box \"P4711 tag.PDES\" shows \"12.5\"",
          "        field PDES (Design Pressure, real): 12.5  by case {1: 16, 2: 12.5, 3: 10}  format \"0.0\"  units in PDES_U",
          "      text box \"P4711 tag.POWER\" shows \"<undefined> [H]\"",
          "        field POWER (Motor Power, real): (no value)  by case {1: 75}  format \"0\"  units in POWER_U  [held]  "
          "hold \"Awaiting vendor data\""}},
        {"copylabelcase",
         {"    label \"P4711 tag\" LBL-P4711 \"Equipment Tag\" for \"P4711\", case 2 \"Normal Operation\" (its own)",
          "        field TAG (Tag Number, string): \"P4711\"  by case {1: \"P4711\", 2: \"P4711\"}  [read-only]",
          "        field PDES (Design Pressure, real): 16  by case {1: 16, 2: 16, 3: 10}  format \"0.0\"  units in PDES_U",
          "        field POWER (Motor Power, real): 75  by case {1: 75, 2: 75}  format \"0\"  units in POWER_U  [held]  "
          "hold \"Awaiting vendor data\""}},
        {"hidelabels",
         {"    label \"P4711 tag\" LBL-P4711 \"Equipment Tag\" for \"P4711\", case 1 \"Design\", hidden",
          "    label \"H1007 tag\" LBL-H1007 \"Equipment Tag\" for \"H1007\", case 2 \"Normal Operation\" (its own), hidden"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        // One data file per scenario, named after it, so that the edits of one case cannot show up
        // in the next.
        const std::string file = folder.File(std::string(c.scenario) + ".db");
        Labelhost("run " + kPlant + " " + Scenario(c.scenario) + " --data " + file);
        // A separate run of the program, so whatever it shows of the edits can only have come
        // through the file.
        const std::string kept = Labelhost("show " + kPlant + " --data " + file);
        EXPECT_EQ(Added(plainShow, kept), c.added);
        // Added does not see lines that were lost, so the count is compared too. Hidelabels brings
        // two new lines, for example, and the totals agree only if two old ones gone from the
        // output made room for them.
        EXPECT_EQ(Lines(kept).size(), Lines(plainShow).size());
        // The same run without the file keeps nothing.
        EXPECT_EQ(Labelhost("show " + kPlant), plainShow);
    }
}

// The plant written out with the kept changes loads as the plant with the file laid over it does,
// and nothing the changes did not touch is written differently.
TEST_F(DataFileTest, ExportWritesThePlantWithTheKeptChangesAndReadsBackTheSame) {
    // All five scenarios write into the same data file, one after the other. The number of stored
    // changes and the list of differences below are their joint result, so adding, dropping or
    // reordering a scenario means working out both again.
    for (const char* s : {"modifyfield", "hidelabels", "fielddialog", "copylabelcase", "setcase"})
        Labelhost("run " + kPlant + " " + Scenario(s) + " --data " + data);
    const std::string out = folder.File("new-plant.json");
    // The 12 counts changes in the store, not edits to the JSON: the same changes come out as 16
    // operations in the list below, because one stored change can touch several members.
    EXPECT_EQ(Labelhost("export " + kPlant + " --data " + data + " -o " + out),
              "exported " + kPlant + " with 12 stored changes into " + out + "\n");
    const std::string kept = Labelhost("show " + kPlant + " --data " + data);
    // Guards the next check. Had the file kept nothing, the export would equal the plain plant and
    // the comparison with `kept` would pass without proving anything.
    EXPECT_NE(kept, plainShow);
    EXPECT_EQ(Labelhost("show " + out), kept);

    std::ifstream a(kPlant), b(out);
    const auto before = nlohmann::ordered_json::parse(a), after = nlohmann::ordered_json::parse(b);
    std::vector<std::string> changed;
    // The diff is a JSON Patch: a list of operations, each with a path whose array positions count
    // from 0. Within one object the members already there are compared first, giving removals and
    // replacements, and the additions follow, which is why `case` and `hiddenOn` come after the
    // text boxes of their label.
    const auto diff = nlohmann::ordered_json::diff(before, after);
    // Only the operation and its path are compared. The new values are covered by the check above
    // that both plants show the same.
    for (const auto& op : diff) changed.push_back(op["op"].get<std::string>() + " " + op["path"].get<std::string>());
    // A field that held a single value and now has values by case loses `value` and gains
    // `values`, so it appears as a remove and an add. Copy Label Case does this to TAG of P4711,
    // which then shows "by case {1: "P4711", 2: "P4711"}".
    EXPECT_EQ(changed, (std::vector<std::string>{
                           // P4711 tag: Copy Label Case, the field dialog, Set Case, Hide Labels
                           "remove /documents/0/sheets/0/labels/0/textBoxes/0/field/value",
                           "add /documents/0/sheets/0/labels/0/textBoxes/0/field/values",
                           "replace /documents/0/sheets/0/labels/0/textBoxes/1/field/values/1",
                           "replace /documents/0/sheets/0/labels/0/textBoxes/1/field/values/2",
                           "replace /documents/0/sheets/0/labels/0/textBoxes/1/field/format",
                           "remove /documents/0/sheets/0/labels/0/textBoxes/3/field/value",
                           "add /documents/0/sheets/0/labels/0/textBoxes/3/field/values",
                           "add /documents/0/sheets/0/labels/0/case",
                           "add /documents/0/sheets/0/labels/0/hiddenOn",
                           // H1007 tag: the field dialog's units and hold, Hide Labels
                           "replace /documents/0/sheets/0/labels/1/textBoxes/2/units/units",
                           "add /documents/0/sheets/0/labels/1/textBoxes/3/field/holdText",
                           "add /documents/0/sheets/0/labels/1/textBoxes/3/field/hold",
                           "add /documents/0/sheets/0/labels/1/textBoxes/3/field/holdReasonId",
                           "add /documents/0/sheets/0/labels/1/hiddenOn",
                           // V4752 tag: Modify Field
                           "remove /documents/0/sheets/0/labels/3/textBoxes/0/field/value",
                           "add /documents/0/sheets/0/labels/3/textBoxes/0/field/values",
                       }))
        << diff.dump(1);

    // Without a file the plant is written as it is, in its own order of members.
    const std::string same = folder.File("same.json");
    EXPECT_EQ(Labelhost("export " + kPlant + " -o " + same), "exported " + kPlant + " with 0 stored changes into " + same + "\n");
    std::ifstream c(same);
    // Two ordered_json objects are equal only if their members also come in the same order, so
    // this check catches a reordering that the diff above would pass over, as it looks members up
    // by name.
    EXPECT_EQ(nlohmann::ordered_json::parse(c), before);
}

// Quotes, markup, text beyond ASCII and a very long value go through the dialog, the file, a new
// start and the exported plant unchanged.
TEST_F(DataFileTest, HostileValuesSurviveTheStoreAndTheExport) {
    // Each value strains another layer: quotes the JSON of the scenario, markup the characters
    // special to XML, the third the UTF-8 handling with characters of up to four bytes, the fourth
    // the SQL of the store, and the last, 20003 characters long, any limit on length.
    const std::vector<std::string> values = {
        "it's \"quoted\"", "<b>bold</b> &amp; ]]> <!-- -->", "Prüfdruck 16 bar ≥ 10 → ✓ 𝄞", "'); DROP TABLE fields; --",
        std::string(20000, 'L') + "ong",
    };
    for (const auto& value : values) {
        // Keeps the long value out of failure messages. substr counts bytes, and the value with
        // non-ASCII text has 37 of them, so the cut at 40 does not split a character.
        SCOPED_TRACE(value.substr(0, 40));
        const std::string file = folder.File("hostile.db"), scenario = folder.File("hostile.json");
        // The file name is the same for every value, so the store of the previous round has to go
        // first. In the first round there is nothing to remove, and the result is ignored.
        std::remove(file.c_str());
        // The answers to the dialog come before the steps that bring it up, since they wait in a
        // queue until the window is shown. In this notation braces holding only pairs that begin
        // with a string become an object and others an array, so {"V4752 tag"} is an array of one
        // name.
        nlohmann::json s = {{"steps",
                             {{{"select", {"V4752 tag"}}},
                              {{"answer", "frmFieldDialog"}, {"action", "type"}, {"control", "edtNewValue"}, {"value", value}},
                              {{"answer", "frmFieldDialog"}, {"action", "press"}, {"control", "cmdOK"}},
                              {{"start", "RU380Labels.ModifyField"}, {"as", "modify"}},
                              {{"mouse", "MouseDown"}, {"command", "modify"}, {"button", 2}}}}};
        // The stream is a temporary that ends with this statement, which flushes and closes the
        // file before the program reads it.
        std::ofstream(scenario) << s.dump();
        Labelhost("run " + kPlant + " " + scenario + " --data " + file);
        const std::string kept = Labelhost("show " + kPlant + " --data " + file);
        // `show` prints a value between quotes without escaping it, so the expected lines are put
        // together from the raw value, inner quotes included.
        EXPECT_EQ(Added(plainShow, kept), (std::vector<std::string>{"      text box \"V4752 tag.TAG\" shows \"" + value + "\"",
                                                                    "        field TAG (Valve Tag, string): \"" + value + "\""}));
        const std::string out = folder.File("hostile-plant.json");
        Labelhost("export " + kPlant + " --data " + file + " -o " + out);
        // The exported plant is shown without the data file, so the value has to have survived in
        // the JSON itself.
        EXPECT_EQ(Labelhost("show " + out), kept);
    }
}

TEST_F(DataFileTest, AFileOfAnotherKindIsRefusedAndChangesThePlantAndTheFileNotAtAll) {
    // A valid SQLite database with a foreign table: it opens without error, so the refusal has to
    // come from what is in it. Creating the table matters, because SQLite writes nothing to a new
    // file until the first change.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(data.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE notes (text TEXT)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // Compared with the whole output, so a verb that printed part of its normal result before
    // noticing the wrong file would fail here.
    const std::string refused = "labelhost: failure -2147217900: The data store " + data +
                                " cannot be used: it is a database of another kind, not a data store. The file was left "
                                "unchanged.\n";
    for (const std::string& verb : std::vector<std::string>{"run " + kPlant + " " + Scenario("setcase"), "show " + kPlant, "tour",
                                   "export " + kPlant + " -o " + folder.File("x.json")})
        EXPECT_EQ(Labelhost(verb + " --data " + data, 1), refused) << verb;
    // The refused export must not leave an output file behind, not even an empty one.
    EXPECT_FALSE(std::ifstream(folder.File("x.json")).good());
    // Export reads a store and makes none.
    const std::string missing = folder.File("missing.db");
    EXPECT_EQ(Labelhost("export " + kPlant + " --data " + missing + " -o " + folder.File("y.json"), 1),
              "labelhost: " + missing + ": there is no data store of that name (export makes none)\n");
    // Opening a SQLite database for writing creates a missing file, so this checks that looking
    // for the store did not bring one into being.
    EXPECT_FALSE(std::ifstream(missing).good());
}

// The hidelabels scenario stores two changes, one for P4711 and one for H1007. Taking P4711 out of
// the plant leaves one without a place, which must be reported and kept, while the other still
// applies.
TEST_F(DataFileTest, ChangesForLabelsThePlantNoLongerHasAreNamedOnceAndKept) {
    Labelhost("run " + kPlant + " " + Scenario("hidelabels") + " --data " + data);
    // The plant without its first label.
    std::ifstream in(kPlant);
    auto plant = nlohmann::ordered_json::parse(in);
    auto& labels = plant["documents"][0]["sheets"][0]["labels"];
    labels.erase(labels.begin());
    // Emptied so that the selection cannot name the label just erased.
    plant["selection"] = nlohmann::json::array();
    const std::string smaller = folder.File("smaller.json");
    std::ofstream(smaller) << plant.dump();
    const std::string named = "labelhost: " + data +
                              ": 1 stored change has no place in the plant and stays in the file:\n"
                              "  label \"LBL-P4711\" shown or hidden on document \"DOC-0104\"\n";
    const std::string shown = Labelhost("show " + smaller + " --data " + data);
    // The notice has to be the very start of the output, ahead of the plant.
    EXPECT_EQ(shown.substr(0, named.size()), named);
    EXPECT_NE(shown.find("\"H1007 tag\" LBL-H1007 \"Equipment Tag\" for \"H1007\", case 2 \"Normal Operation\" (its own), hidden"),
              std::string::npos);
    // The full plant finds it again.
    EXPECT_NE(Labelhost("show " + kPlant + " --data " + data).find("\"P4711 tag\" LBL-P4711 \"Equipment Tag\" for \"P4711\", case 1 \"Design\", hidden"),
              std::string::npos);
    // Named once in a tour of many sections, each on the plant freshly loaded.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(data.c_str(), &db), SQLITE_OK);
    // A case for a label the plant does not have. The two hidden labels stored earlier do have
    // their place in the full plant, so the notice again speaks of 1 change.
    sqlite3_exec(db, "INSERT INTO cases VALUES ('LBL-GONE', '2')", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    const std::string tour = Labelhost("tour --data " + data);
    const std::string once = "labelhost: " + data +
                             ": 1 stored change has no place in the plant and stays in the file:\n"
                             "  the case of label \"LBL-GONE\"\n";
    EXPECT_NE(tour.find(once), std::string::npos);
    // The search resumes one character after the first hit. The check before it is needed: if the
    // notice were absent, npos + 1 would wrap to 0 and this line would pass on its own.
    EXPECT_EQ(tour.find(once, tour.find(once) + 1), std::string::npos);
}

// The example P&ID lives beside the project, never in it; RU380_DEXPI_DIR may name its folder.
const std::string kExample = std::string(std::getenv("RU380_DEXPI_DIR") ? std::getenv("RU380_DEXPI_DIR")
                                                                         : RU380_SOURCE_DIR "/../shared/data/dexpi") +
                             "/C01V04-VER.EX01.xml";

// Edits of the imported example go back into the original P&ID: the file imports again with the
// new value and units, a unit with no DEXPI name is named and left, and every other line of the
// file is as it was.
TEST_F(DataFileTest, TheExampleExportedWithItsEditsImportsAgainWithThem) {
    // The skip ends the test here and reports it as skipped, so a machine without the example does
    // not count as a failure.
    if (!std::ifstream(kExample).good())
        GTEST_SKIP() << "the example P&ID is not beside the project; RU380_DEXPI_DIR names its folder: " << kExample;
    const std::string pid = folder.File("pid.json"), scenario = folder.File("pid-edits.json");
    Labelhost("import " + kExample + " -o " + pid);
    // Three edits, each made of two answers and then the double-click that opens the dialog they
    // are meant for: shaft power to 75.5, the unit of the pressure head to mm, and the unit of the
    // rotational speed to 1/s.
    std::ofstream(scenario) << R"({"steps": [
        {"answer": "frmFieldDialog", "action": "type", "control": "txtValue", "value": "75.5"},
        {"answer": "frmFieldDialog", "action": "press", "control": "cmdOK"},
        {"doubleClick": "P4711 tag.DesignShaftPower"},
        {"answer": "frmFieldDialog", "action": "choose", "control": "lstNewValue", "value": "mm"},
        {"answer": "frmFieldDialog", "action": "press", "control": "cmdOK"},
        {"doubleClick": "P4711 tag.DesignPressureHead_U"},
        {"answer": "frmFieldDialog", "action": "choose", "control": "lstNewValue", "value": "1/s"},
        {"answer": "frmFieldDialog", "action": "press", "control": "cmdOK"},
        {"doubleClick": "P4711 tag.DesignRotationalSpeed_U"}
    ]})";
    Labelhost("run " + pid + " " + scenario + " --data " + data);
    const std::string xml = folder.File("edited.xml");
    // Of the three edits two reach the P&ID, and the third stays out because its unit has no DEXPI
    // name, hence 2 changed and 1 left. That is a notice and not a failure, so the exit code
    // expected is still 0.
    EXPECT_EQ(Labelhost("export --dexpi " + kExample + " " + pid + " --data " + data + " -o " + xml),
              "labelhost: export: label LBL-CentrifugalPump-1 field DesignRotationalSpeed_U: the unit \"1/s\" has no "
              "DEXPI name this program knows; the P&ID keeps its own\n"
              "exported " + kExample + " with 2 changed values (1 left as they were) into " + xml + "\n");

    const std::string again = folder.File("again.json");
    Labelhost("import " + xml + " -o " + again);
    // Shown without the data file, so the edits can only come from the XML. The speed reads 1/min,
    // the unit the P&ID kept, and not the 1/s that was chosen.
    const std::string shown = Labelhost("show " + again);
    for (const char* line : {"      text box \"P4711 tag.DesignShaftPower\" shows \"75.5\"",
                             "      text box \"P4711 tag.DesignPressureHead_U\" shows \"mm\"",
                             "      text box \"P4711 tag.DesignRotationalSpeed_U\" shows \"1/min\""})
        EXPECT_NE(shown.find(line), std::string::npos) << line;

    std::ifstream a(kExample), b(xml);
    const auto before = Lines(std::string(std::istreambuf_iterator<char>(a), {}));
    const auto after = Lines(std::string(std::istreambuf_iterator<char>(b), {}));
    // Stops the test when the counts differ, because the loop below indexes both lists by the same
    // position and an inserted line would make every later pair differ.
    ASSERT_EQ(before.size(), after.size());
    std::vector<std::string> changed;
    for (size_t i = 0; i < before.size(); ++i)
        if (before[i] != after[i]) changed.push_back(after[i]);
    // Two edits reached the file and each changes two lines, the drawn text and the attribute, so
    // four lines are expected, in file order. For the pressure head the value 10 stays and only
    // its unit changes.
    EXPECT_EQ(changed,
              (std::vector<std::string>{
                  // The drawn texts that showed the old units and value, then the two attributes; the
                  // new unit takes the reference the file gives it elsewhere.
                  R"(      <Text String="10 mm" Font="Calibri" Height="2.5" Width="0" Justification="CenterBottom">)",
                  R"(      <Text String="75.5 kW" Font="Calibri" Height="2.5" Width="0" Justification="CenterBottom">)",
                  R"(      <GenericAttribute Name="DesignPressureHead" AttributeURI="http://sandbox.dexpi.org/rdl/DesignPressureHead" )"
                  R"(Value="10" Format="double" Units="Millimetre" UnitsURI="http://data.posccaesar.org/rdl/RDS1357739"/>)",
                  R"(      <GenericAttribute Name="DesignShaftPower" AttributeURI="http://sandbox.dexpi.org/rdl/DesignShaftPower" )"
                  R"(Value="75.5" Format="double" Units="Kilowatt" UnitsURI="http://data.posccaesar.org/rdl/RDS1330919"/>)",
              }));
}

}  // namespace export_test
}  // namespace
}  // namespace ru380labels::labelhost
