#include "messaging/DwgMgmtDataServices.h"

#include <optional>
#include <sstream>

#include "base/Text.h"
#include "commands/ErrorReporting.h"
#include "host/ClientObjects.h"
#include "host/Platform.h"

namespace ru380labels {

std::string ServerFailureHeading(const std::string& sCaption) {
    return sCaption + " failed." + kCrLf + "Contact your Brevane support centre" + kCrLf +
           "with the detailed error information below:";
}

bool QuickCommand(const Ref<host::DataServices>& oDataServices, const std::string& sMethod, const std::string& sRequest,
                  std::string& sResponse, int32_t /*lUnused*/, const std::string& sCaption) {
    bool result = false;
    Ref<host::DataServiceCall> call;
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
        sResponse = call->Response();
        result = true;
    });
    if (rejection) {
        // Not trapped here: a failing error display is the caller's to report.
        auto display = host::CreateObject<host::ErrorDisplay>(host::kErrorDisplayClass);
        display->Show(*rejection, ServerFailureHeading(sCaption), Variant(), 0);
        return false;
    }
    return result;
}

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
    call->BeginRequest();
    call->OpenElement(sElement);
    for (const auto& p : parameters) call->AddParameter(p.name, p.value);
    call->CloseElement(sElement);
    return call;
}

std::string XmlAttributeText(const std::string& sValue) {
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
            default:
                if (static_cast<unsigned char>(c) < 0x20)
                    Raise(err::InvalidProcedureCall, "DwgMgmtDataServices",
                          "The value holds control character " + std::to_string(static_cast<int>(c)) +
                              ", which XML cannot carry");
                out += c;
        }
    }
    return out;
}

void LoadServiceReply(pugi::xml_document& doc, const std::string& sReply, bool keepMarkup) {
    constexpr const char* kSource = "DwgMgmtDataServices";
    unsigned flags = pugi::parse_escapes | pugi::parse_wconv_attribute | pugi::parse_eol | pugi::parse_doctype;
    if (keepMarkup) flags |= pugi::parse_comments | pugi::parse_pi | pugi::parse_cdata;
    const auto result = doc.load_buffer(sReply.data(), sReply.size(), flags, pugi::encoding_utf8);
    if (!result)
        Raise(err::InvalidProcedureCall, kSource,
              std::string("The server's reply is not well-formed XML: ") + result.description() + " at offset " +
                  std::to_string(result.offset));
    int elements = 0;
    for (const auto& n : doc.children()) {
        if (n.type() == pugi::node_doctype)
            Raise(err::InvalidProcedureCall, kSource, "The server's reply may not declare a document type");
        if (n.type() == pugi::node_element) ++elements;
    }
    if (elements != 1) Raise(err::InvalidProcedureCall, kSource, "The server's reply must be one element");
}

std::string SerialiseRequest(const pugi::xml_document& doc) {
    std::ostringstream os;
    doc.save(os, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return os.str();
}

}  // namespace ru380labels
