/*
 * Runs the life of a form: loading at first touch, showing, activation, focus moves, scripted user
 * actions and unloading back to the design values. A registry shared by all forms maps window
 * handles to loaded forms and holds the active one. Property accessors call Touch, which loads the
 * form unless it is loaded or still being designed. Event handlers and hooks may hide or unload
 * the form while a method is running, so the methods test loaded_ and visible_ again after raising
 * something. UserAction drives the same focus and event paths that program code uses.
 */
#include "RU380Labels/ui/CommandButton.h"
#include "RU380Labels/ui/Form.h"
#include "RU380Labels/ui/TextBoxBase.h"

#include <algorithm>
#include <map>

#include "RU380Labels/base/Text.h"

namespace ru380labels::ui {

namespace {
// The pointers are not owned: Unload and the destructor take a form out, so no entry outlives its
// form. Handles rise by 0x10 with each load (0x10010, then 0x10020) and are not reused, so the
// map's order is the order of loading.
struct Registry {
    std::map<int64_t, Form*> loaded;
    Form* active = nullptr;
    int64_t nextHwnd = 0x10010;
};
Registry& Forms() {
    static Registry r;
    return r;
}

// The window manager hears of each change to a window; a form with no platform has none.
template <class F>
void TellWindowManager(F&& tell) {
    if (auto platform = host::Platform()) tell(*platform);
}

// Resets a flag when the modal loop ends, however it ends.
struct ModalScope {
    bool& flag;
    explicit ModalScope(bool& f) : flag(f) { flag = true; }
    ~ModalScope() { flag = false; }
};
}  // namespace

Form::Form(std::string name) : name_(std::move(name)) {}

// Only clears the registry's pointers to this form. OnQueryUnload and OnUnload do not run here,
// and hwnd_ is 0 when the form is not loaded.
Form::~Form() {
    auto& r = Forms();
    if (r.active == this) r.active = nullptr;
    if (hwnd_) r.loaded.erase(hwnd_);
}

// The form keeps a plain pointer and does not own the control. The starting tab index is the
// position of registration: 0 for the first control, 2 for the third.
void Form::Add(Control& control, std::string name) {
    control.form_ = this;
    control.name_ = std::move(name);
    control.common_.tabIndex = static_cast<int32_t>(controls_.size());
    controls_.push_back(&control);
}

// Until designing_ is cleared, EnsureLoaded and Resized return at once, so a constructor can set
// properties without loading the form or running OnResize. Values set before this call become the
// ones Unload restores.
void Form::EndDesign() {
    design_ = s_;
    for (Control* c : controls_) c->SaveDesign();
    designing_ = false;
}

void Form::EnsureLoaded() {
    if (loaded_ || designing_) return;
    // Set before OnLoad runs, because property accesses inside OnLoad call EnsureLoaded again and
    // must return at once instead of loading a second time.
    loaded_ = true;
    shownSinceLoad_ = false;
    auto& r = Forms();
    hwnd_ = r.nextHwnd;
    r.nextHwnd += 0x10;
    r.loaded[hwnd_] = this;
    OnLoad();
}

void Form::Load() { EnsureLoaded(); }

// In these accessors the comma runs Touch first, so a read sees what OnLoad has set and a write is
// not overwritten by it.
std::string Form::Caption() const { return Touch(), s_.caption; }
void Form::Caption(std::string value) { Touch(), s_.caption = std::move(value); }
float Form::Left() const { return Touch(), s_.left; }
void Form::Left(float twips) { Touch(), s_.left = twips; }
float Form::Top() const { return Touch(), s_.top; }
void Form::Top(float twips) { Touch(), s_.top = twips; }
float Form::Width() const { return Touch(), s_.width; }
void Form::Width(float twips) {
    Touch();
    // The window cannot be narrower than its two borders, which keeps ScaleWidth from going below
    // zero. A Sizable form asked for 50 gets 120.
    const float w = std::max(twips, 2 * FrameWidth());
    if (w == s_.width) return;
    s_.width = w;
    Resized();
}
float Form::Height() const { return Touch(), s_.height; }
void Form::Height(float twips) {
    Touch();
    // The least height is the title bar and two borders: 345 + 2 * 60 = 465 for a Sizable form.
    const float h = std::max(twips, CaptionHeight() + 2 * FrameWidth());
    if (h == s_.height) return;
    s_.height = h;
    Resized();
}
// Width and Height each report their own change, so a move that alters both runs OnResize twice.
void Form::Move(float left, float top, float width, float height) {
    Left(left);
    Top(top);
    Width(width);
    Height(height);
}

float Form::FrameWidth() const {
    switch (s_.borderStyle) {
    case ui::BorderStyle::None: return 0;
    case ui::BorderStyle::Sizable:
    case ui::BorderStyle::SizableToolWindow: return 60;
    default: return 45;
    }
}

float Form::CaptionHeight() const {
    switch (s_.borderStyle) {
    case ui::BorderStyle::None: return 0;
    case ui::BorderStyle::FixedToolWindow:
    case ui::BorderStyle::SizableToolWindow: return 255;
    default: return 345;
    }
}

// With the default state (4800 by 3600, Sizable) the client area is 4800 - 120 = 4680 wide and
// 3600 - 345 - 120 = 3135 high.
float Form::ScaleWidth() const { return Touch(), s_.width - 2 * FrameWidth(); }
float Form::ScaleHeight() const { return Touch(), s_.height - CaptionHeight() - 2 * FrameWidth(); }

ui::BorderStyle Form::BorderStyle() const { return Touch(), s_.borderStyle; }
void Form::BorderStyle(ui::BorderStyle value) { Touch(), s_.borderStyle = value; }
uint32_t Form::BackColor() const { return Touch(), s_.backColor; }
void Form::BackColor(uint32_t value) { Touch(), s_.backColor = value; }
bool Form::ControlBox() const { return Touch(), s_.controlBox; }
void Form::ControlBox(bool value) { Touch(), s_.controlBox = value; }
bool Form::MinButton() const { return Touch(), s_.minButton; }
void Form::MinButton(bool value) { Touch(), s_.minButton = value; }
bool Form::MaxButton() const { return Touch(), s_.maxButton; }
void Form::MaxButton(bool value) { Touch(), s_.maxButton = value; }
bool Form::ShowInTaskbar() const { return Touch(), s_.showInTaskbar; }
void Form::ShowInTaskbar(bool value) { Touch(), s_.showInTaskbar = value; }
ui::StartUpPosition Form::StartUpPosition() const { return Touch(), s_.startUpPosition; }
void Form::StartUpPosition(ui::StartUpPosition value) { Touch(), s_.startUpPosition = value; }
ui::WindowState Form::WindowState() const { return Touch(), s_.windowState; }
// A change of state runs OnResize although the stored width and height stay as they are.
void Form::WindowState(ui::WindowState value) {
    Touch();
    if (value == s_.windowState) return;
    s_.windowState = value;
    Resized();
}
int16_t Form::MousePointer() const { return Touch(), s_.mousePointer; }
void Form::MousePointer(int16_t value) {
    Touch();
    s_.mousePointer = value;
    TellWindowManager([&](host::IPlatform& p) { p.WindowPointer(*this, value); });
}
int64_t Form::hWnd() const { return Touch(), hwnd_; }
bool Form::Visible() const { return Touch(), visible_; }
void Form::Visible(bool value) {
    if (value) {
        Show(false);
    } else {
        Hide();
    }
}

// Turns false as soon as the form is hidden or unloaded, even while Show is still inside its
// ModalScope. It does not call Touch, so asking does not load the form.
bool Form::IsModalOpen() const { return modalOpen_ && loaded_ && visible_; }

void Form::Resized() {
    if (designing_ || !loaded_) return;
    OnResize();
}

// Centres the form on its owner or the screen by writing the position directly. A form 4800 wide
// over an owner at left 1000 and 6000 wide lands at 1000 + (6000 - 4800) / 2 = 1600. A negative
// result becomes 0, and the other start-up positions leave the form where it is.
void Form::Place(int64_t ownerHwnd) {
    float cx = 0, cy = 0, cw = 0, ch = 0;
    if (s_.startUpPosition == ui::StartUpPosition::CenterOwner) {
        if (Form* owner = FromHwnd(ownerHwnd); owner && owner != this) {
            cx = owner->s_.left;
            cy = owner->s_.top;
            cw = owner->s_.width;
            ch = owner->s_.height;
        }
    }
    // A width of 0 means no usable owner was found (unknown handle, or the form itself), so
    // CenterOwner falls back to the screen.
    if (s_.startUpPosition == ui::StartUpPosition::CenterScreen ||
        (s_.startUpPosition == ui::StartUpPosition::CenterOwner && cw == 0)) {
        // The screen size comes from the platform; without it the form stays where it is.
        try {
            cw = static_cast<float>(host::Platform()->ScreenWidth());
            ch = static_cast<float>(host::Platform()->ScreenHeight());
        } catch (...) {
            return;
        }
    }
    if (cw == 0) return;
    s_.left = std::max(0.0f, cx + (cw - s_.width) / 2);
    s_.top = std::max(0.0f, cy + (ch - s_.height) / 2);
}

void Form::Activate() {
    auto& r = Forms();
    if (r.active == this) return;
    Form* previous = r.active;
    // Recorded before the hooks run, so a hook that activates this form again returns at the test
    // above instead of recursing.
    r.active = this;
    if (previous) previous->OnDeactivate();
    OnActivate();
    if (loaded_ && visible_ && !activeControl_) FocusFirst();
    // Tested again because FocusFirst may have found a control, or its handlers may have closed
    // the form. The window itself gets the focus only when no control has it.
    if (loaded_ && visible_ && !activeControl_) OnGotFocus();
}

void Form::Show(bool modal, int64_t ownerHwnd) {
    EnsureLoaded();
    if (modal && visible_) Raise(uierr::AlreadyDisplayed, name_, "Form already displayed; can't show modally");
    if (!visible_) {
        // Placing and the first OnResize happen once per load; a form that is hidden and shown
        // again keeps its position.
        const bool first = !shownSinceLoad_;
        if (first) Place(ownerHwnd);
        TellWindowManager([&](host::IPlatform& p) { p.WindowShown(*this, modal, ownerHwnd); });
        visible_ = true;
        shownSinceLoad_ = true;
        if (first) Resized();
    }
    // Read before Activate replaces it, since the modal path needs it to restore the earlier
    // window.
    Form* previous = Forms().active;
    if (loaded_ && visible_) Activate();
    if (!modal) return;
    {
        ModalScope scope(modalOpen_);
        // OnResize or the activation hooks may already have closed the form; then the modal loop
        // is not entered.
        if (IsModalOpen()) host::Platform()->RunModal(*this, ownerHwnd);
    }
    // The window that was active before the modal one becomes active again.
    auto& r = Forms();
    if (r.active == this) r.active = nullptr;
    if (previous && previous != this) {
        // The earlier form may have been unloaded or destroyed during the loop, so its pointer is
        // only compared with the registry's entries and not followed until a match proves it is
        // loaded.
        const bool alive = std::any_of(r.loaded.begin(), r.loaded.end(), [&](const auto& e) { return e.second == previous; });
        if (alive && previous->visible_) previous->Activate();
    }
}

// The active control is kept, so showing the form again does not run FocusFirst. Hiding a form
// that is not loaded loads it first.
void Form::Hide() {
    EnsureLoaded();
    visible_ = false;
    auto& r = Forms();
    if (r.active == this) r.active = nullptr;
    TellWindowManager([&](host::IPlatform& p) { p.WindowHidden(*this); });
}

// Both hooks run while the form is still loaded, so they can read its properties without starting
// a new load. Answers true when the form ends up unloaded, also if it was not loaded to begin
// with.
bool Form::Unload(int unloadMode) {
    if (!loaded_) return true;
    int cancel = 0;
    OnQueryUnload(cancel, unloadMode);
    if (cancel != 0) return false;
    if (!loaded_) return true;  // the handler unloaded it itself
    OnUnload();
    // OnUnload may itself have called Unload; the inner call has then done the clearing below.
    if (!loaded_) return true;
    loaded_ = false;
    visible_ = false;
    activeControl_ = nullptr;
    auto& r = Forms();
    if (r.active == this) r.active = nullptr;
    r.loaded.erase(hwnd_);
    hwnd_ = 0;
    // The next touch loads the form again as it was designed.
    s_ = design_;
    for (Control* c : controls_) c->RestoreDesign();
    TellWindowManager([&](host::IPlatform& p) { p.WindowUnloaded(*this, unloadMode); });
    return true;
}

Control* Form::ActiveControl() const { return Touch(), activeControl_; }

const std::vector<Control*>& Form::Controls() const { return Touch(), controls_; }

Control* Form::FindControl(const std::string& name) const {
    Touch();
    for (Control* c : controls_)
        if (c->Name() == name) return c;
    return nullptr;
}

Form* Form::ActiveForm() { return Forms().active; }

Form* Form::LoadedNamed(const std::string& name) {
    Form* found = nullptr;
    for (const auto& [hwnd, form] : Forms().loaded)
        if (form->name_ == name) found = form;  // handles grow with each load
    return found;
}

Form* Form::FromHwnd(int64_t hwnd) {
    auto& r = Forms();
    const auto it = r.loaded.find(hwnd);
    return it == r.loaded.end() ? nullptr : it->second;
}

// Runs Validate, LostFocus and GotFocus in that order and answers whether the focus rests on the
// target at the end. Moving to the control that already has the focus succeeds without events.
bool Form::MoveFocus(Control& to) {
    EnsureLoaded();
    Control* from = activeControl_;
    if (from == &to) return true;
    // Handlers of the old control see where the focus is going, however they end.
    struct Going {
        Control*& slot;
        Control* was;
        // Remembers the earlier target, so a move started inside a handler puts the outer move's
        // target back when it ends.
        Going(Control*& s, Control* to) : slot(s), was(s) { slot = to; }
        ~Going() { slot = was; }
    } going(focusGoingTo_, &to);
    // A target with CausesValidation off skips Validate, so the old control cannot hold the focus
    // back.
    if (from && to.CausesValidation()) {
        bool cancel = false;
        from->Validate.Raise(cancel);
        if (cancel) return false;
    }
    if (!loaded_) return false;
    // Changed before LostFocus is raised, so a handler that moves the focus again starts from the
    // new control.
    activeControl_ = &to;
    if (from) from->LostFocus.Raise();
    // Cleared by hand because GotFocus must no longer see a pending move; the destructor writes
    // the same value again later.
    focusGoingTo_ = going.was;
    // A LostFocus handler may have moved the focus elsewhere or closed the form.
    if (loaded_ && activeControl_ == &to) to.GotFocus.Raise();
    return loaded_ && activeControl_ == &to;
}

std::vector<Control*> Form::TabOrder() const {
    std::vector<Control*> order(controls_.begin(), controls_.end());
    // The stable sort keeps controls with equal tab indexes in the order they were added.
    std::stable_sort(order.begin(), order.end(),
                     [](const Control* a, const Control* b) { return a->common_.tabIndex < b->common_.tabIndex; });
    return order;
}

void Form::FocusFirst() {
    for (Control* c : TabOrder())
        if (c->common_.tabStop && c->CanTakeFocus()) {
            MoveFocus(*c);
            return;
        }
}

// Starts after the active control and wraps round. With three controls and the last one active,
// start is 3 and the search visits 0, 1 and 2. With no active control it starts at 0.
void Form::FocusNext() {
    const auto order = TabOrder();
    const auto n = order.size();
    size_t start = 0;
    for (size_t i = 0; i < n; ++i)
        if (order[i] == activeControl_) start = i + 1;
    for (size_t k = 0; k < n; ++k) {
        Control* c = order[(start + k) % n];
        if (c != activeControl_ && c->common_.tabStop && c->CanTakeFocus()) {
            MoveFocus(*c);
            return;
        }
    }
}

void Form::ActionFailure(int32_t number, const std::string& text) const { Raise(number, name_, name_ + ": " + text); }

// Each handler may unload the form, which ends the click there. If validation keeps the focus
// away, MouseUp is still raised but Click is not.
void Form::Press(CommandButton& button) {
    // One mouse click on the button: it sees the press before it takes the focus.
    MouseArgs args;
    button.MouseDown.Raise(args);
    if (!loaded_) return;
    const bool focused = MoveFocus(button);
    if (!loaded_) return;
    button.MouseUp.Raise(args);
    if (focused && loaded_) button.Click.Raise();
}

void Form::Key(const std::string& key) {
    const std::string k = LCase(key);
    if (k == "tab") {
        FocusNext();
        return;
    }
    if (k != "enter" && k != "escape")
        ActionFailure(err::InvalidProcedureCall, "the key \"" + key + "\" is not one the window takes");
    const bool enter = k == "enter";
    for (Control* c : controls_) {
        auto* b = dynamic_cast<CommandButton*>(c);
        // The first button marked for the key ends the search even when it is not reachable, so
        // Enter then does not go on to the text box.
        if (!b || !(enter ? b->Default() : b->Cancel())) continue;
        // The key presses the button without moving the focus.
        if (b->Reachable()) b->Click.Raise();
        return;
    }
    if (enter)
        if (auto* t = dynamic_cast<TextBoxBase*>(activeControl_); t && t->MultiLine()) t->UserEnter();
}

const std::vector<std::string>& Form::UserActions() {
    static const std::vector<std::string> known = {"close", "key", "resize", "type",  "tick",     "clear", "choose",
                                                   "unselect", "tab", "press", "focus", "dblclick", "header"};
    return known;
}

// Checks run from general to specific: action name, window state, control name, reachability, then
// focus. An unknown action is therefore reported even when the window is not shown.
void Form::UserAction(const std::string& action, const std::string& control, const std::string& value) {
    const auto& known = UserActions();
    if (std::find(known.begin(), known.end(), action) == known.end())
        ActionFailure(err::InvalidProcedureCall, "unknown action \"" + action + "\"" +
                                                     (control.empty() ? std::string() : " on " + control));
    // Handled before the visibility test, so a form that is loaded but hidden can still be closed.
    if (action == "close") {
        // Without a control box there is nothing in the title bar to close the window with.
        if (loaded_ && s_.controlBox) Unload(unload::FormControlMenu);
        return;
    }
    if (!loaded_ || !visible_) ActionFailure(err::InvalidProcedureCall, "the window is not shown");
    if (action == "key") {
        // The key name may arrive in either argument; value wins when both are given.
        Key(value.empty() ? control : value);
        return;
    }
    if (action == "resize") {
        UserResize(value);
        return;
    }
    if (action == "focus" && control.empty()) {
        // The window itself takes the focus (a click on its client area).
        OnGotFocus();
        return;
    }
    Control* c = FindControl(control);
    if (!c) ActionFailure(uierr::ControlNotFound, "no control named \"" + control + "\"");
    if (!c->Reachable())
        ActionFailure(err::InvalidProcedureCall, "control " + control + " is hidden or disabled; cannot " + action);
    if (action == "press") {
        auto* b = dynamic_cast<CommandButton*>(c);
        if (!b) c->CannotTake(action);
        Press(*b);
        return;
    }
    // A control that cannot hold the focus still takes the other actions. For "focus" the move is
    // the whole action, and no branch further down matches it.
    if (c->Focusable()) {
        if (!MoveFocus(*c)) return;  // validation kept the focus where it was
        if (!loaded_) return;
    } else if (action == "focus") {
        c->CannotTake(action);
    }
    if (action == "type") c->UserType(value);
    else if (action == "tick") c->UserCheck(true);
    else if (action == "clear") c->UserCheck(false);
    else if (action == "choose") c->UserChoose(value);
    else if (action == "unselect") c->UserUnchoose(value);
    else if (action == "tab") c->UserTab(value);
    else if (action == "dblclick") c->UserDoubleClick(value);
    else if (action == "header") c->UserHeaderClick(value);
}

void Form::UserResize(const std::string& size) {
    // The user drags the window's border: "width height" in twips.
    const auto blank = size.find(' ');
    double w = 0, h = 0;
    // The missing blank is tested first, so substr is not reached without one. Writing !(w > 0)
    // also refuses a NaN, which w <= 0 would let through.
    if (blank == std::string::npos || !TryParseDouble(size.substr(0, blank), w) ||
        !TryParseDouble(size.substr(blank + 1), h) || !(w > 0) || !(h > 0) || w > 1e7 || h > 1e7)
        ActionFailure(err::InvalidProcedureCall, "a window size is a width and a height in twips, not \"" + size + "\"");
    const bool sizable = s_.borderStyle == ui::BorderStyle::Sizable || s_.borderStyle == ui::BorderStyle::SizableToolWindow;
    if (!sizable) ActionFailure(err::InvalidProcedureCall, "the window cannot be resized");
    // One drag ends as one change of size, so the window sees one Resize.
    const float oldW = s_.width, oldH = s_.height;
    // The same lower limits as in Width and Height: "100 100" on a Sizable form gives 120 by 465.
    // A drag that ends at the old size runs no OnResize.
    s_.width = std::max(static_cast<float>(w), 2 * FrameWidth());
    s_.height = std::max(static_cast<float>(h), CaptionHeight() + 2 * FrameWidth());
    if (s_.width != oldW || s_.height != oldH) Resized();
}

}  // namespace ru380labels::ui
