/*
 * Lets a driver play the editor towards a command's form through the command and mouse controls.
 * Calls from the form set state and leave journal entries, while the Raise methods carry events
 * the other way to the one listener set by Advise. Each event runs inside an EditorCall, so a
 * batch the handler leaves open is dropped once the outermost event returns. FaultPoint comes
 * before a member's work, so a fault thrown there leaves both state and journal as they were.
 */
#include "RU380Labels/reference_host/Controls.h"

#include "RU380Labels/reference_host/DataServer.h"
#include "RU380Labels/reference_host/Faults.h"
#include "RU380Labels/reference_host/Journal.h"

namespace ru380labels::reference {

namespace {
void Setting(const char* member, const Variant& value) {
    FaultPoint(member);
    TheJournal().Add(member, {{"value", JournalValue::Of(value)}});
}
}  // namespace

// Gives Nothing before a control has taken the command, and again once that control is gone, as
// the link is weak.
Ref<RefCommandControl> RefBasicCommand::Control() const {
    return Ref<RefCommandControl>(commandControl.lock());
}

Ref<RefMouseControl> RefBasicCommand::Mouse() const {
    // Controls that have been destroyed stay in the list as expired links and are passed over.
    for (const auto& m : mouseControls)
        if (auto p = m.lock()) return Ref<RefMouseControl>(p);
    return {};
}

// Ties command and controls together. The control owns the command, while the command points back
// only weakly, so the two do not keep each other alive. An object of another class is stored but
// gets no links.
void RefCommandControl::Command(Ref<IObject> basicCmd) {
    FaultPoint("CommandControl.Command");
    command = basicCmd;
    if (auto* b = dynamic_cast<RefBasicCommand*>(basicCmd.get())) {
        b->commandControl = weak_from_this();
        // Copies the list as it stands now; a mouse control added to the group later does not
        // reach this command.
        b->mouseControls = group;
    }
    TheJournal().Add("CommandControl.Command");
}

Ref<host::HostApplicationObject> RefCommandControl::HostApplication() {
    FaultPoint("CommandControl.HostApplication");
    return hostApplication_;
}

bool RefCommandControl::Done() {
    FaultPoint("CommandControl.Done");
    return done;
}

void RefCommandControl::Done(bool value) {
    FaultPoint("CommandControl.Done");
    done = value;
    TheJournal().Add("Done", {{"value", value}});
}

// Keeps a plain pointer to a single listener, replacing the one before. The listener has to pass
// null here before it is destroyed, or the next event would call into a dead object.
void RefCommandControl::Advise(host::CommandControlEvents* s) { sink = s; }

// The pattern of all the Raise methods: without a listener they answer false and open no
// EditorCall. The guard also ends the call when the handler throws.
bool RefCommandControl::RaiseInitialize() {
    if (!sink) return false;
    EditorCall call;
    sink->Initialize();
    return true;
}

bool RefCommandControl::RaiseActivate() {
    if (!sink) return false;
    EditorCall call;
    sink->Activate();
    return true;
}

bool RefCommandControl::RaiseDeactivate() {
    if (!sink) return false;
    EditorCall call;
    sink->Deactivate();
    return true;
}

bool RefCommandControl::RaiseTerminate() {
    if (!sink) return false;
    EditorCall call;
    sink->Terminate();
    return true;
}

bool RefCommandControl::RaiseKeyDown(int16_t keyCode, int16_t shift) {
    if (!sink) return false;
    EditorCall call;
    sink->KeyDown(keyCode, shift);
    return true;
}

bool RefCommandControl::RaiseKeyPress(int16_t keyAscii) {
    if (!sink) return false;
    EditorCall call;
    sink->KeyPress(keyAscii);
    return true;
}

bool RefCommandControl::RaiseKeyUp(int16_t keyCode, int16_t shift) {
    if (!sink) return false;
    EditorCall call;
    sink->KeyUp(keyCode, shift);
    return true;
}

// The handler answers through more, which goes in with the caller's value and keeps it if the
// handler does not set it.
bool RefCommandControl::RaiseIdle(int32_t count, bool& more) {
    if (!sink) return false;
    EditorCall call;
    sink->Idle(count, more);
    return true;
}

void RefMouseControl::ResetLocate() { Setting("MouseControl.ResetLocate", Variant()); }
void RefMouseControl::LocateOption(int32_t value) { Setting("MouseControl.LocateOption", value); }
void RefMouseControl::Pointer(int32_t value) {
    Setting("MouseControl.Pointer", value);
    // Set after the journal entry, so a fault leaves the old pointer in place.
    pointer = value;
}
void RefMouseControl::DragEnabled(bool value) {
    Setting("MouseControl.DragEnabled", value);
    dragEnabled = value;
}
void RefMouseControl::DynamicsMode(int32_t value) {
    Setting("MouseControl.DynamicsMode", value);
    dynamicsMode = value;
}
void RefMouseControl::SetAnchor(double x, double y) {
    FaultPoint("MouseControl.SetAnchor");
    anchorX = x;
    anchorY = y;
    TheJournal().Add("MouseControl.SetAnchor", {{"x", JournalValue::Real(x)}, {"y", JournalValue::Real(y)}});
}
double RefMouseControl::AnchorX() {
    FaultPoint("MouseControl.AnchorX");
    return anchorX;
}
double RefMouseControl::AnchorY() {
    FaultPoint("MouseControl.AnchorY");
    return anchorY;
}
void RefMouseControl::Setting2(bool value) { Setting("MouseControl.Setting2", value); }
void RefMouseControl::Setting30(int32_t value) { Setting("MouseControl.Setting30", value); }
void RefMouseControl::Setting33(int32_t value) { Setting("MouseControl.Setting33", value); }
void RefMouseControl::Setting48(int32_t value) { Setting("MouseControl.Setting48", value); }
void RefMouseControl::Setting52(int32_t value) { Setting("MouseControl.Setting52", value); }
void RefMouseControl::Setting63(bool value) { Setting("MouseControl.Setting63", value); }
void RefMouseControl::Advise(host::MouseControlEvents* s) { sink = s; }

// Picks the handler by event name; state reaches only MouseDrag. An unknown name raises an error,
// but only when someone listens, since the listener is checked first. The free Raise has to be
// qualified because this member hides it.
bool RefMouseControl::Raise(const std::string& event, const host::MouseEventArgs& args, int32_t state) {
    if (!sink) return false;
    EditorCall call;
    if (event == "MouseDown") sink->MouseDown(args);
    else if (event == "MouseUp") sink->MouseUp(args);
    else if (event == "MouseMove") sink->MouseMove(args);
    else if (event == "MouseClick") sink->MouseClick(args);
    else if (event == "MouseDblClick") sink->MouseDblClick(args);
    else if (event == "MouseDrag") sink->MouseDrag(args, state);
    else ru380labels::Raise(err::InvalidProcedureCall, "MouseControl", "Unknown mouse event " + event);
    return true;
}

// Hands the caller's valid straight to the handler, so the caller chooses the starting value.
// Unlike RaiseLocated, it sets no default and journals nothing.
bool RefMouseControl::RaiseLocateValidation(const std::string& event, const Ref<host::DrawingObject>& graphic,
                                            bool& valid) {
    if (!sink) return false;
    EditorCall call;
    if (event == "MoveLocateValidation") sink->MoveLocateValidation(graphic, valid);
    else if (event == "PauseLocateValidation") sink->PauseLocateValidation(graphic, valid);
    else ru380labels::Raise(err::InvalidProcedureCall, "MouseControl", "Unknown mouse event " + event);
    return true;
}

bool RefMouseControl::RaiseLocated(const std::string& event, host::MouseEventArgs args,
                                   const Ref<host::DrawingObject>& located, bool& accepted, int32_t state) {
    if (!sink) return false;
    // Spans both the validation and the event. The inner Raise takes the depth from 1 to 2 and
    // back, so a batch begun during validation is still open for the mouse event.
    EditorCall call;
    accepted = false;
    if (located) {
        accepted = true;
        sink->MoveLocateValidation(located, accepted);
        TheJournal().Add("LocateAnswer", {{"event", "MoveLocateValidation"}, {"bValid", accepted}});
    }
    // A refused graphic does not stop the event: a MouseClick still arrives, but with Graphic set
    // to Nothing. args is a copy, so the caller's own arguments stay unchanged.
    args.Graphic = accepted ? located : Ref<host::DrawingObject>();
    // The validation may have ended the command and disconnected the form.
    if (!sink) return true;
    return Raise(event, args, state);
}

}  // namespace ru380labels::reference
