/*
 * Exercises the diagram service end to end: requests go through the host's data services as XML
 * text, and the outcome is checked both in the replies and in the stored records. The fixture
 * builds a small drawing with two documents, three labels on one sheet and a symbol, and the tests
 * reach the service through its call helper. One helper turns a raised failure into its
 * description, another parses the list of hidden labels into comparable rows. GoogleTest makes a
 * new fixture object for every test, so changes to the records don't carry over from one test to
 * the next.
 */
#include "RU380Labels/reference_host/DiagramService.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <sstream>

#include "RU380Labels/reference_host/testing/HostTest.h"

namespace ru380labels::reference {
namespace {

// One row of a ListHiddenLabels reply. The defaulted comparison covers all five members, so an
// expected vector pins the order of the rows as well as their contents.
struct Entry {
    std::string id, type, document, attachedTo;
    // Tells an absent AttachedTo attribute from one that is present but blank; pugixml's value()
    // gives an empty string for both.
    bool hasAttachedTo;
    friend bool operator==(const Entry&, const Entry&) = default;
};

class DiagramServiceTest : public HostTest {
protected:
    DiagramServiceTest() {
        doc = host.AddDocument("PID-1", "D1");
        host.AddDocument("PID-2", "D2");
        auto sheet = host.AddSheet(doc, "Sheet 1");
        pump = host.AddLabel(sheet, "L1", "LBL-1");
        valve = host.AddLabel(sheet, "L2", "LBL-2");
        other = host.AddLabel(sheet, "L3", "LBL-3");
        // The symbol carries a server id of its own, EQ-1, so a request can name something that
        // exists and yet is not a label.
        host.AddSymbol(sheet, "P-101", "EQ-1", 2);
        host.RecordOf(pump)->templateName = "Flow";
        host.RecordOf(pump)->attachedTo = "P-101";
        host.RecordOf(valve)->templateName = "Pressure";
        host.server->cases = {{1, "Design"}, {2, "Normal"}};
        host.server->unitSets = {"SI", "Imperial"};
        // Drops whatever the setup recorded, so that a test reading the first entry of a kind
        // finds the one it caused itself.
        TheJournal().Clear();
    }

    // Runs a text request through the data services, as the component does.
    std::string Call(const std::string& method, const std::string& request) {
        // The component, method, request and mode are set before Execute, and the response is read
        // after it. A rejection leaves this method as a Failure, which Rejection catches.
        auto call = host.server->dataServices->NewDataServiceCall();
        call->Component(kDiagramComponentName);
        call->Method(method);
        call->Request(request);
        call->Mode(0);
        call->Execute(0);
        return call->Response();
    }
    // Gives the description of the failure, or the marker "(accepted)" when the call went through.
    // The marker matches none of the expected texts, so an accepted request shows up as a failed
    // comparison.
    std::string Rejection(const std::string& method, const std::string& request) {
        try {
            Call(method, request);
        } catch (const Failure& f) {
            // EXPECT rather than ASSERT, because GoogleTest's fatal assertions return without a
            // value and so can't be used in a function that returns a string.
            EXPECT_EQ(f.Number(), kDiagramServiceRejected);
            EXPECT_EQ(f.Source(), kDiagramComponentName);
            return f.Description();
        }
        return "(accepted)";
    }
    std::vector<Entry> Hidden(const std::string& documentId) {
        const auto reply =
            Call("DwgAppDiagram::ListHiddenLabels", "<ListHiddenLabels DocumentId=\"" + documentId + "\"/>");
        pugi::xml_document d;
        EXPECT_TRUE(d.load_string(reply.c_str())) << reply;
        std::vector<Entry> out;
        // Reads the children in reply order and does not sort them, so the order given by the
        // service is part of what is compared. The row's document member comes from the attribute
        // Name.
        for (const auto& e : d.document_element().children())
            out.push_back({e.attribute("LabelSymbolId").value(), e.attribute("TemplateName").value(),
                           e.attribute("Name").value(), e.attribute("AttachedTo").value(),
                           !e.attribute("AttachedTo").empty()});
        return out;
    }

    Ref<RefDocument> doc;
    Ref<RefSymbol> pump, valve, other;
};

TEST_F(DiagramServiceTest, HiddenLabelsAreListedAndShownAgain) {
    Call(
        "DwgAppDiagram::HideLabels",
        R"(<HideLabels DocumentId="D1"><Label ServerReference="LBL-1"/><Label ServerReference="LBL-2"/></HideLabels>)");
    EXPECT_TRUE(host.IsHidden(pump));
    EXPECT_TRUE(host.IsHidden(valve));
    EXPECT_FALSE(host.IsHidden(other));
    // Set straight on the record, without a service call, to make the first label hidden on two
    // documents at once.
    host.RecordOf(pump)->hiddenOn.insert("D2");

    // Asking for D1 yields two rows for LBL-1, one for each document it is hidden on. LBL-2 was
    // given no attachedTo, so its row must lack the attribute altogether, hence the false.
    EXPECT_EQ(Hidden("D1"), (std::vector<Entry>{{"LBL-1", "Flow", "PID-1", "P-101", true},
                                                {"LBL-1", "Flow", "PID-2", "P-101", true},
                                                {"LBL-2", "Pressure", "PID-1", "", false}}));

    Call("DwgAppDiagram::ShowLabels", R"(<ShowLabels DocumentId="D1"><Label ServerReference="LBL-1"/></ShowLabels>)");
    EXPECT_FALSE(host.IsHidden(pump));
    EXPECT_TRUE(host.IsHidden(valve));
    // LBL-1 is still hidden on D2, yet it leaves D1's list: a label is listed by the document
    // asked for, and showing it on one document keeps its hiding on the other.
    EXPECT_EQ(Hidden("D1"), (std::vector<Entry>{{"LBL-2", "Pressure", "PID-1", "", false}}));
    EXPECT_EQ(Hidden("D2"), (std::vector<Entry>{{"LBL-1", "Flow", "PID-2", "P-101", true}}));
}

TEST_F(DiagramServiceTest, NoHiddenLabelsIsADocumentElementWithoutChildren) {
    const auto reply = Call("DwgAppDiagram::ListHiddenLabels", R"(<ListHiddenLabels DocumentId="D1"/>)");
    pugi::xml_document d;
    // Parsing must succeed before the next checks mean anything, so this one is fatal. The reply
    // to an empty list still has a root element.
    ASSERT_TRUE(d.load_string(reply.c_str()));
    EXPECT_TRUE(d.document_element());
    EXPECT_FALSE(d.document_element().first_child());
}

TEST_F(DiagramServiceTest, AwkwardServerReferencesRoundTrip) {
    // The quote, ampersand and angle brackets need escaping inside an attribute, and the dash and
    // umlaut are outside ASCII, so a slip in reading or writing the XML would change the id.
    const std::string id = "T\"1 & <2> — ü";
    host.RecordOf(pump)->serverId = id;
    host.RecordOf(pump)->templateName = "A&B \"quoted\"";
    pugi::xml_document request;
    auto root = request.append_child("HideLabels");
    root.append_attribute("DocumentId").set_value("D1");
    root.append_child("Label").append_attribute("ServerReference").set_value(id.c_str());
    std::ostringstream text;
    // Raw format adds no indentation or line breaks, and the declaration is left out, so the
    // request is the bare element, escaped by pugixml and not by hand.
    request.save(text, "", pugi::format_raw | pugi::format_no_declaration);
    Call("DwgAppDiagram::HideLabels", text.str());
    EXPECT_TRUE(host.IsHidden(pump));
    EXPECT_EQ(Hidden("D1"), (std::vector<Entry>{{id, "A&B \"quoted\"", "PID-1", "P-101", true}}));
}

TEST_F(DiagramServiceTest, TheDiagramsUnitSetIsStored) {
    Call("DwgAppDiagram::DiagramUnitSet", R"(<DiagramUnitSet DocumentId="D1" Name="Imperial" />)");
    EXPECT_EQ(host.RecordOf(doc)->unitSet, "Imperial");
    // A cancelled selector reports no name: the unit set stays.
    Call("DwgAppDiagram::DiagramUnitSet", R"(<DiagramUnitSet DocumentId="D1" Name="" />)");
    EXPECT_EQ(host.RecordOf(doc)->unitSet, "Imperial");
    // The fixture knows SI and Imperial, so "cgs" is refused, and the check after it makes sure
    // that Imperial is still stored.
    EXPECT_NE(Rejection("DwgAppDiagram::DiagramUnitSet", R"(<DiagramUnitSet DocumentId="D1" Name="cgs" />)")
                  .find("no unit set \"cgs\""),
              std::string::npos);
    EXPECT_EQ(host.RecordOf(doc)->unitSet, "Imperial");
}

TEST_F(DiagramServiceTest, CopyLabelCaseCopiesTheValuesOfTheSourceCase) {
    // The three fields cover the outcomes of copying case 1 to case 2: F1 has no value there yet
    // and gains one, F2 has "cold" replaced by "hot", and F3 has nothing in case 1 and keeps
    // "keep".
    FieldState flow, temp, note;
    flow.id = "F1";
    flow.values = {{"1", Variant(12.5)}};
    temp.id = "F2";
    temp.values = {{"1", Variant("hot")}, {"2", Variant("cold")}};
    note.id = "F3";
    note.values = {{"2", Variant("keep")}};
    for (const auto& f : {flow, temp, note}) host.AddFieldTextBox(pump, f, Box{0, 0, 10, 5});
    // Looks the record up again on every use, so the expectations read what is stored at that
    // moment.
    auto field = [&](const char* id) { return TryCastRef<RefFieldRecord>(host.RecordOf(pump)->FieldRecord(id)); };

    // The target case is written with spaces around the 2 on purpose: the id must be matched
    // without them.
    Call("DwgAppDiagram::CopyLabelCase",
         R"(<CopyLabelCase DocumentId="D1" LabelSymbolId="LBL-1" FromCaseId="1" ToCaseId=" 2 "/>)");
    EXPECT_TRUE(field("F1")->Stored().values["2"] == Variant(12.5));
    EXPECT_TRUE(field("F2")->Stored().values["2"] == Variant("hot"));
    EXPECT_TRUE(field("F2")->Stored().values["1"] == Variant("hot"));
    EXPECT_TRUE(field("F3")->Stored().values["2"] == Variant("keep")) << "no source value: nothing to copy";
    // A pending edit committed later must not bring the old value back.
    field("F2")->Apply();
    EXPECT_TRUE(field("F2")->Stored().values["2"] == Variant("hot"));
}

TEST_F(DiagramServiceTest, FieldEnumerationAnswersTheServerOptionsInOrder) {
    FieldState list, client;
    list.id = "F1";
    list.serverOptions = {"Open", "Closed & locked", "<unknown>"};
    client.id = "F2";
    // These look like instructions for a client, but the service has to hand them over as plain
    // options, unchanged and in the same order.
    client.serverOptions = {"ONCLIENTCALL", "7", "PickPump"};
    host.AddFieldTextBox(pump, list, Box{0, 0, 10, 5});
    host.AddFieldTextBox(pump, client, Box{0, 5, 10, 10});
    auto options = [&](const char* fieldId) {
        const auto reply = Call(
            "DwgAppDiagram::QueryFieldEnum",
            std::string(R"(<QueryFieldEnum DocumentId="D1" Status="1" LabelId="LBL-1" FieldId=")") + fieldId + "\"/>");
        pugi::xml_document d;
        EXPECT_TRUE(d.load_string(reply.c_str())) << reply;
        std::vector<std::string> out;
        // Finds Option elements at any depth below the root, so the test does not depend on how
        // the reply nests them. The parser has already undone the escapes, which is why "Closed &
        // locked" compares directly.
        for (const auto& o : d.document_element().select_nodes(".//Option")) out.push_back(o.node().text().get());
        return out;
    };
    EXPECT_EQ(options("F1"), (std::vector<std::string>{"Open", "Closed & locked", "<unknown>"}));
    EXPECT_EQ(options("F2"), (std::vector<std::string>{"ONCLIENTCALL", "7", "PickPump"}));
}

TEST_F(DiagramServiceTest, BadRequestsAreRejectedAndChangeNothing) {
    // The last member is a fragment the description must contain, not the whole text, so the
    // wording around it may vary.
    struct Case {
        const char* method;
        const char* request;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"DwgAppDiagram::Explode", "<Explode/>", "has no method \"DwgAppDiagram::Explode\""},
        {"HideLabels", "<HideLabels DocumentId=\"D1\"/>", "has no method \"HideLabels\""},
        {"DwgAppDiagram::HideLabels", "<HideLabels DocumentId=\"D1\"><Label", "not well-formed XML"},
        {"DwgAppDiagram::HideLabels", "", "not well-formed XML"},
        {"DwgAppDiagram::HideLabels", "<ShowLabels DocumentId=\"D1\"/>",
         "must be a HideLabels element, not ShowLabels"},
        {"DwgAppDiagram::HideLabels", "<HideLabels DocumentId=\"D1\"/><HideLabels DocumentId=\"D1\"/>",
         "must be one element"},
        {"DwgAppDiagram::HideLabels", "<HideLabels><Label ServerReference=\"LBL-1\"/></HideLabels>",
         "lacks the attribute DocumentId"},
        {"DwgAppDiagram::HideLabels", "<HideLabels DocumentId=\"D9\"><Label ServerReference=\"LBL-1\"/></HideLabels>",
         "no document with the id \"D9\""},
        {"DwgAppDiagram::HideLabels",
         "<HideLabels DocumentId=\"D1\"><Label ServerReference=\"LBL-1\"/><Label "
         "ServerReference=\"LBL-X\"/></HideLabels>",
         "no label \"LBL-X\""},
        {"DwgAppDiagram::HideLabels", "<HideLabels DocumentId=\"D1\"><Label ServerReference=\"EQ-1\"/></HideLabels>",
         "\"EQ-1\" is not a label"},
        {"DwgAppDiagram::HideLabels", "<HideLabels DocumentId=\"D1\"><Label ServerRef=\"LBL-1\"/></HideLabels>",
         "Label element lacks the attribute ServerReference"},
        {"DwgAppDiagram::HideLabels",
         "<HideLabels DocumentId=\"D1\"><Label ServerReference=\"LBL-1\"/><Item "
         "ServerReference=\"LBL-2\"/></HideLabels>",
         "may hold only Label elements"},
        {"DwgAppDiagram::HideLabels",
         "<!DOCTYPE HideLabels [<!ENTITY x \"LBL-1\">]><HideLabels DocumentId=\"D1\"><Label ServerReference=\"&x;\"/>"
         "</HideLabels>",
         "may not declare a document type"},
        {"DwgAppDiagram::ListHiddenLabels", "<ListHiddenLabels DocumentId=\"D7\"/>", "no document with the id \"D7\""},
        {"DwgAppDiagram::CopyLabelCase",
         "<CopyLabelCase DocumentId=\"D1\" LabelSymbolId=\"LBL-1\" FromCaseId=\"1\" ToCaseId=\"5\"/>", "no case \"5\""},
        {"DwgAppDiagram::CopyLabelCase", "<CopyLabelCase DocumentId=\"D1\" LabelSymbolId=\"LBL-1\" ToCaseId=\"2\"/>",
         "lacks the attribute FromCaseId"},
        {"DwgAppDiagram::QueryFieldEnum", "<QueryFieldEnum DocumentId=\"D1\" LabelId=\"LBL-1\" FieldId=\"F1\"/>",
         "lacks the attribute Status"},
        {"DwgAppDiagram::QueryFieldEnum",
         "<QueryFieldEnum DocumentId=\"D1\" Status=\"1\" LabelId=\"LBL-1\" FieldId=\"F9\"/>", "has no field \"F9\""},
        {"DwgAppDiagram::DiagramUnitSet", "<DiagramUnitSet DocumentId=\"D1\"/>", "lacks the attribute Name"},
        {"DwgAppDiagram::DiagramUnitSet", "<DiagramUnitSet DocumentId=\"D2\" Name=\"SI\"/>",
         "The document PID-2 is read-only"},
        {"DwgAppDiagram::CopyLabelCase",
         "<CopyLabelCase DocumentId=\"D2\" LabelSymbolId=\"LBL-1\" FromCaseId=\"1\" ToCaseId=\"2\"/>",
         "The document PID-2 is read-only"},
    };
    // Affects just the last two cases, which name D2. Their requests are otherwise valid, so being
    // read-only is the reason left for rejecting them.
    host.RecordOf(host.app->FindDocument("PID-2"))->readOnly = true;
    for (const auto& c : cases) {
        // The state is not reset between cases; the checks after the loop therefore cover all of
        // the requests together.
        const auto description = Rejection(c.method, c.request);
        EXPECT_NE(description.find(c.says), std::string::npos) << c.request << "\n  said: " << description;
    }
    EXPECT_FALSE(host.IsHidden(pump)) << "a request with one bad label hides none";
    EXPECT_TRUE(host.RecordOf(doc)->unitSet.empty());
    EXPECT_TRUE(host.RecordOf(host.app->FindDocument("PID-2"))->unitSet.empty());
}

TEST_F(DiagramServiceTest, AMethodCanBeMadeToReject) {
    // The lookup gives null when the component was replaced, so the test stops here before using
    // it.
    auto service = InstalledDiagramService(host);
    ASSERT_TRUE(service);
    // The key is the full method name, including the part before the colons. The request below is
    // valid, so the rejection can come only from this entry.
    service->rejections["DwgAppDiagram::HideLabels"] = "The document is checked out by J. Smith";
    EXPECT_EQ(Rejection("DwgAppDiagram::HideLabels",
                        R"(<HideLabels DocumentId="D1"><Label ServerReference="LBL-1"/></HideLabels>)"),
              "The document is checked out by J. Smith");
    EXPECT_FALSE(host.IsHidden(pump));
    EXPECT_EQ(TheJournal().OfKind("ServiceRejected").at(0)["description"], "The document is checked out by J. Smith");
    EXPECT_TRUE(Hidden("D1").empty()) << "other methods still answer";
}

}  // namespace
}  // namespace ru380labels::reference
