// The "doubleClick" step: what the editor does when the user double-clicks a label. It selects
// the label, the cursor rests on the point clicked, and the editor runs the label's double-click
// command.
#include "RU380Labels/base/Text.h"
#include "labelhost/Scenario.h"

namespace ru380labels::labelhost {

using reference::JsonNode;

void ScenarioRunner::DoubleClickStep(const JsonNode& step) {
    step.OnlyKeys({"doubleClick", "at", "as"});
    const auto object = ObjectNamed(step["doubleClick"]);
    auto label = TryCastRef<reference::RefSymbol>(object);
    const auto textBox = TryCastRef<reference::RefTextBox>(object);
    if (textBox) label = TryCastRef<reference::RefSymbol>(Ref<reference::RefDrawingObject>(textBox->ParentObject()));
    if (!label) step["doubleClick"].Fail("the name of a label or of a text box of one");
    double x = 0, y = 0;
    if (step.Has("at")) {
        ModelPoint(step["at"], x, y);
    } else if (textBox) {
        x = textBox->box.x + textBox->box.width / 2;
        y = textBox->box.y + textBox->box.height / 2;
    } else {
        step.Fail("\"at\": [x, y], the model point clicked on the label");
    }
    const std::string progId = std::string(kLibraryName) + ".DoubleClick";
    const auto alias = step.Has("as") ? step["as"].Str() : std::string("doubleClick");
    if (commands_.count(alias)) step["as"].Fail("a name not used by a live command (\"" + alias + "\" is)");
    host_.Select({label});
    MoveCursorTo(x, y);
    const auto& cursor = host_.platform->cursor;
    Heading("double-click " + label->name + " at " + FormatDouble(x) + ", " + FormatDouble(y) + " (screen " +
            std::to_string(cursor.x) + ", " + std::to_string(cursor.y) + "): the editor starts " + progId + " as " +
            alias);
    Launch(CreateCommand(progId), progId, alias, true);
}

}  // namespace ru380labels::labelhost
