/*
 * Guards and stores the line mode and scroll bars of a text box, and saves and restores them next
 * to the state that TextBoxBase keeps for itself.
 */
#include "RU380Labels/ui/TextBox.h"

namespace ru380labels::ui {

bool TextBox::MultiLine() const { return Touch(), multiLine_; }
void TextBox::MultiLine(bool value) { Touch(), multiLine_ = value; }
int16_t TextBox::ScrollBars() const { return Touch(), scrollBars_; }
void TextBox::ScrollBars(int16_t value) {
    Touch();
    // Checked before the assignment, so a refused value is never stored.
    if (value < 0 || value > 3) Fail(uierr::InvalidPropertyValue);
    scrollBars_ = value;
}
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

}  // namespace ru380labels::ui
