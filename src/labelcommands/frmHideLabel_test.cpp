/*
 * Runs the hide command against a reference host and judges it by the journal, which records
 * service calls, messages, failure reports and the ending steps in order. The fixture's world
 * supplies a document with three labels, a pump that is no label and a line without a record. The
 * tests cover the request's content and order, each way the command can stop early, ids that need
 * escaping in XML, and the mouse button that ends it. The table of failures builds a new host and
 * world for each case.
 */
#include "RU380Labels/labelcommands/frmHideLabel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <pugixml.hpp>

#include "RU380Labels/reference_host/testing/LabelCommandsTestWorld.h"
#include "RU380Labels/reference_host/DiagramService.h"

namespace ru380labels {
namespace {
// A namespace of its own, so that sources built together with this one cannot collide with it.
namespace frm_hide_label_test {

using namespace labelstest;
using ::testing::ElementsAre;

constexpr const char* kProgId = "RU380Labels.HideLabels";
constexpr const char* kTitle = "Brevane Ostrel - Hide Labels";

class HideLabelsTest : public HostTest {
protected:
    CommandRun Hide() { return RunToEnd(host, kProgId); }
    // Built on the host inherited from HostTest, which exists by then because base classes are
    // constructed before members.
    World w{host};
};

TEST_F(HideLabelsTest, HidesTheSelectedLabelsInSelectionOrder) {
    // Labels and other objects are mixed on purpose. Level, flow and pressure must come out as
    // LBL-3, LBL-1, LBL-2, and the line in second place must not stop the labels that follow it.
    host.Select({w.level, w.line, w.pump, w.flow, w.pressure});
    Hide();
    const auto calls = TheJournal().OfKind("ServiceCall");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["method"], "DwgAppDiagram::HideLabels");
    EXPECT_EQ(calls[0]["component"], "DEREVOVIzez.Main");
    EXPECT_EQ(calls[0]["request"],
              "<HideLabels DocumentId=\"DOC-A\"><Label ServerReference=\"LBL-3\"/><Label ServerReference=\"LBL-1\"/>"
              "<Label ServerReference=\"LBL-2\"/></HideLabels>");
    // The line has no record, so its kind cannot be read; the pump is simply no label.
    EXPECT_THAT(Procedures(), ElementsAre("frmHideLabel::GuardLabel"));
    EXPECT_TRUE(Messages().empty());
    for (const auto& label : {w.flow, w.pressure, w.level}) EXPECT_TRUE(host.IsHidden(label));
    // The ending steps come after the service call: the application is made interactive again, and
    // then the command is marked done.
    EXPECT_EQ(KindsAmong({"MouseControl.Setting63", "ServiceCall", "Interactive", "Done"}),
              (std::vector<std::string>{"MouseControl.Setting63", "ServiceCall", "Interactive", "Done"}));
}

// Each case changes one thing in a working world and lists the messages and failure reports that
// must follow. The defaults describe the common outcome, in which the application becomes
// interactive again and nothing is sent.
TEST_F(HideLabelsTest, EveryFailureEndsTheCommand) {
    struct Case {
        const char* what;
        std::function<void(ReferenceHost&, World&)> arrange;
        std::vector<std::string> messages;
        std::vector<std::string> reports;
        bool interactive = true;  // false: the command never had the application
        bool sent = false;
    };
    const std::string notValid = std::string(kTitle) + ": " + kNotAValidDocumentMessage;
    const std::string noLabels = std::string(kTitle) + ": " + kNoLabelsSelectedMessage;
    const Case cases[] = {
        // The application is asked for after the data server, so the first ending step still runs.
        {"no data server", [](ReferenceHost& h, World&) { h.app->hostApplication->dbServer.Release(); }, {},
         {"frmHideLabel::Initialise"}},
        {"no application", [](ReferenceHost& h, World&) { h.app->hostApplication->application.reset(); }, {},
         {"frmHideLabel::Initialise"}, false},
        {"no active document", [](ReferenceHost& h, World&) { h.app->activeDocument.Release(); }, {notValid}, {}},
        {"document without a record", [](ReferenceHost& h, World&) { h.Activate(MakeRef<RefDocument>()); },
         {notValid}, {}},
        {"unshared document", [](ReferenceHost&, World& w) { w.DocumentRecord()->shared = false; }, {notValid}, {}},
        {"shared document without a name", [](ReferenceHost&, World& w) { w.DocumentRecord()->name.clear(); },
         {notValid}, {}},
        {"empty selection", [](ReferenceHost&, World&) {}, {noLabels}, {}},
        {"only objects that are no labels", [](ReferenceHost& h, World& w) { h.Select({w.pump}); }, {noLabels}, {}},
        {"only an object without a record", [](ReferenceHost& h, World& w) { h.Select({w.line}); }, {noLabels},
         {"frmHideLabel::GuardLabel"}},
        {"no select set", [](ReferenceHost& h, World&) { h.app->selectSet.Release(); }, {noLabels},
         {"frmHideLabel::HideCurrentSelection"}},
        {"read-only document: the server decides",
         [](ReferenceHost& h, World& w) {
             // The command does not look at this flag, so the request still goes out.
             w.DocumentRecord()->readOnly = true;
             h.Select({w.flow});
         },
         {}, {}, true, true},
        {"request rejected: only the server's failure is shown",
         [](ReferenceHost& h, World& w) {
             h.Select({w.flow});
             InstalledDiagramService(h)->rejections["DwgAppDiagram::HideLabels"] = "Not today";
         },
         {}, {}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReferenceHost h;
        World world(h);
        c.arrange(h, world);
        // Cleared after the arranging, so that only what the command itself does is counted.
        TheJournal().Clear();
        UnloadErrorService();
        RunToEnd(h, kProgId);
        EXPECT_EQ(Messages(), c.messages);
        EXPECT_EQ(Procedures(), c.reports);
        EXPECT_EQ(TheJournal().OfKind("ServiceCall").size(), c.sent ? 1u : 0u);
        // A run without the application has nothing to make interactive, so that case alone
        // expects no such entry.
        EXPECT_EQ(TheJournal().OfKind("Interactive").size(), c.interactive ? 1u : 0u);
    }
    // The rejection is shown by the error display under the operation's caption.
    const auto shown = TheJournal().OfKind("ErrorDisplay");
    // The journal is cleared in each case, so what it holds here comes from the last one. The
    // rejected request must therefore stay at the end of the table.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_THAT(shown[0].Text(), ::testing::HasSubstr("Hide Labels failed."));
}

TEST_F(HideLabelsTest, HostileServerReferencesTravelIntact) {
    // Quotes, angle brackets, an ampersand, "]]>", characters outside ASCII and outer spaces: text
    // that breaks the request if it is joined in without escaping, or gets lost if it is trimmed.
    const std::vector<std::string> ids = {"A\"B", "<tag>", "P&ID", "it's", "x]]>y", "Überdruck ✓", "  padded  "};
    std::vector<Ref<RefDrawingObject>> selection;
    {
        // Mutes the journal while the labels are added, so that the setup leaves no entries in it.
        JournalMute mute;
        for (size_t i = 0; i < ids.size(); ++i) selection.push_back(host.AddLabel(w.sheet, "L" + std::to_string(i), ids[i]));
    }
    host.Select(selection);
    Hide();
    const auto calls = TheJournal().OfKind("ServiceCall");
    ASSERT_EQ(calls.size(), 1u);
    pugi::xml_document doc;
    // The request is parsed again instead of compared as text, so the test asks only that the ids
    // survive and not how they are escaped.
    ASSERT_TRUE(doc.load_string(calls[0]["request"].c_str()));
    EXPECT_EQ(doc.first_child().type(), pugi::node_element);  // no declaration
    std::vector<std::string> sent;
    for (const auto& e : doc.document_element().children("Label")) sent.push_back(e.attribute("ServerReference").value());
    EXPECT_EQ(sent, ids);
    // The service must also have matched each decoded id to its label, or that label would not be
    // hidden.
    for (const auto& label : selection) EXPECT_TRUE(host.IsHidden(Ref<RefSymbol>(std::dynamic_pointer_cast<RefSymbol>(label.shared()))));
}

// The run is held open here instead of being taken to its end, so that the mouse events reach a
// command that is still active. Button 1 must leave it running; button 2 must end it with the
// usual two steps.
TEST_F(HideLabelsTest, OnlyTheRightButtonEndsTheCommand) {
    CommandRun run(host, kProgId);
    auto mouse = run.basic->Mouse();
    ASSERT_TRUE(mouse);
    host::MouseEventArgs e;
    e.Button = 1;
    mouse->Raise("MouseDown", e);
    EXPECT_FALSE(run.control->done);
    e.Button = 2;
    mouse->Raise("MouseDown", e);
    EXPECT_TRUE(run.control->done);
    EXPECT_EQ(KindsAmong({"Interactive", "Done"}), (std::vector<std::string>{"Interactive", "Done"}));
}

TEST_F(HideLabelsTest, EveryFaultStillEndsTheCommand) {
    const auto runs = SweepCommand(kProgId, [](ReferenceHost& h, World& w) { h.Select({w.flow, w.pump, w.pressure}); });
    // The lower bound keeps the test from passing on a sweep that tried hardly anything.
    EXPECT_GT(runs, 20u);
}

}  // namespace frm_hide_label_test
}  // namespace
}  // namespace ru380labels
