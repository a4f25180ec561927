#pragma once
// The command and mouse controls of the reference editor, and the editor's own command object.
// A driver (a test or labelhost) raises the controls' events as the editor would.
#include <memory>
#include <string>
#include <vector>

#include "RU380Labels/host/DrawingEngine.h"

namespace ru380labels::reference {

class RefCommandControl;
class RefMouseControl;

// The editor's command object, handed to a command through Command_Initialize. Once a command
// control takes it, it knows the controls of that command's form.
class RefBasicCommand : public virtual IObject {
public:
    explicit RefBasicCommand(std::string commandName) : name(std::move(commandName)) {}
    std::string name;
    std::weak_ptr<RefCommandControl> commandControl;
    std::vector<std::weak_ptr<RefMouseControl>> mouseControls;

    Ref<RefCommandControl> Control() const;
    Ref<RefMouseControl> Mouse() const;  // the first mouse control, Nothing when the form has none
};

class RefCommandControl : public host::CommandControl, public std::enable_shared_from_this<RefCommandControl> {
public:
    explicit RefCommandControl(Ref<host::HostApplicationObject> hostApplication)
        : hostApplication_(std::move(hostApplication)) {}
    void Command(Ref<IObject> basicCmd) override;
    Ref<host::HostApplicationObject> HostApplication() override;
    bool Done() override;
    void Done(bool value) override;
    void Advise(host::CommandControlEvents* sink) override;

    // The editor's side: raising events. Each answers false when no form listens.
    bool RaiseInitialize();
    bool RaiseActivate();
    bool RaiseDeactivate();
    bool RaiseTerminate();
    bool RaiseKeyDown(int16_t keyCode, int16_t shift);
    bool RaiseKeyPress(int16_t keyAscii);
    bool RaiseKeyUp(int16_t keyCode, int16_t shift);
    bool RaiseIdle(int32_t count, bool& more);

    bool done = false;
    Ref<IObject> command;
    std::vector<std::weak_ptr<RefMouseControl>> group;  // mouse controls made after this control
    host::CommandControlEvents* sink = nullptr;

private:
    Ref<host::HostApplicationObject> hostApplication_;
};

class RefMouseControl : public host::MouseControl {
public:
    void ResetLocate() override;
    void LocateOption(int32_t value) override;
    void Pointer(int32_t value) override;
    void DragEnabled(bool value) override;
    void DynamicsMode(int32_t value) override;
    void SetAnchor(double x, double y) override;
    double AnchorX() override;
    double AnchorY() override;
    void Setting2(bool value) override;
    void Setting30(int32_t value) override;
    void Setting33(int32_t value) override;
    void Setting48(int32_t value) override;
    void Setting52(int32_t value) override;
    void Setting63(bool value) override;
    void Advise(host::MouseControlEvents* sink) override;

    // The editor's side.
    bool Raise(const std::string& event, const host::MouseEventArgs& args, int32_t state = 0);
    bool RaiseLocateValidation(const std::string& event, const Ref<host::DrawingObject>& graphic, bool& valid);
    // A pointer event over a graphic the control located: the graphic is first offered to the
    // form's MoveLocateValidation (bValid starts True, the locate settings having passed it), and
    // the event carries it only when the form kept bValid True. Nothing located: no validation.
    bool RaiseLocated(const std::string& event, host::MouseEventArgs args, const Ref<host::DrawingObject>& located,
                      bool& accepted, int32_t state = 0);

    int32_t pointer = 0, dynamicsMode = 0;
    bool dragEnabled = false;
    double anchorX = 0, anchorY = 0;
    host::MouseControlEvents* sink = nullptr;
};

}  // namespace ru380labels::reference
