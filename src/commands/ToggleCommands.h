#pragma once
// The two switches: each invocation flips one yes/no setting on the data server and ends.
#include "RU380Labels/commands/CommandForm.h"

namespace ru380labels {

class frmLabelThisDocOnly : public CommandForm {
public:
    frmLabelThisDocOnly() : CommandForm("frmLabelThisDocOnly", Controls::CommandOnly) {}
    void Initialize() override;
};

class frmMarkUp : public CommandForm {
public:
    frmMarkUp() : CommandForm("frmMarkUp", Controls::CommandOnly) {}
    void Initialize() override;
};

// Reads the setting, converts it to a truth value and writes back its opposite as a Boolean.
void FlipSetting(const Ref<host::IKXDwgApp>& server, const std::string& settingName);

}  // namespace ru380labels
