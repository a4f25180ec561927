#pragma once
// Recognition of smart-text text boxes: value fields and units fields carry a "_SmartText"
// attribute set whose "ItemFilter" says which they are and whose "Id" names the field.
#include <string>

#include "RU380Labels/base/Ref.h"
#include "RU380Labels/host/DrawingEngine.h"

namespace ru380labels {

// The text box's "_SmartText" attribute set, or Nothing. Reports its own failures.
Ref<host::AttributeSet> SmartTextAttributeSet(const Ref<host::DrawingObject>& object);

// Never report: a set that cannot be read is neither.
bool IsFieldAttributeSet(const Ref<host::AttributeSet>& set);
bool IsUnitsFieldAttributeSet(const Ref<host::AttributeSet>& set);

// True for a value field (units field); `id` receives its "Id", or stays empty when unreadable.
bool IsField(const Ref<host::DrawingObject>& textBox, std::string& id);
bool IsUnitsField(const Ref<host::DrawingObject>& textBox, std::string& id);

}  // namespace ru380labels
