/*
 * Runs the label refresh, the repaint and the units-field lookup against the reference host, then
 * checks the texts, the reports and the journal of host calls. The fixtures build a World on the
 * host, to which the tests add labels, windows or odd objects before calling the function.
 * Failures come from bad data, from a detached field or from TheFaults, armed with the number of
 * the call that is to fail. The sweep at the end of the refresh tests rebuilds everything for each
 * run, so no run inherits state from the one before.
 */
#include "RU380Labels/fields/LabelUtilities.h"

#include <gtest/gtest.h>

#include <memory>

#include "RU380Labels/reference_host/testing/FieldsTestWorld.h"
#include "RU380Labels/reference_host/SmartTextLibrary.h"
#include "RU380Labels/reference_host/testing/HostTest.h"

namespace ru380labels {
namespace {
// A namespace of its own, so that sources built together with this one cannot collide with it.
namespace label_utilities_test {

using namespace reference;
using fieldstest::World;

class RefreshLabelsTest : public HostTest {
protected:
    World world{host};
    host::LabelDisplayOptions options;

    void Refresh() { RefreshLabels(host.server, world.document, options); }
    // Counts the journal's CreateObject entries for one class, which tells a reused object from
    // one made anew for each text box.
    size_t Created(const std::string& className) {
        size_t n = 0;
        for (const auto& e : TheJournal().OfKind("CreateObject")) n += e["class"] == className;
        return n;
    }
};

TEST_F(RefreshLabelsTest, RewritesTheLabelsOfTheActiveSheetOnlyWithOneObjectOfEachKind) {
    // AddLabel hands back the value text box and the units text box; with no unit given, the units
    // text comes out as "bar".
    const auto [p1, u1] = world.AddLabel("L1", 16.0);
    const auto [p2, u2] = world.AddLabel("L2", 12.25, "kPa");
    // Passed over: a text box outside any symbol, a plain text box in a label, another kind of object.
    auto loose = host.AddTextBox({}, world.sheet, "loose", "old", {});
    // Carries a field's attribute set, so its place outside a symbol is what must keep it from
    // being rewritten.
    loose->EnsureAttributeSet("_SmartText")->values = {{"ItemFilter", "Field"}, {"Id", "P"}};
    auto label = host.AddLabel(world.sheet, "L3", "LBL-L3");
    auto plain = host.AddTextBox(label, world.sheet, "caption", "Pump", {});
    world.sheet->objects->items.push_back(MakeRef<RefPlainObject>(12345));
    // A label on a sheet that is not the active one.
    auto other = host.AddSheet(world.document, "Sheet 2");
    auto away = host.AddLabel(other, "L4", "LBL-L4");
    // A genuine field with the value 1.0: a walk that strayed onto this sheet would replace "old".
    auto awayBox = host.AddFieldTextBox(away, fieldstest::RealField("P", 1.0), {});
    awayBox->text = "old";
    // Joins the window the world already has, hence the two Repaint entries expected below.
    host.AddWindow(world.document, 0);
    options.DisplayUndefinedValue = host::kVariantTrue;

    // Counting is switched on only now, so calls made while building the sheet stay out of the
    // totals.
    TheFaults().CountMembers(true);
    Refresh();

    // Each binding of the one field object and the one units-field object is undone after its refresh.
    for (const char* object : {"SmartTextField", "SmartTextUnitsField"}) {
        const std::string o = object;
        // Two labels with one field and one units field each make 2 calls of every kind; the text
        // boxes passed over add none.
        EXPECT_EQ(TheFaults().CallsOf(o + ".Attach"), 2u) << o;
        EXPECT_EQ(TheFaults().CallsOf(o + ".Refresh"), 2u) << o;
        EXPECT_EQ(TheFaults().CallsOf(o + ".Detach"), 2u) << o;
    }
    TheFaults().CountMembers(false);
    EXPECT_EQ(p1->text, "16.0");
    EXPECT_EQ(u1->text, "bar");
    EXPECT_EQ(p2->text, "12.2");  // "0.0", half to even on 12.25
    EXPECT_EQ(u2->text, "kPa");
    EXPECT_EQ(loose->text, "old");
    EXPECT_EQ(plain->text, "Pump");
    EXPECT_EQ(awayBox->text, "old");
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(Created(host::kSmartTextFieldClass), 1u);
    EXPECT_EQ(Created(host::kSmartTextUnitsFieldClass), 1u);
    EXPECT_EQ(Created(host::kValueFormatterClass), 1u);
    // Screen off, events off, screen restored, events restored, then one repaint for each of the
    // two windows.
    EXPECT_EQ(KindsAmong({"ScreenUpdating", "EventHandling", "Repaint"}),
              (std::vector<std::string>{"ScreenUpdating", "EventHandling", "ScreenUpdating", "EventHandling",
                                        "Repaint", "Repaint"}));
}

// A text box whose attribute sets cannot be asked for: IsField and then IsUnitsField each look
// for the set, each lookup reports, and the walk goes on to the next label.
class UnaskableTextBox : public RefPlainObject {
public:
    UnaskableTextBox() : RefPlainObject(host::kTypeTextBox) {}
    // Raises whatever set is asked for. The lookup reports this itself, so RefreshLabels sees no
    // failure and its walk does not end.
    bool IsAttributeSetPresent(const std::string&) override { Raise(err::NotSupported, "UnaskableTextBox"); }
};

TEST_F(RefreshLabelsTest, EachTextBoxIsAskedAsAFieldThenAsAUnitsField) {
    auto label = host.AddLabel(world.sheet, "L0", "LBL-L0");
    label->Add(MakeRef<UnaskableTextBox>());
    const auto [p1, u1] = world.AddLabel("L1", 16.0);
    p1->text = u1->text = "old";

    Refresh();

    const auto r = Reports();
    // One report for each of the two questions. Had the first failure ended the walk, L1 would
    // still read "old" below.
    ASSERT_EQ(r.size(), 2u);
    for (const auto& report : r) {
        EXPECT_EQ(report["procedure"], "CKXField::SmartTextAttributeSet");
        EXPECT_EQ(report["number"], "438");
    }
    EXPECT_EQ(p1->text, "16.0");
    EXPECT_EQ(u1->text, "bar");
}

TEST_F(RefreshLabelsTest, RestoresScreenUpdatingAndEventHandlingToWhatTheyWere) {
    world.AddLabel("L1", 1.0);
    // All four starting states are tried, because a refresh that simply switched both on at the
    // end would pass only for true and true.
    for (bool screen : {true, false})
        for (bool events : {true, false}) {
            host.app->screenUpdating = screen;
            host.server->eventHandling->enabled = events;
            Refresh();
            EXPECT_EQ(host.app->screenUpdating, screen);
            EXPECT_EQ(host.server->eventHandling->enabled, events);
        }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(RefreshLabelsTest, SheetOfMoreThan32767ObjectsIsRefreshed) {
    // The label is added after 40000 other objects, so its texts change only if the index gets
    // past 32767, the largest 16-bit value.
    for (int i = 0; i < 40000; ++i) world.sheet->objects->items.push_back(MakeRef<RefPlainObject>(1));
    const auto [field, units] = world.AddLabel("Last", 5.0);
    Refresh();
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(field->text, "5.0");
    EXPECT_EQ(units->text, "bar");
}

TEST_F(RefreshLabelsTest, FailureOnOneTextBoxStopsTheWalkAndStillCleansUp) {
    const auto [first, firstUnits] = world.AddLabel("L1", 1.0);
    // This value cannot become a number, so refreshing the field raises 13, a type mismatch.
    const auto [bad, badUnits] = world.AddLabel("L2", Variant("not a number"));
    const auto [third, thirdUnits] = world.AddLabel("L3", 3.0);
    host.server->eventHandling->enabled = true;

    Refresh();

    EXPECT_EQ(first->text, "1.0");
    EXPECT_EQ(firstUnits->text, "bar");
    // The walk ended at the bad value: its own text, the units text beside it and the whole third
    // label are unchanged, while the first label keeps its new texts.
    EXPECT_EQ(bad->text, "old");
    EXPECT_EQ(badUnits->text, "old");
    EXPECT_EQ(third->text, "old");
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0]["procedure"], "RefreshLabels");
    EXPECT_EQ(Reports()[0]["number"], "13");
    EXPECT_EQ(Reports()[0]["helpFile"], "");
    EXPECT_TRUE(host.app->screenUpdating);
    EXPECT_TRUE(host.server->eventHandling->enabled);
    EXPECT_EQ(world.window->repaints, 1);
}

TEST_F(RefreshLabelsTest, FailureBeforeScreenUpdatingIsSwitchedLeavesBothUntouched) {
    const auto [field, units] = world.AddLabel("L1", 1.0);
    // Call 1 reads the application and call 2 makes the formatter; the screen is switched only
    // after both, so the journal must show no switch at all.
    TheFaults().FailCall(2);  // creating the value formatter
    Refresh();
    EXPECT_EQ(TheFaults().ReachedMember(), "Platform.CreateObject");
    TheFaults().Disarm();
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0]["procedure"], "RefreshLabels");
    EXPECT_TRUE(TheJournal().OfKind("ScreenUpdating").empty());
    EXPECT_TRUE(TheJournal().OfKind("EventHandling").empty());
    EXPECT_EQ(field->text, "old");
    // The repaint does not depend on the set-up, so it happens even though no text was rewritten.
    EXPECT_EQ(world.window->repaints, 1);
}

TEST_F(RefreshLabelsTest, RepaintGoesOnPastAFailingWindow) {
    auto second = host.AddWindow(world.document, 0);
    TheFaults().FailCall(4);  // Windows, Count, Item(1), Repaint of the first window
    RepaintDocument(world.document);
    EXPECT_EQ(TheFaults().ReachedMember(), "Window.Repaint");
    TheFaults().Disarm();
    EXPECT_EQ(world.window->repaints, 0);
    EXPECT_EQ(second->repaints, 1);
    // RepaintDocument ignores its failures instead of trapping them, so even the failed window
    // leaves no report.
    EXPECT_TRUE(Reports().empty());
}

// Every run of a refresh with one failing call: nothing escapes, at most one report, screen
// updating and event handling back as they were (unless restoring them was the failing call).
TEST(RefreshLabelsSweep, EveryFailingCallEndsCleanly) {
    std::unique_ptr<ReferenceHost> h;
    std::unique_ptr<World> w;
    host::LabelDisplayOptions options;
    const auto result = Sweep(
        [&] {
            // The world is built on the host, so it goes before the host is replaced; the end of
            // the test keeps the same order.
            w.reset();
            h = std::make_unique<ReferenceHost>();
            w = std::make_unique<World>(*h);
            w->AddLabel("L1", 1.0);
            w->AddLabel("L2", 2.0);
            h->app->screenUpdating = true;
            h->server->eventHandling->enabled = true;
            UnloadErrorService();
            // Drops the entries made while building the world, so that the reports counted later
            // come from the refresh alone.
            TheJournal().Clear();
        },
        [&](uint64_t n) {
            EXPECT_NO_THROW(RefreshLabels(h->server, w->document, options)) << "run " << n;
            const auto reports = TheJournal().OfKind("ReportError").size();
            const std::string member = TheFaults().ReachedMember();
            EXPECT_LE(reports, 1u) << "run " << n << " at " << member;
            // A call that failed without a report points to a step that ignores failures: a
            // restore or the repaint.
            const bool restoreFailed = reports == 0 && TheFaults().Reached();
            EXPECT_TRUE(h->app->screenUpdating || (restoreFailed && member == "RADApplication.ScreenUpdating"))
                << "run " << n << " at " << member;
            // Restoring goes through two calls, fetching EventHandling and then SetEnabled; a
            // failure in either leaves events off.
            EXPECT_TRUE(h->server->eventHandling->enabled ||
                        (restoreFailed && (member == "EventHandling.SetEnabled" || member == "IKXDwgApp.EventHandling")))
                << "run " << n << " at " << member;
        });
    // Keeps the test from passing when the sweep ends after hardly any calls.
    EXPECT_GT(result.runs, 20u);
    w.reset();
    h.reset();
}

// The fields made here share one symbol with the units text boxes, because the lookup searches
// only the field's own symbol.
class FindUnitsFieldTest : public HostTest {
protected:
    World world{host};
    Ref<RefSymbol> label = host.AddLabel(world.sheet, "L", "LBL-L");

    Ref<host::SmartTextField> FieldWantingUnits(const std::string& unitsFieldId) {
        // The counter names the fields F1, F2 and so on, so each field added to the label has its
        // own identifier.
        auto tb = host.AddFieldTextBox(label, fieldstest::RealField("F" + std::to_string(++fields_), 1.0, "0",
                                                                    unitsFieldId),
                                       {});
        auto field = host::CreateObject<host::SmartTextField>(host::kSmartTextFieldClass);
        EXPECT_TRUE(field->Attach(tb));
        // Handed over still attached, since the lookup goes from the field through its text box to
        // the symbol.
        return field;
    }
    int fields_ = 0;
};

TEST_F(FindUnitsFieldTest, FindsTheFirstUnitsFieldWithTheTrimmedIdentifier) {
    auto a = host.AddUnitsTextBox(label, fieldstest::Units("A", "bar"), {});
    auto b1 = host.AddUnitsTextBox(label, fieldstest::Units("B", "kPa"), {});
    auto b2 = host.AddUnitsTextBox(label, fieldstest::Units("B", "psi"), {});
    auto blank = host.AddUnitsTextBox(label, fieldstest::Units(" ", "m"), {});
    host.AddUnitsTextBox(label, fieldstest::Units("", "ft"), {});
    struct Case {
        const char* wanted;
        Ref<RefTextBox> found;
    } cases[] = {{"A", a}, {" A ", a}, {"B", b1}, {"", blank}, {"  ", blank}, {"Z", {}}, {"a", {}}};
    // "B" must give b1, which comes before b2. Both "" and "  " give the text box with identifier
    // " ", as it comes before the one with an empty identifier. "Z" and the lower-case "a" find
    // nothing.
    for (const auto& c : cases) {
        const auto units = FindUnitsFieldByIDInInstancedLabel(FieldWantingUnits(c.wanted));
        if (c.found.IsNothing()) {
            EXPECT_TRUE(units.IsNothing()) << "\"" << c.wanted << "\"";
        } else {
            ASSERT_FALSE(units.IsNothing()) << "\"" << c.wanted << "\"";
            // Compares the text boxes themselves, since b1 and b2 carry the same identifier and
            // only their identity tells them apart.
            EXPECT_EQ(units->TextBox().Identity(), c.found.Identity()) << "\"" << c.wanted << "\"";
        }
    }
    (void)b2;
    EXPECT_TRUE(Reports().empty());
}

TEST_F(FindUnitsFieldTest, DetachedFieldIsReportedWithHelpAndFindsNothing) {
    host.AddUnitsTextBox(label, fieldstest::Units("A", "bar"), {});
    auto field = FieldWantingUnits("A");
    // A detached field raises 91 inside the trap, so the caller gets a report and Nothing although
    // a matching units field exists.
    field->Detach();
    EXPECT_TRUE(FindUnitsFieldByIDInInstancedLabel(field).IsNothing());
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0]["procedure"], "FindUnitsFieldByIDInInstancedLabel");
    EXPECT_EQ(Reports()[0]["number"], "91");
}

}  // namespace label_utilities_test
}  // namespace
}  // namespace ru380labels
