/*
 * Holds the text, selection and limits of a text box and plays the user's typing into it. UserType
 * and UserEnter build the new text and hand it to Text, which resets the selection and raises
 * Change while Live(), so both place the caret only afterwards. The selection setters clip to the
 * length of the text.
 */
#include "RU380Labels/ui/TextBoxBase.h"

#include <algorithm>

#include "RU380Labels/base/Failure.h"

namespace ru380labels::ui {

const std::string& TextBoxBase::Text() const { return Touch(), s_.text; }
void TextBoxBase::Text(std::string value) {
    Touch();
    if (value == s_.text) return;
    s_.text = std::move(value);
    s_.selStart = 0;
    s_.selLength = 0;
    if (Live()) Change.Raise();
}
int32_t TextBoxBase::SelStart() const { return Touch(), s_.selStart; }
void TextBoxBase::SelStart(int32_t value) {
    Touch();
    if (value < 0) Fail(uierr::InvalidPropertyValue);
    const auto len = static_cast<int32_t>(s_.text.size());
    s_.selStart = std::min(value, len);
    // Moving the start empties the selection, so SelStart has to be set before SelLength.
    s_.selLength = 0;
}
int32_t TextBoxBase::SelLength() const { return Touch(), s_.selLength; }
void TextBoxBase::SelLength(int32_t value) {
    Touch();
    if (value < 0) Fail(uierr::InvalidPropertyValue);
    const auto len = static_cast<int32_t>(s_.text.size());
    // With 5 bytes of text and selStart 3, asking for 10 selects 2.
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
    if (value < 0) Fail(uierr::InvalidPropertyValue);
    // Text already in the box is not shortened; the limit is applied in UserType.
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
    std::string t = text;
    if (!MultiLine()) {
        const auto p = t.find_first_of("\r\n");
        if (p != std::string::npos) t.resize(p);
    }
    if (s_.maxLength > 0 && static_cast<int32_t>(t.size()) > s_.maxLength) t.resize(static_cast<size_t>(s_.maxLength));
    Text(std::move(t));
    // Text returns early when nothing changed and then leaves the selection alone, so the caret is
    // moved to the end here for both cases.
    s_.selStart = static_cast<int32_t>(s_.text.size());
    s_.selLength = 0;
}
void TextBoxBase::UserEnter() {
    if (Locked()) return;
    const auto at = static_cast<size_t>(s_.selStart);
    std::string t = s_.text.substr(0, at) + "\r\n" + s_.text.substr(at + static_cast<size_t>(s_.selLength));
    // Taken before Text sets selStart to 0; the 2 is the length of "\r\n". With "abcd", selStart 1
    // and selLength 2, the text becomes "a\r\nd" and the caret 3.
    const auto caret = s_.selStart + 2;
    Text(std::move(t));
    s_.selStart = caret;
    s_.selLength = 0;
}

}  // namespace ru380labels::ui
