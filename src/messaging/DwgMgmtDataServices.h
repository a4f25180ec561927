#pragma once
// Data service requests to the diagram service of the data server, and how a failed request is
// shown to the user.
#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "RU380Labels/Export.h"
#include "RU380Labels/base/Ref.h"
#include "RU380Labels/base/Variant.h"
#include "RU380Labels/host/DataServer.h"

namespace ru380labels {

inline constexpr const char* kDiagramServiceComponent = "DEREVOVIzez.Main";

namespace diagram_method {
inline constexpr const char* HideLabels = "DwgAppDiagram::HideLabels";
inline constexpr const char* ListHiddenLabels = "DwgAppDiagram::ListHiddenLabels";
inline constexpr const char* ShowLabels = "DwgAppDiagram::ShowLabels";
inline constexpr const char* DiagramUnitSet = "DwgAppDiagram::DiagramUnitSet";
inline constexpr const char* CopyLabelCase = "DwgAppDiagram::CopyLabelCase";
inline constexpr const char* QueryFieldEnum = "DwgAppDiagram::QueryFieldEnum";
}  // namespace diagram_method

// The heading of the message shown when the server rejects a request made under the caption.
RU380LABELS_API std::string ServerFailureHeading(const std::string& sCaption);

// Sends a request text to the diagram service. True when it was executed; the response then
// holds the reply. A rejection by the server is shown in the error display under the caption
// and not reported; a failure of the error display itself passes to the caller. Any other
// failure is reported under "QuickCommand" with number 0. On false the response is unchanged.
// lUnused is passed as 0 by every caller and not read.
RU380LABELS_API bool QuickCommand(const Ref<host::DataServices>& oDataServices, const std::string& sMethod, const std::string& sRequest,
                  std::string& sResponse, int32_t lUnused, const std::string& sCaption);

// Shows a message in the data services' error display, without heading, owned by the window.
// Never fails.
RU380LABELS_API void ShowServiceError(const std::string& sMessage, int64_t hwndOwner);

struct RU380LABELS_API ServiceParameter {
    std::string name;
    Variant value;
};

// A call to the diagram service with a structured request, ready to execute: component, method,
// mode 0, then the element with its parameters in the order given. Raises whatever fails; the
// caller executes the call itself, since a rejection by the server is handled apart.
RU380LABELS_API Ref<host::DataServiceCall> NewStructuredCall(const Ref<host::DataServices>& oDataServices, const std::string& sMethod,
                                             const std::string& sElement,
                                             const std::vector<ServiceParameter>& parameters);

// Raises, saying why, for a value that cannot travel in an XML 1.0 request: bytes that are no
// UTF-8 (an outgoing value is never altered, so it is refused rather than replaced), or a
// character XML 1.0 cannot carry even as a character reference (a control character other than
// tab and line breaks, U+FFFE, U+FFFF).
RU380LABELS_API void RequireXmlText(const std::string& sValue);

// A value written as the text of an XML attribute: the characters that would end or break the
// value are escaped, so a request written as text stays well-formed. Raises as RequireXmlText.
RU380LABELS_API std::string XmlAttributeText(const std::string& sValue);

// Reads a server's reply into the document. Escapes and character references are read, and a
// CDATA section is text like any other (an element's text and CDATA read as one text node); a
// document type declaration is refused, so no entity can be declared or expanded. Raises, with the place
// of the fault, for a reply that is no well-formed XML or has no single document element.
// `keepMarkup` keeps comments and processing instructions as nodes, for a reader to whom they
// are children it must refuse.
RU380LABELS_API void LoadServiceReply(pugi::xml_document& doc, const std::string& sReply, bool keepMarkup = false);

// A request document as text: no XML declaration, no indentation, values escaped by the DOM.
// Raises as RequireXmlText for a value or text the request cannot carry.
RU380LABELS_API std::string SerialiseRequest(const pugi::xml_document& doc);

}  // namespace ru380labels
