/*
 * Supplies what the widgets have in common: position, size, visibility, tab order and an optional
 * font, all kept in common_. Accessors call Touch() first, so the form can load its design before
 * a value is read or overwritten. Focus requests are checked here and then handed to the form. The
 * scripted user actions refuse by default, so a widget overrides just those it supports.
 */
#include "RU380Labels/ui/Control.h"

#include <cctype>

#include "RU380Labels/base/Failure.h"
#include "RU380Labels/ui/Form.h"
#include "RU380Labels/ui/TabControl.h"

namespace ru380labels::ui {

namespace {
std::string UiDescription(int32_t number) {
    switch (number) {
    case uierr::InvalidPropertyValue: return "Invalid property value";
    case uierr::InvalidPropertyIndex: return "Invalid property array index";
    case uierr::ReadOnlyProperty: return "'Text' property is read-only";
    case uierr::IndexOutOfBounds: return "Index out of bounds";
    case uierr::ElementNotFound: return "Element not found";
    case uierr::KeyNotUnique: return "Key is not unique in collection";
    case uierr::InvalidKey: return "Invalid key";
    case uierr::ImageListNotSet: return "ImageList must be initialized before it can be used";
    default: return StandardDescription(number);
    }
}

}  // namespace

// Passes the widget's type name along with the number and its text.
void Control::Fail(int32_t number) const { Raise(number, TypeName(), UiDescription(number)); }

bool Control::ParseIndex(const std::string& text, int32_t& out) {
    // Nine digits at most keep std::stoi within int32_t, as 999999999 fits. On failure out is left
    // as it was, which callers rely on.
    if (text.empty() || text.size() > 9) return false;
    for (char ch : text)
        if (!std::isdigit(static_cast<unsigned char>(ch))) return false;
    out = std::stoi(text);
    return true;
}

Control::Control(bool hasFont) {
    if (hasFont) common_.font.emplace();
    // Makes the design copy match the constructed defaults, font included, so a restore before any
    // save still yields a usable state.
    designCommon_ = common_;
}

Control::~Control() = default;

void Control::Touch() const {
    if (form_) form_->Touch();
}

// A control that is on no form counts as live and raises its events.
bool Control::Live() const { return !form_ || !form_->Designing(); }

void Control::CannotTake(const std::string& action) const {
    // Only the form a control is on hands it the user's actions.
    Raise(err::NotSupported, form_->Name(),
          "Control " + name_ + " of window " + form_->Name() + " (" + TypeName() + ") cannot take the action \"" +
              action + "\"");
}

float Control::Left() const { return Touch(), common_.left; }
void Control::Left(float twips) { Touch(), common_.left = twips; }
float Control::Top() const { return Touch(), common_.top; }
void Control::Top(float twips) { Touch(), common_.top = twips; }
float Control::Width() const { return Touch(), common_.width; }
void Control::Width(float twips) {
    Touch();
    if (twips < 0) Fail(uierr::InvalidPropertyValue);
    common_.width = twips;
}
float Control::Height() const { return Touch(), common_.height; }
void Control::Height(float twips) {
    Touch();
    if (twips < 0) Fail(uierr::InvalidPropertyValue);
    common_.height = twips;
}
// Goes through the setters, so a negative size is refused here just as in a single assignment.
void Control::Move(float left, float top, float width, float height) {
    Left(left);
    Top(top);
    Width(width);
    Height(height);
}
bool Control::Visible() const { return Touch(), common_.visible; }
void Control::Visible(bool value) { Touch(), common_.visible = value; }
bool Control::Enabled() const { return Touch(), common_.enabled; }
void Control::Enabled(bool value) { Touch(), common_.enabled = value; }
int32_t Control::TabIndex() const { return Touch(), common_.tabIndex; }
void Control::TabIndex(int32_t value) {
    Touch();
    if (value < 0) Fail(uierr::InvalidPropertyValue);
    common_.tabIndex = value;
}
bool Control::TabStop() const { return Touch(), common_.tabStop; }
void Control::TabStop(bool value) { Touch(), common_.tabStop = value; }
const std::string& Control::Tag() const { return Touch(), common_.tag; }
void Control::Tag(std::string value) { Touch(), common_.tag = std::move(value); }
bool Control::CausesValidation() const { return Touch(), common_.causesValidation; }
void Control::CausesValidation(bool value) { Touch(), common_.causesValidation = value; }

ui::Font& Control::Font() {
    Touch();
    if (!common_.font) Raise(err::NotSupported, TypeName());
    return *common_.font;
}

// Works outwards from the control's own flags to its tab page and then its form. The container is
// asked the same question, so nested tab controls are followed to the outermost one.
bool Control::Reachable() const {
    Touch();
    if (!common_.visible || !common_.enabled) return false;
    if (container_) {
        // A control on page 1 is out of reach while the container shows page 0, even if its own
        // visible flag is set.
        if (container_->Tab() != page_ || !container_->Reachable()) return false;
    }
    return !form_ || form_->Visible();
}

bool Control::CanTakeFocus() const { return Focusable() && Reachable(); }

void Control::SetFocus() {
    Touch();
    // Without a form there is nothing to move the focus on, so that case raises the same error as
    // an unreachable control.
    if (!form_ || !CanTakeFocus()) Raise(err::InvalidProcedureCall, TypeName());
    form_->MoveFocus(*this);
}

void Control::UserType(const std::string&) { CannotTake("type"); }
// The message names the direction that was tried, so ticking and clearing are told apart.
void Control::UserCheck(bool ticked) { CannotTake(ticked ? "tick" : "clear"); }
void Control::UserChoose(const std::string&) { CannotTake("choose"); }
void Control::UserUnchoose(const std::string&) { CannotTake("unselect"); }
void Control::UserTab(const std::string&) { CannotTake("tab"); }
void Control::UserDoubleClick(const std::string&) { CannotTake("dblclick"); }
void Control::UserHeaderClick(const std::string&) { CannotTake("header"); }

}  // namespace ru380labels::ui
