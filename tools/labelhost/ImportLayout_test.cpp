// Fields a drawing gives no place: what the sheet holds in their way, where a stack goes, and two
// items drawn close together whose stacks keep clear of each other and of both tags.
#include "labelhost/ImportLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RU380Labels/reference_host/PlantFile.h"
#include "labelhost/Import.h"

namespace ru380labels::labelhost {
namespace {

TEST(ImportLayoutTest, AMeasureFindsWhatLiesInABoxWhateverItsSize) {
    SheetOccupancy sheet({0, 0, 1000, 1000});
    sheet.AddText({10, 10, 30, 12});
    sheet.AddText({800, 600, 801, 601});
    const size_t vessel = sheet.AddSymbol({0, 0, 900, 900});  // kept in the coarse cells
    sheet.AddSymbol({200, 300, 204, 304});
    sheet.AddLine(0, 500, 1000, 500);
    sheet.AddLine(0, 0, 1000, 1000);
    const struct {
        const char* what;
        Area box;
        size_t leaveOut;
        Overlap expected;
    } cases[] = {
        {"part of a text and of the vessel", {15, 11, 25, 13}, SheetOccupancy::kNone, {10, 20, 0}},
        {"the vessel left out", {15, 11, 25, 13}, vessel, {10, 0, 0}},
        {"a box that only touches the text", {30, 10, 40, 12}, vessel, {0, 0, 0}},
        {"the vessel and a small symbol", {202, 302, 206, 306}, SheetOccupancy::kNone, {0, 20, 0}},
        {"across the pipe along the sheet", {100, 499, 110, 501}, SheetOccupancy::kNone, {0, 20, 10}},
        {"across both pipes", {500, 490, 510, 520}, SheetOccupancy::kNone, {0, 300, 10 + 10 * std::sqrt(2.0)}},
        {"over the edge of the sheet", {-5, 990, 5, 1000}, vessel, {50, 0, 0}},
        {"a row across the whole sheet", {0, 600, 990, 602}, vessel, {1, 0, 2 * std::sqrt(2.0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Overlap o = sheet.Measure(c.box, c.leaveOut);
        EXPECT_DOUBLE_EQ(o.text, c.expected.text);
        EXPECT_DOUBLE_EQ(o.symbol, c.expected.symbol);
        EXPECT_NEAR(o.line, c.expected.line, 1e-5);
    }
}

TEST(ImportLayoutTest, ATurnedTextCoversItsTurnedBoxAndRunsOnInItsDirection) {
    const Area flat = TextArea(10, 20, 20, 2, 0);
    EXPECT_DOUBLE_EQ(flat.x1, 33);  // 15 % longer than the metric says
    const Area upright = TextArea(10, 20, 20, 2, 90);
    EXPECT_NEAR(upright.x0, 19, 1e-9);
    EXPECT_NEAR(upright.x1, 21, 1e-9);
    EXPECT_NEAR(upright.y0, 11, 1e-9);
    EXPECT_NEAR(upright.y1, 34, 1e-9);  // read upwards, so it runs on at the top
}

StackRequest Stack(Area by, std::vector<double> widths) {
    StackRequest r;
    r.by = by;
    r.leanX = (by.x0 + by.x1) / 2;
    r.upFirst = true;
    r.gapX = 1, r.gapY = 0.4;
    r.rowWidths = std::move(widths);
    r.rowHeight = 2, r.pitch = 2.4;
    return r;
}

using Rows = std::vector<std::pair<double, double>>;

TEST(ImportLayoutTest, AStackTakesTheFirstClearSideAndElseTheLeastOverlap) {
    SheetOccupancy sheet({0, 0, 300, 300});
    const StackRequest r = Stack({100, 100, 110, 103}, {10, 4});
    // Nothing in the way: above, the first row on top, 0.4 over the tag.
    StackPlace p = PlaceStack(sheet, r);
    EXPECT_EQ(p.rows, (Rows{{100, 105.8}, {100, 103.4}}));
    EXPECT_TRUE(p.overlap.Clear());

    // A text over it: to the right of the tag, level with its top.
    sheet.AddText({101, 103.2, 120, 110});
    p = PlaceStack(sheet, r);
    EXPECT_EQ(p.rows, (Rows{{111, 101}, {111, 98.6}}));
    // And more on the right, on the left and below: the left, a row further up, is clear of all.
    sheet.AddText({110.5, 90, 140, 103});
    sheet.AddText({85, 95, 99.5, 101});
    sheet.AddText({99, 90, 111, 99.8});
    p = PlaceStack(sheet, r);
    EXPECT_EQ(p.rows, (Rows{{89, 103.4}, {95, 101}}));  // rows end at the tag's left, less the gap
    EXPECT_TRUE(p.overlap.Clear());

    // Texts everywhere: the least overlap, the pipe-free side before the one over a pipe.
    SheetOccupancy full({0, 0, 300, 300});
    full.AddText({0, 0, 300, 300});
    full.AddLine(0, 104.4, 300, 104.4);
    p = PlaceStack(full, Stack({100, 100, 110, 103}, {10}));
    EXPECT_EQ(p.rows, (Rows{{111, 101}}));
    EXPECT_DOUBLE_EQ(p.overlap.text, 23);  // the row, 11.5 mm as the wider face sets it, 2 high
    EXPECT_EQ(p.overlap.line, 0);
}

// A valve at (x, 50) showing only its tag, 5 mm above it.
std::string Valve(int n, int x) {
    const std::string id = std::to_string(n), at = std::to_string(x);
    return R"(<PipingComponent ID="V-)" + id + R"(" ComponentClass="GlobeValve">
      <Position><Location X=")" + at + R"(" Y="50" Z="0"/></Position>
      <Label><Text String="V)" + id + R"(" Height="3"><Position><Location X=")" + at + R"(" Y="55" Z="0"/></Position></Text></Label>
      <GenericAttributes>
        <GenericAttribute Name="FluidCodeAssignmentClass" Format="string" Value="MNc"/>
        <GenericAttribute Name="PipingClassCodeAssignmentClass" Format="string" Value="75HB13"/>
        <GenericAttribute Name="NominalDiameter" Format="double" Value="80" Units="Millimetre"/>
      </GenericAttributes>
    </PipingComponent>)";
}

// Two valves 6 mm apart: each stack goes where the other is not.
const std::string kTwoValves = R"(<PlantModel><Drawing Name="Close"><Extent><Min X="0" Y="0"/><Max X="200" Y="100"/></Extent>)" +
                               Valve(1, 50) + Valve(2, 56) + "</Drawing></PlantModel>";

TEST(ImportLayoutTest, StacksOfItemsCloseTogetherKeepClearOfEachOtherAndOfTheTags) {
    const ImportResult r = ImportDexpi(kTwoValves, "close.xml");
    const auto& labels = r.plant["documents"][0]["sheets"][0]["labels"];
    ASSERT_EQ(labels.size(), 2u);
    auto boxes = [&](size_t label) {
        std::vector<std::string> out;
        for (const auto& t : labels[label]["textBoxes"])
            out.push_back((t.contains("units") ? t["units"]["id"] : t["field"]["id"]).get<std::string>() + " " +
                          t["box"].dump());
        return out;
    };
    // The first goes over its tag, 0.4 mm above it, the first field on top, the units beside the value.
    EXPECT_EQ(boxes(0), (std::vector<std::string>{"TAG [50.0,55.0,3.69,3.0]",
                                                  "FluidCodeAssignmentClass [50.0,63.2,4.14,2.0]",
                                                  "PipingClassCodeAssignmentClass [50.0,60.8,7.16,2.0]",
                                                  "NominalDiameter [50.0,58.4,2.24,2.0]",
                                                  "NominalDiameter_U [52.8,58.4,3.32,2.0]"}));
    // The first stack is over the second tag too, so the second goes to its right, level with its top.
    EXPECT_EQ(boxes(1), (std::vector<std::string>{"TAG [56.0,55.0,3.69,3.0]",
                                                  "FluidCodeAssignmentClass [61.924,56.0,4.14,2.0]",
                                                  "PipingClassCodeAssignmentClass [61.924,53.6,7.16,2.0]",
                                                  "NominalDiameter [61.924,51.2,2.24,2.0]",
                                                  "NominalDiameter_U [64.724,51.2,3.32,2.0]"}));
    EXPECT_EQ(r.stacked.size(), 8u);
    EXPECT_EQ(r.stacked.count({"LBL-V-2", "NominalDiameter_U"}), 1u);
    EXPECT_EQ(r.stacked.count({"LBL-V-2", "TAG"}), 0u);  // placed by the drawing
}

// A tag at the edge of the positions a plant may hold: its stack stays inside, so the plant loads.
TEST(ImportLayoutTest, AStackAtTheEdgeOfWhatAPlantHoldsStaysInsideIt) {
    const ImportResult r = ImportDexpi(
        R"(<PlantModel><PipingComponent ID="V-1" ComponentClass="GlobeValve">
             <Position><Location X="999999990" Y="999999990"/></Position>
             <Label><Text String="FAR"><Position><Location X="999999999" Y="999999999"/></Position></Text></Label>
             <GenericAttributes><GenericAttribute Name="A" Value="x"/><GenericAttribute Name="B" Value="1" Units="Bar"/></GenericAttributes>
           </PipingComponent></PlantModel>)",
        "edge.xml");
    for (const auto& t : r.plant["documents"][0]["sheets"][0]["labels"][0]["textBoxes"]) {
        EXPECT_LE(t["box"][0].get<double>(), 1e9) << t.dump();
        EXPECT_LE(t["box"][1].get<double>(), 1e9) << t.dump();
    }
    reference::ReferenceHost host;
    EXPECT_NO_THROW(reference::LoadPlantText(host, r.plant.dump(), "edge.json"));
}

}  // namespace
}  // namespace ru380labels::labelhost
