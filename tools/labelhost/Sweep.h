#pragma once
// `labelhost sweep`: runs a scenario once for each fault point it reaches, failing call 1, 2, 3,
// ... of the reference host, each run on a freshly loaded plant, and says what each failure did:
// the member that failed, the reports made, what escaped to the editor and what was left running.
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace ru380labels::labelhost {

struct SweepRun {
    uint64_t call = 0;   // the failing call, counted over every member; 0 for the fault-free run
    std::string member;  // the member whose call failed ("" when the run never reached it)
    struct Report {
        std::string procedure, number, description;
    };
    std::vector<Report> reports;
    // Failures the editor saw, "<event> of <command>: <number> <description>": through a call
    // documented to raise (Command_Initialize, QueryUnload, the handlers a command leaves without a
    // trap), and through every other event.
    std::vector<std::string> raised, escaped;
    size_t started = 0, ended = 0;
    std::vector<std::string> leftRunning;  // commands that must end and did not
    std::string stopped;                   // why the scenario stopped early, "" when it ran to its end
    uint64_t calls = 0;                    // fault points the run passed
    std::vector<std::string> members;      // the distinct reference-host members it called, sorted
};

struct SweepSummary {
    uint64_t faultPoints = 0;  // calls of the fault-free run
    std::vector<SweepRun> runs;
    // The distinct reference-host members ("IKXDwgApp.GetSetting") that any of its runs called,
    // the fault-free one included: the part of the host interfaces the scenario certifies.
    std::set<std::string> members;
    size_t WithReports() const;
    size_t Escaped() const;
    size_t LeftRunning() const;
    bool Clean() const { return Escaped() == 0 && LeftRunning() == 0; }
};

// Sweeps the scenario over the plant. A command must end in a run when the fault-free run ends
// it, unless the failing call is the one that ends it (CommandControl.Done) or the failure went
// to the editor through a call documented to raise. Bad plant or scenario input raises
// reference::InputError.
SweepSummary SweepScenario(const std::string& plantPath, const std::string& scenarioPath);
// The same for a scenario given as its text; `source` names it in messages.
SweepSummary SweepScenarioText(const std::string& plantPath, const std::string& scenarioText,
                               const std::string& source);

// The verb: prints every run and a summary line (as JSON lines with json). Answers the exit code:
// 0 clean, 1 bad input (the message goes to err), 3 when something escaped or a command that
// must end did not.
int RunSweep(const std::string& plantPath, const std::string& scenarioPath, bool json, std::ostream& out,
             std::ostream& err);

// `sweep --tour`: sweeps each section of the tour of the plant (its scenario on the plant freshly
// loaded, as the tour runs it), or only the section numbered `section` (from 1; 0: all), printing
// each section's runs and summary, then one summary of the sections swept. The exit code as
// RunSweep's.
int RunTourSweep(const std::string& plantPath, size_t section, bool json, std::ostream& out, std::ostream& err);

}  // namespace ru380labels::labelhost
