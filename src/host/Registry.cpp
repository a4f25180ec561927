#include "RU380Labels/host/Registry.h"

namespace ru380labels::host {

namespace {
Ref<IRegistry>& Installed() {
    static Ref<IRegistry> registry;
    return registry;
}
}  // namespace

void InstallRegistry(Ref<IRegistry> registry) { Installed() = std::move(registry); }

Ref<IRegistry> Registry() { return Installed(); }

std::string RootName(HKEY key) {
    if (key == HKEY_CURRENT_USER) return "HKEY_CURRENT_USER";
    if (key == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE";
    return std::to_string(key);
}

}  // namespace ru380labels::host
