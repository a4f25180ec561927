/*
 * Serves a label's caption, style and colours from one State value; the accessors call Touch
 * before using it, and the design hooks copy it whole.
 */
#include "RU380Labels/ui/Label.h"

namespace ru380labels::ui {

const std::string& Label::Caption() const { return Touch(), s_.caption; }
void Label::Caption(std::string value) { Touch(), s_.caption = std::move(value); }
int16_t Label::BackStyle() const { return Touch(), s_.backStyle; }
void Label::BackStyle(int16_t value) {
    Touch();
    // Checked before storing, so a value such as 2 fails and the former style stays.
    if (value != 0 && value != 1) Fail(uierr::InvalidPropertyValue);
    s_.backStyle = value;
}
uint32_t Label::BackColor() const { return Touch(), s_.backColor; }
void Label::BackColor(uint32_t value) { Touch(), s_.backColor = value; }
uint32_t Label::ForeColor() const { return Touch(), s_.foreColor; }
void Label::ForeColor(uint32_t value) { Touch(), s_.foreColor = value; }
void Label::SaveDesign() {
    Control::SaveDesign();
    design_ = s_;
}
void Label::RestoreDesign() {
    Control::RestoreDesign();
    s_ = design_;
}

}  // namespace ru380labels::ui
