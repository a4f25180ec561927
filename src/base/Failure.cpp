/*
 * Builds the runtime errors that the library throws and catches. Both forms of Raise throw a
 * Failure, the shorter one taking its text from StandardDescription, while CurrentFailure turns
 * whatever exception is being handled into a Failure of the same shape.
 */
#include "RU380Labels/base/Failure.h"

#include <new>

namespace ru380labels {

std::string StandardDescription(int32_t number) {
    switch (number) {
    case err::InvalidProcedureCall: return "Invalid procedure call or argument";
    case err::Overflow: return "Overflow";
    case err::OutOfMemory: return "Out of memory";
    case err::SubscriptOutOfRange: return "Subscript out of range";
    case err::TypeMismatch: return "Type mismatch";
    case err::ObjectNotSet: return "Object variable or With block variable not set";
    case err::InvalidUseOfNull: return "Invalid use of Null";
    case err::ObjectRequired: return "Object required";
    case err::NotSupported: return "Object doesn't support this property or method";
    case err::AutomationError: return "Automation error";
    default: return {};
    }
}

Failure::Failure(int32_t number, std::string source, std::string description, std::string helpFile,
                 int32_t helpContext)
    : number_(number), source_(std::move(source)), description_(std::move(description)),
      helpFile_(std::move(helpFile)), helpContext_(helpContext) {}

void Raise(int32_t number, const std::string& source) {
    throw Failure(number, source, StandardDescription(number));
}

void Raise(int32_t number, const std::string& source, const std::string& description) {
    throw Failure(number, source, description);
}

Failure CurrentFailure() {
    // The bare throw rethrows the exception being handled, so this must be called from inside a
    // catch block; with none active the program terminates. Failure and std::bad_alloc both derive
    // from std::exception, so their handlers have to stand before the general one.
    try {
        throw;
    } catch (const Failure& f) {
        return f;
    } catch (const std::bad_alloc&) {
        return Failure(err::OutOfMemory, kRuntimeSource, StandardDescription(err::OutOfMemory));
    } catch (const std::exception& e) {
        // Keeps the library's own message as the description; only the number is generic.
        return Failure(err::AutomationError, kRuntimeSource, e.what());
    } catch (...) {
        return Failure(err::AutomationError, kRuntimeSource, StandardDescription(err::AutomationError));
    }
}

}  // namespace ru380labels
