#pragma once
// The hidden form of the Format Painter command. It keeps the run's context and the current
// state, hands every event of its two controls to that state with the event's own parameters,
// and keeps the state the operation answers.
#include "RU380Labels/commands/CommandForm.h"
#include "RU380Labels/formatpainter/ICommandState.h"

namespace ru380labels {

class CBaseCommand;

class frmFormatPaint : public CommandForm, public host::MouseControlEvents {
public:
    frmFormatPaint();
    ~frmFormatPaint() override;

    // Command-control events.
    void Initialize() override;
    void Activate() override;
    void Deactivate() override;
    void Terminate() override;
    void KeyDown(int16_t& KeyCode, int16_t& Shift) override;
    void KeyPress(int16_t& KeyAscii) override;
    void KeyUp(int16_t& KeyCode, int16_t& Shift) override;
    void Idle(int32_t Count, bool& More) override;

    // Mouse-control events.
    void MouseDown(const host::MouseEventArgs& e) override;
    void MouseUp(const host::MouseEventArgs& e) override;
    void MouseMove(const host::MouseEventArgs& e) override;
    void MouseClick(const host::MouseEventArgs& e) override;
    void MouseDblClick(const host::MouseEventArgs& e) override;
    void MouseDrag(const host::MouseEventArgs& e, int32_t State) override;
    void MoveLocateValidation(const Ref<host::DrawingObject>& Graphic, bool& bValid) override;
    void PauseLocateValidation(const Ref<host::DrawingObject>& Graphic, bool& bValid) override;

    const Ref<ICommandState>& CurrentState() const { return m_oState; }
    const Ref<CBaseCommand>& Context() const { return m_oBaseCmd; }

protected:
    void CloseFromWindowMenu() override;
    // Unloading takes the controls away, so a command that never saw Terminate (its form closed
    // from the window menu, or the editor releasing it while it runs) is wound up here.
    void OnUnload() override;

private:
    // Calls one operation of the current state under the event's trap and keeps its answer.
    template <class Operation>
    void Dispatch(const Trap& trap, Operation&& operation);
    using MouseOperation = Ref<ICommandState> (ICommandState::*)(int16_t, int16_t, double, double, double,
                                                                Ref<IObject>, int32_t, Ref<host::DrawingObject>);
    void DispatchMouse(const Trap& trap, MouseOperation operation, const host::MouseEventArgs& e);
    void EndWithoutAState(int16_t Button);

    Ref<CBaseCommand> m_oBaseCmd;
    Ref<ICommandState> m_oState;
};

}  // namespace ru380labels
