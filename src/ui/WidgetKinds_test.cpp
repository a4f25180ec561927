/*
 * Checks two promises on a form that holds one control of each kind: using a member loads the
 * form, and unloading it brings the designed state back. Both tests are tables of small functions
 * that take the form, run by a loop that builds a new EveryKindForm for each row, so no row sees
 * what another did. The first table touches one member per row. The second pairs a change with a
 * function that describes the control as text, and compares that text before the change, after it
 * and after the unload.
 */
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <tuple>

#include "RU380Labels/host/DrawingEngine.h"
#include "RU380Labels/reference_host/testing/HostTest.h"
#include "RU380Labels/ui/CheckBox.h"
#include "RU380Labels/ui/ComboBox.h"
#include "RU380Labels/ui/CommandButton.h"
#include "RU380Labels/ui/DTPicker.h"
#include "RU380Labels/ui/Form.h"
#include "RU380Labels/ui/Frame.h"
#include "RU380Labels/ui/HostControlSlot.h"
#include "RU380Labels/ui/ImageList.h"
#include "RU380Labels/ui/Label.h"
#include "RU380Labels/ui/ListView.h"
#include "RU380Labels/ui/OutsideControl.h"
#include "RU380Labels/ui/RichTextBox.h"
#include "RU380Labels/ui/TabControl.h"
#include "RU380Labels/ui/TabStrip.h"
#include "RU380Labels/ui/TextBox.h"

namespace ru380labels::ui {
namespace {

// One control of every kind, each with what its members need to answer without failing.
class EveryKindForm : public Form {
public:
    // Designs the form. The items, pages, tabs, columns and keys given here are the ones the rows
    // of the first test ask for by index or key, so removing one makes rows fail that have nothing
    // to do with loading.
    EveryKindForm() : Form("frmEveryKind") {
        Add(label, "Label1");
        Add(frame, "Frame1");
        Add(button, "cmdOK");
        Add(check, "chkBox");
        Add(text, "txtText");
        Add(rich, "rtfText");
        combo.AddItem("one");
        Add(combo, "cmbCombo");
        Add(picker, "DTPicker1");
        // A tab control starts with one page, numbered 0; the second page is what makes the row
        // Tab(1) valid.
        tabs.Tabs(2);
        Add(tabs, "tabTabs");
        // AddTab also selects this first tab, so Tabs(1), SelectedItem() and SelectedItem(1) all
        // have a tab to answer with.
        strip.AddTab("&View");
        Add(strip, "TabStrip1");
        images.AddImage("up", "triangle pointing up");
        Add(images, "ImageList1");
        list.AddColumn("Label Type", 1440);
        list.AddColumn("For Object", 1440);
        // The key is a quotation mark followed by 1, spelled the same way in the FindKey, HasKey
        // and IndexOfKey rows.
        list.AddItem("\"1", "Flow");
        Add(list, "lstList");
        Add(slot, "igCommand1");
        outside.ClassName(host::kCommandControlClass);
        Add(outside, "ctlOutside");
        // Placed away from where a control starts, so that an unload that forgot the design shows.
        for (Control* c : std::initializer_list<Control*>{&label, &frame, &button, &check, &text, &rich, &combo, &picker,
                                                          &tabs, &strip, &images, &list, &slot, &outside})
            c->Left(120);
        // Everything above is design work and must not load the form: the first test asserts that
        // Loaded() is still false after construction. The state reached here is what the second
        // test expects to see again after Unload.
        EndDesign();
    }
    // The controls are members held by value, so they exist before the constructor body adds them
    // and are destroyed before the Form base is.
    Label label;
    Frame frame;
    CommandButton button;
    CheckBox check;
    TextBox text;
    RichTextBox rich;
    ComboBox combo;
    DTPicker picker;
    TabControl tabs;
    TabStrip strip;
    ImageList images;
    ListView list;
    HostControlSlot slot;
    OutsideControl outside;
};

using WidgetKindsTest = reference::HostTest;

// Whatever member of a control is used first, getter or setter, loads the form before it answers.
TEST_F(WidgetKindsTest, EachMemberOfEachKindLoadsTheFormFirst) {
// Turns an expression into a row: its own text as the name in failure messages, and a function
// that evaluates it on a given form. ROW(f.Left(1)) gives the name "f.Left(1)" and a body that
// calls f.Left(1). The cast to void lets getters and setters share one shape, whatever they
// return. Commas within a call's parentheses do not split the macro argument, so Move(1, 2, 3, 4)
// works as it stands.
#define ROW(expression) {#expression, [](EveryKindForm& f) { (void)(expression); }}
    // A Failure counts against the row, so the arguments must be valid on the form as designed:
    // List(0) needs the combo's single item, and TabCaption(0) a page 0. A getter and its setter
    // get separate rows, because after either one has loaded the form the other would prove
    // nothing.
    const std::pair<const char*, std::function<void(EveryKindForm&)>> rows[] = {
        // The form's own.
        ROW(f.Caption()), ROW(f.Caption("c")), ROW(f.Left()), ROW(f.Left(1)), ROW(f.Top()), ROW(f.Top(1)),
        ROW(f.Width()), ROW(f.Width(3000)), ROW(f.Height()), ROW(f.Height(3000)), ROW(f.Move(1, 2, 3000, 3000)),
        ROW(f.ScaleWidth()), ROW(f.ScaleHeight()), ROW(f.BorderStyle()), ROW(f.BorderStyle(BorderStyle::Sizable)),
        ROW(f.BackColor()), ROW(f.BackColor(1)), ROW(f.ControlBox()), ROW(f.ControlBox(false)), ROW(f.MinButton()),
        ROW(f.MinButton(false)), ROW(f.MaxButton()), ROW(f.MaxButton(false)), ROW(f.ShowInTaskbar()),
        ROW(f.ShowInTaskbar(false)), ROW(f.StartUpPosition()), ROW(f.StartUpPosition(StartUpPosition::Manual)),
        ROW(f.WindowState()), ROW(f.WindowState(WindowState::Normal)), ROW(f.MousePointer()), ROW(f.MousePointer(11)),
        ROW(f.hWnd()), ROW(f.Visible()), ROW(f.Visible(false)), ROW(f.ActiveControl()), ROW(f.Controls()),
        // What every kind has, through one of them.
        ROW(f.label.Left()), ROW(f.label.Left(1)), ROW(f.label.Top()), ROW(f.label.Top(1)),
        ROW(f.label.Width()), ROW(f.label.Width(1)), ROW(f.label.Height()), ROW(f.label.Height(1)),
        ROW(f.label.Move(1, 2, 3, 4)), ROW(f.label.Visible()), ROW(f.label.Visible(false)),
        ROW(f.label.Enabled()), ROW(f.label.Enabled(false)), ROW(f.label.TabIndex()), ROW(f.label.TabIndex(0)),
        ROW(f.label.TabStop()), ROW(f.label.TabStop(false)), ROW(f.label.Tag()), ROW(f.label.Tag("t")),
        ROW(f.label.CausesValidation()), ROW(f.label.CausesValidation(false)), ROW(f.label.Font()),
        ROW(f.label.Reachable()), ROW(f.button.CanTakeFocus()),
        // Each kind's own.
        ROW(f.label.Caption()), ROW(f.label.Caption("c")), ROW(f.label.BackStyle()), ROW(f.label.BackStyle(1)),
        ROW(f.label.BackColor()), ROW(f.label.BackColor(1)), ROW(f.label.ForeColor()), ROW(f.label.ForeColor(1)),
        ROW(f.frame.Caption()), ROW(f.frame.Caption("c")),
        ROW(f.button.Caption()), ROW(f.button.Caption("c")), ROW(f.button.Default()), ROW(f.button.Default(true)),
        ROW(f.button.Cancel()), ROW(f.button.Cancel(true)), ROW(f.button.BackColor()), ROW(f.button.BackColor(1)),
        ROW(f.button.Style()), ROW(f.button.Style(1)),
        ROW(f.check.Caption()), ROW(f.check.Caption("c")), ROW(f.check.Value()), ROW(f.check.Value(1)),
        ROW(f.check.Alignment()), ROW(f.check.Alignment(1)),
        ROW(f.text.Text()), ROW(f.text.Text("t")), ROW(f.text.SelStart()), ROW(f.text.SelStart(0)),
        ROW(f.text.SelLength()), ROW(f.text.SelLength(0)), ROW(f.text.SelText()), ROW(f.text.BackColor()),
        ROW(f.text.BackColor(1)), ROW(f.text.Locked()), ROW(f.text.Locked(true)), ROW(f.text.MaxLength()),
        ROW(f.text.MaxLength(5)), ROW(f.text.MultiLine()), ROW(f.text.MultiLine(true)), ROW(f.text.ScrollBars()),
        ROW(f.text.ScrollBars(2)),
        ROW(f.rich.Text()), ROW(f.rich.Text("t")),
        ROW(f.combo.Style()), ROW(f.combo.Style(ComboBox::DropdownList)), ROW(f.combo.Editable()),
        ROW(f.combo.ListCount()), ROW(f.combo.List(0)), ROW(f.combo.List(0, "uno")), ROW(f.combo.AddItem("two")),
        ROW(f.combo.RemoveItem(0)), ROW(f.combo.Clear()), ROW(f.combo.ListIndex()), ROW(f.combo.ListIndex(0)),
        ROW(f.combo.Text()), ROW(f.combo.Text("t")), ROW(f.combo.SelStart()), ROW(f.combo.SelStart(0)),
        ROW(f.combo.SelLength()), ROW(f.combo.SelLength(0)),
        ROW(f.picker.Value()), ROW(f.picker.Value(Variant(Date{36527}))), ROW(f.picker.CheckBox()),
        ROW(f.picker.CheckBox(true)), ROW(f.picker.CustomFormat()), ROW(f.picker.CustomFormat("dd")),
        ROW(f.picker.GetProperty(DTPicker::kCheckBoxDispId)),
        ROW(f.picker.PutProperty(DTPicker::kCheckBoxDispId, Variant(true))),
        ROW(f.tabs.Tabs()), ROW(f.tabs.Tabs(3)), ROW(f.tabs.TabCaption(0)), ROW(f.tabs.TabCaption(0, "c")),
        ROW(f.tabs.TabEnabled(0)), ROW(f.tabs.TabEnabled(0, false)), ROW(f.tabs.Tab()), ROW(f.tabs.Tab(1)),
        ROW(f.strip.AddTab("&Print")), ROW(f.strip.TabCount()), ROW(f.strip.Tabs(1)), ROW(f.strip.SelectedItem()),
        ROW(f.strip.SelectedItem(1)),
        ROW(f.images.ImageWidth()), ROW(f.images.ImageHeight()), ROW(f.images.ImageSize(8, 7)),
        ROW(f.images.AddImage("down", "triangle pointing down")), ROW(f.images.ImageCount()),
        ROW(f.images.ImageKey(1)), ROW(f.images.ImagePicture(1)),
        ROW(f.list.AddColumn("On Document", 40000)), ROW(f.list.ColumnCount()), ROW(f.list.ColumnText(1)),
        ROW(f.list.ColumnWidth(1)), ROW(f.list.ColumnIcon(1)), ROW(f.list.ColumnIcon(1, 0)),
        ROW(f.list.ColumnHeaderIcons()), ROW(f.list.ColumnHeaderIcons(&f.images)), ROW(f.list.AddItem("\"2", "Level")),
        ROW(f.list.RemoveItem(1)), ROW(f.list.ClearItems()), ROW(f.list.ItemCount()), ROW(f.list.Item(1)),
        ROW(f.list.FindKey("\"1")), ROW(f.list.HasKey("\"1")), ROW(f.list.IndexOfKey("\"1")), ROW(f.list.ItemKey(1)),
        ROW(f.list.ItemText(1)), ROW(f.list.ItemText(1, "t")), ROW(f.list.SubItem(1, 1)),
        ROW(f.list.SubItem(1, 1, "s")), ROW(f.list.Selected(1)), ROW(f.list.Selected(1, true)),
        ROW(f.list.MultiSelect()), ROW(f.list.MultiSelect(true)), ROW(f.list.SortKey()), ROW(f.list.SortKey(1)),
        ROW(f.list.SortOrder()), ROW(f.list.SortOrder(1)), ROW(f.list.Sorted()), ROW(f.list.Sorted(true)),
        ROW(f.slot.Object()), ROW(f.slot.Object(Ref<IObject>())),
        ROW(f.outside.Object()),
    };
#undef ROW
    for (const auto& [member, touch] : rows) {
        // A new form for each row, since only the first use of a form can show that the use loads
        // it.
        EveryKindForm f;
        // Stops the whole test if construction alone loaded the form, because the check after the
        // touch would then pass for every member.
        ASSERT_FALSE(f.Loaded()) << member;
        try {
            touch(f);
        } catch (const Failure& e) {
            // Records the failure under the member's name and goes on, so one failing member does
            // not hide the rows after it.
            ADD_FAILURE() << member << ": " << e.Description();
        }
        // Checked after a Failure too, which tells a member that failed once the form was loaded
        // from one that never loaded it.
        EXPECT_TRUE(f.Loaded()) << member;
        EXPECT_TRUE(Reports().empty()) << member;
    }
}

// Unloading puts every kind back as designed, what all controls have and what is its own.
TEST_F(WidgetKindsTest, UnloadingRestoresEachKindAsDesigned) {
    using Look = std::function<std::string(EveryKindForm&)>;
    using Change = std::function<void(EveryKindForm&)>;
    // Gives the control's left edge as whole-number text, with a space to part it from what the
    // row appends. The cast keeps decimals out of the text.
    const auto at = [](const Control& c) { return std::to_string(static_cast<int>(c.Left())) + " "; };
    // Each change moves the control from 120 to 500 and, where the row has one, alters something
    // of the kind's own; the look function shows both parts. For the tab strip the text goes from
    // "120 1" to "500 2" and has to return to "120 1", so forgetting either the position or the
    // tabs is noticed. The slot and the outside control are compared by position alone.
    const std::tuple<const char*, Change, Look> rows[] = {
        {"label", [](EveryKindForm& f) { f.label.Left(500), f.label.Caption("x"); },
         [&](EveryKindForm& f) { return at(f.label) + f.label.Caption(); }},
        {"frame", [](EveryKindForm& f) { f.frame.Left(500), f.frame.Caption("x"); },
         [&](EveryKindForm& f) { return at(f.frame) + f.frame.Caption(); }},
        {"button", [](EveryKindForm& f) { f.button.Left(500), f.button.Caption("x"); },
         [&](EveryKindForm& f) { return at(f.button) + f.button.Caption(); }},
        {"check box", [](EveryKindForm& f) { f.check.Left(500), f.check.Value(1); },
         [&](EveryKindForm& f) { return at(f.check) + std::to_string(f.check.Value()); }},
        {"text box", [](EveryKindForm& f) { f.text.Left(500), f.text.Text("x"); },
         [&](EveryKindForm& f) { return at(f.text) + f.text.Text(); }},
        {"rich text box", [](EveryKindForm& f) { f.rich.Left(500), f.rich.Text("x"); },
         [&](EveryKindForm& f) { return at(f.rich) + f.rich.Text(); }},
        {"combo box", [](EveryKindForm& f) { f.combo.Left(500), f.combo.AddItem("two"); },
         [&](EveryKindForm& f) { return at(f.combo) + std::to_string(f.combo.ListCount()); }},
        {"date picker", [](EveryKindForm& f) { f.picker.Left(500), f.picker.CheckBox(true); },
         [&](EveryKindForm& f) { return at(f.picker) + std::to_string(f.picker.CheckBox()); }},
        {"tab control", [](EveryKindForm& f) { f.tabs.Left(500), f.tabs.Tabs(3); },
         [&](EveryKindForm& f) { return at(f.tabs) + std::to_string(f.tabs.Tabs()); }},
        {"tab strip", [](EveryKindForm& f) { f.strip.Left(500), f.strip.AddTab("&Print"); },
         [&](EveryKindForm& f) { return at(f.strip) + std::to_string(f.strip.TabCount()); }},
        {"image list", [](EveryKindForm& f) { f.images.Left(500), f.images.AddImage("down", "down"); },
         [&](EveryKindForm& f) { return at(f.images) + std::to_string(f.images.ImageCount()); }},
        {"list view", [](EveryKindForm& f) { f.list.Left(500), f.list.AddColumn("On Document", 40000); },
         [&](EveryKindForm& f) { return at(f.list) + std::to_string(f.list.ColumnCount()); }},
        {"host control slot", [](EveryKindForm& f) { f.slot.Left(500); }, [&](EveryKindForm& f) { return at(f.slot); }},
        {"outside control", [](EveryKindForm& f) { f.outside.Left(500); },
         [&](EveryKindForm& f) { return at(f.outside); }},
    };
    for (const auto& [kind, change, look] : rows) {
        EveryKindForm f;
        // Reading through the control's members is itself a use that loads the form, so this text
        // describes a loaded form before any change.
        const std::string designed = look(f);
        change(f);
        // Guards the comparison at the end: if the change did not show in the text, before and
        // after would be equal even when nothing had been restored.
        EXPECT_NE(look(f), designed) << kind;
        // The test ends here if Unload returns false, since the look that follows is only
        // meaningful after an unload.
        ASSERT_TRUE(f.Unload()) << kind;
        // This look uses the controls again and so loads the form a second time; it must find the
        // designed values and not those of the earlier load.
        EXPECT_EQ(look(f), designed) << kind;
    }
}

}  // namespace
}  // namespace ru380labels::ui
