#include "fieldedit/frmDecide.h"

#include <gtest/gtest.h>

#include "reference_host/Journal.h"
#include "reference_host/ReferencePlatform.h"
#include "reference_host/testing/HostTest.h"

namespace ru380labels {
namespace {

class FrmDecideTest : public reference::HostTest {
protected:
    reference::ReferencePlatform* platform = host.platform.get();
};

TEST_F(FrmDecideTest, NeverShownReadsNotCancelled) {
    frmDecide d;
    EXPECT_FALSE(d.bCancelled());
    EXPECT_FALSE(d.Loaded());
}

TEST_F(FrmDecideTest, OkOrEnterSetsCancelledAndEndsTheModalShow) {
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
    EXPECT_FLOAT_EQ(d.Left(), 1000 + (6000 - 1815) / 2.0f);
    EXPECT_FLOAT_EQ(d.Top(), 2000 + (4000 - 945) / 2.0f);
}

TEST_F(FrmDecideTest, LoadAppliesTheCharacterSetRule) {
    platform->lcid = 1041;
    frmDecide d;
    d.Load();
    EXPECT_EQ(d.Label1.Font().Charset, 128);
    EXPECT_EQ(d.cmdOK.Font().Charset, 128);
    EXPECT_EQ(d.Label1.Font().Name, "Arial");
}

}  // namespace
}  // namespace ru380labels
