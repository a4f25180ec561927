/*
 * Tests the requests to the diagram service, the handling of their failures, and the XML text that
 * goes out and comes back. The QuickCommandTest fixture sets up a reference host with one label,
 * and its tests read from the journal what was sent, shown or reported. A separate sweep makes the
 * calls fail in turn and checks that each run ends in a permitted outcome. The tests of XML
 * writing and reading need no host; they mostly send values through a round trip and compare the
 * result.
 */
#include "RU380Labels/messaging/DwgMgmtDataServices.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <set>

#include "RU380Labels/base/Text.h"
#include "RU380Labels/commands/ErrorReporting.h"
#include "RU380Labels/host/ClientObjects.h"
#include "RU380Labels/reference_host/DiagramService.h"
#include "RU380Labels/reference_host/testing/HostTest.h"

namespace ru380labels {
namespace {

using reference::TheJournal;

// The document id and the server reference match those the fixture gives its document and label,
// which the checks with IsHidden rely on.
const std::string kHideRequest = R"(<HideLabels DocumentId="D1"><Label ServerReference="LBL-1"/></HideLabels>)";

// A drawing with one label on document D1, served by the reference diagram service.
class QuickCommandTest : public reference::HostTest {
protected:
    // The journal is cleared last, so the first entry of a kind comes from the test's own call and
    // not from setting up the drawing.
    QuickCommandTest() {
        auto doc = host.AddDocument("PID-1", "D1");
        label = host.AddLabel(host.AddSheet(doc, "Sheet 1"), "L1", "LBL-1");
        services = host.server->dataServices;
        TheJournal().Clear();
    }
    // Reads the journal anew on each call, so a result taken earlier does not grow with later
    // displays.
    std::vector<reference::JournalEntry> Displays() { return TheJournal().OfKind("ErrorDisplay"); }

    Ref<reference::RefSymbol> label;
    Ref<host::DataServices> services;
};

TEST_F(QuickCommandTest, ExecutesTheRequestAndAnswersTheReply) {
    // A marker that no reply is expected to equal, so a test can tell an untouched response from a
    // written one.
    std::string response = "before";
    EXPECT_TRUE(QuickCommand(services, diagram_method::HideLabels, kHideRequest, response, 0, "Hide Labels"));
    EXPECT_TRUE(host.IsHidden(label));
    EXPECT_EQ(response, TheJournal().OfKind("ServiceReply").at(0)["response"]);
    // at(0) throws when nothing was journalled, so a request that was never sent fails the test
    // here.
    const auto call = TheJournal().OfKind("ServiceCall").at(0);
    EXPECT_EQ(call["component"], "DEREVOVIzez.Main");
    EXPECT_EQ(call["method"], "DwgAppDiagram::HideLabels");
    EXPECT_EQ(call["mode"], "0");
    EXPECT_EQ(call["flags"], "0");
    EXPECT_EQ(call["request"], kHideRequest);
    EXPECT_TRUE(Reports().empty());
    EXPECT_TRUE(Displays().empty());
}

TEST_F(QuickCommandTest, AnEmptyReplyIsStillASuccess) {
    // Replaces the whole component, so the reply is empty whatever the method or the request. The
    // key is the text of kDiagramServiceComponent.
    host.server->dataServices->components["DEREVOVIzez.Main"] = [](const std::string&, const std::string&) {
        return std::string();
    };
    std::string response = "before";
    EXPECT_TRUE(QuickCommand(services, diagram_method::ListHiddenLabels, "<x/>", response, 0, "List Hidden Labels"));
    // The marker has to be gone: on success an empty reply overwrites what the caller had in the
    // variable.
    EXPECT_EQ(response, "");
}

TEST_F(QuickCommandTest, ARejectionIsShownUnderTheCaptionAndNotReported) {
    // Rejections are keyed by method name, and the text set here comes back as the description of
    // the failure that Execute throws.
    reference::InstalledDiagramService(host)->rejections[diagram_method::HideLabels] = "The document is checked out";
    std::string response = "before";
    EXPECT_FALSE(QuickCommand(services, diagram_method::HideLabels, kHideRequest, response, 0, "Hide Labels"));
    EXPECT_EQ(response, "before");
    EXPECT_FALSE(host.IsHidden(label));
    ASSERT_EQ(Displays().size(), 1u);
    EXPECT_EQ(Displays()[0]["text"], "The document is checked out");
    EXPECT_EQ(SplitCrLf(Displays()[0]["heading"]),
              (std::vector<std::string>{"Hide Labels failed.", "Contact your Brevane support centre",
                                        "with the detailed error information below:"}));
    // QuickCommand has no window to offer and passes 0 as the owner.
    EXPECT_EQ(Displays()[0]["owner"], "0");
    EXPECT_TRUE(Reports().empty());
}

TEST_F(QuickCommandTest, AFailingErrorDisplayPassesToTheCaller) {
    reference::InstalledDiagramService(host)->rejections[diagram_method::HideLabels] = "refused";
    // The request is rejected first, and only then does creating the display fail. That happens
    // after the trap in QuickCommand has ended, so the failure reaches the test and no report is
    // written.
    host.platform->RegisterClass(host::kErrorDisplayClass, []() -> Ref<IObject> {
        Raise(429, "ReferencePlatform", "ActiveX component can't create object");
    });
    std::string response;
    EXPECT_THROW(QuickCommand(services, diagram_method::HideLabels, kHideRequest, response, 0, "Hide Labels"), Failure);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(QuickCommandTest, ASetUpFailureIsReportedWithNumberZero) {
    std::string response = "before";
    // The empty reference fails at the first call made on it, inside the trap and before there is
    // anything to execute.
    EXPECT_FALSE(
        QuickCommand(Ref<host::DataServices>(), diagram_method::HideLabels, kHideRequest, response, 0, "Hide Labels"));
    EXPECT_EQ(response, "before");
    ASSERT_EQ(Reports().size(), 1u);
    const auto r = Reports()[0];
    EXPECT_EQ(r["procedure"], "QuickCommand");
    // Only the number is zeroed; the source and the description are still those of the original
    // error.
    EXPECT_EQ(r["number"], "0");
    EXPECT_EQ(r["source"], kRuntimeSource);
    EXPECT_EQ(r["description"], StandardDescription(err::ObjectNotSet));
    EXPECT_EQ(r["helpFile"], "");
    EXPECT_EQ(r["helpContext"], "0");
    EXPECT_TRUE(Displays().empty());
}

// Whatever call fails, on an accepted or a rejected request, exactly one of the three outcomes
// happens and nothing escapes a caller's trap.
TEST(QuickCommandFaults, EveryFailureEndsInOneOfTheThreeOutcomes) {
    // Gathers the members at which a fault struck, over both passes, for the check at the end that
    // the important ones were hit.
    std::set<std::string> reached;
    for (const bool rejected : {false, true}) {
        // Each run builds its own host, so nothing that a fault leaves half done carries over into
        // the next run.
        const auto result = reference::Sweep([&](uint64_t n) {
            UnloadErrorService();
            reference::ReferenceHost host;
            auto doc = host.AddDocument("PID-1", "D1");
            auto label = host.AddLabel(host.AddSheet(doc, "Sheet 1"), "L1", "LBL-1");
            if (rejected) reference::InstalledDiagramService(host)->rejections[diagram_method::HideLabels] = "refused";
            // Drops the entries of the set-up, since the outcome is judged by what QuickCommand
            // alone adds.
            TheJournal().Clear();
            std::string response = "before";
            bool ok = false;
            // Stands in for a real caller with a trap of its own. False means that a failure got
            // out of QuickCommand and was reported here under the name Caller.
            const bool callerRan = Trapped(Trap{.procedure = "Caller"}, [&] {
                ok = QuickCommand(host.server->dataServices, diagram_method::HideLabels, kHideRequest, response, 0,
                                  "Hide Labels");
            });
            if (reference::TheFaults().Reached()) reached.insert(reference::TheFaults().ReachedMember());
            const auto reports = TheJournal().OfKind("ReportError");
            const auto displays = TheJournal().OfKind("ErrorDisplay");
            if (ok) {
                EXPECT_FALSE(rejected) << "run " << n;
                EXPECT_TRUE(reports.empty() && displays.empty()) << "run " << n;
                EXPECT_NE(response, "before") << "run " << n;
                EXPECT_TRUE(host.IsHidden(label)) << "run " << n;
                // Leaves this run only; the sweep goes on with the next.
                return;
            }
            // Holds for the three ways of failing alike, so it is checked before they are told
            // apart.
            EXPECT_EQ(response, "before") << "run " << n;
            if (!callerRan) {
                // The error display failed while showing a rejection: the caller reports it.
                ASSERT_EQ(reports.size(), 1u) << "run " << n;
                EXPECT_EQ(reports[0]["procedure"], "Caller") << "run " << n;
            } else if (displays.empty()) {
                // Nothing was shown and nothing escaped, so the trap inside QuickCommand must have
                // reported the failure itself, exactly once.
                ASSERT_EQ(reports.size(), 1u) << "run " << n;
                EXPECT_EQ(reports[0]["procedure"], "QuickCommand") << "run " << n;
                EXPECT_EQ(reports[0]["number"], "0") << "run " << n;
            } else {
                // A display was shown, so the failure counts as a rejection and must not be
                // reported a second time.
                EXPECT_EQ(displays.size(), 1u) << "run " << n;
                EXPECT_TRUE(reports.empty()) << "run " << n;
            }
        });
        // A sweep that stopped after a few runs would pass without having tested much, so a
        // minimum is asked for in both passes.
        EXPECT_GT(result.runs, 5u);
    }
    UnloadErrorService();
    // Response is called only when Execute returns and Show only when it throws, so these names
    // cover both paths through QuickCommand.
    for (const char* member : {"DataServices.NewDataServiceCall", "DataServiceCall.Execute", "DataServiceCall.Response",
                               "ErrorDisplay.Show"})
        EXPECT_TRUE(reached.count(member)) << member;
}

TEST_F(QuickCommandTest, ShowServiceErrorShowsWithoutHeadingAndNeverFails) {
    ShowServiceError("Field is locked", 4711);
    ASSERT_EQ(Displays().size(), 1u);
    EXPECT_EQ(Displays()[0]["text"], "Field is locked");
    EXPECT_EQ(Displays()[0]["heading"], "");
    EXPECT_EQ(Displays()[0]["owner"], "4711");
    // Now creating the display fails, not showing it. ShowServiceError has to swallow that as
    // well, and without a report.
    host.platform->RegisterClass(host::kErrorDisplayClass, []() -> Ref<IObject> { Raise(429); });
    EXPECT_NO_THROW(ShowServiceError("again", 0));
    EXPECT_TRUE(Reports().empty());
}

// Each value tries something different: double quotes, an ampersand, angle brackets, multi-byte
// characters, an apostrophe, tabs with both kinds of line break, and no text at all. Two
// round-trip tests share the list.
const std::vector<std::string> kAwkwardValues = {
    "say \"cheese\"", "salt & pepper", "a<b>c", "Pumpe Größe №5 — 水", "it's", "tab\there\nand\r\nthere", "",
};

TEST(XmlAttributeText, EveryValueReadsBackUnchanged) {
    for (const auto& value : kAwkwardValues) {
        // The value stands between double quotes, so an unescaped quote in it would end the
        // attribute early.
        const std::string text = "<ListHiddenLabels DocumentId=\"" + XmlAttributeText(value) + "\"/>";
        pugi::xml_document doc;
        // The default flags turn raw tabs and line breaks in an attribute into blanks. The value
        // with such characters reads back intact only because XmlAttributeText writes them as
        // character references.
        ASSERT_TRUE(doc.load_string(text.c_str(), pugi::parse_default)) << text;
        EXPECT_EQ(std::string(doc.document_element().attribute("DocumentId").value()), value) << text;
    }
}

// Both ways of writing a request text refuse what XML 1.0 cannot carry, alike and before anything
// is sent; whatever else a value holds passes unchanged.
TEST(RequestText, BothWaysRefuseWhatXmlCannotCarryAlike) {
    struct Case {
        std::string value;
        const char* refusal;  // nullptr: carried
    };
    // Several cases sit on a boundary: 0x1F is the last control character refused, and 0xEF 0xBF
    // 0xBD decodes to U+FFFD, which is carried, while the next two code points are not. The offset
    // in a message is that of the lead byte, so the 0xFF after the three letters of "bad" is at 3.
    const Case cases[] = {
        {std::string("bell\x07"), "The value holds control character 7, which XML cannot carry"},
        {"\x1F", "The value holds control character 31, which XML cannot carry"},
        {"bad\xFF", "The value is no UTF-8 text (byte 0xFF at 3), which XML cannot carry"},
        {"cut \xC3", "The value is no UTF-8 text (byte 0xC3 at 4), which XML cannot carry"},
        {"\xC0\x80", "The value is no UTF-8 text (byte 0xC0 at 0), which XML cannot carry"},
        {"\xED\xA0\x80", "The value is no UTF-8 text (byte 0xED at 0), which XML cannot carry"},
        {"\xF4\x90\x80\x80", "The value is no UTF-8 text (byte 0xF4 at 0), which XML cannot carry"},
        {"\xEF\xBF\xBE", "The value holds U+FFFE, which XML cannot carry"},
        {"\xEF\xBF\xBF", "The value holds U+FFFF, which XML cannot carry"},
        {"tab\tline\nreturn\r", nullptr},
        {"Pumpe Größe №5 — 水 \xF0\x9F\x98\x80 \xEF\xBF\xBD", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal ? c.refusal : c.value);
        // Both stay empty unless a refusal is caught, so an empty text stands for a value that was
        // carried.
        std::string asText, asDocument;
        try {
            XmlAttributeText(c.value);
        } catch (const Failure& f) {
            EXPECT_EQ(f.Number(), err::InvalidProcedureCall);
            asText = f.Description();
        }
        pugi::xml_document request;
        // The DOM takes the bytes without complaint, so a refusal can only come from
        // SerialiseRequest. Passing the length hands the value over whole.
        request.append_child("HideLabels").append_attribute("DocumentId").set_value(c.value.data(), c.value.size());
        std::string sent;
        try {
            sent = SerialiseRequest(request);
        } catch (const Failure& f) {
            EXPECT_EQ(f.Number(), err::InvalidProcedureCall);
            asDocument = f.Description();
        }
        EXPECT_EQ(asText, c.refusal ? c.refusal : "");
        // Compares the two ways with each other, down to the wording and the offset in the
        // message.
        EXPECT_EQ(asDocument, asText);
        if (!c.refusal) {
            pugi::xml_document back;
            // Reads the request back with the code meant for replies, which must return the value
            // unchanged.
            LoadServiceReply(back, sent);
            EXPECT_EQ(std::string(back.document_element().attribute("DocumentId").value()), c.value);
        }
    }
    // Text inside an element is held to the same rule; a request text with a NUL is refused too.
    pugi::xml_document request;
    // The element has no attributes, so the refusal shows that the check goes down to the text
    // nodes.
    request.append_child("ShowLabels").text().set("bell\x07");
    EXPECT_THROW(SerialiseRequest(request), Failure);
    // The length of 9 is needed: built from the bare literal, the string would end at the NUL and
    // hold only the three harmless letters before it.
    EXPECT_THROW(XmlAttributeText(std::string("nul\0after", 9)), Failure);
}

// A request built as a DOM reads back unchanged, whatever its values hold.
TEST(SerialiseRequest, WritesNoDeclarationAndEscapesEveryValue) {
    pugi::xml_document request;
    auto root = request.append_child("HideLabels");
    root.append_attribute("DocumentId").set_value("D1");
    for (const auto& value : kAwkwardValues)
        root.append_child("Label").append_attribute("ServerReference").set_value(value.c_str());
    const std::string text = SerialiseRequest(request);
    // Finding the text at position 0 means the output starts with it, so neither a declaration nor
    // white space comes first.
    EXPECT_EQ(text.rfind("<HideLabels DocumentId=\"D1\">", 0), 0u) << text;
    pugi::xml_document back;
    LoadServiceReply(back, text);
    std::vector<std::string> values;
    for (const auto& e : back.document_element().children())
        values.emplace_back(e.attribute("ServerReference").value());
    // Equal vectors mean that the order is kept and that the empty value at the end is still there
    // as an attribute.
    EXPECT_EQ(values, kAwkwardValues);
}

TEST(LoadServiceReply, RefusesWhatIsNoSingleWellFormedElement) {
    struct Case {
        const char* reply;
        const char* says;
    };
    // The cases stop at different stages: the first four fail to parse, the two elements side by
    // side parse but are counted, and the text beside an element is noticed only when the reply is
    // read again as a fragment.
    for (const auto& c : std::vector<Case>{
             {"", "not well-formed XML"},
             {"   ", "not well-formed XML"},
             {"Access denied", "not well-formed XML"},
             {"<Options><Option>A</Options>", "not well-formed XML"},
             {"<a/><b/>", "must be one element"},
             {"x<a/>", "text outside the document element"},
             {"<a/>&amp;", "text outside the document element"},
             {"<L><Label/></L><![CDATA[<Label/>]]>", "text outside the document element"},
             {"<!DOCTYPE r [<!ENTITY big \"xxxxxxxx\">]><r>&big;</r>", "may not declare a document type"},
         }) {
        pugi::xml_document doc;
        try {
            LoadServiceReply(doc, c.reply);
            // Reached only when nothing was thrown. It records the failure without ending the
            // test, so the remaining replies are still tried.
            ADD_FAILURE() << "accepted: " << c.reply;
        } catch (const Failure& f) {
            EXPECT_NE(f.Description().find(c.says), std::string::npos) << c.reply << ": " << f.Description();
        }
    }
    pugi::xml_document doc;
    LoadServiceReply(doc, "<Options><Option>A &amp; B</Option><Option>&#169;</Option></Options>");
    EXPECT_STREQ(doc.document_element().first_child().text().get(), "A & B");
    EXPECT_STREQ(doc.document_element().last_child().text().get(), "\u00a9");
    // CDATA is text: alone, or run together with the text around it into one text node.
    for (const bool keepMarkup : {false, true}) {
        LoadServiceReply(doc, "<Options><Option><![CDATA[A & B]]></Option><Option>x<![CDATA[<y>]]>z</Option></Options>",
                         keepMarkup);
        const auto first = doc.document_element().first_child();
        EXPECT_STREQ(first.text().get(), "A & B");
        // The node type matters as well as the text: what was written as CDATA must come out as a
        // plain text node, for readers that look for that type.
        EXPECT_EQ(first.first_child().type(), pugi::node_pcdata);
        const auto second = first.next_sibling();
        EXPECT_STREQ(second.text().get(), "x<y>z");
        // First and last child being the same node proves that the three pieces were merged into
        // one, which the text alone would not show.
        EXPECT_EQ(second.first_child(), second.last_child());
    }
}

// Blanks read alike whether written as text or inside CDATA: beside other text they stay, alone
// they are layout and vanish.
TEST(LoadServiceReply, BlanksReadAlikeAsTextAndInsideCdata) {
    pugi::xml_document doc;
    // Pairs a reply with the text expected from each child of its document element, in order.
    struct Blanks {
        const char* reply;
        std::vector<std::string> options;
    };
    for (const auto& c : std::vector<Blanks>{
             {"<O><Option> <![CDATA[x]]> </Option><Option> &#120; </Option></O>", {" x ", " x "}},
             {"<O><Option><![CDATA[ ]]></Option><Option> </Option><Option>\r\n\t</Option></O>", {"", "", ""}},
             {"<O>\n  <Option>a</Option>\n  <![CDATA[  ]]><Option>b</Option>\n</O>", {"a", "b"}},
         }) {
        // The document is reused; loading replaces what the previous case left in it.
        LoadServiceReply(doc, c.reply);
        std::vector<std::string> options;
        for (const auto& n : doc.document_element().children()) {
            // A blank text node left between the options would show up here as a child that is no
            // element.
            ASSERT_EQ(n.type(), pugi::node_element) << c.reply;
            options.emplace_back(n.text().get());
        }
        EXPECT_EQ(options, c.options) << c.reply;
    }
}

// A structured request reaches the server with its parameters in order and intact, whatever they hold.
TEST_F(QuickCommandTest, StructuredCallCarriesAwkwardValuesIntact) {
    auto record = host.RecordOf(label);
    // Replaces the fixture's LBL-1 with an id that needs escaping, so the service finds the label
    // only if the id arrives exactly as it is stored.
    record->serverId = "L\"1 & <2> ü";
    reference::FieldState f;
    f.id = "F1";
    // Only case 1 has a value; whatever case 2 holds at the end has to come from the copy.
    f.values["1"] = Variant(2.5);
    host.AddFieldTextBox(label, f, reference::Box{0, 0, 10, 5});
    host.server->cases = {{1, "Design"}, {2, "Normal"}};
    // Cleared again, since the fixture cleared the journal before this further set-up.
    TheJournal().Clear();

    auto call = NewStructuredCall(services, diagram_method::CopyLabelCase, "CopyLabelCase",
                                  {{"DocumentId", Variant("D1")},
                                   {"LabelSymbolId", Variant(record->serverId)},
                                   {"FromCaseId", Variant("1")},
                                   {"ToCaseId", Variant("2")}});
    // NewStructuredCall sends nothing by itself; until this line there is no ServiceCall entry in
    // the journal.
    call->Execute(0);

    const auto sent = TheJournal().OfKind("ServiceCall").at(0);
    EXPECT_EQ(sent["component"], "DEREVOVIzez.Main");
    EXPECT_EQ(sent["mode"], "0");
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(sent["request"].c_str()));
    const auto e = doc.document_element();
    EXPECT_STREQ(e.name(), "CopyLabelCase");
    // A vector of pairs, not a map, so that the order of the parameters is compared along with
    // their values.
    std::vector<std::pair<std::string, std::string>> attributes;
    for (const auto& a : e.attributes()) attributes.emplace_back(a.name(), a.value());
    EXPECT_EQ(attributes,
              (std::vector<std::pair<std::string, std::string>>{
                  {"DocumentId", "D1"}, {"LabelSymbolId", record->serverId}, {"FromCaseId", "1"}, {"ToCaseId", "2"}}));
    auto field = TryCastRef<reference::RefFieldRecord>(record->FieldRecord("F1"));
    // The 2.5 stored for case 1 is now found under case 2, so the service understood the request
    // and did not merely receive it.
    EXPECT_TRUE(field->Stored().values["2"] == Variant(2.5));
}

}  // namespace
}  // namespace ru380labels
