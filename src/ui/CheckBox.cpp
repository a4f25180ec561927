/*
 * Keeps the caption, value and alignment in s_ behind Touch(), so the form is loaded before a
 * property is read or set. A scripted tick goes through the same Value setter as program code, so
 * both raise Click alike.
 */
#include "RU380Labels/ui/CheckBox.h"

#include "RU380Labels/base/Failure.h"

namespace ru380labels::ui {

const std::string& CheckBox::Caption() const { return Touch(), s_.caption; }
void CheckBox::Caption(std::string value) { Touch(), s_.caption = std::move(value); }
int16_t CheckBox::Value() const { return Touch(), s_.value; }
void CheckBox::Value(int16_t value) {
    Touch();
    if (value < 0 || value > 2) Fail(uierr::InvalidPropertyValue);
    // Assigning 1 to a box already at 1 raises no Click.
    if (value == s_.value) return;
    s_.value = value;
    if (Live()) Click.Raise();
}
int16_t CheckBox::Alignment() const { return Touch(), s_.alignment; }
void CheckBox::Alignment(int16_t value) {
    Touch();
    if (value != 0 && value != 1) Fail(uierr::InvalidPropertyValue);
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
void CheckBox::UserCheck(bool ticked) { Value(static_cast<int16_t>(ticked ? 1 : 0)); }

}  // namespace ru380labels::ui
