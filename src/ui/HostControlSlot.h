#pragma once
#include "RU380Labels/Export.h"
#include "RU380Labels/base/Ref.h"
#include "RU380Labels/ui/Control.h"

namespace ru380labels::ui {

// A slot for a control the toolkit does not provide (a host command or mouse control), so that
// it is listed in the form's collection. It has no font and never takes the focus.
class RU380LABELS_API HostControlSlot : public Control {
public:
    HostControlSlot() : Control(false) {}
    const char* TypeName() const override { return "HostControl"; }
    Ref<IObject> Object() const;
    void Object(Ref<IObject> object);

protected:
    bool Focusable() const override { return false; }

private:
    Ref<IObject> object_;
};

}  // namespace ru380labels::ui
