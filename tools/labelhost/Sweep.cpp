#include "labelhost/Sweep.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "RU380Labels/base/Failure.h"
#include "RU380Labels/commands/ErrorReporting.h"
#include "labelhost/Scenario.h"
#include "labelhost/Tour.h"
#include "RU380Labels/reference_host/Faults.h"
#include "RU380Labels/reference_host/JsonInput.h"
#include "RU380Labels/reference_host/Journal.h"
#include "RU380Labels/reference_host/PlantFile.h"

namespace ru380labels::labelhost {

using reference::TheFaults;
using reference::TheJournal;

namespace {

struct Input {
    std::string plantPath, source;
    nlohmann::json plant, scenario;  // parsed once, loaded afresh for every run
};

// Calls the editor gets failures back from, documented as having no trap: Command_Initialize and
// QueryUnload of every command, and the handlers a command leaves without one.
bool DocumentedToRaise(const std::string& progId, const std::string& event) {
    if (event == "Command_Initialize" || event == "QueryUnload") return true;
    if (progId == "RU380Labels.ModifyField")
        return event == "Activate" || event == "Deactivate" || event == "Terminate" || event == "MouseDown";
    return false;
}

// One run of the scenario on a freshly loaded host, which it destroys; call 0 plans no failure.
// `mustEnd` holds, per started command in order, whether it has to end.
SweepRun RunOn(std::optional<reference::ReferenceHost>& host, const Input& in, uint64_t call,
               const std::vector<bool>& mustEnd, std::vector<bool>* endedOut) {
    SweepRun r;
    r.call = call;
    std::set<std::string> raisedAsDocumented;
    {
        std::ostringstream transcript;
        ScenarioRunner runner(*host, transcript, false);
        runner.DiscardPictures();
        TheFaults().FailCall(call);  // 0: none, and the count starts here
        TheFaults().CountMembers(true);
        try {
            runner.Run(in.scenario, in.source);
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
        for (const auto& [member, calls] : TheFaults().MemberCalls()) r.members.push_back(member);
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
    host.reset();
    for (const auto& e : TheJournal().OfKind("ReportError")) r.reports.push_back({e["procedure"], e["number"], e["description"]});
    UnloadErrorService();
    TheJournal().Clear();
    return r;
}

// Loads the plant into a fresh host, on a clean slate: no error service, no fault, an empty journal.
void LoadFresh(std::optional<reference::ReferenceHost>& host, const Input& in) {
    UnloadErrorService();
    TheFaults().Disarm();
    TheJournal().Clear();
    host.emplace();
    reference::LoadPlant(*host, in.plant, in.plantPath);
}

nlohmann::json RunToJson(const SweepRun& r) {
    nlohmann::json reports = nlohmann::json::array();
    for (const auto& rep : r.reports) reports.push_back({rep.procedure, rep.number, rep.description});
    return {{"call", r.call},       {"member", r.member},   {"reports", reports},         {"raised", r.raised},
            {"escaped", r.escaped}, {"started", r.started}, {"ended", r.ended},           {"leftRunning", r.leftRunning},
            {"stopped", r.stopped}, {"calls", r.calls},     {"members", r.members}};
}

SweepRun RunFromJson(const nlohmann::json& j) {
    SweepRun r;
    r.call = j.at("call");
    r.member = j.at("member");
    for (const auto& rep : j.at("reports")) r.reports.push_back({rep.at(0), rep.at(1), rep.at(2)});
    r.raised = j.at("raised").get<std::vector<std::string>>();
    r.escaped = j.at("escaped").get<std::vector<std::string>>();
    r.started = j.at("started");
    r.ended = j.at("ended");
    r.leftRunning = j.at("leftRunning").get<std::vector<std::string>>();
    r.stopped = j.at("stopped");
    r.calls = j.at("calls");
    r.members = j.at("members").get<std::vector<std::string>>();
    return r;
}

// A run that fails call n, in a child process forked from the host loaded once, so that a large
// plant is not loaded again for every fault point: the child starts from exactly the state a fresh
// load gives. A crash of the child (an address or undefined-behaviour finding among them) is an
// escape of its run. The child leaves by _exit, so no leak check runs in it: a heap scan per run
// would cost more than the run. Where no child can be made, the run loads the plant afresh here.
// `spent` is what the run itself took in the child, so that the caller can tell the cost of forking.
// Bad scenario input in the fault-free run raises reference::InputError here as in the child.
SweepRun RunForked(std::optional<reference::ReferenceHost>& loaded, const Input& in, uint64_t call,
                   const std::vector<bool>& mustEnd, std::vector<bool>* endedOut,
                   std::chrono::steady_clock::duration& spent) {
    spent = {};
    int fds[2] = {-1, -1};  // left so when the pipe cannot be made
    const pid_t child = ::pipe(fds) == 0 ? ::fork() : -1;
    if (child == 0) {
        ::close(fds[0]);
        std::string text;
        try {
            nlohmann::json j;
            try {
                const auto begun = std::chrono::steady_clock::now();
                std::vector<bool> ended;
                j = RunToJson(RunOn(loaded, in, call, mustEnd, &ended));
                j["spent"] = (std::chrono::steady_clock::now() - begun).count();
                j["endedList"] = ended;
            } catch (const reference::InputError& e) {
                j = {{"inputError", e.what()}};
            }
            text = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        } catch (...) {
            text.clear();
        }
        for (size_t at = 0; at < text.size();) {
            const ssize_t n = ::write(fds[1], text.data() + at, text.size() - at);
            if (n <= 0) ::_exit(2);
            at += static_cast<size_t>(n);
        }
        ::_exit(text.empty() ? 1 : 0);
    }
    if (child < 0) {
        if (fds[0] >= 0) {
            ::close(fds[0]);
            ::close(fds[1]);
        }
        // The run spoils the loaded host; the next run starts from a fresh load.
        SweepRun r = RunOn(loaded, in, call, mustEnd, endedOut);
        LoadFresh(loaded, in);
        return r;
    }
    ::close(fds[1]);
    std::string text;
    char buf[65536];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        const auto j = nlohmann::json::parse(text, nullptr, false);
        if (!j.is_discarded() && j.contains("inputError")) throw reference::InputError(j["inputError"].get<std::string>());
        if (!j.is_discarded()) {
            spent = std::chrono::steady_clock::duration(j.value("spent", std::chrono::steady_clock::rep{0}));
            if (endedOut) *endedOut = j.at("endedList").get<std::vector<bool>>();
            return RunFromJson(j);
        }
    }
    SweepRun r;
    r.call = call;
    r.escaped.push_back(WIFSIGNALED(status) ? "the run crashed (signal " + std::to_string(WTERMSIG(status)) + ")"
                                            : "the run ended abnormally (exit code " +
                                                  std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")");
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

// A report's number, which the journal's entry kept as text, as a JSON number.
nlohmann::ordered_json JsonNumber(const std::string& text) {
    int64_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (!text.empty() && ec == std::errc() && end == text.data() + text.size()) return n;
    return text;
}

nlohmann::ordered_json RunJson(const SweepRun& r) {
    nlohmann::ordered_json j;
    j["run"] = r.call;
    j["member"] = r.member;
    j["reports"] = nlohmann::ordered_json::array();
    for (const auto& rep : r.reports)
        j["reports"].push_back({{"procedure", rep.procedure}, {"number", JsonNumber(rep.number)}, {"description", rep.description}});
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

size_t SweepSummary::WithReports() const {
    size_t n = 0;
    for (const auto& r : runs) n += r.reports.empty() ? 0 : 1;
    return n;
}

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

namespace {
SweepSummary SweepInput(const Input& in) {
    using Clock = std::chrono::steady_clock;
    SweepSummary s;
    std::vector<bool> mustEnd;
    std::optional<reference::ReferenceHost> host;
    const auto start = Clock::now();
    LoadFresh(host, in);
    const auto loading = Clock::now() - start;
    // Runs are forked from this one load while that is quicker than loading the plant for each
    // (a small plant loads faster than a process forks); either way each run starts from the same
    // freshly loaded state.
    bool forking = true;
    const auto run = [&](uint64_t n, std::vector<bool>* endedOut) {
        if (!forking) {
            LoadFresh(host, in);
            return RunOn(host, in, n, mustEnd, endedOut);
        }
        const auto begun = Clock::now();
        Clock::duration spent;
        SweepRun r = RunForked(host, in, n, mustEnd, endedOut, spent);
        if (Clock::now() - begun - spent > loading) forking = false;
        return r;
    };
    const SweepRun clean = run(0, &mustEnd);
    s.faultPoints = clean.calls;
    s.members.insert(clean.members.begin(), clean.members.end());
    // A run that fails call n follows the fault-free run up to that call, so it reaches it
    // exactly when n is at most the fault-free run's count.
    for (uint64_t n = 1; n <= s.faultPoints; ++n) {
        s.runs.push_back(run(n, nullptr));
        s.members.insert(s.runs.back().members.begin(), s.runs.back().members.end());
    }
    host.reset();
    UnloadErrorService();
    TheJournal().Clear();
    if (!clean.escaped.empty() || !clean.leftRunning.empty()) s.runs.insert(s.runs.begin(), clean);
    return s;
}

Input ReadPlant(const std::string& plantPath) {
    Input in;
    in.plantPath = TourPlantName(plantPath);
    in.plant = reference::ParseJson(ReadTourPlant(plantPath), in.plantPath);
    return in;
}

// "40 fault points, 12 host members, 40 runs, 24 with reports, 0 escaped, 0 left ..."
std::string Counts(uint64_t faultPoints, size_t members, size_t runs, size_t withReports, size_t escaped,
                   size_t leftRunning) {
    return Plural(faultPoints, "fault point", "fault points") + ", " + Plural(members, "host member", "host members") +
           ", " + Plural(runs, "run", "runs") + ", " + std::to_string(withReports) + " with reports, " +
           std::to_string(escaped) + " escaped, " + std::to_string(leftRunning) +
           " left a command running that must end";
}

nlohmann::ordered_json SummaryJson(const SweepSummary& s) {
    nlohmann::ordered_json j;
    j["summary"] = true;
    j["faultPoints"] = s.faultPoints;
    j["hostMembers"] = s.members.size();
    j["runs"] = s.runs.size();
    j["withReports"] = s.WithReports();
    j["escaped"] = s.Escaped();
    j["leftRunning"] = s.LeftRunning();
    j["members"] = s.members;
    return j;
}

// Each run as one line (or JSON object, tagged with the section when there is one).
void PrintRuns(const SweepSummary& s, bool json, size_t section, std::ostream& out) {
    for (const auto& r : s.runs) {
        if (!json) {
            out << RunLine(r, s.faultPoints) << "\n";
            continue;
        }
        auto j = RunJson(r);
        if (section) j["section"] = section;
        out << Dump(j) << "\n";
    }
}
}  // namespace

SweepSummary SweepScenario(const std::string& plantPath, const std::string& scenarioPath) {
    Input in = ReadPlant(plantPath);
    in.source = scenarioPath;
    in.scenario = reference::ParseJson(reference::ReadInputFile(scenarioPath, "scenario file"), scenarioPath);
    return SweepInput(in);
}

SweepSummary SweepScenarioText(const std::string& plantPath, const std::string& scenarioText,
                               const std::string& source) {
    Input in = ReadPlant(plantPath);
    in.source = source;
    in.scenario = reference::ParseJson(scenarioText, source);
    return SweepInput(in);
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
    PrintRuns(s, json, 0, out);
    if (json)
        out << Dump(SummaryJson(s)) << "\n";
    else
        out << "sweep: "
            << Counts(s.faultPoints, s.members.size(), s.runs.size(), s.WithReports(), s.Escaped(), s.LeftRunning())
            << "\n";
    return s.Clean() ? 0 : 3;
}

int RunTourSweep(const std::string& plantPath, size_t section, bool json, std::ostream& out, std::ostream& err) {
    std::vector<TourSection> sections;
    try {
        sections = TourSectionsFor(plantPath);
    } catch (const reference::InputError& e) {
        err << "labelhost: " << e.what() << "\n";
        return 1;
    }
    uint64_t faultPoints = 0;
    size_t runs = 0, withReports = 0, escaped = 0, leftRunning = 0;
    std::set<std::string> members;
    size_t swept = 0;
    for (size_t i = 0; i < sections.size(); ++i) {
        const size_t number = i + 1;
        if (section && number != section) continue;
        ++swept;
        const std::string heading =
            "section " + std::to_string(number) + " of " + std::to_string(sections.size()) + ": " + sections[i].title;
        if (!json) out << "=== " << heading << "\n";
        SweepSummary s;
        try {
            s = SweepScenarioText(plantPath, sections[i].scenario, "tour: " + std::string(sections[i].title));
        } catch (const reference::InputError& e) {
            err << "labelhost: " << e.what() << "\n";
            return 1;
        }
        PrintRuns(s, json, number, out);
        if (json) {
            auto j = SummaryJson(s);
            j["section"] = number;
            j["title"] = sections[i].title;
            out << Dump(j) << "\n";
        } else {
            out << "sweep of section " << number << ": "
                << Counts(s.faultPoints, s.members.size(), s.runs.size(), s.WithReports(), s.Escaped(),
                          s.LeftRunning())
                << "\n";
        }
        faultPoints += s.faultPoints;
        runs += s.runs.size();
        withReports += s.WithReports();
        escaped += s.Escaped();
        leftRunning += s.LeftRunning();
        members.insert(s.members.begin(), s.members.end());
    }
    if (json) {
        nlohmann::ordered_json j;
        j["summary"] = true;
        j["sections"] = swept;
        j["of"] = sections.size();
        j["faultPoints"] = faultPoints;
        j["hostMembers"] = members.size();
        j["runs"] = runs;
        j["withReports"] = withReports;
        j["escaped"] = escaped;
        j["leftRunning"] = leftRunning;
        j["members"] = members;
        out << Dump(j) << "\n";
    } else {
        out << "sweep of the tour: " << (swept == sections.size() ? "" : std::to_string(swept) + " of ")
            << Plural(sections.size(), "section", "sections") << ", "
            << Counts(faultPoints, members.size(), runs, withReports, escaped, leftRunning) << "\n";
    }
    return escaped == 0 && leftRunning == 0 ? 0 : 3;
}

}  // namespace ru380labels::labelhost
