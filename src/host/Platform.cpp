/*
 * Holds the one installed platform in a function-local static, so it exists before its first use.
 */
#include "RU380Labels/host/Platform.h"

namespace ru380labels::host {

namespace {
Ref<IPlatform>& Installed() {
    static Ref<IPlatform> platform;
    return platform;
}
}  // namespace

void InstallPlatform(Ref<IPlatform> platform) { Installed() = std::move(platform); }

Ref<IPlatform> Platform() { return Installed(); }

}  // namespace ru380labels::host
