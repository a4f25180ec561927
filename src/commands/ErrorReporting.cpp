/*
 * Turns caught failures and self-detected conditions into ReportError calls on one shared error
 * service. Both reporting paths end in Send, and Send and Trace fetch the service at each use.
 * After an unload, the next report or trace therefore creates a fresh one.
 */
#include "RU380Labels/commands/ErrorReporting.h"

#include "RU380Labels/host/Platform.h"

namespace ru380labels {

namespace {
// Built at the first call, so it does not depend on the initialisation order of other globals.
Ref<host::ErrorService>& Service() {
    static Ref<host::ErrorService> service;
    return service;
}

void Send(std::string source, std::string description, std::string helpFile, int32_t helpContext, int32_t number,
          std::string procedure) {
    int32_t v48 = 48, v0a = 0, v0b = 0;
    ErrorServiceInstance()->ReportError(std::move(source), std::move(description), helpFile, helpContext, number,
                                        procedure, v48, v0a, v0b);
}
}  // namespace

Ref<host::ErrorService> ErrorServiceInstance() {
    auto& service = Service();
    if (service.IsNothing()) service = host::CreateObject<host::ErrorService>(host::kErrorServiceClass);
    return service;
}

void UnloadErrorService() { Service().Release(); }

void Report(const Trap& trap, const Failure& f) {
    const bool withFile = trap.help != Trap::Help::None;
    // A fixed source in the trap wins over the failure's own; the description is passed on
    // unchanged.
    Send(trap.source ? std::string(trap.source) : f.Source(), f.Description(), withFile ? f.HelpFile() : std::string(),
         trap.help == Trap::Help::FromFailure ? f.HelpContext() : 0, trap.zeroNumber ? 0 : f.Number(), trap.procedure);
}

void ReportCondition(const std::string& source, const std::string& description, int32_t number,
                     const std::string& procedure) {
    Send(source, description, {}, 0, number, procedure);
}

void Trace(const std::string& text) { ErrorServiceInstance()->TraceMessage(text); }

}  // namespace ru380labels
