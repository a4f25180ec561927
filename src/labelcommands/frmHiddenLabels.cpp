/*
 * Shows hidden labels in a sortable list and gives back the ids of those the user selects.
 * AddLabel fills the rows, joining the documents of a label that occurs more than once, and
 * Selections reads the ids out of the row keys. OK and Cancel both just hide the form, so the rows
 * can still be read afterwards; Cancel clears the selection first-hand, which makes Selections
 * return nothing.
 */
#include "RU380Labels/labelcommands/frmHiddenLabels.h"

#include "RU380Labels/commands/ErrorReporting.h"
#include "RU380Labels/ui/CharSetUtils.h"

namespace ru380labels {

namespace {
constexpr int32_t kImageAscending = 1;   // the upward triangle
constexpr int32_t kImageDescending = 2;  // the downward triangle
// Sub-items count from 1 after the row's own text, so sub-item 1 stands in column 2 and sub-item 2
// in column 3.
constexpr int32_t kSubItemAttachedTo = 1;
constexpr int32_t kSubItemDocuments = 2;
}  // namespace

frmHiddenLabels::frmHiddenLabels() : ui::Form("frmHiddenLabels") {
    Caption("my Hidden Labels");
    BorderStyle(ui::BorderStyle::SizableToolWindow);
    MinButton(false);
    MaxButton(false);
    ShowInTaskbar(false);
    StartUpPosition(ui::StartUpPosition::CenterOwner);
    Width(4680);
    Height(3195);
    ImageList1.ImageSize(8, 7);
    // Images are numbered in the order they are added, so these two calls must keep the order of
    // the constants 1 and 2.
    ImageList1.AddImage("", "triangle pointing up");
    ImageList1.AddImage("", "triangle pointing down");
    lstLabels.Move(120, 120, 4455, 2535);
    lstLabels.AddColumn("Label Type", 1440);
    lstLabels.AddColumn("For Object", 1440);
    // The width of 40000, against 4455 for the whole list, leaves room for the document names that
    // AddLabel keeps appending.
    lstLabels.AddColumn("On Document", 40000);
    lstLabels.ColumnHeaderIcons(&ImageList1);
    // Which rows may be selected together is this list's choice: any number.
    lstLabels.MultiSelect(true);
    cmdOK.Caption("OK");
    cmdOK.Move(2280, 2760, 1095, 375);
    cmdOK.Default(true);
    cmdCancel.Caption("Cancel");
    cmdCancel.Move(3480, 2760, 1095, 375);
    cmdCancel.Cancel(true);
    Add(lstLabels, "lstLabels");
    Add(cmdOK, "cmdOK");
    Add(cmdCancel, "cmdCancel");
    Add(ImageList1, "ImageList1");
    EndDesign();
    lstLabels.ColumnClick = [this](int32_t column) { lstLabels_ColumnClick(column); };
    lstLabels.DblClick = [this] { cmdOK_Click(); };
    cmdOK.Click = [this] { cmdOK_Click(); };
    cmdCancel.Click = [this] { cmdCancel_Click(); };
}

void frmHiddenLabels::OnLoad() {
    SetControlsCharset(Controls());
    Trapped(Trap{"frmHiddenLabels::Form_Load"}, [&] {
        lstLabels.SortKey(1);
        lstLabels.SortOrder(ui::ListView::Ascending);
        lstLabels.Sorted(true);
        lstLabels.ColumnIcon(1, kImageDescending);
        lstLabels.ColumnIcon(2, 0);
        lstLabels.ColumnIcon(3, 0);
    });
}

void frmHiddenLabels::AddLabel(std::string& sID, Variant& vTemplateName, Variant& vDocName, Variant& vAttachedTo) {
    Trapped(Trap{"frmHiddenLabels::AddLabel"}, [&] {
        // The key is the id behind one quote character: L1 is stored as "L1. Selections cuts that
        // character off again, so both places must change together.
        const std::string key = "\"" + sID;
        // A label without a type is still listed, so that it can be shown again.
        const std::string type = vTemplateName.IsNull() ? std::string() : CStr(vTemplateName);
        // The same label hidden on another document: one row lists all its documents.
        const auto addDocument = [&] {
            if (vDocName.IsNull()) return;
            // A row that shows Plan A becomes "Plan A, Plan B" when the same id arrives with Plan
            // B.
            ui::ListItem existing = lstLabels.FindKey(key);
            existing.SubItem(kSubItemDocuments, existing.SubItem(kSubItemDocuments) + ", " + CStr(vDocName));
        };
        // Asked first, since the list's duplicate-key failure costs far more than the row itself.
        if (lstLabels.HasKey(key)) return addDocument();
        ui::ListItem row;
        try {
            row = lstLabels.AddItem(key, type);
        } catch (const Failure& f) {
            // A duplicate key is still handled as another document of the same label; other
            // failures go on to the trap.
            if (f.Number() != ui::uierr::KeyNotUnique) throw;
            return addDocument();
        }
        if (!vAttachedTo.IsNull()) row.SubItem(kSubItemAttachedTo, CStr(vAttachedTo));
        if (!vDocName.IsNull()) row.SubItem(kSubItemDocuments, CStr(vDocName));
    });
}

std::vector<std::string> frmHiddenLabels::Selections() {
    // Declared outside the trap, so a failure midway still returns the ids gathered up to then.
    std::vector<std::string> ids;
    Trapped(Trap{"frmHiddenLabels::Selections"}, [&] {
        const int32_t n = lstLabels.ItemCount();
        for (int32_t i = 1; i <= n; ++i)
            if (lstLabels.Selected(i)) ids.push_back(lstLabels.ItemKey(i).substr(1));
    });
    return ids;
}

void frmHiddenLabels::lstLabels_ColumnClick(int32_t column) {
    Trapped(Trap{"frmHiddenLabels::lstLabels_ColumnClick"}, [&] {
        // Columns count from 1 but sort keys from 0: a click on column 3 sorts by key 2.
        lstLabels.SortKey(static_cast<int16_t>(column - 1));
        lstLabels.Sorted(true);
        // Image 0 takes the triangle off the other headers, leaving one on the clicked column.
        for (int32_t c = 1; c <= lstLabels.ColumnCount(); ++c)
            if (c != column) lstLabels.ColumnIcon(c, 0);
        // The order flips on every click, also when another column is clicked.
        if (lstLabels.SortOrder() == ui::ListView::Ascending) {
            lstLabels.ColumnIcon(column, kImageAscending);
            lstLabels.SortOrder(ui::ListView::Descending);
        } else {
            lstLabels.ColumnIcon(column, kImageDescending);
            lstLabels.SortOrder(ui::ListView::Ascending);
        }
    });
}

void frmHiddenLabels::cmdOK_Click() {
    Trapped(Trap{.procedure = "cmdOK_Click", .zeroNumber = true}, [&] { Hide(); });
}

void frmHiddenLabels::cmdCancel_Click() {
    Trapped(Trap{"frmHiddenLabels::cmdCancel_Click"}, [&] {
        Hide();
        const int32_t n = lstLabels.ItemCount();
        // Without this, Selections would return the rows marked before Cancel. The caller sees an
        // empty result, the same as after OK with nothing selected.
        for (int32_t i = 1; i <= n; ++i) lstLabels.Selected(i, false);
    });
}

void frmHiddenLabels::OnResize() {
    Trapped(Trap{"frmHiddenLabels::Form_Resize"}, [&] {
        // A minimized window has no useful inner size to lay the controls out in.
        if (WindowState() == ui::WindowState::Minimized) return;
        if (ScaleWidth() < kHiddenLabelsMinimumSize) Width(kHiddenLabelsMinimumSize);
        if (ScaleHeight() < kHiddenLabelsMinimumSize) Height(kHiddenLabelsMinimumSize);
        const float left = lstLabels.Left(), top = lstLabels.Top();
        const float listWidth = ScaleWidth() - 2 * left;
        // Three margins are taken off: above the list, between list and buttons, and below the
        // buttons. With an inner height of 3270 and a top of 120, 3270 - 360 - 375 leaves 2535.
        const float listHeight = ScaleHeight() - 3 * top - cmdOK.Height();
        lstLabels.Width(listWidth);
        lstLabels.Height(listHeight);
        cmdOK.Top(top + listHeight + top);
        cmdCancel.Top(top + listHeight + top);
        // This lines up the right edge of Cancel with that of the list. For a list 4455 wide, OK
        // goes to 4455 - 2190 = 2265 and Cancel to 120 + 2265 + 1095 = 3480, ending at 4575. OK
        // must be placed first, since the position of Cancel is computed from it.
        cmdOK.Left(listWidth - 2 * cmdOK.Width());
        cmdCancel.Left(left + cmdOK.Left() + cmdOK.Width());
    });
}

}  // namespace ru380labels
