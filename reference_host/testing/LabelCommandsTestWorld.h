#pragma once
// A small drawing for the label command tests: a shared document with three labels, a pump symbol
// and a line without a record, and the editor's side of running a one-shot command.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RU380Labels/composition/CommandClasses.h"
#include "RU380Labels/reference_host/Controls.h"
#include "RU380Labels/reference_host/testing/HostTest.h"

namespace ru380labels::labelstest {

using namespace reference;

struct World {
    explicit World(ReferenceHost& h) : host(h) {
        JournalMute mute;
        document = host.AddDocument("PFD-A", "DOC-A");
        host.AddDocument("PFD-B", "DOC-B");
        host.AddWindow(document, 0);
        sheet = host.AddSheet(document, "Sheet 1");
        flow = host.AddLabel(sheet, "FT-1 tag", "LBL-1");
        pressure = host.AddLabel(sheet, "PT-2 tag", "LBL-2");
        level = host.AddLabel(sheet, "LT-3 tag", "LBL-3");
        pump = host.AddSymbol(sheet, "P-101", "EQ-1", 2);
        line = MakeRef<RefPlainObject>(7);
        line->name = "line 1";
        sheet->objects->items.push_back(line);
        host.RecordOf(flow)->templateName = "Flow";
        host.RecordOf(flow)->attachedTo = "FT-1";
        host.RecordOf(pressure)->templateName = "Pressure";
        host.RecordOf(pressure)->attachedTo = "PT-2";
        host.RecordOf(level)->templateName = "Level";
    }
    Ref<RefDocumentRecord> DocumentRecord() const { return host.RecordOf(document); }

    ReferenceHost& host;
    Ref<RefDocument> document;
    Ref<RefSheet> sheet;
    Ref<RefSymbol> flow, pressure, level, pump;
    Ref<RefPlainObject> line;
};

// Runs a command as the editor does: create, bind, raise Initialize. Records whether a failure
// escaped the handler, whether the command ended and whether its form is still shown.
struct CommandRun {
    CommandRun(ReferenceHost& host, const std::string& progId) {
        command = CreateCommand(progId);
        basic = host.NewBasicCommand(progId);
        Ref<IObject> basicCmd = basic;
        command->Command_Initialize(basicCmd);
        control = basic->Control();
    }
    void Initialize() {
        try {
            control->RaiseInitialize();
        } catch (...) {
            escaped = true;
        }
        done = control->done;
        visible = command->Form().Visible();
    }
    std::unique_ptr<Command> command;
    Ref<RefBasicCommand> basic;
    Ref<RefCommandControl> control;
    bool escaped = false, done = false, visible = true;
};

// The journal's message boxes as "title: prompt", and the procedures of its error reports.
inline std::vector<std::string> Messages() {
    std::vector<std::string> r;
    for (const auto& e : TheJournal().OfKind("MsgBox")) r.push_back(e["title"] + ": " + e["prompt"]);
    return r;
}
inline std::vector<std::string> Procedures() {
    std::vector<std::string> r;
    for (const auto& e : TheJournal().OfKind("ReportError")) r.push_back(e["procedure"]);
    return r;
}

// Runs the command once and checks that it ended cleanly: nothing escaped, Done, form hidden.
inline CommandRun RunToEnd(ReferenceHost& host, const std::string& progId) {
    CommandRun run(host, progId);
    run.Initialize();
    EXPECT_FALSE(run.escaped);
    EXPECT_TRUE(run.done);
    EXPECT_FALSE(run.visible);
    return run;
}

// Runs the command on a fresh world once per fault point: whatever fails, no failure escapes, the
// command ends (unless Done itself failed) and the failure is reported or shown as the server's
// (the character-set rule ignores its own). Answers the number of runs.
inline uint64_t SweepCommand(const std::string& progId, const std::function<void(ReferenceHost&, World&)>& arrange) {
    std::unique_ptr<ReferenceHost> h;
    std::unique_ptr<World> world;
    std::unique_ptr<CommandRun> run;
    const auto result = Sweep(
        [&] {
            run.reset();
            world.reset();
            h = std::make_unique<ReferenceHost>();
            world = std::make_unique<World>(*h);
            arrange(*h, *world);
            run = std::make_unique<CommandRun>(*h, progId);
            TheJournal().Clear();
        },
        [&](uint64_t n) {
            run->Initialize();
            EXPECT_FALSE(run->escaped) << "run " << n;
            const std::string failed = TheFaults().ReachedMember();
            if (failed != "CommandControl.Done") {
                EXPECT_TRUE(run->done) << "run " << n << " " << failed;
            }
            // The character-set rule and the unloading of a released window ignore their failures.
            if (TheFaults().Reached() && failed != "Platform.GetSystemDefaultLCID" && failed != "Platform.WindowUnloaded") {
                EXPECT_FALSE(TheJournal().OfKind("ReportError").empty() && TheJournal().OfKind("ErrorDisplay").empty())
                    << "run " << n << " " << failed;
            }
        });
    run.reset();
    world.reset();
    h.reset();
    return result.runs;
}

}  // namespace ru380labels::labelstest
