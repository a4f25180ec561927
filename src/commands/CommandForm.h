#pragma once
// The hidden form every command owns: its command control (and, on picking forms, its mouse
// control), the load step with the character-set rule, closing from the window menu, and the
// ending of a command.
#include <string>

#include "RU380Labels/commands/ErrorReporting.h"
#include "RU380Labels/host/DataServer.h"
#include "RU380Labels/host/DrawingEngine.h"
#include "RU380Labels/ui/Form.h"
#include "RU380Labels/ui/HostControlSlot.h"

namespace ru380labels {

class CommandForm : public ui::Form, public host::CommandControlEvents {
public:
    enum class Controls { CommandOnly, WithMouse };
    CommandForm(std::string formName, Controls controls);
    ~CommandForm() override;

    // The controls; the first touch loads the form.
    Ref<host::CommandControl> igCommand1();
    Ref<host::MouseControl> igMouse1();  // Nothing on forms without one

    // Reached afresh through the command control at each use.
    Ref<host::HostApplicationObject> HostApplication();
    Ref<host::RADApplication> RADApplication();
    Ref<host::IKXDwgApp> DBserver();               // DBserver of the host application object
    Ref<host::IKXDwgApp> DBserverOfApplication();  // DBserver of RADApplication.HostApplication

    // The steps that end a command, in their order; some paths leave out the first two.
    struct Ending {
        bool interactive = true;
        bool hide = true;
    };
    // Each step runs even when one before it failed: a failing step is reported under the trap.
    void EndCommand(const Trap& trap, Ending ending);
    void EndCommand(const Trap& trap) { EndCommand(trap, Ending{}); }

protected:
    // Window-menu close (unload mode 0): Interactive, then Done. Forms with another rule override it.
    virtual void CloseFromWindowMenu();
    // The form's own load work, after the controls exist and the character-set rule ran.
    virtual void OnFormLoad() {}

    void OnLoad() override;
    void OnQueryUnload(int& cancel, int unloadMode) override;
    void OnUnload() override;

    ui::HostControlSlot igCommand1Slot, igMouse1Slot;

private:
    void FinishDesign();
    bool withMouse_;
    bool designFinished_ = false;
    Ref<host::CommandControl> command_;
    Ref<host::MouseControl> mouse_;
};

}  // namespace ru380labels
