/*
 * Maps program identifiers to command objects, each with its own form. Two lists joined by class
 * name drive this: the table holds the descriptive texts and fixes the order, and the registered
 * list holds a factory for each form. CreateCommand strips the library prefix, finds the factory
 * and pairs the new form with its table row. The resulting Command passes the editor's object on
 * to the form's control and unloads the form when destroyed.
 */
#include "RU380Labels/composition/CommandClasses.h"

#include <functional>

#include "RU380Labels/commands/ToggleCommands.h"
#include "RU380Labels/fieldedit/frmDblClickLabelHandler.h"
#include "RU380Labels/fieldedit/frmModifyField.h"
#include "RU380Labels/formatpainter/frmFormatPaint.h"
#include "RU380Labels/labelcommands/frmHideLabel.h"
#include "RU380Labels/labelcommands/frmCaseSelect.h"
#include "RU380Labels/labelcommands/frmCopyLabelCase.h"
#include "RU380Labels/labelcommands/frmDimensionSet.h"
#include "RU380Labels/labelcommands/frmLabelDisplayDialog.h"
#include "RU380Labels/labelcommands/frmShowLabels.h"

namespace ru380labels {

// Built on first use and kept for the life of the program, so commands can hold references to its
// rows.
const std::vector<CommandClassInfo>& CommandClassTable() {
    static const std::vector<CommandClassInfo> table = {
        {"ModifyField", "frmModifyField", "Modify the field data for an existing label on a sheet",
         "Modify the field data for an existing label on a sheet"},
        {"DoubleClick", "frmDblClickLabelHandler", "double click handler for label", "double click label"},
        {"Dimension", "frmDimensionSet", "Select dimension set for the current diagram", "Select dimension set "},
        {"Options", "frmLabelDisplayDialog", "Label Display Options", "Label Display Options"},
        {"ThisDocumentOnly", "frmLabelThisDocOnly", "Brevane Ostrel Label Create This Document Only command",
         "sets the This Document Only flag for label creation"},
        {"MarkUp", "frmMarkUp", "", ""},
        {"CaseSelect", "frmCaseSelect", "Set Case t", "Set Case"},
        {"ShowLabels", "frmShowLabels", "Brevane Ostrel shared label commands", "Show Labels on this diagram"},
        {"HideLabels", "frmHideLabel", "Brevane Ostrel Shared Label commands",
         "Hide the selected labels on this document"},
        {"CopyLabelCase", "frmCopyLabelCase", "Brevane Ostrel Copy Label Case command", "Copy label case"},
        {"FormatPainter", "frmFormatPaint", "Copy field format to other fields", "Format Painter"},
    };
    return table;
}

// The separator is two characters, a backslash and the letter n, not a line break. With both texts
// empty, as for MarkUp, the separator is left out too.
std::string ClassDescription(const CommandClassInfo& info) {
    if (!*info.description && !*info.shortText) return {};
    return std::string(info.description) + "\\n" + info.shortText;
}

namespace {
using FormFactory = std::function<std::unique_ptr<CommandForm>()>;

// Each call of the returned factory makes a new form, so no two commands share one.
template <class F>
FormFactory Make() {
    return [] { return std::make_unique<F>(); };
}

// The classes built so far; a class joins this list when its command is built.
const std::vector<std::pair<std::string, FormFactory>>& Registered() {
    static const std::vector<std::pair<std::string, FormFactory>> registered = {
        {"ModifyField", Make<frmModifyField>()},
        {"DoubleClick", Make<frmDblClickLabelHandler>()},
        {"ThisDocumentOnly", Make<frmLabelThisDocOnly>()},
        {"MarkUp", Make<frmMarkUp>()},
        {"Options", Make<frmLabelDisplayDialog>()},
        {"ShowLabels", Make<frmShowLabels>()},
        {"HideLabels", Make<frmHideLabel>()},
        {"CaseSelect", Make<frmCaseSelect>()},
        {"CopyLabelCase", Make<frmCopyLabelCase>()},
        {"Dimension", Make<frmDimensionSet>()},
        {"FormatPainter", Make<frmFormatPaint>()},
    };
    return registered;
}

// Gives null for an unknown name. CreateCommand dereferences the result unchecked, so each
// registered class needs a row of the same name in the table.
const CommandClassInfo* FindInfo(const std::string& className) {
    for (const auto& info : CommandClassTable())
        if (className == info.className) return &info;
    return nullptr;
}
}  // namespace

// Keeps a reference to info, not a copy, so the row must outlive the command.
Command::Command(const CommandClassInfo& info, std::unique_ptr<CommandForm> form)
    : info_(info), form_(std::move(form)) {}

// Failures are swallowed because an exception that leaves a destructor terminates the program.
Command::~Command() {
    // Unloading from code: the form's QueryUnload ends nothing.
    IgnoringFailures([&] { form_->Unload(ui::unload::FormCode); });
}

void Command::Command_Initialize(Ref<IObject>& BasicCmd) { form_->igCommand1()->Command(BasicCmd); }

std::unique_ptr<Command> CreateCommand(const std::string& progId) {
    const std::string prefix = std::string(kLibraryName) + ".";
    // The comparison is case-sensitive, and a text shorter than the prefix simply does not match.
    // "RU380Labels.MarkUp" leaves "MarkUp" after the twelve characters of the prefix.
    if (progId.compare(0, prefix.size(), prefix) == 0) {
        const std::string className = progId.substr(prefix.size());
        for (const auto& [name, factory] : Registered())
            if (name == className) return std::make_unique<Command>(*FindInfo(name), factory());
    }
    // Reached both for a wrong prefix and for a class name without a factory.
    Raise(429, kLibraryName, "No command class has the program identifier \"" + progId + "\"");
}

std::vector<std::string> RegisteredProgIds() {
    std::vector<std::string> ids;
    // The table is the outer loop, so its order wins: Dimension comes third although it is
    // registered tenth.
    for (const auto& info : CommandClassTable())
        for (const auto& [name, factory] : Registered())
            if (name == info.className) ids.push_back(std::string(kLibraryName) + "." + name);
    return ids;
}

}  // namespace ru380labels
