#pragma once
// The base of the widgets of the headless dialog toolkit. Widgets draw nothing; they keep the
// properties the forms set and raise the events a person would cause. Conventions are described
// in Form.h.
#include <cstdint>
#include <optional>
#include <string>

#include "RU380Labels/Export.h"
#include "RU380Labels/ui/Event.h"

namespace ru380labels::ui {

class Form;
class TabControl;

// Colour values (OLE colours: the high bit marks a system colour).
namespace color {
inline constexpr uint32_t Desktop = 0x80000001u;
inline constexpr uint32_t WindowBackground = 0x80000005u;
inline constexpr uint32_t WindowText = 0x80000008u;
inline constexpr uint32_t HighlightText = 0x8000000Eu;
inline constexpr uint32_t ButtonFace = 0x8000000Fu;
inline constexpr uint32_t ButtonText = 0x80000012u;
inline constexpr uint32_t LightGrey = 0xC0C0C0u;
}  // namespace color

// Runtime errors the controls raise, with their standard texts.
namespace uierr {
inline constexpr int32_t InvalidPropertyValue = 380;     // "Invalid property value"
inline constexpr int32_t InvalidPropertyIndex = 381;     // "Invalid property array index"
inline constexpr int32_t ReadOnlyProperty = 383;         // "'Text' property is read-only"
inline constexpr int32_t AlreadyDisplayed = 400;         // "Form already displayed; can't show modally"
inline constexpr int32_t ControlNotFound = 730;          // a scripted action named no control of the form
inline constexpr int32_t IndexOutOfBounds = 35600;       // "Index out of bounds"
inline constexpr int32_t ElementNotFound = 35601;        // "Element not found"
inline constexpr int32_t KeyNotUnique = 35602;           // "Key is not unique in collection"
inline constexpr int32_t InvalidKey = 35603;             // "Invalid key"
inline constexpr int32_t ImageListNotSet = 35613;        // "ImageList must be initialized before it can be used"
}  // namespace uierr

struct RU380LABELS_API Font {
    std::string Name = "MS Sans Serif";
    float Size = 8.25f;
    bool Bold = false;
    bool Italic = false;
    int16_t Charset = 0;
};

// Mouse buttons and shift state as the mouse events pass them.
struct RU380LABELS_API MouseArgs {
    int16_t Button = 1;  // 1 left, 2 right, 4 middle
    int16_t Shift = 0;
    float X = 0, Y = 0;
};

class RU380LABELS_API Control {
public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    virtual const char* TypeName() const = 0;
    const std::string& Name() const { return name_; }
    Form* Parent() const { return form_; }

    float Left() const;
    void Left(float twips);
    float Top() const;
    void Top(float twips);
    float Width() const;
    void Width(float twips);
    float Height() const;
    void Height(float twips);
    void Move(float left, float top, float width, float height);
    bool Visible() const;
    void Visible(bool value);
    bool Enabled() const;
    void Enabled(bool value);
    int32_t TabIndex() const;
    void TabIndex(int32_t value);
    bool TabStop() const;
    void TabStop(bool value);
    const std::string& Tag() const;
    void Tag(std::string value);
    // Whether moving the focus onto this control first validates the control that loses it.
    bool CausesValidation() const;
    void CausesValidation(bool value);

    bool HasFont() const { return common_.font.has_value(); }
    // The control's font; raises 438 for a control that has none.
    ui::Font& Font();

    // Moves the focus here (with the validation rule); raises 5 when the control cannot take it.
    void SetFocus();
    // Whether the user can see and reach the control: it, its tab page and its form are shown
    // and enabled.
    bool Reachable() const;
    bool CanTakeFocus() const;

    TabControl* Container() const { return container_; }
    int32_t ContainerPage() const { return page_; }

    Event<> GotFocus;
    Event<> LostFocus;
    Event<bool&> Validate;  // the cancel flag: set it to keep the focus

protected:
    explicit Control(bool hasFont);

    // Every property access goes through here: the first touch loads the form.
    void Touch() const;
    // Events are raised only once the form is past its design.
    bool Live() const;
    [[noreturn]] void CannotTake(const std::string& action) const;
    // Raises one of the uierr numbers with its standard text.
    [[noreturn]] void Fail(int32_t number) const;
    // A scripted choice by position: all digits.
    static bool ParseIndex(const std::string& text, int32_t& out);

    virtual bool Focusable() const { return true; }
    virtual void SaveDesign() { designCommon_ = common_; }
    virtual void RestoreDesign() { common_ = designCommon_; }

    // The scripted user's actions; the defaults refuse.
    virtual void UserType(const std::string& text);
    virtual void UserCheck(bool ticked);
    virtual void UserChoose(const std::string& item);
    virtual void UserUnchoose(const std::string& item);
    virtual void UserTab(const std::string& tab);
    virtual void UserDoubleClick(const std::string& item);
    virtual void UserHeaderClick(const std::string& column);

private:
    friend class Form;
    friend class TabControl;
    struct Common {
        float left = 0, top = 0, width = 1215, height = 315;
        bool visible = true, enabled = true;
        int32_t tabIndex = 0;
        bool tabStop = true;
        std::string tag;
        bool causesValidation = true;
        std::optional<ui::Font> font;
    };
    Common common_, designCommon_;
    Form* form_ = nullptr;
    std::string name_;
    TabControl* container_ = nullptr;
    int32_t page_ = 0;
};

}  // namespace ru380labels::ui
