/*
 * Stores the state of a push button and handles the two flags that are exclusive within a form.
 * Turning Default or Cancel on walks the parent's controls and clears that flag on the other
 * buttons before setting it here. Saving and restoring the design cover the base properties first,
 * then s_.
 */
#include "RU380Labels/ui/CommandButton.h"

#include "RU380Labels/ui/Form.h"

namespace ru380labels::ui {

const std::string& CommandButton::Caption() const { return Touch(), s_.caption; }
void CommandButton::Caption(std::string value) { Touch(), s_.caption = std::move(value); }
bool CommandButton::Default() const { return Touch(), s_.isDefault; }
void CommandButton::Default(bool value) {
    Touch();
    // The siblings' s_ is written directly, not through their setters. Turning the flag off, or
    // having no parent yet, leaves other buttons alone.
    if (value && Parent())
        for (Control* c : Parent()->Controls())
            if (auto* b = dynamic_cast<CommandButton*>(c); b && b != this) b->s_.isDefault = false;
    s_.isDefault = value;
}
bool CommandButton::Cancel() const { return Touch(), s_.isCancel; }
void CommandButton::Cancel(bool value) {
    Touch();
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
    if (value != 0 && value != 1) Fail(uierr::InvalidPropertyValue);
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

}  // namespace ru380labels::ui
