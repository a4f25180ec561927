#pragma once
// A failure as the component's procedures see it: the classic error object carried as an exception.
#include <cstdint>
#include <exception>
#include <string>

#include "RU380Labels/Export.h"

namespace ru380labels {

namespace err {
inline constexpr int32_t InvalidProcedureCall = 5;
inline constexpr int32_t Overflow = 6;
inline constexpr int32_t OutOfMemory = 7;
inline constexpr int32_t SubscriptOutOfRange = 9;
inline constexpr int32_t TypeMismatch = 13;
inline constexpr int32_t ObjectNotSet = 91;
inline constexpr int32_t InvalidUseOfNull = 94;
inline constexpr int32_t ObjectRequired = 424;
inline constexpr int32_t NotSupported = 438;
inline constexpr int32_t AutomationError = 440;
}  // namespace err

// The standard description of a runtime error number ("" for numbers it does not know).
RU380LABELS_API std::string StandardDescription(int32_t number);

class RU380LABELS_API Failure : public std::exception {
public:
    Failure(int32_t number, std::string source, std::string description, std::string helpFile = {},
            int32_t helpContext = 0);

    int32_t Number() const { return number_; }
    const std::string& Source() const { return source_; }
    const std::string& Description() const { return description_; }
    const std::string& HelpFile() const { return helpFile_; }
    int32_t HelpContext() const { return helpContext_; }
    const char* what() const noexcept override { return description_.c_str(); }

private:
    int32_t number_;
    std::string source_;
    std::string description_;
    std::string helpFile_;
    int32_t helpContext_;
};

inline constexpr const char* kRuntimeSource = "RU380Labels";

// Raises a runtime error with its standard description.
[[noreturn]] RU380LABELS_API void Raise(int32_t number, const std::string& source = kRuntimeSource);
[[noreturn]] RU380LABELS_API void Raise(int32_t number, const std::string& source, const std::string& description);

// Turns whatever was thrown into a Failure: library exceptions are trapped like any other failure.
RU380LABELS_API Failure CurrentFailure();

}  // namespace ru380labels
