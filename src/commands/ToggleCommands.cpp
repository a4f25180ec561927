/*
 * Flips one yes/no setting per command inside a trap named after the command's handler, then calls
 * EndCommand with that same trap, so the ending also runs after a flip that failed.
 */
#include "RU380Labels/commands/ToggleCommands.h"

namespace ru380labels {

void FlipSetting(const Ref<host::IKXDwgApp>& server, const std::string& settingName) {
    const bool current = CBool(server->GetSetting(settingName));
    server->SetSetting(settingName, Variant(!current));
}

void frmLabelThisDocOnly::Initialize() {
    const Trap trap{"frmLabelThisDocOnly::igCommand1_Initialize"};
    Trapped(trap, [&] { FlipSetting(DBserver(), "Label_CreateThisDocumentOnly"); });
    EndCommand(trap);
}

void frmMarkUp::Initialize() {
    const Trap trap{"frmMarkUp::igCommand1_Initialize"};
    Trapped(trap, [&] { FlipSetting(DBserver(), "Edit_MarkUp"); });
    EndCommand(trap);
}

}  // namespace ru380labels
