#pragma once
// A property a fuzz target checks: when it does not hold, the target says which and aborts, so
// libFuzzer keeps the input as a crash.
#include <cstdio>
#include <cstdlib>
#include <string>

namespace ru380labels::fuzzing {

[[noreturn]] inline void PropertyFailed(const char* property, const std::string& detail) {
    std::fprintf(stderr, "property failed: %s\n%s\n", property, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace ru380labels::fuzzing

#define FUZZ_REQUIRE(condition, detail) \
    ((condition) ? (void)0 : ::ru380labels::fuzzing::PropertyFailed(#condition, (detail)))
