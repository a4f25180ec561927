// The fault plan from a scenario: the n-th call of a named member of the reference host fails.
#include "labelhost/Scenario.h"

#include "RU380Labels/reference_host/Faults.h"

namespace ru380labels::labelhost {

void ScenarioRunner::FaultStep(const reference::JsonNode& step) {
    step.OnlyKeys({"fault", "call", "number", "description", "source", "helpFile", "helpContext"});
    const auto member = step["fault"].Str();
    if (member == "none") {
        Heading("no failure planned from here on");
        // An empty member with call 0 clears the plan. No planned failure can look like this,
        // since the checks below demand a name and a call from 1.
        reference::TheFaults().FailMemberCall({}, 0, Failure(0, "", ""));
        return;
    }
    // Members are written Owner.Member, as the reference host names its fault points.
    const auto dot = member.find('.');
    // Turns down "App", ".Get" and "App." alike. Only the first dot is examined, and whether such
    // a member exists is not checked here.
    if (dot == std::string::npos || dot == 0 || dot + 1 == member.size())
        step["fault"].Fail("a member of the reference host written Owner.Member (for example IKXDwgApp.GetSetting), or \"none\"");
    const int32_t call = step.Has("call") ? step["call"].Int() : 1;
    // Must come before the cast to uint64_t below, where -1 would turn into 18446744073709551615,
    // a call that is never reached.
    if (call < 1) step["call"].Fail("a call number from 1");
    const int32_t number = step.Has("number") ? step["number"].Int() : -2147467259;
    const auto description = step.Has("description") ? step["description"].Str() : "Injected failure in " + member;
    // Without a source of its own, the failure names the member itself as the source.
    const auto source = step.Has("source") ? step["source"].Str() : member;
    const auto helpFile = step.Has("helpFile") ? step["helpFile"].Str() : std::string();
    const int32_t helpContext = step.Has("helpContext") ? step["helpContext"].Int() : 0;
    // The help part is printed as soon as either the file or the context is given.
    Heading("call " + std::to_string(call) + " of " + member + " from here on fails with " + std::to_string(number) +
            " \"" + description + "\"" +
            (helpFile.empty() && !helpContext ? "" : " (help " + helpFile + " " + std::to_string(helpContext) + ")"));
    reference::TheFaults().FailMemberCall(member, static_cast<uint64_t>(call),
                                          Failure(number, source, description, helpFile, helpContext));
}

}  // namespace ru380labels::labelhost
