#include "RU380Labels/formatpainter/frmUpdateFormat.h"

#include <gtest/gtest.h>

#include "RU380Labels/formatpainter/CEventHandlerExcursion.h"
#include "RU380Labels/formatpainter/CTimeSlice.h"
#include "RU380Labels/reference_host/testing/PainterTestWorld.h"

namespace ru380labels {
namespace {
// A namespace of its own, so that sources built together with this one cannot collide with it.
namespace frm_update_format_test {

using namespace paintertest;

class UpdateWindowTest : public HostTest {
protected:
    UpdateWindowTest() : world(host) { TheJournal().Clear(); }

    Ref<host::SmartTextField> FieldOf(const std::string& textBox) {
        auto field = host::CreateObject<host::SmartTextField>(host::kSmartTextFieldClass);
        EXPECT_TRUE(field->Attach(world.Box(textBox))) << textBox;
        return field;
    }
    // A window filled as the context fills it; the fields are attached before anything is broken.
    std::unique_ptr<frmUpdateFormat> Filled(const std::vector<std::string>& textBoxes, const std::string& format) {
        auto form = std::make_unique<frmUpdateFormat>();
        Ref<host::IKXDwgApp> server = host.server;
        form->Initialise(server);
        form->Format(format);
        for (const auto& name : textBoxes) {
            auto field = FieldOf(name);
            form->AddField(field);
        }
        EXPECT_EQ(form->FieldCount(), static_cast<int32_t>(textBoxes.size()));
        return form;
    }
    // Shows the window for the fields as the context does; answers the platform time it was up.
    uint64_t Paint(const std::vector<std::string>& textBoxes, const std::string& format) {
        auto form = Filled(textBoxes, format);
        TheJournal().Clear();
        const uint64_t shown = host.platform->tick;
        form->Show(true);
        EXPECT_FALSE(form->Visible());
        EXPECT_TRUE(form->Loaded());  // hidden, not unloaded
        EXPECT_EQ(form->MousePointer(), kArrowHourglassPointer);
        return host.platform->tick - shown;
    }
    uint32_t Slept() const {
        uint32_t ms = 0;
        for (const auto& e : TheJournal().OfKind("Sleep")) ms += static_cast<uint32_t>(std::stoul(e["ms"]));
        return ms;
    }

    World world;
};

TEST_F(UpdateWindowTest, LooksAsDesigned) {
    frmUpdateFormat form;
    EXPECT_EQ(form.Caption(), "Updating Format");
    EXPECT_EQ(form.BorderStyle(), ui::BorderStyle::None);
    EXPECT_FALSE(form.ControlBox());
    EXPECT_FALSE(form.ShowInTaskbar());
    EXPECT_EQ(form.BackColor(), ui::color::Desktop);
    EXPECT_EQ((std::vector<float>{form.Left(), form.Top(), form.Width(), form.Height()}),
              (std::vector<float>{0, 0, 1785, 585}));
    EXPECT_EQ(form.Label1.Caption(), "Updating...");
    EXPECT_EQ((std::vector<float>{form.Label1.Left(), form.Label1.Top(), form.Label1.Width(), form.Label1.Height()}),
              (std::vector<float>{240, 120, 3015, 255}));
    EXPECT_EQ(form.Label1.ForeColor(), ui::color::HighlightText);
    EXPECT_EQ(form.Label1.BackColor(), ui::color::Desktop);
}

TEST_F(UpdateWindowTest, WritesStoresAndNamesEachFieldWithEventsOff) {
    host.Activate(host.AddDocument("D2", "DOC-2"));  // each change goes to its text box's own document
    const uint64_t up = Paint({"B.R1", "B.R2"}, "0.0#");
    EXPECT_EQ(world.StoredFormat("B.R1"), "0.0#");
    EXPECT_EQ(world.StoredFormat("B.R2"), "0.0#");
    EXPECT_EQ(world.Box("B.R2")->text, "2.25");
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(KindsAmong({"EventHandling", "StatusBar", "Batch.Begin", "Batch.AddChange", "Batch.Commit", "Sleep"}),
              (std::vector<std::string>{"EventHandling", "StatusBar", "Batch.AddChange", "StatusBar", "Batch.AddChange",
                                        "EventHandling", "Sleep", "Sleep", "Sleep", "Sleep", "Sleep", "Sleep"}));
    EXPECT_EQ(host.app->statusBar, "Updating R2 name");  // the last field stays named
    for (const auto& change : TheJournal().OfKind("Batch.AddChange")) EXPECT_EQ(change["document"], "D1");
    EXPECT_TRUE(host.server->eventHandling->enabled);
    // The updates take no platform time: the window waits out the minimum in 30 ms steps.
    EXPECT_GE(up, 150u);
    EXPECT_EQ(Slept(), 180u);
}

TEST_F(UpdateWindowTest, SlowUpdatesCloseTheWindowRightAfterThem) {
    auto record = host.RecordOf(world.document);
    auto redraw = record->onCommitted;
    record->onCommitted = [&](const std::vector<Ref<IObject>>& changes) {
        host.platform->tick += 100;  // each change takes 100 ms
        redraw(changes);
    };
    EXPECT_EQ(Paint({"B.R1", "B.R2"}, "0"), 200u);
    EXPECT_EQ(Slept(), 0u);
}

TEST_F(UpdateWindowTest, TheWaitHoldsAcrossTheTickCountWrapping) {
    // Where the 32-bit count turns negative, where it wraps to zero, and an ordinary time.
    for (const uint64_t start : {(uint64_t{1} << 31) - 50, (uint64_t{1} << 32) - 50, uint64_t{100000}}) {
        host.platform->tick = start;
        EXPECT_EQ(Paint({"B.R1"}, "0"), 180u) << start;
        EXPECT_TRUE(Reports().empty()) << start;
    }
}

TEST_F(UpdateWindowTest, AFailingFieldDoesNotStopTheOthers) {
    // The middle field's record is gone from its label on the data server.
    auto form = Filled({"B.R1", "B.R2", "B.I1"}, "0.00");
    host.RecordOf(Ref<RefDrawingObject>(world.b))->fields.erase("R2");
    form->Show(true);
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["procedure"], "frmUpdating::UpdateField");
    EXPECT_EQ(reports[0]["source"], "LabelRecord");
    EXPECT_EQ(world.StoredFormat("B.R1"), "0.00");
    EXPECT_EQ(world.StoredFormat("B.I1"), "0.00");
    EXPECT_EQ(host.app->statusBar, "Updating I1 name");
    EXPECT_TRUE(host.server->eventHandling->enabled);

    // A status bar that cannot be written to: reported, and that field is still updated.
    TheJournal().Clear();
    form = Filled({"B.R1"}, "0.000");
    TheFaults().FailMemberCall("RADApplication.StatusBar", 1, Failure(5, "RADApplication", "No status bar"));
    form->Show(true);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0]["procedure"], "frmUpdating::UpdateFields");
    EXPECT_EQ(world.StoredFormat("B.R1"), "0.000");
}

// A clock that stands still: sleeping alone ends the wait once it covers the minimum.
class StoppedClock : public reference::ReferencePlatform {
public:
    void Sleep(uint32_t milliseconds) override {
        ReferencePlatform::Sleep(milliseconds);
        tick -= milliseconds;
    }
};

TEST_F(UpdateWindowTest, AClockThatStandsStillCannotKeepTheWindowUp) {
    auto form = Filled({}, "0");
    host::InstallPlatform(MakeRef<StoppedClock>());
    form->Show(true);
    host::InstallPlatform(host.platform);
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(TheJournal().OfKind("Sleep").size(), 6u);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(UpdateWindowTest, EveryActivateStepRunsAfterAFailure) {
    // The first outside call, letting pending messages through, fails: the rest still runs.
    auto form = Filled({"B.R1"}, "0");
    form->Load();  // loading asks the locale, which fails quietly
    TheJournal().Clear();
    TheFaults().FailMemberCall("Platform.DoEvents", 1,
                               Failure(-2147467259, "Platform.DoEvents", "Injected failure in Platform.DoEvents"));
    form->Show(true);
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["procedure"], "frmUpdating::Form_Activate");
    EXPECT_EQ(reports[0]["source"], "Platform.DoEvents");
    EXPECT_EQ(world.StoredFormat("B.R1"), "0");
    EXPECT_FALSE(form->Visible());
}

TEST_F(UpdateWindowTest, TimeSliceKeepsItsEndOnTheWrappingCounter) {
    CTimeSlice never;
    EXPECT_TRUE(never.Expired());  // the clock is past 0
    EXPECT_EQ(never.EndTick(), 0);

    host.platform->tick = (uint64_t{1} << 32) - 50;
    CTimeSlice slice;
    int32_t duration = 150;
    slice.Start(duration);
    EXPECT_EQ(slice.EndTick(), 100);  // the end as the 32-bit count will show it
    EXPECT_FALSE(slice.Expired());
    host.platform->tick += 150;
    EXPECT_FALSE(slice.Expired());
    host.platform->tick += 1;
    EXPECT_TRUE(slice.Expired());
    EXPECT_TRUE(Reports().empty());

    TheFaults().FailCall(1);
    EXPECT_FALSE(slice.Expired());
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0]["procedure"], "CTimeSlice::Expired");
}

TEST_F(UpdateWindowTest, ExcursionRestoresWhatItFound) {
    auto& handling = *host.server->eventHandling;
    Ref<host::IKXDwgApp> server = host.server;
    bool off = false, on = true;
    {
        // A second Start first finishes the first: back to on, then recorded and off again.
        CEventHandlerExcursion excursion;
        excursion.Start(server, off);
        handling.enabled = true;  // someone switched it on meanwhile
        excursion.Start(server, off);
        TheJournal().Clear();
        excursion.Finish();
        EXPECT_TRUE(handling.enabled);
        ASSERT_EQ(TheJournal().OfKind("EventHandling").size(), 1u);
        EXPECT_EQ(TheJournal().OfKind("EventHandling")[0]["enabled"], "True");
        excursion.Finish();  // idle: nothing
        EXPECT_EQ(TheJournal().OfKind("EventHandling").size(), 1u);
    }
    {
        handling.enabled = false;
        CEventHandlerExcursion excursion;
        excursion.Start(server, on);
        EXPECT_TRUE(handling.enabled);
        // Released without Finish: the state from before the Start comes back.
    }
    EXPECT_FALSE(handling.enabled);
    EXPECT_TRUE(Reports().empty());
}

}  // namespace frm_update_format_test
}  // namespace
}  // namespace ru380labels
