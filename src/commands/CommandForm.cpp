#include "RU380Labels/commands/CommandForm.h"

#include "RU380Labels/host/Platform.h"
#include "RU380Labels/ui/CharSetUtils.h"

namespace ru380labels {

CommandForm::CommandForm(std::string formName, Controls controls)
    : ui::Form(std::move(formName)), withMouse_(controls == Controls::WithMouse) {
    Add(igCommand1Slot, "igCommand1");
    if (withMouse_) Add(igMouse1Slot, "igMouse1");
}

void CommandForm::FinishDesign() {
    // A subclass adds its own controls after this base; the design closes at the first touch.
    if (designFinished_) return;
    EndDesign();
    designFinished_ = true;
}

CommandForm::~CommandForm() {
    if (command_) command_->Advise(nullptr);
    if (mouse_) mouse_->Advise(nullptr);
}

void CommandForm::OnLoad() {
    // The controls come into being with the form; the engine binds their events to it.
    command_ = host::CreateObject<host::CommandControl>(host::kCommandControlClass);
    command_->Advise(this);
    igCommand1Slot.Object(command_);
    if (withMouse_) {
        mouse_ = host::CreateObject<host::MouseControl>(host::kMouseControlClass);
        if (auto* sink = dynamic_cast<host::MouseControlEvents*>(this)) mouse_->Advise(sink);
        igMouse1Slot.Object(mouse_);
    }
    SetControlsCharset(ui::Form::Controls());
    OnFormLoad();
}

void CommandForm::OnUnload() {
    if (command_) command_->Advise(nullptr);
    if (mouse_) mouse_->Advise(nullptr);
    command_.Release();
    mouse_.Release();
}

Ref<host::CommandControl> CommandForm::igCommand1() {
    FinishDesign();
    Load();
    return command_;
}

Ref<host::MouseControl> CommandForm::igMouse1() {
    FinishDesign();
    Load();
    return mouse_;
}

Ref<host::HostApplicationObject> CommandForm::HostApplication() { return igCommand1()->HostApplication(); }

Ref<host::RADApplication> CommandForm::RADApplication() { return HostApplication()->RADApplication(); }

Ref<host::IKXDwgApp> CommandForm::DBserver() { return HostApplication()->DBserver(); }

Ref<host::IKXDwgApp> CommandForm::DBserverOfApplication() { return RADApplication()->HostApplication()->DBserver(); }

void CommandForm::EndCommand(const Trap& trap, Ending ending) {
    if (ending.interactive) Trapped(trap, [&] { RADApplication()->Interactive(true); });
    if (ending.hide) Trapped(trap, [&] { Hide(); });
    Trapped(trap, [&] { igCommand1()->Done(true); });
}

void CommandForm::CloseFromWindowMenu() {
    RADApplication()->Interactive(true);
    igCommand1()->Done(true);
}

void CommandForm::OnQueryUnload(int& /*cancel*/, int unloadMode) {
    // Unloading from code (the command object going away) ends nothing; the cancel flag stays clear.
    if (unloadMode != ui::unload::FormControlMenu) return;
    CloseFromWindowMenu();
}

}  // namespace ru380labels
