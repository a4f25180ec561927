/*
 * Keeps a date picker's value, check box and custom format in one state struct, with a second copy
 * saved as the design and put back on restore. Typed text and program assignments both end in the
 * Value setter, which converts, compares and raises Change.
 */
#include "RU380Labels/ui/DTPicker.h"

#include "RU380Labels/base/Failure.h"
#include "RU380Labels/base/Text.h"
#include "RU380Labels/ui/Form.h"

namespace ru380labels::ui {

Variant DTPicker::Value() const { return Touch(), s_.value; }
void DTPicker::Value(const Variant& value) {
    Touch();
    Variant v;
    if (value.IsNull() || value.IsEmpty()) {
        if (!s_.checkBox) Fail(uierr::InvalidPropertyValue);
        v = Variant(Null{});
    } else {
        v = Variant(CDate(value));
    }
    // An equal value ends here, so Change is raised only when the stored value differs.
    if (v == s_.value) return;
    s_.value = v;
    if (Live()) Change.Raise();
}
bool DTPicker::CheckBox() const { return Touch(), s_.checkBox; }
void DTPicker::CheckBox(bool value) {
    Touch();
    s_.checkBox = value;
    // Null needs the check box, so removing the box replaces Null with the default date, written
    // directly and so without Change.
    if (!value && s_.value.IsNull()) s_.value = Variant(Date{36526});
}
std::string DTPicker::CustomFormat() const { return Touch(), s_.customFormat; }
void DTPicker::CustomFormat(std::string value) { Touch(), s_.customFormat = std::move(value); }
Variant DTPicker::GetProperty(int32_t dispId) const {
    if (dispId == kCheckBoxDispId) return Variant(CheckBox());
    Raise(err::NotSupported, TypeName());
}
void DTPicker::PutProperty(int32_t dispId, const Variant& value) {
    if (dispId != kCheckBoxDispId) Raise(err::NotSupported, TypeName());
    CheckBox(CBool(value));
}
void DTPicker::SaveDesign() {
    Control::SaveDesign();
    design_ = s_;
}
void DTPicker::RestoreDesign() {
    Control::RestoreDesign();
    s_ = design_;
}
// Text that trims to nothing becomes Null; other text must parse as a date before it reaches the
// setter.
void DTPicker::UserType(const std::string& text) {
    if (Trim(text).empty()) {
        if (!s_.checkBox) CannotTake("type");
        Value(Variant(Null{}));
        return;
    }
    Date d;
    if (!TryParseDate(Trim(text), d))
        Raise(err::TypeMismatch, Parent() ? Parent()->Name() : std::string(TypeName()),
              "Control " + Name() + " takes no date \"" + text + "\"");
    Value(Variant(d));
}

}  // namespace ru380labels::ui
