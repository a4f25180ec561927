#pragma once
// A small drawing for the label command tests: a shared document with three labels, a pump symbol
// and a line without a record, and the editor's side of running a one-shot command.
#include <memory>
#include <string>

#include "commands/CommandClasses.h"
#include "reference_host/Controls.h"
#include "reference_host/testing/HostTest.h"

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

}  // namespace ru380labels::labelstest
