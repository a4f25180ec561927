/*
 * Holds the items, the selection and the edit text of a combo box, and decides which events a
 * change raises. In the drop-down list style Text() is derived from listIndex; in the other styles
 * it is a separate string that may match no item. Program calls and scripted actions meet in the
 * ListIndex and Text setters, which stay silent until the form is live.
 */
#include "RU380Labels/ui/ComboBox.h"

#include <algorithm>

#include "RU380Labels/base/Failure.h"
#include "RU380Labels/ui/Form.h"

namespace ru380labels::ui {

int16_t ComboBox::Style() const { return Touch(), s_.style; }
void ComboBox::Style(int16_t value) {
    Touch();
    if (value < 0 || value > 2) Fail(uierr::InvalidPropertyValue);
    s_.style = value;
}
int32_t ComboBox::ListCount() const { return Touch(), static_cast<int32_t>(s_.items.size()); }
const std::string& ComboBox::List(int32_t index) const {
    Touch();
    if (index < 0 || index >= static_cast<int32_t>(s_.items.size())) Fail(uierr::InvalidPropertyIndex);
    return s_.items[static_cast<size_t>(index)];
}
void ComboBox::List(int32_t index, std::string text) {
    Touch();
    if (index < 0 || index >= static_cast<int32_t>(s_.items.size())) Fail(uierr::InvalidPropertyIndex);
    s_.items[static_cast<size_t>(index)] = std::move(text);
}
void ComboBox::AddItem(std::string text, int32_t index) {
    Touch();
    const auto count = static_cast<int32_t>(s_.items.size());
    if (index < -1 || index > count) Raise(err::InvalidProcedureCall, TypeName());
    const int32_t at = index == -1 ? count : index;
    s_.items.insert(s_.items.begin() + at, std::move(text));
    // Keeps the same item selected when one is inserted at or before it: with listIndex 2, an
    // insert at 1 makes it 3.
    if (s_.listIndex >= at) ++s_.listIndex;
}
void ComboBox::RemoveItem(int32_t index) {
    Touch();
    if (index < 0 || index >= static_cast<int32_t>(s_.items.size())) Raise(err::InvalidProcedureCall, TypeName());
    s_.items.erase(s_.items.begin() + index);
    if (s_.listIndex == index) {
        s_.listIndex = -1;
    } else if (s_.listIndex > index) {
        --s_.listIndex;
    }
}
void ComboBox::Clear() {
    Touch();
    s_.items.clear();
    s_.listIndex = -1;
    s_.text.clear();
    s_.selStart = s_.selLength = 0;
}
int32_t ComboBox::ListIndex() const { return Touch(), s_.listIndex; }
void ComboBox::ListIndex(int32_t index) {
    Touch();
    if (index < -1 || index >= static_cast<int32_t>(s_.items.size())) Fail(uierr::InvalidPropertyValue);
    const bool changed = index != s_.listIndex;
    // Must be read before listIndex changes, because a drop-down list computes Text() from it.
    const std::string before = Text();
    s_.listIndex = index;
    if (s_.style != DropdownList && index >= 0) s_.text = s_.items[static_cast<size_t>(index)];
    s_.selStart = s_.selLength = 0;
    if (!changed || !Live()) return;
    // Two items with equal text can be swapped without a Change, but Click still follows.
    if (s_.style == DropdownList && Text() != before) Change.Raise();
    Click.Raise();
}
std::string ComboBox::Text() const {
    Touch();
    if (s_.style != DropdownList) return s_.text;
    return s_.listIndex >= 0 ? s_.items[static_cast<size_t>(s_.listIndex)] : std::string();
}
void ComboBox::Text(std::string value) {
    Touch();
    if (s_.style == DropdownList) {
        // The comparison is exact, and the first of several equal items is taken.
        const int32_t i = FindExact(value);
        if (i < 0) Fail(uierr::ReadOnlyProperty);
        ListIndex(i);
        return;
    }
    // The selection follows the text even if the text is unchanged, and no Click is raised for it.
    s_.listIndex = FindExact(value);
    s_.selStart = s_.selLength = 0;
    if (value == s_.text) return;
    s_.text = std::move(value);
    if (Live()) Change.Raise();
}
int32_t ComboBox::SelStart() const { return Touch(), s_.selStart; }
void ComboBox::SelStart(int32_t value) {
    Touch();
    if (value < 0) Fail(uierr::InvalidPropertyValue);
    s_.selStart = std::min(value, static_cast<int32_t>(Text().size()));
    s_.selLength = 0;
}
int32_t ComboBox::SelLength() const { return Touch(), s_.selLength; }
void ComboBox::SelLength(int32_t value) {
    Touch();
    if (value < 0) Fail(uierr::InvalidPropertyValue);
    // Cuts the length to what follows the caret: in a text of 5 with selStart 3, a request for 10
    // becomes 2.
    s_.selLength = std::min(value, static_cast<int32_t>(Text().size()) - s_.selStart);
}
int32_t ComboBox::FindExact(const std::string& text) const {
    for (size_t i = 0; i < s_.items.size(); ++i)
        if (s_.items[i] == text) return static_cast<int32_t>(i);
    return -1;
}
void ComboBox::SaveDesign() {
    Control::SaveDesign();
    design_ = s_;
}
void ComboBox::RestoreDesign() {
    Control::RestoreDesign();
    s_ = design_;
}
void ComboBox::UserType(const std::string& text) {
    if (!Editable()) CannotTake("type");
    Text(text);
}
void ComboBox::UserChoose(const std::string& item) {
    int32_t i = FindExact(item);
    // An item's text is tried before its position, so "2" picks an item reading "2" if there is
    // one, otherwise the third item.
    if (i < 0 && (!ParseIndex(item, i) || i >= ListCount()))
        Raise(err::InvalidProcedureCall, Parent() ? Parent()->Name() : std::string(TypeName()),
              "Control " + Name() + " has no item \"" + item + "\"");
    // A choice from the drop-down always raises Click, also when it is the item already chosen.
    if (i == s_.listIndex) {
        // The edit text may differ from the chosen item after List() has reworded that item, so it
        // is copied again.
        if (s_.style != DropdownList) s_.text = s_.items[static_cast<size_t>(i)];
        Click.Raise();
        return;
    }
    ListIndex(i);
}

}  // namespace ru380labels::ui
