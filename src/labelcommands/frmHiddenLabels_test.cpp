/*
 * Checks the hidden-labels window: its designed values, how rows are merged and sorted, what a
 * header click does, which ids each way of closing hands back, and how resizing places the
 * controls. The fixture holds one window; Add feeds it rows, while Rows and Icons turn the list
 * into plain values to compare. The header and resize tests show that window without blocking and
 * then send it user actions. The closing test shows windows of its own modally, so its input has
 * to be queued beforehand.
 */
#include "RU380Labels/labelcommands/frmHiddenLabels.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "RU380Labels/reference_host/testing/DesignValues.h"
#include "RU380Labels/reference_host/testing/HostTest.h"

namespace ru380labels {
namespace {

using reference::HostTest;
using ::testing::ElementsAre;

class HiddenLabelsTest : public HostTest {
protected:
    // The arguments are taken by value because AddLabel wants modifiable references, which a
    // literal such as "17" cannot bind to.
    void Add(std::string id, Variant type, Variant document, Variant attachedTo) {
        window.AddLabel(id, type, document, attachedTo);
    }
    // Each row as "type|object|documents", in the list's order.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        auto& l = window.lstLabels;
        // Items count from 1. ItemText is the first column and SubItem counts the columns after
        // it, so SubItem 1 is the object and SubItem 2 the documents.
        for (int32_t i = 1; i <= l.ItemCount(); ++i)
            rows.push_back(l.ItemText(i) + "|" + l.SubItem(i, 1) + "|" + l.SubItem(i, 2));
        return rows;
    }
    // The image number in each of the three headers. 0 means no image; 1 and 2 are positions in
    // ImageList1, the upward and the downward triangle.
    std::vector<int32_t> Icons() {
        return {window.lstLabels.ColumnIcon(1), window.lstLabels.ColumnIcon(2), window.lstLabels.ColumnIcon(3)};
    }
    frmHiddenLabels window;
};

// The window as designed: left, top; width x height in twips.
TEST_F(HiddenLabelsTest, DesignValues) {
    using namespace designvalues;
    auto& f = window;
    auto& l = f.lstLabels;
    std::string columns, images;
    // Each entry ends in a semicolon and a space, so the expected texts below end that way too.
    for (int32_t i = 1; i <= l.ColumnCount(); ++i) columns += l.ColumnText(i) + " " + Num(l.ColumnWidth(i)) + "; ";
    for (int32_t i = 1; i <= f.ImageList1.ImageCount(); ++i) images += f.ImageList1.ImagePicture(i) + "; ";
    const std::pair<std::string, std::string> rows[] = {
        {f.Caption(), "my Hidden Labels"},
        {"border " + std::to_string(static_cast<int>(f.BorderStyle())), "border 5"},  // sizeable tool window
        {"min " + std::to_string(f.MinButton()) + ", max " + std::to_string(f.MaxButton()) + ", task bar " +
             std::to_string(f.ShowInTaskbar()),
         "min 0, max 0, task bar 0"},
        {"start-up " + std::to_string(static_cast<int>(f.StartUpPosition())), "start-up 1"},  // centred on its owner
        {Num(f.Width()) + " x " + Num(f.Height()), "4680 x 3195"},
        {Placed(l), "120, 120; 4455 x 2535"},
        {columns, "Label Type 1440; For Object 1440; On Document 40000; "},
        {l.ColumnHeaderIcons() == &f.ImageList1 ? "header images: ImageList1" : "header images: other", "header images: ImageList1"},
        {Num(f.ImageList1.ImageWidth()) + " x " + Num(f.ImageList1.ImageHeight()) + ": " + images,
         "8 x 7: triangle pointing up; triangle pointing down; "},
        {Button(f.cmdOK), "OK at 2280, 2760; 1095 x 375, default"},
        {Button(f.cmdCancel), "Cancel at 3480, 2760; 1095 x 375, cancel"},
    };
    // Both halves of a pair are text, so a mismatch prints the value found beside the designed
    // one.
    for (const auto& [actual, designed] : rows) EXPECT_EQ(actual, designed);
}

// Five calls give three rows: the three calls for 17 merge into one, while 42 and 9 get their own.
// Their objects are "", "" and "FT-1", so 42 and 9 come before 17 although 17 was added first.
TEST_F(HiddenLabelsTest, OneRowPerLabelListingAllItsDocuments) {
    Add("17", "Flow", "PFD-A", "FT-1");
    Add("17", "Other type", "PFD-B", "elsewhere");  // only the document counts
    // A Null document adds neither a name nor a separator, so row 17 still reads "PFD-A, PFD-B".
    Add("17", "Flow", Null{}, Null{});
    Add("42", "Level", Null{}, Null{});
    Add("9", Null{}, "PFD-A", Null{});  // a label without a type can still be shown again
    // Sorted by the object it belongs to from the start; empty texts first, in the order added.
    EXPECT_THAT(Rows(), ElementsAre("Level||", "||PFD-A", "Flow|FT-1|PFD-A, PFD-B"));
    EXPECT_TRUE(Reports().empty());
    // A label id of digits only still keys its row; the ids come back without the key's quote.
    EXPECT_EQ(window.lstLabels.ItemKey(3), "\"17");
    // The rows are selected as 3, then 1, to show that Selections follows the list and not the
    // order of selecting.
    window.lstLabels.Selected(3, true);
    window.lstLabels.Selected(1, true);
    EXPECT_THAT(window.Selections(), ElementsAre("42", "17"));
}

// The headers share one direction, which each click flips, whichever header it lands on. The image
// moves to the clicked header: image 1 goes with descending order and image 2 with ascending.
TEST_F(HiddenLabelsTest, HeaderClicksFlipTheOrderAndMoveTheImage) {
    Add("1", "b-type", "D2", "Zeta");
    Add("2", "A-type", "D3", "alpha");
    Add("3", "c-type", "D1", "Mu");
    EXPECT_THAT(Icons(), ElementsAre(2, 0, 0));  // as loaded: the first header shows the downward image
    // Sort key 1 is the For Object column: alpha, Mu, Zeta gives the types A-type, c-type, b-type.
    // Letter case must not count here, since by character code "alpha" would come after "Zeta".
    EXPECT_EQ(window.lstLabels.SortKey(), 1);
    auto types = [&] {
        std::vector<std::string> t;
        for (int32_t i = 1; i <= window.lstLabels.ItemCount(); ++i) t.push_back(window.lstLabels.ItemText(i));
        return t;
    };
    EXPECT_THAT(types(), ElementsAre("A-type", "c-type", "b-type"));
    window.Show();
    struct Click {
        const char* header;
        std::vector<std::string> order;
        std::vector<int32_t> icons;
    };
    const Click clicks[] = {
        {"Label Type", {"c-type", "b-type", "A-type"}, {1, 0, 0}},  // a fresh window's first click: descending
        {"Label Type", {"A-type", "b-type", "c-type"}, {2, 0, 0}},
        {"On Document", {"A-type", "b-type", "c-type"}, {0, 0, 1}},  // D3, D2, D1: the order flipped again
        {"For Object", {"A-type", "c-type", "b-type"}, {0, 2, 0}},
    };
    // The cases build on each other, because the same window carries its direction from one click
    // to the next: descending, ascending, descending, ascending. Moving or inserting a case
    // changes what the later ones must expect.
    for (const auto& c : clicks) {
        window.UserAction("header", "lstLabels", c.header);
        EXPECT_EQ(types(), c.order) << c.header;
        EXPECT_EQ(Icons(), c.icons) << c.header;
    }
}

// OK and a double click keep the selection, and a double click adds its own row to it. Cancel,
// Escape and the title bar leave it empty, even though a row had been chosen.
TEST_F(HiddenLabelsTest, ClosingPaths) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> actions;  // action, value
        std::vector<std::string> selections;
    };
    const Case cases[] = {
        {"OK", {{"choose", "Flow"}, {"choose", "Level"}, {"press", "cmdOK"}}, {"1", "3"}},
        {"double click", {{"choose", "Flow"}, {"dblclick", "Level"}}, {"1", "3"}},
        {"unselect, then OK", {{"choose", "Flow"}, {"choose", "Level"}, {"unselect", "Flow"}, {"press", "cmdOK"}},
         {"3"}},
        {"OK with nothing selected", {{"press", "cmdOK"}}, {}},
        {"Cancel", {{"choose", "Flow"}, {"press", "cmdCancel"}}, {}},
        {"Escape", {{"choose", "Flow"}, {"key", "Escape"}}, {}},
        {"title bar", {{"choose", "Flow"}, {"close", ""}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        frmHiddenLabels w;
        // All three objects are Null, so the sort leaves the rows in the order added and the ids
        // come back as 1, 3.
        for (auto [id, type] : {std::pair<std::string, const char*>{"1", "Flow"}, {"2", "Pressure"}, {"3", "Level"}}) {
            Variant t(type), d("PFD-A"), o(Null{});
            w.AddLabel(id, t, d, o);
        }
        // The modal Show below returns only once the window closes, so the actions are queued
        // first. The control acted on depends on the action: a press names its button, a key or a
        // close names none, and the others act on lstLabels.
        for (const auto& [action, value] : c.actions)
            host.platform->Queue("frmHiddenLabels",
                                 {action, action == "press" ? value : action == "key" || action == "close" ? "" : "lstLabels",
                                  action == "press" ? "" : value});
        w.Show(true);
        EXPECT_FALSE(host.platform->ScriptFailed());
        // The selection is read after the window has closed, as a caller would read it, so the
        // rows must outlast the closing.
        EXPECT_EQ(w.Selections(), c.selections);
    }
}

// A side is set to 3000 when the space inside it falls below 3000. A width of 3119 leaves 2999
// inside and becomes 3000, while 3120 leaves exactly 3000 and stays.
TEST_F(HiddenLabelsTest, ResizingKeepsAMinimumAndLaysOutTheControls) {
    window.Show();
    struct Case {
        float width, height;
        float windowWidth, windowHeight;
    };
    // The frame of a sizable tool window takes 120 twips across and 375 down (title bar included),
    // so a window of 3000 still has less than 3000 inside: the rule sets the window, not the inside.
    const Case cases[] = {
        {4680, 3195, 4680, 3000}, {6000, 5000, 6000, 5000}, {2000, 5000, 3000, 5000}, {6000, 1000, 6000, 3000},
        {100, 100, 3000, 3000},   {3119, 3374, 3000, 3000}, {3120, 3375, 3120, 3375},
    };
    for (const auto& c : cases) {
        window.UserAction("resize", "", FormatDouble(c.width) + " " + FormatDouble(c.height));
        EXPECT_EQ(window.Width(), c.windowWidth) << c.width << "x" << c.height;
        EXPECT_EQ(window.Height(), c.windowHeight) << c.width << "x" << c.height;
        // The list keeps a margin of 120 on each side. Downwards there are three gaps of 120 and a
        // button height of 375. A 6000 x 5000 window has 5880 x 4625 inside, which gives a list of
        // 5640 x 3890.
        const float listWidth = window.ScaleWidth() - 240, listHeight = window.ScaleHeight() - 360 - 375;
        EXPECT_EQ(window.lstLabels.Width(), listWidth);
        EXPECT_EQ(window.lstLabels.Height(), listHeight);
        EXPECT_EQ(window.cmdOK.Top(), 240 + listHeight);
        EXPECT_EQ(window.cmdCancel.Top(), 240 + listHeight);
        // With that list of 5640, OK starts at 3450 and Cancel at 4665. Cancel is 1095 wide and so
        // ends at 5760, level with the list's right edge.
        EXPECT_EQ(window.cmdOK.Left(), listWidth - 2190);
        EXPECT_EQ(window.cmdCancel.Left(), 120 + listWidth - 2190 + 1095);
    }
    // A width that the layout would never produce, so that any layout done while minimising would
    // show up as a change.
    window.lstLabels.Width(10);
    window.WindowState(ui::WindowState::Minimized);
    EXPECT_EQ(window.lstLabels.Width(), 10);  // minimised: nothing is laid out
    EXPECT_TRUE(Reports().empty());
}

}  // namespace
}  // namespace ru380labels
