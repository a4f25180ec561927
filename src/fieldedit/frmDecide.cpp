/*
 * Builds the small fixed prompt that asks for a mistyped value again; OK, pressed directly or
 * through Enter as the default button, sets m_bCancelled and hides the form, while loading applies
 * the character set to its controls.
 */
#include "RU380Labels/fieldedit/frmDecide.h"

#include "RU380Labels/ui/CharSetUtils.h"

namespace ru380labels {

frmDecide::frmDecide() : Form("frmDecide") {
    BackColor(kPaleYellow);
    BorderStyle(ui::BorderStyle::FixedSingle);
    ControlBox(false);
    MinButton(false);
    MaxButton(false);
    StartUpPosition(ui::StartUpPosition::CenterOwner);
    Move(15, 15, 1815, 945);

    Label1.Caption("You mistyped the value. Please re-enter:");
    Label1.Move(120, 120, 1695, 495);
    Label1.Font().Name = "Arial";
    Label1.Font().Size = 8.25f;
    Label1.BackStyle(0);
    Add(Label1, "Label1");

    cmdOK.Caption("OK");
    cmdOK.Move(600, 600, 615, 255);
    cmdOK.Default(true);
    cmdOK.BackColor(kPaleYellow);
    cmdOK.Style(1);
    Add(cmdOK, "cmdOK");
    EndDesign();

    cmdOK.Click = [this] {
        m_bCancelled = true;
        // Hiding instead of unloading ends the modal show and leaves the flag readable.
        Hide();
    };
}

void frmDecide::OnLoad() { SetControlsCharset(Controls()); }

}  // namespace ru380labels
