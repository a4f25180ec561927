#pragma once
// Failure reporting: one error service for the whole component, and the trap every procedure uses.
#include <cstdint>
#include <string>

#include "RU380Labels/Export.h"
#include "RU380Labels/base/Failure.h"
#include "RU380Labels/host/ErrorService.h"

namespace ru380labels {

// Which arguments a trap passes to ErrorService.ReportError besides the procedure name.
struct RU380LABELS_API Trap {
    enum class Help {
        None,         // empty help file, help context 0 (the standard set)
        FromFailure,  // the failure's help file and help context
        FileOnly,     // the failure's help file, help context 0
    };
    const char* procedure;
    Help help = Help::None;
    const char* source = nullptr;  // a fixed source in place of the failure's
    bool zeroNumber = false;       // error number 0 in place of the failure's
};

// The one error service, created through the platform's class factory at first use and kept.
RU380LABELS_API Ref<host::ErrorService> ErrorServiceInstance();
// Drops the service as the component's unloading does; the next use creates a new one.
RU380LABELS_API void UnloadErrorService();

RU380LABELS_API void Report(const Trap& trap, const Failure& failure);
// A condition the component detects itself: no failure was raised, the arguments are its own.
RU380LABELS_API void ReportCondition(const std::string& source, const std::string& description, int32_t number,
                     const std::string& procedure);
RU380LABELS_API void Trace(const std::string& text);

// Runs a procedure's steps; a failure stops them and is reported as the trap says.
// Answers whether the steps ran to their end.
template <class Steps>
bool Trapped(const Trap& trap, Steps&& steps) {
    try {
        steps();
        return true;
    } catch (...) {
        Report(trap, CurrentFailure());
        return false;
    }
}

// Runs steps whose failures are ignored, as a few procedures specify.
template <class Steps>
void IgnoringFailures(Steps&& steps) {
    try {
        steps();
    } catch (...) {
    }
}

}  // namespace ru380labels
