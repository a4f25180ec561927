#pragma once
// The drawing engine as the component sees it: command and mouse controls with their event
// sinks, the application, documents, sheets, drawing objects, windows, selection and displays.
//
// Properties are member pairs named as the engine names them: X() reads, X(value) writes.
#include <cstdint>
#include <string>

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
class HostApplicationObject : public virtual IObject {
public:
    virtual Ref<host::RADApplication> RADApplication() = 0;
    virtual Ref<IKXDwgApp> DBserver() = 0;
    virtual void Interactive(bool value) = 0;  // late-bound; one command form writes it here
};

// Events of the command control, in the order of its event set. Parameters by reference are the
// engine's by-reference parameters. A form overrides the events it handles.
class CommandControlEvents {
public:
    virtual ~CommandControlEvents() = default;
    virtual void Activate() {}
    virtual void Deactivate() {}
    virtual void Terminate() {}
    virtual void KeyDown(int16_t& /*KeyCode*/, int16_t& /*Shift*/) {}
    virtual void KeyPress(int16_t& /*KeyAscii*/) {}
    virtual void KeyUp(int16_t& /*KeyCode*/, int16_t& /*Shift*/) {}
    virtual void Idle(int32_t /*Count*/, bool& /*More*/) {}
    virtual void Initialize() {}
};

class CommandControl : public virtual IObject {
public:
    virtual void Command(Ref<IObject> basicCmd) = 0;
    virtual Ref<HostApplicationObject> HostApplication() = 0;
    virtual bool Done() = 0;
    virtual void Done(bool value) = 0;
    // Connects the form that handles the control's events; nullptr disconnects.
    virtual void Advise(CommandControlEvents* sink) = 0;
};

struct MouseEventArgs {
    int16_t Button = 0;
    int16_t Shift = 0;
    double X = 0, Y = 0, z = 0;
    Ref<IObject> Window;
    int32_t KeyPointType = 0;
    Ref<DrawingObject> Graphic;
};

class MouseControlEvents {
public:
    virtual ~MouseControlEvents() = default;
    virtual void MouseDown(const MouseEventArgs&) {}
    virtual void MouseUp(const MouseEventArgs&) {}
    virtual void MouseMove(const MouseEventArgs&) {}
    virtual void MouseClick(const MouseEventArgs&) {}
    virtual void MouseDblClick(const MouseEventArgs&) {}
    virtual void MouseDrag(const MouseEventArgs&, int32_t /*State*/) {}
    virtual void MoveLocateValidation(const Ref<DrawingObject>& /*Graphic*/, bool& /*bValid*/) {}
    virtual void PauseLocateValidation(const Ref<DrawingObject>& /*Graphic*/, bool& /*bValid*/) {}
};

class MouseControl : public virtual IObject {
public:
    virtual void ResetLocate() = 0;                   // member 54
    virtual void LocateOption(int32_t value) = 0;     // member 55, a call
    virtual void Pointer(int32_t value) = 0;          // member 37
    virtual void DragEnabled(bool value) = 0;         // member 29
    virtual void DynamicsMode(int32_t value) = 0;
    virtual void SetAnchor(double x, double y) = 0;
    virtual double AnchorX() = 0;
    virtual double AnchorY() = 0;
    virtual void Setting2(bool value) = 0;
    virtual void Setting30(int32_t value) = 0;
    virtual void Setting33(int32_t value) = 0;
    virtual void Setting48(int32_t value) = 0;
    virtual void Setting52(int32_t value) = 0;
    virtual void Setting63(bool value) = 0;
    virtual void Advise(MouseControlEvents* sink) = 0;
};

class Geometry : public virtual IObject {
public:
    virtual bool HitTest(double x, double y, double z) = 0;
};

class Attribute : public virtual IObject {
public:
    virtual Variant Value() = 0;  // default member
};

class AttributeSet : public virtual IObject {
public:
    virtual Ref<host::Attribute> Item(const std::string& name) = 0;  // default member; fails when absent
};

class AttributeSets : public virtual IObject {
public:
    virtual Ref<AttributeSet> Item(const std::string& name) = 0;  // fails when absent
};

// A collection with a count and items by 1-based index.
class DrawingObjects : public virtual IObject {
public:
    virtual int32_t Count() = 0;
    virtual Ref<DrawingObject> Item(int32_t index) = 0;
};

// Any drawing object. Members are late-bound in the engine: an object without one raises 438.
class DrawingObject : public virtual IObject {
public:
    virtual int32_t Type() = 0;
    virtual Ref<DrawingObject> Parent() = 0;
    virtual Ref<host::DrawingObjects> DrawingObjects() = 0;  // member 18 of a symbol
    virtual Ref<host::AttributeSets> AttributeSets() = 0;    // member 65529
    virtual bool IsAttributeSetPresent(const std::string& name) = 0;  // member 65532
    virtual Ref<IObject> Document() = 0;
};

class LabelSymbol : public virtual DrawingObject {};

class TextBox : public virtual DrawingObject {
public:
    virtual void GetOrigin(double& x, double& y, double& z) = 0;
    virtual Ref<host::Geometry> Geometry() = 0;
    virtual Ref<DrawingObject> Symbol() = 0;  // member 204: the owning symbol
    virtual std::string Text() = 0;           // default member
    virtual void Text(const std::string& value) = 0;
};

class Window : public virtual IObject {
public:
    virtual int32_t Type() = 0;
    virtual void Repaint() = 0;
};

class SheetWindow : public virtual Window {
public:
    virtual int64_t hWnd() = 0;
    virtual void ModelToWindow(double x, double y, int32_t& px, int32_t& py) = 0;
    virtual void WindowToModel(int32_t px, int32_t py, double& x, double& y) = 0;
    virtual int32_t Width() = 0;   // pixels
    virtual int32_t Height() = 0;  // pixels
};

class Windows : public virtual IObject {
public:
    virtual int32_t Count() = 0;
    virtual Ref<Window> Item(int32_t index) = 0;
};

class LocateFilter : public virtual IObject {
public:
    virtual void Clear() = 0;
    virtual void AddType(int32_t type) = 0;
};

class FenceResult : public virtual IObject {
public:
    virtual Ref<DrawingObjects> Graphics() = 0;
};

class Sheet : public virtual IObject {
public:
    virtual Ref<host::DrawingObjects> DrawingObjects() = 0;  // member 15
    virtual void FenceLocate(double x1, double y1, double& x2, double& y2, bool inside,
                             const Ref<host::LocateFilter>& filter, Ref<FenceResult>& result) = 0;
};

class DrawingDocument : public virtual IObject {
public:
    virtual Ref<Sheet> ActiveSheet() = 0;           // member 4
    virtual Ref<host::Windows> Windows() = 0;       // member 1
};

class Documents : public virtual IObject {
public:
    virtual int32_t Count() = 0;
    virtual Ref<DrawingDocument> Item(int32_t index) = 0;
};

class SelectSet : public virtual IObject {
public:
    virtual int32_t Count() = 0;
    virtual Ref<DrawingObject> Item(int32_t index) = 0;  // from 1; fails out of range
};

class TooltipDisplay : public virtual IObject {
public:
    virtual void Clear() = 0;
    virtual void SetText(double x, double y, double z, const std::string& text, const std::string& font, double size,
                         bool a7, bool a8, bool a9, int32_t charset, int32_t horizontal, int32_t vertical) = 0;
    virtual void Show() = 0;
};

class HighlightDisplay : public virtual IObject {
public:
    virtual void Clear() = 0;
};

class RADApplication : public virtual IObject {
public:
    virtual bool Interactive() = 0;
    virtual void Interactive(bool value) = 0;  // by name, or member 30
    virtual bool ScreenUpdating() = 0;         // member 31
    virtual void ScreenUpdating(bool value) = 0;
    virtual std::string Prompt() = 0;
    virtual void Prompt(const std::string& value) = 0;
    virtual Ref<DrawingDocument> ActiveDocument() = 0;
    virtual Ref<host::Documents> Documents() = 0;
    virtual Ref<host::SelectSet> SelectSet() = 0;
    virtual Ref<Window> ActiveWindow() = 0;
    virtual Ref<host::LocateFilter> LocateFilter() = 0;
    virtual Ref<host::TooltipDisplay> TooltipDisplay() = 0;
    virtual Ref<host::HighlightDisplay> HighlightDisplay() = 0;
    virtual Ref<HostApplicationObject> HostApplication() = 0;  // member 41
    virtual int64_t hwnd() = 0;
    // The text of the editor's status bar; late-bound, reached by name.
    virtual std::string StatusBar() = 0;
    virtual void StatusBar(const std::string& value) = 0;
};

}  // namespace ru380labels::host
