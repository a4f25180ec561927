#pragma once
// The maker's error service: takes failure reports and diagnostic trace lines.
#include <cstdint>
#include <string>

#include "RU380Labels/Export.h"
#include "RU380Labels/base/Ref.h"

namespace ru380labels::host {

inline constexpr const char* kErrorServiceClass = "KXErrorService.ErrorService";

// One instance serves the whole component, created from kErrorServiceClass at the first report or
// trace; it must accept every report and return, whatever it does with it.
class RU380LABELS_API ErrorService : public virtual IObject {
public:
    // One trapped failure: its source and description, its help file and help context (the empty
    // text and 0 unless the reporting procedure passes the failure's own), its number (0 where the
    // procedure reports none), the procedure's fixed name, then the fixed values 48, 0 and 0, whose
    // meaning is the service's. The by-reference arguments are only read.
    virtual void ReportError(std::string source, std::string description, std::string& helpFile,
                             int32_t& helpContext, int32_t& errorNumber, std::string& procedureName,
                             int32_t& value48, int32_t& value0a, int32_t& value0b) = 0;
    virtual void TraceMessage(std::string text) = 0;  // one diagnostic line, recorded as given
};

}  // namespace ru380labels::host
