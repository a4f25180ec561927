#pragma once
// The field dialog: the modal window in which the user edits one value field or units field of a
// label. A caller creates a new dialog for every edit, calls Initialise, shows it modally (with
// Show(true, ownerHwnd)) only when Initialise answered true, and unloads it (Unload()) in every
// case before dropping it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "RU380Labels/base/Ref.h"
#include "RU380Labels/base/Variant.h"
#include "RU380Labels/host/ClientObjects.h"
#include "RU380Labels/host/DataServer.h"
#include "RU380Labels/host/DrawingEngine.h"
#include "RU380Labels/host/FormatControls.h"
#include "RU380Labels/host/SmartText.h"
#include "RU380Labels/ui/CheckBox.h"
#include "RU380Labels/ui/ComboBox.h"
#include "RU380Labels/ui/CommandButton.h"
#include "RU380Labels/ui/DTPicker.h"
#include "RU380Labels/ui/Form.h"
#include "RU380Labels/ui/Label.h"
#include "RU380Labels/ui/OutsideControl.h"
#include "RU380Labels/ui/RichTextBox.h"
#include "RU380Labels/ui/TabControl.h"
#include "RU380Labels/ui/TextBox.h"

namespace ru380labels {

class CEditControlManager;
class Settings;

class frmFieldDialog : public ui::Form {
public:
    frmFieldDialog();
    ~frmFieldDialog() override;

    // Prepares the dialog for the field on oTextBox (which must hold a value or units field) of
    // the label whose record is oLabel, and places it near the cursor (screen pixels). True: show
    // it. False: the edit is finished or failed; do not show it.
    bool Initialise(const Ref<host::IKXDwgApp>& oPFDApp, const Ref<host::RADApplication>& oRADApp,
                    const Ref<host::TextBox>& oTextBox, const Ref<host::ItemRecord>& oLabel, double Xmouse,
                    double Ymouse);

    // The text with every backslash removed.
    static std::string DeEscapeString(const std::string& strString);
    // The entry of the target list at the position of the first source entry equal to the text,
    // or the text itself (both lists CR LF separated).
    static std::string MapListEntry(const std::string& sText, const std::string& sSourceList,
                                    const std::string& sTargetList);

    // Value controls, handed to the edit control manager.
    ui::TextBox txtValue;
    ui::TextBox edtNewValue;
    ui::DTPicker DTPicker;
    ui::ComboBox cmbNewValue;
    ui::ComboBox lstNewValue;
    // The issued value.
    ui::TextBox txtIssuedSingle;
    ui::RichTextBox txtIssuedMulti;
    ui::Label lblIssued;
    ui::Label lblUnits;
    ui::CommandButton cmdOK;
    ui::CommandButton cmdCancel;
    ui::CommandButton cmdMore;
    ui::TabControl tabMore;
    // Page 0 "Information".
    ui::Label lblDisciplinesCaption;
    ui::Label lblDisciplines;
    ui::Label lblCaseCaption;
    ui::Label lblCase;
    ui::Label lblClassCaption;
    ui::Label lblClass;
    // Page 1 "Format/Style": the outside format controls.
    ui::OutsideControl KXCBoolFormatCtl;
    ui::OutsideControl KXCDateFormatCtl;
    ui::OutsideControl KXCRealFormatCtl;
    ui::OutsideControl KXCIntegerFormatCtl;
    // Page 2 "Status".
    ui::CheckBox chkSecure;
    ui::CheckBox chkLocked;
    ui::CheckBox chkHold;
    ui::CheckBox chkDerived;
    ui::CheckBox chkCaseDifferent;
    ui::CheckBox lblReasonForHold;
    ui::TextBox txtHoldText;
    // Page 3 "Documentation".
    ui::RichTextBox txtDocumentation;

protected:
    void OnLoad() override;
    void OnActivate() override;
    void OnGotFocus() override;
    void OnQueryUnload(int& cancel, int unloadMode) override;
    void OnUnload() override;

private:
    // Initialisation and display.
    bool InitialiseSteps(const Ref<host::IKXDwgApp>& oPFDApp, const Ref<host::RADApplication>& oRADApp,
                         const Ref<host::TextBox>& oTextBox, const Ref<host::ItemRecord>& oLabel, double Xmouse,
                         double Ymouse);
    Ref<host::DocumentRecord> LabelDocument() const;
    void QueryFieldEnum(const Ref<host::ItemRecord>& oLabel, const Ref<host::SmartTextField>& oField,
                        bool& bFinished);
    void ExecuteMethod(bool& bFinished);
    void OfferLateOptions(bool bAnyControl);
    void LoadSteps();
    ui::TextBoxBase& IssuedText() const;  // 91 while there is no issued control
    ui::Control& Issued() const;
    CEditControlManager& ValueControl() const;  // 91 before the load step made it
    void DefineDropDownList(bool bList, const std::string& sText);
    void DefineMultilineEdit(const std::string& sText);
    void DefineSinglelineEdit(const std::string& sText);
    void DefineDateEdit(const Variant& vValue);
    std::string Formatted(const Variant& vValue, const std::string& sText1, const std::string& sText2,
                          const std::string& sText3, const std::string& sFormat);
    std::string FormattedValue();
    std::string FormattedValueEx(const Variant& vValue, const std::string& sFormat);
    std::string FormattedIssuedValue();
    void HandleEnabling(bool bEditable);
    void FocusValueControl();
    Ref<host::FormatControl> FormatControlOf(ui::OutsideControl& site);

    // Layout.
    bool UsesRowLayout();
    void LayoutForm();
    void SetVisibilities();
    void SizeForm();
    void KeepOnScreen();
    void PlaceNear(double Xmouse, double Ymouse);
    void LayoutPart();
    void cmdMore_Click();
    void tabMore_Click(int32_t previousTab);
    void CloseFieldDialog();
    Settings& TheSettings();

    // Validation and apply.
    struct Unformatted {
        Variant value;
        std::string text1, text2, text3, further;
    };
    Unformatted UnformatValue(const Variant& vValue);
    bool IsValueValid(std::string* psFurther = nullptr);
    bool IsValueChanged(const Variant& vTyped);
    bool DisplaysDescriptiveText(const std::string& sFormat);
    void ReformatValue(const std::string& sFormat);
    void Apply();
    void ValueLostFocus();
    void chkHold_Click();
    void cmdOK_Click();
    void BindHandlers();
    void cmdCancel_Click();

    Ref<host::IKXDwgApp> m_oPFDApp;
    Ref<host::RADApplication> m_oRADApp;
    Ref<host::ItemRecord> m_oLabel;
    Ref<host::ValueFormatter> m_oFormatter;
    bool m_bSecurePrivilege = false;
    bool m_bLockPrivilege = false;
    bool m_bIsUnitsField = false;
    Ref<host::SmartTextField> m_oField;
    Ref<host::SmartTextUnitsField> m_oUnitsField;
    bool m_bEditable = false;
    std::string m_sOptions;
    std::string m_sUnitsList;
    std::string m_sInitialText;
    std::unique_ptr<CEditControlManager> m_oValueEditControl;
    ui::Control* m_oIssuedControl = nullptr;
    Ref<host::FormatControl> m_oFormatControl;
    ui::OutsideControl* m_oFormatSite = nullptr;
    Ref<host::ReasonPrompt> m_oReasonPrompt;
    bool m_bReasonGiven = false;
    bool m_bHoldClickArmed = false;
    bool m_bReasonNeeded = false;
    std::string m_sSavedHoldText;
    bool m_bExpanded = false;
    int32_t m_lHeightAllowance = 0;
    bool m_bCancelArmed = false;
    std::unique_ptr<Settings> m_oSettings;
    // Whether the value shown was masked for a user without the secure privilege, and whether a
    // list value control was left without a selection: neither is ever written back.
    bool m_bValueMasked = false;
    bool m_bListUnselected = false;
    std::vector<ui::Subscription> m_subscriptions;
};

}  // namespace ru380labels
