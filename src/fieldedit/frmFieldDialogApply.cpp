// The field dialog's handling of the user's input: reading the value back, rejected entries,
// format changes, the hold flag with its reason, and OK and Cancel.
#include "RU380Labels/base/Text.h"
#include "RU380Labels/commands/ErrorReporting.h"
#include "RU380Labels/fieldedit/CEditControlManager.h"
#include "RU380Labels/fieldedit/frmDecide.h"
#include "RU380Labels/fieldedit/frmFieldDialog.h"
#include "RU380Labels/fields/KXCnst.h"
#include "RU380Labels/fields/Labels.h"
#include "RU380Labels/host/Platform.h"

namespace ru380labels {

namespace {
// Trap::Help::FromFailure passes the failure's help file and context on to the report; the traps
// without it report neither.
const Trap kIsValueChangedTrap{"frmFieldDialog::IsValueChanged", Trap::Help::FromFailure};
const Trap kDescriptiveTrap{"frmFieldDialog::DisplaysDescriptiveText"};
const Trap kReformatTrap{"frmFieldDialog::ReformatValue"};
const Trap kHoldTrap{"chkHold_click", Trap::Help::FromFailure};
const Trap kApplyTrap{"frmFieldDialog::Apply"};
const Trap kOKTrap{"cmdOK_Click"};
const Trap kCancelTrap{"frmFieldDialog::cmdCancel_Click"};
const Trap kLostFocusTrap{"frmFieldDialog::m_oValueEditControl_LostFocus"};
const Trap kFormatLostFocusTrap{"frmFieldDialog::FormatControl_LostFocus"};

constexpr const char* kSelectFieldPrompt = "Select a field to edit";
}  // namespace

// The focus and mouse handlers of Cancel maintain m_bCancelArmed, which ValueLostFocus reads so
// that an unreadable entry is not judged while the user is on the way to Cancel. Of the format
// controls, the integer and real ones get a LostFocus handler here, so leaving them shows the
// value anew.
void frmFieldDialog::BindHandlers() {
    cmdOK.Click = [this] { cmdOK_Click(); };
    cmdCancel.Click = [this] { cmdCancel_Click(); };
    cmdCancel.GotFocus = [this] { m_bCancelArmed = true; };
    cmdCancel.LostFocus = [this] { m_bCancelArmed = false; };
    cmdCancel.MouseDown = [this](const ui::MouseArgs&) { m_bCancelArmed = true; };
    // Disarms before moving the focus back, so that leaving the value again is judged. A failure
    // to move the focus is dropped rather than reported.
    cmdCancel.MouseUp = [this](const ui::MouseArgs&) {
        m_bCancelArmed = false;
        IgnoringFailures([&] { FocusValueControl(); });
    };
    cmdMore.Click = [this] { cmdMore_Click(); };
    tabMore.Click = [this](int32_t previous) { tabMore_Click(previous); };
    // Setting the box from code raises Click as well, as chkHold_Click relies on, so clicks are
    // ignored until the flag is set.
    chkHold.Click = [this] {
        if (m_bHoldClickArmed) chkHold_Click();
    };
    const auto reformat = [this](ui::OutsideControl& site) {
        Trapped(kFormatLostFocusTrap, [&] { ReformatValue(FormatControlOf(site)->FormatText()); });
    };
    KXCIntegerFormatCtl.LostFocus = [this, reformat] { reformat(KXCIntegerFormatCtl); };
    KXCRealFormatCtl.LostFocus = [this, reformat] { reformat(KXCRealFormatCtl); };
}

// ---- Reading the value back ----

frmFieldDialog::Unformatted frmFieldDialog::UnformatValue(const Variant& vValue) {
    // Turns what the control shows into the value to store. Null, empty and blank input give Null
    // whatever the type. Strings and enumerations keep their text untrimmed; integers and reals go
    // through the formatter, which also splits off the descriptive texts: "approx; 5; bar; max"
    // gives 5 with approx, bar and max. Input that cannot be read throws, and IsValueValid rests
    // on that.
    Unformatted u;
    u.value = Variant(Null{});
    if (vValue.IsNull() || vValue.IsEmpty() || Trim(CStr(vValue)).empty()) return u;
    if (m_bIsUnitsField) {
        u.value = Variant(CStr(vValue));
        return u;
    }
    std::string unused;
    switch (m_oField->DataType()) {
    case host::datatype::Enumeration:
    case host::datatype::String: u.value = Variant(CStr(vValue)); break;
    case host::datatype::Integer:
        m_oFormatter->UnformatInteger(CStr(vValue), unused, u.text1, u.text2, u.text3, u.value);
        break;
    case host::datatype::Real:
        m_oFormatter->UnformatReal(CStr(vValue), unused, u.text1, u.text2, u.text3, u.value);
        break;
    case host::datatype::Date:
        u.value = Variant(CDate(vValue));
        u.further = m_oFormatControl->Format();
        break;
    case host::datatype::Boolean:
        u.value = Variant(ParseBoolean(vValue));
        u.further = m_oFormatControl->Format();
        break;
    default: break;
    }
    return u;
}

bool frmFieldDialog::IsValueValid(std::string* psFurther) {
    // A masked value is never read back, so it cannot be wrong.
    if (m_bValueMasked) return true;
    try {
        Unformatted u = UnformatValue(ValueControl().Value());
        if (psFurther) *psFurther = u.further;
        return true;
    } catch (...) {
        return false;
    }
}

// A failure while comparing is reported and answers false, so Apply then leaves the value alone
// but still writes the flags.
bool frmFieldDialog::IsValueChanged(const Variant& vTyped) {
    bool changed = false;
    Trapped(kIsValueChangedTrap, [&] {
        // A real goes by the dirty flag because its text may be rounded: 16.25 shown as 16.2 would
        // otherwise compare as changed and overwrite the stored digits.
        if (m_oField->DataType() == host::datatype::Real) {
            changed = ValueControl().IsDirty();
            return;
        }
        const Variant stored = m_oField->Value();
        if (stored.IsNull()) {
            changed = !vTyped.IsNull();
        } else if (vTyped.IsNull()) {
            changed = true;
        } else {
            changed = !VarEqual(stored, vTyped);
        }
    });
    return changed;
}

bool frmFieldDialog::DisplaysDescriptiveText(const std::string& sFormat) {
    bool shows = false;
    Trapped(kDescriptiveTrap, [&] { shows = sFormat.find('*') != std::string::npos; });
    return shows;
}

// ---- Leaving the value control, changing the format ----

void frmFieldDialog::ValueLostFocus() {
    Trapped(kLostFocusTrap, [&] {
        // The focus moving onto Cancel, by the keyboard or the mouse, arms it before the value is judged.
        if (FocusGoingTo() == &cmdCancel) m_bCancelArmed = true;
        if (m_bCancelArmed) return;
        if (IsValueValid()) return;
        frmDecide prompt;
        prompt.Show(true, hWnd());
        // Read before the prompt is unloaded. True gives up the entry for the text shown at load;
        // false sends the focus back to the entry.
        const bool retyped = prompt.bCancelled();
        prompt.Unload();
        if (retyped) {
            ValueControl().Value(Variant(m_sInitialText));
            // Cleared after the text is set, so the restored value counts as untouched and a real
            // is not written back from its rounded text.
            ValueControl().IsDirty(false);
        } else {
            ValueControl().SetFocus();
        }
    });
}

void frmFieldDialog::ReformatValue(const std::string& sFormat) {
    Trapped(kReformatTrap, [&] {
        CEditControlManager& v = ValueControl();
        // An untouched value is formatted from the stored one, so 16.25 shown as 16.2 becomes
        // 16.250 under 0.000. A typed one is read back from the control first: 3.14159 under 0.00
        // becomes 3.14, and that is what OK then stores. The flag is put back at the end because
        // showing the value anew is no edit.
        const bool dirty = v.IsDirty();
        if (dirty) {
            const Unformatted u = UnformatValue(v.Value());
            v.Value(Variant(FormattedValueEx(u.value, sFormat)));
        } else {
            v.Value(Variant(FormattedValueEx(m_oField->Value(), sFormat)));
        }
        v.IsDirty(dirty);
    });
}

// ---- The hold flag ----

void frmFieldDialog::chkHold_Click() {
    Trapped(kHoldTrap, [&] {
        if (chkHold.Value() == 0) {
            // Saved before the box is cleared, so a later tick that needs no reason can put the
            // text back.
            m_sSavedHoldText = txtHoldText.Text();
            txtHoldText.Text("");
        } else if (m_bReasonNeeded) {
            // Kept after the prompt closes, because Apply reads the reason's text and id from it.
            if (m_oReasonPrompt.IsNothing())
                m_oReasonPrompt = host::CreateObject<host::ReasonPrompt>(host::kReasonPromptClass);
            m_oReasonPrompt->Kind("Hold");
            m_bReasonGiven = m_oReasonPrompt->Show(m_oPFDApp->DataServices(), hWnd());
            if (m_bReasonGiven) {
                txtHoldText.Text(m_oReasonPrompt->Text());
                m_bReasonNeeded = false;
            } else {
                chkHold.Value(0);  // runs the clearing part of this handler first
                txtHoldText.Text("");
                m_bReasonNeeded = true;
            }
            m_sSavedHoldText = txtHoldText.Text();
        } else {
            txtHoldText.Text(m_sSavedHoldText);
            m_bReasonNeeded = false;
        }
    });
}

// ---- Apply, OK, Cancel ----

void frmFieldDialog::Apply() {
    Trapped(kApplyTrap, [&] {
        CEditControlManager& v = ValueControl();
        // A list left without a selection keeps the stored value until the user chooses.
        const bool noChoice = m_bListUnselected && lstNewValue.ListIndex() < 0;
        std::string changeId;
        if (m_bIsUnitsField) {
            std::string text = CStr(v.Value());
            // The user picks from the display list, and the entry at the same position of the
            // stored list is written: m³/h gives m3/h.
            if (m_sOptions != m_sUnitsList) text = MapListEntry(text, m_sOptions, m_sUnitsList);
            if (!noChoice) m_oUnitsField->Units(text);
            changeId = m_oUnitsField->Id();
        } else {
            if (!m_bValueMasked && !noChoice) {
                const Unformatted u = UnformatValue(v.Value());
                if (IsValueChanged(u.value)) {
                    m_oField->Value(u.value);
                    // Texts typed around the number go along only with a changed value, and only
                    // if the format holds a star.
                    if (m_oFormatControl && DisplaysDescriptiveText(m_oFormatControl->Format())) {
                        m_oField->DescriptiveText1(u.text1);
                        m_oField->DescriptiveText2(u.text2);
                        m_oField->DescriptiveText3(u.text3);
                    }
                }
            }
            const int16_t type = m_oField->DataType();
            // A changed Boolean format is left out, so it lasts no longer than the dialog.
            if (type == host::datatype::Integer || type == host::datatype::Real || type == host::datatype::Date)
                m_oField->Format(m_oFormatControl->Format());
            changeId = m_oField->Id();
            m_oField->Locked(chkLocked.Value() == 1);
            m_oField->Secure(chkSecure.Value() == 1);
            if (chkHold.Value() == 1) {
                m_oField->Hold(true);
                // False for a field loaded on hold for which no reason was asked; its reason id
                // and text then stay as they are.
                if (m_bReasonGiven) {
                    Variant reasonId;
                    // A newly typed reason has no id until Store returns one; a listed reason
                    // brings its own.
                    if (m_oReasonPrompt->IsNew()) {
                        // Read in this order: arguments are evaluated in no fixed order.
                        const auto services = m_oPFDApp->DataServices();
                        const Variant category = m_oReasonPrompt->Category();
                        const std::string text = m_oReasonPrompt->Text();
                        reasonId = m_oReasonPrompt->Store(services, category, text, Variant());
                    } else {
                        reasonId = m_oReasonPrompt->ReasonId();
                    }
                    m_oField->HoldReasonId(reasonId);
                    m_oField->HoldText(m_oReasonPrompt->Text());
                }
            } else {
                m_oField->Hold(false);
            }
        }
        if (m_oLabel) {
            bool units = m_bIsUnitsField;
            TransmitChange(m_oRADApp, m_oPFDApp, m_oLabel, units, changeId);
        }
        if (chkHold.Value() != 1) m_bReasonNeeded = true;
    });
}

void frmFieldDialog::cmdOK_Click() {
    Trapped(kOKTrap, [&] {
        if (IsValueValid()) {
            m_oRADApp->Prompt(kSelectFieldPrompt);
            Apply();
            CloseFieldDialog();
        } else {
            cmdOK.SetFocus();
        }
    });
}

// Writes nothing to the field, yet closing still remembers the open page and the expanded state.
void frmFieldDialog::cmdCancel_Click() {
    Trapped(kCancelTrap, [&] {
        m_oRADApp->Prompt(kSelectFieldPrompt);
        CloseFieldDialog();
    });
}

}  // namespace ru380labels
