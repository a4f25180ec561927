// An editor's plug-in: a shared library that carries the label commands and a binding (here the
// reference host), loaded at run time. The editor knows only its one C entry point; the plug-in
// exports nothing else, so two plug-ins that each carry the component cannot clash.
#include <iostream>

#include <RU380Labels/composition/CommandClasses.h>
#include <RU380Labels/reference_host/Controls.h>
#include <RU380Labels/reference_host/ReferenceHost.h>

// Runs the Mark-up switch on a fresh reference host; answers 0 when the switch was turned on and
// the command ended.
extern "C" __attribute__((visibility("default"))) int ru380_plugin_run_markup() {
    using namespace ru380labels;
    try {
        reference::ReferenceHost host;
        auto command = CreateCommand("RU380Labels.MarkUp");
        Ref<reference::RefBasicCommand> editorCommand = host.NewBasicCommand("RU380Labels.MarkUp");
        Ref<IObject> basicCmd = editorCommand;
        command->Command_Initialize(basicCmd);
        Ref<reference::RefCommandControl> control = editorCommand->Control();
        control->RaiseInitialize();
        const Variant value = host.server->GetSetting("Edit_MarkUp");
        std::cout << "plug-in: Edit_MarkUp is now " << CStr(value) << "\n";
        const bool ended = control->done;
        control->RaiseTerminate();
        command.reset();
        return ended && value == Variant(true) ? 0 : 1;
    } catch (const Failure& f) {
        // No exception may cross a C entry point.
        std::cerr << "plug-in: " << f.Description() << "\n";
        return 2;
    }
}
