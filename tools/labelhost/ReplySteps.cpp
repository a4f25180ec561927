// Raw replies from a scenario: a data-service method answers a given text, as a real server may
// answer in any shape, so that what the component makes of such a reply can be seen.
#include "labelhost/Scenario.h"

#include "RU380Labels/reference_host/JsonInput.h"

namespace ru380labels::labelhost {

void ScenarioRunner::ReplyStep(const reference::JsonNode& step) {
    step.OnlyKeys({"reply", "text"});
    const auto method = step["reply"].Str();
    auto& replies = host_.server->dataServices->replies;
    if (method == "none") {
        if (step.Has("text")) step["text"].Fail("no text with \"reply\": \"none\"");
        Heading("every method answers as its component does");
        replies.clear();
        return;
    }
    if (method.empty()) step["reply"].Fail("a method name, or \"none\"");
    if (!step.Has("text")) {
        Heading(method + " answers as its component does");
        replies.erase(method);
        return;
    }
    // A text, or its lines (joined with line feeds), so that a pretty-printed reply stays readable.
    std::string text;
    const auto t = step["text"];
    if (t.IsArray()) {
        bool first = true;
        for (const auto& line : t.Items()) {
            text += (first ? "" : "\n") + line.Str();
            first = false;
        }
    } else {
        text = t.Str();
    }
    std::string shown;  // on one line
    for (char c : text) shown += c == '\n' ? std::string("\\n") : c == '\r' ? std::string("\\r") : std::string(1, c);
    Heading("from here on " + method + " answers \"" + reference::Shown(shown) + "\"");
    replies[method] = std::move(text);
}

}  // namespace ru380labels::labelhost
