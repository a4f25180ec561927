// The widgets together on one form, as a dialog uses them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "RU380Labels/base/Text.h"
#include "RU380Labels/reference_host/ReferencePlatform.h"
#include "RU380Labels/ui/CheckBox.h"
#include "RU380Labels/ui/ComboBox.h"
#include "RU380Labels/ui/DTPicker.h"
#include "RU380Labels/ui/Form.h"
#include "RU380Labels/ui/HostControlSlot.h"
#include "RU380Labels/ui/ImageList.h"
#include "RU380Labels/ui/ListView.h"
#include "RU380Labels/ui/TabControl.h"
#include "RU380Labels/ui/TabStrip.h"
#include "RU380Labels/ui/TextBox.h"

namespace ru380labels::ui {
namespace {

using ::testing::ElementsAre;

// Returns the number of the Failure that f throws, or 0 when f finishes normally, so a test can
// compare one value for both outcomes. Only Failure is caught: an exception of another type passes
// through and fails the calling test instead of being taken for an expected number.
int32_t NumberRaised(const std::function<void()>& f) {
    try {
        f();
    } catch (const Failure& e) {
        return e.Number();
    }
    return 0;
}

// A form built in its constructor the way a dialog is, with a shared log of the events its
// controls raise. The handlers capture this and push into log, so they are valid only while this
// one object lives at its address; do not copy or move a ListForm.
class ListForm : public Form {
public:
    ListForm() : Form("frmList") {
        // Two images are added, so the valid image positions in the header icon test are 1 and 2.
        images.ImageSize(8, 7);
        images.AddImage("up", "triangle pointing up");
        images.AddImage("down", "triangle pointing down");
        Add(images, "ImageList1");
        // The first column shows the row's own text. The other two are sub-items 1 and 2, which is
        // why SubItem(1, 3, ...) is refused and why a sort key of 0 means the row text.
        list.AddColumn("Label Type", 1440);
        list.AddColumn("For Object", 1440);
        list.AddColumn("On Document", 40000);
        Add(list, "lstLabels");
        Add(combo, "cmbValue");
        list2.Style(ComboBox::DropdownList);
        Add(list2, "lstValue");
        tabs.Tabs(2);
        tabs.TabCaption(0, "Information");
        tabs.TabCaption(1, "Status");
        Add(tabs, "tabMore");
        Add(onPage1, "chkOnPage1");
        // Pages count from 0, so this puts the check box on the second page, "Status". It stays
        // unreachable until that page is chosen.
        tabs.AddToPage(onPage1, 1);
        strip.AddTab("&View");
        strip.AddTab("&Print");
        Add(strip, "TabStrip1");
        Add(picker, "DTPicker");
        EndDesign();
        // Handlers are attached after EndDesign, so nothing raised while the form is being set up
        // can appear in log. Tests that compare the whole log rely on it starting empty.
        combo.Change = [this] { log.push_back("combo.Change"); };
        combo.Click = [this] { log.push_back("combo.Click"); };
        list2.Change = [this] { log.push_back("list.Change"); };
        list2.Click = [this] { log.push_back("list.Click"); };
        // The argument is the page being left, not the one arrived at: moving from page 0 to page
        // 1 logs "tabs.Click 0".
        tabs.Click = [this](int32_t previous) { log.push_back("tabs.Click " + std::to_string(previous)); };
        strip.Click = [this] { log.push_back("strip.Click " + strip.SelectedItem().Caption); };
        picker.Change = [this] { log.push_back("picker.Change"); };
        list.ColumnClick = [this](int32_t column) { log.push_back("ColumnClick " + std::to_string(column)); };
        list.DblClick = [this] { log.push_back("DblClick"); };
    }
    ImageList images;
    ListView list;
    ComboBox combo, list2;
    TabControl tabs;
    CheckBox onPage1;
    TabStrip strip;
    DTPicker picker;
    std::vector<std::string> log;
};

// GoogleTest builds the fixture, and with it f, before SetUp, and destroys it after TearDown. The
// form is therefore constructed before this platform is installed and destroyed after it has been
// replaced by null, so neither ListForm's constructor nor its destructor may count on it.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override { host::InstallPlatform(Ref<host::IPlatform>(MakeRef<reference::ReferencePlatform>())); }
    void TearDown() override { host::InstallPlatform(nullptr); }
    ListForm f;
};

TEST_F(ControlsTest, ListViewKeysAreUniqueAndNotNumbers) {
    // The leading quote character is part of the key and keeps it from being all digits; the bare
    // "17" below is refused.
    f.list.AddItem("\"17", "Tag label");
    try {
        f.list.AddItem("\"17", "again");
        FAIL() << "duplicate key accepted";
    } catch (const Failure& e) {
        EXPECT_EQ(e.Number(), 35602);
        EXPECT_EQ(e.Description(), "Key is not unique in collection");
    }
    // The refused duplicate must leave no row behind.
    EXPECT_EQ(f.list.ItemCount(), 1);
    EXPECT_EQ(NumberRaised([&] { f.list.AddItem("17", "digits only"); }), 35603);
    EXPECT_EQ(f.list.IndexOfKey("\"17"), 1);
    EXPECT_EQ(NumberRaised([&] { f.list.IndexOfKey("\"18"); }), 35601);
    EXPECT_EQ(NumberRaised([&] { f.list.SubItem(1, 3, "x"); }), 380);  // only two sub-item columns
}

TEST_F(ControlsTest, ListViewKeepsRowsSortedByItsKeyAndOrder) {
    f.list.SortKey(1);
    f.list.SortOrder(ListView::Ascending);
    f.list.Sorted(true);
    // Reads the keys by position from 1 to ItemCount, so the result is the order the list itself
    // reports.
    auto order = [&] {
        std::vector<std::string> keys;
        for (int32_t i = 1; i <= f.list.ItemCount(); ++i) keys.push_back(f.list.ItemKey(i));
        return keys;
    };
    // The sort column's text is set after the row is added: the row moves to its place, and
    // its handle follows it.
    ListItem pump = f.list.AddItem("\"a", "T1");
    pump.SubItem(1, "pump");
    ListItem drum = f.list.AddItem("\"b", "T2");
    EXPECT_THAT(order(), ElementsAre("\"b", "\"a"));  // an empty text sorts first
    drum.SubItem(1, "Drum");
    EXPECT_THAT(order(), ElementsAre("\"b", "\"a"));  // letter case does not count
    // Sets the text through the list by position instead of through the handle. "vessel" sorts
    // after "pump", so the row moves from 1 to 2 and drum must report the new position.
    f.list.SubItem(drum.Index(), 1, "vessel");
    EXPECT_THAT(order(), ElementsAre("\"a", "\"b"));
    EXPECT_EQ(drum.Index(), 2);
    EXPECT_EQ(drum.Text(), "T2");
    f.list.SortOrder(ListView::Descending);
    EXPECT_THAT(order(), ElementsAre("\"b", "\"a"));
    EXPECT_EQ(pump.Index(), 2);
    f.list.SortKey(0);
    f.list.SortOrder(ListView::Ascending);
    ListItem first = f.list.AddItem("\"c", "T0");
    EXPECT_EQ(first.Index(), 1);
    first.Text("T9");  // the row text is the sort column now
    EXPECT_THAT(order(), ElementsAre("\"a", "\"b", "\"c"));
    // A row given the same text again keeps its place among its equals, as a stable sort would.
    f.list.FindKey("\"a").Text("T9");
    EXPECT_THAT(order(), ElementsAre("\"b", "\"a", "\"c"));
    f.list.FindKey("\"a").Text("T9");
    EXPECT_THAT(order(), ElementsAre("\"b", "\"a", "\"c"));
    // Unsorted, rows stay where they are.
    f.list.Sorted(false);
    pump.Text("Z");
    EXPECT_EQ(pump.Index(), 2);
    EXPECT_EQ(f.list.FindKey("\"c").Text(), "T9");
}

// The list against the plainest list that behaves the same: a vector kept in order, each row
// that is added or given new sort text taken out and put back where a stable sort of rows in
// order puts it. Many equal texts, in both letter cases, so that ties decide most places.
TEST_F(ControlsTest, ListViewOrdersRowsAsAStableSortAfterAnySequenceOfChanges) {
    // Holds the expected rows. When sorted is true, rows is always in order between steps, and
    // Place depends on that: its binary searches are valid only if every row except the one being
    // moved is already in order.
    struct Model {
        struct Row {
            std::string key;
            std::string cells[3];
        };
        std::vector<Row> rows;
        int key = 0;
        bool ascending = true, sorted = false;
        // Folding to lower case makes "Pump" and "pump" equal, so they tie instead of having an
        // order of their own.
        std::string Text(const Row& r) const { return LCase(r.cells[key]); }
        // Descending swaps the operands instead of negating the result. Equal texts are then
        // before each other in neither direction, which both the searches and stable_sort need.
        bool Before(const std::string& a, const std::string& b) const { return ascending ? a < b : b < a; }
        // Takes row i out and puts it back as near to its old place as the order allows. After the
        // erase, lo to hi spans the rows with equal text, and the old index is clamped into that
        // span. With texts a, b, b, c, changing the last to "B" leaves a, b, b, gives lo 1 and hi
        // 3, and index 3 stays 3. Changing the first to "b" instead gives lo 0 and hi 2, and index
        // 0 stays 0.
        void Place(size_t i) {
            if (!sorted) return;
            // This must be a copy, because the erase below destroys the element.
            Row row = rows[i];
            rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
            const std::string t = Text(row);
            auto lo = std::partition_point(rows.begin(), rows.end(), [&](const Row& r) { return Before(Text(r), t); });
            auto hi = std::partition_point(lo, rows.end(), [&](const Row& r) { return !Before(t, Text(r)); });
            rows.insert(std::clamp(rows.begin() + static_cast<std::ptrdiff_t>(i), lo, hi), row);
        }
        void Resort() {
            if (sorted)
                std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) { return Before(Text(a), Text(b)); });
        }
    } model;
    const char* texts[] = {"", "a", "A", "b", "B", "c", "pump", "Pump"};
    // A fixed seed makes each run take the same steps, so the step number in a failure message can
    // be reproduced.
    uint32_t seed = 12345;
    const auto next = [&](uint32_t n) {
        // Unsigned arithmetic wraps by definition, which the generator relies on. The shift below
        // drops the low bits, which repeat after short periods in a generator of this kind.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    // Handles are never taken out, even when their row is removed. Each add pushes one handle and
    // raises added by one, so handles[i] belongs to the key ending in i + 1.
    std::vector<ListItem> handles;
    int added = 0;
    for (int step = 0; step < 3000; ++step) {
        const auto op = next(20);
        const auto rows = static_cast<uint32_t>(model.rows.size());
        // An empty list forces an add, so the branches below can draw a row index without taking a
        // remainder by zero.
        if (op < 7 || rows == 0) {
            const std::string key = "\"k" + std::to_string(++added), text = texts[next(8)];
            handles.push_back(f.list.AddItem(key, text));
            model.rows.push_back({key, {text, "", ""}});
            // A new row enters as the last one, so when the list is sorted the clamp puts it after
            // its equals.
            model.Place(model.rows.size() - 1);
        } else if (op < 14) {
            // A new text for a row found by its key, by a handle or by its position.
            const auto i = next(rows);
            const int32_t column = static_cast<int32_t>(next(3));
            const std::string text = texts[next(8)];
            // Here op is 7 to 13: odd values find the row by key, even ones by position. The model
            // counts from 0 and the list from 1, hence the + 1.
            ListItem row = op % 2 ? f.list.FindKey(model.rows[i].key) : f.list.Item(static_cast<int32_t>(i) + 1);
            if (column == 0)
                row.Text(text);
            else
                row.SubItem(column, text);
            model.rows[i].cells[column] = text;
            // Only a change in the sort column may move a row; text in another column must leave
            // the order alone.
            if (column == model.key) model.Place(i);
        } else if (op == 14) {
            model.key = static_cast<int>(next(3));
            f.list.SortKey(static_cast<int16_t>(model.key));
            model.Resort();
        } else if (op == 15) {
            model.ascending = !model.ascending;
            f.list.SortOrder(model.ascending ? ListView::Ascending : ListView::Descending);
            model.Resort();
        } else if (op == 16 && next(4) == 0) {
            // Switching sorting off leaves the rows where they are, since Resort then does
            // nothing. Switching it on sorts them from whatever order they had, with ties kept in
            // that order.
            model.sorted = !model.sorted;
            f.list.Sorted(model.sorted);
            model.Resort();
        } else if (op == 17 && rows > 20) {
            const auto i = next(rows);
            f.list.RemoveItem(static_cast<int32_t>(i) + 1);
            model.rows.erase(model.rows.begin() + i);
        } else {
            // Also reached when op 16 or 17 fails its extra condition. It picks from all handles
            // ever given out, so both live and removed rows are tried.
            const auto i = next(static_cast<uint32_t>(handles.size()));
            const auto at = std::find_if(model.rows.begin(), model.rows.end(),
                                         [&](const auto& r) { return r.key == "\"k" + std::to_string(i + 1); });
            if (at == model.rows.end()) {
                // A handle to a removed row must raise an error, not report the row that now
                // stands in its old place.
                ASSERT_EQ(NumberRaised([&] { handles[i].Index(); }), 35601);
            } else {
                ASSERT_EQ(handles[i].Index(), at - model.rows.begin() + 1);
                ASSERT_EQ(f.list.IndexOfKey(at->key), at - model.rows.begin() + 1);
            }
        }
        // The whole list is compared after each step, so a failure points at the operation that
        // caused it, not at a later one.
        ASSERT_EQ(f.list.ItemCount(), static_cast<int32_t>(model.rows.size()));
        for (size_t i = 0; i < model.rows.size(); ++i) {
            ASSERT_EQ(f.list.ItemKey(static_cast<int32_t>(i) + 1), model.rows[i].key) << "step " << step << " row " << i + 1;
            ASSERT_EQ(f.list.ItemText(static_cast<int32_t>(i) + 1), model.rows[i].cells[0]);
        }
    }
}

TEST_F(ControlsTest, ListViewHandleOfARemovedRowIsRefused) {
    ListItem a = f.list.AddItem("\"a", "A");
    ListItem b = f.list.AddItem("\"b", "B");
    f.list.RemoveItem(a.Index());
    EXPECT_EQ(NumberRaised([&] { a.Text(); }), 35601);
    // Removing the first row moves b from 2 to 1, and its handle follows.
    EXPECT_EQ(b.Index(), 1);
    f.Unload();
    EXPECT_EQ(NumberRaised([&] { b.Selected(true); }), 35601);
    // A handle that never had a row raises 91, which keeps it distinct from one whose row is gone.
    EXPECT_EQ(NumberRaised([&] { ListItem().Index(); }), 91);
    EXPECT_EQ(NumberRaised([&] { f.list.Item(1); }), 35600);
}

TEST_F(ControlsTest, ListViewHeaderImagesComeFromItsImageList) {
    // Without an image list even an existing image number is refused, so ColumnHeaderIcons has to
    // come first.
    EXPECT_EQ(NumberRaised([&] { f.list.ColumnIcon(1, 2); }), 35613);
    f.list.ColumnHeaderIcons(&f.images);
    f.list.ColumnIcon(1, 2);
    EXPECT_EQ(f.list.ColumnIcon(1), 2);
    EXPECT_EQ(NumberRaised([&] { f.list.ColumnIcon(1, 3); }), 35600);
    EXPECT_EQ(NumberRaised([&] { f.list.ColumnIcon(4, 1); }), 35600);
}

TEST_F(ControlsTest, ListViewSelectionAndScriptedClicks) {
    f.list.AddItem("\"a", "A");
    f.list.AddItem("\"b", "B");
    f.list.Selected(1, true);
    f.list.Selected(2, true);
    EXPECT_FALSE(f.list.Selected(1));  // single selection
    f.list.MultiSelect(true);
    f.list.Selected(1, true);
    // Row 2 was selected before multiple selection was turned on and must still be selected.
    EXPECT_TRUE(f.list.Selected(1) && f.list.Selected(2));
    f.Show();
    f.UserAction("unselect", "lstLabels", "A");
    EXPECT_FALSE(f.list.Selected(1));
    EXPECT_TRUE(f.list.Selected(2));
    f.UserAction("header", "lstLabels", "On Document");
    f.UserAction("dblclick", "lstLabels", "B");
    // The log is compared whole, so the selection changes and the scripted unselect must not have
    // logged anything.
    EXPECT_THAT(f.log, ElementsAre("ColumnClick 3", "DblClick"));
}

TEST_F(ControlsTest, ScriptedUserResizesAWindowAndIsToldOfUnknownActions) {
    int resizes = 0;
    struct Sized : ListForm {
        int* count = nullptr;
        void OnResize() override { ++*count; }
    } g;
    // OnResize uses count without checking it, so it must be set before Show raises the first
    // resize.
    g.count = &resizes;
    g.Show();
    resizes = 0;  // showing raised the first one
    g.UserAction("resize", "", "2000 2500");
    EXPECT_EQ(resizes, 1);  // one drag, one Resize
    EXPECT_EQ(g.Width(), 2000);
    EXPECT_EQ(g.Height(), 2500);
    // The cases are a missing height, a width that is not a number, a negative width and zero
    // sizes.
    for (const char* bad : {"2000", "wide 10", "-5 100", "0 0"})
        EXPECT_EQ(NumberRaised([&] { g.UserAction("resize", "", bad); }), err::InvalidProcedureCall) << bad;
    g.BorderStyle(BorderStyle::FixedDialog);
    // The size itself is well formed, so it is the fixed border that causes the refusal.
    EXPECT_EQ(NumberRaised([&] { g.UserAction("resize", "", "3000 3000"); }), err::InvalidProcedureCall);
    // The action is named even when the control is unknown too.
    try {
        g.UserAction("wiggle", "lstNowhere", "");
        FAIL() << "unknown action accepted";
    } catch (const Failure& e) {
        EXPECT_THAT(e.Description(), ::testing::HasSubstr("unknown action \"wiggle\""));
    }
    // Unlike "wiggle", this action exists, but a combo box does not support it, which gives a
    // different error.
    EXPECT_EQ(NumberRaised([&] { g.UserAction("unselect", "cmbValue", "A"); }), err::NotSupported);
}

TEST_F(ControlsTest, ListViewRowsAreGoneAfterUnload) {
    f.list.AddItem("\"a", "A");
    f.Unload();
    EXPECT_EQ(f.list.ItemCount(), 0);
    EXPECT_EQ(f.list.ColumnCount(), 3);
}

TEST_F(ControlsTest, EditableComboAndDropDownListRaiseTheirEvents) {
    for (auto* c : {&f.combo, &f.list2}) {
        c->AddItem("A");
        c->AddItem("B");
    }
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> events;
        std::string comboText;
        int32_t comboIndex;
    };
    // The cases run in order on one form, and each starts from the state the last one left:
    // choosing "B" again tests a repeat only because the case before chose it. The last two fields
    // describe combo alone, so the cases acting on list2 expect "free" and -1 to remain.
    const std::vector<Case> cases = {
        {"combo text by program", [&] { f.combo.Text("X"); }, {"combo.Change"}, "X", -1},
        {"combo text equal to an item", [&] { f.combo.Text("B"); }, {"combo.Change"}, "B", 1},
        {"combo index by program", [&] { f.combo.ListIndex(0); }, {"combo.Click"}, "A", 0},
        {"user chooses in combo", [&] { f.UserAction("choose", "cmbValue", "B"); }, {"combo.Click"}, "B", 1},
        {"user chooses the same again", [&] { f.UserAction("choose", "cmbValue", "B"); }, {"combo.Click"}, "B", 1},
        {"user types in combo", [&] { f.UserAction("type", "cmbValue", "free"); }, {"combo.Change"}, "free", -1},
        {"list index by program", [&] { f.list2.ListIndex(1); }, {"list.Change", "list.Click"}, "free", -1},
        {"user chooses in list by index", [&] { f.UserAction("choose", "lstValue", "0"); },
         {"list.Change", "list.Click"}, "free", -1},
    };
    f.Show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        f.log.clear();
        c.act();
        EXPECT_EQ(f.log, c.events);
        EXPECT_EQ(f.combo.Text(), c.comboText);
        EXPECT_EQ(f.combo.ListIndex(), c.comboIndex);
    }
    EXPECT_EQ(f.list2.Text(), "A");
    EXPECT_EQ(NumberRaised([&] { f.list2.Text("Z"); }), 383);
    // Both lists hold two items, so index 2 is one past the end. Setting it and reading it raise
    // different numbers.
    EXPECT_EQ(NumberRaised([&] { f.list2.ListIndex(2); }), 380);
    EXPECT_EQ(NumberRaised([&] { (void)f.list2.List(2); }), 381);
    EXPECT_EQ(NumberRaised([&] { f.UserAction("type", "lstValue", "A"); }), err::NotSupported);
    EXPECT_EQ(NumberRaised([&] { f.UserAction("choose", "lstValue", "Q"); }), err::InvalidProcedureCall);
    f.list2.Clear();
    EXPECT_EQ(f.list2.ListCount(), 0);
    EXPECT_EQ(f.list2.ListIndex(), -1);
    EXPECT_EQ(f.list2.Text(), "");
}

TEST_F(ControlsTest, TabPagesDecideWhichControlsAreReachable) {
    f.Show();
    EXPECT_FALSE(f.onPage1.Reachable());
    EXPECT_NE(NumberRaised([&] { f.UserAction("tick", "chkOnPage1", ""); }), 0);
    f.UserAction("tab", "tabMore", "Status");
    EXPECT_TRUE(f.onPage1.Reachable());
    f.UserAction("tick", "chkOnPage1", "");
    f.tabs.Tab(1);  // no change, no Click
    f.tabs.TabEnabled(0, false);
    // The user is refused a disabled page, and the refusal must leave no entry in the log.
    EXPECT_EQ(NumberRaised([&] { f.UserAction("tab", "tabMore", "0"); }), err::NotSupported);
    f.tabs.Tab(0);  // the program may still choose a disabled page
    EXPECT_EQ(NumberRaised([&] { f.tabs.Tab(2); }), 380);
    f.UserAction("tab", "TabStrip1", "&Print");
    f.UserAction("tab", "TabStrip1", "&Print");
    EXPECT_THAT(f.log, ElementsAre("tabs.Click 0", "tabs.Click 1", "strip.Click &Print"));
}

TEST_F(ControlsTest, DatePickerTakesNullOnlyWithItsCheckBox) {
    EXPECT_EQ(NumberRaised([&] { f.picker.Value(Variant(Null{})); }), 380);
    f.picker.PutProperty(DTPicker::kCheckBoxDispId, Variant(true));
    EXPECT_TRUE(f.picker.CheckBox());
    EXPECT_TRUE(CBool(f.picker.GetProperty(6)));
    f.picker.Value(Variant(Null{}));
    EXPECT_TRUE(f.picker.Value().IsNull());
    f.picker.Value(Variant("2024-03-05"));
    // Date text is converted when it is set, so the stored value equals a real date.
    EXPECT_EQ(f.picker.Value(), Variant(MakeDate(2024, 3, 5)));
    f.picker.Value(Variant(MakeDate(2024, 3, 5)));  // same value: no Change
    EXPECT_EQ(NumberRaised([&] { f.picker.Value(Variant("soon")); }), err::TypeMismatch);
    EXPECT_EQ(NumberRaised([&] { f.picker.PutProperty(7, Variant(true)); }), err::NotSupported);
    f.Show();
    f.UserAction("type", "DTPicker", "2025-01-02");
    EXPECT_EQ(f.picker.Value(), Variant(MakeDate(2025, 1, 2)));
    // The three entries come from setting Null, setting the 2024 date and typing the 2025 one. The
    // refused values and the repeated date add none.
    EXPECT_THAT(f.log, ElementsAre("picker.Change", "picker.Change", "picker.Change"));
}

TEST(TextBoxTest, ChangeOnlyWhenTheTextDiffersAndSelectionStaysInside) {
    TextBox t;
    int changes = 0;
    t.Change = [&] { ++changes; };
    t.Text("abc");
    t.Text("abc");
    EXPECT_EQ(changes, 1);
    t.SelStart(1);
    t.SelLength(10);
    // From position 1 only two of the three characters remain, so a length of 10 is cut to 2. A
    // negative start is refused instead of adjusted.
    EXPECT_EQ(t.SelLength(), 2);
    EXPECT_EQ(t.SelText(), "bc");
    EXPECT_EQ(NumberRaised([&] { t.SelStart(-1); }), 380);
    EXPECT_EQ(NumberRaised([&] { (void)t.Font(); }), 0);
    HostControlSlot slot;
    EXPECT_EQ(NumberRaised([&] { (void)slot.Font(); }), err::NotSupported);
}

}  // namespace
}  // namespace ru380labels::ui
