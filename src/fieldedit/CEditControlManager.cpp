/*
 * Lets a caller work with five different edit controls as if they were one. Initialize takes the
 * controls, subscribes to their events and hides them; SetActiveControl then picks one by type,
 * and the properties act on that one. Using a property with no active control raises to the
 * caller, while a failure inside a control is reported and goes no further. The active type, the
 * active pointer and the dirty flag form the shared state, and the event handlers update the flag
 * only for the active type. The controls belong to the caller and must outlive their use here.
 */
#include "RU380Labels/fieldedit/CEditControlManager.h"

#include "RU380Labels/commands/ErrorReporting.h"

namespace ru380labels {

namespace {
constexpr int32_t kNoActiveControl = 1001;
constexpr int32_t kInvalidActiveType = 1002;
constexpr int32_t kInvalidArgument = 1003;

[[noreturn]] void RaiseInvalidType(const std::string& operation) {
    Raise(kInvalidActiveType, kEditControlManagerSource, "Invalid Ative Control Type for operation " + operation);
}
}  // namespace

CEditControlManager::CEditControlManager() { ReleaseControls(); }

CEditControlManager::~CEditControlManager() { ReleaseControls(); }

// Brings the manager back to its empty state; the constructor, the destructor, Initialize and
// Terminate all rely on it. The subscriptions go first, because their handlers capture this
// manager and plain pointers to the controls.
void CEditControlManager::ReleaseControls() {
    m_subscriptions.clear();
    m_txtSingleLineCtl = nullptr;
    m_txtMultiLineCtl = nullptr;
    m_dtpCtl = nullptr;
    m_cboCtl = nullptr;
    m_lstCtl = nullptr;
    m_oActiveControl = nullptr;
    m_eCtlType = eCtlTypeNone;
    m_bIsDirty = false;
}

// May be called again: the earlier controls are let go before the new ones are taken. Any pointer
// may be null; that type is then skipped here and refused by SetActiveControl.
void CEditControlManager::Initialize(ui::TextBox* txtSingleLine, ui::TextBox* txtMultiLine, ui::DTPicker* dtp,
                                     ui::ComboBox* cbo, ui::ComboBox* lst) {
    Trapped(Trap{"Initialize"}, [&] {
        ReleaseControls();
        m_txtSingleLineCtl = txtSingleLine;
        m_txtMultiLineCtl = txtMultiLine;
        m_dtpCtl = dtp;
        m_cboCtl = cbo;
        m_lstCtl = lst;
        Subscribe();
        AllManagedControlsInvisible();
    });
}

void CEditControlManager::Terminate() {
    Trapped(Trap{"Terminate"}, [&] { ReleaseControls(); });
}

void CEditControlManager::Subscribe() {
    // Passes both events on as the manager's own. The cancel flag travels by reference, so a
    // listener's answer gets back to the control.
    auto common = [this](ui::Control& c) {
        m_subscriptions.push_back(c.LostFocus.Subscribe([this] { Events.LostFocus.Raise(); }));
        m_subscriptions.push_back(c.Validate.Subscribe([this](bool& cancel) { Events.Validate.Raise(cancel); }));
    };
    auto text = [&](ui::TextBox* t, CtlType type) {
        if (!t) return;
        common(*t);
        // The handlers capture type and t by value, because they outlive this call and its locals.
        m_subscriptions.push_back(t->Change.Subscribe([this, type] { OnChange(type); }));
        m_subscriptions.push_back(t->GotFocus.Subscribe([this, t] { SelectAll(*t); }));
    };
    text(m_txtSingleLineCtl, eSingleLineText);
    text(m_txtMultiLineCtl, eMultiLineText);
    if (m_dtpCtl) {
        common(*m_dtpCtl);
        m_subscriptions.push_back(m_dtpCtl->Change.Subscribe([this] { OnChange(eDTPicker); }));
    }
    if (ui::ComboBox* c = m_cboCtl) {
        common(*c);
        m_subscriptions.push_back(c->Change.Subscribe([this] { OnChange(eCombo); }));
        m_subscriptions.push_back(c->GotFocus.Subscribe([this, c] { SelectAll(*c); }));
        // Choosing an entry counts as a change only when it differs from the text last set by program.
        m_subscriptions.push_back(c->Click.Subscribe([this, c] {
            // Assigns the flag instead of only setting it: with "A" in Tag, a click on "B" marks
            // the value dirty and a click back on "A" clears the mark.
            if (m_eCtlType == eCombo) m_bIsDirty = c->Text() != c->Tag();
        }));
    }
    if (m_lstCtl) {
        common(*m_lstCtl);
        m_subscriptions.push_back(m_lstCtl->Change.Subscribe([this] { OnChange(eList); }));
    }
}

// Changes in a control that is not active leave the flag alone. Changes made by program in the
// active one do count, which is why SetActiveControl clears the flag last.
void CEditControlManager::OnChange(CtlType type) {
    if (type == m_eCtlType) m_bIsDirty = true;
}

// A failure is dropped without a report, so it cannot disturb the focus change that led here.
void CEditControlManager::SelectAll(ui::Control& control) {
    IgnoringFailures([&] {
        if (auto* t = dynamic_cast<ui::TextBox*>(&control)) {
            t->SelStart(0);
            t->SelLength(static_cast<int32_t>(t->Text().size()));
        } else if (auto* c = dynamic_cast<ui::ComboBox*>(&control)) {
            c->SelStart(0);
            c->SelLength(static_cast<int32_t>(c->Text().size()));
        }
    });
}

void CEditControlManager::AllManagedControlsInvisible() {
    ui::Control* const controls[] = {m_txtSingleLineCtl, m_txtMultiLineCtl, m_dtpCtl, m_cboCtl, m_lstCtl};
    // Each control has a trap of its own, so one that fails is reported and the rest are still
    // hidden.
    for (ui::Control* c : controls)
        if (c) Trapped(Trap{"AllManagedControlsInvisible"}, [&] { c->Visible(false); });
}

// The common precondition of the properties. They call it outside their traps, so that error 1001
// reaches the caller and is not merely reported.
ui::Control& CEditControlManager::Active() const {
    if (!m_oActiveControl) Raise(kNoActiveControl, kEditControlManagerSource, "No active control");
    return *m_oActiveControl;
}

// Null means that the active type is not a text box; callers use this as their type test.
ui::TextBox* CEditControlManager::ActiveTextBox() const {
    if (m_eCtlType == eSingleLineText) return m_txtSingleLineCtl;
    if (m_eCtlType == eMultiLineText) return m_txtMultiLineCtl;
    return nullptr;
}

// The list type is a ComboBox as well, so eCombo and eList share the search and the filling of
// entries.
ui::ComboBox* CEditControlManager::ActiveCombo() const {
    if (m_eCtlType == eCombo) return m_cboCtl;
    if (m_eCtlType == eList) return m_lstCtl;
    return nullptr;
}

// ---- Geometry, Enabled, Visible: forwarded; control failures are reported, not raised ----

#define FORWARD_PROPERTY(Type, Name, Procedure)                              \
    Type CEditControlManager::Name() {                                       \
        ui::Control& c = Active();                                           \
        Type result{};                                                       \
        Trapped(Trap{Procedure}, [&] { result = c.Name(); });                \
        return result;                                                       \
    }

// When the control itself fails, these getters return the default of their type, 0 or false, after
// the report.
FORWARD_PROPERTY(float, Top, "Property Get Top")
FORWARD_PROPERTY(float, Left, "Property Get Left")
FORWARD_PROPERTY(float, Height, "Property Get Height")
FORWARD_PROPERTY(float, Width, "Property Get Width")
FORWARD_PROPERTY(bool, Enabled, "Property Get Enabled")
FORWARD_PROPERTY(bool, Visible, "Property Get Visible")
#undef FORWARD_PROPERTY

// The setters report under the getter's name, as the getters and setters share one handler.
void CEditControlManager::Top(float value) {
    ui::Control& c = Active();
    Trapped(Trap{"Property Get Top"}, [&] { c.Top(value); });
}
void CEditControlManager::Left(float value) {
    ui::Control& c = Active();
    Trapped(Trap{"Property Get Left"}, [&] { c.Left(value); });
}
void CEditControlManager::Height(float value) {
    ui::Control& c = Active();
    Trapped(Trap{"Property Get Height"}, [&] { c.Height(value); });
}
void CEditControlManager::Width(float value) {
    ui::Control& c = Active();
    Trapped(Trap{"Property Get Width"}, [&] { c.Width(value); });
}
void CEditControlManager::Visible(bool value) {
    ui::Control& c = Active();
    Trapped(Trap{"Property Get Visible"}, [&] { c.Visible(value); });
}

void CEditControlManager::Enabled(bool value) {
    ui::Control& c = Active();
    Trapped(Trap{"Property Get Enabled"}, [&] {
        c.Enabled(value);
        // Only text boxes get the matching background. The colour follows the state change, so it
        // stays as it was if that change fails.
        if (ui::TextBox* t = ActiveTextBox()) t->BackColor(value ? ui::color::WindowBackground : ui::color::LightGrey);
    });
}

bool CEditControlManager::IsDirty() {
    // Called only for its error when no control is active.
    Active();
    return m_bIsDirty;
}

void CEditControlManager::IsDirty(bool value) {
    Active();
    m_bIsDirty = value;
}

// ---- Value ----

Variant CEditControlManager::Value() {
    Active();
    if (m_eCtlType == eCtlTypeNone) RaiseInvalidType("Property Get Value");
    // Stays a default Variant if reading the control fails, since the trap reports the failure and
    // does not raise it.
    Variant result;
    Trapped(Trap{"Property Get Value"}, [&] {
        if (m_eCtlType == eDTPicker) {
            result = m_dtpCtl->Value();
        } else if (ui::TextBox* t = ActiveTextBox()) {
            result = Variant(t->Text());
        } else if (ui::ComboBox* cb = ActiveCombo()) {
            result = Variant(cb->Text());
        }
    });
    return result;
}

void CEditControlManager::Value(const Variant& value) {
    Active();
    if (m_eCtlType == eCtlTypeNone) RaiseInvalidType("Property Let Value");
    // Carries the refusal out of the trap. A raise inside it would be reported and stop there, and
    // the caller would not learn that the value was rejected.
    bool notAnItem = false;
    Trapped(Trap{"Property Let Value"}, [&] {
        switch (m_eCtlType) {
        case eSingleLineText:
        case eMultiLineText: ActiveTextBox()->Text(CStr(value)); break;
        case eDTPicker: m_dtpCtl->Value(value); break;
        case eCombo: {
            const std::string text = CStr(value);
            // A combo accepts free text: with entries "A" and "B", the value "B" selects index 1,
            // while "C" is written as text. The list type below refuses "C" with error 1003.
            const int32_t i = FindListIndex(text);
            if (i >= 0) {
                m_cboCtl->ListIndex(i);
            } else {
                m_cboCtl->Text(text);
            }
            // Records the text on both paths, as the Click handler compares later choices with it.
            m_cboCtl->Tag(m_cboCtl->Text());
            break;
        }
        case eList: {
            const int32_t i = FindListIndex(CStr(value));
            if (i >= 0) {
                m_lstCtl->ListIndex(i);
            } else {
                notAnItem = true;
            }
            break;
        }
        case eCtlTypeNone: break;
        }
    });
    if (notAnItem) {
        ReportCondition(kEditControlManagerSource, "Invalid Argument", kInvalidArgument, "Property Let Value");
        Raise(kInvalidArgument, kEditControlManagerSource, "Invalid Argument");
    }
}

// Searches the active combo or list only, so the type must be set first. The match is exact, the
// first of several equal entries wins, and -1 stands for no match or no such control.
int32_t CEditControlManager::FindListIndex(const std::string& text) const {
    // A full-width counter: long lists are searched to their end.
    const ui::ComboBox* c = ActiveCombo();
    if (!c) return -1;
    const int32_t count = c->ListCount();
    for (int32_t i = 0; i < count; ++i)
        if (c->List(i) == text) return i;
    return -1;
}

// Adds to the entries already there and does not clear them. Each option is searched for after the
// previous one was added, so "A", "A", "B" gives just "A" and "B" in an empty list.
void CEditControlManager::AddOptions(const std::vector<Variant>& Options) {
    Active();
    ui::ComboBox* c = ActiveCombo();
    if (!c) RaiseInvalidType("AddOptions");
    Trapped(Trap{"AddOptions"}, [&] {
        for (const Variant& option : Options) {
            std::string text = CStr(option);
            if (FindListIndex(text) < 0) c->AddItem(std::move(text));
        }
    });
}

// ---- SetActiveControl ----

void CEditControlManager::SetActiveControl(int32_t eCtlType, bool bEnabled, const Variant& vInitialValue,
                                           const std::vector<Variant>& Options) {
    // Deactivating touches no control: nothing is hidden, disabled or emptied here.
    if (eCtlType == eCtlTypeNone) {
        m_eCtlType = eCtlTypeNone;
        m_oActiveControl = nullptr;
        m_bIsDirty = false;
        return;
    }
    try {
        // Checked before the cast and the lookup, because the number is used as an array index
        // below.
        if (eCtlType < eSingleLineText || eCtlType > eList)
            Raise(kInvalidArgument, kEditControlManagerSource, "Invalid eCtlType argument specified ");
        m_eCtlType = static_cast<CtlType>(eCtlType);
        // Indexed by the type, so the order must match the CtlType values; the first slot stands
        // for eCtlTypeNone. A control that was not supplied leaves the active pointer null, and
        // later property calls raise 1001.
        ui::Control* const controls[] = {nullptr, m_txtSingleLineCtl, m_txtMultiLineCtl, m_dtpCtl, m_cboCtl, m_lstCtl};
        m_oActiveControl = controls[eCtlType];
        if (!m_oActiveControl) Raise(kInvalidArgument, kEditControlManagerSource, "No Edit control of the type specified ");
        // The options must be in place before Value runs, since a list accepts only a value that
        // it contains.
        if (m_eCtlType == eCombo || m_eCtlType == eList) AddOptions(Options);
        Enabled(bEnabled);
        Value(vInitialValue);
        // Comes last, because setting the value can raise the control's Change event and mark it
        // dirty.
        m_bIsDirty = false;
    } catch (...) {
        // Control failures inside the traps of AddOptions, Enabled and Value were reported there
        // and do not arrive here. What does arrive is reported under this procedure's name and
        // raised again with its number, source and description.
        const Failure f = CurrentFailure();
        Report(Trap{"SetActiveControl"}, f);
        Raise(f.Number(), f.Source(), f.Description());
    }
}

// ---- Focus and validation ----

void CEditControlManager::SetFocus() {
    // Unlike the properties, this reports a missing control and returns without raising.
    if (!m_oActiveControl) {
        ReportCondition(kEditControlManagerSource, "No active control", kNoActiveControl, "SetFocus");
        return;
    }
    ui::Control& c = *m_oActiveControl;
    Trapped(Trap{"SetFocus"}, [&] {
        // Coming back to the value control must not validate the control that had the focus.
        c.CausesValidation(false);
        try {
            c.SetFocus();
        } catch (...) {
            // The flag is restored on failure too; otherwise the control would go on skipping
            // validation. The rethrow lets the trap report the failure.
            c.CausesValidation(true);
            throw;
        }
        c.CausesValidation(true);
    });
}

// Asks the manager's own listeners, not the control. True means that one of them wants the focus
// to stay.
bool CEditControlManager::Validate() {
    bool keepFocus = false;
    Trapped(Trap{"Validate"}, [&] {
        bool keep = false;
        Events.Validate.Raise(keep);
        // Copied only once the listeners have finished, so a listener that fails is reported and
        // the answer stays false, even if keep was already set.
        keepFocus = keep;
    });
    return keepFocus;
}

}  // namespace ru380labels
