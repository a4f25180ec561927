#include "RU380Labels/fields/MKXFields.h"

#include "RU380Labels/commands/ErrorReporting.h"

namespace ru380labels {

namespace {
// Made once: the names are asked for on every text box of every refresh.
const std::string kSmartText = "_SmartText";
const std::string kItemFilter = "ItemFilter";
const std::string kId = "Id";

// Whether the set's "ItemFilter" reads exactly as the filter; false when it cannot be read, unreported.
bool ItemFilterIs(const Ref<host::AttributeSet>& set, const char* filter) {
    bool answer = false;
    IgnoringFailures([&] { answer = CStr(set->Item(kItemFilter)->Value()) == filter; });
    return answer;
}

bool IsKind(const Ref<host::DrawingObject>& textBox, std::string& id, bool (*isSet)(const Ref<host::AttributeSet>&)) {
    id.clear();
    bool answer = false;
    IgnoringFailures([&] {
        const auto set = SmartTextAttributeSet(textBox);
        answer = isSet(set);
        if (!answer) return;
        id = CStr(set->Item(kId)->Value());
    });
    return answer;
}
}  // namespace

Ref<host::AttributeSet> SmartTextAttributeSet(const Ref<host::DrawingObject>& object) {
    Ref<host::AttributeSet> result;
    Trapped(Trap{"CKXField::SmartTextAttributeSet", Trap::Help::FromFailure}, [&] {
        if (object->IsAttributeSetPresent(kSmartText)) result = object->AttributeSets()->Item(kSmartText);
    });
    return result;
}

bool IsFieldAttributeSet(const Ref<host::AttributeSet>& set) { return ItemFilterIs(set, "Field"); }

bool IsUnitsFieldAttributeSet(const Ref<host::AttributeSet>& set) { return ItemFilterIs(set, "UnitsField"); }

bool IsField(const Ref<host::DrawingObject>& textBox, std::string& id) { return IsKind(textBox, id, IsFieldAttributeSet); }

bool IsUnitsField(const Ref<host::DrawingObject>& textBox, std::string& id) {
    return IsKind(textBox, id, IsUnitsFieldAttributeSet);
}

}  // namespace ru380labels
