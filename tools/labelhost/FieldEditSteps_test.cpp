/*
 * Plays short scenarios, written as JSON text, on a host that holds the sample plant, and checks
 * the transcript together with the state left in the host and the journal. The plant is loaded
 * afresh for each test. Run returns the transcript of a scenario that works, while ErrorOf returns
 * the message of one that is turned down. The tests cover double-clicks on labels and text boxes,
 * mouse moves to bare points, and the messages for bad double-click steps.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "labelhost/Scenario.h"
#include "RU380Labels/reference_host/PlantFile.h"
#include "RU380Labels/reference_host/testing/HostTest.h"

namespace ru380labels::labelhost {
namespace {

using reference::TheJournal;

// On the sample plant: window 7001 of 1600 by 900 pixels at screen (120, 90), 4 pixels per model
// unit, so model (x, y) is at screen (120 + 4x, 90 + 900 - 4y).
class FieldEditStepsTest : public reference::HostTest {
protected:
    void SetUp() override { reference::LoadPlantFile(host, std::string(RU380_SOURCE_DIR) + "/samples/plant.json"); }
    std::string Run(const std::string& text) {
        std::ostringstream out;
        ScenarioRunner runner(host, out, false);
        runner.RunText(text, "s.json");
        // Done before the transcript is read, so that anything printed while commands are let go
        // is part of it. A scenario that throws never gets here.
        runner.ReleaseAll();
        return out.str();
    }
    std::string ErrorOf(const std::string& text) {
        try {
            Run(text);
        } catch (const reference::InputError& e) {
            return e.what();
        }
        return "(no error)";
    }
};

TEST_F(FieldEditStepsTest, DoubleClickSelectsTheLabelPutsTheCursorThereAndRunsTheCommand) {
    const auto out = Run(R"({"steps": [{"doubleClick": "H1007 tag.AREA"}]})");
    // An ASSERT, because the next line reads the first item.
    ASSERT_EQ(host.app->selectSet->items.size(), 1u);
    EXPECT_EQ(host.app->selectSet->items[0]->name, "H1007 tag");
    // By the formula above, x is 120 + 4 * 220 = 1000 and y is 90 + 900 - 4 * 146.5 = 404.
    EXPECT_EQ(host.platform->cursor.x, 1000);  // the middle of the text box: model (220, 146.5)
    EXPECT_EQ(host.platform->cursor.y, 404);
    EXPECT_NE(out.find("[1] double-click H1007 tag at 220, 146.5 (screen 1000, 404)"), std::string::npos) << out;
    EXPECT_EQ(TheJournal().OfKind("Done").size(), 1u);
    EXPECT_NE(out.find("(the editor raises Terminate and releases doubleClick)"), std::string::npos) << out;
}

TEST_F(FieldEditStepsTest, MouseAtABarePointLocatesThereAndMovesTheCursor) {
    const auto out = Run(R"({"steps": [
        {"start": "RU380Labels.ModifyField", "as": "m"},
        {"mouse": "MouseMove", "command": "m", "at": [60, 146.5]},
        {"mouse": "MouseMove", "command": "m", "at": [60, 122.5]},
        {"mouse": "MouseMove", "command": "m", "at": [500, 5]}
    ]})");
    EXPECT_NE(out.find("[2] MouseMove on m at the located P4711 tag.PDES"), std::string::npos) << out;
    const auto answers = TheJournal().OfKind("LocateAnswer");
    ASSERT_EQ(answers.size(), 2u);  // nothing lies at the third point
    EXPECT_EQ(answers[0]["bValid"], "True");
    EXPECT_EQ(answers[1]["bValid"], "False");  // plain text: the tooltip gets no graphic
    ASSERT_EQ(TheJournal().OfKind("Tooltip.Show").size(), 1u);
    EXPECT_EQ(TheJournal().OfKind("Tooltip.Show")[0]["text"], "Design Pressure");
    // The third point, (500, 5): 120 + 4 * 500 = 2120 and 990 - 4 * 5 = 970. The cursor goes there
    // although nothing was located and the window ends at 1720, so the position is not clamped.
    EXPECT_EQ(host.platform->cursor.x, 2120);
    EXPECT_EQ(host.platform->cursor.y, 970);
}

TEST_F(FieldEditStepsTest, BadDoubleClicksGetOneClearMessage) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"steps": [{"doubleClick": "Sheet title"}]})",
         "steps[0].doubleClick: expected the name of a label or of a text box of one"},
        {R"({"steps": [{"doubleClick": "H1007 tag"}]})", "steps[0]: expected \"at\": [x, y]"},
        {R"({"steps": [{"doubleClick": "H1007 tag", "at": [1]}]})", "steps[0].at: expected [x, y] in model units"},
        {R"({"steps": [{"doubleClick": "Nobody"}]})", "steps[0].doubleClick: expected the name of a drawing object"},
        {R"({"steps": [{"start": "RU380Labels.ModifyField", "as": "d"}, {"doubleClick": "H1007 tag.AREA", "as": "d"}]})",
         "steps[1].as: expected a name not used by a live command"},
    };
    // The paths in the messages count steps from 0, while the transcript numbers them from 1. Only
    // the part of the message given in the table is looked for, since more may follow it.
    for (const auto& [text, expected] : cases) {
        const auto message = ErrorOf(text);
        EXPECT_NE(message.find(expected), std::string::npos) << message;
    }
}

}  // namespace
}  // namespace ru380labels::labelhost
