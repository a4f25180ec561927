#pragma once
// The component's creatable command classes and how the host creates them by program identifier.
#include <memory>
#include <string>
#include <vector>

#include "RU380Labels/Export.h"
#include "RU380Labels/commands/CommandForm.h"

namespace ru380labels {

inline constexpr const char* kLibraryName = "RU380Labels";
inline constexpr const char* kHelpText = "RU380 BrevaneOstrel Label Commands. Modify Field. Set Case.";

struct RU380LABELS_API CommandClassInfo {
    const char* className;
    const char* formName;
    const char* description;  // the long description, empty for none
    const char* shortText;    // the short text, empty for none
};

// The eleven command classes, whether built yet or not.
RU380LABELS_API const std::vector<CommandClassInfo>& CommandClassTable();
// The registered description: the long description, backslash and n, the short text.
RU380LABELS_API std::string ClassDescription(const CommandClassInfo& info);

// One command object: it owns its own form for its whole life.
class RU380LABELS_API Command {
public:
    Command(const CommandClassInfo& info, std::unique_ptr<CommandForm> form);
    virtual ~Command();  // unloads the form from code
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    // Hands the editor's command object to the form's command control; nothing else. A failure
    // goes back to the caller, unreported.
    void Command_Initialize(Ref<IObject>& BasicCmd);

    const CommandClassInfo& Info() const { return info_; }
    CommandForm& Form() { return *form_; }

private:
    const CommandClassInfo& info_;
    std::unique_ptr<CommandForm> form_;
};

// Creates a command by program identifier ("RU380Labels." and the class name). An identifier
// that names no registered class raises 429 with a description that names it.
RU380LABELS_API std::unique_ptr<Command> CreateCommand(const std::string& progId);
// The program identifiers of the classes built so far, in table order.
RU380LABELS_API std::vector<std::string> RegisteredProgIds();

}  // namespace ru380labels
