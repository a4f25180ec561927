/*
 * Sends requests to the diagram service and guards the XML on its way out and back. QuickCommand
 * takes a finished request text, executes it and deals with failure itself, while
 * NewStructuredCall only builds a call and leaves executing and failure to its caller. Outgoing
 * values pass RequireXmlText whether the request is written as text with XmlAttributeText or as a
 * DOM with SerialiseRequest. LoadServiceReply parses a reply, refuses unwanted forms and then
 * evens out its text nodes. Nothing is kept between calls.
 */
#include "RU380Labels/messaging/DwgMgmtDataServices.h"

#include <cstdio>
#include <optional>
#include <sstream>

#include "RU380Labels/base/Text.h"
#include "RU380Labels/commands/ErrorReporting.h"
#include "RU380Labels/host/ClientObjects.h"
#include "RU380Labels/host/Platform.h"

namespace ru380labels {

std::string ServerFailureHeading(const std::string& sCaption) {
    return sCaption + " failed." + kCrLf + "Contact your Brevane support centre" + kCrLf +
           "with the detailed error information below:";
}

// Execute has a handler of its own inside the trap, which is how a rejection is told apart from a
// failure in the set-up or in fetching the reply.
bool QuickCommand(const Ref<host::DataServices>& oDataServices, const std::string& sMethod, const std::string& sRequest,
                  std::string& sResponse, int32_t /*lUnused*/, const std::string& sCaption) {
    bool result = false;
    Ref<host::DataServiceCall> call;
    // An optional, not a plain string, so that a rejection with an empty description still counts
    // as one.
    std::optional<std::string> rejection;
    Trapped(Trap{.procedure = "QuickCommand", .zeroNumber = true}, [&] {
        call = oDataServices->NewDataServiceCall();
        call->Component(kDiagramServiceComponent);
        call->Method(sMethod);
        call->Request(sRequest);
        call->Mode(0);
        try {
            call->Execute(0);
        } catch (...) {
            rejection = CurrentFailure().Description();
            return;
        }
        // Assigned only once Execute and Response have both returned, which keeps the caller's
        // text unchanged on failure. The result does not depend on the reply's content, so an
        // empty reply is a success.
        sResponse = call->Response();
        result = true;
    });
    // Empty after a trapped failure, which has been reported already and falls through to the
    // false below.
    if (rejection) {
        // Not trapped here: a failing error display is the caller's to report.
        auto display = host::CreateObject<host::ErrorDisplay>(host::kErrorDisplayClass);
        display->Show(*rejection, ServerFailureHeading(sCaption), Variant(), 0);
        return false;
    }
    return result;
}

// Creating the display is inside the guard as well as showing it, so a display class that cannot
// be created is passed over too.
void ShowServiceError(const std::string& sMessage, int64_t hwndOwner) {
    IgnoringFailures([&] {
        auto display = host::CreateObject<host::ErrorDisplay>(host::kErrorDisplayClass);
        display->Show(sMessage, std::string(), Variant(), hwndOwner);
    });
}

Ref<host::DataServiceCall> NewStructuredCall(const Ref<host::DataServices>& oDataServices, const std::string& sMethod,
                                             const std::string& sElement,
                                             const std::vector<ServiceParameter>& parameters) {
    auto call = oDataServices->NewDataServiceCall();
    call->Component(kDiagramServiceComponent);
    call->Method(sMethod);
    call->Mode(0);
    // The order matters from here on: the parameters belong to the element that is open when they
    // are added.
    call->BeginRequest();
    call->OpenElement(sElement);
    for (const auto& p : parameters) call->AddParameter(p.name, p.value);
    call->CloseElement(sElement);
    return call;
}

// Walks the bytes once, decoding one character at a time, and throws at the first one refused. An
// empty value passes.
void RequireXmlText(const std::string& sValue) {
    const auto refuse = [](const std::string& why) {
        Raise(err::InvalidProcedureCall, "DwgMgmtDataServices", "The value " + why + ", which XML cannot carry");
    };
    // Read as unsigned, because with a signed char the bytes from 0x80 up would be negative and
    // pass for control characters.
    const auto* b = reinterpret_cast<const unsigned char*>(sValue.data());
    const size_t n = sValue.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = b[i];
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                refuse("holds control character " + std::to_string(static_cast<int>(c)));
            ++i;
            continue;
        }
        // One UTF-8 sequence: its length from the lead byte, no overlong form, no surrogate, at most U+10FFFF.
        const size_t len = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        // The mask keeps the payload bits of the lead byte and the loop adds six per following
        // byte: 0xC3 0xBC gives 3, then 3 * 64 + 0x3C = 0xFC.
        uint32_t cp = len == 2 ? c & 0x1Fu : len == 3 ? c & 0x0Fu : c & 0x07u;
        // The length test comes before the loop reads ahead, so a sequence cut off at the end of
        // the value is refused without reading past it.
        bool valid = len != 0 && i + len <= n;
        for (size_t k = 1; valid && k < len; ++k) {
            valid = (b[i + k] & 0xC0) == 0x80;
            cp = (cp << 6) | (b[i + k] & 0x3Fu);
        }
        // The lead byte alone cannot settle these cases: 0xED 0xA0 0x80 decodes to the surrogate
        // 0xD800, and 0xF4 0x90 0x80 0x80 to 0x110000, just past the limit.
        if (valid) valid = !(len == 3 && cp < 0x800) && !(len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) &&
                           !(cp >= 0xD800 && cp <= 0xDFFF);
        // The message names the lead byte and its zero-based offset, even when a later byte of the
        // sequence is the wrong one.
        if (!valid) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(c));
            refuse("is no UTF-8 text (byte 0x" + std::string(hex) + " at " + std::to_string(i) + ")");
        }
        if (cp == 0xFFFE || cp == 0xFFFF) refuse(cp == 0xFFFE ? "holds U+FFFE" : "holds U+FFFF");
        i += len;
    }
}

// Expects the raw value, since one already escaped would be escaped again. Going byte by byte does
// not harm multi-byte characters, whose bytes are all 0x80 or above and match no case.
std::string XmlAttributeText(const std::string& sValue) {
    RequireXmlText(sValue);
    std::string out;
    out.reserve(sValue.size());
    for (const char c : sValue) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            // Line breaks and tabs would be normalised to blanks by a reader.
            case '\t': out += "&#9;"; break;
            case '\n': out += "&#10;"; break;
            case '\r': out += "&#13;"; break;
            default: out += c;
        }
    }
    return out;
}

namespace {
bool IsText(const pugi::xml_node& n) { return n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata; }

// True for empty text too. A no-break space is not among the four characters and counts as
// content.
bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

// CDATA is only another way of writing text: each run of text and CDATA becomes one text node,
// and a run of nothing but white space, the layout between elements, is no text at all.
void MergeTexts(pugi::xml_node parent) {
    // The loop has no step of its own; each branch has to move n on.
    for (pugi::xml_node n = parent.first_child(); n;) {
        if (!IsText(n)) {
            MergeTexts(n);
            n = n.next_sibling();
            continue;
        }
        pugi::xml_node end = n;
        std::string text;
        bool plain = true;
        for (; end && IsText(end); end = end.next_sibling()) {
            text += end.value();
            plain = plain && end.type() == pugi::node_pcdata;
        }
        if (IsBlank(text)) {
            while (n != end) {
                // The sibling is fetched before the removal, after which n no longer has one to
                // give.
                const auto next = n.next_sibling();
                parent.remove_child(n);
                n = next;
            }
            continue;
        }
        // A single plain text node stays as it is. A blank, a CDATA section holding x and another
        // blank are replaced by one node reading " x ".
        if (!plain || n.next_sibling() != end) {
            // Inserted while n is still in the tree, so the new node takes the place of the run.
            auto merged = parent.insert_child_before(pugi::node_pcdata, n);
            merged.set_value(text.c_str(), text.size());
            while (n != end) {
                const auto next = n.next_sibling();
                parent.remove_child(n);
                n = next;
            }
        }
        n = end;
    }
}

void RequireXmlTexts(const pugi::xml_node& node) {
    for (const auto& a : node.attributes()) RequireXmlText(a.value());
    for (const auto& c : node.children()) {
        if (IsText(c)) RequireXmlText(c.value());
        RequireXmlTexts(c);
    }
}
}  // namespace

void LoadServiceReply(pugi::xml_document& doc, const std::string& sReply, bool keepMarkup) {
    constexpr const char* kSource = "DwgMgmtDataServices";
    // Document types are parsed so that they appear as nodes and can be refused below; without
    // that flag pugixml would skip them silently.
    unsigned flags =
        pugi::parse_escapes | pugi::parse_wconv_attribute | pugi::parse_eol | pugi::parse_doctype | pugi::parse_cdata;
    if (keepMarkup) flags |= pugi::parse_comments | pugi::parse_pi;
    // White space is kept as it stands, so that blanks beside a CDATA section stay with its text.
    const auto result =
        doc.load_buffer(sReply.data(), sReply.size(), flags | pugi::parse_ws_pcdata, pugi::encoding_utf8);
    if (!result)
        Raise(err::InvalidProcedureCall, kSource,
              std::string("The server's reply is not well-formed XML: ") + result.description() + " at offset " +
                  std::to_string(result.offset));
    // Read as it stands, text beside the document element would be dropped unseen; read as a
    // fragment, it shows.
    pugi::xml_document fragment;
    // Without parse_ws_pcdata here, so line breaks around the document element do not count as
    // stray text.
    if (fragment.load_buffer(sReply.data(), sReply.size(), flags | pugi::parse_fragment, pugi::encoding_utf8))
        for (const auto& n : fragment.children())
            if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
                Raise(err::InvalidProcedureCall, kSource,
                      "The server's reply is not well-formed XML: text outside the document element at offset " +
                          std::to_string(n.offset_debug()));
    int elements = 0;
    for (const auto& n : doc.children()) {
        if (n.type() == pugi::node_doctype)
            Raise(err::InvalidProcedureCall, kSource, "The server's reply may not declare a document type");
        if (n.type() == pugi::node_element) ++elements;
    }
    // pugixml accepts several elements side by side at the top level, so they have to be counted
    // here.
    if (elements != 1) Raise(err::InvalidProcedureCall, kSource, "The server's reply must be one element");
    MergeTexts(doc);
}

std::string SerialiseRequest(const pugi::xml_document& doc) {
    // Checked before anything is written, because save() itself refuses no value.
    RequireXmlTexts(doc);
    std::ostringstream os;
    doc.save(os, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return os.str();
}

}  // namespace ru380labels
