#pragma once
// The widgets of the headless dialog toolkit. They draw nothing; they keep the properties the
// forms set and raise the events a person would cause. Conventions are described in Form.h.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "RU380Labels/base/Ref.h"
#include "RU380Labels/base/Variant.h"
#include "RU380Labels/ui/Event.h"

namespace ru380labels::ui {

class Form;
class TabControl;

// Colour values (OLE colours: the high bit marks a system colour).
namespace color {
inline constexpr uint32_t Desktop = 0x80000001u;
inline constexpr uint32_t WindowBackground = 0x80000005u;
inline constexpr uint32_t WindowText = 0x80000008u;
inline constexpr uint32_t HighlightText = 0x8000000Eu;
inline constexpr uint32_t ButtonFace = 0x8000000Fu;
inline constexpr uint32_t ButtonText = 0x80000012u;
inline constexpr uint32_t LightGrey = 0xC0C0C0u;
}  // namespace color

// Runtime errors the controls raise, with their standard texts.
namespace uierr {
inline constexpr int32_t InvalidPropertyValue = 380;     // "Invalid property value"
inline constexpr int32_t InvalidPropertyIndex = 381;     // "Invalid property array index"
inline constexpr int32_t ReadOnlyProperty = 383;         // "'Text' property is read-only"
inline constexpr int32_t AlreadyDisplayed = 400;         // "Form already displayed; can't show modally"
inline constexpr int32_t ControlNotFound = 730;          // a scripted action named no control of the form
inline constexpr int32_t IndexOutOfBounds = 35600;       // "Index out of bounds"
inline constexpr int32_t ElementNotFound = 35601;        // "Element not found"
inline constexpr int32_t KeyNotUnique = 35602;           // "Key is not unique in collection"
inline constexpr int32_t InvalidKey = 35603;             // "Invalid key"
inline constexpr int32_t ImageListNotSet = 35613;        // "ImageList must be initialized before it can be used"
}  // namespace uierr

struct Font {
    std::string Name = "MS Sans Serif";
    float Size = 8.25f;
    bool Bold = false;
    bool Italic = false;
    int16_t Charset = 0;
};

// Mouse buttons and shift state as the mouse events pass them.
struct MouseArgs {
    int16_t Button = 1;  // 1 left, 2 right, 4 middle
    int16_t Shift = 0;
    float X = 0, Y = 0;
};

class Control {
public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    virtual const char* TypeName() const = 0;
    const std::string& Name() const { return name_; }
    Form* Parent() const { return form_; }

    float Left() const;
    void Left(float twips);
    float Top() const;
    void Top(float twips);
    float Width() const;
    void Width(float twips);
    float Height() const;
    void Height(float twips);
    void Move(float left, float top, float width, float height);
    bool Visible() const;
    void Visible(bool value);
    bool Enabled() const;
    void Enabled(bool value);
    int32_t TabIndex() const;
    void TabIndex(int32_t value);
    bool TabStop() const;
    void TabStop(bool value);
    const std::string& Tag() const;
    void Tag(std::string value);
    // Whether moving the focus onto this control first validates the control that loses it.
    bool CausesValidation() const;
    void CausesValidation(bool value);

    bool HasFont() const { return common_.font.has_value(); }
    // The control's font; raises 438 for a control that has none.
    ui::Font& Font();

    // Moves the focus here (with the validation rule); raises 5 when the control cannot take it.
    void SetFocus();
    // Whether the user can see and reach the control: it, its tab page and its form are shown
    // and enabled.
    bool Reachable() const;
    bool CanTakeFocus() const;

    TabControl* Container() const { return container_; }
    int32_t ContainerPage() const { return page_; }

    Event<> GotFocus;
    Event<> LostFocus;
    Event<bool&> Validate;  // the cancel flag: set it to keep the focus

protected:
    explicit Control(bool hasFont);

    // Every property access goes through here: the first touch loads the form.
    void Touch() const;
    // Events are raised only once the form is past its design.
    bool Live() const;
    [[noreturn]] void CannotTake(const std::string& action) const;

    virtual bool Focusable() const { return true; }
    virtual void SaveDesign() { designCommon_ = common_; }
    virtual void RestoreDesign() { common_ = designCommon_; }

    // The scripted user's actions; the defaults refuse.
    virtual void UserType(const std::string& text);
    virtual void UserCheck(bool ticked);
    virtual void UserChoose(const std::string& item);
    virtual void UserUnchoose(const std::string& item);
    virtual void UserTab(const std::string& tab);
    virtual void UserDoubleClick(const std::string& item);
    virtual void UserHeaderClick(const std::string& column);

private:
    friend class Form;
    friend class TabControl;
    struct Common {
        float left = 0, top = 0, width = 1215, height = 315;
        bool visible = true, enabled = true;
        int32_t tabIndex = 0;
        bool tabStop = true;
        std::string tag;
        bool causesValidation = true;
        std::optional<ui::Font> font;
    };
    Common common_, designCommon_;
    Form* form_ = nullptr;
    std::string name_;
    TabControl* container_ = nullptr;
    int32_t page_ = 0;
};

class Label : public Control {
public:
    Label() : Control(true) {}
    const char* TypeName() const override { return "Label"; }
    const std::string& Caption() const;
    void Caption(std::string value);
    int16_t BackStyle() const;  // 0 transparent, 1 opaque
    void BackStyle(int16_t value);
    uint32_t BackColor() const;
    void BackColor(uint32_t value);
    uint32_t ForeColor() const;  // the text colour
    void ForeColor(uint32_t value);

protected:
    bool Focusable() const override { return false; }
    void SaveDesign() override;
    void RestoreDesign() override;

private:
    struct State {
        std::string caption;
        int16_t backStyle = 1;
        uint32_t backColor = color::ButtonFace;
        uint32_t foreColor = color::ButtonText;
    };
    State s_, design_;
};

class Frame : public Control {
public:
    Frame() : Control(true) {}
    const char* TypeName() const override { return "Frame"; }
    const std::string& Caption() const;
    void Caption(std::string value);

protected:
    bool Focusable() const override { return false; }
    void SaveDesign() override;
    void RestoreDesign() override;

private:
    std::string caption_, designCaption_;
};

class CommandButton : public Control {
public:
    CommandButton() : Control(true) {}
    const char* TypeName() const override { return "CommandButton"; }
    const std::string& Caption() const;
    void Caption(std::string value);
    // Enter presses the default button, Escape the cancel button; one of each per form.
    bool Default() const;
    void Default(bool value);
    bool Cancel() const;
    void Cancel(bool value);
    uint32_t BackColor() const;
    void BackColor(uint32_t value);
    int16_t Style() const;  // 0 standard, 1 graphical (draws BackColor)
    void Style(int16_t value);

    Event<> Click;
    Event<const MouseArgs&> MouseDown;
    Event<const MouseArgs&> MouseUp;

protected:
    void SaveDesign() override;
    void RestoreDesign() override;

private:
    struct State {
        std::string caption;
        bool isDefault = false, isCancel = false;
        uint32_t backColor = color::ButtonFace;
        int16_t style = 0;
    };
    State s_, design_;
};

class CheckBox : public Control {
public:
    CheckBox() : Control(true) {}
    const char* TypeName() const override { return "CheckBox"; }
    const std::string& Caption() const;
    void Caption(std::string value);
    // 0 clear, 1 ticked, 2 greyed. Changing it, by program too, raises Click.
    int16_t Value() const;
    void Value(int16_t value);
    int16_t Alignment() const;  // 0 box on the left, 1 caption on the left
    void Alignment(int16_t value);

    Event<> Click;

protected:
    void SaveDesign() override;
    void RestoreDesign() override;
    void UserCheck(bool ticked) override;

private:
    struct State {
        std::string caption;
        int16_t value = 0;
        int16_t alignment = 0;
    };
    State s_, design_;
};

// What single-line, multi-line and rich text boxes share. Lengths and positions count bytes of
// the UTF-8 text.
class TextBoxBase : public Control {
public:
    const std::string& Text() const;
    // Raises Change when the text differs; the selection then starts at 0 and is empty.
    void Text(std::string value);
    int32_t SelStart() const;
    void SelStart(int32_t value);  // 380 when negative; clipped to the text
    int32_t SelLength() const;
    void SelLength(int32_t value);  // 380 when negative; clipped to the text
    std::string SelText() const;
    uint32_t BackColor() const;
    void BackColor(uint32_t value);
    // A locked box shows its text but the user cannot change it.
    bool Locked() const;
    void Locked(bool value);
    int32_t MaxLength() const;  // 0: no limit; limits what the user types
    void MaxLength(int32_t value);
    virtual bool MultiLine() const = 0;

    Event<> Change;

protected:
    TextBoxBase() : Control(true) {}
    void SaveDesign() override;
    void RestoreDesign() override;
    void UserType(const std::string& text) override;

private:
    friend class Form;
    void UserEnter();  // Enter in a multi-line box breaks the line
    struct State {
        std::string text;
        int32_t selStart = 0, selLength = 0;
        uint32_t backColor = color::WindowBackground;
        bool locked = false;
        int32_t maxLength = 0;
    };
    State s_, design_;
};

class TextBox : public TextBoxBase {
public:
    const char* TypeName() const override { return "TextBox"; }
    bool MultiLine() const override;
    void MultiLine(bool value);
    int16_t ScrollBars() const;  // 0 none, 1 horizontal, 2 vertical, 3 both
    void ScrollBars(int16_t value);

protected:
    void SaveDesign() override;
    void RestoreDesign() override;

private:
    bool multiLine_ = false, designMultiLine_ = false;
    int16_t scrollBars_ = 0, designScrollBars_ = 0;
};

class RichTextBox : public TextBoxBase {
public:
    const char* TypeName() const override { return "RichTextBox"; }
    bool MultiLine() const override { return true; }
};

// An editable combo box (free text plus a drop-down of items) or a drop-down list (selection
// only). Choosing an item raises Click; the combo raises Change when its edit text changes by
// typing or by program, the list raises Change when its selection changes.
class ComboBox : public Control {
public:
    enum Styles : int16_t { DropdownCombo = 0, SimpleCombo = 1, DropdownList = 2 };

    ComboBox() : Control(true) {}
    const char* TypeName() const override { return "ComboBox"; }
    int16_t Style() const;
    void Style(int16_t value);
    bool Editable() const { return Style() != DropdownList; }

    int32_t ListCount() const;
    const std::string& List(int32_t index) const;  // 381 out of range
    void List(int32_t index, std::string text);
    void AddItem(std::string text, int32_t index = -1);  // -1 appends; 5 for an index past the end
    void RemoveItem(int32_t index);
    void Clear();  // items, selection and edit text
    int32_t ListIndex() const;  // -1: nothing selected
    // Selects an item (raising Click); 380 out of range. -1 clears the selection.
    void ListIndex(int32_t index);
    // The edit text of the combo; the selected item of the list ("" when none).
    std::string Text() const;
    // Combo: sets the edit text (an equal item becomes selected). List: selects the equal item;
    // any other text raises 383.
    void Text(std::string value);
    int32_t SelStart() const;
    void SelStart(int32_t value);
    int32_t SelLength() const;
    void SelLength(int32_t value);

    Event<> Change;
    Event<> Click;

protected:
    void SaveDesign() override;
    void RestoreDesign() override;
    void UserType(const std::string& text) override;
    void UserChoose(const std::string& item) override;

private:
    int32_t FindExact(const std::string& text) const;
    struct State {
        int16_t style = DropdownCombo;
        std::vector<std::string> items;
        int32_t listIndex = -1;
        std::string text;  // the edit text of an editable combo
        int32_t selStart = 0, selLength = 0;
    };
    State s_, design_;
};

// A date picker. Its Value is a date, or Null while its check box is clear (only a picker that
// shows a check box has a Null value).
class DTPicker : public Control {
public:
    // The dispatch id of the CheckBox property.
    static constexpr int32_t kCheckBoxDispId = 6;

    DTPicker() : Control(true) {}
    const char* TypeName() const override { return "DTPicker"; }
    Variant Value() const;
    // A date, or anything that converts to one (13 otherwise); Null or Empty clears the check
    // box, and raises 380 on a picker without one. Raises Change when the value differs.
    void Value(const Variant& value);
    bool CheckBox() const;
    void CheckBox(bool value);
    std::string CustomFormat() const;
    void CustomFormat(std::string value);
    // Properties reached by dispatch id; 438 for an id the picker does not know.
    Variant GetProperty(int32_t dispId) const;
    void PutProperty(int32_t dispId, const Variant& value);

    Event<> Change;

protected:
    void SaveDesign() override;
    void RestoreDesign() override;
    void UserType(const std::string& text) override;

private:
    struct State {
        Variant value = Variant(Date{36526});  // 2000-01-01
        bool checkBox = false;
        std::string customFormat;
    };
    State s_, design_;
};

// A tab control whose pages hold controls; only the controls of the current page are reachable.
class TabControl : public Control {
public:
    TabControl() : Control(true) {}
    const char* TypeName() const override { return "TabControl"; }
    int32_t Tabs() const;
    void Tabs(int32_t count);
    const std::string& TabCaption(int32_t page) const;
    void TabCaption(int32_t page, std::string caption);
    bool TabEnabled(int32_t page) const;
    void TabEnabled(int32_t page, bool value);
    int32_t Tab() const;  // the current page, from 0
    // Makes a page current (380 out of range) and raises Click with the previous page.
    void Tab(int32_t page);
    // Puts a control of the same form on a page (at design).
    void AddToPage(Control& control, int32_t page);

    Event<int32_t> Click;  // the page that was current before

protected:
    void SaveDesign() override;
    void RestoreDesign() override;
    void UserTab(const std::string& tab) override;

private:
    void CheckPage(int32_t page) const;
    struct Page {
        std::string caption;
        bool enabled = true;
    };
    struct State {
        std::vector<Page> pages{Page{"Tab 0"}};
        int32_t current = 0;
    };
    State s_, design_;
};

// A strip of tabs without pages; the form decides what a tab shows. Tabs count from 1.
class TabStrip : public Control {
public:
    struct TabInfo {
        int32_t Index = 0;
        std::string Caption;
        std::string Key;
    };

    TabStrip() : Control(true) {}
    const char* TypeName() const override { return "TabStrip"; }
    void AddTab(std::string caption, std::string key = {});
    int32_t TabCount() const;
    TabInfo Tabs(int32_t index) const;  // 35600 out of range
    TabInfo SelectedItem() const;
    // Selects a tab (35600 out of range); raises Click when the selection changes.
    void SelectedItem(int32_t index);

    Event<> Click;

protected:
    void SaveDesign() override;
    void RestoreDesign() override;
    void UserTab(const std::string& tab) override;

private:
    struct State {
        std::vector<TabInfo> tabs;
        int32_t selected = 0;
    };
    State s_, design_;
};

// Small pictures for other controls; each image has a key and a description of its picture.
class ImageList : public Control {
public:
    ImageList() : Control(false) {}
    const char* TypeName() const override { return "ImageList"; }
    int32_t ImageWidth() const;
    int32_t ImageHeight() const;
    void ImageSize(int32_t width, int32_t height);
    void AddImage(std::string key, std::string picture);
    int32_t ImageCount() const;
    const std::string& ImageKey(int32_t index) const;      // from 1; 35600 out of range
    const std::string& ImagePicture(int32_t index) const;  // from 1; 35600 out of range

protected:
    bool Focusable() const override { return false; }
    void SaveDesign() override;
    void RestoreDesign() override;

private:
    struct Image {
        std::string key, picture;
    };
    struct State {
        int32_t width = 16, height = 16;
        std::vector<Image> images;
    };
    State s_, design_;
};

class ListView;

// A handle to one row of a list view. It follows its row through every re-sort; once the row is
// removed (or the list emptied by an unload) using the handle raises 35601.
class ListItem {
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
class ListView : public Control {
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

// A slot for a control the toolkit does not provide (a host command or mouse control), so that
// it is listed in the form's collection. It has no font and never takes the focus.
class HostControlSlot : public Control {
public:
    HostControlSlot() : Control(false) {}
    const char* TypeName() const override { return "HostControl"; }
    Ref<IObject> Object() const;
    void Object(Ref<IObject> object);

protected:
    bool Focusable() const override { return false; }

private:
    Ref<IObject> object_;
};

}  // namespace ru380labels::ui
