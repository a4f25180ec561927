#pragma once
#include <ostream>

#include "RU380Labels/reference_host/ReferenceHost.h"

namespace ru380labels::labelhost {

// Prints the plant as the reference host holds it: documents, sheets, labels, fields with their
// values, units, cases and flags, and the data server's settings.
void ShowPlant(const reference::ReferenceHost& host, std::ostream& out);

}  // namespace ru380labels::labelhost
