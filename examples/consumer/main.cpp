// Runs the Mark-up switch the way an editor does: create the command by program identifier, hand
// it the editor's command object, raise Initialize, and see what it changed and whether it ended.
#include <iostream>

#include <RU380Labels/composition/CommandClasses.h>
#include <RU380Labels/reference_host/Controls.h>
#include <RU380Labels/reference_host/Journal.h>
#include <RU380Labels/reference_host/ReferenceHost.h>

int main() {
    using namespace ru380labels;
    reference::ReferenceHost host;  // installs its platform, class factory and registry for the component

    auto command = CreateCommand("RU380Labels.MarkUp");
    Ref<reference::RefBasicCommand> editorCommand = host.NewBasicCommand("RU380Labels.MarkUp");
    Ref<IObject> basicCmd = editorCommand;
    command->Command_Initialize(basicCmd);  // the form's command control now holds the editor's command
    Ref<reference::RefCommandControl> control = editorCommand->Control();
    control->RaiseInitialize();  // the command does its work here and ends

    for (const auto& entry : reference::TheJournal().Entries()) std::cout << entry.Text() << "\n";
    const Variant value = host.server->GetSetting("Edit_MarkUp");
    std::cout << "Edit_MarkUp is now " << CStr(value) << "\n";
    if (!control->done) {
        std::cerr << "the command did not end\n";
        return 1;
    }
    // The editor answers Done with Terminate and releases the command; the command unloads its form.
    control->RaiseTerminate();
    command.reset();
    return value == Variant(true) ? 0 : 1;
}
