#pragma once
// A push button.
#include <cstdint>
#include <string>

#include "RU380Labels/Export.h"
#include "RU380Labels/ui/Control.h"
#include "RU380Labels/ui/Event.h"

namespace ru380labels::ui {

class RU380LABELS_API CommandButton : public Control {
public:
    CommandButton() : Control(true) {}
    const char* TypeName() const override { return "CommandButton"; }
    const std::string& Caption() const;
    void Caption(std::string value);
    // Enter presses the default button, Escape the cancel button; one of each per form.
    bool Default() const;
    void Default(bool value);
    bool Cancel() const;
    void Cancel(bool value);
    uint32_t BackColor() const;
    void BackColor(uint32_t value);
    int16_t Style() const;  // 0 standard, 1 graphical (draws BackColor)
    void Style(int16_t value);

    Event<> Click;
    Event<const MouseArgs&> MouseDown;
    Event<const MouseArgs&> MouseUp;

protected:
    void SaveDesign() override;
    void RestoreDesign() override;

private:
    struct State {
        std::string caption;
        bool isDefault = false, isCancel = false;
        uint32_t backColor = color::ButtonFace;
        int16_t style = 0;
    };
    State s_, design_;
};

}  // namespace ru380labels::ui
