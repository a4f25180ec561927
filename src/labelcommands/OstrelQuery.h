#pragma once
// Case queries through the outside case selector.
#include <cstdint>
#include <optional>
#include <string>

#include "RU380Labels/base/Ref.h"
#include "RU380Labels/host/DataServer.h"

namespace ru380labels {

// The case number a case id preselects in the case selector: none for a blank id or one that does
// not convert to a 32-bit integer.
std::optional<int32_t> CaseNumber(const std::string& sCaseId);

// Shows the case selector, preselecting the current case when it is a number, and answers the
// chosen case id as decimal text; empty when none was chosen (or the current id, when none was
// given, is empty: pass "").
std::string SelectACase(const Ref<host::DataServices>& oDataServices, const std::string& sCurrentCaseId,
                        int64_t hwndOwner);

// The name of the case with the id (both compared without surrounding blanks), without
// surrounding blanks; empty for the empty id or an id no case has.
std::string GetCaseName(const std::string& sCaseId, const Ref<host::DataServices>& oDataServices);

}  // namespace ru380labels
