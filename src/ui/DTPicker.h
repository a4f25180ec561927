#pragma once
#include <cstdint>
#include <string>

#include "RU380Labels/Export.h"
#include "RU380Labels/base/Variant.h"
#include "RU380Labels/ui/Control.h"
#include "RU380Labels/ui/Event.h"

namespace ru380labels::ui {

// A date picker. Its Value is a date, or Null while its check box is clear (only a picker that
// shows a check box has a Null value).
class RU380LABELS_API DTPicker : public Control {
public:
    // The dispatch id of the CheckBox property.
    static constexpr int32_t kCheckBoxDispId = 6;

    DTPicker() : Control(true) {}
    const char* TypeName() const override { return "DTPicker"; }
    Variant Value() const;
    // A date, or anything that converts to one (13 otherwise); Null or Empty clears the check
    // box, and raises 380 on a picker without one. Raises Change when the value differs.
    void Value(const Variant& value);
    bool CheckBox() const;
    void CheckBox(bool value);
    std::string CustomFormat() const;
    void CustomFormat(std::string value);
    // Properties reached by dispatch id; 438 for an id the picker does not know.
    Variant GetProperty(int32_t dispId) const;
    void PutProperty(int32_t dispId, const Variant& value);

    Event<> Change;

protected:
    void SaveDesign() override;
    void RestoreDesign() override;
    void UserType(const std::string& text) override;

private:
    struct State {
        Variant value = Variant(Date{36526});  // 2000-01-01
        bool checkBox = false;
        std::string customFormat;
    };
    State s_, design_;
};

}  // namespace ru380labels::ui
