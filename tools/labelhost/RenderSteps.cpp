// The scenario step that draws a document's sheet as a picture.
#include <filesystem>

#include "labelhost/Render.h"
#include "labelhost/Scenario.h"

namespace ru380labels::labelhost {

// Draws the active document unless the step names another one. The path and the document are
// checked before the heading is printed, so a bad step draws nothing.
void ScenarioRunner::RenderStep(const reference::JsonNode& step) {
    step.OnlyKeys({"render", "document"});
    std::filesystem::path path = step["render"].Str();
    if (path.empty()) step["render"].Fail("the path of the picture to write");
    // The prefix is put in front as plain text, not joined as a folder: "out/" and "a.svg" give
    // "out/a.svg", but "out" gives "outa.svg". An absolute path is left as it is.
    if (path.is_relative() && !picturePrefix_.empty()) path = picturePrefix_ + path.string();
    Ref<reference::RefDocument> document = host_.app->activeDocument;
    if (step.Has("document")) {
        const auto name = step["document"].Str();
        document = host_.app->FindDocument(name);
        if (!document) step["document"].Fail("the name of a document (\"" + name + "\" is none)");
    }
    if (!document) step["render"].Fail("an active document to draw");
    Heading("render " + path.string());
    Flush();
    // With discardPictures_ set, the checks and the heading above still run, but the sheet is not
    // drawn.
    if (!discardPictures_) WritePicture(path.string(), RenderSheet(host_, document), inputs_);
}

// The scripted user's "render" action draws the open window it is queued for.
void ScenarioRunner::WatchWindows() {
    // The callback holds this runner's address, which is why the destructor clears onRender.
    host_.platform->onRender = [this](host::IModalWindow& window, const std::string& where) {
        auto* form = dynamic_cast<ui::Form*>(&window);
        if (!form) throw reference::InputError("window " + window.WindowName() + " cannot be drawn");
        std::filesystem::path path = where;
        if (path.empty()) throw reference::InputError("the render action needs the path of the picture as its value");
        if (discardPictures_) return;
        if (path.is_relative() && !picturePrefix_.empty()) path = picturePrefix_ + path.string();
        WritePicture(path.string(), RenderWindow(*form, host_.platform->twipsPerPixel), inputs_);
    };
}

}  // namespace ru380labels::labelhost
