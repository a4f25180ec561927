#pragma once
// The data server's diagram service ("DEREVOVIzez.Main"): hides and shows labels on documents,
// lists the hidden ones, stores a diagram's unit set, copies a label's values from one process case
// to another and answers a field's enumeration, all on the stored data.
//
// Requests are XML: a text request is the document itself, a structured one arrives as one
// element whose attributes are its parameters. A request is validated in full before anything
// changes; a malformed request, one naming an unknown document, label, field, case or unit set,
// one that would change stored data through a read-only document (a unit set, a copy of case
// values), or one for an unknown method is rejected with a failure that says why.
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>

#include "RU380Labels/reference_host/DataServer.h"

namespace ru380labels::reference {

class ReferenceHost;

inline constexpr const char* kDiagramComponentName = "DEREVOVIzez.Main";
inline constexpr int32_t kDiagramServiceRejected = -2147220991;

class DiagramService {
public:
    explicit DiagramService(std::weak_ptr<RefDataServer> server) : server_(std::move(server)) {}

    // Answers a method's reply or raises the rejection.
    std::string Handle(const std::string& method, const std::string& request);

    // Methods to reject whatever they are asked, by full method name, with the description given.
    std::map<std::string, std::string> rejections;

private:
    std::weak_ptr<RefDataServer> server_;
};

// Reads a request as the service's methods do: one element of that name, escapes and character
// references read, no document type declaration; anything else raises the service's rejection.
pugi::xml_node ReadDiagramRequest(pugi::xml_document& doc, const std::string& request, const std::string& element);

// Registers a new diagram service as the data services' component "DEREVOVIzez.Main".
void InstallDiagramService(ReferenceHost& host);
// The diagram service registered on the host; null when the component was replaced.
std::shared_ptr<DiagramService> InstalledDiagramService(ReferenceHost& host);

}  // namespace ru380labels::reference
