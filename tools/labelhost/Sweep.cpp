#include "labelhost/Sweep.h"

#include <nlohmann/json.hpp>

#include <set>
#include <sstream>

#include "base/Failure.h"
#include "commands/ErrorReporting.h"
#include "labelhost/Scenario.h"
#include "reference_host/Faults.h"
#include "reference_host/JsonInput.h"
#include "reference_host/Journal.h"
#include "reference_host/PlantFile.h"

namespace ru380labels::labelhost {

using reference::TheFaults;
using reference::TheJournal;

namespace {

struct Input {
    std::string plantPath, plantText, scenarioPath;
    nlohmann::json scenario;
};

// Calls the editor gets failures back from, documented as having no trap: Command_Initialize and
// QueryUnload of every command, and the handlers a command leaves without one.
bool DocumentedToRaise(const std::string& progId, const std::string& event) {
    if (event == "Command_Initialize" || event == "QueryUnload") return true;
    if (progId == "RU380Labels.ModifyField")
        return event == "Activate" || event == "Deactivate" || event == "Terminate" || event == "MouseDown";
    return false;
}

// One run on a fresh plant; call 0 plans no failure. `mustEnd` holds, per started command in
// order, whether it has to end.
SweepRun RunOnce(const Input& in, uint64_t call, const std::vector<bool>& mustEnd, std::vector<bool>* endedOut) {
    UnloadErrorService();
    TheFaults().Disarm();
    TheJournal().Clear();
    SweepRun r;
    r.call = call;
    std::set<std::string> raisedAsDocumented;
    {
        reference::ReferenceHost host;
        reference::LoadPlantText(host, in.plantText, in.plantPath);
        std::ostringstream transcript;
        ScenarioRunner runner(host, transcript, false);
        TheFaults().FailCall(call);  // 0: none, and the count starts here
        try {
            runner.Run(in.scenario, in.scenarioPath);
        } catch (const reference::InputError& e) {
            if (!call) throw;
            // A failure can make a later step meaningless (its object is gone); the run stops there.
            r.stopped = e.what();
        } catch (...) {
            // The step's own work for the editor (attaching a field, finding an object) failed.
            const Failure f = CurrentFailure();
            r.stopped = "a step's own call failed: " + std::to_string(f.Number()) + " " + f.Description();
        }
        try {
            runner.ReleaseAll();
        } catch (...) {
            const Failure f = CurrentFailure();
            r.escaped.push_back("releasing the commands: " + std::to_string(f.Number()) + " " + f.Description());
        }
        r.calls = TheFaults().Calls();
        if (TheFaults().Reached()) r.member = TheFaults().ReachedMember();
        TheFaults().Disarm();
        const auto& started = runner.StartedCommands();
        const auto progIdOf = [&](const std::string& alias) {
            std::string progId;
            for (const auto& c : started)
                if (c.alias == alias) progId = c.progId;
            return progId;
        };
        for (const auto& e : TheJournal().OfKind("HostSawFailure")) {
            const std::string what = e["event"] + " of " + e["command"] + ": " + e["number"] + " " + e["description"];
            if (DocumentedToRaise(progIdOf(e["command"]), e["event"])) {
                r.raised.push_back(what);
                raisedAsDocumented.insert(e["command"]);
            } else {
                r.escaped.push_back(what);
            }
        }
        r.started = started.size();
        for (size_t i = 0; i < started.size(); ++i) {
            if (started[i].ended) ++r.ended;
            else if (i < mustEnd.size() && mustEnd[i] && started[i].bound && !raisedAsDocumented.count(started[i].alias) &&
                     r.member != "CommandControl.Done")
                r.leftRunning.push_back(started[i].alias + " (" + started[i].progId + ")");
            if (endedOut) endedOut->push_back(started[i].ended);
        }
    }
    for (const auto& e : TheJournal().OfKind("ReportError")) r.reports.push_back({e["procedure"], e["number"], e["description"]});
    UnloadErrorService();
    TheJournal().Clear();
    return r;
}

std::string Plural(size_t n, const std::string& one, const std::string& many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string RunLine(const SweepRun& r, uint64_t of) {
    std::string s = r.call == 0 ? std::string("the run without a failure")
                                : "run " + std::to_string(r.call) + " of " + std::to_string(of) + ": " +
                                      (r.member.empty() ? std::string("the failure was not reached") : r.member + " fails");
    s += "; " + Plural(r.reports.size(), "report", "reports");
    if (!r.reports.empty()) {
        s += " (";
        for (size_t i = 0; i < r.reports.size(); ++i) s += (i ? ", " : "") + r.reports[i].procedure;
        s += ")";
    }
    if (!r.raised.empty()) {
        s += "; raised to the editor as documented: ";
        for (size_t i = 0; i < r.raised.size(); ++i) s += (i ? "; " : "") + r.raised[i];
    }
    if (r.escaped.empty()) {
        s += "; nothing escaped";
    } else {
        s += "; ESCAPED: ";
        for (size_t i = 0; i < r.escaped.size(); ++i) s += (i ? "; " : "") + r.escaped[i];
    }
    s += "; " + std::to_string(r.ended) + " of " + std::to_string(r.started) + " commands ended";
    if (!r.leftRunning.empty()) {
        s += "; LEFT RUNNING: ";
        for (size_t i = 0; i < r.leftRunning.size(); ++i) s += (i ? ", " : "") + r.leftRunning[i];
    }
    if (!r.stopped.empty()) s += "; the scenario stopped: " + r.stopped;
    return s;
}

nlohmann::ordered_json RunJson(const SweepRun& r) {
    nlohmann::ordered_json j;
    j["run"] = r.call;
    j["member"] = r.member;
    j["reports"] = nlohmann::ordered_json::array();
    for (const auto& rep : r.reports)
        j["reports"].push_back({{"procedure", rep.procedure}, {"number", rep.number}, {"description", rep.description}});
    j["raised"] = r.raised;
    j["escaped"] = r.escaped;
    j["started"] = r.started;
    j["ended"] = r.ended;
    j["leftRunning"] = r.leftRunning;
    if (!r.stopped.empty()) j["stopped"] = r.stopped;
    return j;
}

std::string Dump(const nlohmann::ordered_json& j) {
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

size_t SweepSummary::Escaped() const {
    size_t n = 0;
    for (const auto& r : runs) n += r.escaped.empty() ? 0 : 1;
    return n;
}

size_t SweepSummary::LeftRunning() const {
    size_t n = 0;
    for (const auto& r : runs) n += r.leftRunning.empty() ? 0 : 1;
    return n;
}

SweepSummary SweepScenario(const std::string& plantPath, const std::string& scenarioPath) {
    Input in;
    in.plantPath = plantPath;
    in.plantText = reference::ReadInputFile(plantPath, "plant file");
    in.scenarioPath = scenarioPath;
    in.scenario = reference::ParseJson(reference::ReadInputFile(scenarioPath, "scenario file"), scenarioPath);

    SweepSummary s;
    std::vector<bool> mustEnd;
    const SweepRun clean = RunOnce(in, 0, {}, &mustEnd);
    s.faultPoints = clean.calls;
    // A run that fails call n follows the fault-free run up to that call, so it reaches it
    // exactly when n is at most the fault-free run's count.
    for (uint64_t n = 1; n <= s.faultPoints; ++n) s.runs.push_back(RunOnce(in, n, mustEnd, nullptr));
    if (!clean.escaped.empty() || !clean.leftRunning.empty()) s.runs.insert(s.runs.begin(), clean);
    return s;
}

int RunSweep(const std::string& plantPath, const std::string& scenarioPath, bool json, std::ostream& out,
             std::ostream& err) {
    SweepSummary s;
    try {
        s = SweepScenario(plantPath, scenarioPath);
    } catch (const reference::InputError& e) {
        err << "labelhost: " << e.what() << "\n";
        return 1;
    }
    size_t withReports = 0;
    for (const auto& r : s.runs) {
        withReports += r.reports.empty() ? 0 : 1;
        if (json) out << Dump(RunJson(r)) << "\n";
        else out << RunLine(r, s.faultPoints) << "\n";
    }
    if (json) {
        nlohmann::ordered_json j;
        j["summary"] = true;
        j["faultPoints"] = s.faultPoints;
        j["runs"] = s.runs.size();
        j["withReports"] = withReports;
        j["escaped"] = s.Escaped();
        j["leftRunning"] = s.LeftRunning();
        out << Dump(j) << "\n";
    } else {
        out << "sweep: " << Plural(s.faultPoints, "fault point", "fault points") << ", "
            << Plural(s.runs.size(), "run", "runs") << ", " << withReports << " with reports, " << s.Escaped()
            << " escaped, " << s.LeftRunning() << " left a command running that must end\n";
    }
    return s.Clean() ? 0 : 3;
}

}  // namespace ru380labels::labelhost
