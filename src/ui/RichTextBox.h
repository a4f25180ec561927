#pragma once
// A rich text box; it is always multi-line.
#include "RU380Labels/Export.h"
#include "RU380Labels/ui/TextBoxBase.h"

namespace ru380labels::ui {

class RU380LABELS_API RichTextBox : public TextBoxBase {
public:
    const char* TypeName() const override { return "RichTextBox"; }
    bool MultiLine() const override { return true; }
};

}  // namespace ru380labels::ui
