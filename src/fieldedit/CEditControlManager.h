#pragma once
// Puts the value-edit controls of a dialog behind one face: the dialog says which kind of
// control the field needs, and reads, writes, places and watches "the" value control through
// the manager.
#include <cstdint>
#include <string>
#include <vector>

#include "RU380Labels/base/Ref.h"
#include "RU380Labels/base/Variant.h"
#include "RU380Labels/ui/ComboBox.h"
#include "RU380Labels/ui/DTPicker.h"
#include "RU380Labels/ui/TextBox.h"
#include "RU380Labels/ui/Event.h"

namespace ru380labels {

enum CtlType : int32_t {
    eCtlTypeNone = 0,
    eSingleLineText = 1,
    eMultiLineText = 2,
    eDTPicker = 3,
    eCombo = 4,
    eList = 5,
};

inline constexpr const char* kEditControlManagerSource = "CEditControlManager";

// The outgoing events.
struct CEditControlManagerEvents {
    ui::Event<> LostFocus;          // any managed control lost the focus
    ui::Event<bool&> Validate;      // KeepFocus: set it to keep the focus in the control
};

class CEditControlManager : public virtual IObject {
public:
    CEditControlManager();
    ~CEditControlManager() override;
    CEditControlManager(const CEditControlManager&) = delete;
    CEditControlManager& operator=(const CEditControlManager&) = delete;

    void Terminate();
    float Top();
    void Top(float value);
    float Left();
    void Left(float value);
    float Height();
    void Height(float value);
    float Width();
    void Width(float value);
    bool Enabled();
    void Enabled(bool value);
    bool Visible();
    void Visible(bool value);
    Variant Value();
    void Value(const Variant& value);
    bool IsDirty();
    void IsDirty(bool value);
    // The active control, or nullptr.
    ui::Control* ActiveControl() const { return m_oActiveControl; }
    void SetActiveControl(int32_t eCtlType, bool bEnabled, const Variant& vInitialValue,
                          const std::vector<Variant>& Options = {});
    void AddOptions(const std::vector<Variant>& Options);
    void SetFocus();
    bool Validate();

    // For the component's dialogs: binds the five controls (any may be nullptr) and hides them.
    void Initialize(ui::TextBox* txtSingleLine, ui::TextBox* txtMultiLine, ui::DTPicker* dtp, ui::ComboBox* cbo,
                    ui::ComboBox* lst);

    CtlType ActiveType() const { return m_eCtlType; }

    CEditControlManagerEvents Events;

private:
    void ReleaseControls();
    void AllManagedControlsInvisible();
    void Subscribe();
    // Raises 1001 when there is no active control.
    ui::Control& Active() const;
    int32_t FindListIndex(const std::string& text) const;
    ui::TextBox* ActiveTextBox() const;
    ui::ComboBox* ActiveCombo() const;
    void OnChange(CtlType type);
    void SelectAll(ui::Control& control);

    ui::TextBox* m_txtSingleLineCtl = nullptr;
    ui::TextBox* m_txtMultiLineCtl = nullptr;
    ui::DTPicker* m_dtpCtl = nullptr;
    ui::ComboBox* m_cboCtl = nullptr;
    ui::ComboBox* m_lstCtl = nullptr;
    ui::Control* m_oActiveControl = nullptr;
    CtlType m_eCtlType = eCtlTypeNone;
    bool m_bIsDirty = false;
    std::vector<ui::Subscription> m_subscriptions;
};

}  // namespace ru380labels
