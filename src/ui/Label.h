/*
 * Declares a label whose caption, style and colours sit in one struct that is held twice, as
 * current and as designed values.
 */
#pragma once
// A caption the user reads; it never takes the focus.
#include <cstdint>
#include <string>

#include "RU380Labels/Export.h"
#include "RU380Labels/ui/Control.h"

namespace ru380labels::ui {

class RU380LABELS_API Label : public Control {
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
    // A field added here is saved and restored with the rest, as the design hooks copy the whole
    // struct.
    struct State {
        std::string caption;
        int16_t backStyle = 1;
        uint32_t backColor = color::ButtonFace;
        uint32_t foreColor = color::ButtonText;
    };
    // Both start from the same defaults, so they agree until a setter changes s_.
    State s_, design_;
};

}  // namespace ru380labels::ui
