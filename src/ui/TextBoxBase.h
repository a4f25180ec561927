#pragma once
#include <cstdint>
#include <string>

#include "RU380Labels/Export.h"
#include "RU380Labels/ui/Control.h"
#include "RU380Labels/ui/Event.h"

namespace ru380labels::ui {

// What single-line, multi-line and rich text boxes share. Lengths and positions count bytes of
// the UTF-8 text.
class RU380LABELS_API TextBoxBase : public Control {
public:
    const std::string& Text() const;
    // Raises Change when the text differs; the selection then starts at 0 and is empty.
    void Text(std::string value);
    int32_t SelStart() const;
    void SelStart(int32_t value);  // 380 when negative; clipped to the text
    int32_t SelLength() const;
    void SelLength(int32_t value);  // 380 when negative; clipped to the text
    std::string SelText() const;
    uint32_t BackColor() const;
    void BackColor(uint32_t value);
    // A locked box shows its text but the user cannot change it.
    bool Locked() const;
    void Locked(bool value);
    int32_t MaxLength() const;  // 0: no limit; limits what the user types
    void MaxLength(int32_t value);
    virtual bool MultiLine() const = 0;

    Event<> Change;

protected:
    TextBoxBase() : Control(true) {}
    void SaveDesign() override;
    void RestoreDesign() override;
    void UserType(const std::string& text) override;

private:
    friend class Form;
    void UserEnter();  // Enter in a multi-line box breaks the line
    struct State {
        std::string text;
        int32_t selStart = 0, selLength = 0;
        uint32_t backColor = color::WindowBackground;
        bool locked = false;
        int32_t maxLength = 0;
    };
    State s_, design_;
};

}  // namespace ru380labels::ui
