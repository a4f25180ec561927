#pragma once
// The drawing engine as the component sees it: command and mouse controls with their event
// sinks, the application, documents, sheets, drawing objects, windows, selection and displays.
//
// Properties are member pairs named as the engine names them: X() reads, X(value) writes.
#include <cstdint>
#include <string>

#include "RU380Labels/Export.h"
#include "RU380Labels/base/Ref.h"
#include "RU380Labels/base/Variant.h"

namespace ru380labels::host {

class IKXDwgApp;
class RADApplication;
class DrawingObject;

// Drawing-object type codes, as the late-bound Type member answers them.
inline constexpr int32_t kTypeTextBox = 2004510816;
inline constexpr int32_t kTypeSymbol = -694205729;
inline constexpr int32_t kTypeSheetWindow = -945616692;

inline constexpr const char* kCommandControlClass = "RAD2E.CommandControl";
inline constexpr const char* kMouseControlClass = "RAD2E.MouseControl";

// What CommandControl.HostApplication and RADApplication.HostApplication return; members read by name.
class RU380LABELS_API HostApplicationObject : public virtual IObject {
public:
    virtual Ref<host::RADApplication> RADApplication() = 0;  // the editor's application object
    virtual Ref<IKXDwgApp> DBserver() = 0;  // the data server; Nothing when the editor runs without one
    virtual void Interactive(bool value) = 0;  // late-bound; one command form writes it here
};

// Events of the command control, in the order of its event set. Parameters by reference are the
// engine's by-reference parameters. A form overrides the events it handles.
class RU380LABELS_API CommandControlEvents {
public:
    virtual ~CommandControlEvents() = default;
    virtual void Activate() {}    // the command becomes the current one again
    virtual void Deactivate() {}  // another command or window takes over for a while
    virtual void Terminate() {}   // after Done, or when the editor ends the command: release everything
    virtual void KeyDown(int16_t& /*KeyCode*/, int16_t& /*Shift*/) {}  // keys pressed over the sheet
    virtual void KeyPress(int16_t& /*KeyAscii*/) {}
    virtual void KeyUp(int16_t& /*KeyCode*/, int16_t& /*Shift*/) {}
    virtual void Idle(int32_t /*Count*/, bool& /*More*/) {}  // More true asks for further Idle events
    virtual void Initialize() {}  // raised once the command object is handed over: the command's work
};

class RU380LABELS_API CommandControl : public virtual IObject {
public:
    virtual void Command(Ref<IObject> basicCmd) = 0;  // the editor's command object, from Command_Initialize
    virtual Ref<HostApplicationObject> HostApplication() = 0;  // read afresh whenever the form needs it
    virtual bool Done() = 0;
    // true ends the command: the editor then raises Terminate and releases the command object.
    virtual void Done(bool value) = 0;
    // Connects the form that handles the control's events; nullptr disconnects.
    virtual void Advise(CommandControlEvents* sink) = 0;
};

struct RU380LABELS_API MouseEventArgs {
    int16_t Button = 0;
    int16_t Shift = 0;
    double X = 0, Y = 0, z = 0;
    Ref<IObject> Window;
    int32_t KeyPointType = 0;
    Ref<DrawingObject> Graphic;
};

class RU380LABELS_API MouseControlEvents {
public:
    virtual ~MouseControlEvents() = default;
    // Coordinates are model units of the window the event came from; Graphic is the located
    // object (Nothing when none was located or the validation refused it).
    virtual void MouseDown(const MouseEventArgs&) {}
    virtual void MouseUp(const MouseEventArgs&) {}
    virtual void MouseMove(const MouseEventArgs&) {}
    virtual void MouseClick(const MouseEventArgs&) {}
    virtual void MouseDblClick(const MouseEventArgs&) {}
    virtual void MouseDrag(const MouseEventArgs&, int32_t /*State*/) {}  // State: start, move, end
    // Asked before the control offers an object under the pointer; bValid false refuses it.
    virtual void MoveLocateValidation(const Ref<DrawingObject>& /*Graphic*/, bool& /*bValid*/) {}
    virtual void PauseLocateValidation(const Ref<DrawingObject>& /*Graphic*/, bool& /*bValid*/) {}
};

class RU380LABELS_API MouseControl : public virtual IObject {
public:
    virtual void ResetLocate() = 0;                   // member 54: forget what is being located
    virtual void LocateOption(int32_t value) = 0;     // member 55, a call: which objects locate
    virtual void Pointer(int32_t value) = 0;          // member 37: the pointer shape over the sheet
    virtual void DragEnabled(bool value) = 0;         // member 29: true raises MouseDrag
    virtual void DynamicsMode(int32_t value) = 0;     // a rubber-band shape from the anchor; 0 none
    virtual void SetAnchor(double x, double y) = 0;   // the fixed corner of the rubber band, model units
    virtual double AnchorX() = 0;                     // read back at the end of a drag
    virtual double AnchorY() = 0;
    // Numbered settings put by the picking forms; only the values passed are the component's.
    virtual void Setting2(bool value) = 0;
    virtual void Setting30(int32_t value) = 0;
    virtual void Setting33(int32_t value) = 0;
    virtual void Setting48(int32_t value) = 0;
    virtual void Setting52(int32_t value) = 0;
    virtual void Setting63(bool value) = 0;
    virtual void Advise(MouseControlEvents* sink) = 0;  // connects the form's handlers; nullptr disconnects
};

class RU380LABELS_API Geometry : public virtual IObject {
public:
    virtual bool HitTest(double x, double y, double z) = 0;  // true when the model point lies on it
};

class RU380LABELS_API Attribute : public virtual IObject {
public:
    virtual Variant Value() = 0;  // default member
};

class RU380LABELS_API AttributeSet : public virtual IObject {
public:
    virtual Ref<host::Attribute> Item(const std::string& name) = 0;  // default member; fails when absent
};

class RU380LABELS_API AttributeSets : public virtual IObject {
public:
    virtual Ref<AttributeSet> Item(const std::string& name) = 0;  // fails when absent
};

// A collection with a count and items by 1-based index.
class RU380LABELS_API DrawingObjects : public virtual IObject {
public:
    virtual int32_t Count() = 0;  // may be 0
    virtual Ref<DrawingObject> Item(int32_t index) = 0;  // from 1 to Count
};

// Any drawing object. Members are late-bound in the engine: an object without one raises 438.
class RU380LABELS_API DrawingObject : public virtual IObject {
public:
    virtual int32_t Type() = 0;  // a kType code; other codes are objects the commands pass over
    virtual Ref<DrawingObject> Parent() = 0;  // the owning symbol or sheet
    virtual Ref<host::DrawingObjects> DrawingObjects() = 0;  // member 18 of a symbol
    virtual Ref<host::AttributeSets> AttributeSets() = 0;    // member 65529
    virtual bool IsAttributeSetPresent(const std::string& name) = 0;  // member 65532
    virtual Ref<IObject> Document() = 0;  // the DrawingDocument holding it; its record is the batch
};

class RU380LABELS_API LabelSymbol : public virtual DrawingObject {};

class RU380LABELS_API TextBox : public virtual DrawingObject {
public:
    virtual void GetOrigin(double& x, double& y, double& z) = 0;  // model units; where tooltips go
    virtual Ref<host::Geometry> Geometry() = 0;  // for hit tests under the cursor
    virtual Ref<DrawingObject> Symbol() = 0;  // member 204: the owning symbol
    virtual std::string Text() = 0;           // default member
    virtual void Text(const std::string& value) = 0;
};

class RU380LABELS_API Window : public virtual IObject {
public:
    virtual int32_t Type() = 0;      // kTypeSheetWindow for a sheet window
    virtual void Repaint() = 0;      // redraws after the labels were rewritten
};

class RU380LABELS_API SheetWindow : public virtual Window {
public:
    virtual int64_t hWnd() = 0;  // for the platform's screen-to-client conversion
    virtual void ModelToWindow(double x, double y, int32_t& px, int32_t& py) = 0;  // to window pixels
    virtual void WindowToModel(int32_t px, int32_t py, double& x, double& y) = 0;  // the inverse
    virtual int32_t Width() = 0;   // pixels
    virtual int32_t Height() = 0;  // pixels
};

class RU380LABELS_API Windows : public virtual IObject {
public:
    virtual int32_t Count() = 0;  // may be 0
    virtual Ref<Window> Item(int32_t index) = 0;  // from 1; a document's windows, repainted after a refresh
};

class RU380LABELS_API LocateFilter : public virtual IObject {
public:
    virtual void Clear() = 0;                // no type locates
    virtual void AddType(int32_t type) = 0;  // objects of this kType code locate
};

class RU380LABELS_API FenceResult : public virtual IObject {
public:
    virtual Ref<DrawingObjects> Graphics() = 0;  // what the fence found, in drawing order
};

class RU380LABELS_API Sheet : public virtual IObject {
public:
    virtual Ref<host::DrawingObjects> DrawingObjects() = 0;  // member 15
    // The objects the filter lets through inside (or crossing) the rectangle of two corners.
    virtual void FenceLocate(double x1, double y1, double& x2, double& y2, bool inside,
                             const Ref<host::LocateFilter>& filter, Ref<FenceResult>& result) = 0;
};

class RU380LABELS_API DrawingDocument : public virtual IObject {
public:
    virtual Ref<Sheet> ActiveSheet() = 0;           // member 4
    virtual Ref<host::Windows> Windows() = 0;       // member 1
};

class RU380LABELS_API Documents : public virtual IObject {
public:
    virtual int32_t Count() = 0;  // the open documents
    virtual Ref<DrawingDocument> Item(int32_t index) = 0;  // from 1: every open document
};

class RU380LABELS_API SelectSet : public virtual IObject {
public:
    virtual int32_t Count() = 0;  // the selected drawing objects
    virtual Ref<DrawingObject> Item(int32_t index) = 0;  // from 1; fails out of range
};

class RU380LABELS_API TooltipDisplay : public virtual IObject {
public:
    virtual void Clear() = 0;  // removes the shown tip
    virtual void SetText(double x, double y, double z, const std::string& text, const std::string& font, double size,
                         bool a7, bool a8, bool a9, int32_t charset, int32_t horizontal, int32_t vertical) = 0;
    virtual void Show() = 0;  // shows the text last set
};

class RU380LABELS_API HighlightDisplay : public virtual IObject {
public:
    virtual void Clear() = 0;  // removes every highlight
};

class RU380LABELS_API RADApplication : public virtual IObject {
public:
    virtual bool Interactive() = 0;            // false while a command works; every ending sets true
    virtual void Interactive(bool value) = 0;  // by name, or member 30
    virtual bool ScreenUpdating() = 0;         // member 31: false holds redraws during a refresh
    virtual void ScreenUpdating(bool value) = 0;
    virtual std::string Prompt() = 0;          // the prompt line the command sets
    virtual void Prompt(const std::string& value) = 0;
    virtual Ref<DrawingDocument> ActiveDocument() = 0;  // Nothing when no document is open
    virtual Ref<host::Documents> Documents() = 0;
    virtual Ref<host::SelectSet> SelectSet() = 0;       // the current selection
    virtual Ref<Window> ActiveWindow() = 0;             // the sheet window the user works in
    virtual Ref<host::LocateFilter> LocateFilter() = 0; // which object types the mouse locates
    virtual Ref<host::TooltipDisplay> TooltipDisplay() = 0;  // the tip beside the pointer
    virtual Ref<host::HighlightDisplay> HighlightDisplay() = 0;
    virtual Ref<HostApplicationObject> HostApplication() = 0;  // member 41
    virtual int64_t hwnd() = 0;  // the editor's main window: owner of the component's dialogs
    // The text of the editor's status bar; late-bound, reached by name.
    virtual std::string StatusBar() = 0;
    virtual void StatusBar(const std::string& value) = 0;  // "Updating " and the field, while a paint runs
};

}  // namespace ru380labels::host
