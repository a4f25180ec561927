#include "RU380Labels/ui/OutsideControl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "RU380Labels/host/FormatControls.h"
#include "RU380Labels/reference_host/testing/HostTest.h"
#include "RU380Labels/ui/CommandButton.h"
#include "RU380Labels/ui/Form.h"
#include "RU380Labels/ui/TabControl.h"
#include "RU380Labels/ui/TextBox.h"

namespace ru380labels::ui {
namespace {

using ::testing::ElementsAre;

// A form with a text box, an outside format control on page 1 of a tab control and two buttons.
class HostingForm : public Form {
public:
    HostingForm() : Form("frmHosting") {
        Add(txtValue, "txtValue");
        format.ClassName(host::kRealFormatControlClass);
        format.Move(3000, 840, 1335, 1095);
        Add(format, "KXCRealFormatCtl");
        Add(cmdOK, "cmdOK");
        cmdCancel.CausesValidation(false);
        Add(cmdCancel, "cmdCancel");
        tab.Tabs(2);
        Add(tab, "tab");
        tab.AddToPage(format, 1);
        EndDesign();
        for (Control* c : std::initializer_list<Control*>{&txtValue, &format, &cmdOK, &cmdCancel}) {
            const std::string n = c->Name();
            c->LostFocus = [this, n] {
                log.push_back(n + ".LostFocus->" + (FocusGoingTo() ? FocusGoingTo()->Name() : "?"));
            };
        }
        cmdOK.Click = [this] { Hide(); };
    }
    void OnGotFocus() override { log.push_back("Form.GotFocus"); }

    TextBox txtValue;
    OutsideControl format;
    CommandButton cmdOK, cmdCancel;
    TabControl tab;
    std::vector<std::string> log;
};

class OutsideControlTest : public reference::HostTest {};

TEST_F(OutsideControlTest, TheHostedObjectTakesItsPlaceFromTheSiteAndIsMadeAfreshForEachLoad) {
    HostingForm f;
    const auto control = CastRef<host::FormatControl>(f.format.Object());
    ASSERT_TRUE(control);
    EXPECT_EQ(control->Left(), 3000);
    EXPECT_EQ(control->Height(), 1095);
    control->Top(500);
    control->Visible(false);
    EXPECT_EQ(f.format.Top(), 500);
    EXPECT_FALSE(f.format.Visible());
    EXPECT_EQ(f.format.Object().get(), control.get()) << "one object per load";
    f.Unload();
    EXPECT_EQ(control->Top(), 0) << "dropped from the form, it keeps its own place";
    const auto again = CastRef<host::FormatControl>(f.format.Object());
    EXPECT_NE(again.get(), control.get());
    EXPECT_EQ(again->Top(), 840) << "the new load starts from the design";
}

TEST_F(OutsideControlTest, ItIsReachableOnItsPageOnlyTakesTheFocusAndIsTypedInto) {
    HostingForm f;
    host.platform->Queue("frmHosting", {"type", "KXCRealFormatCtl", "0.00"});  // page 0 is current
    host.platform->Queue("frmHosting", {"tab", "tab", "1"});
    host.platform->Queue("frmHosting", {"type", "KXCRealFormatCtl", "0.00"});
    host.platform->Queue("frmHosting", {"type", "KXCRealFormatCtl", "not a format"});
    host.platform->Queue("frmHosting", {"key", "", "Tab"});
    host.platform->Queue("frmHosting", {"focus", "", ""});
    host.platform->Queue("frmHosting", {"press", "cmdOK", ""});
    f.Show(true);
    ASSERT_EQ(host.platform->ScriptFailures().size(), 1u);
    EXPECT_THAT(host.platform->ScriptFailures()[0], ::testing::HasSubstr("hidden or disabled"));
    const auto control = CastRef<host::FormatControl>(f.format.Object());
    EXPECT_EQ(control->FormatText(), "not a format");
    EXPECT_EQ(control->Format(), "0.00") << "a text that is no format is not chosen";
    // The page tab takes the focus, then the format control; Tab goes on to OK.
    EXPECT_THAT(f.log, ElementsAre("txtValue.LostFocus->tab", "KXCRealFormatCtl.LostFocus->cmdOK",
                                   "Form.GotFocus"));
}

// During LostFocus the form names the control the focus goes to, so a move onto Cancel by Tab,
// by "focus" or by a press looks the same to the control losing it.
TEST_F(OutsideControlTest, LostFocusKnowsWhereTheFocusIsGoing) {
    HostingForm f;
    host.platform->Queue("frmHosting", {"focus", "cmdCancel", ""});
    host.platform->Queue("frmHosting", {"focus", "txtValue", ""});
    host.platform->Queue("frmHosting", {"press", "cmdCancel", ""});
    host.platform->Queue("frmHosting", {"press", "cmdOK", ""});
    f.Show(true);
    EXPECT_FALSE(host.platform->ScriptFailed());
    EXPECT_THAT(f.log, ElementsAre("txtValue.LostFocus->cmdCancel", "cmdCancel.LostFocus->txtValue",
                                   "txtValue.LostFocus->cmdCancel", "cmdCancel.LostFocus->cmdOK"));
    EXPECT_EQ(f.FocusGoingTo(), nullptr);
}

// Printing a window lists it and then each control with what it shows and where it is, each value
// of its own type (texts quoted here, numbers bare, Empty for what is not there); printing creates
// nothing and loads nothing.
TEST_F(OutsideControlTest, APictureListsTheWindowAndEachControl) {
    HostingForm f;
    const auto text = [](const host::IModalWindow::Properties& p) {
        std::string t;
        for (const auto& [k, v] : p) t += k + "=" + Describe(v) + " ";
        return t;
    };
    ASSERT_EQ(f.Picture().size(), 1u);
    EXPECT_EQ(text(f.Picture()[0]), "window=\"frmHosting\" loaded=False ");
    EXPECT_FALSE(f.Loaded());
    f.Caption("Hosting");
    f.Move(45, 45, 6000, 3000);
    f.txtValue.Text("16.0");
    const auto picture = f.Picture();
    ASSERT_EQ(picture.size(), 6u);
    EXPECT_EQ(text(picture[0]),
              "window=\"frmHosting\" caption=\"Hosting\" left=45 top=45 width=6000 height=3000 scaleWidth=5880 "
              "scaleHeight=2535 visible=False active=Empty ");
    EXPECT_EQ(text(picture[1]), "name=\"txtValue\" type=\"TextBox\" text=\"16.0\" left=0 top=0 width=1215 height=315 "
                                "visible=True enabled=True ");
    EXPECT_EQ(text(picture[2]),
              "name=\"KXCRealFormatCtl\" type=\"OutsideControl\" class=\"KXCGenericSvcsCtl.KXCRealFormatCtl\" "
              "text=Empty left=3000 top=840 width=1335 height=1095 visible=True enabled=True container=\"tab\" onPage=1 ");
    EXPECT_EQ(text(picture[5]), "name=\"tab\" type=\"TabControl\" page=0 pageCaption=\"Tab 0\" left=0 top=0 width=1215 "
                                "height=315 visible=True enabled=True ");
    EXPECT_EQ(picture[1][3].second.Type(), VarType::Double);  // twips
    EXPECT_EQ(picture[1][7].second.Type(), VarType::Boolean);
    EXPECT_EQ(reference::TheJournal().OfKind("CreateObject").size(), 0u);
}

}  // namespace
}  // namespace ru380labels::ui
