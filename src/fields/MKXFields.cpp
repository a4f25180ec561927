#include "RU380Labels/fields/MKXFields.h"

#include <string_view>

#include "RU380Labels/commands/ErrorReporting.h"

namespace ru380labels {

namespace {
// Made once: the names are asked for on every text box of every refresh.
const std::string kSmartText = "_SmartText";
const std::string kItemFilter = "ItemFilter";
const std::string kId = "Id";
constexpr std::string_view kField = "Field", kUnitsField = "UnitsField";

// A value read as text, compared or kept where it is: only a value of another type is converted.
bool TextIs(const Variant& value, std::string_view text) {
    return value.Type() == VarType::String ? value.AsString() == text : CStr(value) == text;
}

// Whether the set's "ItemFilter" reads exactly as the filter; false when it cannot be read, unreported.
bool ItemFilterIs(const Ref<host::AttributeSet>& set, std::string_view filter) {
    try {
        return TextIs(set->Item(kItemFilter)->Value(), filter);
    } catch (...) {
        return false;
    }
}

bool IsKind(const Ref<host::DrawingObject>& textBox, std::string& id, std::string_view filter) {
    id.clear();
    Ref<host::AttributeSet> set;
    try {
        set = SmartTextAttributeSet(textBox);
    } catch (...) {
        return false;
    }
    if (!ItemFilterIs(set, filter)) return false;
    // Recognised even when the identifier cannot be read: it then stays empty.
    IgnoringFailures([&] {
        const Variant value = set->Item(kId)->Value();
        if (value.Type() == VarType::String)
            id.assign(value.AsString());
        else
            id = CStr(value);
    });
    return true;
}
}  // namespace

Ref<host::AttributeSet> SmartTextAttributeSet(const Ref<host::DrawingObject>& object) {
    Ref<host::AttributeSet> result;
    Trapped(Trap{"CKXField::SmartTextAttributeSet", Trap::Help::FromFailure}, [&] {
        if (object->IsAttributeSetPresent(kSmartText)) result = object->AttributeSets()->Item(kSmartText);
    });
    return result;
}

bool IsFieldAttributeSet(const Ref<host::AttributeSet>& set) { return ItemFilterIs(set, kField); }

bool IsUnitsFieldAttributeSet(const Ref<host::AttributeSet>& set) { return ItemFilterIs(set, kUnitsField); }

bool IsField(const Ref<host::DrawingObject>& textBox, std::string& id) { return IsKind(textBox, id, kField); }

bool IsUnitsField(const Ref<host::DrawingObject>& textBox, std::string& id) {
    return IsKind(textBox, id, kUnitsField);
}

}  // namespace ru380labels
