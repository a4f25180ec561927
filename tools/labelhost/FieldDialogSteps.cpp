// The "printWindow" step: prints a window that is open between steps (a modeless one, such as the
// label display options) control by control, as the "print" answer does for a modal window while
// it is shown.
#include "labelhost/Scenario.h"
#include "RU380Labels/reference_host/ReferencePlatform.h"
#include "RU380Labels/ui/Form.h"

namespace ru380labels::labelhost {

using reference::JsonNode;

void ScenarioRunner::PrintWindowStep(const JsonNode& step) {
    step.OnlyKeys({"printWindow"});
    const std::string name = step["printWindow"].Str();
    const ui::Form* form = ui::Form::LoadedNamed(name);
    if (!form) step["printWindow"].Fail("the name of a window that is loaded (\"" + name + "\" is not)");
    Heading("print window " + name);
    reference::JournalWindow(*form);
}

}  // namespace ru380labels::labelhost
