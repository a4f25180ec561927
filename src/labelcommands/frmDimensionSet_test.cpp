/*
 * Checks the unit set command through the request it sends, the unit set then stored for the
 * document, and the way it ends. Choose queues the user's answers before Run, and ExpectEnded
 * closes the tests with the same demands whether a request was sent, refused or not made. Loops
 * clear the journal between rounds because the calls are counted.
 */
#include "RU380Labels/labelcommands/frmDimensionSet.h"

#include <pugixml.hpp>

#include "RU380Labels/reference_host/testing/LabelCommandTest.h"
#include "RU380Labels/reference_host/DiagramService.h"

namespace ru380labels {
namespace {
// A namespace of its own, so that sources built together with this one cannot collide with it.
namespace frm_dimension_set_test {

using namespace labelcommandstest;

constexpr const char* kDimension = "RU380Labels.Dimension";

class DimensionTest : public LabelCommandTest {
protected:
    void Choose(const std::string& name) {
        User(kUnitSetSelectorWindow, "choose", name);
        User(kUnitSetSelectorWindow, "press", "OK");
    }
    std::vector<JournalEntry> Calls() { return TheJournal().OfKind("ServiceCall"); }
    // Interactive, then Done, on every path.
    void ExpectEnded() {
        EXPECT_TRUE(done);
        // The journal is narrowed to these two kinds, so the comparison fixes both their order and
        // that they occur once.
        EXPECT_EQ(KindsAmong({"Interactive", "Done"}), (std::vector<std::string>{"Interactive", "Done"}));
        EXPECT_TRUE(host.app->interactive);
        EXPECT_FALSE(command->Form().Visible());
        EXPECT_FALSE(host.platform->ScriptFailed());
    }
};

TEST_F(DimensionTest, TheChosenUnitSetIsSentAndStored) {
    // Starting with interaction off makes the check in ExpectEnded meaningful: the command itself
    // has to turn it on again.
    host.app->interactive = false;
    Choose("US Customary");
    EXPECT_FALSE(Run(kDimension));
    const auto calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["component"], "DEREVOVIzez.Main");
    EXPECT_EQ(calls[0]["method"], "DwgAppDiagram::DiagramUnitSet");
    EXPECT_EQ(calls[0]["mode"], "0");
    EXPECT_EQ(calls[0]["request"], R"(<DiagramUnitSet DocumentId="DOC-1" Name="US Customary" />)");
    EXPECT_EQ(host.RecordOf(document)->unitSet, "US Customary");
    const auto shown = TheJournal().OfKind("UnitSetSelector");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]["multiSelect"], "False");
    // The command passes 0 as the owner, so this selector is not tied to the editor's window.
    EXPECT_EQ(TheJournal().OfKind("ShowModal").at(0)["owner"], "0");
    EXPECT_TRUE(Reports().empty());
    ExpectEnded();
}

TEST_F(DimensionTest, HostileNamesAndIdsReadBackUnchanged) {
    const std::string names[] = {
        "SI \"bar\"", "Metric & more", "<US>", "it's", "a]]>b", "\u00b0C & m\u00b2 \u4e2d", "  padded  ", "tab\there",
        "two\r\nlines", "&amp;",
    };
    const std::string docId = " D\"1' <&> ]]> \u00fc ";
    host.RecordOf(document)->id = docId;
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        TheJournal().Clear();
        // The name under test is the one unit set on offer, so the selector can find it when it is
        // chosen.
        host.server->unitSets = {name};
        Choose(name);
        EXPECT_FALSE(Run(kDimension));
        const auto calls = Calls();
        ASSERT_EQ(calls.size(), 1u);
        pugi::xml_document doc;
        // With parse_wconv_attribute a raw tab or line break in a value reads back as a blank. The
        // names that contain them survive only when they were written as character references.
        ASSERT_TRUE(doc.load_string(calls[0]["request"].c_str(), pugi::parse_default | pugi::parse_wconv_attribute));
        const auto e = doc.document_element();
        EXPECT_STREQ(e.name(), "DiagramUnitSet");
        EXPECT_EQ(e.attribute("DocumentId").value(), docId);
        EXPECT_EQ(e.attribute("Name").value(), name);
        EXPECT_EQ(host.RecordOf(document)->unitSet, name);
        EXPECT_TRUE(Reports().empty());
        ExpectEnded();
    }
}

TEST_F(DimensionTest, ANameXmlCannotCarryIsReportedAndNothingIsSent) {
    // XML 1.0 has no way to write the bell character, not even as a reference, so building the
    // request fails before QuickCommand is reached.
    host.server->unitSets = {std::string("bell\a")};
    Choose("bell\a");
    EXPECT_FALSE(Run(kDimension));
    EXPECT_TRUE(Calls().empty());
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0]["procedure"], "frmDimensionSet:igCommand1_Initialize");
    ExpectEnded();
}

TEST_F(DimensionTest, TheRequestGoesAfterEveryClosingOfTheSelector) {
    // A known unit set to start from, so that a change made by the empty name would be seen.
    host.RecordOf(document)->unitSet = "SI";
    for (const char* how : {"Cancel", "close"}) {
        SCOPED_TRACE(how);
        TheJournal().Clear();
        // The choice made before closing must not reach the request.
        User(kUnitSetSelectorWindow, "choose", "US Customary");
        // Closing is an action of its own, while Cancel is a button to be pressed.
        User(kUnitSetSelectorWindow, std::string(how) == "close" ? "close" : "press", how);
        EXPECT_FALSE(Run(kDimension));
        const auto calls = Calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0]["request"], R"(<DiagramUnitSet DocumentId="DOC-1" Name="" />)");
        EXPECT_EQ(host.RecordOf(document)->unitSet, "SI");  // no name: the diagram keeps its unit set
        ExpectEnded();
    }
}

TEST_F(DimensionTest, NoSharedActiveDocumentShowsAndSendsNothing) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"no active document", [this] { host.app->activeDocument = {}; }},
        {"a document without a record", [this] { host.Activate(MakeRef<RefDocument>()); }},
        {"a document that is not shared", [this] { host.RecordOf(document)->shared = false; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TheJournal().Clear();
        // The rows change the active document and its shared flag, so both are restored before the
        // next arrangement.
        host.Activate(document);
        host.RecordOf(document)->shared = true;
        c.arrange();
        EXPECT_FALSE(Run(kDimension));
        EXPECT_TRUE(TheJournal().OfKind("UnitSetSelector").empty());
        EXPECT_TRUE(Calls().empty());
        EXPECT_TRUE(TheJournal().OfKind("MsgBox").empty());
        EXPECT_TRUE(Reports().empty());
        ExpectEnded();
    }
}

TEST_F(DimensionTest, ARejectedRequestIsShownUnderTheQuickCommandCaption) {
    InstalledDiagramService(host)->rejections["DwgAppDiagram::DiagramUnitSet"] = "Unit sets are locked";
    Choose("SI");
    EXPECT_FALSE(Run(kDimension));
    const auto shown = TheJournal().OfKind("ErrorDisplay");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]["text"], "Unit sets are locked");
    EXPECT_EQ(shown[0]["heading"], "QuickCommand failed.\r\nContact your Brevane support centre\r\n"
                                   "with the detailed error information below:");
    // QuickCommand shows the refusal itself and does not pass it on, so the command's trap has
    // nothing to report.
    EXPECT_TRUE(Reports().empty());
    ExpectEnded();
}

TEST_F(DimensionTest, EveryFailingCallStillEndsTheCommand) {
    const auto runs = SweepCommand(
        kDimension, [&] { Choose("SI"); }, {"frmDimensionSet:igCommand1_Initialize", "QuickCommand"});
    // The bound guards against a sweep that ends early and so tests hardly any failing call.
    EXPECT_GT(runs, 15u);
}

}  // namespace frm_dimension_set_test
}  // namespace
}  // namespace ru380labels
