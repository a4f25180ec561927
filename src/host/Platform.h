#pragma once
// Operating-system services the component uses: class creation, locale, cursor and screen, time,
// window order, pending events, message boxes and the modal loop.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "RU380Labels/Export.h"
#include "RU380Labels/base/Ref.h"
#include "RU380Labels/base/Variant.h"

namespace ru380labels::host {

struct RU380LABELS_API Point {
    int32_t x = 0;
    int32_t y = 0;
};

// A window that can be shown modally. The modal loop returns once IsModalOpen is false; while it
// runs, the user acts on the window through its controls.
class RU380LABELS_API IModalWindow {
public:
    virtual ~IModalWindow() = default;
    virtual std::string WindowName() const = 0;  // the form's name, e.g. "frmFieldDialog"
    virtual std::string Caption() const = 0;      // the title bar's text
    virtual bool IsModalOpen() const = 0;         // false once hidden or unloaded: the loop returns
    // One user action on a control by name: "type" (text), "tick", "clear", "choose" (item text or
    // index), "tab" (page caption or index), "press", "key" (Enter, Escape), "close" (title bar).
    // Raises a failure naming the control when the window cannot take the action.
    virtual void UserAction(const std::string& action, const std::string& control, const std::string& value) = 0;
    // What the window shows, for printing it: its own properties first, then one entry per control,
    // each a list of (property, value) pairs. Empty for a window that cannot describe itself.
    // Values keep their types: texts, numbers (twips, counts, a check box's state, a page), Booleans,
    // a date picker's variant, and Empty for what is not there (no active control, no tabs).
    using Properties = std::vector<std::pair<std::string, Variant>>;
    virtual std::vector<Properties> Picture() const { return {}; }
};

// Message-box button sets and answers, with the platform's values.
namespace mb {
inline constexpr int32_t OKOnly = 0;
inline constexpr int32_t OKCancel = 1;
inline constexpr int32_t YesNoCancel = 3;
inline constexpr int32_t YesNo = 4;
inline constexpr int32_t Critical = 16;
inline constexpr int32_t Question = 32;
inline constexpr int32_t Exclamation = 48;
inline constexpr int32_t Information = 64;
inline constexpr int32_t AnswerOK = 1;
inline constexpr int32_t AnswerCancel = 2;
inline constexpr int32_t AnswerYes = 6;
inline constexpr int32_t AnswerNo = 7;
}  // namespace mb

class RU380LABELS_API IPlatform {
public:
    virtual ~IPlatform() = default;

    // Creates an object of an outside class by its class name; Nothing is never returned.
    virtual Ref<IObject> CreateObject(const std::string& className) = 0;

    virtual int32_t GetSystemDefaultLCID() = 0;  // 1041 turns on the dialogs' character-set rule

    virtual Point GetCursorPos() = 0;                       // screen pixels
    virtual Point ScreenToClient(int64_t hwnd, Point p) = 0;  // pixels, relative to the window
    virtual Point ClientToScreen(int64_t hwnd, Point p) = 0;  // the inverse of ScreenToClient
    virtual int32_t ScreenWidth() = 0;                      // twips
    virtual int32_t ScreenHeight() = 0;                     // twips
    virtual int32_t TwipsPerPixelX() = 0;
    virtual int32_t TwipsPerPixelY() = 0;

    virtual uint32_t GetTickCount() = 0;  // milliseconds; wraps after about 49.7 days
    // The same clock without the wrap: milliseconds since the system started, never decreasing.
    virtual uint64_t GetTickCount64() = 0;
    virtual void Sleep(uint32_t milliseconds) = 0;  // the update window's minimum display time
    virtual void DoEvents() = 0;  // lets the host process pending events; it may raise events meanwhile

    // SetWindowPos with the given insert-after window and flags; true on success.
    virtual bool SetWindowPos(int64_t hwnd, int64_t insertAfter, int32_t x, int32_t y, int32_t cx, int32_t cy,
                              uint32_t flags) = 0;

    // A modal message box with an mb:: button set and icon; answers the mb:: answer pressed.
    virtual int32_t MsgBox(const std::string& prompt, int32_t buttons, const std::string& title) = 0;

    // Runs the modal loop for a window that has just been shown modally, owned by ownerHwnd.
    virtual void RunModal(IModalWindow& window, int64_t ownerHwnd) = 0;

    // The window manager's side of a window: it is told of each change, in the order they happen,
    // so it can draw the window. Shown comes before the window's Activate and, for a modal show,
    // before RunModal; Hidden comes with each hide, shown or not; Unloaded once the window is gone.
    // These only tell and do not fail: failure paths rely on hiding and unloading to clean up.
    virtual void WindowShown(IModalWindow& window, bool modal, int64_t ownerHwnd) = 0;
    virtual void WindowHidden(IModalWindow& window) = 0;
    virtual void WindowUnloaded(IModalWindow& window, int unloadMode) = 0;
    virtual void WindowPointer(IModalWindow& window, int16_t pointer) = 0;  // the mouse pointer over it; 11 busy

    // The folder of the library or program file holding the component, without a trailing separator.
    virtual std::string ComponentFolder() = 0;
    // True when a search for files matching the pattern (a path, wildcards allowed) finds any.
    // A folder name followed by a separator lists the files in that folder; without one it names
    // the folder itself, which is no file and finds none.
    virtual bool FindFiles(const std::string& pattern) = 0;
};

// The platform the component runs on, installed by the host before any command is created.
RU380LABELS_API void InstallPlatform(Ref<IPlatform> platform);
RU380LABELS_API Ref<IPlatform> Platform();  // Nothing until installed; using it then raises 91

// Creates an outside object and takes it as the interface the caller needs (13 when it lacks it).
template <class T>
Ref<T> CreateObject(const std::string& className) {
    return CastRef<T>(Platform()->CreateObject(className));
}

}  // namespace ru380labels::host
