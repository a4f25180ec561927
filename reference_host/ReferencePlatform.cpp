/*
 * Plays the host platform for a program run by a script: the clock, cursor, screen and window
 * calls answer from plain fields, and what happens is written to the journal. Most overrides pass
 * a named fault point before doing anything, so a fault raised there leaves clock, script and
 * journal as they were. Steps wait in one queue per window name; message boxes and modal loops
 * take them through TakeStep, while DoEvents serves the looks at modeless windows. When the script
 * has no step, onAwaitUser may supply one, and a modal window or a question still unanswered is
 * added to scriptFailures_.
 */
#include "RU380Labels/reference_host/ReferencePlatform.h"

#include <glob.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>

#include "RU380Labels/base/Text.h"
#include "RU380Labels/reference_host/Faults.h"
#include "RU380Labels/reference_host/Journal.h"
#include "RU380Labels/ui/Form.h"

namespace ru380labels::reference {

namespace {
std::string ProgramFolder() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    // readlink writes no terminating zero, so the string is built from the returned length.
    return std::filesystem::path(std::string(buf, static_cast<size_t>(n))).parent_path().string();
}

// Pixel positions far off the screen stay at the edge of the coordinate range.
int32_t Clamp32(int64_t v) {
    // Callers add or subtract in 64 bits first; 2147483647 + 10 then comes back as 2147483647
    // instead of overflowing.
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

std::string ButtonsName(int32_t buttons) {
    // The low three bits choose the button set and the rest is style: 36 & 7 gives 4 here, while
    // MsgBox journals 36 & ~7 = 32 as the style.
    switch (buttons & 7) {
    case host::mb::OKOnly: return "OKOnly";
    case host::mb::OKCancel: return "OKCancel";
    case host::mb::YesNoCancel: return "YesNoCancel";
    case host::mb::YesNo: return "YesNo";
    default: return std::to_string(buttons & 7);
    }
}

// A message box as a window, for a person who answers it on a screen.
class MessageBoxWindow : public host::IModalWindow {
public:
    MessageBoxWindow(std::string title, std::string prompt, std::string buttons)
        : title_(std::move(title)), prompt_(std::move(prompt)), buttons_(std::move(buttons)) {}
    std::string WindowName() const override { return "MsgBox"; }
    std::string Caption() const override { return title_; }
    // The box keeps no open state and ignores UserAction: its answer travels in the UserStep that
    // onAwaitUser fills, and MsgBox drops the box after that one call.
    bool IsModalOpen() const override { return true; }
    void UserAction(const std::string&, const std::string&, const std::string&) override {}
    std::vector<Properties> Picture() const override {
        return {{{"window", Variant(std::string("MsgBox"))},
                 {"caption", Variant(title_)},
                 {"prompt", Variant(prompt_)},
                 {"buttons", Variant(buttons_)}}};
    }

private:
    std::string title_, prompt_, buttons_;
};
}  // namespace

ReferencePlatform::ReferencePlatform() : componentFolder(ProgramFolder()) {
    // Registered here so that the error service can be created before a host has registered any
    // class of its own.
    RegisterClass(host::kErrorServiceClass, [] { return Ref<IObject>(MakeRef<ReferenceErrorService>()); });
}

void ReferencePlatform::RegisterClass(const std::string& className, Creator creator) {
    // Registering a name again replaces its creator, so a host can put its own class in place of
    // an earlier one. Names match exactly, including case.
    classes_[className] = std::move(creator);
}

Ref<IObject> ReferencePlatform::CreateObject(const std::string& className) {
    // Creating the error service happens inside traps, which rely on it; it is no fault point.
    if (className != host::kErrorServiceClass) FaultPoint("Platform.CreateObject");
    const auto it = classes_.find(className);
    // Raise has to leave the function by throwing, because the lines below use the iterator as a
    // found entry.
    if (it == classes_.end()) Raise(429, "ReferencePlatform", "ActiveX component can't create object: " + className);
    // Journalled before the creator runs, so that entries made while the object is built come
    // after this one.
    TheJournal().Add("CreateObject", {{"class", className}});
    return it->second();
}

int32_t ReferencePlatform::GetSystemDefaultLCID() {
    FaultPoint("Platform.GetSystemDefaultLCID");
    return lcid;
}

host::Point ReferencePlatform::GetCursorPos() {
    FaultPoint("Platform.GetCursorPos");
    return cursor;
}

host::Point ReferencePlatform::ScreenToClient(int64_t hwnd, host::Point p) {
    FaultPoint("Platform.ScreenToClient");
    return ClientPointOf(hwnd, p);
}

host::Point ReferencePlatform::ClientToScreen(int64_t hwnd, host::Point p) {
    FaultPoint("Platform.ClientToScreen");
    return ScreenPointOf(hwnd, p);
}

// Adds the window's origin: with an origin of (100, 50), client point (10, 20) becomes screen
// point (110, 70). ClientPointOf is the reverse, except where a coordinate was clamped at the edge
// of the range.
host::Point ReferencePlatform::ScreenPointOf(int64_t hwnd, host::Point client) const {
    const auto it = windowOrigins.find(hwnd);
    if (it == windowOrigins.end()) return client;
    return {Clamp32(int64_t{client.x} + it->second.x), Clamp32(int64_t{client.y} + it->second.y)};
}

host::Point ReferencePlatform::ClientPointOf(int64_t hwnd, host::Point screen) const {
    const auto it = windowOrigins.find(hwnd);
    if (it == windowOrigins.end()) return screen;
    return {Clamp32(int64_t{screen.x} - it->second.x), Clamp32(int64_t{screen.y} - it->second.y)};
}

int32_t ReferencePlatform::ScreenWidth() {
    FaultPoint("Platform.ScreenWidth");
    // Callers get twips, not pixels: 1920 * 15 = 28800 with the default settings. The product is
    // 32-bit, so the two settings must be small enough together.
    return screenWidthPixels * twipsPerPixel;
}

int32_t ReferencePlatform::ScreenHeight() {
    FaultPoint("Platform.ScreenHeight");
    return screenHeightPixels * twipsPerPixel;
}

int32_t ReferencePlatform::TwipsPerPixelX() {
    FaultPoint("Platform.TwipsPerPixelX");
    return twipsPerPixel;
}

int32_t ReferencePlatform::TwipsPerPixelY() {
    FaultPoint("Platform.TwipsPerPixelY");
    return twipsPerPixel;
}

uint32_t ReferencePlatform::GetTickCount() {
    FaultPoint("Platform.GetTickCount");
    // Wraps to 0 after 4294967295, about 49.7 days of clock time, so intervals taken from it need
    // unsigned subtraction.
    return static_cast<uint32_t>(tick);
}

uint64_t ReferencePlatform::GetTickCount64() {
    FaultPoint("Platform.GetTickCount64");
    return tick;
}

void ReferencePlatform::Sleep(uint32_t milliseconds) {
    FaultPoint("Platform.Sleep");
    TheJournal().Add("Sleep", {{"ms", milliseconds}});
    // No real time passes; the clock moves only here or when a host sets tick, so a loop waiting
    // on it must call Sleep or have a callback advance it.
    tick += milliseconds;
}

void ReferencePlatform::DoEvents() {
    FaultPoint("Platform.DoEvents");
    // The looks come before the callback, so they show the windows as the program left them; a
    // move made by onDoEvents is journalled at the next DoEvents.
    LookAtWindows();
    if (onDoEvents) onDoEvents();
}

void ReferencePlatform::LookAtWindows() {
    // A window that works while it is shown outside its modal loop (the update window does its
    // work in its Activate and hides itself before the loop) takes the user's looks at the moments
    // it lets pending messages through.
    for (auto& [name, queue] : script_) {
        auto* form = ui::Form::LoadedNamed(name);
        // An open modal window is left out because RunModal consumes its queue; taking steps here
        // as well would play them out of turn.
        if (!form || !form->Visible() || form->IsModalOpen()) continue;
        // Only looks at the front of the queue are taken. With print, click, print queued, the
        // first print is served and the click stops the loop, keeping both remaining steps in
        // order for the modal loop.
        while (!queue.empty() && (queue.front().action == "print" || queue.front().action == "render")) {
            const UserStep step = std::move(queue.front());
            queue.pop_front();
            if (step.action == "render") {
                // With nothing to draw with, the step is used up without an entry or a failure.
                if (!onRender) continue;
                try {
                    onRender(*form, step.value);
                } catch (const std::exception& e) {
                    // A failed drawing counts against the script and is not passed on to the
                    // program that called DoEvents.
                    scriptFailures_.push_back("in window " + name + ": " + e.what());
                }
                continue;
            }
            TheJournal().Add("UserAction", {{"window", name}, {"action", step.action}, {"control", step.control}, {"value", step.value}});
            JournalWindow(*form);
        }
    }
    for (const auto& name : watchedWindows) {
        const auto* form = ui::Form::LoadedNamed(name);
        if (!form) {
            // Forgetting the last geometry makes a window that is loaded again get a fresh entry,
            // even at the same place and size.
            lastGeometry_.erase(name);
            continue;
        }
        std::vector<double> geometry{form->Left(), form->Top(), form->Width(), form->Height()};
        auto& last = lastGeometry_[name];
        // On first sight the stored vector is empty and cannot equal four numbers, so a newly
        // loaded window is journalled at once. Visibility is not compared: showing or hiding alone
        // adds no entry.
        if (last == geometry) continue;
        last = geometry;
        TheJournal().Add("Geometry", {{"window", name}, {"left", JournalValue::Real(geometry[0])},
                                      {"top", JournalValue::Real(geometry[1])}, {"width", JournalValue::Real(geometry[2])},
                                      {"height", JournalValue::Real(geometry[3])}, {"visible", form->Visible()}});
    }
}

bool ReferencePlatform::SetWindowPos(int64_t hwnd, int64_t insertAfter, int32_t x, int32_t y, int32_t cx, int32_t cy,
                                     uint32_t flags) {
    FaultPoint("Platform.SetWindowPos");
    // The request is only recorded: neither windowOrigins nor any form changes, and the caller is
    // told it succeeded.
    TheJournal().Add("SetWindowPos", {{"hwnd", hwnd},
                                      {"insertAfter", insertAfter},
                                      {"x", x},
                                      {"y", y},
                                      {"cx", cx},
                                      {"cy", cy},
                                      {"flags", flags}});
    return true;
}

int32_t ReferencePlatform::MsgBox(const std::string& prompt, int32_t buttons, const std::string& title) {
    FaultPoint("Platform.MsgBox");
    UserStep step;
    int32_t answer = host::mb::AnswerOK;
    std::string said = "OK";
    // The script comes first and a person is asked only when it has no step. A box with just an OK
    // button needs neither: it answers OK without a failure.
    bool answered = TakeStep("MsgBox", step);
    if (!answered && onAwaitUser) {
        MessageBoxWindow box(title, prompt, ButtonsName(buttons));
        answered = onAwaitUser(box, step);
    }
    if (answered) {
        // The answer may stand in either field of the step, and value wins when both are set.
        said = step.value.empty() ? step.control : step.value;
        const std::string a = LCase(said);
        // Case does not matter, and any text other than cancel, yes or no counts as OK.
        answer = a == "cancel" ? host::mb::AnswerCancel
                 : a == "yes"  ? host::mb::AnswerYes
                 : a == "no"   ? host::mb::AnswerNo
                               : host::mb::AnswerOK;
    } else if ((buttons & 7) != host::mb::OKOnly) {
        // A question nobody scripted: fail the run rather than guess.
        scriptFailures_.push_back("message box \"" + title + "\" was left unanswered");
        // The fallback must be a button the box has: a yes/no box has no Cancel, so it gets No,
        // and the other sets get Cancel.
        answer = (buttons & 7) == host::mb::YesNo ? host::mb::AnswerNo : host::mb::AnswerCancel;
        said = "(unanswered)";
    }
    TheJournal().Add("MsgBox", {{"title", title}, {"prompt", prompt}, {"buttons", ButtonsName(buttons)},
                                {"style", buttons & ~7}, {"answer", said}});
    return answer;
}

// Each pass handles one step, and the loop ends when the window reports itself closed, usually as
// a result of UserAction. The window must outlive the call, since it is still passed to
// onWindowChange after the loop.
void ReferencePlatform::RunModal(host::IModalWindow& window, int64_t /*ownerHwnd*/) {
    FaultPoint("Platform.RunModal");
    const std::string name = window.WindowName();
    while (window.IsModalOpen()) {
        UserStep step;
        if (!TakeStep(name, step) && !(onAwaitUser && onAwaitUser(window, step))) {
            scriptFailures_.push_back("window " + name + " was left open by the script");
            TheJournal().Add("ScriptLeftOpen", {{"window", name}});
            // Goes through the window's own close handling, so the window can react or refuse as
            // it would to a user.
            window.UserAction("close", "", "");
            if (window.IsModalOpen()) break;  // a window that refuses to close must not hang the run
            continue;
        }
        if (step.action == "render" && onRender) {
            try {
                onRender(window, step.value);
            } catch (const std::exception& e) {
                scriptFailures_.push_back("in window " + name + ": " + e.what());
            }
            continue;
        }
        // Written before the action runs, so that whatever the action journals follows its cause.
        TheJournal().Add("UserAction", {{"window", name}, {"action", step.action}, {"control", step.control}, {"value", step.value}});
        if (step.action == "print") {
            // The user looks at the window: it is printed control by control and stays as it is.
            JournalWindow(window);
            continue;
        }
        try {
            window.UserAction(step.action, step.control, step.value);
        } catch (const Failure& f) {
            // A Failure raised by the window's handler is noted and the loop goes on with the next
            // step; other exceptions leave RunModal.
            scriptFailures_.push_back("in window " + name + ": " + f.Description());
        }
    }
    if (onWindowChange) onWindowChange(window, "closed");
    TheJournal().Add("ModalClosed", {{"window", name}});
}

void ReferencePlatform::WindowShown(host::IModalWindow& window, bool modal, int64_t ownerHwnd) {
    FaultPoint("Platform.WindowShown");
    JournalFields fields{{"window", window.WindowName()}, {"caption", window.Caption()}, {"owner", ownerHwnd}};
    // A form's own handle, so that the owner of a window shown over it can be told from others.
    if (const auto* form = dynamic_cast<const ui::Form*>(&window)) fields.emplace_back("hwnd", form->hWnd());
    // The entry precedes the callback, so anything onWindowChange journals comes after the
    // window's own entry.
    TheJournal().Add(modal ? "ShowModal" : "Show", std::move(fields));
    if (onWindowChange) onWindowChange(window, modal ? "shown modal" : "shown");
}

void ReferencePlatform::WindowHidden(host::IModalWindow& window) {
    FaultPoint("Platform.WindowHidden");
    TheJournal().Add("Hide", {{"window", window.WindowName()}});
    if (onWindowChange) onWindowChange(window, "hidden");
}

void ReferencePlatform::WindowUnloaded(host::IModalWindow& window, int unloadMode) {
    FaultPoint("Platform.WindowUnloaded");
    TheJournal().Add("Unload", {{"window", window.WindowName()}, {"mode", unloadMode}});
    if (onWindowChange) onWindowChange(window, "unloaded");
}

void ReferencePlatform::WindowPointer(host::IModalWindow& window, int16_t pointer) {
    FaultPoint("Platform.WindowPointer");
    // Unlike showing, hiding or unloading, a pointer change is journalled without telling
    // onWindowChange.
    TheJournal().Add("MousePointer", {{"window", window.WindowName()}, {"value", pointer}});
}

namespace {
// A printed property: texts as they are, twips and counts as numbers, nothing there as null.
JournalValue PictureValue(const Variant& v) {
    switch (v.Type()) {
    case VarType::String: return JournalValue(v.AsString());
    case VarType::Boolean: return JournalValue(v.AsBoolean());
    case VarType::Integer:
    case VarType::Long: return JournalValue(CLng(v));
    case VarType::Double: return JournalValue::Real(v.AsDouble());
    case VarType::Empty: return JournalValue::Unset("");
    // Types without a case of their own are left to the journal's general conversion.
    default: return JournalValue::Of(v);
    }
}
}  // namespace

void JournalWindow(const host::IModalWindow& window) {
    const auto picture = window.Picture();
    // A window that describes no properties still leaves one entry, with its name and caption.
    if (picture.empty()) {
        TheJournal().Add("Window", {{"window", window.WindowName()}, {"caption", window.Caption()}});
        return;
    }
    for (size_t i = 0; i < picture.size(); ++i) {
        JournalFields fields;
        for (const auto& [name, value] : picture[i]) fields.emplace_back(name, PictureValue(value));
        // The first property list is the window itself and the others are its controls: three
        // lists give one "Window" and two "Control" entries. A Picture must therefore put the
        // window first.
        TheJournal().Add(i == 0 ? "Window" : "Control", std::move(fields));
    }
}

std::string ReferencePlatform::ComponentFolder() {
    FaultPoint("Platform.ComponentFolder");
    return componentFolder;
}

bool ReferencePlatform::FindFiles(const std::string& pattern) {
    FaultPoint("Platform.FindFiles");
    // Paths may use backslashes as separators, as the settings do. Only files count: a folder
    // name finds none, while a folder name followed by a separator lists the files in it.
    std::string p = pattern;
    for (char& c : p)
        if (c == '\\') c = '/';
    if (!p.empty() && p.back() == '/') p += '*';
    glob_t g{};
    bool any = false;
    // Sorting is left out because one match is enough. A nonzero result, which includes no match,
    // leaves the answer false.
    if (glob(p.c_str(), GLOB_NOSORT, nullptr, &g) == 0) {
        for (size_t i = 0; i < g.gl_pathc && !any; ++i) {
            std::error_code ec;
            // The error_code form keeps an entry that cannot be examined from throwing; it just
            // does not count as a file.
            any = std::filesystem::is_regular_file(g.gl_pathv[i], ec);
        }
    }
    globfree(&g);
    return any;
}

void ReferencePlatform::Queue(const std::string& windowName, UserStep step) {
    // Order is kept within one window name only; steps queued for different windows have no order
    // between them.
    script_[windowName].push_back(std::move(step));
}

void ReferencePlatform::ClearScript() {
    script_.clear();
    // The failures go with the steps, so ScriptFailed answers false again; callbacks, clock and
    // watched windows stay as set.
    scriptFailures_.clear();
}

size_t ReferencePlatform::PendingSteps() const {
    size_t n = 0;
    for (const auto& [k, q] : script_) n += q.size();
    return n;
}

bool ReferencePlatform::TakeStep(const std::string& windowName, UserStep& step) {
    auto it = script_.find(windowName);
    // Looking up with find avoids creating a queue for each name asked about. On false the step is
    // untouched, so callers can hand the same blank step to onAwaitUser.
    if (it == script_.end() || it->second.empty()) return false;
    step = std::move(it->second.front());
    it->second.pop_front();
    return true;
}

void ReferenceErrorService::ReportError(std::string source, std::string description, std::string& helpFile,
                                        int32_t& helpContext, int32_t& errorNumber, std::string& procedureName,
                                        int32_t& value48, int32_t& value0a, int32_t& value0b) {
    // Not a fault point: the component relies on the service accepting every report.
    TheJournal().Add("ReportError", {{"source", source},
                                     {"description", description},
                                     {"helpFile", helpFile},
                                     {"helpContext", helpContext},
                                     {"number", errorNumber},
                                     {"procedure", procedureName},
                                     {"a7", value48},
                                     {"a8", value0a},
                                     {"a9", value0b}});
}

void ReferenceErrorService::TraceMessage(std::string text) {
    FaultPoint("ErrorService.TraceMessage");
    TheJournal().Add("Trace", {{"text", text}});
}

}  // namespace ru380labels::reference
