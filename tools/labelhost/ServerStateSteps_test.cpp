/*
 * Runs a one-step scenario against a host loaded from the sample plant and checks the server state
 * it prints as JSON lines. The fixture loads the plant afresh for each test; the test then changes
 * two records directly, runs the step and sorts the parsed lines by their kind.
 */
#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "labelhost/Scenario.h"
#include "RU380Labels/reference_host/PlantFile.h"
#include "RU380Labels/reference_host/testing/HostTest.h"

namespace ru380labels::labelhost {
namespace {

class ServerStateTest : public reference::HostTest {
protected:
    void SetUp() override { reference::LoadPlantFile(host, std::string(RU380_SOURCE_DIR) + "/samples/plant.json"); }
    std::vector<nlohmann::json> RunJson(const std::string& text) {
        std::ostringstream out;
        ScenarioRunner runner(host, out, true);
        runner.RunText(text, "s.json");
        // Released before the output is read, so lines written up to this point are parsed too.
        runner.ReleaseAll();
        std::vector<nlohmann::json> lines;
        std::istringstream in(out.str());
        // parse throws on a line that is not JSON, which fails the test.
        for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
};

// In JSON lines the state is one object per document and per label, as a machine reads it.
TEST_F(ServerStateTest, JsonLinesHoldEachDocumentAndLabel) {
    // The quotes inside the unit set must come back unchanged from the JSON.
    host.server->FindDocumentRecord("DOC-0104")->unitSet = "SI \"x\"";
    // Gives one label a case of its own; LBL-P4711 stays on the document's case 1.
    host.server->FindItemRecord("LBL-H1007")->caseId = "3";
    const auto lines = RunJson(R"({"steps": [{"print": "server"}]})");
    std::vector<nlohmann::json> documents, labels;
    for (const auto& j : lines) {
        EXPECT_EQ(j["step"], 1);
        if (j["kind"] == "ServerDocument") documents.push_back(j);
        if (j["kind"] == "ServerLabel") labels.push_back(j);
    }
    ASSERT_EQ(documents.size(), 2u);
    EXPECT_EQ(documents[0]["id"], "DOC-0104");
    EXPECT_EQ(documents[0]["unitSet"], "SI \"x\"");
    EXPECT_EQ(documents[0]["defaultCase"], "1");
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels[0]["label"], "LBL-P4711");
    EXPECT_EQ(labels[0]["case"], "1");
    EXPECT_EQ(labels[0]["ownCase"], false);
    EXPECT_NE(labels[0]["values"].get<std::string>().find("PDES {1: 16, 2: 12.5, 3: 10}"), std::string::npos);
    EXPECT_EQ(labels[1]["label"], "LBL-H1007");
    EXPECT_EQ(labels[1]["case"], "3");
    EXPECT_EQ(labels[1]["ownCase"], true);
}

}  // namespace
}  // namespace ru380labels::labelhost
