// Answers a real host may give that the sample plant does not: a symbol whose record is no label
// record, a window of another kind, client choices, window handles of its own, no active document
// and no select set, each from a plant, and what the commands make of them.
#include <gtest/gtest.h>

#include <sstream>

#include "labelhost/Scenario.h"
#include "RU380Labels/reference_host/PlantFile.h"
#include "RU380Labels/reference_host/testing/HostTest.h"

namespace ru380labels::labelhost {
namespace {
// A namespace of its own, so that sources built together with this one cannot collide with it.
namespace host_answers_test {

using reference::InputError;
using reference::TheJournal;

// One shared document with a label of two value fields, a symbol known as kind 5 that has no
// label record, and a pump symbol; `extra` adds members to the plant (each with a trailing comma).
std::string Plant(const std::string& extra, const std::string& window = "") {
    return R"({"title": "Ostrel", "cases": [{"id": 1, "name": "Design"}, {"id": 2, "name": "Normal"}], )" + extra +
           R"( "documents": [{"name": "D", "id": "DOC-D", "defaultCase": "1", "window": {"hwnd": 7001)" + window +
           R"(}, "sheets": [{"objects": [
               {"name": "Ghost", "serverId": "G-1", "itemKind": 5, "labelRecord": false},
               {"name": "Pump", "serverId": "P-1"}],
             "labels": [{"name": "L", "serverId": "LBL-1", "case": "1", "at": [10, 50], "textBoxes": [
               {"field": {"id": "TAG", "value": "P-101"}},
               {"field": {"id": "FUNC", "name": "Function", "value": "Run", "serverOptions": ["ONCLIENTCALL", "7", "PickPump"]}}]},
              {"name": "O", "serverId": "LBL-2", "at": [-20, -2], "textBoxes": [
               {"field": {"id": "NOTE", "name": "Note", "value": "origin"}}, {"field": {"id": "INFO", "name": "Info"}}]}]}]}]})";
}

class HostAnswersTest : public reference::HostTest {
protected:
    std::string Run(const std::string& plant, const std::string& steps) {
        reference::LoadPlantText(host, plant, "p.json");
        TheJournal().Clear();
        std::ostringstream out;
        ScenarioRunner runner(host, out, false);
        runner.RunText(R"({"steps": [)" + steps + "]}", "s.json");
        runner.ReleaseAll();
        problems = runner.Problems();
        return out.str();
    }
    static std::vector<std::string> Texts(const std::string& kind) {
        std::vector<std::string> r;
        for (const auto& e : TheJournal().OfKind(kind)) r.push_back(e.Text());
        return r;
    }
    std::vector<std::string> problems;
};

using Lines = std::vector<std::string>;

// Copy Label Case takes the single symbol's record as a label record: one that is not is a type
// mismatch, reported under the handler, and nothing is asked. Hide Labels reads only the kind (5),
// so it sends the symbol, and the server's refusal is its only message.
TEST_F(HostAnswersTest, ASymbolWhoseRecordIsNoLabelRecord) {
    Run(Plant(""), R"({"select": ["Ghost"]}, {"start": "RU380Labels.CopyLabelCase", "as": "copy"})");
    EXPECT_EQ(Texts("ReportError"),
              Lines{"ReportError: source=RU380Labels, description=Type mismatch, helpFile=, helpContext=0, number=13, "
                    "procedure=igCommand1_Initialize, a7=48, a8=0, a9=0"});
    EXPECT_TRUE(TheJournal().OfKind("CaseSelector").empty());
    EXPECT_EQ(TheJournal().OfKind("Done").size(), 1u);
    EXPECT_TRUE(problems.empty());

    reference::ReferenceHost fresh;
    TheJournal().Clear();
    reference::LoadPlantText(fresh, Plant(""), "p.json");
    std::ostringstream out;
    ScenarioRunner runner(fresh, out, false);
    runner.RunText(R"({"steps": [{"select": ["Ghost"]}, {"start": "RU380Labels.HideLabels", "as": "hide"}]})", "s.json");
    runner.ReleaseAll();
    const auto calls = TheJournal().OfKind("ServiceCall");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["request"], R"(<HideLabels DocumentId="DOC-D"><Label ServerReference="G-1"/></HideLabels>)");
    // The server knows no label G-1: its rejection is the command's only message.
    EXPECT_EQ(TheJournal().OfKind("ServiceRejected").size(), 1u);
    EXPECT_TRUE(TheJournal().OfKind("ReportError").empty());
}

// The owner of the case selector is the editor's window, that of the server's error display the
// data server's application window; both come from the plant.
TEST_F(HostAnswersTest, OwnersAreTheWindowsThePlantNames) {
    Run(Plant(R"("hwnd": 4100, "serverHwnd": 4200,)"),
        R"({"select": ["L"]}, {"fault": "DataServiceCall.Execute", "description": "Frozen"},
           {"answer": "CaseSelector", "action": "choose", "value": "2"},
           {"answer": "CaseSelector", "action": "press", "value": "OK"},
           {"start": "RU380Labels.CopyLabelCase", "as": "copy"})");
    EXPECT_EQ(Texts("ShowModal"), Lines{"ShowModal: window=CaseSelector, caption=Copy: Select Destination Case, owner=4100"});
    EXPECT_EQ(Texts("ErrorDisplay"), Lines{"ErrorDisplay: text=Frozen, heading=Ostrel (Server), owner=4200"});
    EXPECT_EQ(host.app->mainHwnd, 4100);
    EXPECT_EQ(host.serverApplication->windowHandle, 4200);
}

// A client choice from the plant answers its text: the value is sent at once and no dialog
// opens. One without an answer asks the user in the client-call window; a Cancel there resets the
// field to what its box shows, and no dialog opens either.
TEST_F(HostAnswersTest, ClientChoicesFromThePlant) {
    Run(Plant(R"("clientChoices": [{"name": "PickPump", "answer": "Standby"}],)"), R"({"doubleClick": "L.FUNC"})");
    EXPECT_EQ(Texts("ClientCall"), Lines{"ClientCall: name=PickPump, number=7, flags=-1, registered=yes"});
    EXPECT_TRUE(TheJournal().OfKind("ShowModal").empty());
    EXPECT_EQ(Texts("Batch.Commit"), Lines{"Batch.Commit: document=D, changes=1"});
    const auto record = host.server->FindItemRecord("LBL-1");
    EXPECT_TRUE(record->fields.find("FUNC")->second->Stored().values.at("1") == Variant("Standby"));

    reference::ReferenceHost fresh;
    TheJournal().Clear();
    reference::LoadPlantText(fresh, Plant(R"("clientChoices": [{"name": "PickPump"}],)"), "p.json");
    std::ostringstream out;
    ScenarioRunner runner(fresh, out, false);
    runner.RunText(R"({"steps": [{"answer": "ClientCall", "action": "press", "value": "Cancel"},
                                 {"doubleClick": "L.FUNC"}]})", "s.json");
    runner.ReleaseAll();
    EXPECT_EQ(Texts("ShowModal"), Lines{"ShowModal: window=ClientCall, caption=PickPump, owner=1000"});
    EXPECT_TRUE(TheJournal().OfKind("Batch.Commit").empty());
    EXPECT_TRUE(runner.Problems().empty());
}

// No active document and no select set, from the plant: Copy Label Case says which is missing.
TEST_F(HostAnswersTest, NoActiveDocumentAndNoSelectSet) {
    Run(Plant(R"("selection": false,)"), R"({"start": "RU380Labels.CopyLabelCase"}, {"start": "RU380Labels.CaseSelect"})");
    EXPECT_TRUE(host.app->selectSet.IsNothing());
    const auto boxes = TheJournal().OfKind("MsgBox");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0]["prompt"], "A label must be selected before this command can operate");
    EXPECT_EQ(boxes[1]["prompt"], "There are no labels in the current selection");

    reference::ReferenceHost fresh;
    reference::LoadPlantText(fresh, Plant(R"("activeDocument": false, "selection": ["L"],)"), "p.json");
    EXPECT_TRUE(fresh.app->activeDocument.IsNothing());
    TheJournal().Clear();
    std::ostringstream out;
    ScenarioRunner runner(fresh, out, false);
    runner.RunText(R"({"steps": [{"start": "RU380Labels.CopyLabelCase"}]})", "s.json");
    runner.ReleaseAll();
    EXPECT_EQ(TheJournal().OfKind("MsgBox").at(0)["prompt"], "A document must be active before this command can operate");
}

// A document whose window is of another kind: the double-click handler cannot map the cursor into
// it and takes the model origin instead, so it opens the label's field whose box holds (0, 0), not
// the one the user double-clicked, and nothing is reported.
TEST_F(HostAnswersTest, AWindowOfAnotherType) {
    Run(Plant("", R"(, "type": 1)"), R"({"answer": "frmFieldDialog", "action": "press", "control": "cmdCancel"},
                                        {"doubleClick": "O.INFO"})");
    EXPECT_EQ(host.app->ActiveRefWindow()->type, 1);
    const auto shown = TheJournal().OfKind("ShowModal");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]["caption"], "Field: Note (Case: Design)");
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(TheJournal().OfKind("Done").size(), 1u);
    EXPECT_TRUE(problems.empty());
}

// What the plant and the steps refuse, each with the place and what was expected.
TEST_F(HostAnswersTest, RefusesWhatItCannotPlay) {
    const struct {
        std::string plant, steps, message;
    } cases[] = {
        {Plant(R"("activeDocument": true,)"), "",
         "p.json: activeDocument: expected the name of a document of the plant, or false for none"},
        {Plant(R"("selection": true,)"), "", "p.json: selection: expected names of drawing objects, or false for no select set"},
        {Plant(R"("clientChoices": [{"name": "A"}, {"name": "A", "answer": "x"}],)"), "",
         "p.json: clientChoices[1].name: expected a client choice name used once (\"A\" is repeated)"},
        {Plant(R"("clientChoices": [{"name": "A", "ask": true}],)"), "",
         "p.json: clientChoices[0].ask: expected one of the members name, answer (\"ask\" is unknown)"},
        {Plant(""), R"({"select": true})", "s.json: steps[0].select: expected names of drawing objects, or false for no select set"},
        {Plant(""), R"({"activate": true})", "s.json: steps[0].activate: expected the name of a document, or false for none"},
        {Plant(""), R"({"reply": "none", "text": "x"})", "s.json: steps[0].text: expected no text with \"reply\": \"none\""},
        {Plant(""), R"({"reply": ""})", "s.json: steps[0].reply: expected a method name, or \"none\""},
        {Plant(""), R"({"reply": "M", "text": [1]})", "s.json: steps[0].text[0]: expected a text"},
        {Plant(""), R"({"watch": "CaseSelector"})",
         "s.json: steps[0].watch: expected the name of a form of the toolkit (frm...), or \"none\""},
        {Plant(""), R"({"fault": "Platform.DoEvents", "helpContext": "x"})", "s.json: steps[0].helpContext: expected a whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        reference::ReferenceHost fresh;
        std::string error = "(no error)";
        try {
            reference::LoadPlantText(fresh, c.plant, "p.json");
            std::ostringstream out;
            ScenarioRunner runner(fresh, out, false);
            runner.RunText(R"({"steps": [)" + c.steps + "]}", "s.json");
        } catch (const InputError& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.message);
    }
}

// A raw reply answers every call of its method, of any component, without running the method;
// taking it back lets the component answer again.
TEST_F(HostAnswersTest, ARawReplyStandsInForTheMethodUntilTakenBack) {
    Run(Plant(""), R"({"select": ["L"]}, {"reply": "DwgAppDiagram::HideLabels", "text": ["<a>", "</a>"]},
                      {"start": "RU380Labels.HideLabels"}, {"reply": "DwgAppDiagram::HideLabels"},
                      {"start": "RU380Labels.HideLabels"}, {"reply": "none"})");
    const auto replies = TheJournal().OfKind("ServiceReply");
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0]["response"], "<a>\n</a>");
    EXPECT_EQ(replies[1]["response"], R"(<HideLabels DocumentId="DOC-D" Changed="1"/>)");
    EXPECT_TRUE(host.server->dataServices->replies.empty());
    EXPECT_TRUE(host.server->FindItemRecord("LBL-1")->hiddenOn.count("DOC-D"));
}

}  // namespace host_answers_test
}  // namespace
}  // namespace ru380labels::labelhost
