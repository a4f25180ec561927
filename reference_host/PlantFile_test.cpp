#include "reference_host/PlantFile.h"

#include <gtest/gtest.h>

#include "reference_host/testing/HostTest.h"

namespace ru380labels::reference {
namespace {

class PlantFileTest : public HostTest {
protected:
    std::string ErrorOf(const std::string& text) {
        ReferenceHost fresh;
        try {
            LoadPlantText(fresh, text, "p.json");
        } catch (const PlantError& e) {
            return e.what();
        }
        return "(no error)";
    }
};

TEST_F(PlantFileTest, SamplePlantLoads) {
    LoadPlantFile(host, std::string(RU380_SOURCE_DIR) + "/samples/plant.json");
    ASSERT_EQ(host.app->documents->items.size(), 2u);
    EXPECT_EQ(host.app->activeDocument->name, "PID-C01V04");
    auto label = TryCastRef<RefSymbol>(host.app->FindObject("H1007 tag"));
    ASSERT_TRUE(label);
    auto record = host.RecordOf(label);
    EXPECT_EQ(record->serverId, "LBL-H1007");
    EXPECT_EQ(record->EffectiveCase(), "2");
    EXPECT_TRUE(record->fields.at("AREA")->stored.values.at("2") == Variant(42.5));
    EXPECT_EQ(record->unitsFields.at("AREA_U")->storedUnits.unitsList, "m2\r\nft2");
    EXPECT_TRUE(record->fields.at("SERVICE")->stored.fixedOptions);
    EXPECT_TRUE(host.IsHidden(TryCastRef<RefSymbol>(host.app->FindObject("V4752 tag"))));
    EXPECT_EQ(host.server->cases.size(), 3u);
    EXPECT_TRUE(host.server->settings.at("Label_DisplayHeldFlag") == Variant(true));
    auto pi = host.RecordOf(host.app->FindObject("PI4750 tag"));
    EXPECT_EQ(pi->fields.at("CAL")->stored.values.at("1"), Variant(MakeDate(2026, 3, 15)));
    EXPECT_TRUE(TheJournal().Entries().empty()) << "loading is the host's own doing";
}

TEST_F(PlantFileTest, BadInputNamesTheFileThePlaceAndWhatWasExpected) {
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
        {R"({"documents": [{"name": "D", "sheets": [{"labels": [{"name": "L", "textBoxes": []},
            {"name": "L", "textBoxes": []}]}]}]})",
         "labels[1].name: expected an object name used once"},
        {R"({"documents": [{"name": "D", "sheets": []}], "activeDocument": "E"})", "activeDocument: expected"},
    };
    for (const auto& [text, expected] : cases) {
        const auto message = ErrorOf(text);
        EXPECT_NE(message.find(expected), std::string::npos) << message;
    }
    ReferenceHost fresh;
    try {
        LoadPlantFile(fresh, "/no/such/plant.json");
        FAIL();
    } catch (const PlantError& e) {
        EXPECT_STREQ(e.what(), "/no/such/plant.json: cannot open the plant file");
    }
}

}  // namespace
}  // namespace ru380labels::reference
