/*
 * Connects the editor's command and mouse controls to the state that is current. Initialize builds
 * the context and the first state; after that each event goes through Dispatch, which calls the
 * matching operation and stores the state it answers. Terminate undoes this in a fixed order, and
 * unloading the form runs it when context or state is still held. Failures in event handlers are
 * reported under a trap named after the event.
 */
#include "RU380Labels/formatpainter/frmFormatPaint.h"

#include "RU380Labels/formatpainter/CBaseCommand.h"
#include "RU380Labels/formatpainter/CSelectSourceState.h"

namespace ru380labels {

namespace {
constexpr const char* kFormatPaintSource = "frmFormatPainter";
// Builds constant and report name from one word: igCommand1_Idle gives kigCommand1_IdleTrap,
// reported as "RU380FormatPainter::igCommand1_Idle".
#define RU380_PAINTER_TRAP(event) const Trap k##event##Trap{"RU380FormatPainter::" #event, Trap::Help::None, kFormatPaintSource}
RU380_PAINTER_TRAP(igCommand1_Initialize);
RU380_PAINTER_TRAP(igCommand1_Activate);
RU380_PAINTER_TRAP(igCommand1_Idle);
RU380_PAINTER_TRAP(igCommand1_KeyDown);
RU380_PAINTER_TRAP(igCommand1_KeyPress);
RU380_PAINTER_TRAP(igCommand1_KeyUp);
RU380_PAINTER_TRAP(igCommand1_Deactivate);
RU380_PAINTER_TRAP(igCommand1_Terminate);
RU380_PAINTER_TRAP(igMouse1_MouseClick);
RU380_PAINTER_TRAP(igMouse1_MouseDblClick);
RU380_PAINTER_TRAP(igMouse1_MouseDown);
RU380_PAINTER_TRAP(igMouse1_MouseMove);
RU380_PAINTER_TRAP(igMouse1_MouseUp);
RU380_PAINTER_TRAP(igMouse1_MouseDrag);
RU380_PAINTER_TRAP(igMouse1_MoveLocateValidation);
RU380_PAINTER_TRAP(igMouse1_PauseLocateValidation);
#undef RU380_PAINTER_TRAP
}  // namespace

frmFormatPaint::frmFormatPaint() : CommandForm("frmFormatPaint", Controls::WithMouse) {}

frmFormatPaint::~frmFormatPaint() = default;

template <class Operation>
void frmFormatPaint::Dispatch(const Trap& trap, Operation&& operation) {
    Trapped(trap, [&] {
        // The state lives through its own call even when an event raised meanwhile (while its
        // update window is up) ends the command; an answer that arrives after that is dropped.
        const Ref<ICommandState> state = m_oState;
        // Without a state, the dereference raises an error that the trap reports under the event's
        // name, and the operation is not called. If the operation raises, the next line is skipped
        // and the old state stays.
        Ref<ICommandState> next = operation(*state);
        if (m_oState == state) m_oState = next;
    });
}

// Serves the mouse events that share one parameter list. The member pointer names the interface's
// operation, and the virtual call finds the state's override. MouseDrag carries an extra State and
// so calls Dispatch itself.
void frmFormatPaint::DispatchMouse(const Trap& trap, MouseOperation operation, const host::MouseEventArgs& e) {
    Dispatch(trap, [&](ICommandState& s) {
        return (s.*operation)(e.Button, e.Shift, e.X, e.Y, e.z, e.Window, e.KeyPointType, e.Graphic);
    });
}

void frmFormatPaint::Initialize() {
    Trapped(kigCommand1_InitializeTrap, [&] {
        // Stored before its own Initialize can fail. After such a failure the form holds a context
        // without a state, the case EndWithoutAState looks for.
        m_oBaseCmd = MakeRef<CBaseCommand>();
        auto command = igCommand1();
        auto mouse = igMouse1();
        m_oBaseCmd->Initialize(command, mouse);
        const auto first = MakeRef<CSelectSourceState>();
        // Initialize takes its second argument by non-const reference, so "no previous state"
        // needs a variable.
        Ref<ICommandState> none;
        m_oState = first->Initialize(m_oBaseCmd, none);
    });
}

void frmFormatPaint::Activate() {
    Dispatch(kigCommand1_ActivateTrap, [](ICommandState& s) { return s.Activate(); });
}

void frmFormatPaint::Deactivate() {
    Dispatch(kigCommand1_DeactivateTrap, [](ICommandState& s) { return s.Deactivate(); });
}

// Captured by reference, as in the other key events, so a state's change to the key or shift value
// reaches the control.
void frmFormatPaint::KeyDown(int16_t& KeyCode, int16_t& Shift) {
    Dispatch(kigCommand1_KeyDownTrap, [&](ICommandState& s) { return s.KeyDown(KeyCode, Shift); });
}

void frmFormatPaint::KeyPress(int16_t& KeyAscii) {
    Dispatch(kigCommand1_KeyPressTrap, [&](ICommandState& s) { return s.KeyPress(KeyAscii); });
}

void frmFormatPaint::KeyUp(int16_t& KeyCode, int16_t& Shift) {
    Dispatch(kigCommand1_KeyUpTrap, [&](ICommandState& s) { return s.KeyUp(KeyCode, Shift); });
}

void frmFormatPaint::Idle(int32_t Count, bool& More) {
    Dispatch(kigCommand1_IdleTrap, [&](ICommandState& s) { return s.Idle(Count, More); });
}

void frmFormatPaint::Terminate() {
    // Each step runs even when one before it failed.
    Trapped(kigCommand1_TerminateTrap, [&] { m_oState = m_oState->Terminate(); });
    // Uses the form's own reference to the context; the state has already given up its reference
    // in the step above.
    Trapped(kigCommand1_TerminateTrap, [&] { m_oBaseCmd->RADApp()->Prompt(""); });
    Trapped(kigCommand1_TerminateTrap, [&] { m_oBaseCmd->Terminate(); });
    // Outside the traps, so both references go whatever failed before, and a later OnUnload finds
    // nothing left to wind up.
    m_oBaseCmd.Release();
    m_oState.Release();
}

void frmFormatPaint::MouseDown(const host::MouseEventArgs& e) {
    DispatchMouse(kigMouse1_MouseDownTrap, &ICommandState::MouseDown, e);
}

void frmFormatPaint::MouseUp(const host::MouseEventArgs& e) {
    DispatchMouse(kigMouse1_MouseUpTrap, &ICommandState::MouseUp, e);
    // Does nothing after a normal dispatch, where a state remains. It also does nothing when
    // Terminate came in during the call, since the context is then gone too.
    EndWithoutAState(e.Button);
}

void frmFormatPaint::MouseMove(const host::MouseEventArgs& e) {
    DispatchMouse(kigMouse1_MouseMoveTrap, &ICommandState::MouseMove, e);
}

void frmFormatPaint::MouseClick(const host::MouseEventArgs& e) {
    DispatchMouse(kigMouse1_MouseClickTrap, &ICommandState::MouseClick, e);
}

void frmFormatPaint::MouseDblClick(const host::MouseEventArgs& e) {
    DispatchMouse(kigMouse1_MouseDblClickTrap, &ICommandState::MouseDblClick, e);
}

void frmFormatPaint::MouseDrag(const host::MouseEventArgs& e, int32_t State) {
    Dispatch(kigMouse1_MouseDragTrap, [&](ICommandState& s) {
        return s.MouseDrag(e.Button, e.Shift, e.X, e.Y, e.z, e.Window, State, e.KeyPointType, e.Graphic);
    });
    EndWithoutAState(e.Button);
}

void frmFormatPaint::EndWithoutAState(int16_t Button) {
    // A run whose context failed to start has no state to end it; the right button, reported like
    // every event without a state, still ends the command, as it does in either state.
    if (Button == 2 && m_oState.IsNothing() && m_oBaseCmd) m_oBaseCmd->Done(true);
}

void frmFormatPaint::MoveLocateValidation(const Ref<host::DrawingObject>& Graphic, bool& bValid) {
    Dispatch(kigMouse1_MoveLocateValidationTrap,
             [&](ICommandState& s) { return s.MoveLocateValidation(Graphic, bValid); });
}

void frmFormatPaint::PauseLocateValidation(const Ref<host::DrawingObject>& Graphic, bool& bValid) {
    Dispatch(kigMouse1_PauseLocateValidationTrap,
             [&](ICommandState& s) { return s.PauseLocateValidation(Graphic, bValid); });
}

void frmFormatPaint::OnUnload() {
    // Either one left over is reason enough: a failed start leaves a context without a state.
    // Terminate runs before the base class unloads, while the controls are still there.
    if (m_oBaseCmd || m_oState) Terminate();
    CommandForm::OnUnload();
}

void frmFormatPaint::CloseFromWindowMenu() {
    // No trap: a failure here goes back to whoever closed the form.
    m_oBaseCmd->RADApp()->Interactive(true);
    // Reached only if the call above succeeded; the test for closing the form expects the two in
    // this order.
    m_oBaseCmd->Done(true);
}

}  // namespace ru380labels
