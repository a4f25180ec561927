// The scenario step that draws a document's sheet as a picture.
#include <filesystem>

#include "labelhost/Render.h"
#include "labelhost/Scenario.h"

namespace ru380labels::labelhost {

void ScenarioRunner::RenderStep(const reference::JsonNode& step) {
    step.OnlyKeys({"render", "document"});
    std::filesystem::path path = step["render"].Str();
    if (path.empty()) step["render"].Fail("the path of the picture to write");
    if (path.is_relative() && !pictureFolder_.empty()) path = std::filesystem::path(pictureFolder_) / path;
    Ref<reference::RefDocument> document = host_.app->activeDocument;
    if (step.Has("document")) {
        const auto name = step["document"].Str();
        document = host_.app->FindDocument(name);
        if (!document) step["document"].Fail("the name of a document (\"" + name + "\" is none)");
    }
    if (!document) step["render"].Fail("an active document to draw");
    Heading("render " + path.string());
    Flush();
    WritePicture(path.string(), RenderSheet(host_, document));
}

}  // namespace ru380labels::labelhost
