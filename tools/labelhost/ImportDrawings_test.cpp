// A P&ID as drawn: each drawing with its own extent and the items it holds, texts at their angle,
// and values longer than the drawing showed them kept inside their boxes in pictures.
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>

#include "RU380Labels/reference_host/PlantFile.h"
#include "RU380Labels/reference_host/testing/HostTest.h"
#include "labelhost/Import.h"
#include "labelhost/Render.h"

namespace ru380labels::labelhost {
namespace {

class ImportDrawingsTest : public reference::HostTest {};

// The pump stands outside both drawings and the valve inside the second one. The valve's text is
// centred on (55, 60) and turned by 90 degrees; the picture test below works out its expected
// centre from these numbers.
const char* const kTwoDrawings = R"(<PlantModel>
  <Equipment ID="P-1" ComponentClass="CentrifugalPump">
    <Position><Location X="10" Y="20" Z="0"/></Position>
    <GenericAttributes Set="DexpiAttributes">
      <GenericAttribute Name="TagNameAssignmentClass" Format="string" Value="P101"/>
    </GenericAttributes>
  </Equipment>
  <Drawing Name="First"><Extent><Min X="0" Y="0"/><Max X="100" Y="50"/></Extent></Drawing>
  <Drawing Name="Second">
    <Extent><Min X="0" Y="0"/><Max X="200" Y="100"/></Extent>
    <Text String="Border text"/>
    <PipingComponent ID="V-1" ComponentClass="GlobeValve">
      <Position><Location X="50" Y="60" Z="0"/></Position>
      <Label><Text String="V201" Height="3" Justification="CenterCenter" TextAngle="90.0">
        <Position><Location X="55" Y="60" Z="0"/></Position>
      </Text></Label>
    </PipingComponent>
  </Drawing>
</PlantModel>)";

// An item outside every drawing lands in the first document, one inside a drawing stays with it. A
// millimetre is four pixels, so the extent of 100 by 50 gives a window of 400 by 200.
TEST_F(ImportDrawingsTest, EachDrawingHasItsOwnExtentAndTheItemsItHolds) {
    const ImportResult r = ImportDexpi(kTwoDrawings, "two.xml");
    const auto& documents = r.plant["documents"];
    ASSERT_EQ(documents.size(), 2u);
    const struct {
        const char* name;
        int width, height;
        std::vector<std::string> labels;
    } expected[] = {{"First", 400, 200, {"P101 tag"}}, {"Second", 800, 400, {"V201 tag"}}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i].name);
        const auto& d = documents[i];
        EXPECT_EQ(d["name"], expected[i].name);
        EXPECT_EQ(d["window"]["width"], expected[i].width);
        EXPECT_EQ(d["window"]["height"], expected[i].height);
        std::vector<std::string> labels;
        for (const auto& l : d["sheets"][0]["labels"]) labels.push_back(l["name"].get<std::string>());
        EXPECT_EQ(labels, expected[i].labels);
    }
    // The drawing's own texts and lines are no items: neither imported nor counted as skipped.
    EXPECT_EQ(r.skipped.count("Text"), 0u);
    EXPECT_EQ(r.labels, 2u);
}

// The editor finds a document by its name, and a window needs a pixel each way.
TEST_F(ImportDrawingsTest, DrawingsOfOneNameOrNoneAndHairThinOnesLoadAsDocuments) {
    // The raw string needs a delimiter of its own: the name "Small (2)" puts a closing bracket
    // right before a quote, which would end a plain raw string there.
    const std::string xml = R"xml(<PlantModel>
  <Equipment ID="P-1" ComponentClass="CentrifugalPump">
    <GenericAttributes Set="DexpiAttributes">
      <GenericAttribute Name="TagNameAssignmentClass" Format="string" Value="P101"/>
    </GenericAttributes>
  </Equipment>
  <Drawing Name="Small"><Extent><Min X="0" Y="0"/><Max X="200" Y=".1"/></Extent></Drawing>
  <Drawing Name="Small"/>
  <Drawing Name="Small (2)"/>
  <Drawing/>
  <Drawing Name="P&amp;ID 5"/>
  <Drawing/>
</PlantModel>)xml";
    const ImportResult r = ImportDexpi(xml, "names.xml");
    std::vector<std::string> names;
    for (const auto& d : r.plant["documents"]) names.push_back(d["name"].get<std::string>());
    // The second Small becomes Small (2), so the third drawing, which really has that name, must
    // become Small (2) (2). Drawings without a name are numbered by their place in the list, here
    // 4 and 6, and so keep clear of the one named P&ID 5.
    EXPECT_EQ(names, (std::vector<std::string>{"Small", "Small (2)", "Small (2) (2)", "P&ID 4", "P&ID 5", "P&ID 6"}));
    EXPECT_EQ(r.plant["activeDocument"], "Small");
    EXPECT_EQ(r.plant["documents"][0]["window"]["width"], 800);
    // A height of 0.1 mm comes to 0.4 pixels, which is lifted to one whole pixel.
    EXPECT_EQ(r.plant["documents"][0]["window"]["height"], 1);
    reference::LoadPlantText(host, r.plant.dump(), "names.json");
    EXPECT_TRUE(host.app->FindDocument("Small (2) (2)"));
}

TEST_F(ImportDrawingsTest, ATextKeepsItsAngleAndIsDrawnTurned) {
    const ImportResult r = ImportDexpi(kTwoDrawings, "two.xml");
    const auto& tag = r.plant["documents"][1]["sheets"][0]["labels"][0]["textBoxes"][0];
    EXPECT_EQ(tag["angle"], 90.0);
    // The pump has no drawn text with an angle, so the key is left out rather than written as 0.
    EXPECT_FALSE(r.plant["documents"][0]["sheets"][0]["labels"][0]["textBoxes"][0].contains("angle"));
    reference::LoadPlantText(host, r.plant.dump(), "two.json");
    const auto box = CastRef<reference::RefTextBox>(host.app->FindObject("V201 tag.TAG"));
    EXPECT_EQ(box->angle, 90.0);
    pugi::xml_document svg;
    const std::string picture = RenderSheet(host, host.app->FindDocument("Second"));
    ASSERT_TRUE(svg.load_string(picture.c_str()));
    const auto text = svg.select_node("//text[@data-name='V201 tag.TAG']").node();
    EXPECT_STREQ(text.child_value(), "V201");
    // Turned about the middle of its box, which the valve's location is: 55 mm from the left, 40 from the top.
    EXPECT_STREQ(text.attribute("transform").value(), "rotate(-90.0 220.0 160.0)");

    // One value is no number, the other two lie beyond a full turn either way. Each gets a host of
    // its own, so that nothing left from one load can decide the next.
    for (const char* bad : {"\"x\"", "1000", "-361"}) {
        reference::ReferenceHost other;
        const std::string plant = R"({"documents": [{"name": "D", "sheets": [{"labels": [{"name": "L", "textBoxes": [)"
                                  R"({"text": "t", "angle": )" + std::string(bad) + "}]}]}]}]}";
        EXPECT_THROW(reference::LoadPlantText(other, plant, "bad.json"), reference::InputError) << bad;
    }
}

// Both boxes are 10 mm wide, which is 40 pixels at this scale. Two digits fit and keep their
// natural width; nine characters do not, so only the second text is given a length to fill.
TEST_F(ImportDrawingsTest, AValueLongerThanItsBoxIsSetNarrowerToIt) {
    reference::LoadPlantText(host, R"({"documents": [{"name": "D", "window": {"width": 400, "height": 200, "scale": 4},
        "sheets": [{"labels": [{"name": "L", "at": [10, 10], "textBoxes": [
            {"name": "short", "text": "60", "box": [10, 10, 10, 3]},
            {"name": "long", "text": "60000.125", "box": [10, 20, 10, 3]}]}]}]}]})",
                              "long.json");
    pugi::xml_document svg;
    ASSERT_TRUE(svg.load_string(RenderSheet(host, host.app->FindDocument("D")).c_str()));
    const auto shortText = svg.select_node("//text[@data-name='short']").node();
    const auto longText = svg.select_node("//text[@data-name='long']").node();
    EXPECT_FALSE(shortText.attribute("textLength"));
    EXPECT_STREQ(longText.attribute("textLength").value(), "40.0");
    // With this value SVG squeezes the letters as well as the gaps between them, so that they do
    // not run over each other.
    EXPECT_STREQ(longText.attribute("lengthAdjust").value(), "spacingAndGlyphs");
}

}  // namespace
}  // namespace ru380labels::labelhost
