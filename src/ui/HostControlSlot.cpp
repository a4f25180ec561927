/*
 * Stores and returns the slot's object, calling Touch before either access.
 */
#include "RU380Labels/ui/HostControlSlot.h"

namespace ru380labels::ui {

Ref<IObject> HostControlSlot::Object() const { return Touch(), object_; }
void HostControlSlot::Object(Ref<IObject> object) { Touch(), object_ = std::move(object); }

}  // namespace ru380labels::ui
