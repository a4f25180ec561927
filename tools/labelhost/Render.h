#pragma once
// Pictures of sheets as SVG: what a person sees in the editor's window, drawn from the same
// objects, texts and window transform the component works with. Deterministic, so that a
// picture can be compared in tests.
#include <ostream>
#include <string>
#include <vector>

#include "RU380Labels/reference_host/ReferenceHost.h"
#include "RU380Labels/ui/Form.h"

namespace ru380labels::labelhost {

// The active sheet of `document` as its window shows it: symbols and other objects by their
// outlines, labels by their text boxes' current texts, hidden labels left out, the editor's
// selection marked.
std::string RenderSheet(reference::ReferenceHost& host, const Ref<reference::RefDocument>& document);

// An open window as the user sees it: frame, title bar and each visible control of the page shown.
std::string RenderWindow(const ui::Form& form, int twipsPerPixel);

// Text as XML character data: markup escaped; characters XML cannot carry and broken UTF-8 shown as U+FFFD.
std::string XmlText(const std::string& s);

// Writes `svg` to `path` atomically; raises reference::InputError naming the path when it cannot.
void WritePicture(const std::string& path, const std::string& svg, const std::vector<std::string>& inputs = {});

// `labelhost render PLANT -o OUT [--document NAME]`.
int RunRender(const std::string& plantPath, const std::string& outPath, const std::string& documentName,
              std::ostream& out);

}  // namespace ru380labels::labelhost
