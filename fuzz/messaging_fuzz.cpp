// Server replies and request values from anywhere. The reply reader either refuses a reply with
// a failure or gives one document element with each run of text as one node, and what it read
// written back as a request reads back the same. A value escaped as attribute text reads back as
// the value itself, and a value XML cannot carry is refused by the escaper and the writer alike.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "RU380Labels/base/Failure.h"
#include "Check.h"
#include "RU380Labels/messaging/DwgMgmtDataServices.h"

namespace {

using namespace ru380labels;

bool Refused(const std::function<void()>& step) {
    try {
        step();
        return false;
    } catch (const Failure& f) {
        FUZZ_REQUIRE(f.Number() == err::InvalidProcedureCall, std::to_string(f.Number()) + " " + f.Description());
        return true;
    }
}

void CheckShape(const pugi::xml_node& node, const std::string& reply) {
    bool textBefore = false;
    for (const auto& c : node.children()) {
        const bool text = c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata;
        FUZZ_REQUIRE(c.type() != pugi::node_cdata, "a CDATA node is left: " + reply);
        FUZZ_REQUIRE(!(text && textBefore), "two text nodes side by side: " + reply);
        textBefore = text;
        CheckShape(c, reply);
    }
}

void Reply(const std::string& reply, bool keepMarkup) {
    pugi::xml_document doc;
    if (Refused([&] { LoadServiceReply(doc, reply, keepMarkup); })) return;
    int elements = 0;
    for (const auto& n : doc.children()) {
        FUZZ_REQUIRE(n.type() != pugi::node_doctype, reply);
        if (n.type() == pugi::node_element) ++elements;
    }
    FUZZ_REQUIRE(elements == 1, reply);
    CheckShape(doc, reply);
    std::string written;
    if (Refused([&] { written = SerialiseRequest(doc); })) return;
    pugi::xml_document again;
    FUZZ_REQUIRE(!Refused([&] { LoadServiceReply(again, written, keepMarkup); }), reply + "\nwritten: " + written);
    const std::string rewritten = SerialiseRequest(again);
    FUZZ_REQUIRE(rewritten == written, reply + "\nwritten: " + written + "\nthen: " + rewritten);
}

void Value(const std::string& value) {
    std::string escaped;
    const bool refused = Refused([&] { escaped = XmlAttributeText(value); });
    FUZZ_REQUIRE(refused == Refused([&] { RequireXmlText(value); }), value);
    // A DOM value ends at its first zero byte, which no XML text can hold anyway.
    const bool inDom = value.find('\0') == std::string::npos;
    pugi::xml_document request;
    request.append_child("Request").append_attribute("Value").set_value(value.c_str());
    std::string written;
    if (inDom) FUZZ_REQUIRE(refused == Refused([&] { written = SerialiseRequest(request); }), value);
    if (refused) return;
    std::vector<std::string> texts = {"<Request Value=\"" + escaped + "\"/>", "<Request Value='" + escaped + "'/>"};
    if (inDom) texts.push_back(written);
    for (const std::string& text : texts) {
        pugi::xml_document doc;
        FUZZ_REQUIRE(!Refused([&] { LoadServiceReply(doc, text); }), text);
        const pugi::xml_attribute a = doc.document_element().attribute("Value");
        FUZZ_REQUIRE(a && a.value() == value, "\"" + value + "\" was written " + text + " and read \"" + a.value() + "\"");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Reply(text, false);
    Reply(text, true);
    Value(text);
    return 0;
}
