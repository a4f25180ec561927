#pragma once
// One state of the Format Painter. The command form hands every event of its command and mouse
// controls to the current state, with the event's parameters unchanged and in order; what the
// operation returns is the state that is current afterwards.
#include <cstdint>
#include <memory>

#include "RU380Labels/base/Ref.h"
#include "RU380Labels/commands/ErrorReporting.h"
#include "RU380Labels/host/DrawingEngine.h"

namespace ru380labels {

class CBaseCommand;

class ICommandState : public virtual IObject {
public:
    virtual Ref<ICommandState> Initialize(Ref<CBaseCommand>& oBaseCmd, Ref<ICommandState>& oPrevCmdState) = 0;
    virtual Ref<ICommandState> Activate() = 0;
    virtual Ref<ICommandState> KeyDown(int16_t& KeyCode, int16_t& Shift) = 0;
    virtual Ref<ICommandState> KeyPress(int16_t& KeyAscii) = 0;
    virtual Ref<ICommandState> KeyUp(int16_t& KeyCode, int16_t& Shift) = 0;
    virtual Ref<ICommandState> Idle(int32_t Count, bool& More) = 0;
    virtual Ref<ICommandState> Deactivate() = 0;
    virtual Ref<ICommandState> Terminate() = 0;
    virtual Ref<ICommandState> MouseDown(int16_t Button, int16_t Shift, double X, double Y, double z,
                                         Ref<IObject> Window, int32_t KeyPointType,
                                         Ref<host::DrawingObject> Graphic) = 0;
    virtual Ref<ICommandState> MouseDrag(int16_t Button, int16_t Shift, double X, double Y, double z,
                                         Ref<IObject> Window, int32_t State, int32_t KeyPointType,
                                         Ref<host::DrawingObject> Graphic) = 0;
    virtual Ref<ICommandState> MouseMove(int16_t Button, int16_t Shift, double X, double Y, double z,
                                         Ref<IObject> Window, int32_t KeyPointType,
                                         Ref<host::DrawingObject> Graphic) = 0;
    virtual Ref<ICommandState> MouseUp(int16_t Button, int16_t Shift, double X, double Y, double z,
                                       Ref<IObject> Window, int32_t KeyPointType,
                                       Ref<host::DrawingObject> Graphic) = 0;
    virtual Ref<ICommandState> MouseDblClick(int16_t Button, int16_t Shift, double X, double Y, double z,
                                             Ref<IObject> Window, int32_t KeyPointType,
                                             Ref<host::DrawingObject> Graphic) = 0;
    virtual Ref<ICommandState> MouseClick(int16_t Button, int16_t Shift, double X, double Y, double z,
                                          Ref<IObject> Window, int32_t KeyPointType,
                                          Ref<host::DrawingObject> Graphic) = 0;
    virtual Ref<ICommandState> MoveLocateValidation(Ref<host::DrawingObject> Graphic, bool& bValid) = 0;
    virtual Ref<ICommandState> PauseLocateValidation(Ref<host::DrawingObject> Graphic, bool& bValid) = 0;
};

// The nine picking settings both states apply as they activate; they differ in the pointer
// shape and in whether drags are reported.
void ApplyPickingSettings(host::MouseControl& mouse, int32_t pointer, bool dragEnabled);

}  // namespace ru380labels

namespace ru380labels {

// What the two states share: they keep the context between Initialize and Terminate, and the
// key, idle and plain mouse events, Deactivate and the pause validation do nothing in either.
class CCommandStateBase : public ICommandState, public std::enable_shared_from_this<CCommandStateBase> {
public:
    Ref<ICommandState> Initialize(Ref<CBaseCommand>& oBaseCmd, Ref<ICommandState>& oPrevCmdState) override;
    Ref<ICommandState> KeyDown(int16_t& KeyCode, int16_t& Shift) override;
    Ref<ICommandState> KeyPress(int16_t& KeyAscii) override;
    Ref<ICommandState> KeyUp(int16_t& KeyCode, int16_t& Shift) override;
    Ref<ICommandState> Idle(int32_t Count, bool& More) override;
    Ref<ICommandState> Deactivate() override;
    Ref<ICommandState> Terminate() override;
    Ref<ICommandState> MouseDown(int16_t Button, int16_t Shift, double X, double Y, double z, Ref<IObject> Window,
                                 int32_t KeyPointType, Ref<host::DrawingObject> Graphic) override;
    Ref<ICommandState> MouseMove(int16_t Button, int16_t Shift, double X, double Y, double z, Ref<IObject> Window,
                                 int32_t KeyPointType, Ref<host::DrawingObject> Graphic) override;
    Ref<ICommandState> MouseDblClick(int16_t Button, int16_t Shift, double X, double Y, double z, Ref<IObject> Window,
                                     int32_t KeyPointType, Ref<host::DrawingObject> Graphic) override;
    Ref<ICommandState> MouseClick(int16_t Button, int16_t Shift, double X, double Y, double z, Ref<IObject> Window,
                                  int32_t KeyPointType, Ref<host::DrawingObject> Graphic) override;
    Ref<ICommandState> PauseLocateValidation(Ref<host::DrawingObject> Graphic, bool& bValid) override;

    const Ref<CBaseCommand>& Context() const { return m_oBaseCmd; }

protected:
    Ref<ICommandState> Self() { return Ref<ICommandState>(shared_from_this()); }
    // Activate: the state's prompt, then the picking settings; failures reported under the trap.
    Ref<ICommandState> ActivateWith(const Trap& trap, const char* prompt, int32_t pointer, bool dragEnabled);
    // MoveLocateValidation: only a value field whose data type the state accepts is valid.
    Ref<ICommandState> ValidateWith(const Trap& trap, Ref<host::DrawingObject>& Graphic, bool& bValid,
                                    bool (*accepts)(const CBaseCommand& context, int32_t dataType));
    Ref<CBaseCommand> m_oBaseCmd;
};

}  // namespace ru380labels
