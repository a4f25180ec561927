/*
 * Supplies the behaviour the painter's states have in common. Initialize stores the context, the
 * activation and validation helpers work on it, and Terminate lets it go, so the helpers are of
 * use only between those two calls. Handlers with nothing to do answer the state itself, which
 * keeps it current in the form.
 */
#include "RU380Labels/formatpainter/ICommandState.h"

#include "RU380Labels/formatpainter/CBaseCommand.h"

namespace ru380labels {

// The form's test compares these calls one by one, so changing their order or values makes it
// fail.
void ApplyPickingSettings(host::MouseControl& mouse, int32_t pointer, bool dragEnabled) {
    mouse.ResetLocate();
    mouse.LocateOption(17);
    mouse.Setting30(1);
    mouse.Setting33(1);
    mouse.Setting48(-1);
    mouse.Setting52(-1);
    mouse.Setting2(true);
    mouse.Pointer(pointer);
    mouse.DragEnabled(dragEnabled);
}

Ref<ICommandState> CCommandStateBase::Initialize(Ref<CBaseCommand>& oBaseCmd, Ref<ICommandState>& /*oPrevCmdState*/) {
    m_oBaseCmd = oBaseCmd;
    return Self();
}

Ref<ICommandState> CCommandStateBase::KeyDown(int16_t&, int16_t&) { return Self(); }
Ref<ICommandState> CCommandStateBase::KeyPress(int16_t&) { return Self(); }
Ref<ICommandState> CCommandStateBase::KeyUp(int16_t&, int16_t&) { return Self(); }
Ref<ICommandState> CCommandStateBase::Idle(int32_t, bool&) { return Self(); }
Ref<ICommandState> CCommandStateBase::Deactivate() { return Self(); }

// Drops this state's hold on the context but still answers itself, since the form stores whatever
// comes back.
Ref<ICommandState> CCommandStateBase::Terminate() {
    m_oBaseCmd.Release();
    return Self();
}

Ref<ICommandState> CCommandStateBase::MouseDown(int16_t, int16_t, double, double, double, Ref<IObject>, int32_t,
                                                Ref<host::DrawingObject>) {
    return Self();
}
Ref<ICommandState> CCommandStateBase::MouseMove(int16_t, int16_t, double, double, double, Ref<IObject>, int32_t,
                                                Ref<host::DrawingObject>) {
    return Self();
}
Ref<ICommandState> CCommandStateBase::MouseDblClick(int16_t, int16_t, double, double, double, Ref<IObject>, int32_t,
                                                    Ref<host::DrawingObject>) {
    return Self();
}
Ref<ICommandState> CCommandStateBase::MouseClick(int16_t, int16_t, double, double, double, Ref<IObject>, int32_t,
                                                 Ref<host::DrawingObject>) {
    return Self();
}

Ref<ICommandState> CCommandStateBase::PauseLocateValidation(Ref<host::DrawingObject>, bool&) { return Self(); }

// Answers this state even after a failure. When the prompt fails, the picking settings are skipped
// as well, because both run under one trap.
Ref<ICommandState> CCommandStateBase::ActivateWith(const Trap& trap, const char* prompt, int32_t pointer,
                                                   bool dragEnabled) {
    Trapped(trap, [&] {
        m_oBaseCmd->RADApp()->Prompt(prompt);
        ApplyPickingSettings(*m_oBaseCmd->Mouse(), pointer, dragEnabled);
    });
    return Self();
}

// The test is a plain function pointer, so a lambda passed here cannot capture; that is why it
// receives the context as an argument.
Ref<ICommandState> CCommandStateBase::ValidateWith(const Trap& trap, Ref<host::DrawingObject>& Graphic, bool& bValid,
                                                   bool (*accepts)(const CBaseCommand& context, int32_t dataType)) {
    Trapped(trap, [&] {
        // Cleared before the lookup, so a graphic without a field, or a lookup that raises, ends
        // as not valid.
        bValid = false;
        const auto field = m_oBaseCmd->FieldFromGraphic(Graphic);
        if (field) bValid = accepts(*m_oBaseCmd, field->DataType());
    });
    return Self();
}

}  // namespace ru380labels
