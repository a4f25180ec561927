/*
 * Checks the retype prompt against the reference host: its designed look, its state before and
 * after a modal show, its placement over an owner and the character set applied on load. User
 * actions are queued on the platform under the window's name before Show, because the modal show
 * plays them and returns only afterwards.
 */
#include "RU380Labels/fieldedit/frmDecide.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "RU380Labels/reference_host/Journal.h"
#include "RU380Labels/reference_host/ReferencePlatform.h"
#include "RU380Labels/reference_host/testing/HostTest.h"

namespace ru380labels {
namespace {

class FrmDecideTest : public reference::HostTest {
protected:
    // A plain pointer into the fixture's host, which keeps ownership of the platform.
    reference::ReferencePlatform* platform = host.platform.get();
};

// The %g format drops trailing zeros, so 1815.0 reads "1815" and 8.25 stays "8.25"; the expected
// texts below rely on this.
std::string Num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}
std::string Placed(float left, float top, float width, float height) {
    return Num(left) + ", " + Num(top) + "; " + Num(width) + " x " + Num(height);
}
std::string Placed(const ui::Control& c) { return Placed(c.Left(), c.Top(), c.Width(), c.Height()); }

// The window as designed: left, top; width x height in twips, colours as 0xBBGGRR.
TEST_F(FrmDecideTest, DesignValues) {
    frmDecide d;
    d.Load();
    // Each row pairs the actual value with the designed one, both as text, so that one loop can
    // compare numbers, flags and captions alike.
    const std::pair<std::string, std::string> rows[] = {
        {std::to_string(d.BackColor()), std::to_string(0xC0FFFF)},
        {"border " + std::to_string(static_cast<int>(d.BorderStyle())), "border 1"},
        {"control box " + std::to_string(d.ControlBox()), "control box 0"},
        {"min " + std::to_string(d.MinButton()) + ", max " + std::to_string(d.MaxButton()), "min 0, max 0"},
        {Placed(d.Left(), d.Top(), d.Width(), d.Height()), "15, 15; 1815 x 945"},
        {"start-up " + std::to_string(static_cast<int>(d.StartUpPosition())), "start-up 1"},
        {d.Label1.Caption(), "You mistyped the value. Please re-enter:"},
        {Placed(d.Label1), "120, 120; 1695 x 495"},
        {d.Label1.Font().Name + " " + Num(d.Label1.Font().Size), "Arial 8.25"},
        {"back style " + std::to_string(d.Label1.BackStyle()), "back style 0"},
        {d.cmdOK.Caption(), "OK"},
        {Placed(d.cmdOK), "600, 600; 615 x 255"},
        {"default " + std::to_string(d.cmdOK.Default()), "default 1"},
        {std::to_string(d.cmdOK.BackColor()) + " style " + std::to_string(d.cmdOK.Style()),
         std::to_string(0xC0FFFF) + " style 1"},
    };
    for (const auto& [actual, designed] : rows) EXPECT_EQ(actual, designed);
}

TEST_F(FrmDecideTest, NeverShownReadsNotCancelled) {
    frmDecide d;
    EXPECT_FALSE(d.bCancelled());
    EXPECT_FALSE(d.Loaded());
}

TEST_F(FrmDecideTest, OkOrEnterSetsCancelledAndEndsTheModalShow) {
    // Enter names no control: it reaches cmdOK only because that is the default button, so both
    // steps must end in the same state.
    const reference::UserStep steps[] = {{"press", "cmdOK", ""}, {"key", "", "Enter"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.action);
        frmDecide d;
        platform->Queue("frmDecide", step);
        d.Show(true, 0);
        EXPECT_TRUE(d.bCancelled());
        EXPECT_FALSE(d.IsModalOpen());
        EXPECT_FALSE(d.Visible());
        EXPECT_FALSE(platform->ScriptFailed());
    }
    // One modal show for each of the two steps above.
    EXPECT_EQ(reference::TheJournal().OfKind("ShowModal").size(), 2u);
    EXPECT_EQ(reference::TheJournal().OfKind("ShowModal")[0]["window"], "frmDecide");
}

TEST_F(FrmDecideTest, TheTitleBarOffersNoWayOut) {
    frmDecide d;
    d.Show(true, 0);  // nothing scripted: the platform tries the title bar, which the prompt lacks
    EXPECT_TRUE(platform->ScriptFailed());
    EXPECT_FALSE(d.bCancelled());
    EXPECT_TRUE(d.Loaded());
}

TEST_F(FrmDecideTest, OpensCentredOnItsOwner) {
    class Owner : public ui::Form {
    public:
        Owner() : Form("frmOwner") {
            Move(1000, 2000, 6000, 4000);
            EndDesign();
        }
    } owner;
    frmDecide d;
    platform->Queue("frmDecide", {"press", "cmdOK", ""});
    d.Show(true, owner.hWnd());
    // The owner's origin plus half the spare room: 1000 + 4185 / 2 = 3092.5 across and 2000 + 3055
    // / 2 = 3527.5 down.
    EXPECT_FLOAT_EQ(d.Left(), 1000 + (6000 - 1815) / 2.0f);
    EXPECT_FLOAT_EQ(d.Top(), 2000 + (4000 - 945) / 2.0f);
}

TEST_F(FrmDecideTest, LoadAppliesTheCharacterSetRule) {
    // The locale has to be set before Load, since OnLoad applies the character set; the typeface
    // must come through unchanged.
    platform->lcid = 1041;
    frmDecide d;
    d.Load();
    EXPECT_EQ(d.Label1.Font().Charset, 128);
    EXPECT_EQ(d.cmdOK.Font().Charset, 128);
    EXPECT_EQ(d.Label1.Font().Name, "Arial");
}

}  // namespace
}  // namespace ru380labels
