#pragma once
// Forms of the headless dialog toolkit.
//
// How a dialog is written:
// - A dialog derives from Form, declares its controls as members and, in its constructor, sets
//   their designer values, registers each with Add(control, "name") and ends with EndDesign().
//   Design values are what the form returns to when it is unloaded.
// - Properties are member pairs: X() reads, X(value) writes. Every property access of the form
//   or of one of its controls first loads the form, so Load runs at the first touch, once per
//   load; after Unload the next touch loads it again from its design values.
// - Form-level events are virtual hooks (OnLoad, OnActivate, OnQueryUnload, ...). Control
//   events are Event members: the form assigns its handler (`cmdOK.Click = [this] { ... };`),
//   other objects subscribe and keep the Subscription. By-reference parameters such as the
//   Validate cancel flag are C++ references.
// - Setting a value by program raises the same event as the user's change would (a check box's
//   Value raises Click, a text box's Text raises Change), but only once the design has ended.
// - Focus: moving it onto a control whose CausesValidation is set first raises Validate on the
//   control losing it (a set cancel flag keeps the focus there), then LostFocus on the old and
//   GotFocus on the new control. While Validate and LostFocus of the old control are raised,
//   FocusGoingTo() names the control the focus is moving to, so a LostFocus handler can tell a
//   move onto Cancel from any other, whether by Tab, by "focus" or by a mouse press.
// - When the form becomes active and none of its controls can take the focus, or when the
//   scripted user puts the focus on the window itself ("focus" with no control), the form's
//   OnGotFocus runs.
// - A window's frame and title bar follow its border style alone (a None border has neither, a
//   tool window has a short title bar), never its caption text: the client size is the same
//   before and after the caption is set.
// - The scripted user (IModalWindow::UserAction) works through the same events: an action on a
//   control first moves the focus onto it when it can take it (a press on a button is one
//   mouse click: MouseDown, the focus move, MouseUp, Click); if validation keeps the focus
//   away, the action does not happen. Besides the platform's actions the window takes "focus"
//   (move the focus onto a control), "dblclick" (a list-view row), "unselect" (a list-view row,
//   as a ctrl-click), "header" (a list-view column, by caption or position), "resize" (the
//   window, to "width height" in twips) and the key "Tab" (next control in tab order). An
//   unknown action is refused by name. A choice by
//   position counts as the control does: combo items and tab-control pages from 0, list-view
//   rows, columns and tab-strip tabs from 1. Enter and Escape click the default and cancel
//   buttons without moving the focus; with no default button Enter breaks the line in a
//   multi-line box. A form without a control box cannot be closed from its title bar.
#include <cstdint>
#include <string>
#include <vector>

#include "RU380Labels/Export.h"
#include "RU380Labels/host/Platform.h"
#include "RU380Labels/ui/Control.h"

namespace ru380labels::ui {

class CommandButton;

// Why a form is being unloaded (the QueryUnload mode).
namespace unload {
inline constexpr int FormControlMenu = 0;  // the user closed it from its title bar
inline constexpr int FormCode = 1;         // the program unloads it
inline constexpr int AppWindows = 2;
inline constexpr int AppTaskManager = 3;
inline constexpr int FormMDIForm = 4;
inline constexpr int FormOwner = 5;
}  // namespace unload

enum class BorderStyle { None = 0, FixedSingle = 1, Sizable = 2, FixedDialog = 3, FixedToolWindow = 4, SizableToolWindow = 5 };
enum class StartUpPosition { Manual = 0, CenterOwner = 1, CenterScreen = 2, WindowsDefault = 3 };
enum class WindowState { Normal = 0, Minimized = 1, Maximized = 2 };

inline constexpr int16_t kHourglassPointer = 11;

class RU380LABELS_API Form : public host::IModalWindow {
public:
    explicit Form(std::string name);
    ~Form() override;
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // IModalWindow.
    std::string WindowName() const override { return name_; }
    std::string Caption() const override;
    bool IsModalOpen() const override;
    void UserAction(const std::string& action, const std::string& control, const std::string& value) override;
    // The window's name, caption, geometry, client size, visibility, active control; then each
    // control's name, kind, what it shows (caption, text or value), geometry, Visible, Enabled,
    // its tab page, and for a tab control the selected page. Reading it does not load the form.
    std::vector<Properties> Picture() const override;

    const std::string& Name() const { return name_; }
    void Caption(std::string value);
    float Left() const;
    void Left(float twips);
    float Top() const;
    void Top(float twips);
    float Width() const;
    void Width(float twips);
    float Height() const;
    void Height(float twips);
    void Move(float left, float top, float width, float height);
    // The client area: the window less its border and title bar.
    float ScaleWidth() const;
    float ScaleHeight() const;
    ui::BorderStyle BorderStyle() const;
    void BorderStyle(ui::BorderStyle value);
    uint32_t BackColor() const;
    void BackColor(uint32_t value);
    bool ControlBox() const;
    void ControlBox(bool value);
    bool MinButton() const;
    void MinButton(bool value);
    bool MaxButton() const;
    void MaxButton(bool value);
    bool ShowInTaskbar() const;
    void ShowInTaskbar(bool value);
    ui::StartUpPosition StartUpPosition() const;
    void StartUpPosition(ui::StartUpPosition value);
    ui::WindowState WindowState() const;
    void WindowState(ui::WindowState value);
    int16_t MousePointer() const;
    void MousePointer(int16_t value);
    int64_t hWnd() const;  // a new handle for each load
    bool Visible() const;
    void Visible(bool value);  // true shows the form modeless

    bool Loaded() const { return loaded_; }  // asking does not load the form
    void Load();
    // Shows the form; a modal show runs the platform's modal loop and returns once the form is
    // hidden or unloaded. 400 when a shown form is shown modally.
    void Show(bool modal = false, int64_t ownerHwnd = 0);
    void Hide();
    // QueryUnload first (a set cancel flag keeps the form and answers false), then Unload.
    bool Unload(int unloadMode = unload::FormCode);

    Control* ActiveControl() const;
    // The control the focus is moving to while the old one's Validate and LostFocus are raised;
    // nullptr at any other time.
    Control* FocusGoingTo() const { return focusGoingTo_; }
    const std::vector<Control*>& Controls() const;
    // The actions UserAction takes, by name.
    static const std::vector<std::string>& UserActions();
    Control* FindControl(const std::string& name) const;  // nullptr when there is none

    // The form that is active now, and a loaded form by its window handle (nullptr if none).
    static Form* ActiveForm();
    static Form* FromHwnd(int64_t hwnd);
    // A loaded form by its name (the most recently loaded of that name), nullptr if none.
    static Form* LoadedNamed(const std::string& name);

protected:
    void Add(Control& control, std::string name);
    void EndDesign();

    virtual void OnLoad() {}
    virtual void OnActivate() {}
    virtual void OnGotFocus() {}
    virtual void OnDeactivate() {}
    virtual void OnResize() {}
    virtual void OnQueryUnload(int& /*cancel*/, int /*unloadMode*/) {}
    virtual void OnUnload() {}

private:
    friend class Control;
    void Touch() const { const_cast<Form*>(this)->EnsureLoaded(); }
    void EnsureLoaded();
    bool Designing() const { return designing_; }
    // Moves the focus with the validation rule; false when a Validate handler kept it.
    bool MoveFocus(Control& to);
    void FocusFirst();
    void FocusNext();
    std::vector<Control*> TabOrder() const;
    void Activate();
    void Place(int64_t ownerHwnd);
    void Resized();
    float FrameWidth() const;
    float CaptionHeight() const;
    [[noreturn]] void ActionFailure(int32_t number, const std::string& text) const;
    void Press(CommandButton& button);
    void Key(const std::string& key);
    void UserResize(const std::string& size);

    struct State {
        std::string caption;
        float left = 0, top = 0, width = 4800, height = 3600;
        ui::BorderStyle borderStyle = ui::BorderStyle::Sizable;
        uint32_t backColor = color::ButtonFace;
        bool controlBox = true, minButton = true, maxButton = true, showInTaskbar = true;
        ui::StartUpPosition startUpPosition = ui::StartUpPosition::WindowsDefault;
        ui::WindowState windowState = ui::WindowState::Normal;
        int16_t mousePointer = 0;
    };
    std::string name_;
    State s_, design_;
    std::vector<Control*> controls_;
    bool designing_ = true;
    bool loaded_ = false;
    bool visible_ = false;
    bool shownSinceLoad_ = false;
    bool modalOpen_ = false;
    int64_t hwnd_ = 0;
    Control* activeControl_ = nullptr;
    Control* focusGoingTo_ = nullptr;
};

}  // namespace ru380labels::ui
