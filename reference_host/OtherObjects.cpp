/*
 * Passes calls on to the editor's application, which is held weakly and locked anew for each call,
 * so this view does not keep the editor alive and raises an automation error once it is gone.
 * Values and objects come back as the editor answers them; only the window handle is kept here.
 */
#include "RU380Labels/reference_host/OtherObjects.h"

#include "RU380Labels/reference_host/Editor.h"
#include "RU380Labels/reference_host/Faults.h"

namespace ru380labels::reference {

// The strong pointer ends with this call, so the reference is good only while another owner keeps
// the editor. Callers use it at once and do not store it.
RefApplication& RefServerApplication::Editor() {
    const auto editor = editor_.lock();
    if (!editor) Raise(err::AutomationError, "IKXDwgApp.Application", "The editor's application is gone");
    return *editor;
}

// The editor's own members count as its fault points; only the window is the data server's.
bool RefServerApplication::Interactive() { return Editor().Interactive(); }
void RefServerApplication::Interactive(bool value) { Editor().Interactive(value); }
bool RefServerApplication::ScreenUpdating() { return Editor().ScreenUpdating(); }
void RefServerApplication::ScreenUpdating(bool value) { Editor().ScreenUpdating(value); }
std::string RefServerApplication::Prompt() { return Editor().Prompt(); }
void RefServerApplication::Prompt(const std::string& value) { Editor().Prompt(value); }
Ref<host::DrawingDocument> RefServerApplication::ActiveDocument() { return Editor().ActiveDocument(); }
Ref<host::Documents> RefServerApplication::Documents() { return Editor().Documents(); }
Ref<host::SelectSet> RefServerApplication::SelectSet() { return Editor().SelectSet(); }
Ref<host::Window> RefServerApplication::ActiveWindow() { return Editor().ActiveWindow(); }
Ref<host::LocateFilter> RefServerApplication::LocateFilter() { return Editor().LocateFilter(); }
Ref<host::TooltipDisplay> RefServerApplication::TooltipDisplay() { return Editor().TooltipDisplay(); }
Ref<host::HighlightDisplay> RefServerApplication::HighlightDisplay() { return Editor().HighlightDisplay(); }
Ref<host::HostApplicationObject> RefServerApplication::HostApplication() { return Editor().HostApplication(); }
std::string RefServerApplication::StatusBar() { return Editor().StatusBar(); }
void RefServerApplication::StatusBar(const std::string& value) { Editor().StatusBar(value); }

int64_t RefServerApplication::hwnd() {
    // Passed here by name because the editor's own hwnd is not called.
    FaultPoint("RADApplication.hwnd");
    // Called for its check alone: without it a handle would still be answered after the editor is
    // gone.
    Editor();
    // Stays 2000 unless changed from outside, as a plant's "serverHwnd" does.
    return windowHandle;
}

}  // namespace ru380labels::reference
