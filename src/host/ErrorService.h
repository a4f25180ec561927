#pragma once
// The maker's error service: takes failure reports and diagnostic trace lines.
#include <cstdint>
#include <string>

#include "RU380Labels/base/Ref.h"

namespace ru380labels::host {

inline constexpr const char* kErrorServiceClass = "KXErrorService.ErrorService";

class ErrorService : public virtual IObject {
public:
    virtual void ReportError(std::string source, std::string description, std::string& helpFile,
                             int32_t& helpContext, int32_t& errorNumber, std::string& procedureName,
                             int32_t& value48, int32_t& value0a, int32_t& value0b) = 0;
    virtual void TraceMessage(std::string text) = 0;
};

}  // namespace ru380labels::host
