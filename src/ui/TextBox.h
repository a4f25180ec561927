/*
 * Adds a line mode and scroll bars to TextBoxBase, each with a design copy that SaveDesign fills
 * and RestoreDesign puts back.
 */
#pragma once
// A single- or multi-line text box.
#include <cstdint>

#include "RU380Labels/Export.h"
#include "RU380Labels/ui/TextBoxBase.h"

namespace ru380labels::ui {

class RU380LABELS_API TextBox : public TextBoxBase {
public:
    const char* TypeName() const override { return "TextBox"; }
    // TextBoxBase::UserType asks this to decide whether typed text ends at its first line break.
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

}  // namespace ru380labels::ui
