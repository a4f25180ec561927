#include "RU380Labels/ui/OutsideControl.h"

#include "RU380Labels/host/Platform.h"
#include "RU380Labels/ui/Form.h"

namespace ru380labels::ui {

OutsideControl::~OutsideControl() { Drop(); }

Ref<IObject> OutsideControl::Object() {
    // The touch has loaded the form unless it is still in design, which hosts no objects yet.
    Touch();
    if (!object_ && Live() && Parent()) {
        object_ = host::Platform()->CreateObject(className_);
        if (auto* o = dynamic_cast<IOutsideControl*>(object_.get())) o->Sited(this);
    }
    return object_;
}

void OutsideControl::Drop() {
    if (auto* o = dynamic_cast<IOutsideControl*>(object_.get())) o->Sited(nullptr);
    object_.Release();
}

void OutsideControl::RestoreDesign() {
    Drop();
    Control::RestoreDesign();
}

void OutsideControl::UserType(const std::string& text) {
    auto* o = dynamic_cast<IOutsideControl*>(Object().get());
    if (!o) CannotTake("type");
    o->UserType(text);
}

}  // namespace ru380labels::ui
