#pragma once
// Recognition of smart-text text boxes: value fields and units fields carry a "_SmartText"
// attribute set whose "ItemFilter" says which they are and whose "Id" names the field.
#include <string>

#include "RU380Labels/Export.h"
#include "RU380Labels/base/Ref.h"
#include "RU380Labels/host/DrawingEngine.h"

namespace ru380labels {

// The text box's "_SmartText" attribute set, or Nothing. Reports its own failures.
RU380LABELS_API Ref<host::AttributeSet> SmartTextAttributeSet(const Ref<host::DrawingObject>& object);

// Never report: a set that cannot be read is neither.
RU380LABELS_API bool IsFieldAttributeSet(const Ref<host::AttributeSet>& set);
RU380LABELS_API bool IsUnitsFieldAttributeSet(const Ref<host::AttributeSet>& set);

// True for a value field (units field); `id` receives its "Id", or stays empty when unreadable.
RU380LABELS_API bool IsField(const Ref<host::DrawingObject>& textBox, std::string& id);
RU380LABELS_API bool IsUnitsField(const Ref<host::DrawingObject>& textBox, std::string& id);

}  // namespace ru380labels
