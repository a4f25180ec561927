/*
 * Lets the user choose which values and flags labels display, separately for viewing and printing,
 * and stores the choice as settings on the data server. Two tabs share one set of check boxes, so
 * the values of both tabs live in maps and are swapped through the boxes when the tab changes.
 * Activating the form loads the maps. OK writes them back and refreshes the labels of the open
 * documents if a view setting changed, while Cancel writes nothing. Both then make the application
 * interactive, close the dialog and mark the command done.
 */
#include "RU380Labels/labelcommands/frmLabelDisplayDialog.h"

#include "RU380Labels/fields/LabelUtilities.h"
#include "RU380Labels/host/Platform.h"
#include "RU380Labels/host/SmartText.h"

namespace ru380labels {

// The print settings use these names with kPrintSuffix added. Each name also needs an entry in
// Boxes(): the maps are rebuilt from the boxes, and a name missing there would be saved as false.
const std::vector<std::string> kLabelDisplayViewSettings = {
    "Label_DisplaySecureValues",      "Label_DisplayUndefinedValue", "Label_DisplayDerivedFlag",
    "Label_DisplayCaseDifferentFlag", "Label_DisplayHeldFlag",       "Label_DisplayLockedFlag",
    "Label_DisplaySecureFlag",
};

namespace {
// The captions also identify the tabs in TabStrip1_Click and cmdOK_Click, so the tabs must be
// added with these same constants, ampersand included.
constexpr const char* kViewTab = "&View";
constexpr const char* kPrintTab = "&Print";

const Trap kDisplayDialogInitializeTrap{"frmLabelDisplayDialog::igCommand1_Initialize"};
const Trap kDisplayDialogActivateTrap{"frmLabelDisplayDialog::igCommand1_Activate"};
const Trap kDeactivateTrap{"frmLabelDisplayDialog::igCommand1_Deactivate"};
const Trap kFormActivateTrap{"frmLabelDisplayDialog::Form_Activate"};
const Trap kDisplayDialogTabTrap{"frmLabelDisplayDialog::TabStrip1_Click"};
const Trap kDisplayDialogOKTrap{"frmLabelDisplayDialog::cmdOK_Click"};
const Trap kDisplayDialogCancelTrap{"frmLabelDisplayDialog::cmdCancel_Click"};
const Trap kQueryUnloadTrap{"frmLabelDisplayDialog::Form_QueryUnload"};

void DisplayDialogDesign(ui::CheckBox& box, const char* caption, float left, float top, float width) {
    box.Caption(caption);
    box.Move(left, top, width, 375);
}

void DisplayDialogDesign(ui::CommandButton& button, const char* caption, float left) {
    button.Caption(caption);
    button.Move(left, 2160, 975, 375);
}

// An empty value, never set, counts as false; so does a value that is no truth value, as the
// labels themselves read it.
int16_t LoadedValue(const Variant& stored) {
    if (stored.IsNull()) return 0;
    try {
        // 1 and 0 are the check box values for checked and unchecked, so the result can go
        // straight into a box.
        return CBool(stored) ? 1 : 0;
    } catch (const Failure&) {
        return 0;
    }
}

// Gives the host's own truth values instead of the 1 and 0 of a check box. Unlike LoadedValue, it
// lets a value that cannot be converted fail.
int16_t BoolOption(const Variant& stored) { return CBool(stored) ? host::kVariantTrue : host::kVariantFalse; }
}  // namespace

frmLabelDisplayDialog::frmLabelDisplayDialog() : CommandForm("frmLabelDisplayDialog", Controls::CommandOnly) {
    // The window's own values are applied as it loads (OnFormLoad).
    TabStrip1.Move(120, 120, 5535, 1815);
    TabStrip1.AddTab(kViewTab);
    TabStrip1.AddTab(kPrintTab);
    Frame1.Move(240, 480, 5295, 1335);
    DisplayDialogDesign(chkSecure, "&Secure Values", 360, 600, 1575);
    DisplayDialogDesign(chkUndefined, "&Undefined Values", 360, 960, 1575);
    DisplayDialogDesign(chkLockedFlag, "&Locked Flag", 2280, 600, 1455);
    DisplayDialogDesign(chkSecureFlag, "Secure &Flag", 2280, 960, 1455);
    DisplayDialogDesign(chkHoldFlag, "&Hold Flag", 2280, 1320, 1455);
    DisplayDialogDesign(chkCalculatedFlag, "&Derived Flag", 3840, 600, 1575);
    DisplayDialogDesign(chkCaseVariantFlag, "Case &Variant Flag", 3840, 960, 1575);
    // The box is hidden but still listed in Boxes(), so its setting is loaded, captured and
    // written back like the others.
    chkCaseVariantFlag.Visible(false);
    DisplayDialogDesign(cmdOK, "OK", 3360);
    cmdOK.Default(true);
    DisplayDialogDesign(cmdCancel, "Cancel", 4440);
    cmdCancel.Cancel(true);

    Add(TabStrip1, "TabStrip1");
    Add(Frame1, "Frame1");
    Add(chkSecure, "chkSecure");
    Add(chkUndefined, "chkUndefined");
    Add(chkLockedFlag, "chkLockedFlag");
    Add(chkSecureFlag, "chkSecureFlag");
    Add(chkHoldFlag, "chkHoldFlag");
    Add(chkCalculatedFlag, "chkCalculatedFlag");
    Add(chkCaseVariantFlag, "chkCaseVariantFlag");
    Add(cmdOK, "cmdOK");
    Add(cmdCancel, "cmdCancel");
    EndDesign();

    // The handlers are attached after the tabs are built and EndDesign has run, so none of the
    // design steps can reach them.
    TabStrip1.Click = [this] { TabStrip1_Click(); };
    cmdOK.Click = [this] { cmdOK_Click(); };
    cmdCancel.Click = [this] { CancelCommand(kDisplayDialogCancelTrap); };
}

// The border style is set before the size, because the size adds the frame, measured as the outer
// size minus the inner one, and the frame depends on the style.
void frmLabelDisplayDialog::OnFormLoad() {
    Caption("Label Display Options");
    BorderStyle(ui::BorderStyle::FixedDialog);
    MinButton(false);
    MaxButton(false);
    ShowInTaskbar(false);
    // 5760 x 2640 is the client area the controls are laid out in (the buttons reach down to
    // 2535); the window adds its frame and title bar around it.
    Width(5760 + (Width() - ScaleWidth()));
    Height(2640 + (Height() - ScaleHeight()));
}

// Pairs each box with its view setting; callers add the suffix for printing. The order differs
// from kLabelDisplayViewSettings, which does no harm because values are looked up by name. The
// pointers refer to members and are valid only as long as the form.
std::vector<std::pair<ui::CheckBox*, std::string>> frmLabelDisplayDialog::Boxes() {
    return {
        {&chkSecure, "Label_DisplaySecureValues"},
        {&chkUndefined, "Label_DisplayUndefinedValue"},
        {&chkCalculatedFlag, "Label_DisplayDerivedFlag"},
        {&chkCaseVariantFlag, "Label_DisplayCaseDifferentFlag"},
        {&chkHoldFlag, "Label_DisplayHeldFlag"},
        {&chkLockedFlag, "Label_DisplayLockedFlag"},
        {&chkSecureFlag, "Label_DisplaySecureFlag"},
    };
}

void frmLabelDisplayDialog::Initialize() {
    const bool bound = Trapped(kDisplayDialogInitializeTrap, [&] {
        m_oRADApplication = RADApplication();
        m_oDBserver = m_oRADApplication->HostApplication()->DBserver();
    });
    // Without the data server OnActivate returns early and leaves this flag set, so OK closes the
    // dialog without writing anything.
    m_bLoadFailed = !bound;
}

void frmLabelDisplayDialog::Activate() {
    // The modal Show returns once the dialog is hidden, and by then OK, Cancel or Deactivate has
    // done its work, so there is nothing left to do here.
    if (Trapped(kDisplayDialogActivateTrap, [&] { Show(true, 0); })) return;
    // A dialog that could not be shown modally leaves the user nothing to end the command with.
    if (Loaded() && !IsModalOpen()) CancelCommand(kDisplayDialogActivateTrap);
}

// Only hides the dialog and does not mark the command done, so the command can be activated again.
void frmLabelDisplayDialog::Deactivate() { Trapped(kDeactivateTrap, [&] { CloseDialog(); }); }

void frmLabelDisplayDialog::Terminate() {
    m_oDBserver.Release();
    m_oRADApplication.Release();
}

void frmLabelDisplayDialog::OnActivate() {
    Trapped(kFormActivateTrap, [&] {
        // Opened again after a Deactivate, the dialog starts on the View tab as at its first showing.
        if (TabStrip1.SelectedItem().Index != 1) {
            // Selecting the tab would otherwise run TabStrip1_Click, which would capture the boxes
            // as print values and show the old view values. The flag is cleared on failure too, or
            // later tab clicks would be ignored.
            m_bSelectingFirstTab = true;
            try {
                TabStrip1.SelectedItem(1);
            } catch (...) {
                m_bSelectingFirstTab = false;
                throw;
            }
            m_bSelectingFirstTab = false;
        }
        m_ViewSettingNames = kLabelDisplayViewSettings;
        m_PrintSettingNames.clear();
        for (const auto& name : kLabelDisplayViewSettings) m_PrintSettingNames.push_back(name + kPrintSuffix);
        if (m_oDBserver.IsNothing()) return;
        // Set before loading and cleared only as the last step, so a failure anywhere in between
        // keeps OK from writing boxes that do not match the stored settings.
        m_bLoadFailed = true;
        // Both maps are filled locally first, so a failed read cannot leave one tab with new
        // values and the other with old ones.
        Values view, print;
        for (const auto& name : m_ViewSettingNames) view[name] = LoadedValue(m_oDBserver->GetSetting(name));
        for (const auto& name : m_PrintSettingNames) print[name] = LoadedValue(m_oDBserver->GetSetting(name));
        m_ViewValues = std::move(view);
        m_PrintValues = std::move(print);
        ShowValues(m_ViewValues, "");
        m_bLoadFailed = false;
    });
}

void frmLabelDisplayDialog::OnUnload() {
    m_ViewSettingNames.clear();
    CommandForm::OnUnload();
}

void frmLabelDisplayDialog::ShowValues(const Values& values, const std::string& suffix) {
    // A value that was never loaded shows unchecked, as with no data server.
    const auto valueOf = [&](const std::string& name) {
        const auto it = values.find(name + suffix);
        return it == values.end() ? int16_t{0} : it->second;
    };
    const bool privileged = m_oDBserver->DataServices()->HasPrivilege(kSecureAttributePrivilege);
    // Cleared first, then checked only for a user with the privilege whose stored value is 1.
    // Without the privilege the box stays unchecked and disabled, whatever is stored.
    chkSecure.Value(0);
    if (privileged) {
        if (valueOf("Label_DisplaySecureValues") == 1) chkSecure.Value(1);
    } else {
        chkSecure.Enabled(false);
    }
    for (const auto& [box, name] : Boxes())
        if (box != &chkSecure) box->Value(valueOf(name));
}

// Replaces the whole map with the state of the boxes. The suffix must be the one that belongs to
// the map, or later lookups miss. Because the result is built apart and moved in at the end, a box
// that cannot be read leaves the old values in place.
void frmLabelDisplayDialog::CaptureValues(Values& values, const std::string& suffix) {
    Values captured;
    for (const auto& [box, name] : Boxes()) captured[name + suffix] = box->Value();
    values = std::move(captured);
}

void frmLabelDisplayDialog::TabStrip1_Click() {
    if (m_bSelectingFirstTab) return;
    // The strip already reports the new tab, while the boxes still show the old one. They are
    // therefore captured into the other tab's map before being refilled; the reverse order would
    // store the new tab's values under the old tab and lose the user's changes.
    Trapped(kDisplayDialogTabTrap, [&] {
        const std::string caption = TabStrip1.SelectedItem().Caption;
        if (caption == kPrintTab) {
            CaptureValues(m_ViewValues, "");
            ShowValues(m_PrintValues, kPrintSuffix);
        } else if (caption == kViewTab) {
            CaptureValues(m_PrintValues, kPrintSuffix);
            ShowValues(m_ViewValues, "");
        }
    });
}

// Works in separately guarded stages: set the pointer, save and refresh, then end the command. A
// failure in one stage is caught there, so the ending steps run in any case.
void frmLabelDisplayDialog::cmdOK_Click() {
    int16_t pointer = 0;
    // A pointer that cannot be shown is reported like the steps after it, and the dialog still
    // closes: no failure leaves the click.
    const bool busy = Trapped(kDisplayDialogOKTrap, [&] {
        pointer = MousePointer();
        MousePointer(ui::kHourglassPointer);
    });
    std::map<std::string, Variant> oldView;
    // After a failed load the boxes do not show the stored settings: nothing is written.
    if (busy && !m_bLoadFailed) {
        Trapped(kDisplayDialogOKTrap, [&] {
            // Only the visible tab needs capturing. The other tab's map is current since the last
            // tab change, or since loading if the user never switched.
            if (TabStrip1.SelectedItem().Caption == kPrintTab) {
                CaptureValues(m_PrintValues, kPrintSuffix);
            } else {
                CaptureValues(m_ViewValues, "");
            }
            // The old values must be read before the first write, since the comparison further
            // down decides whether the labels are refreshed.
            for (const auto& name : m_ViewSettingNames) oldView[name] = m_oDBserver->GetSetting(name);
            // Only a stored 1 counts as checked; any other value, or a name missing from the map,
            // is saved as false.
            const auto checked = [](const Values& values, const std::string& name) {
                const auto it = values.find(name);
                return it != values.end() && it->second == 1;
            };
            for (const auto& name : m_ViewSettingNames) m_oDBserver->SetSetting(name, Variant(checked(m_ViewValues, name)));
            for (const auto& name : m_PrintSettingNames)
                m_oDBserver->SetSetting(name, Variant(checked(m_PrintValues, name)));
            bool changed = false;
            // Only the view settings are compared, so a change on the Print tab alone is saved
            // without refreshing any label.
            for (const auto& name : m_ViewSettingNames)
                if (!VarEqual(m_oDBserver->GetSetting(name), oldView[name])) changed = true;
            if (!changed) return;
            host::LabelDisplayOptions options;
            // The options are read back from the data server, so the refresh uses what was stored
            // and not what the boxes show.
            options.DisplayUndefinedValue = BoolOption(m_oDBserver->GetSetting("Label_DisplayUndefinedValue"));
            options.DisplaySecureValues = BoolOption(m_oDBserver->GetSetting("Label_DisplaySecureValues"));
            options.DisplayHeldFlag = BoolOption(m_oDBserver->GetSetting("Label_DisplayHeldFlag"));
            options.DisplayLockedFlag = BoolOption(m_oDBserver->GetSetting("Label_DisplayLockedFlag"));
            options.DisplaySecureFlag = BoolOption(m_oDBserver->GetSetting("Label_DisplaySecureFlag"));
            options.DisplayDerivedFlag = BoolOption(m_oDBserver->GetSetting("Label_DisplayDerivedFlag"));
            options.DisplayCaseDifferentFlag = BoolOption(m_oDBserver->GetSetting("Label_DisplayCaseDifferentFlag"));
            const auto documents = m_oRADApplication->Documents();
            const int32_t count = documents->Count();
            for (int32_t i = 1; i <= count; ++i) RefreshLabels(m_oDBserver, documents->Item(i), options);
        });
    }
    oldView.clear();
    // Each ending step is guarded by itself, so a failing one cannot keep the next from running.
    // The application is asked for anew instead of using the stored reference, which may be empty
    // after a failed Initialize.
    IgnoringFailures([&] { MousePointer(pointer); });
    IgnoringFailures([&] { RADApplication()->Interactive(true); });
    IgnoringFailures([&] { CloseDialog(); });
    IgnoringFailures([&] { igCommand1()->Done(true); });
}

// Shared by the Cancel button, the window menu and a failed modal showing. The three steps are
// trapped one by one, so the command is marked done even if the dialog cannot be closed. Unlike in
// cmdOK_Click, failures are reported, under the caller's trap. Changes held in the maps are not
// written.
void frmLabelDisplayDialog::CancelCommand(const Trap& trap) {
    Trapped(trap, [&] { RADApplication()->Interactive(true); });
    Trapped(trap, [&] { CloseDialog(); });
    Trapped(trap, [&] { igCommand1()->Done(true); });
}

void frmLabelDisplayDialog::CloseDialog() {
    // The dialog is hidden even when the window order cannot be set: the hide is what ends its
    // modal showing.
    try {
        const int64_t editor = RADApplication()->hwnd();
        // Places the editor's window directly behind the dialog, so that the editor is what
        // appears when the dialog goes. This must come before Hide, while the dialog still has its
        // place in front. The flags make the call ignore the zero position and size.
        host::Platform()->SetWindowPos(editor, hWnd(), 0, 0, 0, 0, kSwpNoMove | kSwpNoSize);
    } catch (...) {
        Hide();
        // Passed on after hiding, so that the caller's guard still deals with the failure.
        throw;
    }
    Hide();
}

// Closing from the window menu is the same as Cancel; only the trap differs, so that reports name
// the path taken.
void frmLabelDisplayDialog::CloseFromWindowMenu() { CancelCommand(kQueryUnloadTrap); }

}  // namespace ru380labels
