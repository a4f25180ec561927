// The field dialog's layout: visibilities, the row and column arrangements, the resize
// animation, placement near the cursor, the lower part and the remembered layout settings.
#include <cmath>

#include "RU380Labels/commands/ErrorReporting.h"
#include "RU380Labels/fieldedit/CEditControlManager.h"
#include "RU380Labels/fieldedit/frmFieldDialog.h"
#include "RU380Labels/base/Text.h"
#include "RU380Labels/host/Platform.h"
#include "RU380Labels/settings/Settings.h"

namespace ru380labels {

namespace {
const Trap kLayoutTrap{"frmFieldDialog::LayoutForm", Trap::Help::FromFailure};
const Trap kVisibilitiesTrap{"frmFieldDialog::SetVisibilities", Trap::Help::FromFailure};
const Trap kSizeTrap{"frmFieldDialog::SizeForm", Trap::Help::FromFailure};
const Trap kMoreTrap{"frmFieldDialog::cmdMore_click", Trap::Help::FromFailure};
const Trap kTabTrap{"frmFieldDialog::tabMore_Click", Trap::Help::FromFailure};

constexpr int32_t kPages = 4;

// Whole twips, half to even.
double Whole(double twips) { return std::nearbyint(twips); }
}  // namespace

// Made at the first use and kept, so reading and saving the layout go through one object.
Settings& frmFieldDialog::TheSettings() {
    if (!m_oSettings) m_oSettings = std::make_unique<Settings>();
    return *m_oSettings;
}

// Only a string field without options gets the column arrangement, and blank options count as
// none. The units test comes first because a units field is not reached through m_oField.
bool frmFieldDialog::UsesRowLayout() {
    if (m_bIsUnitsField) return true;
    return !(m_oField->DataType() == host::datatype::String && Trim(m_sOptions).empty());
}

// Positions build on one another, so the order matters: the value control first, then the issued
// box, then what stands below or beside it. With a value control of 2655 by 315 the issued box
// lands at top 120 + 315 + 120 = 555, its label at left 120 + 2655 + 120 = 2895 and the tabs at
// top 555 + 315 + 120 = 990.
void frmFieldDialog::LayoutForm() {
    Trapped(kLayoutTrap, [&] {
        CEditControlManager& v = ValueControl();
        v.Top(120);
        v.Left(120);
        ui::Control& issued = Issued();
        issued.Left(v.Left());
        issued.Top(v.Top() + v.Height() + 120);
        issued.Width(v.Width());
        issued.Height(v.Height());
        lblIssued.Left(issued.Left() + issued.Width() + 120);
        lblIssued.Top(issued.Top());
        if (UsesRowLayout()) {
            lblUnits.Left(lblIssued.Left());
            lblUnits.Top(lstNewValue.Top());
            v.Top(120);
            v.Left(120);
            tabMore.Left(v.Left());
            tabMore.Top(issued.Top() + issued.Height() + 120);
            if (m_bIsUnitsField) {
                cmdOK.Left(lblUnits.Left() + lblUnits.Width() + 120);
            } else {
                // Lines up the right edge of Cancel with that of the tabs: two button widths and
                // one gap back from it.
                cmdOK.Left(tabMore.Left() + tabMore.Width() - 2 * cmdOK.Width() - 120);
            }
            cmdCancel.Left(cmdOK.Left() + cmdOK.Width() + 120);
            cmdMore.Left(cmdCancel.Left());
            cmdMore.Top(cmdOK.Top() + cmdOK.Height() + 120);
        } else {
            lblUnits.Left(lblIssued.Left());
            lblUnits.Top(edtNewValue.Top());
            cmdOK.Top(v.Top());
            cmdCancel.Top(cmdOK.Top() + cmdOK.Height() + 120);
            cmdCancel.Left(cmdOK.Left());
            cmdMore.Top(cmdCancel.Top() + cmdCancel.Height() + 120);
            cmdMore.Left(cmdCancel.Left());
            tabMore.Left(120);
            tabMore.Top(issued.Top() + issued.Height() + 120);
        }
    });
}

void frmFieldDialog::SetVisibilities() {
    Trapped(kVisibilitiesTrap, [&] {
        // Hides first, then shows what applies. ValueControl fails when there is none, and the
        // lines after it are then skipped, which leaves More and the issued box hidden.
        for (ui::Control* c : std::initializer_list<ui::Control*>{&txtIssuedSingle, &txtIssuedMulti, &cmbNewValue,
                                                                  &lstNewValue, &txtValue, &edtNewValue, &cmdMore,
                                                                  &lblIssued, &DTPicker})
            c->Visible(false);
        ValueControl().Visible(true);
        if (tabMore.Tab() == 1 && m_bExpanded && m_oFormatControl && !m_bIsUnitsField) m_oFormatControl->Visible(true);
        if (m_bIsUnitsField) return;
        cmdMore.Visible(true);
        lblIssued.Visible(true);
        Issued().Visible(true);
    });
}

// The targets are read from control positions, so LayoutForm must have run. Steps are whole twips,
// so the window can end up to 25 twips off the target: growing from 1675 towards 3840 gives 2165 /
// 50 = 43.3, a step of 43 and a final height of 3825.
void frmFieldDialog::SizeForm() {
    Trapped(kSizeTrap, [&] {
        const double startWidth = Whole(Width());
        const double startHeight = Whole(Height());
        CEditControlManager& v = ValueControl();
        double targetWidth = 0, targetHeight = 0;
        if (m_bIsUnitsField) {
            targetWidth = cmdCancel.Left() + cmdCancel.Width() + 240;
            targetHeight = v.Top() + v.Height() + m_lHeightAllowance + 120;
        } else {
            targetWidth = cmdMore.Left() + cmdMore.Width() + 240;
            targetHeight = m_bExpanded ? tabMore.Top() + tabMore.Height() + m_lHeightAllowance + 120
                                       : Issued().Top() + Issued().Height() + m_lHeightAllowance + 120;
        }
        targetWidth = Whole(targetWidth);
        targetHeight = Whole(targetHeight);
        tabMore.Visible(false);
        const double stepWidth = Whole((targetWidth - startWidth) / 50);
        const double stepHeight = Whole((targetHeight - startHeight) / 50);
        for (int i = 0; i <= 50; ++i) {
            Width(static_cast<float>(startWidth + i * stepWidth));
            Height(static_cast<float>(startHeight + i * stepHeight));
            KeepOnScreen();
            // Lets waiting messages be handled in each pass, which is why cmdMore_Click disables
            // its button first.
            host::Platform()->DoEvents();
        }
        if (m_bExpanded) tabMore.Visible(true);
    });
}

// The right and bottom checks come last and so win for a window too large for the screen. A window
// that exactly fits stays; one that crosses goes 120 twips inside the edge.
void frmFieldDialog::KeepOnScreen() {
    const auto platform = host::Platform();
    if (Top() < 120) Top(120);
    if (Left() < 120) Left(120);
    const float screenWidth = static_cast<float>(platform->ScreenWidth());
    if (Left() + Width() > screenWidth) Left(screenWidth - Width() - 120);
    const float screenHeight = static_cast<float>(platform->ScreenHeight());
    if (Top() + Height() > screenHeight) Top(screenHeight - Height() - 120);
}

void frmFieldDialog::PlaceNear(double Xmouse, double Ymouse) {
    const auto platform = host::Platform();
    Left(static_cast<float>(Xmouse * platform->TwipsPerPixelX()));
    Top(static_cast<float>(Ymouse * platform->TwipsPerPixelY()));
    KeepOnScreen();
}

void frmFieldDialog::LayoutPart() {
    // SizeForm needs the positions set here and the expanded state from the settings, so it runs
    // last.
    LayoutForm();
    // A remembered page that is not one of the four opens the first.
    const int32_t lastTab = TheSettings().ModifyFieldFormLastTab();
    tabMore.Tab(lastTab >= 0 && lastTab < kPages ? lastTab : 0);
    m_bExpanded = TheSettings().ModifyFieldFormExpanded();
    cmdMore.Caption(m_bExpanded ? "More<<" : "More>>");
    SizeForm();
}

void frmFieldDialog::cmdMore_Click() {
    Trapped(kMoreTrap, [&] {
        cmdMore.Enabled(false);
        m_bExpanded = !m_bExpanded;
        tabMore.Visible(m_bExpanded);
        SizeForm();
        cmdMore.Caption(m_bExpanded ? "More<<" : "More>>");
        // Runs after the state has flipped, since the format control is shown only on page 1 of an
        // expanded dialog.
        SetVisibilities();
        cmdMore.Enabled(true);
    });
}

void frmFieldDialog::tabMore_Click(int32_t previousTab) {
    Trapped(kTabTrap, [&] {
        if (m_oFormatControl && tabMore.Tab() != previousTab) m_oFormatControl->Visible(tabMore.Tab() == 1);
    });
}

void frmFieldDialog::CloseFieldDialog() {
    // Reached from OK and Cancel alike. The window is only hidden; unloading stays with the
    // caller.
    TheSettings().SetModifyFieldFormLastTab(tabMore.Tab());
    TheSettings().SetModifyFieldFormExpanded(m_bExpanded);
    Hide();
}

}  // namespace ru380labels
