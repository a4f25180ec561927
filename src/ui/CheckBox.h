#pragma once
// A check box with a caption.
#include <cstdint>
#include <string>

#include "RU380Labels/Export.h"
#include "RU380Labels/ui/Control.h"
#include "RU380Labels/ui/Event.h"

namespace ru380labels::ui {

class RU380LABELS_API CheckBox : public Control {
public:
    CheckBox() : Control(true) {}
    const char* TypeName() const override { return "CheckBox"; }
    const std::string& Caption() const;
    void Caption(std::string value);
    // 0 clear, 1 ticked, 2 greyed. Changing it, by program too, raises Click.
    int16_t Value() const;
    void Value(int16_t value);
    int16_t Alignment() const;  // 0 box on the left, 1 caption on the left
    void Alignment(int16_t value);

    Event<> Click;

protected:
    void SaveDesign() override;
    void RestoreDesign() override;
    void UserCheck(bool ticked) override;

private:
    struct State {
        std::string caption;
        int16_t value = 0;
        int16_t alignment = 0;
    };
    State s_, design_;
};

}  // namespace ru380labels::ui
