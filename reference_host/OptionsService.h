#pragma once
// The options service: answers a label's options method (a field whose options kind is 2) from the
// field's record. The request is the method name, a blank and the label's server id; the reply is
// the values of the label's first options-method field (its server options), each in double
// quotes, separated by single blanks. A value holding a blank or a double quote cannot travel so
// and is refused, as are a request for another method, an unknown label and a label without such
// a field.
#include <string>

namespace ru380labels::reference {

class ReferenceHost;

inline constexpr const char* kOptionsServiceComponent = "???ServiceName???";
inline constexpr const char* kOptionsServiceMethod = "???ServiceMethod???";

// The label a request names: everything after the method's name and one blank, as it is (a
// server id may begin or end with blanks). Raises the service's rejection for another request.
std::string OptionsRequestLabel(const std::string& request);

// Registers the service as the data services' component of that name.
void InstallOptionsService(ReferenceHost& host);

}  // namespace ru380labels::reference
