/*
 * Implements the widget base and a set of widgets as state without drawing. Properties load the
 * form through Touch(); the setters that raise events do so only when Live(). Scripted actions
 * turn a text, key or position into the index the ordinary calls use. ListView is the intricate
 * part: a row keeps its slot until the list is cleared, a serial identifies it to ListItem
 * handles, and the display order and positions are rebuilt by Settle() when needed. Whatever
 * changes a row's sort text must go through File(), or the order goes out of date.
 */
#include "RU380Labels/ui/Controls.h"

#include <algorithm>
#include <cctype>

#include "RU380Labels/base/Text.h"
#include "RU380Labels/ui/Form.h"

namespace ru380labels::ui {

namespace {
// Numbers without a text here are passed on to StandardDescription().
std::string UiDescription(int32_t number) {
    switch (number) {
    case uierr::InvalidPropertyValue: return "Invalid property value";
    case uierr::InvalidPropertyIndex: return "Invalid property array index";
    case uierr::ReadOnlyProperty: return "'Text' property is read-only";
    case uierr::IndexOutOfBounds: return "Index out of bounds";
    case uierr::ElementNotFound: return "Element not found";
    case uierr::KeyNotUnique: return "Key is not unique in collection";
    case uierr::InvalidKey: return "Invalid key";
    case uierr::ImageListNotSet: return "ImageList must be initialized before it can be used";
    default: return StandardDescription(number);
    }
}

// A free function, so the failing control is passed in to supply its type name.
[[noreturn]] void Fail(const Control& c, int32_t number) { Raise(number, c.TypeName(), UiDescription(number)); }

// A scripted choice by position: all digits.
bool ParseIndex(const std::string& text, int32_t& out) {
    // The cap of nine digits keeps std::stoi in range: 999999999 fits an int32_t, while 9999999999
    // would make it throw. Callers rely on out being unchanged when this returns false.
    if (text.empty() || text.size() > 9) return false;
    // The cast matters for bytes above 127, which may be negative as char and are not valid
    // arguments to isdigit.
    for (char ch : text)
        if (!std::isdigit(static_cast<unsigned char>(ch))) return false;
    out = std::stoi(text);
    return true;
}

}  // namespace

// ---- Control ----

Control::Control(bool hasFont) {
    if (hasFont) common_.font.emplace();
    // A restore that comes before any save then gives back the constructed state, with the font if
    // there is one.
    designCommon_ = common_;
}

Control::~Control() = default;

// Const because the getters need it too. A control that is not on a form has nothing to load.
void Control::Touch() const {
    if (form_) form_->Touch();
}

// False only while the form is designing, so values assigned during that phase cause no events.
bool Control::Live() const { return !form_ || !form_->Designing(); }

// Copes with a control that is on no form: the type name stands in for the form's name, and the
// window is given as "(none)".
void Control::CannotTake(const std::string& action) const {
    Raise(err::NotSupported, form_ ? form_->Name() : std::string(TypeName()),
          "Control " + name_ + " of window " + (form_ ? form_->Name() : std::string("(none)")) + " (" + TypeName() +
              ") cannot take the action \"" + action + "\"");
}

float Control::Left() const { return Touch(), common_.left; }
void Control::Left(float twips) { Touch(), common_.left = twips; }
float Control::Top() const { return Touch(), common_.top; }
void Control::Top(float twips) { Touch(), common_.top = twips; }
float Control::Width() const { return Touch(), common_.width; }
void Control::Width(float twips) {
    Touch();
    if (twips < 0) Fail(*this, uierr::InvalidPropertyValue);
    common_.width = twips;
}
float Control::Height() const { return Touch(), common_.height; }
void Control::Height(float twips) {
    Touch();
    if (twips < 0) Fail(*this, uierr::InvalidPropertyValue);
    common_.height = twips;
}
// Uses the single setters, so the checks on width and height apply here as well.
void Control::Move(float left, float top, float width, float height) {
    Left(left);
    Top(top);
    Width(width);
    Height(height);
}
bool Control::Visible() const { return Touch(), common_.visible; }
void Control::Visible(bool value) { Touch(), common_.visible = value; }
bool Control::Enabled() const { return Touch(), common_.enabled; }
void Control::Enabled(bool value) { Touch(), common_.enabled = value; }
int32_t Control::TabIndex() const { return Touch(), common_.tabIndex; }
void Control::TabIndex(int32_t value) {
    Touch();
    if (value < 0) Fail(*this, uierr::InvalidPropertyValue);
    common_.tabIndex = value;
}
bool Control::TabStop() const { return Touch(), common_.tabStop; }
void Control::TabStop(bool value) { Touch(), common_.tabStop = value; }
const std::string& Control::Tag() const { return Touch(), common_.tag; }
void Control::Tag(std::string value) { Touch(), common_.tag = std::move(value); }
bool Control::CausesValidation() const { return Touch(), common_.causesValidation; }
void Control::CausesValidation(bool value) { Touch(), common_.causesValidation = value; }

ui::Font& Control::Font() {
    Touch();
    // HasFont() lets a caller test for this without an exception.
    if (!common_.font) Raise(err::NotSupported, TypeName());
    return *common_.font;
}

// Checks the control, then its tab page, then the form. The recursive call on the container covers
// its own flags and any tab control that it sits on in turn.
bool Control::Reachable() const {
    Touch();
    if (!common_.visible || !common_.enabled) return false;
    if (container_) {
        // With page_ at 1 and the container showing page 0, the control is hidden although its own
        // flags are set.
        if (container_->Tab() != page_ || !container_->Reachable()) return false;
    }
    return !form_ || form_->Visible();
}

bool Control::CanTakeFocus() const { return Focusable() && Reachable(); }

void Control::SetFocus() {
    Touch();
    // The check comes before the form is involved, so a refused request leaves the focus where it
    // was.
    if (!form_ || !CanTakeFocus()) Raise(err::InvalidProcedureCall, TypeName());
    form_->MoveFocus(*this);
}

// These defaults refuse the scripted actions. A widget that supports one overrides it; the word
// passed on ends up in the error message.
void Control::UserType(const std::string&) { CannotTake("type"); }
void Control::UserCheck(bool ticked) { CannotTake(ticked ? "tick" : "clear"); }
void Control::UserChoose(const std::string&) { CannotTake("choose"); }
void Control::UserUnchoose(const std::string&) { CannotTake("unselect"); }
void Control::UserTab(const std::string&) { CannotTake("tab"); }
void Control::UserDoubleClick(const std::string&) { CannotTake("dblclick"); }
void Control::UserHeaderClick(const std::string&) { CannotTake("header"); }

// ---- Label, Frame ----

const std::string& Label::Caption() const { return Touch(), s_.caption; }
void Label::Caption(std::string value) { Touch(), s_.caption = std::move(value); }
int16_t Label::BackStyle() const { return Touch(), s_.backStyle; }
void Label::BackStyle(int16_t value) {
    Touch();
    if (value != 0 && value != 1) Fail(*this, uierr::InvalidPropertyValue);
    s_.backStyle = value;
}
uint32_t Label::BackColor() const { return Touch(), s_.backColor; }
void Label::BackColor(uint32_t value) { Touch(), s_.backColor = value; }
uint32_t Label::ForeColor() const { return Touch(), s_.foreColor; }
void Label::ForeColor(uint32_t value) { Touch(), s_.foreColor = value; }
// The pattern the other widgets follow: the base copies the common properties, then the widget
// copies its own. Without the base call, position, visibility and font would not return on a
// restore.
void Label::SaveDesign() {
    Control::SaveDesign();
    design_ = s_;
}
void Label::RestoreDesign() {
    Control::RestoreDesign();
    s_ = design_;
}

const std::string& Frame::Caption() const { return Touch(), caption_; }
void Frame::Caption(std::string value) { Touch(), caption_ = std::move(value); }
// The caption is the one value a frame adds here, so it is copied by itself instead of in a state
// struct.
void Frame::SaveDesign() {
    Control::SaveDesign();
    designCaption_ = caption_;
}
void Frame::RestoreDesign() {
    Control::RestoreDesign();
    caption_ = designCaption_;
}

// ---- CommandButton ----

const std::string& CommandButton::Caption() const { return Touch(), s_.caption; }
void CommandButton::Caption(std::string value) { Touch(), s_.caption = std::move(value); }
bool CommandButton::Default() const { return Touch(), s_.isDefault; }
void CommandButton::Default(bool value) {
    Touch();
    // Clears the flag on the form's other buttons by writing their state directly. Nothing is
    // cleared when the flag is turned off or when the button has no parent yet.
    if (value && Parent())
        for (Control* c : Parent()->Controls())
            if (auto* b = dynamic_cast<CommandButton*>(c); b && b != this) b->s_.isDefault = false;
    s_.isDefault = value;
}
bool CommandButton::Cancel() const { return Touch(), s_.isCancel; }
void CommandButton::Cancel(bool value) {
    Touch();
    // Works like Default but on its own flag, so one button can be both default and cancel.
    if (value && Parent())
        for (Control* c : Parent()->Controls())
            if (auto* b = dynamic_cast<CommandButton*>(c); b && b != this) b->s_.isCancel = false;
    s_.isCancel = value;
}
uint32_t CommandButton::BackColor() const { return Touch(), s_.backColor; }
void CommandButton::BackColor(uint32_t value) { Touch(), s_.backColor = value; }
int16_t CommandButton::Style() const { return Touch(), s_.style; }
void CommandButton::Style(int16_t value) {
    Touch();
    if (value != 0 && value != 1) Fail(*this, uierr::InvalidPropertyValue);
    s_.style = value;
}
void CommandButton::SaveDesign() {
    Control::SaveDesign();
    design_ = s_;
}
void CommandButton::RestoreDesign() {
    Control::RestoreDesign();
    s_ = design_;
}

// ---- CheckBox ----

const std::string& CheckBox::Caption() const { return Touch(), s_.caption; }
void CheckBox::Caption(std::string value) { Touch(), s_.caption = std::move(value); }
int16_t CheckBox::Value() const { return Touch(), s_.value; }
void CheckBox::Value(int16_t value) {
    Touch();
    if (value < 0 || value > 2) Fail(*this, uierr::InvalidPropertyValue);
    // An equal value ends here without a Click, so a handler that assigns the same value again
    // does not loop.
    if (value == s_.value) return;
    s_.value = value;
    if (Live()) Click.Raise();
}
int16_t CheckBox::Alignment() const { return Touch(), s_.alignment; }
void CheckBox::Alignment(int16_t value) {
    Touch();
    if (value != 0 && value != 1) Fail(*this, uierr::InvalidPropertyValue);
    s_.alignment = value;
}
void CheckBox::SaveDesign() {
    Control::SaveDesign();
    design_ = s_;
}
void CheckBox::RestoreDesign() {
    Control::RestoreDesign();
    s_ = design_;
}
// A scripted action yields only 0 or 1; the greyed state 2 has to come from the Value setter.
void CheckBox::UserCheck(bool ticked) { Value(static_cast<int16_t>(ticked ? 1 : 0)); }

// ---- Text boxes ----

const std::string& TextBoxBase::Text() const { return Touch(), s_.text; }
void TextBoxBase::Text(std::string value) {
    Touch();
    // Equal text leaves the caret and selection as they are and raises no Change.
    if (value == s_.text) return;
    s_.text = std::move(value);
    // The old selection may lie beyond the new text, so it is reset before Change, and handlers
    // already see the caret at 0.
    s_.selStart = 0;
    s_.selLength = 0;
    if (Live()) Change.Raise();
}
int32_t TextBoxBase::SelStart() const { return Touch(), s_.selStart; }
void TextBoxBase::SelStart(int32_t value) {
    Touch();
    if (value < 0) Fail(*this, uierr::InvalidPropertyValue);
    const auto len = static_cast<int32_t>(s_.text.size());
    // A position past the end is moved to the end: 9 in a text of 5 becomes 5. Positions count
    // bytes of the string.
    s_.selStart = std::min(value, len);
    s_.selLength = 0;
}
int32_t TextBoxBase::SelLength() const { return Touch(), s_.selLength; }
void TextBoxBase::SelLength(int32_t value) {
    Touch();
    if (value < 0) Fail(*this, uierr::InvalidPropertyValue);
    const auto len = static_cast<int32_t>(s_.text.size());
    // Limited to the part after the caret: text of 5, selStart 3 and a request for 10 give 2.
    s_.selLength = std::min(value, len - s_.selStart);
}
std::string TextBoxBase::SelText() const {
    Touch();
    return s_.text.substr(static_cast<size_t>(s_.selStart), static_cast<size_t>(s_.selLength));
}
uint32_t TextBoxBase::BackColor() const { return Touch(), s_.backColor; }
void TextBoxBase::BackColor(uint32_t value) { Touch(), s_.backColor = value; }
bool TextBoxBase::Locked() const { return Touch(), s_.locked; }
void TextBoxBase::Locked(bool value) { Touch(), s_.locked = value; }
int32_t TextBoxBase::MaxLength() const { return Touch(), s_.maxLength; }
void TextBoxBase::MaxLength(int32_t value) {
    Touch();
    if (value < 0) Fail(*this, uierr::InvalidPropertyValue);
    s_.maxLength = value;
}
void TextBoxBase::SaveDesign() {
    Control::SaveDesign();
    design_ = s_;
}
void TextBoxBase::RestoreDesign() {
    Control::RestoreDesign();
    s_ = design_;
}
void TextBoxBase::UserType(const std::string& text) {
    // The user selects everything and types the new text over it.
    if (Locked()) CannotTake("type");
    // The cuts below apply to typed text only; the Text setter takes any length and keeps line
    // breaks.
    std::string t = text;
    if (!MultiLine()) {
        // A single-line box keeps what comes before the first line break: "ab\r\ncd" becomes "ab".
        const auto p = t.find_first_of("\r\n");
        if (p != std::string::npos) t.resize(p);
    }
    // A maxLength of 0 means no limit.
    if (s_.maxLength > 0 && static_cast<int32_t>(t.size()) > s_.maxLength) t.resize(static_cast<size_t>(s_.maxLength));
    Text(std::move(t));
    // Text() has put the caret at 0, or left it alone if nothing changed; after typing it belongs
    // at the end. The length is taken from s_.text because a Change handler may have replaced the
    // text.
    s_.selStart = static_cast<int32_t>(s_.text.size());
    s_.selLength = 0;
}
void TextBoxBase::UserEnter() {
    if (Locked()) return;
    const auto at = static_cast<size_t>(s_.selStart);
    // Puts a line break in place of the selection: "abcd" with selStart 1 and selLength 2 becomes
    // "a\r\nd", with the caret at 3.
    std::string t = s_.text.substr(0, at) + "\r\n" + s_.text.substr(at + static_cast<size_t>(s_.selLength));
    // Worked out before Text() is called, because that call resets selStart to 0.
    const auto caret = s_.selStart + 2;
    Text(std::move(t));
    s_.selStart = caret;
    s_.selLength = 0;
}

bool TextBox::MultiLine() const { return Touch(), multiLine_; }
void TextBox::MultiLine(bool value) { Touch(), multiLine_ = value; }
int16_t TextBox::ScrollBars() const { return Touch(), scrollBars_; }
void TextBox::ScrollBars(int16_t value) {
    Touch();
    if (value < 0 || value > 3) Fail(*this, uierr::InvalidPropertyValue);
    scrollBars_ = value;
}
// Chains through TextBoxBase, which in turn saves the common properties, and then adds the two
// fields that belong to TextBox alone.
void TextBox::SaveDesign() {
    TextBoxBase::SaveDesign();
    designMultiLine_ = multiLine_;
    designScrollBars_ = scrollBars_;
}
void TextBox::RestoreDesign() {
    TextBoxBase::RestoreDesign();
    multiLine_ = designMultiLine_;
    scrollBars_ = designScrollBars_;
}

// ---- ComboBox ----

int16_t ComboBox::Style() const { return Touch(), s_.style; }
void ComboBox::Style(int16_t value) {
    Touch();
    if (value < 0 || value > 2) Fail(*this, uierr::InvalidPropertyValue);
    s_.style = value;
}
int32_t ComboBox::ListCount() const { return Touch(), static_cast<int32_t>(s_.items.size()); }
const std::string& ComboBox::List(int32_t index) const {
    Touch();
    if (index < 0 || index >= static_cast<int32_t>(s_.items.size())) Fail(*this, uierr::InvalidPropertyIndex);
    return s_.items[static_cast<size_t>(index)];
}
void ComboBox::List(int32_t index, std::string text) {
    Touch();
    if (index < 0 || index >= static_cast<int32_t>(s_.items.size())) Fail(*this, uierr::InvalidPropertyIndex);
    s_.items[static_cast<size_t>(index)] = std::move(text);
}
void ComboBox::AddItem(std::string text, int32_t index) {
    Touch();
    const auto count = static_cast<int32_t>(s_.items.size());
    // With three items, -1 to 3 are accepted; both -1 and 3 append.
    if (index < -1 || index > count) Raise(err::InvalidProcedureCall, TypeName());
    const int32_t at = index == -1 ? count : index;
    s_.items.insert(s_.items.begin() + at, std::move(text));
    // Keeps the selection on the same item when one is inserted at or before it. With nothing
    // selected, -1 is below any insert position and stays.
    if (s_.listIndex >= at) ++s_.listIndex;
}
void ComboBox::RemoveItem(int32_t index) {
    Touch();
    if (index < 0 || index >= static_cast<int32_t>(s_.items.size())) Raise(err::InvalidProcedureCall, TypeName());
    s_.items.erase(s_.items.begin() + index);
    // Removing the selected item clears the selection, and removing an earlier one moves the index
    // down: 3 becomes 2. No event is raised for either.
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
    if (index < -1 || index >= static_cast<int32_t>(s_.items.size())) Fail(*this, uierr::InvalidPropertyValue);
    const bool changed = index != s_.listIndex;
    // Taken before listIndex is overwritten, since a drop-down list derives Text() from the index.
    const std::string before = Text();
    s_.listIndex = index;
    // Choosing an item copies it into the edit text. Clearing the selection with -1 leaves the
    // edit text as it was.
    if (s_.style != DropdownList && index >= 0) s_.text = s_.items[static_cast<size_t>(index)];
    s_.selStart = s_.selLength = 0;
    if (!changed || !Live()) return;
    // Change comes before Click, and only for the list style with a text that really differs;
    // moving between two equal items raises Click alone.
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
        // A drop-down list cannot hold free text, so assigning is a selection by exact match, with
        // the events of ListIndex().
        const int32_t i = FindExact(value);
        if (i < 0) Fail(*this, uierr::ReadOnlyProperty);
        ListIndex(i);
        return;
    }
    // Typing text equal to an item selects it, and any other text sets -1. This happens even when
    // the text is unchanged, and without a Click.
    s_.listIndex = FindExact(value);
    s_.selStart = s_.selLength = 0;
    if (value == s_.text) return;
    s_.text = std::move(value);
    if (Live()) Change.Raise();
}
int32_t ComboBox::SelStart() const { return Touch(), s_.selStart; }
void ComboBox::SelStart(int32_t value) {
    Touch();
    if (value < 0) Fail(*this, uierr::InvalidPropertyValue);
    // Measured against Text(), so it holds for the selected item of a list as well as for the edit
    // text.
    s_.selStart = std::min(value, static_cast<int32_t>(Text().size()));
    s_.selLength = 0;
}
int32_t ComboBox::SelLength() const { return Touch(), s_.selLength; }
void ComboBox::SelLength(int32_t value) {
    Touch();
    if (value < 0) Fail(*this, uierr::InvalidPropertyValue);
    s_.selLength = std::min(value, static_cast<int32_t>(Text().size()) - s_.selStart);
}
int32_t ComboBox::FindExact(const std::string& text) const {
    // Case counts, and the first of several equal items wins.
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
    // ParseIndex() runs only if no item has this text, and it then overwrites i with a position
    // counted from 0. So "2" means an item reading "2" first, and otherwise the third item.
    if (i < 0 && (!ParseIndex(item, i) || i >= ListCount()))
        Raise(err::InvalidProcedureCall, Parent() ? Parent()->Name() : std::string(TypeName()),
              "Control " + Name() + " has no item \"" + item + "\"");
    // A choice from the drop-down always raises Click, also when it is the item already chosen.
    if (i == s_.listIndex) {
        // List() may have changed the wording of the chosen item since it was picked, so the edit
        // text is copied afresh.
        if (s_.style != DropdownList) s_.text = s_.items[static_cast<size_t>(i)];
        Click.Raise();
        return;
    }
    ListIndex(i);
}

// ---- DTPicker ----

Variant DTPicker::Value() const { return Touch(), s_.value; }
void DTPicker::Value(const Variant& value) {
    Touch();
    // The input is first brought to Null or a date, so the comparison below is between like values
    // and an equal date given in another form counts as no change.
    Variant v;
    if (value.IsNull() || value.IsEmpty()) {
        // Null and Empty both mean "no date", which is accepted only while the picker has its
        // check box.
        if (!s_.checkBox) Fail(*this, uierr::InvalidPropertyValue);
        v = Variant(Null{});
    } else {
        v = Variant(CDate(value));
    }
    if (v == s_.value) return;
    s_.value = v;
    if (Live()) Change.Raise();
}
bool DTPicker::CheckBox() const { return Touch(), s_.checkBox; }
void DTPicker::CheckBox(bool value) {
    Touch();
    s_.checkBox = value;
    // Without the check box the picker may not be Null, so a fixed date takes its place. This is
    // written straight to s_ and raises no Change.
    if (!value && s_.value.IsNull()) s_.value = Variant(Date{36526});
}
std::string DTPicker::CustomFormat() const { return Touch(), s_.customFormat; }
void DTPicker::CustomFormat(std::string value) { Touch(), s_.customFormat = std::move(value); }
// Access by number reaches the check box property alone; any other id raises an error, here and in
// PutProperty().
Variant DTPicker::GetProperty(int32_t dispId) const {
    if (dispId == kCheckBoxDispId) return Variant(CheckBox());
    Raise(err::NotSupported, TypeName());
}
void DTPicker::PutProperty(int32_t dispId, const Variant& value) {
    if (dispId != kCheckBoxDispId) Raise(err::NotSupported, TypeName());
    CheckBox(CBool(value));
}
void DTPicker::SaveDesign() {
    Control::SaveDesign();
    design_ = s_;
}
void DTPicker::RestoreDesign() {
    Control::RestoreDesign();
    s_ = design_;
}
void DTPicker::UserType(const std::string& text) {
    // Blank input stands for clearing the date, so it needs the check box just as a Null
    // assignment does.
    if (Trim(text).empty()) {
        if (!s_.checkBox) CannotTake("type");
        Value(Variant(Null{}));
        return;
    }
    Date d;
    // The parse is tested here so that the error can name the form, the control and the text that
    // was refused.
    if (!TryParseDate(Trim(text), d))
        Raise(err::TypeMismatch, Parent() ? Parent()->Name() : std::string(TypeName()),
              "Control " + Name() + " takes no date \"" + text + "\"");
    Value(Variant(d));
}

// ---- TabControl ----

void TabControl::CheckPage(int32_t page) const {
    // Pages count from 0: with three pages, 0 to 2 are valid.
    if (page < 0 || page >= static_cast<int32_t>(s_.pages.size())) Fail(*this, uierr::InvalidPropertyValue);
}
int32_t TabControl::Tabs() const { return Touch(), static_cast<int32_t>(s_.pages.size()); }
void TabControl::Tabs(int32_t count) {
    Touch();
    if (count < 1) Fail(*this, uierr::InvalidPropertyValue);
    const auto old = s_.pages.size();
    s_.pages.resize(static_cast<size_t>(count));
    // New pages get captions by their position from 0: going from 3 to 5 pages adds "Tab 3" and
    // "Tab 4". Existing pages keep theirs.
    for (size_t i = old; i < s_.pages.size(); ++i) s_.pages[i].caption = "Tab " + std::to_string(i);
    // If the current page was cut off, the last remaining one takes over: page 4 becomes 2 when 3
    // are left. No Click is raised.
    if (s_.current >= count) s_.current = count - 1;
}
const std::string& TabControl::TabCaption(int32_t page) const {
    Touch();
    CheckPage(page);
    return s_.pages[static_cast<size_t>(page)].caption;
}
void TabControl::TabCaption(int32_t page, std::string caption) {
    Touch();
    CheckPage(page);
    s_.pages[static_cast<size_t>(page)].caption = std::move(caption);
}
bool TabControl::TabEnabled(int32_t page) const {
    Touch();
    CheckPage(page);
    return s_.pages[static_cast<size_t>(page)].enabled;
}
void TabControl::TabEnabled(int32_t page, bool value) {
    Touch();
    CheckPage(page);
    s_.pages[static_cast<size_t>(page)].enabled = value;
}
int32_t TabControl::Tab() const { return Touch(), s_.current; }
void TabControl::Tab(int32_t page) {
    Touch();
    CheckPage(page);
    const int32_t previous = s_.current;
    if (page == previous) return;
    s_.current = page;
    // The event carries the page that was left; the new one is already in place, so a handler can
    // read it with Tab().
    if (Live()) Click.Raise(previous);
}
void TabControl::AddToPage(Control& control, int32_t page) {
    CheckPage(page);
    // The link is kept in the child, outside its common_ block, so restoring the design does not
    // undo it. Reachable() reads both fields.
    control.container_ = this;
    control.page_ = page;
}
void TabControl::SaveDesign() {
    Control::SaveDesign();
    design_ = s_;
}
void TabControl::RestoreDesign() {
    Control::RestoreDesign();
    s_ = design_;
}
void TabControl::UserTab(const std::string& tab) {
    int32_t page = -1;
    // The loop runs to the end, so the last of several equal captions is taken.
    for (size_t i = 0; i < s_.pages.size(); ++i)
        if (s_.pages[i].caption == tab) page = static_cast<int32_t>(i);
    // A caption has priority; failing that, digits are read as a page number from 0.
    if (page < 0 && (!ParseIndex(tab, page) || page >= Tabs()))
        Raise(err::InvalidProcedureCall, Parent() ? Parent()->Name() : std::string(TypeName()),
              "Control " + Name() + " has no tab \"" + tab + "\"");
    // The scripted user is stopped by a disabled page, while program code calling Tab() is not.
    if (!TabEnabled(page)) CannotTake("tab " + tab);
    Tab(page);
}

// ---- TabStrip ----

void TabStrip::AddTab(std::string caption, std::string key) {
    Touch();
    TabInfo t;
    // Tabs here count from 1, unlike the pages of TabControl, which leaves 0 free to mean that
    // none is selected.
    t.Index = static_cast<int32_t>(s_.tabs.size()) + 1;
    t.Caption = std::move(caption);
    t.Key = std::move(key);
    s_.tabs.push_back(std::move(t));
    // The first tab added becomes the selected one, without a Click.
    if (s_.selected == 0) s_.selected = 1;
}
int32_t TabStrip::TabCount() const { return Touch(), static_cast<int32_t>(s_.tabs.size()); }
TabStrip::TabInfo TabStrip::Tabs(int32_t index) const {
    Touch();
    if (index < 1 || index > static_cast<int32_t>(s_.tabs.size())) Fail(*this, uierr::IndexOutOfBounds);
    return s_.tabs[static_cast<size_t>(index - 1)];
}
TabStrip::TabInfo TabStrip::SelectedItem() const {
    Touch();
    // An empty strip has no selection, so a default TabInfo is returned instead of an error.
    if (s_.selected == 0) return {};
    return s_.tabs[static_cast<size_t>(s_.selected - 1)];
}
void TabStrip::SelectedItem(int32_t index) {
    Touch();
    if (index < 1 || index > static_cast<int32_t>(s_.tabs.size())) Fail(*this, uierr::IndexOutOfBounds);
    // Selecting the current tab again raises nothing.
    if (index == s_.selected) return;
    s_.selected = index;
    if (Live()) Click.Raise();
}
void TabStrip::SaveDesign() {
    Control::SaveDesign();
    design_ = s_;
}
void TabStrip::RestoreDesign() {
    Control::RestoreDesign();
    s_ = design_;
}
void TabStrip::UserTab(const std::string& tab) {
    int32_t index = 0;
    for (const auto& t : s_.tabs)
        if (t.Caption == tab) index = t.Index;
    // An index of 0 means that no caption matched. Positions start at 1, so a typed "0" is refused
    // along with numbers past the last tab.
    if (index == 0 && (!ParseIndex(tab, index) || index < 1 || index > TabCount()))
        Raise(err::InvalidProcedureCall, Parent() ? Parent()->Name() : std::string(TypeName()),
              "Control " + Name() + " has no tab \"" + tab + "\"");
    SelectedItem(index);
}

// ---- ImageList ----

int32_t ImageList::ImageWidth() const { return Touch(), s_.width; }
int32_t ImageList::ImageHeight() const { return Touch(), s_.height; }
void ImageList::ImageSize(int32_t width, int32_t height) {
    Touch();
    if (width <= 0 || height <= 0) Fail(*this, uierr::InvalidPropertyValue);
    s_.width = width;
    s_.height = height;
}
void ImageList::AddImage(std::string key, std::string picture) {
    Touch();
    // Keys must be unique, but images without a key may be added in any number.
    if (!key.empty())
        for (const auto& i : s_.images)
            if (i.key == key) Fail(*this, uierr::KeyNotUnique);
    s_.images.push_back({std::move(key), std::move(picture)});
}
int32_t ImageList::ImageCount() const { return Touch(), static_cast<int32_t>(s_.images.size()); }
const std::string& ImageList::ImageKey(int32_t index) const {
    Touch();
    // Images are numbered from 1, hence the subtraction when the vector is read.
    if (index < 1 || index > static_cast<int32_t>(s_.images.size())) Fail(*this, uierr::IndexOutOfBounds);
    return s_.images[static_cast<size_t>(index - 1)].key;
}
const std::string& ImageList::ImagePicture(int32_t index) const {
    Touch();
    if (index < 1 || index > static_cast<int32_t>(s_.images.size())) Fail(*this, uierr::IndexOutOfBounds);
    return s_.images[static_cast<size_t>(index - 1)].picture;
}
void ImageList::SaveDesign() {
    Control::SaveDesign();
    design_ = s_;
}
void ImageList::RestoreDesign() {
    Control::RestoreDesign();
    s_ = design_;
}

// ---- ListView ----

void ListView::CheckColumn(int32_t column) const {
    // Columns are numbered from 1; callers subtract one after this check.
    if (column < 1 || column > static_cast<int32_t>(s_.columns.size())) Fail(*this, uierr::IndexOutOfBounds);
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
    // 0 removes the icon and needs no image list. Other values must name an image in the attached
    // list, so the list has to be set first.
    if (image != 0) {
        if (!s_.icons) Fail(*this, uierr::ImageListNotSet);
        if (image < 0 || image > s_.icons->ImageCount()) Fail(*this, uierr::IndexOutOfBounds);
    }
    s_.columns[static_cast<size_t>(column - 1)].icon = image;
}
ImageList* ListView::ColumnHeaderIcons() const { return Touch(), s_.icons; }
// Only the pointer is kept, so the image list must outlive its use here. Icons already given to
// columns are not checked against the new list.
void ListView::ColumnHeaderIcons(ImageList* images) { Touch(), s_.icons = images; }

// Brings the derived data up to date in two stages: display order from the groups, then positions
// from the order. Const because lookups call it; many changes between two lookups cost a single
// rebuild.
void ListView::Settle() const {
    if (s_.orderStale) {
        // The groups are put in order only here, once for every change of order in between.
        std::vector<const decltype(s_.groups)::value_type*> groups;
        groups.reserve(s_.groups.size());
        for (const auto& group : s_.groups) groups.push_back(&group);
        // Each group has its own text, so no two compare equal and an unstable sort is enough.
        // Sorting pointers avoids copying the groups.
        std::sort(groups.begin(), groups.end(), [&](const auto* a, const auto* b) { return Before(a->first, b->first); });
        s_.order.clear();
        s_.order.reserve(s_.count);
        for (const auto* group : groups)
            for (const auto& [rank, slot] : group->second) s_.order.push_back(slot);
        s_.orderStale = false;
        // Positions follow from the order, so a new order always makes them stale too.
        s_.positionsStale = true;
    }
    if (s_.positionsStale) {
        // Indexed by slot, with 0 for removed rows: order {2, 0} over three slots gives positions
        // {2, 0, 1}.
        s_.positions.assign(s_.rows.size(), 0);
        for (size_t i = 0; i < s_.order.size(); ++i) s_.positions[s_.order[i]] = static_cast<int32_t>(i) + 1;
        s_.positionsStale = false;
    }
}
size_t ListView::SlotAt(int32_t index) const {
    // Tested against count, because s_.order may still lack rows filed since the last Settle().
    if (index < 1 || static_cast<size_t>(index) > s_.count) Fail(*this, uierr::IndexOutOfBounds);
    Settle();
    return s_.order[static_cast<size_t>(index - 1)];
}
size_t ListView::SlotOf(uint64_t serial) const {
    Touch();
    // Serials are handed out in step with slots, so the slot is a plain difference: with
    // firstSerial 11, serial 13 is slot 2. A serial from before the last clear is below
    // firstSerial and is not found.
    if (serial < s_.firstSerial || serial - s_.firstSerial >= s_.rows.size()) Fail(*this, uierr::ElementNotFound);
    const auto slot = static_cast<size_t>(serial - s_.firstSerial);
    if (s_.rows[slot].removed) Fail(*this, uierr::ElementNotFound);
    return slot;
}
const ListView::Row& ListView::At(int32_t index) const { return s_.rows[SlotAt(index)]; }
ListView::Row& ListView::At(int32_t index) { return s_.rows[SlotAt(index)]; }
int32_t ListView::PositionOf(uint64_t serial) const {
    const size_t slot = SlotOf(serial);
    // The slot stays the same through sorting; only the position read from it depends on the
    // settled order.
    Settle();
    return s_.positions[slot];
}

ListItem ListView::AddItem(const std::string& key, std::string text) {
    Touch();
    if (!key.empty()) {
        double number;
        // Keys that read as numbers are refused, so digits in a scripted choice cannot be mistaken
        // for a key.
        if (TryParseDouble(key, number)) Fail(*this, uierr::InvalidKey);
        // Tests and claims the key in one step, using the serial this row receives below. Both
        // refusals come before a row is added, so the list is unchanged by them.
        if (!s_.keys.try_emplace(key, s_.serials + 1).second) Fail(*this, uierr::KeyNotUnique);
    }
    Row row;
    row.key = key;
    row.text = std::move(text);
    row.serial = ++s_.serials;
    const size_t slot = s_.rows.size();
    s_.rows.push_back(std::move(row));
    ++s_.count;
    // A sorted list only files the row in its group and leaves the order to Settle(), which keeps
    // adding many rows cheap.
    if (s_.sorted) {
        File(slot, true);
    } else {
        s_.order.push_back(slot);
        // The new row is last in an unsorted list, so positions that are current can be extended
        // instead of rebuilt.
        if (!s_.positionsStale) {
            s_.positions.resize(s_.rows.size());
            s_.positions[slot] = static_cast<int32_t>(s_.order.size());
        }
    }
    return ListItem(this, s_.serials);
}
std::string ListView::SortText(const Row& row) const {
    // Lower case makes sorting ignore case. Key 0 is the row's text, and key n its sub-item n.
    if (s_.sortKey == 0) return LCase(row.text);
    const auto sub = static_cast<size_t>(s_.sortKey);
    // A row with fewer sub-items than the key asks for sorts as an empty text.
    return sub <= row.subItems.size() ? LCase(row.subItems[sub - 1]) : std::string();
}
bool ListView::Before(const std::string& a, const std::string& b) const {
    // Descending swaps the operands and does not negate the result, so equal texts are never
    // "before" each other, as std::sort requires.
    return s_.sortOrder == Descending ? b < a : a < b;
}
// Puts a row into the group of its sort text. added means that the row is in no group at present;
// otherwise it is taken out of its old one first.
void ListView::File(size_t slot, bool added) {
    Row& row = s_.rows[slot];
    std::string text = SortText(row);
    // A row whose sort text has not changed keeps its place among its equals.
    if (!added && text == row.group) return;
    // Compares the old group with the new one, so it must come before row.group is replaced. In
    // ascending order a row going from "a" to "c" lands in front of the other "c" rows, and one
    // coming from "d" lands behind them.
    const bool front = !added && Before(row.group, text);
    if (!added) Unfile(slot);
    auto& group = s_.groups[text];
    // Ranks order the rows inside a group and may be negative: with ranks 0 to 2 present, the
    // front gets -1 and the back 3. No other row has to be renumbered.
    row.rank = group.empty() ? 0 : front ? group.begin()->first - 1 : group.rbegin()->first + 1;
    group.emplace(row.rank, slot);
    row.group = std::move(text);
    s_.orderStale = true;
}
// Finds the entry by the group and rank stored in the row, so both must still be the values it was
// filed under.
void ListView::Unfile(size_t slot) {
    const Row& row = s_.rows[slot];
    const auto group = s_.groups.find(row.group);
    if (group == s_.groups.end()) return;
    group->second.erase(row.rank);
    // Empty groups are dropped so that Settle() does not sort texts no row has any more.
    if (group->second.empty()) s_.groups.erase(group);
}
void ListView::Resort() {
    if (!s_.sorted) return;
    // Filed afresh in their current order: equal rows keep it, as in a stable sort.
    Settle();
    const std::vector<size_t> current = s_.order;
    // With the groups gone, the rows have to be filed as added; otherwise File() would skip those
    // whose sort text is unchanged.
    s_.groups.clear();
    for (const size_t slot : current) File(slot, true);
    s_.orderStale = true;
}
void ListView::RemoveItem(int32_t index) {
    Touch();
    const size_t slot = SlotAt(index);
    Row& row = s_.rows[slot];
    // The key and the group entry are looked up through the row, so both must go before the row is
    // blanked.
    s_.keys.erase(row.key);
    if (s_.sorted) Unfile(slot);
    row = Row();
    // The slot stays behind as a marker. Erasing it would shift later rows and break the step from
    // serial to slot.
    row.removed = true;
    // SlotAt() has just settled the order, so this entry is the removed row in a sorted list too.
    s_.order.erase(s_.order.begin() + (index - 1));
    --s_.count;
    s_.positionsStale = true;
}
void ListView::ClearItems() {
    Touch();
    s_.rows.clear();
    // Serials go on counting and are not restarted, so a ListItem taken before the clear cannot
    // point at a row added later.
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
    // The handle stores the serial and not the index, so it stays with its row when the list is
    // sorted. The cast is needed because a handle can also change its row.
    return ListItem(const_cast<ListView*>(this), At(index).serial);
}
ListItem ListView::FindKey(const std::string& key) const {
    Touch();
    // Rows without a key are not in the map, so an empty key is treated as not found.
    const auto it = key.empty() ? s_.keys.end() : s_.keys.find(key);
    if (it == s_.keys.end()) Fail(*this, uierr::ElementNotFound);
    return ListItem(const_cast<ListView*>(this), it->second);
}
bool ListView::HasKey(const std::string& key) const { return Touch(), !key.empty() && s_.keys.count(key) > 0; }
int32_t ListView::IndexOfKey(const std::string& key) const {
    Touch();
    const auto it = key.empty() ? s_.keys.end() : s_.keys.find(key);
    if (it == s_.keys.end()) Fail(*this, uierr::ElementNotFound);
    return PositionOf(it->second);
}
const std::string& ListView::ItemKey(int32_t index) const { return Touch(), At(index).key; }
const std::string& ListView::ItemText(int32_t index) const { return Touch(), At(index).text; }
void ListView::ItemText(int32_t index, std::string text) {
    Touch();
    SetText(SlotAt(index), std::move(text));
}
void ListView::SetText(size_t slot, std::string text) {
    s_.rows[slot].text = std::move(text);
    // The row is filed again only if the list is sorted by this text; a change elsewhere cannot
    // affect the order.
    if (s_.sorted && s_.sortKey == 0) File(slot, false);
}
std::string ListView::SubItem(int32_t index, int32_t sub) const {
    Touch();
    return GetSubItem(SlotAt(index), sub);
}
std::string ListView::GetSubItem(size_t slot, int32_t sub) const {
    const Row& it = s_.rows[slot];
    // The first column shows the row's text, so three columns allow sub-items 1 and 2.
    if (sub < 1 || sub >= static_cast<int32_t>(s_.columns.size())) Fail(*this, uierr::InvalidPropertyValue);
    // A sub-item that was never set reads as an empty string.
    return static_cast<size_t>(sub) <= it.subItems.size() ? it.subItems[static_cast<size_t>(sub - 1)] : std::string();
}
void ListView::SubItem(int32_t index, int32_t sub, std::string text) {
    Touch();
    SetSubItem(SlotAt(index), sub, std::move(text));
}
void ListView::SetSubItem(size_t slot, int32_t sub, std::string text) {
    Row& it = s_.rows[slot];
    if (sub < 1 || sub >= static_cast<int32_t>(s_.columns.size())) Fail(*this, uierr::InvalidPropertyValue);
    // Storage grows on demand, and gaps are filled with empty strings: setting sub-item 3 first
    // also creates 1 and 2.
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
    // In single-select mode choosing a row clears the others first, and the row itself is set
    // afterwards. Unselecting touches that row alone.
    if (value && !s_.multiSelect)
        for (auto& other : s_.rows) other.selected = false;
    s_.rows[slot].selected = value;
}
bool ListView::MultiSelect() const { return Touch(), s_.multiSelect; }
void ListView::MultiSelect(bool value) { Touch(), s_.multiSelect = value; }
int16_t ListView::SortKey() const { return Touch(), s_.sortKey; }
void ListView::SortKey(int16_t value) {
    Touch();
    if (value < 0) Fail(*this, uierr::InvalidPropertyValue);
    s_.sortKey = value;
    // Rows that are equal under the new key keep the order they had under the old one.
    Resort();
}
int16_t ListView::SortOrder() const { return Touch(), s_.sortOrder; }
void ListView::SortOrder(int16_t value) {
    Touch();
    if (value != Ascending && value != Descending) Fail(*this, uierr::InvalidPropertyValue);
    // The groups are read in the new direction from here; the rows are filed afresh in the
    // order they had, so equal rows keep it.
    Settle();
    s_.sortOrder = value;
    Resort();
}
bool ListView::Sorted() const { return Touch(), s_.sorted; }
void ListView::Sorted(bool value) {
    Touch();
    // The order has to be built while the groups still exist. Switching sorting off then leaves
    // the rows as last shown, and switching it on starts from that order.
    Settle();
    s_.sorted = value;
    if (!value) s_.groups.clear();
    Resort();
}
void ListView::SaveDesign() {
    Control::SaveDesign();
    design_ = s_;
}
void ListView::RestoreDesign() {
    Control::RestoreDesign();
    s_ = design_;
}
// Tries the row text in display order, then the key, then a position from 1. A row whose text is
// "3" therefore wins over the third row.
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
// Selects the row and then raises ItemClick before Click, so handlers of either already find it
// selected.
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
    // A double click is first an ordinary choice, so DblClick comes after ItemClick and Click.
    Pick(FindItem(item));
    DblClick.Raise();
}
void ListView::UserHeaderClick(const std::string& column) {
    // 0 means that no caption matched, which is why positions start at 1 and a typed "0" is
    // refused.
    int32_t index = 0;
    for (size_t i = 0; i < s_.columns.size(); ++i)
        if (s_.columns[i].text == column) index = static_cast<int32_t>(i) + 1;
    if (index == 0 && (!ParseIndex(column, index) || index < 1 || index > ColumnCount()))
        Raise(err::InvalidProcedureCall, Parent() ? Parent()->Name() : std::string(TypeName()),
              "Control " + Name() + " has no column \"" + column + "\"");
    // The click only reports the column; sorting by it is left to the handler.
    ColumnClick.Raise(index);
}

// ---- ListItem ----

int32_t ListItem::Index() const {
    // A handle without a list cannot be resolved and raises an error instead of returning a
    // position.
    if (!list_) Raise(err::ObjectNotSet);
    return list_->PositionOf(serial_);
}
size_t ListItem::Slot() const {
    if (!list_) Raise(err::ObjectNotSet);
    return list_->SlotOf(serial_);
}
// The slot is looked up at each access, so the handle survives sorting and the removal of other
// rows, and raises 35601 once its own row is gone.
const std::string& ListItem::Key() const { return list_->s_.rows[Slot()].key; }
const std::string& ListItem::Text() const { return list_->s_.rows[Slot()].text; }
// Goes through the list and not straight to the row, so a change to the sort text also moves the
// row.
void ListItem::Text(std::string text) { list_->SetText(Slot(), std::move(text)); }
std::string ListItem::SubItem(int32_t sub) const { return list_->GetSubItem(Slot(), sub); }
void ListItem::SubItem(int32_t sub, std::string text) { list_->SetSubItem(Slot(), sub, std::move(text)); }
bool ListItem::Selected() const { return list_->s_.rows[Slot()].selected; }
void ListItem::Selected(bool value) { list_->SetSelected(Slot(), value); }

// ---- HostControlSlot ----

Ref<IObject> HostControlSlot::Object() const { return Touch(), object_; }
// Touch() comes first, so that loading the form cannot later replace the object stored here.
void HostControlSlot::Object(Ref<IObject> object) { Touch(), object_ = std::move(object); }

}  // namespace ru380labels::ui
