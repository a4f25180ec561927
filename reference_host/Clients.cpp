#include "reference_host/ReferenceHost.h"

namespace ru380labels::reference {

void InstallClientClasses(ReferenceHost& /*host*/) {}

}  // namespace ru380labels::reference
