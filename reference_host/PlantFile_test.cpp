/*
 * Drives the plant loader from both ends: faulty JSON must be refused with a message naming the
 * source, the place and what was expected, and good JSON must build the right model. A plant goes
 * in by file, by text or as a parsed document, and the tests compare the hosts that result through
 * their printed form or their drawn texts. Refusals are caught as PlantError and their texts
 * compared. Loads go into a new ReferenceHost wherever an earlier plant could disturb the result,
 * since names and ids already loaded stay in a host. The hash that finds repeats is a global
 * function pointer, so the test that swaps it has to put it back.
 */
#include "RU380Labels/reference_host/PlantFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "labelhost/Show.h"

#include "RU380Labels/reference_host/registry/RegistryStore.h"
#include "RU380Labels/reference_host/registry/RegistryTestSupport.h"
#include "RU380Labels/reference_host/testing/HostTest.h"
#include "RU380Labels/settings/Settings.h"

namespace ru380labels::reference {
namespace {

// Adds one helper to the host fixture, for tests that care only about the message a text is
// refused with. Tests that look at the loaded model use the fixture's own host or declare hosts
// themselves.
class PlantFileTest : public HostTest {
protected:
    // Gives the message a plant text is refused with. Each call loads into its own host, so names
    // left by a load that stopped halfway cannot show up as repeats in the next call. Only
    // PlantError is caught; another exception type escapes and fails the test.
    std::string ErrorOf(const std::string& text) {
        ReferenceHost fresh;
        try {
            LoadPlantText(fresh, text, "p.json");
        } catch (const PlantError& e) {
            return e.what();
        }
        // Success comes back as a text too, so a table row that should fail but loads shows this
        // in its mismatch, and a test can ask for it when a plant has to load.
        return "(no error)";
    }
};

TEST_F(PlantFileTest, SamplePlantLoads) {
    // The path starts at the source folder given by the build, so the test does not depend on the
    // folder it is run from.
    LoadPlantFile(host, std::string(RU380_SOURCE_DIR) + "/samples/plant.json");
    ASSERT_EQ(host.app->documents->items.size(), 2u);
    EXPECT_EQ(host.app->activeDocument->name, "PID-C01V04");
    auto label = TryCastRef<RefSymbol>(host.app->FindObject("H1007 tag"));
    // An assertion that ends the test here, because the lines below look into the label's record
    // and would otherwise work on a null reference.
    ASSERT_TRUE(label);
    auto record = host.RecordOf(label);
    EXPECT_EQ(record->serverId, "LBL-H1007");
    EXPECT_EQ(record->EffectiveCase(), "2");
    // Values are kept by case id, as texts: the label's effective case is "2", and 42.5 is the
    // AREA value stored under that key. The drawing test further down expects the same value shown
    // as 42.50.
    EXPECT_TRUE(record->fields.at("AREA")->Stored().values.at("2") == Variant(42.5));
    // The list of units is one text with a carriage return and line feed between entries and none
    // after the last.
    EXPECT_EQ(record->unitsFields.at("AREA_U")->StoredUnits().unitsList, "m2\r\nft2");
    EXPECT_TRUE(record->fields.at("SERVICE")->Stored().fixedOptions);
    EXPECT_TRUE(host.IsHidden(TryCastRef<RefSymbol>(host.app->FindObject("V4752 tag"))));
    EXPECT_EQ(host.server->cases.size(), 3u);
    EXPECT_TRUE(host.server->settings.at("Label_DisplayHeldFlag") == Variant(true));
    auto pi = host.RecordOf(host.app->FindObject("PI4750 tag"));
    EXPECT_EQ(pi->fields.at("CAL")->Stored().values.at("1"), Variant(MakeDate(2026, 3, 15)));
    EXPECT_TRUE(TheJournal().Entries().empty()) << "loading is the host's own doing";
}

TEST_F(PlantFileTest, BadInputNamesTheFileThePlaceAndWhatWasExpected) {
    // Each row pairs a plant with a piece of the message it must give. Rows starting with
    // "p.json:" pin the path from the top; the others leave out the front of a long path. Columns
    // count from 1: in the first row the third line has four spaces, then the brace in column 5,
    // and the stray closing brace falls in column 14. Limits are tried one step outside where that
    // matters, such as 4294967296 for a REG_DWORD that ends at 4294967295, or a height of 1000001
    // against 1000000.
    const std::pair<const char*, const char*> cases[] = {
        {"{\n  \"documents\": [\n    {\"name\": }\n  ]\n}", "p.json: line 3, column 14: malformed JSON"},
        {"[]", "p.json: the top level: expected an object"},
        {"{}", "p.json: the top level: expected a member \"documents\""},
        {R"({"documents": [{"name": "D", "sheets": [{"labels": [{"name": "L", "textBoxes": [
            {"field": {"id": "F", "dataType": 4}}]}]}]}]})",
         "p.json: documents[0].sheets[0].labels[0].textBoxes[0].field.dataType: expected a data type code"},
        {R"({"documents": [{"name": "D", "sheets": [{"labels": [{"name": "L", "textBoxes": [
            {"field": {"id": "F", "dataType": 3, "value": 99999999999}}]}]}]}]})",
         "field.value: expected a whole number from -2147483648 to 2147483647 (an integer field)"},
        {R"({"documents": [{"name": "D", "sheets": [{"labels": [{"name": "L", "textBoxes": [
            {"field": {"id": "F", "dataType": 11, "values": {"1": "yes"}}}]}]}]}]})",
         "field.values.1: expected true or false (a Boolean field)"},
        {R"({"documents": [{"name": "D", "sheets": [], "colour": 1}]})",
         "p.json: documents[0].colour: expected one of the members"},
        {R"({"documents": [{"name": "D", "sheets": []}], "selection": ["ghost"]})",
         "p.json: selection[0]: expected the name of a drawing object (\"ghost\" is none)"},
        {R"({"documents": [{"name": "D", "sheets": [{"labels": [{"name": "L", "textBoxes": [
            {"field": {"id": "F", "dataType": 7, "value": "31/12/2026"}}]}]}]}]})",
         "field.value: expected a date"},
        {R"({"documents": [{"name": "D", "sheets": [{"labels": [{"name": "L", "textBoxes": [
            {"field": {"id": "F", "dataType": 7, "value": 1e300}}]}]}]}]})",
         "field.value: expected a date within the years 100 to 9999"},
        {R"({"documents": [{"name": "D", "sheets": [{"labels": [{"name": "L", "textBoxes": [
            {"field": {"id": "F", "dataType": 7, "values": {"1": -1e300}}}]}]}]}]})",
         "field.values.1: expected a date within the years 100 to 9999"},
        {R"({"documents": [{"name": "D", "sheets": [{"labels": [{"name": "L", "textBoxes": [
            {"field": {"id": "F", "dataType": 7, "value": "2024-01-01T-1:-5:-9"}}]}]}]}]})",
         "field.value: expected a date"},
        {R"({"documents": [{"name": "D", "sheets": [{"labels": [{"name": "L", "textBoxes": []},
            {"name": "L", "textBoxes": []}]}]}]})",
         "labels[1].name: expected an object name used once"},
        {R"({"documents": [{"name": "D", "sheets": []}], "activeDocument": "E"})", "activeDocument: expected"},
        {R"({"documents": [], "registry": [{"key": "Software\\X", "name": "N", "kind": "REG_SZ", "value": "v"}]})",
         "registry[0].key: expected a key path starting with HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE"},
        {R"({"documents": [], "registry": [{"key": "HKCU\\X", "name": "N", "kind": "REG_WORD", "value": 1}]})",
         "registry[0].kind: expected a value kind"},
        {R"({"documents": [], "registry": [{"key": "HKCU\\X", "name": "N", "kind": "REG_DWORD", "value": 4294967296}]})",
         "registry[0].value: expected a whole number from -2147483648 to 4294967295 (a REG_DWORD value)"},
        {R"({"documents": [], "registry": [{"key": "HKCU\\X", "name": "N", "kind": 3, "bytes": "0g"}]})",
         "registry[0].bytes: expected bytes written in hex"},
        {R"({"documents": [], "registry": [{"key": "HKCU\\X\\\\Y", "name": "N", "kind": 3, "bytes": ""}]})",
         "registry[0]: expected a registry value that can be written"},
        {R"({"documents": [], "dataServer": "no"})", "p.json: dataServer: expected true or false"},
        // Numbers the parser cannot hold, and unsigned numbers that would wrap to negative ones.
        {R"({"title": 1e400, "documents": []})", "p.json: line 1, column 15: a number too large for a double (1e400)"},
        {R"({"documents": [], "locale": 18446744073709551615})", "p.json: locale: expected a whole number"},
        {R"({"documents": [], "cases": [{"id": 9223372036854775808, "name": "x"}]})", "cases[0].id: expected a whole number"},
        {R"({"documents": [{"name": "D", "window": {"width": 18446744073709551615}, "sheets": []}]})",
         "documents[0].window.width: expected a whole number"},
        {R"({"documents": [], "titel": "x"})", "p.json: titel: expected one of the members title, privileges, cases, "},
        {R"({"documents": [], "titel": "x"})", "(\"titel\" is unknown; did you mean \"title\"?)"},
        {R"({"documents": [], "setings": {}})", "(\"setings\" is unknown; did you mean \"settings\"?)"},
        // What a picture cannot draw: no size, a size past any screen, coordinates whose arithmetic overflows.
        {R"({"documents": [{"name": "D", "window": {"width": -1600}, "sheets": []}]})",
         "p.json: documents[0].window.width: expected a size in pixels from 1 to 1000000"},
        {R"({"documents": [{"name": "D", "window": {"height": 1000001}, "sheets": []}]})",
         "p.json: documents[0].window.height: expected a size in pixels from 1 to 1000000"},
        {R"({"documents": [{"name": "D", "window": {"scale": 1e300}, "sheets": []}]})",
         "p.json: documents[0].window.scale: expected a scale greater than 0 and at most 10000"},
        {R"({"documents": [{"name": "D", "window": {"origin": [0, -1e308]}, "sheets": []}]})",
         "p.json: documents[0].window.origin[1]: expected a coordinate from -1e9 to 1e9 model units"},
        {R"({"documents": [{"name": "D", "sheets": [{"labels": [{"name": "L", "at": [1e308, 0], "textBoxes": []}]}]}]})",
         "p.json: documents[0].sheets[0].labels[0].at[0]: expected a coordinate from -1e9 to 1e9 model units"},
        {R"({"documents": [{"name": "D", "sheets": [{"labels": [{"name": "L", "textBoxes": [{"box": [0, 0, -5, 2]}]}]}]}]})",
         "p.json: documents[0].sheets[0].labels[0].textBoxes[0].box[2]: expected a width of 0 or more"},
        {R"({"documents": [{"name": "D", "sheets": [{"objects": [{"name": "O", "box": [0, 0, 5, -2]}]}]}]})",
         "p.json: documents[0].sheets[0].objects[0].box[3]: expected a height of 0 or more"},
        {R"({"documents": [{"name": "D", "sheets": [{"objects": [{"name": "O", "graphics": [{"line": [0, 0, 2e9, 0]}]}]}]}]})",
         "p.json: documents[0].sheets[0].objects[0].graphics[0].line[2]: expected a coordinate from -1e9 to 1e9"},
        {R"({"documents": [{"name": "D", "sheets": [{"labels": [{"name": "L", "textBoxes": [
            {"field": {"id": "F", "dataType": 3, "value": 18446744073709551615}}]}]}]}]})",
         "field.value: expected a whole number from -2147483648 to 2147483647 (an integer field)"},
        // Whatever would silently replace an earlier entry.
        {R"({"documents": [], "title": "a", "title": "b"})", "p.json: title: expected each member once (\"title\" is repeated)"},
        {R"({"documents": [{"name": "D", "sheets": [{"labels": [{"name": "L", "textBoxes": [
            {"field": {"id": "F", "value": "a", "value": "b"}}]}]}]}]})",
         "p.json: documents[0].sheets[0].labels[0].textBoxes[0].field.value: expected each member once"},
        {R"({"documents": [{"name": "D", "sheets": [{"labels": [{"name": "L", "textBoxes": [
            {"field": {"id": "F"}}, {"name": "second", "field": {"id": "F"}}]}]}]}]})",
         "labels[0].textBoxes[1].field.id: expected a field id used once in the label (\"F\" is repeated)"},
        {R"({"documents": [{"name": "D", "sheets": [{"labels": [{"name": "L", "textBoxes": [
            {"units": {"id": "U"}}, {"name": "second", "units": {"id": "U"}}]}]}]}]})",
         "textBoxes[1].units.id: expected a units-field id used once in the label"},
        {R"({"documents": [{"name": "D", "id": 7, "sheets": []}, {"name": "E", "id": "7", "sheets": []}]})",
         "documents[1].id: expected a document id used once (\"7\" is repeated)"},
        {R"({"documents": [{"name": "D", "sheets": [{"objects": [{"name": "P1", "serverId": "S"}],
            "labels": [{"name": "L", "serverId": "S", "textBoxes": []}]}]}]})",
         "labels[0].serverId: expected a server id used once (\"S\" is repeated)"},
        {R"({"documents": [], "cases": [{"id": 1, "name": "a"}, {"id": 1, "name": "b"}]})",
         "cases[1].id: expected a case id used once (\"1\" is repeated)"},
    };
    // The expected text may stand anywhere in the message, so two rows can test different parts of
    // one long message, as the two "titel" rows do: one for the list of members, one for the
    // suggestion.
    for (const auto& [text, expected] : cases) {
        const auto message = ErrorOf(text);
        EXPECT_NE(message.find(expected), std::string::npos) << message;
    }
    ReferenceHost fresh;
    try {
        LoadPlantFile(fresh, "/no/such/plant.json");
        FAIL();
    } catch (const PlantError& e) {
        // Here the whole message is compared: nothing was parsed, so it holds the path and the
        // reason but no line, column or member.
        EXPECT_STREQ(e.what(), "/no/such/plant.json: cannot open the plant file");
    }
}

// A plant's text builds its labels and drawing objects one at a time; what it builds is what the
// whole parsed document builds, whatever the spacing, the braces in texts or the nesting.
TEST_F(PlantFileTest, LabelsReadOneAtATimeLoadAsTheWholeDocumentDoes) {
    // Opened as binary so that the bytes in memory are those on disk, with no line ends
    // translated; positions in the text then mean the same as positions in the file.
    std::ifstream in(std::string(RU380_SOURCE_DIR) + "/samples/plant.json", std::ios::binary);
    const std::string sample((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Small but awkward on purpose. The first label's name holds braces, an escaped quote and an
    // opening bracket, which a scan that counts brackets without following strings would take for
    // structure. Tabs, a line break and spaces before colons lie between items, an escaped letter
    // is followed by a brace inside a text, and defaultCase, cases and settings come after the
    // labels.
    const std::string odd = "{\"documents\":[{\"name\":\"D\",\"sheets\":[{\"labels\":[{\"name\":\"L}{\\\"[\",\"at\":[1,2],"
                            "\"textBoxes\":[{\"field\":{\"id\":\"F\",\"dataType\":3,\"value\":7}}]},\n\t {\"name\" : \"M\" ,"
                            "\"textBoxes\":[{\"field\":{\"id\":\"G\",\"dataType\":5,\"values\":{\"1\":-2.5e-3}}},{\"text\":\"\\u00e9}\"}]}\r\n],"
                            "\"objects\":[{\"name\":\"P\",\"box\":[0,0,10,10],\"graphics\":[{\"circle\":[5,5,4]}]},"
                            "{\"name\":\"Q\",\"kind\":\"other\",\"type\":3}]},{\"labels\":[]}],\"defaultCase\":1}],"
                            "\"cases\":[{\"id\":1,\"name\":\"Design\"}],\"settings\":{\"Label_DisplayHeldFlag\":true}}";
    // Over a megabyte, with each sheet's objects after its labels, which load after them.
    std::string large = R"({"documents": [{"name": "D", "sheets": [)";
    // Three sheets of 1000 labels at roughly 370 bytes each make about 1.1 million bytes, just
    // over the 1048576 asserted below. The 300-letter value changes its letter from one label to
    // the next, so a label built from its neighbour's text would show a different value.
    for (int s = 0; s < 3; ++s) {
        large += std::string(s ? "," : "") + R"({"labels": [)";
        for (int i = 0; i < 1000; ++i)
            large += (i ? "," : "") + std::string(R"({"name": "L)") + std::to_string(s) + "-" + std::to_string(i) +
                     R"(", "textBoxes": [{"field": {"id": "F", "value": ")" + std::string(300, 'a' + i % 26) + R"("}}]})";
        large += R"(], "objects": [{"name": "P)" + std::to_string(s) + R"(", "box": [0, 0, 1, 1]}]})";
    }
    large += "]}]}";
    // Keeps the large case large: if the generated labels are made shorter, the test stops here
    // instead of quietly comparing a smaller text.
    ASSERT_GT(large.size(), size_t{1} << 20);
    TempFolder dir;
    // The stream that writes the file is a temporary, so it is closed, and the file complete,
    // before the loads below begin. The same file name is used in each round, and opening it again
    // replaces the earlier text.
    for (const std::string& text : {sample, odd, large}) {
        // From a file, the parts are read from the file again once its text is checked and freed.
        std::ofstream(dir.File("p.json"), std::ios::binary) << text;
        // One host for each way in: the whole parsed document, the text, and the file. They must
        // be separate, because a second load into the same host would meet its own names again.
        ReferenceHost whole, parts, file;
        LoadPlant(whole, ParseJson(text, "p.json"), "p.json");
        LoadPlantText(parts, text, "p.json");
        LoadPlantFile(file, dir.File("p.json"));
        std::ostringstream a, b, c;
        labelhost::ShowPlant(whole, a);
        labelhost::ShowPlant(parts, b);
        labelhost::ShowPlant(file, c);
        // The printed plants are compared as texts, so a difference in anything ShowPlant prints
        // fails here. With the parsed document as the common side, two comparisons cover all three
        // ways.
        EXPECT_EQ(a.str(), b.str());
        EXPECT_EQ(a.str(), c.str());
        // Three empty outputs would be equal as well; a minimum length makes sure something was
        // printed.
        EXPECT_GT(a.str().size(), 200u);
    }
    // This local host hides the fixture's for the rest of the test. The checks below look at the
    // odd plant directly, as equal printouts alone would not show that all three loads had not
    // made the same mistake.
    ReferenceHost host;
    LoadPlantText(host, odd, "p.json");
    // Looked up by the decoded name: the backslash before the quote belongs to the JSON spelling
    // and is gone after parsing.
    ASSERT_TRUE(host.app->FindObject("L}{\"["));
    const auto p = TryCastRef<RefSymbol>(host.app->FindObject("P"));
    ASSERT_TRUE(p && p->outline);
    ASSERT_EQ(p->outline->graphics.size(), 1u);
    EXPECT_EQ(p->outline->graphics[0].values, (std::vector<double>{5, 5, 4}));
    // Exact comparison of a real is sound here, since the JSON number and the C++ literal are the
    // same decimal and give the same double.
    EXPECT_EQ(host.RecordOf(host.app->FindObject("M"))->fields.at("G")->Stored().values.at("1"), Variant(-2.5e-3));
}

// A fresh host's labels are drawn as each loads; a host holding a drawing already draws the whole
// model after the load. Both show the same texts and hide the same labels.
TEST_F(PlantFileTest, LabelsDrawnAsTheyLoadShowWhatTheWholeDrawingShows) {
    const std::string sample = std::string(RU380_SOURCE_DIR) + "/samples/plant.json";
    ReferenceHost fresh, holding;
    // Gives the second host a drawing first, which puts it on the other path when the sample is
    // loaded into it.
    LoadPlantText(holding, R"({"documents": [{"name": "Other", "sheets": [{"labels": [{"name": "X",
        "textBoxes": [{"field": {"id": "F", "value": "x"}}]}]}]}]})", "other.json");
    LoadPlantFile(fresh, sample);
    LoadPlantFile(holding, sample);
    // Writes one line for each symbol that has children, in document, sheet and object order, with
    // each text box's text in brackets. Brackets inside a text are its own, so "75 [H]" comes out
    // as [75 [H]]. Symbols without children are left out.
    const auto drawn = [](ReferenceHost& h) {
        std::string out;
        for (const auto& doc : h.app->documents->items)
            for (const auto& sheet : doc->sheets)
                for (const auto& o : sheet->objects->items)
                    if (const auto* s = o->AsSymbol(); s && !s->Children().empty()) {
                        out += o->name + (o->hidden ? " (hidden):" : ":");
                        for (const auto& c : s->Children())
                            if (const auto tb = TryCastRef<RefTextBox>(c)) out += " [" + tb->text + "]";
                        out += "\n";
                    }
        return out;
    };
    EXPECT_EQ(drawn(fresh), "P4711 tag: [P4711] [16.0] [bar] [75 [H]] [kW] [Pump]\n"
                            "H1007 tag: [H1007] [42.50] [m2] [<undefined>] [kW] [Crude pre-heat] [*** [S]]\n"
                            "PI4750 tag: [PI 4750] [Indicator] [2026-03-15] [False]\n"
                            "V4752 tag (hidden): [V4752]\n"
                            "C01 stream 1: [1050] [kg/h]\n");
    // Loading adds to what a host holds, so the earlier document's line stays in front and the
    // sample's lines follow unchanged.
    EXPECT_EQ(drawn(holding), "X: [x]\n" + drawn(fresh));
}

// A part built from its place is what was checked there; what the file holds there now, if it
// was changed since, is refused rather than loaded.
TEST_F(PlantFileTest, APartReadAgainIsRefusedWhenItIsNoLongerWhatWasChecked) {
    const std::string text = R"({"a": [{"x": 1}, 2]})";
    // The third argument names the array whose object items are to be kept as places in the text
    // rather than built at once; EachItem later asks a reader for the text at those places.
    const nlohmann::json parsed = ParseJson(text, "p.json", {{"a"}});
    const std::string source = "p.json";
    const JsonNode a = JsonNode(parsed, "", source)["a"];
    std::vector<std::string> seen;
    // Makes a reader that serves pieces of the given text as if it were the file's present
    // content. The inner function copies that text, because the parameter is gone once this one
    // returns; the other two variables outlive it and are held by reference. What it records is
    // the piece of the original text, which shows which range was asked for.
    const auto readFrom = [&](const std::string& now) {
        return [&, now](uint64_t begin, uint64_t end) {
            seen.push_back(text.substr(begin, end - begin));
            return now.substr(begin, end - begin);
        };
    };
    a.EachItem(readFrom(text), [&](const JsonNode& item) { seen.push_back(item.Path() + " " + std::to_string(item.Size())); });
    // The order shows the item's text being fetched just before the item is handed over. Its range
    // runs from 7 up to but not including 15, the eight characters of the object. The plain number
    // 2 causes no read: only one piece was recorded.
    EXPECT_EQ(seen, (std::vector<std::string>{R"({"x": 1})", "a[0] 1", "a[1] 0"}));
    // Three ways for bytes 7 to 15 to have changed: they no longer parse, the text ends one
    // character early, or they parse well but as an array where an object was checked. The last
    // shows that valid JSON is not enough. All three give the same message at the item's place.
    for (const std::string& now : {std::string(R"({"a": [{"x": }, 2]})"), std::string(R"({"a": [{"x": 1)"),
                                   std::string(R"({"a": [["x", 1], 2]})")}) {
        try {
            a.EachItem(readFrom(now), [](const JsonNode&) {});
            // Records a failure without leaving the test, so the remaining texts are still tried.
            ADD_FAILURE() << now;
        } catch (const InputError& e) {
            EXPECT_STREQ(e.what(), "p.json: a[0]: the input is not what it was when it was first read (was it changed?)");
        }
    }
}

// All of the text is read before any of it loads: a fault anywhere in it is the one reported, not
// a label's whose text comes first; items that are no objects are refused as ever.
TEST_F(PlantFileTest, TheWholeTextIsCheckedBeforeALabelLoads) {
    // Holds a wrong data type code and leaves the outermost object open, so each row decides how
    // the text goes on. With only a closing brace added, the text is whole and the label's fault
    // is reported; with a later fault added, that one must win.
    const std::string badLabel = R"({"documents": [{"name": "D", "sheets": [{"labels": [{"name": "L", "textBoxes": [
            {"field": {"id": "F", "dataType": 4}}]}]}]}])";
    // On the second line the shared text ends in column 56, so the stray brace after a comma and a
    // space is in column 59. For the oversized number the column is that of its last character:
    // 1e999 takes columns 68 to 72.
    const std::pair<std::string, std::string> cases[] = {
        {badLabel + ", }", "p.json: line 2, column 59: malformed JSON: syntax error while parsing object key - unexpected '}'; expected string literal"},
        {badLabel + R"(, "title": "a", "title": "b"})", "p.json: title: expected each member once (\"title\" is repeated)"},
        {badLabel + R"(, "title": 1e999})", "p.json: line 2, column 72: a number too large for a double (1e999)"},
        {badLabel + "}", "p.json: documents[0].sheets[0].labels[0].textBoxes[0].field.dataType: expected a data type code: "
                         "1 enumeration, 3 integer, 5 real, 7 date, 8 string or 11 Boolean"},
        {R"({"documents": [{"name": "D", "sheets": [{"labels": [{"name": "L", "textBoxes": []}, 3]}]}]})",
         "p.json: documents[0].sheets[0].labels[1]: expected an object"},
        {R"({"documents": [{"name": "D", "sheets": [{"objects": [[]]}]}]})",
         "p.json: documents[0].sheets[0].objects[0]: expected an object"},
        {R"({"documents": [{"name": "D", "sheets": [{"labels": {"name": "L"}}]}]})",
         "p.json: documents[0].sheets[0].labels: expected an array"},
        {R"({"documents": [{"name": "D", "sheets": [{"labels": [{"name": "L", "textBoxes": [], "name": "M"}]}]}]})",
         "p.json: documents[0].sheets[0].labels[0].name: expected each member once (\"name\" is repeated)"},
        {R"({"documents": [{"name": "D", "sheets": [{"labels": [{"name": "L", "textBoxes": []}]}], "defaultCase": []}]})",
         "p.json: documents[0].defaultCase: expected an id (a text or a whole number)"},
    };
    // Compared as whole messages, unlike the larger table above, so extra words or a different
    // place would fail.
    for (const auto& [text, expected] : cases) EXPECT_EQ(ErrorOf(text), expected) << text;
}

// A fault's place is found behind a value nested deeper than a stack would go, in a plant read
// whole and in a label built from its place in the text alike.
TEST_F(PlantFileTest, AFaultIsNamedBehindDeepNesting) {
    // 30000 arrays inside one another. Code that called itself once per level while looking for a
    // fault's place could run out of stack here.
    const std::string deep = std::string(30000, '[') + std::string(30000, ']');
    // In both rows the nested value stands before the faulty member in the text, so finding the
    // fault means getting past it. In the first it lies in the plant's settings, in the second
    // inside a label.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"settings": {"a": )" + deep + R"(}, "title": 5, "documents": []})", "p.json: title: expected a text"},
        {R"({"documents": [{"name": "D", "sheets": [{"labels": [{"name": "L", "textBoxes": []}, )"
         R"({"name": "M", "textBoxes": [], "at": )" + deep + R"(, "case": []}]}]}]})",
         "p.json: documents[0].sheets[0].labels[1].case: expected an id (a text or a whole number)"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(ErrorOf(text), expected);
        ReferenceHost fresh;
        try {
            // The same text again as one parsed document, which must name the same place as the
            // text load just above.
            LoadPlant(fresh, ParseJson(text, "p.json"), "p.json");
            ADD_FAILURE() << expected;
        } catch (const PlantError& e) {
            EXPECT_EQ(e.what(), expected);
        }
    }
}

// Every name and server id of a plant is kept once, however many there are; the first to repeat
// one is refused at its place, a name a text box is given by its label's included.
TEST_F(PlantFileTest, ARepeatedNameOrServerIdIsFoundAmongThousands) {
    // Each of the 3000 labels ends in a comma, so the piece passed in must hold at least one
    // label; it becomes item 3000. The labels have no server id, and their text boxes no names,
    // which leaves both to be derived from the label's name.
    const auto plant = [](const std::string& last) {
        std::string labels;
        for (int i = 0; i < 3000; ++i)
            labels += R"({"name": "L)" + std::to_string(i) + R"(", "textBoxes": [{"field": {"id": "F"}}, {"text": "t"}]},)";
        return R"({"documents": [{"name": "D", "sheets": [{"labels": [)" + labels + last + "]}]}]}";
    };
    // The rows cover a repeated label name, a server id equal to the name of a label that gave
    // none, a label named like the text box made from L12 and its field F, and a text box named
    // like the second, unnamed box of L2.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"name": "L2999", "serverId": "S", "textBoxes": []})",
         "p.json: documents[0].sheets[0].labels[3000].name: expected an object name used once (\"L2999\" is repeated)"},
        {R"({"name": "M", "serverId": "L17", "textBoxes": []})",
         "p.json: documents[0].sheets[0].labels[3000].serverId: expected a server id used once (\"L17\" is repeated)"},
        {R"({"name": "L12.F"})", "p.json: documents[0].sheets[0].labels[3000].name: expected an object name used once "
                                 "(\"L12.F\" is repeated)"},
        {R"({"name": "L3000", "textBoxes": [{"text": "x"}, {"name": "L2.text2"}]})",
         "p.json: documents[0].sheets[0].labels[3000].textBoxes[1]: expected an object name used once (\"L2.text2\" is repeated)"},
    };
    for (const auto& [last, expected] : cases) EXPECT_EQ(ErrorOf(plant(last)), expected);
    ReferenceHost host;
    // The field id L2.F is the same text as an existing object's name, but the box it names
    // becomes L3000.L2.F, so nothing repeats. The server then has 3001 records, one per label and
    // none for the text boxes.
    LoadPlantText(host, plant(R"({"name": "L3000", "textBoxes": [{"field": {"id": "L2.F"}}]})"), "p.json");
    EXPECT_EQ(host.server->itemRecords.size(), 3001u);
    EXPECT_TRUE(host.app->FindObject("L3000.L2.F"));
}

// Repeats are found by hash and told apart by text: with every text of one hash, each check looks
// through what the plant added, and finds the same repeats (of symbols without an item record on the
// server's list too) and nothing else.
TEST_F(PlantFileTest, RepeatsAreToldApartWhereHashesMeet) {
    // The same idea with 200 labels, which with their boxes and the three objects make over 600
    // names. When all hashes are equal each check compares with what came before, so the work
    // grows with the square of that number. The objects differ in how they are recorded, yet each
    // one's name must still count as a taken server id.
    const auto plant = [](const std::string& last) {
        std::string labels;
        for (int i = 0; i < 200; ++i)
            labels += R"({"name": "L)" + std::to_string(i) + R"(", "textBoxes": [{"field": {"id": "F"}}, {"text": "t"}]},)";
        return R"({"documents": [{"name": "D", "sheets": [{"objects": [{"name": "P1", "labelRecord": false},
            {"name": "P2", "itemKind": -1}, {"name": "P3"}], "labels": [)" + labels + last + "]}]}]}";
    };
    const std::pair<std::string, std::string> cases[] = {
        {R"({"name": "L199", "serverId": "S", "textBoxes": []})", "labels[200].name: expected an object name used once (\"L199\" is repeated)"},
        {R"({"name": "P2", "textBoxes": []})", "labels[200].name: expected an object name used once (\"P2\" is repeated)"},
        {R"({"name": "M", "serverId": "L17", "textBoxes": []})", "labels[200].serverId: expected a server id used once (\"L17\" is repeated)"},
        {R"({"name": "M", "serverId": "P1", "textBoxes": []})", "labels[200].serverId: expected a server id used once (\"P1\" is repeated)"},
        {R"({"name": "M", "serverId": "P2", "textBoxes": []})", "labels[200].serverId: expected a server id used once (\"P2\" is repeated)"},
        {R"({"name": "M", "serverId": "P3", "textBoxes": []})", "labels[200].serverId: expected a server id used once (\"P3\" is repeated)"},
        {R"({"name": "L12.F"})", "labels[200].name: expected an object name used once (\"L12.F\" is repeated)"},
        {R"({"name": "M", "textBoxes": [{"text": "x"}, {"name": "L2.text2"}]})",
         "labels[200].textBoxes[1]: expected an object name used once (\"L2.text2\" is repeated)"},
        {R"({"name": "M", "textBoxes": [{"name": "M"}]})", "labels[200].textBoxes[0]: expected an object name used once (\"M\" is repeated)"},
        {R"({"name": "M", "kind": -1, "textBoxes": []}, {"name": "N", "serverId": "M", "textBoxes": []})",
         "labels[201].serverId: expected a server id used once (\"M\" is repeated)"},
    };
    // Remembers the hash in use and puts it back when the test ends, by an exception too. The
    // pointer is shared by the whole program, so a constant hash left in it would reach later
    // tests.
    const struct Restore {
        decltype(PlantTextHash) normal = PlantTextHash;
        ~Restore() { PlantTextHash = normal; }
    } restore;
    // The plus sign turns the lambda into a plain function pointer, giving both items of the list
    // one type. The normal hash goes first, so each row is shown to hold with it as well as with
    // the constant 42.
    for (const auto hash : {restore.normal, +[](std::string_view) -> uint64_t { return 42; }}) {
        PlantTextHash = hash;
        for (const auto& [last, expected] : cases)
            EXPECT_EQ(ErrorOf(plant(last)), "p.json: documents[0].sheets[0]." + expected) << last;
        // The opposite check: all texts here differ although their hashes are equal, so the plant
        // must load. A check that trusted the hash alone would refuse it.
        EXPECT_EQ(ErrorOf(plant(R"({"name": "L200", "serverId": "L200.F", "textBoxes": [{"field": {"id": "L2.F"}}, {"name": "P4"}]})")),
                  "(no error)");
    }
}

// Ids of 2^63 and more stay what they are written as, so they neither wrap nor collide.
TEST_F(PlantFileTest, LargeUnsignedIdsKeepTheirDigits) {
    // The first id is 2^64 - 1, which read as a signed number would be -1, the second document's
    // id, and the plant would be refused for a repeat. Both load, each with the digits it was
    // written with.
    LoadPlantText(host, R"({"documents": [{"name": "D", "id": 18446744073709551615, "sheets": []},
                                          {"name": "E", "id": -1, "sheets": []}]})", "p.json");
    EXPECT_EQ(host.RecordOf(host.app->FindDocument("D"))->id, "18446744073709551615");
    EXPECT_EQ(host.RecordOf(host.app->FindDocument("E"))->id, "-1");
}

// Input files are checked for their kind and size before they are read whole.
TEST_F(PlantFileTest, InputFilesOfTheWrongKindOrSize) {
    TempFolder dir;
    const auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir.File(name), std::ios::binary) << text;
        return dir.File(name);
    };
    // The length is given because a string built from the bare literal would end at the NUL inside
    // it. The first object takes 17 bytes, so the NUL is in column 18, where the message points;
    // what follows it must not be dropped without a word.
    const std::string nul = write("nul.json", std::string("{\"documents\": []}\0{\"title\": 1}", 31));
    // The opening takes 25 characters and the name 300000, so the text ends after column 300025
    // and the error lies one further on, at 300026.
    const std::string truncated = write("cut.json", "{\"documents\": [{\"name\": \"" + std::string(300000, 'a'));
    // The device never comes to an end, so reading until the end before looking at the size would
    // not return. The folder is told apart from a file with a message of its own.
    const std::pair<std::string, std::string> cases[] = {
        {"/dev/zero", "/dev/zero: the plant file is larger than 256 MiB"},
        {dir.Path(), dir.Path() + ": is a folder, not a plant file"},
        {nul, nul + ": line 1, column 18: malformed JSON: a NUL byte"},
    };
    for (const auto& [path, expected] : cases) {
        ReferenceHost fresh;
        try {
            LoadPlantFile(fresh, path);
            ADD_FAILURE() << path;
        } catch (const PlantError& e) {
            EXPECT_EQ(e.what(), expected);
        }
    }
    ReferenceHost fresh;
    try {
        LoadPlantFile(fresh, truncated);
        ADD_FAILURE();
    } catch (const PlantError& e) {
        const std::string message = e.what();
        // Searching backwards from position 0 can only match at the very start, so this checks
        // that the message begins with the path and the place; the parser's wording after that is
        // left open.
        EXPECT_EQ(message.rfind(truncated + ": line 1, column 300026: malformed JSON: syntax error", 0), 0u) << message;
        EXPECT_LT(message.size(), 300u) << "the message quotes a short piece of the name";
    }
}

// Raw values of any kind land in the registry the component runs on; paths and names in any case.
TEST_F(PlantFileTest, RegistryValuesAreWrittenAsGiven) {
    // The first key and its names are written in a different case from the one the settings use.
    // The others try bytes that do not fit their kind, a text, and a kind given only as a number.
    LoadPlantText(host, R"({"documents": [], "registry": [
        {"key": "hkey_current_user\\SOFTWARE\\rerivadivu\\Applications\\BrevaneOstrel380PFD.Application\\Environments\\Sketch\\STOCKPILE",
         "name": "HEIGHT", "kind": "reg_dword", "value": 321},
        {"key": "HKLM\\Software\\Odd", "name": "Short", "kind": "REG_DWORD", "bytes": "01 02 03"},
        {"key": "HKCU\\Software\\Odd", "name": "Text", "kind": "REG_SZ", "value": "abc"},
        {"key": "HKCU\\Software\\Odd", "name": "Kind9", "kind": 9, "bytes": "ff00"}
    ]})", "p.json");
    std::vector<uint8_t> data;
    uint32_t type = 0;
    // The cast reaches the store behind the interface, where a value's raw type and bytes can be
    // seen. The name before the colons is looked up as a namespace, so the fixture's member called
    // host does not get in the way.
    const auto registry = TryCastRef<ReferenceRegistry>(host::Registry());
    ASSERT_TRUE(registry);
    // Returns whether the value exists and leaves its type and bytes in the variables above, so
    // each check has to follow its own read. The status is tested apart from the found flag: a
    // missing value is not the same as a failed call.
    const auto read = [&](host::HKEY root, const std::string& path, const std::string& name) {
        bool found = false;
        StoredValue v;
        EXPECT_EQ(registry->Store(root).GetValue(path, name, found, v), 0);
        type = v.type;
        data = v.data;
        return found;
    };
    ASSERT_TRUE(read(host::HKEY_CURRENT_USER, FoldName(Settings::kStockpileKey), "height"));
    EXPECT_EQ(type, 4u);
    // 321 is 0x141, stored in four bytes with the lowest first: 41, 01, 00, 00.
    EXPECT_EQ(data, (std::vector<uint8_t>{0x41, 0x01, 0, 0}));
    EXPECT_EQ(Settings().StockpileHeight(), 321) << "the settings read the value through the registry";
    ASSERT_TRUE(read(host::HKEY_LOCAL_MACHINE, "software\\odd", "short"));
    // Raw bytes are kept as given, even when they do not fit the kind: this REG_DWORD stays three
    // bytes long and is not filled up to four.
    EXPECT_EQ(data, (std::vector<uint8_t>{1, 2, 3}));
    ASSERT_TRUE(read(host::HKEY_CURRENT_USER, "Software\\Odd", "Text"));
    // A REG_SZ value given as text is stored with a closing zero byte, so three letters take four
    // bytes.
    EXPECT_EQ(data, (std::vector<uint8_t>{'a', 'b', 'c', 0}));
    ASSERT_TRUE(read(host::HKEY_CURRENT_USER, "Software\\Odd", "Kind9"));
    EXPECT_EQ(type, 9u);
    // The registry writes made while loading leave no journal entries either, and neither do the
    // reads above.
    EXPECT_TRUE(TheJournal().Entries().empty());
}

}  // namespace
}  // namespace ru380labels::reference
