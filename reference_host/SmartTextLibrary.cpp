#include "reference_host/ReferenceHost.h"

namespace ru380labels::reference {

void InstallSmartTextClasses(ReferenceHost& /*host*/) {}

}  // namespace ru380labels::reference
