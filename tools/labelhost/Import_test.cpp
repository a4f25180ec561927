/*
 * Checks the import from XML text to a plant the reference host loads, and the command that wraps
 * it. Most tests feed ImportDexpi a string, look at the resulting JSON and then load it into the
 * fixture's host, so that a plant which looks right but cannot be loaded fails too. The tests on
 * the example P&ID read a file from outside the project and skip themselves when it is absent.
 * Those of the command work in temporary folders and check the files it leaves or must not leave.
 */
#include "labelhost/Import.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "labelhost/Render.h"
#include "labelhost/Tour.h"

#include <pugixml.hpp>
#include "RU380Labels/reference_host/PlantFile.h"
#include "RU380Labels/reference_host/registry/RegistryTestSupport.h"
#include "RU380Labels/reference_host/testing/HostTest.h"

namespace ru380labels::labelhost {
namespace {
// A namespace of its own, so that sources built together with this one cannot collide with it.
namespace import_test {

using reference::InputError;

// The example P&ID lives beside the project, never in it; RU380_DEXPI_DIR may name its folder.
const std::string kExample = std::string(std::getenv("RU380_DEXPI_DIR") ? std::getenv("RU380_DEXPI_DIR")
                                                                         : RU380_SOURCE_DIR "/../shared/data/dexpi") +
                             "/C01V04-VER.EX01.xml";

// Binary mode hands the importer the bytes as they are in the file. A missing file would come back
// as an empty string, so the tests check that it exists before calling this.
std::string ReadExample() {
    std::ifstream in(kExample, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

class ImportTest : public reference::HostTest {};

TEST_F(ImportTest, TheExampleBecomesAPlantWithEveryTaggedItemAndAttribute) {
    if (!std::filesystem::exists(kExample)) GTEST_SKIP() << "the example P&ID is not beside the project; RU380_DEXPI_DIR names its folder: " << kExample;
    const ImportResult r = ImportDexpi(ReadExample(), "example.xml");
    // 5 pieces of equipment, 19 nozzles, 4 instruments and 11 valves, as the file holds them.
    EXPECT_EQ(r.labels, 39u);
    // These totals pin the example's content: of the 167 value fields 54 have a units field as
    // well, which is not counted among the 167. A change in what the import takes or skips shows
    // here first.
    EXPECT_EQ(r.attributes, 167u);
    EXPECT_EQ(r.units, 54u);
    EXPECT_EQ(r.skipped.at("InformationFlow"), 6u);

    // The plant goes through its text form, as it would from a file, so the loader's own checks
    // apply to it.
    reference::LoadPlantText(host, r.plant.dump(), "imported.json");
    ASSERT_EQ(host.app->documents->items.size(), 1u);
    const auto doc = host.app->activeDocument;
    EXPECT_EQ(doc->name, "DEXPI Example C01");
    const auto& window = *doc->windows->items.front();
    EXPECT_EQ(window.width, 1680);  // 420 mm at 4 pixels a millimetre
    // The drawing is 297 mm high, and 297 * 4 = 1188.
    EXPECT_EQ(window.height, 1188);

    // A label's first text box is its tag; values, units and the data type follow the attributes.
    const auto pump = host.app->FindObject("P4711 tag");
    ASSERT_TRUE(pump);
    // An object is found by its label's name, a dot and the field id, which is the attribute's
    // name as it stands in the file.
    const auto tag = host.app->FindObject("P4711 tag.TagNameAssignmentClass");
    ASSERT_TRUE(tag);
    EXPECT_EQ(CastRef<reference::RefTextBox>(tag)->text, "P4711");
    const auto power = host.app->FindObject("P4711 tag.DesignShaftPower");
    // The units field has the id of its value field with _U added, and it shows the symbol kW
    // rather than the name the file uses for the unit.
    const auto powerUnits = host.app->FindObject("P4711 tag.DesignShaftPower_U");
    ASSERT_TRUE(power && powerUnits);
    EXPECT_EQ(CastRef<reference::RefTextBox>(power)->text, "60");
    EXPECT_EQ(CastRef<reference::RefTextBox>(powerUnits)->text, "kW");
    // A nozzle's label is named with its equipment, the instrument's tag joins its letters and number.
    EXPECT_TRUE(host.app->FindObject("P4711/N1 tag"));
    EXPECT_TRUE(host.app->FindObject("PI 4712.01 tag"));
    EXPECT_TRUE(host.app->FindObject("73KH12-50 tag"));
    // The pump's symbol carries its outline from the shape catalogue, around its location (84, 143).
    auto symbol = std::dynamic_pointer_cast<reference::RefSymbol>(host.app->FindObject("CentrifugalPump-1").shared());
    // Both halves matter: the object must be a symbol, and it must have got an outline. The lines
    // below read through that outline.
    ASSERT_TRUE(symbol && symbol->outline);
    EXPECT_NEAR(symbol->outline->box.x + symbol->outline->box.width / 2, 84, 0.5);
    EXPECT_NEAR(symbol->outline->box.y + symbol->outline->box.height / 2, 143, 0.5);
    EXPECT_EQ(symbol->outline->graphics.size(), 3u);  // a circle and two lines
}

// The example's valves and instruments stand close together: no field stacked for want of a place
// of its own runs into another text of the sheet, be it a tag, another stack or a drawn text.
TEST_F(ImportTest, TheExamplesStackedFieldsRunIntoNoOtherText) {
    if (!std::filesystem::exists(kExample)) GTEST_SKIP() << "the example P&ID is not beside the project; RU380_DEXPI_DIR names its folder: " << kExample;
    const ImportResult r = ImportDexpi(ReadExample(), "example.xml");
    // The number is fixed so that the check below cannot pass merely because nothing was stacked.
    // It is compared again at the end with the fields actually found in the plant.
    EXPECT_EQ(r.stacked.size(), 87u);
    struct Text {
        std::string name;
        double x0, y0, x1, y1;
        bool stacked;
    };
    std::vector<Text> texts;
    for (const auto& document : r.plant["documents"])
        for (const auto& label : document["sheets"][0]["labels"])
            for (const auto& t : label["textBoxes"]) {
                // The id has to be the one the import used as key in stacked. A box is known by
                // its value field, else by its units field, and plain text by the text itself.
                const std::string id = t.contains("field") ? t["field"]["id"] : t.contains("units") ? t["units"]["id"] : t["text"];
                const double x = t["box"][0], y = t["box"][1], w = t["box"][2], h = t["box"][3];
                const double angle = t.value("angle", 0.0);
                ASSERT_TRUE(angle == 0 || angle == 90) << angle;  // the example's texts run across or upwards
                // Turned by 90 degrees about its middle, a box swaps its sides: one 20 wide and 2
                // high covers 2 across and 20 up. The corners are therefore rebuilt from the
                // middle, not taken from the stored box.
                const double cx = x + w / 2, cy = y + h / 2, across = angle == 0 ? w : h, up = angle == 0 ? h : w;
                texts.push_back({label["name"].get<std::string>() + "." + id, cx - across / 2, cy - up / 2, cx + across / 2,
                                 cy + up / 2, r.stacked.count({label["serverId"], id}) > 0});
            }
    size_t stacked = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        stacked += texts[i].stacked;
        // Starting after i compares each pair once and no text with itself.
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const Text &a = texts[i], &b = texts[j];
            // Two texts the drawing itself placed may overlap, as the import keeps them where they
            // were; only pairs with a stacked field count. Boxes that merely touch are let through
            // by the small margin.
            if ((a.stacked || b.stacked) && std::min(a.x1, b.x1) - std::max(a.x0, b.x0) > 1e-6 &&
                std::min(a.y1, b.y1) - std::max(a.y0, b.y0) > 1e-6)
                ADD_FAILURE() << a.name << " runs into " << b.name;
        }
    }
    // If the ids built above did not match the keys in stacked, fewer fields would be marked and
    // the overlap check would pass without looking at them. This catches that.
    EXPECT_EQ(stacked, 87u);
}

TEST_F(ImportTest, TheTourOfTheImportedExampleRunsEveryCommandAndLeavesItsPictures) {
    if (!std::filesystem::exists(kExample)) GTEST_SKIP() << "the example P&ID is not beside the project; RU380_DEXPI_DIR names its folder: " << kExample;
    // The process number in the name keeps test runs at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("ru380-pidtour-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "pictures");
    std::ostringstream said, out;
    RunImport(kExample, (dir / "pid.json").string(), said);
    // The tour's own output is the failure message, so a failing command can be read straight from
    // the test log.
    EXPECT_EQ(RunTour((dir / "pid.json").string(), out, false, (dir / "pictures").string()), 0) << out.str();
    // The return value alone would not show a command that was left out, so each must also appear
    // by name in the output.
    for (const char* command : {"ModifyField", "DoubleClick", "FormatPainter", "HideLabels", "ShowLabels",
                                "CopyLabelCase", "CaseSelect", "Dimension", "Options", "ThisDocumentOnly", "MarkUp"})
        EXPECT_NE(out.str().find(std::string("RU380Labels.") + command), std::string::npos) << command;
    EXPECT_EQ(out.str().find("ReportError"), std::string::npos) << "no command of the tour fails";
    for (const char* picture : {"01-before.svg", "01-after.svg", "01-field-dialog.svg", "04-hidden-labels.svg",
                                "06-options.svg", "07-after.svg"}) {
        // Being there is not enough: each picture must also parse as XML.
        SCOPED_TRACE(picture);
        pugi::xml_document svg;
        EXPECT_TRUE(svg.load_file((dir / "pictures" / picture).c_str()));
    }
    pugi::xml_document dialog;
    dialog.load_file((dir / "pictures" / "01-field-dialog.svg").c_str());
    // The title shows the attribute DesignShaftPower split into words.
    EXPECT_STREQ(dialog.select_node("/svg/title").node().child_value(), "Field: Design Shaft Power (Case: Design)");
    // The committed value is what the sheet shows afterwards.
    pugi::xml_document after;
    after.load_file((dir / "pictures" / "01-after.svg").c_str());
    // The import gives this field the value 60, so 75 can only come from the tour's edit.
    EXPECT_STREQ(after.select_node("//text[@data-name='P4711 tag.DesignShaftPower']").node().child_value(), "75");
    std::filesystem::remove_all(dir);
}

TEST_F(ImportTest, FormatsChooseTheDataTypeAndAValueThatDoesNotSuitItStaysText) {
    // One attribute for each format, then two odd ones: Weight declares a number but holds a word,
    // and Empty has no value at all.
    const std::string xml = R"(<PlantModel>
      <Equipment ID="V-1" ComponentClass="Vessel">
        <Position><Location X="10" Y="20" Z="0"/></Position>
        <GenericAttributes Set="DexpiAttributes">
          <GenericAttribute Name="TagNameAssignmentClass" Format="string" Value="V101"/>
          <GenericAttribute Name="Volume" Format="double" Value="12.5" Units="MetreCubed"/>
          <GenericAttribute Name="Trays" Format="integer" Value="14"/>
          <GenericAttribute Name="Inspected" Format="dateTime" Value="2024-03-01T10:00:00"/>
          <GenericAttribute Name="Jacketed" Format="boolean" Value="true"/>
          <GenericAttribute Name="Weight" Format="double" Value="heavy"/>
          <GenericAttribute Name="Empty" Format="double"/>
        </GenericAttributes>
      </Equipment>
      <Drawing Name="D"><Extent><Min X="0" Y="0"/><Max X="100" Y="50"/></Extent></Drawing>
    </PlantModel>)";
    const ImportResult r = ImportDexpi(xml, "v.xml");
    const auto& fields = r.plant["documents"][0]["sheets"][0]["labels"][0]["textBoxes"];
    // The value is kept as JSON, so that the comparison includes its type: 12.5 must be a number
    // and true a boolean, not their texts. Weight falls back to the type of a string with its text
    // kept, while Empty keeps the type of its format and holds null.
    struct Expect {
        const char* id;
        int dataType;
        nlohmann::ordered_json value;
    } rows[] = {{"TagNameAssignmentClass", 8, "V101"}, {"Volume", 5, 12.5}, {"Trays", 3, 14},
                {"Inspected", 7, "2024-03-01T10:00:00"}, {"Jacketed", 11, true}, {"Weight", 8, "heavy"},
                {"Empty", 5, nullptr}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const nlohmann::ordered_json* found = nullptr;
        // The boxes are searched by id, because units boxes stand among the value fields and a
        // fixed index would be off after Volume.
        for (const auto& t : fields)
            if (t.contains("field") && t["field"]["id"] == row.id) found = &t["field"];
        ASSERT_TRUE(found);
        EXPECT_EQ((*found)["dataType"], row.dataType);
        EXPECT_EQ((*found)["value"], row.value);
    }
    EXPECT_EQ(r.units, 1u);
    // Weight is still imported as a text field; the count only tells the user that its value did
    // not suit the declared format.
    EXPECT_EQ(r.skipped.at("value not of its format"), 1u);
    reference::LoadPlantText(host, r.plant.dump(), "v.json");
    EXPECT_EQ(CastRef<reference::RefTextBox>(host.app->FindObject("V101 tag.Volume_U"))->text, "m³");
}

TEST_F(ImportTest, BadFilesAreRefusedNamingTheLine) {
    // PlantModel is level 1 and takes 12 columns, and each nested element takes 3. The 256th of
    // them is level 257 and starts at column 13 + 255 * 3 = 778, which is the place the error must
    // name.
    const std::string deep = "<PlantModel>" + [] {
        std::string nested;
        for (int i = 0; i < 300; ++i) nested += "<a>";
        for (int i = 0; i < 300; ++i) nested += "</a>";
        return nested + "</PlantModel>";
    }();
    // Each message is a fragment to be found in the error, so a case names the file, line or
    // column only where it tests them. Among the null references, those in a comment and in CDATA
    // are plain characters and must pass; the one after them, at column 60, is refused. In the
    // scaled outline each number is allowed by itself, but 1e9 times 2 is out of range.
    struct Case {
        std::string xml;
        const char* message;
    } cases[] = {
        {"<PlantModel>\n<Equipment ID=\"a\">\n</PlantModel>", "bad.xml: line 3, column 3: not well-formed XML"},
        {"", "bad.xml: line 1, column 1: not well-formed XML"},
        {"<Drawing/>", "expected a DEXPI plant model (the root element is <Drawing>, not <PlantModel>)"},
        {"<PlantModel>\n  <Drawing Name=\"x\"/>\n</PlantModel>", "expected at least one plant item"},
        {"<PlantModel>\n<Equipment><Position/></Equipment>\n</PlantModel>", "line 2, column 1: expected an ID on every <Equipment>"},
        {"<PlantModel><Equipment ID=\"a\"/>\n<Equipment ID=\"a\"/></PlantModel>",
         "line 2, column 1: expected an ID used once (\"a\" is repeated)"},
        {"<PlantModel><Equipment ID=\"a\"><Position><Location X=\"1e999\"/></Position></Equipment></PlantModel>",
         "expected a number in X (\"1e999\" is none)"},
        {"<PlantModel><Equipment ID=\"a\"/><Drawing><Extent><Min X=\"0\" Y=\"0\"/><Max X=\"0\" Y=\"5\"/></Extent></Drawing></PlantModel>",
         "expected a drawing extent with Max above Min"},
        // Text a plant cannot hold: bytes that are no UTF-8, characters XML has none for, other encodings.
        {"<PlantModel>\n<Equipment ID=\"P\xE9\"/></PlantModel>",
         "bad.xml: line 2, column 17: expected UTF-8 text (the byte 0xE9 is no UTF-8; a file in ISO-8859-1 says so in its "
         "XML declaration)"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><PlantModel><Equipment ID=\"\xC0\xBC\"/></PlantModel>",
         "bad.xml: line 1, column 66: expected UTF-8 text (the byte 0xC0 is no UTF-8)"},
        {"<PlantModel><Equipment ID=\"\xEF\xBF\xBE\"/></PlantModel>",
         "bad.xml: line 1, column 28: expected UTF-8 text (U+FFFE is no character of XML;"},
        {"<PlantModel><Equipment ID=\"a\x01\"/></PlantModel>", "line 1, column 29: expected UTF-8 text (U+0001 is no character of XML"},
        // A character reference gives what the bytes could not: a lone surrogate, a control character.
        {"<PlantModel>\n<Equipment ID=\"a\"><GenericAttributes><GenericAttribute Name=\"A\" Value=\"&#xD800;\"/>"
         "</GenericAttributes></Equipment></PlantModel>",
         "bad.xml: line 2, column 38: expected XML text in the attribute Value (the byte 0xED is no UTF-8)"},
        {"<PlantModel><Equipment ID=\"a\">&#1;</Equipment></PlantModel>",
         "expected XML text in a text (U+0001 is no character of XML)"},
        // The parser cuts a value short at U+0000, so a reference to it is refused where it stands.
        {"<PlantModel><Equipment ID=\"P&#0;X\"/></PlantModel>",
         "bad.xml: line 1, column 29: expected XML text (U+0000 is no character of XML)"},
        {"<PlantModel><!-- &#0; --><Equipment ID=\"a\"><![CDATA[&#0;]]>&#x000;</Equipment></PlantModel>",
         "bad.xml: line 1, column 60: expected XML text (U+0000 is no character of XML)"},
        {"<?xml version='1.0' encoding='windows-1252'?><PlantModel/>",
         "bad.xml: line 1, column 1: expected a P&ID in UTF-8 or ISO-8859-1 (it declares \"windows-1252\")"},
        {std::string("\xFF\xFE<\0P\0", 6), "bad.xml: line 1, column 1: expected a P&ID in UTF-8 or ISO-8859-1 (this one is in UTF-16)"},
        // Nesting is bounded before the tree is walked level by level.
        {deep, "bad.xml: line 1, column 778: expected elements nested at most 256 levels deep"},
        // Every number stays within what the plant loader takes, after placing and scaling too.
        {"<PlantModel><Equipment ID=\"a\"><Position><Location X=\"1e306\"/></Position></Equipment></PlantModel>",
         "expected a number from -1e9 to 1e9 in X (\"1e306\" is beyond)"},
        {"<PlantModel><ShapeCatalogue><Equipment ComponentName=\"S\"><PolyLine><Coordinate X=\"0\" Y=\"0\"/>"
         "<Coordinate X=\"1e9\" Y=\"0\"/></PolyLine></Equipment></ShapeCatalogue>"
         "<Equipment ID=\"a\" ComponentName=\"S\"><Position><Location X=\"0\" Y=\"0\"/></Position><Scale X=\"2\" Y=\"1\"/></Equipment></PlantModel>",
         "line 1, column 93: expected a position within 1e9 of the origin"},
    };
    for (const auto& c : cases) {
        // The cut keeps the deeply nested case from flooding the log, and the printing escapes
        // bytes that are no valid text.
        SCOPED_TRACE(testing::PrintToString(c.xml.substr(0, 120)));
        // A file that is wrongly accepted leaves this text in place, so the check below fails with
        // a readable reason.
        std::string message = "(no error)";
        try {
            ImportDexpi(c.xml, "bad.xml");
        } catch (const InputError& e) {
            message = e.what();
        }
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

// The widest drawing the importer takes makes a plant the loader takes.
TEST_F(ImportTest, TheWidestDrawingLoads) {
    // 100000 mm at 4 pixels a millimetre gives a window of 400000, which the loader has to accept
    // as well.
    const ImportResult r = ImportDexpi("<PlantModel><Equipment ID=\"a\"/><Drawing><Extent><Min X=\"0\" Y=\"0\"/>"
                                       "<Max X=\"100000\" Y=\"100000\"/></Extent></Drawing></PlantModel>",
                                       "wide.xml");
    reference::LoadPlantText(host, r.plant.dump(), "wide.json");
    EXPECT_EQ(host.app->activeDocument->windows->items.front()->width, 400000);
}

TEST_F(ImportTest, AFileDeclaredInIso8859_1IsReadInIt) {
    // The bytes E9 and B0 are one character each in this encoding but no valid UTF-8 here, so they
    // come through only if the declaration is followed. The literal is split before the C because
    // C is a hex digit and would join the escape.
    const ImportResult r = ImportDexpi(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<PlantModel><Equipment ID=\"E\"><GenericAttributes>"
        "<GenericAttribute Name=\"TagNameAssignmentClass\" Value=\"P\xE9 \xB0" "C\"/></GenericAttributes></Equipment></PlantModel>",
        "latin1.xml");
    EXPECT_EQ(r.plant["documents"][0]["sheets"][0]["labels"][0]["name"], "P\u00e9 \u00b0C tag");
}

TEST_F(ImportTest, AFileTooLargeIsRefusedBeforeItIsRead) {
    reference::TempFolder dir;
    const std::string big = dir.File("big.xml");
    // The stream is a temporary that closes at the end of the statement, so the text is written
    // out before the file is resized.
    std::ofstream(big) << "<PlantModel>";
    // One byte over the limit: 32 * 1048576 + 1 = 33554433.
    std::filesystem::resize_file(big, (size_t{32} << 20) + 1);  // sparse: nothing is written
    std::ostringstream said;
    try {
        RunImport(big, dir.File("p.json"), said);
        ADD_FAILURE() << "no error";
    } catch (const InputError& e) {
        // The whole message is compared. The file is no complete XML either, so an error about its
        // size shows that this was checked before the parsing.
        EXPECT_EQ(std::string(e.what()), big + ": the P&ID file is larger than 32 MiB");
    }
    // A refused import must not leave a plant behind.
    EXPECT_FALSE(std::filesystem::exists(dir.File("p.json")));
}

TEST_F(ImportTest, TheCommandWritesThePlantAndSaysWhatItSkipped) {
    const auto dir = std::filesystem::temp_directory_path() / ("ru380-import-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto in = dir / "p.xml", out = dir / "p.json";
    // Gadget stands for an element the import has no use for, given twice to show that skipped
    // elements are counted by name. There is no Drawing, and the equipment still has to end up in
    // a document.
    std::ofstream(in) << "<PlantModel><Equipment ID=\"E\"><GenericAttributes><GenericAttribute Name=\"TagNameAssignmentClass\" "
                         "Format=\"string\" Value=\"E1\"/></GenericAttributes></Equipment><Gadget/><Gadget/></PlantModel>";
    std::ostringstream said;
    EXPECT_EQ(RunImport(in.string(), out.string(), said), 0);
    // The only attribute is the tag, which counts as an attribute field like others. The summary
    // is compared in full, so a change to its wording has to be made here too.
    EXPECT_EQ(said.str(), "imported 1 labels with 1 attribute fields (0 with units) into " + out.string() +
                              "\nskipped: 2 Gadget\n");
    // Loading from the written file, not from memory, proves that what reached the disk is
    // complete.
    reference::LoadPlantFile(host, out.string());
    EXPECT_TRUE(host.app->FindObject("E1 tag"));
    // No partly written file may remain beside the finished plant.
    EXPECT_FALSE(std::filesystem::exists(out.string() + ".part"));
    // An unwritable target leaves nothing behind and says so.
    EXPECT_THROW(RunImport(in.string(), (dir / "no" / "such" / "p.json").string(), said), InputError);
    std::filesystem::remove_all(dir);
}

}  // namespace import_test
}  // namespace
}  // namespace ru380labels::labelhost
