/*
 * Keeps the installed registry in a function-local static, built on first use, and turns key
 * handles into text.
 */
#include "RU380Labels/host/Registry.h"

namespace ru380labels::host {

namespace {
Ref<IRegistry>& InstalledRegistry() {
    static Ref<IRegistry> registry;
    return registry;
}
}  // namespace

void InstallRegistry(Ref<IRegistry> registry) { InstalledRegistry() = std::move(registry); }

Ref<IRegistry> Registry() { return InstalledRegistry(); }

std::string RootName(HKEY key) {
    if (key == HKEY_CURRENT_USER) return "HKEY_CURRENT_USER";
    if (key == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE";
    // Decimal, not hexadecimal: kInvalidKey gives "-1".
    return std::to_string(key);
}

}  // namespace ru380labels::host
