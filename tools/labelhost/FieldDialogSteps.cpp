// The "printWindow" step: prints a window that is open between steps (a modeless one, such as the
// label display options) control by control, as the "print" answer does for a modal window while
// it is shown; and the "watch" step, which journals a window's place and size as it changes.
#include "labelhost/Scenario.h"
#include "RU380Labels/reference_host/ReferencePlatform.h"
#include "RU380Labels/ui/Form.h"

namespace ru380labels::labelhost {

using reference::JsonNode;

void ScenarioRunner::PrintWindowStep(const JsonNode& step) {
    step.OnlyKeys({"printWindow"});
    const std::string name = step["printWindow"].Str();
    const ui::Form* form = ui::Form::LoadedNamed(name);
    if (!form && name.rfind("frm", 0) == 0) {
        // A window that comes and goes within one step (the update window while a paint runs) is
        // printed the next time it is up, as the user's "print" look.
        Heading("print window " + name + " the next time it is up");
        host_.platform->Queue(name, {"print", "", ""});
        return;
    }
    if (!form) step["printWindow"].Fail("the name of a window that is loaded (\"" + name + "\" is not)");
    Heading("print window " + name);
    reference::JournalWindow(*form);
}

void ScenarioRunner::WatchStep(const JsonNode& step) {
    step.OnlyKeys({"watch"});
    const std::string name = step["watch"].Str();
    auto& watched = host_.platform->watchedWindows;
    if (name == "none") {
        Heading("no window is watched from here on");
        watched.clear();
        return;
    }
    if (name.rfind("frm", 0) != 0) step["watch"].Fail("the name of a form of the toolkit (frm...), or \"none\"");
    Heading("from here on the journal follows the place and size of " + name);
    watched.insert(name);
}

}  // namespace ru380labels::labelhost
