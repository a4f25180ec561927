/*
 * Keeps a list's rows, columns, selection and sort order, and turns scripted user actions into
 * events. A row stays in a fixed slot that its serial leads to, while the display order is a
 * separate list of slots. Row indexes are resolved through SlotAt, which settles that order first;
 * handles go through SlotOf and so survive sorting. On a sorted list the groups are the record:
 * filing a row marks the order stale, and Settle rebuilds it at the next lookup. On an unsorted
 * list the order itself is the record, so it has to be settled before sorting is switched.
 */
#include "RU380Labels/ui/ListView.h"

#include <algorithm>

#include "RU380Labels/base/Failure.h"
#include "RU380Labels/base/Text.h"
#include "RU380Labels/base/Variant.h"
#include "RU380Labels/ui/Form.h"

namespace ru380labels::ui {

// With three columns, 1 to 3 pass while 0 and 4 fail. Callers subtract 1 and cast to an unsigned
// index only after this check, since column 0 would otherwise wrap to a huge number.
void ListView::CheckColumn(int32_t column) const {
    if (column < 1 || column > static_cast<int32_t>(s_.columns.size())) Fail(uierr::IndexOutOfBounds);
}
void ListView::AddColumn(std::string text, float width) {
    Touch();
    Column c;
    c.text = std::move(text);
    c.width = width;
    s_.columns.push_back(std::move(c));
}
int32_t ListView::ColumnCount() const { return Touch(), static_cast<int32_t>(s_.columns.size()); }
const std::string& ListView::ColumnText(int32_t column) const {
    Touch();
    CheckColumn(column);
    return s_.columns[static_cast<size_t>(column - 1)].text;
}
float ListView::ColumnWidth(int32_t column) const {
    Touch();
    CheckColumn(column);
    return s_.columns[static_cast<size_t>(column - 1)].width;
}
int32_t ListView::ColumnIcon(int32_t column) const {
    Touch();
    CheckColumn(column);
    return s_.columns[static_cast<size_t>(column - 1)].icon;
}
void ListView::ColumnIcon(int32_t column, int32_t image) {
    Touch();
    CheckColumn(column);
    // Zero clears the icon and needs no image list. Other numbers are checked against the list set
    // at this moment, so the images have to be assigned before the column icons.
    if (image != 0) {
        if (!s_.icons) Fail(uierr::ImageListNotSet);
        if (image < 0 || image > s_.icons->ImageCount()) Fail(uierr::IndexOutOfBounds);
    }
    s_.columns[static_cast<size_t>(column - 1)].icon = image;
}
ImageList* ListView::ColumnHeaderIcons() const { return Touch(), s_.icons; }
// Only the pointer is kept, so the caller must keep the image list alive for as long as it is set
// here.
void ListView::ColumnHeaderIcons(ImageList* images) { Touch(), s_.icons = images; }

void ListView::Settle() const {
    if (s_.orderStale) {
        // The groups are put in order only here, once for every change of order in between.
        std::vector<const decltype(s_.groups)::value_type*> groups;
        groups.reserve(s_.groups.size());
        for (const auto& group : s_.groups) groups.push_back(&group);
        // The group texts are map keys and therefore all differ, so an unstable sort is enough.
        // The order among equal rows comes from the ranks, which the inner map already keeps
        // ascending.
        std::sort(groups.begin(), groups.end(), [&](const auto* a, const auto* b) { return Before(a->first, b->first); });
        s_.order.clear();
        s_.order.reserve(s_.count);
        for (const auto* group : groups)
            for (const auto& [rank, slot] : group->second) s_.order.push_back(slot);
        s_.orderStale = false;
        s_.positionsStale = true;
    }
    if (s_.positionsStale) {
        // Slots of removed rows keep 0, which is no valid position. With three slots and the order
        // {2, 0}, the positions become {2, 0, 1}.
        s_.positions.assign(s_.rows.size(), 0);
        for (size_t i = 0; i < s_.order.size(); ++i) s_.positions[s_.order[i]] = static_cast<int32_t>(i) + 1;
        s_.positionsStale = false;
    }
}
size_t ListView::SlotAt(int32_t index) const {
    // The limit is the count of live rows, not the number of slots: five slots with two rows
    // removed accept 1 to 3.
    if (index < 1 || static_cast<size_t>(index) > s_.count) Fail(uierr::IndexOutOfBounds);
    Settle();
    return s_.order[static_cast<size_t>(index - 1)];
}
size_t ListView::SlotOf(uint64_t serial) const {
    Touch();
    // The lower bound is tested first because the unsigned subtraction would wrap. If the list was
    // cleared at serial 5, firstSerial is 6: a handle with serial 5 fails here, and serial 6 leads
    // to slot 0.
    if (serial < s_.firstSerial || serial - s_.firstSerial >= s_.rows.size()) Fail(uierr::ElementNotFound);
    const auto slot = static_cast<size_t>(serial - s_.firstSerial);
    if (s_.rows[slot].removed) Fail(uierr::ElementNotFound);
    return slot;
}
const ListView::Row& ListView::At(int32_t index) const { return s_.rows[SlotAt(index)]; }
ListView::Row& ListView::At(int32_t index) { return s_.rows[SlotAt(index)]; }
int32_t ListView::PositionOf(uint64_t serial) const {
    // SlotOf refuses removed rows, so the 0 stored for their slots is not handed out as a
    // position.
    const size_t slot = SlotOf(serial);
    Settle();
    return s_.positions[slot];
}

ListItem ListView::AddItem(const std::string& key, std::string text) {
    Touch();
    if (!key.empty()) {
        double number;
        if (TryParseDouble(key, number)) Fail(uierr::InvalidKey);
        // The key is tied to the serial the row is about to get; this must stay equal to the
        // increment below. One try_emplace both tests for a duplicate and claims the key.
        if (!s_.keys.try_emplace(key, s_.serials + 1).second) Fail(uierr::KeyNotUnique);
    }
    Row row;
    row.key = key;
    row.text = std::move(text);
    row.serial = ++s_.serials;
    const size_t slot = s_.rows.size();
    s_.rows.push_back(std::move(row));
    ++s_.count;
    if (s_.sorted) {
        File(slot, true);
    } else {
        s_.order.push_back(slot);
        // Appending moves no other row, so current positions are just extended by one entry. Stale
        // ones are left for Settle to rebuild in full.
        if (!s_.positionsStale) {
            s_.positions.resize(s_.rows.size());
            s_.positions[slot] = static_cast<int32_t>(s_.order.size());
        }
    }
    return ListItem(this, s_.serials);
}
std::string ListView::SortText(const Row& row) const {
    if (s_.sortKey == 0) return LCase(row.text);
    const auto sub = static_cast<size_t>(s_.sortKey);
    // A row too short to have this sub-item sorts as empty text, so it comes first when ascending
    // and last when descending.
    return sub <= row.subItems.size() ? LCase(row.subItems[sub - 1]) : std::string();
}
// Both directions use a strict comparison, as std::sort requires; negating a < b for descending
// would break that for equal texts. The comparison is by characters, so "10" comes before "9".
bool ListView::Before(const std::string& a, const std::string& b) const {
    return s_.sortOrder == Descending ? b < a : a < b;
}
void ListView::File(size_t slot, bool added) {
    Row& row = s_.rows[slot];
    std::string text = SortText(row);
    if (!added && text == row.group) return;
    // Compared while row.group still holds the old text, which is overwritten further down.
    const bool front = !added && Before(row.group, text);
    if (!added) Unfile(slot);
    auto& group = s_.groups[text];
    // Ranks are signed so that a row can go in front without renumbering the others. If the group
    // holds ranks 0 and 1, a row arriving from an earlier text gets -1, and one from a later text
    // or a new row gets 2.
    row.rank = group.empty() ? 0 : front ? group.begin()->first - 1 : group.rbegin()->first + 1;
    group.emplace(row.rank, slot);
    row.group = std::move(text);
    s_.orderStale = true;
}
// Leaves the order untouched: File marks it stale afterwards, and RemoveItem takes the slot out of
// it directly. Emptied groups are erased because File and Settle count on each group having a row.
void ListView::Unfile(size_t slot) {
    const Row& row = s_.rows[slot];
    const auto group = s_.groups.find(row.group);
    if (group == s_.groups.end()) return;
    group->second.erase(row.rank);
    if (group->second.empty()) s_.groups.erase(group);
}
void ListView::Resort() {
    if (!s_.sorted) return;
    // Filed afresh in their current order: equal rows keep it, as in a stable sort.
    Settle();
    const std::vector<size_t> current = s_.order;
    s_.groups.clear();
    // Filed as added because the groups were just cleared. Otherwise a row whose text is unchanged
    // would be skipped and end up in no group.
    for (const size_t slot : current) File(slot, true);
    s_.orderStale = true;
}
void ListView::RemoveItem(int32_t index) {
    Touch();
    const size_t slot = SlotAt(index);
    Row& row = s_.rows[slot];
    // The key and the group text are needed to find the row's entries, so both lookups are cleaned
    // up before the row is reset. A row without a key has no entry, and the erase does nothing.
    s_.keys.erase(row.key);
    if (s_.sorted) Unfile(slot);
    row = Row();
    row.removed = true;
    // SlotAt has just settled the order, so index - 1 is this row's place in it. The slot itself
    // remains, since erasing it would shift the later rows away from their serials.
    s_.order.erase(s_.order.begin() + (index - 1));
    --s_.count;
    s_.positionsStale = true;
}
void ListView::ClearItems() {
    Touch();
    s_.rows.clear();
    // Serials go on counting while slots restart at 0, so handles from before the clearing fall
    // below firstSerial and are refused.
    s_.firstSerial = s_.serials + 1;
    s_.count = 0;
    s_.keys.clear();
    s_.groups.clear();
    s_.order.clear();
    s_.positions.clear();
    s_.orderStale = s_.positionsStale = false;
}
int32_t ListView::ItemCount() const { return Touch(), static_cast<int32_t>(s_.count); }
ListItem ListView::Item(int32_t index) const {
    Touch();
    // A handle can also change its row, so it needs a non-const list even when obtained from a
    // const one.
    return ListItem(const_cast<ListView*>(this), At(index).serial);
}
ListItem ListView::FindKey(const std::string& key) const {
    Touch();
    const auto it = key.empty() ? s_.keys.end() : s_.keys.find(key);
    if (it == s_.keys.end()) Fail(uierr::ElementNotFound);
    return ListItem(const_cast<ListView*>(this), it->second);
}
bool ListView::HasKey(const std::string& key) const { return Touch(), !key.empty() && s_.keys.count(key) > 0; }
int32_t ListView::IndexOfKey(const std::string& key) const {
    Touch();
    const auto it = key.empty() ? s_.keys.end() : s_.keys.find(key);
    if (it == s_.keys.end()) Fail(uierr::ElementNotFound);
    return PositionOf(it->second);
}
const std::string& ListView::ItemKey(int32_t index) const { return Touch(), At(index).key; }
const std::string& ListView::ItemText(int32_t index) const { return Touch(), At(index).text; }
void ListView::ItemText(int32_t index, std::string text) {
    Touch();
    // On a list sorted by row text this can move the row, after which the index may name another
    // one. In a, b, c ascending, setting row 1 to z puts it at 3.
    SetText(SlotAt(index), std::move(text));
}
void ListView::SetText(size_t slot, std::string text) {
    s_.rows[slot].text = std::move(text);
    if (s_.sorted && s_.sortKey == 0) File(slot, false);
}
std::string ListView::SubItem(int32_t index, int32_t sub) const {
    Touch();
    return GetSubItem(SlotAt(index), sub);
}
std::string ListView::GetSubItem(size_t slot, int32_t sub) const {
    const Row& it = s_.rows[slot];
    if (sub < 1 || sub >= static_cast<int32_t>(s_.columns.size())) Fail(uierr::InvalidPropertyValue);
    return static_cast<size_t>(sub) <= it.subItems.size() ? it.subItems[static_cast<size_t>(sub - 1)] : std::string();
}
void ListView::SubItem(int32_t index, int32_t sub, std::string text) {
    Touch();
    SetSubItem(SlotAt(index), sub, std::move(text));
}
void ListView::SetSubItem(size_t slot, int32_t sub, std::string text) {
    Row& it = s_.rows[slot];
    // The first column shows the row text, so three columns leave sub-items 1 and 2.
    if (sub < 1 || sub >= static_cast<int32_t>(s_.columns.size())) Fail(uierr::InvalidPropertyValue);
    // Fills any gap with empty texts: setting sub-item 3 on a row that has one leaves the second
    // empty.
    if (it.subItems.size() < static_cast<size_t>(sub)) it.subItems.resize(static_cast<size_t>(sub));
    it.subItems[static_cast<size_t>(sub - 1)] = std::move(text);
    // A row given the text it is sorted by moves to its place, as the platform's list does.
    if (s_.sorted && s_.sortKey == sub) File(slot, false);
}
bool ListView::Selected(int32_t index) const { return Touch(), At(index).selected; }
void ListView::Selected(int32_t index, bool value) {
    Touch();
    SetSelected(SlotAt(index), value);
}
void ListView::SetSelected(size_t slot, bool value) {
    // With single selection the others are cleared first; deselecting touches only the given row.
    if (value && !s_.multiSelect)
        for (auto& other : s_.rows) other.selected = false;
    s_.rows[slot].selected = value;
}
bool ListView::MultiSelect() const { return Touch(), s_.multiSelect; }
void ListView::MultiSelect(bool value) { Touch(), s_.multiSelect = value; }
int16_t ListView::SortKey() const { return Touch(), s_.sortKey; }
void ListView::SortKey(int16_t value) {
    Touch();
    if (value < 0) Fail(uierr::InvalidPropertyValue);
    s_.sortKey = value;
    Resort();
}
int16_t ListView::SortOrder() const { return Touch(), s_.sortOrder; }
void ListView::SortOrder(int16_t value) {
    Touch();
    if (value != Ascending && value != Descending) Fail(uierr::InvalidPropertyValue);
    // The groups are read in the new direction from here; the rows are filed afresh in the
    // order they had, so equal rows keep it.
    Settle();
    s_.sortOrder = value;
    Resort();
}
bool ListView::Sorted() const { return Touch(), s_.sorted; }
void ListView::Sorted(bool value) {
    Touch();
    // Must run before the groups are cleared, because a stale order could then only be rebuilt as
    // empty. Switching sorting off thus keeps the rows as last shown, and later additions go to
    // the end.
    Settle();
    s_.sorted = value;
    if (!value) s_.groups.clear();
    Resort();
}
void ListView::SaveDesign() {
    Control::SaveDesign();
    // The copy takes rows, keys, groups and the cached order together, so restoring it brings back
    // a state whose parts agree.
    design_ = s_;
}
void ListView::RestoreDesign() {
    Control::RestoreDesign();
    s_ = design_;
}
// The first row in display order with exactly this text wins, then a key, then a position. A row
// whose text is "2" is therefore found before the row at position 2.
int32_t ListView::FindItem(const std::string& item) const {
    Settle();
    for (size_t i = 0; i < s_.order.size(); ++i)
        if (s_.rows[s_.order[i]].text == item) return static_cast<int32_t>(i) + 1;
    if (!item.empty())
        if (const auto it = s_.keys.find(item); it != s_.keys.end()) return PositionOf(it->second);
    int32_t index = 0;
    if (ParseIndex(item, index) && index >= 1 && static_cast<size_t>(index) <= s_.count) return index;
    Raise(err::InvalidProcedureCall, Parent() ? Parent()->Name() : std::string(TypeName()),
          "Control " + Name() + " has no row \"" + item + "\"");
}
// The selection is changed before the events, so handlers already see it. ItemClick comes before
// Click and carries the position found before any handler ran.
void ListView::Pick(int32_t index) {
    Selected(index, true);
    ItemClick.Raise(index);
    Click.Raise();
}
void ListView::UserChoose(const std::string& item) { Pick(FindItem(item)); }
void ListView::UserUnchoose(const std::string& item) {
    // A ctrl-click on a selected row; it raises the same click events as a choice.
    const int32_t index = FindItem(item);
    Selected(index, false);
    ItemClick.Raise(index);
    Click.Raise();
}
void ListView::UserDoubleClick(const std::string& item) {
    Pick(FindItem(item));
    DblClick.Raise();
}
void ListView::UserHeaderClick(const std::string& column) {
    int32_t index = 0;
    // The loop does not stop at a match, so of several equal captions the last is taken. Only if
    // none matches is the text read as a column number.
    for (size_t i = 0; i < s_.columns.size(); ++i)
        if (s_.columns[i].text == column) index = static_cast<int32_t>(i) + 1;
    if (index == 0 && (!ParseIndex(column, index) || index < 1 || index > ColumnCount()))
        Raise(err::InvalidProcedureCall, Parent() ? Parent()->Name() : std::string(TypeName()),
              "Control " + Name() + " has no column \"" + column + "\"");
    // Only the event is raised; the sort key and order stay as they are unless a handler changes
    // them.
    ColumnClick.Raise(index);
}

int32_t ListItem::Index() const {
    // A default-made handle has no list and fails here as an unset object, unlike one whose row
    // was removed, which fails in SlotOf.
    if (!list_) Raise(err::ObjectNotSet);
    return list_->PositionOf(serial_);
}
size_t ListItem::Slot() const {
    if (!list_) Raise(err::ObjectNotSet);
    return list_->SlotOf(serial_);
}
const std::string& ListItem::Key() const { return list_->s_.rows[Slot()].key; }
const std::string& ListItem::Text() const { return list_->s_.rows[Slot()].text; }
void ListItem::Text(std::string text) { list_->SetText(Slot(), std::move(text)); }
std::string ListItem::SubItem(int32_t sub) const { return list_->GetSubItem(Slot(), sub); }
void ListItem::SubItem(int32_t sub, std::string text) { list_->SetSubItem(Slot(), sub, std::move(text)); }
bool ListItem::Selected() const { return list_->s_.rows[Slot()].selected; }
void ListItem::Selected(bool value) { list_->SetSelected(Slot(), value); }

}  // namespace ru380labels::ui
