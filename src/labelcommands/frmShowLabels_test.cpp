/*
 * Drives the Show Labels command from start to end against a simulated host and checks what it
 * leaves in the journal: service calls, windows, messages, error reports and traces. User actions
 * are queued before the run, because the command runs to completion in one call. The fixture hides
 * three labels on DOC-A; the tests then vary the reply, the host's state or the ids, run the
 * command and compare the journal. The journal is shared, so the test that loops over many cases
 * clears it before each run.
 */
#include "RU380Labels/labelcommands/frmShowLabels.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <pugixml.hpp>

#include "RU380Labels/reference_host/testing/LabelCommandsTestWorld.h"
#include "RU380Labels/reference_host/DiagramService.h"

namespace ru380labels {
namespace {
// A namespace of its own, so that sources built together with this one cannot collide with it.
namespace frm_show_labels_test {

using namespace labelstest;
using ::testing::ElementsAre;

constexpr const char* kProgId = "RU380Labels.ShowLabels";
// Actions are queued under this window's name, not under that of the command's own form,
// frmShowLabels.
constexpr const char* kWindow = "frmHiddenLabels";

// Keeps the journal's order, so comparing the result also proves which call came first.
std::vector<std::string> Methods() {
    std::vector<std::string> r;
    for (const auto& e : TheJournal().OfKind("ServiceCall")) r.push_back(e["method"]);
    return r;
}
// Has to be called before the run. Control and value stay empty for an action on the window
// itself, such as close.
void User(ReferenceHost& h, const std::string& action, const std::string& control = "", const std::string& value = "") {
    h.platform->Queue(kWindow, {action, control, value});
}

class ShowLabelsTest : public HostTest {
protected:
    // The body runs after w is built, so the three labels exist here. Flow is also hidden on
    // DOC-B, which gives the list a fourth entry and leaves a mark that must survive the command.
    ShowLabelsTest() {
        for (const auto& l : {w.flow, w.pressure, w.level}) host.RecordOf(l)->hiddenOn.insert("DOC-A");
        host.RecordOf(w.flow)->hiddenOn.insert("DOC-B");
    }
    // Uses EXPECT because ASSERT needs a void function. The run is returned so that a test can
    // still reach the command's form.
    CommandRun Show() {
        CommandRun run = RunToEnd(host, kProgId);
        EXPECT_FALSE(host.platform->ScriptFailed());
        return run;
    }
    // Built from host, which the base class holds and which therefore exists first.
    World w{host};
};

TEST_F(ShowLabelsTest, ListsTheHiddenLabelsAndShowsTheChosenOnes) {
    User(host, "choose", "lstLabels", "Level");
    User(host, "choose", "lstLabels", "Flow");
    // Pressure is not chosen, so it must still be hidden at the end.
    User(host, "press", "cmdOK");
    CommandRun run = Show();
    const auto calls = TheJournal().OfKind("ServiceCall");
    // ASSERT, since the indexing below needs both calls to be there.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0]["method"], "DwgAppDiagram::ListHiddenLabels");
    EXPECT_EQ(calls[0]["request"], "<ListHiddenLabels DocumentId=\"DOC-A\"/>");
    EXPECT_EQ(calls[1]["method"], "DwgAppDiagram::ShowLabels");
    // In the list's order: by the object each label belongs to, the level label having none.
    EXPECT_EQ(calls[1]["request"],
              "<ShowLabels DocumentId=\"DOC-A\"><Label ServerReference=\"LBL-3\"/>"
              "<Label ServerReference=\"LBL-1\"/></ShowLabels>");
    EXPECT_FALSE(host.IsHidden(w.flow));
    EXPECT_FALSE(host.IsHidden(w.level));
    EXPECT_TRUE(host.IsHidden(w.pressure));
    EXPECT_TRUE(host.RecordOf(w.flow)->hiddenOn.count("DOC-B"));  // only this document's labels are shown
    const auto shown = TheJournal().OfKind("ShowModal");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]["caption"], "my Hidden Labels");
    EXPECT_EQ(shown[0]["owner"], std::to_string(run.command->Form().hWnd()));
    // Three traces before each entry is added; the flow label is listed once per document.
    const auto traces = TheJournal().OfKind("Trace");
    // Four entries of three traces each: flow on DOC-A, flow on DOC-B, pressure and level.
    ASSERT_EQ(traces.size(), 12u);
    EXPECT_EQ(traces[0]["text"], "vDocName = oXMLNode.getAttribute(XML_DTD.sName)");
    EXPECT_EQ(traces[1]["text"], "vAttachedTo = oXMLNode.getAttribute(XML_DTD.sAttachedTo)");
    EXPECT_EQ(traces[2]["text"], "frmHidden.AddLabel sID, vTemplateName, vDocName, vAttachedTo");
    EXPECT_TRUE(Procedures().empty());
    EXPECT_TRUE(Messages().empty());
    // The show request must go out only after the window has closed, and Interactive must be
    // journaled before Done.
    EXPECT_EQ(KindsAmong({"ServiceCall", "ShowModal", "ModalClosed", "Interactive", "Done"}),
              (std::vector<std::string>{"ServiceCall", "ShowModal", "ModalClosed", "ServiceCall", "Interactive",
                                        "Done"}));
}

// What the server answers to the list request, in place of the diagram service.
void Answer(ReferenceHost& h, std::string reply) {
    // Gives the same reply whatever the method or request. The lambda outlives this call, so it
    // keeps its own copy of the reply.
    h.server->dataServices->components[kDiagramComponentName] = [reply](const std::string&, const std::string&) {
        return reply;
    };
}

TEST_F(ShowLabelsTest, EveryFailureEndsTheCommand) {
    const std::string title = "Brevane Ostrel";
    const std::string notValid = title + " - Show Labels: " + kNotAValidDocumentMessage;
    const std::string none = title + ": " + kNoHiddenLabelsMessage;
    const std::string listed = "DwgAppDiagram::ListHiddenLabels";
    const std::string bad = "frmShowLabel::ShowLabels";
    // One way for the command to end: arrange prepares the host, the other members are what the
    // journal must hold afterwards. The last three have defaults, so a short row expects one
    // Interactive entry, no list window and no error display.
    struct Case {
        const char* what;
        std::function<void(ReferenceHost&, World&)> arrange;
        std::vector<std::string> messages, reports, methods;
        bool interactive = true;
        bool listShown = false;
        std::vector<std::string> displays = {};  // the error displays' headings, up to " failed."
    };
    const auto answer = [](std::string reply) { return [reply](ReferenceHost& h, World&) { Answer(h, reply); }; };
    // Flow is chosen before the window is dismissed, so a command that ignored the dismissal would
    // send a ShowLabels call and fail the row.
    const auto cancel = [](const char* action) {
        return [action](ReferenceHost& h, World&) {
            User(h, "choose", "lstLabels", "Flow");
            if (std::string(action) == "close")
                User(h, "close");
            else
                User(h, "press", action);
        };
    };
    // The rows tell three kinds of failure apart. An unusable document or an empty list gives a
    // message; a missing reference or a malformed reply gives a procedure report; a request the
    // server rejects gives an error display. One bad entry refuses the whole reply: where the
    // second label has no id, the window is not shown even for the first.
    const Case cases[] = {
        {"no application", [](ReferenceHost& h, World&) { h.app->hostApplication->application.reset(); }, {},
         {"frmShowLabel::Initialise"}, {}, false},
        {"no data server", [](ReferenceHost& h, World&) { h.app->hostApplication->dbServer.Release(); }, {},
         {"frmShowLabel::Initialise"}, {}},
        {"unshared document", [](ReferenceHost&, World& w) { w.DocumentRecord()->shared = false; }, {notValid}, {}, {}},
        {"no active document", [](ReferenceHost& h, World&) { h.app->activeDocument.Release(); }, {notValid}, {}, {}},
        {"list request rejected",
         [](ReferenceHost& h, World&) { InstalledDiagramService(h)->rejections[std::string("DwgAppDiagram::ListHiddenLabels")] = "No"; },
         {}, {}, {listed}, true, false, {"List Hidden Labels"}},
        {"nothing hidden", [](ReferenceHost& h, World& w) { for (const auto& l : {w.flow, w.pressure, w.level}) h.RecordOf(l)->hiddenOn.clear(); },
         {none}, {}, {listed}},
        {"blank reply", answer("   "), {none}, {}, {listed}},
        {"empty reply", answer(""), {none}, {}, {listed}},
        {"whitespace only inside the list", answer("<L>\r\n  </L>"), {none}, {}, {listed}},
        {"no XML", answer("Label 1, Label 2"), {}, {bad}, {listed}},
        {"text between entries", answer("<L><Label LabelSymbolId=\"1\"/>stray<Label LabelSymbolId=\"2\"/></L>"), {},
         {bad}, {listed}},
        {"a comment entry", answer("<L><!-- none --></L>"), {}, {bad}, {listed}},
        {"a processing instruction entry", answer("<L><?x y?><Label LabelSymbolId=\"1\"/></L>"), {}, {bad}, {listed}},
        {"an entry without an id", answer("<L><Label LabelSymbolId=\"1\"/><Label TemplateName=\"T\"/></L>"), {},
         {bad}, {listed}},
        {"a type declaration", answer("<!DOCTYPE L [<!ENTITY e \"x\">]><L><Label LabelSymbolId=\"&e;\"/></L>"), {},
         {bad}, {listed}},
        {"Cancel", cancel("cmdCancel"), {}, {}, {listed}, true, true},
        {"title bar", cancel("close"), {}, {}, {listed}, true, true},
        {"OK with nothing selected", [](ReferenceHost& h, World&) { User(h, "press", "cmdOK"); }, {}, {}, {listed},
         true, true},
        {"show request rejected",
         [](ReferenceHost& h, World&) {
             // Only the second call is refused, so the list has been fetched and the window shown
             // before the error display appears.
             InstalledDiagramService(h)->rejections[std::string("DwgAppDiagram::ShowLabels")] = "No";
             // The double click is the only action queued, so it must both choose the label and
             // accept the window without cmdOK.
             User(h, "dblclick", "lstLabels", "Flow");
         },
         {}, {}, {listed, "DwgAppDiagram::ShowLabels"}, true, true, {"Show Labels"}},
        {"read-only document: the server decides",
         [](ReferenceHost& h, World& w) {
             // The document's state must not stop the command: both calls are expected, with no
             // message.
             w.DocumentRecord()->readOnly = true;
             User(h, "dblclick", "lstLabels", "Flow");
         },
         {}, {}, {listed, "DwgAppDiagram::ShowLabels"}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new host for each row keeps a change such as a released server from reaching the next.
        // The fixture's marks belong to another host, so they are set again here, before arrange,
        // because one row clears them.
        ReferenceHost h;
        World world(h);
        for (const auto& l : {world.flow, world.pressure, world.level}) h.RecordOf(l)->hiddenOn.insert("DOC-A");
        c.arrange(h, world);
        // Cleared after arranging, so that neither the preparation nor the previous row is
        // counted.
        TheJournal().Clear();
        UnloadErrorService();
        RunToEnd(h, kProgId);
        EXPECT_FALSE(h.platform->ScriptFailed());
        EXPECT_EQ(Messages(), c.messages);
        EXPECT_EQ(Procedures(), c.reports);
        EXPECT_EQ(Methods(), c.methods);
        EXPECT_EQ(TheJournal().OfKind("ShowModal").size(), c.listShown ? 1u : 0u);
        EXPECT_EQ(TheJournal().OfKind("Interactive").size(), c.interactive ? 1u : 0u);
        std::vector<std::string> displays;
        for (const auto& e : TheJournal().OfKind("ErrorDisplay"))
            displays.push_back(e["heading"].substr(0, e["heading"].find(" failed.")));
        EXPECT_EQ(displays, c.displays);
    }
}

TEST_F(ShowLabelsTest, AReplyThatIsNoXmlIsReportedAsTheRepliesReadersOwnFailure) {
    Answer(host, "Label 1, Label 2");
    Show();
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0]["procedure"], "frmShowLabel::ShowLabels");
    EXPECT_EQ(Reports()[0]["source"], "DwgMgmtDataServices");
    EXPECT_EQ(Reports()[0]["number"], "5");
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // prefix and leaves the rest of the text open.
    EXPECT_EQ(Reports()[0]["description"].rfind("The server's reply is not well-formed XML: ", 0), 0u)
        << Reports()[0]["description"];
}

TEST_F(ShowLabelsTest, HostileIdsAndNamesTravelIntact) {
    const std::vector<std::string> ids = {"A\"B", "<tag>", "P&ID", "it's", "x]]>y", "Überdruck ✓", "  padded  ",
                                          "\"half", "0042"};
    {
        // Lives until the closing brace, so the preparation falls within it and the run outside.
        JournalMute mute;
        // Drops the fixture's marks, so that only the nine labels added below are hidden.
        for (auto& l : {w.flow, w.pressure, w.level}) host.RecordOf(l)->hiddenOn.clear();
        // Changed before the loop, which reads this id back for every mark it sets.
        w.DocumentRecord()->id = "D \"<&'>]]> ü ";
        for (size_t i = 0; i < ids.size(); ++i) {
            auto label = host.AddLabel(w.sheet, "H" + std::to_string(i), ids[i]);
            // T0 to T8 are plain handles for choosing the labels, so the script need not spell the
            // difficult ids.
            host.RecordOf(label)->templateName = "T" + std::to_string(i);
            host.RecordOf(label)->hiddenOn.insert(w.DocumentRecord()->id);
        }
    }
    for (size_t i = 0; i < ids.size(); ++i) User(host, "choose", "lstLabels", "T" + std::to_string(i));
    User(host, "press", "cmdOK");
    Show();
    const auto calls = TheJournal().OfKind("ServiceCall");
    ASSERT_EQ(calls.size(), 2u);
    for (const auto& call : calls) {
        pugi::xml_document doc;
        // Parsing the request and comparing decoded values leaves the style of escaping open; only
        // the value that arrives counts.
        ASSERT_TRUE(doc.load_string(call["request"].c_str())) << call["request"];
        EXPECT_EQ(doc.first_child().type(), pugi::node_element);  // no declaration
        EXPECT_STREQ(doc.document_element().attribute("DocumentId").value(), "D \"<&'>]]> ü ");
    }
    pugi::xml_document shown;
    shown.load_string(calls[1]["request"].c_str());
    std::vector<std::string> sent;
    for (const auto& e : shown.document_element().children("Label")) sent.push_back(e.attribute("ServerReference").value());
    // The order is free, but each id must arrive exactly once and unchanged, with the outer spaces
    // of the padded one and the leading zeros of 0042.
    EXPECT_THAT(sent, ::testing::UnorderedElementsAreArray(ids));
    EXPECT_TRUE(Procedures().empty());
}

TEST_F(ShowLabelsTest, EveryFaultStillEndsTheCommand) {
    // Prepares the host and world it is handed, not the fixture's.
    const auto runs = SweepCommand(kProgId, [](ReferenceHost& h, World& w) {
        for (const auto& l : {w.flow, w.level}) h.RecordOf(l)->hiddenOn.insert("DOC-A");
        User(h, "choose", "lstLabels", "Flow");
        User(h, "press", "cmdOK");
    });
    // Keeps a sweep that ends early from passing as a success.
    EXPECT_GT(runs, 20u);
}

}  // namespace frm_show_labels_test
}  // namespace
}  // namespace ru380labels
