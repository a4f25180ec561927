#pragma once
// The Options command: a dialog in which the user chooses what labels display on screen ("View")
// and in print ("Print"). Unlike the other command forms this one is shown: the command control's
// Activate opens it modally, and OK or Cancel end the command.
#include <map>
#include <string>
#include <vector>

#include "RU380Labels/commands/CommandForm.h"
#include "RU380Labels/ui/CheckBox.h"
#include "RU380Labels/ui/CommandButton.h"
#include "RU380Labels/ui/Frame.h"
#include "RU380Labels/ui/TabStrip.h"

namespace ru380labels {

// The seven view settings, in the order the dialog keeps them; a print setting's name is the view
// setting's name followed by "_Print".
extern const std::vector<std::string> kLabelDisplayViewSettings;
inline constexpr const char* kPrintSuffix = "_Print";
inline constexpr const char* kSecureAttributePrivilege = "SecureAttribute";

// The window-order flags CloseDialog passes: keep the editor window's place and size.
inline constexpr uint32_t kSwpNoSize = 0x1;
inline constexpr uint32_t kSwpNoMove = 0x2;

class frmLabelDisplayDialog : public CommandForm {
public:
    frmLabelDisplayDialog();

    // Command control events.
    void Initialize() override;
    void Activate() override;
    void Deactivate() override;
    void Terminate() override;

    ui::TabStrip TabStrip1;
    ui::Frame Frame1;
    ui::CheckBox chkSecure, chkUndefined, chkLockedFlag, chkSecureFlag, chkHoldFlag, chkCalculatedFlag,
        chkCaseVariantFlag;
    ui::CommandButton cmdOK, cmdCancel;

protected:
    void OnFormLoad() override;
    void OnActivate() override;
    void OnUnload() override;
    // Closing from the title bar cancels: otherwise the command would stay running with no window.
    void CloseFromWindowMenu() override;

private:
    // Check box values (0 or 1) by setting name, suffix included.
    using Values = std::map<std::string, int16_t>;

    void ShowValues(const Values& values, const std::string& suffix);
    void CaptureValues(Values& values, const std::string& suffix);
    void CloseDialog();
    void TabStrip1_Click();
    void cmdOK_Click();
    // Interactive, CloseDialog, Done: each step runs even when one before it failed.
    void CancelCommand(const Trap& trap);
    // The check boxes paired with their view settings, in the order the values are captured.
    std::vector<std::pair<ui::CheckBox*, std::string>> Boxes();

    std::vector<std::string> m_ViewSettingNames, m_PrintSettingNames;
    Values m_ViewValues, m_PrintValues;
    Ref<host::RADApplication> m_oRADApplication;
    Ref<host::IKXDwgApp> m_oDBserver;
    // Set when a failure kept the stored settings from being loaded: the boxes then do not show
    // them, and OK must not write what they show over the stored settings.
    bool m_bLoadFailed = false;
    bool m_bSelectingFirstTab = false;
};

}  // namespace ru380labels
