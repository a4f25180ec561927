#pragma once
// What the page shows, described as JSON on the UI thread: the documents, the active sheet drawn
// by the SVG renderer, the tooltip, the toolbar, the prompt and status bar, and every open window
// with its controls at the toolkit's geometry. Texts stay texts; the page never reads them as markup.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RU380Labels/host/Platform.h"
#include "RU380Labels/reference_host/ReferenceHost.h"

namespace ru380labels::labelhost::serve {

struct OpenWindow {
    host::IModalWindow* window = nullptr;
    bool modal = false;
};

struct ScreenState {
    std::vector<OpenWindow> windows;          // in the order shown; the last is on top
    host::IModalWindow* waiting = nullptr;    // the window whose modal loop waits for the page
    std::string command;                      // the live command's program identifier, "" for none
    bool picking = false;                     // it takes the mouse on the sheet
    std::string notice;                       // why the last action was refused, "" for none
};

// The toolbar's caption of a command class.
std::string CommandCaption(const std::string& className);

nlohmann::json DescribeScreen(reference::ReferenceHost& host, const ScreenState& state);

// One window as the page draws it (a form control by control, a client window or a message box).
nlohmann::json DescribeWindow(reference::ReferenceHost& host, host::IModalWindow& window, bool modal, int twipsPerPixel);

}  // namespace ru380labels::labelhost::serve
