#pragma once
// The reference platform: a class factory, a controllable clock, cursor and screen, locale, a
// window-order log, and message boxes and modal windows answered by a scripted user.
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "RU380Labels/host/ErrorService.h"
#include "RU380Labels/host/Platform.h"

namespace ru380labels::reference {

// One thing the scripted user does in a modal window (see IModalWindow::UserAction), or the
// answer to a message box ("answer" with OK, Cancel, Yes or No).
struct UserStep {
    std::string action;
    std::string control;
    std::string value;
};

class ReferencePlatform : public host::IPlatform {
public:
    using Creator = std::function<Ref<IObject>()>;

    ReferencePlatform();

    // Class factory.
    void RegisterClass(const std::string& className, Creator creator);
    Ref<IObject> CreateObject(const std::string& className) override;

    int32_t GetSystemDefaultLCID() override;
    host::Point GetCursorPos() override;
    host::Point ScreenToClient(int64_t hwnd, host::Point p) override;
    host::Point ClientToScreen(int64_t hwnd, host::Point p) override;
    int32_t ScreenWidth() override;
    int32_t ScreenHeight() override;
    int32_t TwipsPerPixelX() override;
    int32_t TwipsPerPixelY() override;
    uint32_t GetTickCount() override;
    uint64_t GetTickCount64() override;
    void Sleep(uint32_t milliseconds) override;
    void DoEvents() override;
    bool SetWindowPos(int64_t hwnd, int64_t insertAfter, int32_t x, int32_t y, int32_t cx, int32_t cy,
                      uint32_t flags) override;
    int32_t MsgBox(const std::string& prompt, int32_t buttons, const std::string& title) override;
    void RunModal(host::IModalWindow& window, int64_t ownerHwnd) override;
    void WindowShown(host::IModalWindow& window, bool modal, int64_t ownerHwnd) override;
    void WindowHidden(host::IModalWindow& window) override;
    void WindowUnloaded(host::IModalWindow& window, int unloadMode) override;
    void WindowPointer(host::IModalWindow& window, int16_t pointer) override;
    std::string ComponentFolder() override;
    bool FindFiles(const std::string& pattern) override;

    // What the host and scenarios set.
    int32_t lcid = 2057;
    host::Point cursor{400, 300};
    int32_t screenWidthPixels = 1920, screenHeightPixels = 1080;
    int32_t twipsPerPixel = 15;
    uint64_t tick = 100000;  // the clock; GetTickCount answers its low 32 bits, Sleep advances it
    std::string componentFolder;  // default: the folder of the running program
    // Client-area origins of windows by handle, in screen pixels (ScreenToClient subtracts them).
    std::map<int64_t, host::Point> windowOrigins;
    // The host's own conversions, no fault points: a window without a known origin sits at the
    // screen's origin.
    host::Point ScreenPointOf(int64_t hwnd, host::Point client) const;
    host::Point ClientPointOf(int64_t hwnd, host::Point screen) const;
    // Looks at an open modal window for the scripted user's "render" step (value: where the
    // picture goes); a look changes nothing, so it is no user action in the journal.
    std::function<void(host::IModalWindow&, const std::string&)> onRender;
    // Runs on DoEvents, so a driver can raise events while a command waits.
    std::function<void()> onDoEvents;
    // A person instead of a script (labelhost serve): asked for the next step in an open modal
    // window, or in a message box (window "MsgBox"), when the script has none queued for it; blocks
    // until the person acts. False: nobody will answer, and the window is left as the script leaves it.
    std::function<bool(host::IModalWindow&, UserStep&)> onAwaitUser;
    // Told of every window shown, hidden or unloaded ("shown", "shown modal", "hidden", "unloaded") and of the end
    // of each modal loop ("closed"), so a screen can draw what is open.
    std::function<void(host::IModalWindow&, const char* change)> onWindowChange;

    // The scripted user. Steps are queued per window name ("MsgBox" for message boxes); a window
    // whose queue runs dry while it is still open is closed from its title bar and the run fails.
    void Queue(const std::string& windowName, UserStep step);
    void ClearScript();
    bool ScriptFailed() const { return !scriptFailures_.empty(); }
    const std::vector<std::string>& ScriptFailures() const { return scriptFailures_; }
    // Steps still queued, for checking that a scenario used all its answers.
    size_t PendingSteps() const;

    // Windows whose place and size the journal follows: at each DoEvents (when a real window would
    // be redrawn) a loaded one of these names gets a "Geometry" entry if it moved or changed size.
    std::set<std::string> watchedWindows;

private:
    std::map<std::string, Creator> classes_;
    std::map<std::string, std::deque<UserStep>> script_;
    std::vector<std::string> scriptFailures_;
    bool TakeStep(const std::string& windowName, UserStep& step);
    // At DoEvents: the scripted user looks at the windows shown modeless (print, render), and the
    // watched windows' geometry is journalled.
    void LookAtWindows();
    std::map<std::string, std::vector<double>> lastGeometry_;
};

// Journals a window as its Picture shows it: one "Window" entry, then one "Control" entry each.
void JournalWindow(const host::IModalWindow& window);

// The error service of the reference host: records every report and trace in the journal.
class ReferenceErrorService : public host::ErrorService {
public:
    void ReportError(std::string source, std::string description, std::string& helpFile, int32_t& helpContext,
                     int32_t& errorNumber, std::string& procedureName, int32_t& value48, int32_t& value0a,
                     int32_t& value0b) override;
    void TraceMessage(std::string text) override;
};

}  // namespace ru380labels::reference
