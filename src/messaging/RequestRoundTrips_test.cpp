// Every request the commands send, built from ids and names that hold what XML and plain text
// find awkward, read back by the reference server's own readers: each value arrives unchanged, or,
// where XML 1.0 cannot carry it, the request is refused with the one message and never sent.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "RU380Labels/fieldedit/frmFieldDialog.h"
#include "RU380Labels/messaging/DwgMgmtDataServices.h"
#include "RU380Labels/reference_host/Clients.h"
#include "RU380Labels/reference_host/DiagramService.h"
#include "RU380Labels/reference_host/OptionsService.h"
#include "RU380Labels/reference_host/testing/LabelCommandsTestWorld.h"

namespace ru380labels {
namespace {
// A namespace of its own, so that sources built together with this one cannot collide with it.
namespace request_round_trips_test {

using namespace labelstest;

// Where a world takes the value under test: the document's id, the label's server id, the
// enumeration field's id, the name of a unit set.
enum Slot { kDocument = 1, kLabel = 2, kField = 4, kUnitSet = 8 };

// One drawing with the value under test in the slots given, plain ids elsewhere; the label shows
// its case 1 and is hidden on the document when asked.
struct HostileWorld {
    HostileWorld(ReferenceHost& h, const std::string& value, int slots, bool hidden) : host(h) {
        JournalMute mute;
        const auto in = [&](Slot slot, const char* plain) { return slots & slot ? value : std::string(plain); };
        host.server->cases = {{1, "Design"}, {2, "Normal"}};
        host.server->unitSets = {"SI", in(kUnitSet, "US")};
        const std::string documentId = in(kDocument, "DOC-1");
        document = host.AddDocument("PID-1", documentId);
        host.AddWindow(document, 0);
        host.Activate(document);
        sheet = host.AddSheet(document, "Sheet 1");
        host.RecordOf(document)->defaultCase = "1";
        label = host.AddLabel(sheet, "L1", in(kLabel, "LBL-1"));
        host.RecordOf(label)->templateName = "T";
        if (hidden) host.RecordOf(label)->hiddenOn.insert(documentId);
        FieldState choice;
        choice.id = in(kField, "F1");
        choice.name = "Service";
        choice.dataType = host::datatype::Enumeration;
        choice.values["1"] = Variant("A");
        choice.optionsType = 1;
        choice.serverOptions = {"A", "B"};
        enumeration = host.AddFieldTextBox(label, choice, {0, 0, 10, 4});
        FieldState method;
        method.id = "OPT";
        method.name = "Driver";
        method.values["1"] = Variant("old");
        method.optionsType = 2;
        method.serverOptions = {"M-1"};
        byMethod = host.AddFieldTextBox(label, method, {0, 5, 10, 4});
        host.Select({label});
    }

    void User(const char* window, const std::string& action, const std::string& control, const std::string& value) {
        host.platform->Queue(window, {action, control, value});
    }
    void OpenFieldDialog(const Ref<RefTextBox>& box) {
        frmFieldDialog dialog;
        if (dialog.Initialise(host.server, host.app, box, host.RecordOf(label), 400, 300)) dialog.Show(true, 0);
        dialog.Unload();
    }

    ReferenceHost& host;
    Ref<RefDocument> document;
    Ref<RefSheet> sheet;
    Ref<RefSymbol> label;
    Ref<RefTextBox> enumeration, byMethod;
};

struct Request {
    const char* method;
    int slots;    // where the values it carries come from
    bool hidden;  // the label starts hidden on the document
    std::function<void(HostileWorld&)> send;
    // The values the request carries that came from the world, read by the server's reader.
    std::function<std::vector<std::string>(const std::string& request)> read;
    bool xml;  // a plain-text request carries every value
};

std::vector<std::string> Attributes(const std::string& request, const char* element,
                                    const std::vector<const char*>& names, const char* child = nullptr,
                                    const char* childAttribute = nullptr) {
    pugi::xml_document doc;
    const auto root = reference::ReadDiagramRequest(doc, request, element);
    std::vector<std::string> r;
    for (const char* n : names) r.emplace_back(root.attribute(n).value());
    if (child)
        for (const auto& c : root.children(child)) r.emplace_back(c.attribute(childAttribute).value());
    return r;
}

void RunCommand(HostileWorld& w, const char* progId) { RunToEnd(w.host, progId); }

const Request kRequests[] = {
    {diagram_method::HideLabels, kDocument | kLabel, false, [](HostileWorld& w) { RunCommand(w, "RU380Labels.HideLabels"); },
     [](const std::string& r) { return Attributes(r, "HideLabels", {"DocumentId"}, "Label", "ServerReference"); },
     true},
    {diagram_method::ListHiddenLabels, kDocument, true,
     [](HostileWorld& w) {
         w.User("frmHiddenLabels", "press", "cmdCancel", "");
         RunCommand(w, "RU380Labels.ShowLabels");
     },
     [](const std::string& r) { return Attributes(r, "ListHiddenLabels", {"DocumentId"}); }, true},
    // The label's id comes back from the listing and goes out again in the show request.
    {diagram_method::ShowLabels, kDocument | kLabel, true,
     [](HostileWorld& w) {
         w.User("frmHiddenLabels", "choose", "lstLabels", "T");
         w.User("frmHiddenLabels", "press", "cmdOK", "");
         RunCommand(w, "RU380Labels.ShowLabels");
     },
     [](const std::string& r) { return Attributes(r, "ShowLabels", {"DocumentId"}, "Label", "ServerReference"); },
     true},
    {diagram_method::DiagramUnitSet, kDocument | kUnitSet, false,
     [](HostileWorld& w) {
         w.User(reference::kUnitSetSelectorWindow, "choose", "", w.host.server->unitSets[1]);
         w.User(reference::kUnitSetSelectorWindow, "press", "", "OK");
         RunCommand(w, "RU380Labels.Dimension");
     },
     [](const std::string& r) { return Attributes(r, "DiagramUnitSet", {"DocumentId", "Name"}); }, true},
    {diagram_method::CopyLabelCase, kDocument | kLabel, false,
     [](HostileWorld& w) {
         w.User(reference::kCaseSelectorWindow, "choose", "", "2");
         w.User(reference::kCaseSelectorWindow, "press", "", "OK");
         RunCommand(w, "RU380Labels.CopyLabelCase");
     },
     [](const std::string& r) { return Attributes(r, "CopyLabelCase", {"DocumentId", "LabelSymbolId"}); }, true},
    {diagram_method::QueryFieldEnum, kDocument | kLabel | kField, false,
     [](HostileWorld& w) {
         w.User("frmFieldDialog", "press", "cmdCancel", "");
         w.OpenFieldDialog(w.enumeration);
     },
     [](const std::string& r) { return Attributes(r, "QueryFieldEnum", {"DocumentId", "LabelId", "FieldId"}); }, true},
    // The options method's request is plain text: the method's name, a blank and the label's id.
    {reference::kOptionsServiceMethod, kLabel, false, [](HostileWorld& w) { w.OpenFieldDialog(w.byMethod); },
     [](const std::string& r) { return std::vector<std::string>{reference::OptionsRequestLabel(r)}; }, false},
};

std::vector<reference::JournalEntry> CallsOf(const std::string& method) {
    std::vector<reference::JournalEntry> r;
    for (const auto& e : TheJournal().OfKind("ServiceCall"))
        if (e["method"] == method) r.push_back(e);
    return r;
}

// What each request must carry unchanged: quotes, markup and its escapes, CDATA's end, text beyond
// ASCII, blanks at either end, and the tab and line breaks XML keeps only as references.
const std::string kCarried[] = {
    "say \"cheese\" it's",
    "<P&ID> &amp; &#60;",
    "a]]>b",
    "Pumpe Gr\u00f6\u00dfe \u21165 \u2014 \u6c34 \U0001F600",
    "  padded  ",
    "tab\there\nline\r\nend",
};

// What XML 1.0 cannot carry, and the message a refusal gives.
const struct {
    std::string value;
    const char* says;
} kRefused[] = {
    {"bell\x07", "The value holds control character 7, which XML cannot carry"},
    {"non\xEF\xBF\xBE" "char", "The value holds U+FFFE, which XML cannot carry"},
};

TEST(RequestRoundTrips, EveryRequestCarriesAwkwardValuesOrRefusesThemUnsent) {
    for (const Request& request : kRequests) {
        SCOPED_TRACE(request.method);
        for (const std::string& value : kCarried) {
            SCOPED_TRACE(value);
            TheJournal().Clear();
            ReferenceHost host;
            HostileWorld world(host, value, request.slots, request.hidden);
            request.send(world);
            const auto calls = CallsOf(request.method);
            ASSERT_EQ(calls.size(), 1u);
            for (const auto& read : request.read(calls[0]["request"])) EXPECT_EQ(read, value);
            // The server found every document, label, field and unit set by the value it read.
            EXPECT_TRUE(TheJournal().OfKind("ServiceRejected").empty()) << TheJournal().OfKind("ServiceRejected")[0].Text();
            EXPECT_TRUE(TheJournal().OfKind("ReportError").empty()) << TheJournal().OfKind("ReportError")[0].Text();
            EXPECT_FALSE(host.platform->ScriptFailed());
            UnloadErrorService();
        }
        // A value XML cannot carry, in one place at a time.
        for (const auto& refused : kRefused)
            for (const Slot slot : {kDocument, kLabel, kField, kUnitSet}) {
                if (!(request.slots & slot)) continue;
                SCOPED_TRACE(std::string(refused.says) + " in slot " + std::to_string(slot));
                TheJournal().Clear();
                ReferenceHost host;
                HostileWorld world(host, refused.value, slot, request.hidden);
                request.send(world);
                const auto calls = CallsOf(request.method);
                if (!request.xml) {
                    ASSERT_EQ(calls.size(), 1u);
                    EXPECT_EQ(request.read(calls[0]["request"]).at(0), refused.value);
                    EXPECT_TRUE(TheJournal().OfKind("ServiceRejected").empty());
                } else {
                    EXPECT_TRUE(calls.empty()) << calls[0]["request"];
                    const std::string says = refused.says;
                    bool said = false;
                    for (const auto& e : TheJournal().OfKind("ReportError"))
                        said = said || e["description"].ends_with(says);
                    EXPECT_TRUE(said) << ::testing::PrintToString(TheJournal().Kinds());
                }
                UnloadErrorService();
            }
    }
}

}  // namespace request_round_trips_test
}  // namespace
}  // namespace ru380labels
