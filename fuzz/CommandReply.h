#pragma once
// Runs a scenario on a plant (the sample plant unless told) with one method of a server component answering the fuzz
// input, and checks what must hold whatever a server answers: nothing reaches the editor as a
// failure, every command the scenario started ends, and no window is left open.
#include <functional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "RU380Labels/commands/ErrorReporting.h"
#include "Check.h"
#include "SamplePlant.h"
#include "labelhost/Scenario.h"
#include "RU380Labels/reference_host/Journal.h"

namespace ru380labels::fuzzing {

struct ReplyRun {
    std::string component, method;
    nlohmann::json scenario;
    // The plant, loaded afresh for each input.
    const nlohmann::json& (*plant)() = SamplePlantJson;
    // Further checks on the journal of the run, given the reply.
    std::function<void(const std::string& reply)> check;
};

inline void RunWithReply(const ReplyRun& run, const std::string& reply) {
    UnloadErrorService();
    reference::TheJournal().Clear();
    {
        reference::ReferenceHost host;
        reference::LoadPlant(host, run.plant(), SamplePlantPath());
        auto& components = host.server->dataServices->components;
        // Every other method of the component is still answered by the reference server.
        const reference::ServiceHandler original = components.count(run.component) ? components[run.component] : nullptr;
        components[run.component] = [&run, &reply, original](const std::string& method, const std::string& request) {
            if (method == run.method || !original) return reply;
            return original(method, request);
        };
        std::ostringstream transcript;
        labelhost::ScenarioRunner runner(host, transcript, false);
        runner.Run(run.scenario, "fuzz scenario");
        runner.ReleaseAll();
        bool asked = false;
        for (const auto& e : reference::TheJournal().OfKind("ServiceCall")) asked = asked || e["method"] == run.method;
        FUZZ_REQUIRE(asked, "the scenario never asked for " + run.method);
        for (const auto& e : reference::TheJournal().OfKind("HostSawFailure"))
            PropertyFailed("nothing reaches the editor", e["event"] + " of " + e["command"] + ": " + e["number"] +
                                                             " " + e["description"]);
        for (const auto& c : runner.StartedCommands())
            FUZZ_REQUIRE(c.ended, c.alias + " (" + c.progId + ") did not end");
        for (const auto& p : runner.Problems())
            FUZZ_REQUIRE(p.find("left open") == std::string::npos, p);
        if (run.check) run.check(reply);
    }
    UnloadErrorService();
    reference::TheJournal().Clear();
}

}  // namespace ru380labels::fuzzing
