#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "RU380Labels/Export.h"
#include "RU380Labels/ui/Control.h"
#include "RU380Labels/ui/Event.h"
#include "RU380Labels/ui/ImageList.h"

namespace ru380labels::ui {

class ListView;

// A handle to one row of a list view. It follows its row through every re-sort; once the row is
// removed (or the list emptied by an unload) using the handle raises 35601.
class RU380LABELS_API ListItem {
public:
    ListItem() = default;
    bool IsNothing() const { return list_ == nullptr; }
    int32_t Index() const;  // the row's position in the current order
    const std::string& Key() const;
    const std::string& Text() const;
    void Text(std::string text);
    std::string SubItem(int32_t sub) const;
    void SubItem(int32_t sub, std::string text);
    bool Selected() const;
    void Selected(bool value);

private:
    friend class ListView;
    ListItem(ListView* list, uint64_t serial) : list_(list), serial_(serial) {}
    size_t Slot() const;
    ListView* list_ = nullptr;
    uint64_t serial_ = 0;
};

// A list view in report view: keyed rows with sub-items, selection, sorting by a column and
// column headers that can show images. Rows and columns count from 1.
class RU380LABELS_API ListView : public Control {
public:
    enum Order : int16_t { Ascending = 0, Descending = 1 };

    ListView() : Control(true) {}
    const char* TypeName() const override { return "ListView"; }

    void AddColumn(std::string text, float width);
    int32_t ColumnCount() const;
    const std::string& ColumnText(int32_t column) const;
    float ColumnWidth(int32_t column) const;
    int32_t ColumnIcon(int32_t column) const;  // 0: no image
    // An image of ColumnHeaderIcons (35613 without an image list, 35600 out of its range), 0 none.
    void ColumnIcon(int32_t column, int32_t image);
    ImageList* ColumnHeaderIcons() const;
    void ColumnHeaderIcons(ImageList* images);

    // Adds a row and answers its handle. A key must be unique (35602) and must not be a number
    // (35603); an empty key means none.
    ListItem AddItem(const std::string& key, std::string text);
    void RemoveItem(int32_t index);
    void ClearItems();
    int32_t ItemCount() const;
    ListItem Item(int32_t index) const;              // 35600 out of range
    ListItem FindKey(const std::string& key) const;  // 35601 when no row has the key
    bool HasKey(const std::string& key) const;
    int32_t IndexOfKey(const std::string& key) const;  // 35601 when no row has the key
    const std::string& ItemKey(int32_t index) const;
    const std::string& ItemText(int32_t index) const;
    void ItemText(int32_t index, std::string text);
    // Sub-items count from 1 up to ColumnCount - 1 (380 beyond); unset ones read "".
    std::string SubItem(int32_t index, int32_t sub) const;
    void SubItem(int32_t index, int32_t sub, std::string text);
    bool Selected(int32_t index) const;
    void Selected(int32_t index, bool value);
    bool MultiSelect() const;
    void MultiSelect(bool value);

    // Sorting by SortKey (0 the row text, n sub-item n), case-insensitive, stable. While Sorted
    // is on, rows are kept in order as they are added, when the text they are sorted by is set,
    // and whenever the key or order changes.
    int16_t SortKey() const;
    void SortKey(int16_t value);
    int16_t SortOrder() const;
    void SortOrder(int16_t value);
    bool Sorted() const;
    void Sorted(bool value);

    Event<> Click;
    Event<> DblClick;
    Event<int32_t> ItemClick;    // the row's position
    Event<int32_t> ColumnClick;  // the header's position

protected:
    void SaveDesign() override;
    void RestoreDesign() override;
    void UserChoose(const std::string& item) override;
    void UserUnchoose(const std::string& item) override;
    void UserDoubleClick(const std::string& item) override;
    void UserHeaderClick(const std::string& column) override;

private:
    friend class ListItem;
    struct Column {
        std::string text;
        float width = 1440;
        int32_t icon = 0;
    };
    struct Row {
        std::string key, text;
        std::vector<std::string> subItems;
        bool selected = false;
        bool removed = false;
        uint64_t serial = 0;  // what a handle holds: it tells rows apart while sorting
        // While sorted: the sort text the row is filed under, and its place among those rows.
        std::string group;
        int64_t rank = 0;
    };
    // Rows stay in the slot they were added to (a removed row leaves its slot empty), so a handle
    // finds its row without knowing its position. While sorted, the order is kept as groups of
    // rows with equal sort text, each in its own order; positions are worked out from them only
    // when asked for, so adding or re-sorting a row shifts none of the rows after it.
    struct State {
        std::vector<Column> columns;
        std::vector<Row> rows;  // by slot: serial - firstSerial
        ImageList* icons = nullptr;
        int16_t sortKey = 0, sortOrder = Ascending;
        bool sorted = false, multiSelect = false;
        uint64_t serials = 0, firstSerial = 1;
        size_t count = 0;
        std::unordered_map<std::string, uint64_t> keys;  // key -> serial
        std::unordered_map<std::string, std::map<int64_t, size_t>> groups;  // sort text -> rank -> slot
        // Slots in display order and each slot's position; rebuilt when stale.
        mutable std::vector<size_t> order;
        mutable std::vector<int32_t> positions;
        mutable bool orderStale = false, positionsStale = false;
    };
    void Settle() const;  // brings the order and the positions up to date
    size_t SlotAt(int32_t index) const;    // 35600 out of range
    size_t SlotOf(uint64_t serial) const;  // 35601 when the row is gone
    const Row& At(int32_t index) const;
    Row& At(int32_t index);
    int32_t PositionOf(uint64_t serial) const;  // 35601 when the row is gone
    void SetText(size_t slot, std::string text);
    std::string GetSubItem(size_t slot, int32_t sub) const;
    void SetSubItem(size_t slot, int32_t sub, std::string text);
    void SetSelected(size_t slot, bool value);
    void CheckColumn(int32_t column) const;
    void Resort();
    std::string SortText(const Row& row) const;
    bool Before(const std::string& a, const std::string& b) const;
    // Files the row under its sort text: a new row at the back of its equals; a row whose sort
    // text changed at the front when its old text came before, else at the back, which is where
    // a stable sort of rows that were in order puts it. A row whose sort text is unchanged stays.
    void File(size_t slot, bool added);
    void Unfile(size_t slot);
    int32_t FindItem(const std::string& item) const;  // by text, key, then position; 0 if none
    void Pick(int32_t index);
    State s_, design_;
};

}  // namespace ru380labels::ui
