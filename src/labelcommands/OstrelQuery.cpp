/*
 * Answers two questions about process cases through a newly created outside case selector: which
 * case the user picks, and what name a case id has. Both queries do their work under a trap, so a
 * failure is reported there and the caller gets an empty string. Case ids travel as text and
 * become numbers only for the preselection.
 */
#include "RU380Labels/labelcommands/OstrelQuery.h"

#include "RU380Labels/base/Text.h"
#include "RU380Labels/base/Variant.h"
#include "RU380Labels/commands/ErrorReporting.h"
#include "RU380Labels/host/ClientObjects.h"
#include "RU380Labels/host/Platform.h"

namespace ru380labels {

std::optional<int32_t> CaseNumber(const std::string& sCaseId) {
    if (Trim(sCaseId).empty()) return std::nullopt;
    try {
        return CLng(Variant(sCaseId));
    } catch (...) {
        return std::nullopt;  // not a case number: no preselection
    }
}

std::string SelectACase(const Ref<host::DataServices>& oDataServices, const std::string& sCurrentCaseId,
                        int64_t hwndOwner) {
    std::string result;
    Trapped(Trap{.procedure = "SelectACase", .help = Trap::Help::FileOnly, .source = "SelectACase"}, [&] {
        auto selector = host::CreateObject<host::CaseSelector>(host::kCaseSelectorClass);
        // Cleared first because the selector keeps settings from its last use; otherwise a blank
        // or non-numeric current id would show a stale preselection.
        selector->UseInitialCase(false);
        if (const auto initial = CaseNumber(sCurrentCaseId)) {
            selector->InitialCaseId(*initial);
            selector->UseInitialCase(true);
        }
        selector->LoadCases(oDataServices);
        selector->MultiSelect(false);
        selector->Show(oDataServices, hwndOwner);  // its answer is not consulted: the selection is
        if (selector->SelectedCount() > 0) result = std::to_string(selector->SelectedCaseId(1));
    });
    return result;
}

std::string GetCaseName(const std::string& sCaseId, const Ref<host::DataServices>& oDataServices) {
    if (sCaseId.empty()) return {};
    std::string result;
    const bool ran = Trapped(Trap{.procedure = "GetCaseName", .help = Trap::Help::FileOnly}, [&] {
        auto selector = host::CreateObject<host::CaseSelector>(host::kCaseSelectorClass);
        selector->LoadCases(oDataServices);
        const std::string wanted = Trim(sCaseId);
        const int32_t count = selector->CaseCount();
        for (int32_t i = 1; i <= count; ++i) {
            // Compared as text, not as numbers: case 3 yields "3", so the id " 3 " matches and
            // "03" does not.
            if (Trim(std::to_string(selector->CaseId(i))) == wanted) {
                result = Trim(selector->CaseName(i));
                break;
            }
        }
    });
    return ran ? result : std::string();
}

}  // namespace ru380labels
