#pragma once
// A control made by an outside library and hosted on a form. The form keeps what every control
// has (geometry, Visible, Enabled, its tab page, its place in the tab order, the focus with
// GotFocus, LostFocus and Validate); the outside object keeps everything else and reads its place
// from its site. The object is created through the platform's class factory at the first touch of
// the site after the form loads, and dropped when the form unloads, so each load has a fresh one.
// If creating it fails, the site stays empty (Object() is Nothing) and the next touch tries again.
#include <string>

#include "RU380Labels/Export.h"
#include "RU380Labels/base/Ref.h"
#include "RU380Labels/ui/Control.h"

namespace ru380labels::ui {

class OutsideControl;

// What an outside object offers the form that hosts it.
class RU380LABELS_API IOutsideControl {
public:
    virtual ~IOutsideControl() = default;
    // The site the object now sits on; nullptr when the form drops it.
    virtual void Sited(OutsideControl* site) = 0;
    // The scripted user types into the control (the focus is already on it).
    virtual void UserType(const std::string& text) = 0;
    // What the control shows now, for printing a window.
    virtual std::string DisplayText() = 0;
};

class RU380LABELS_API OutsideControl : public Control {
public:
    OutsideControl() : Control(false) {}
    ~OutsideControl() override;
    const char* TypeName() const override { return "OutsideControl"; }
    // The outside class this site hosts (set at design).
    const std::string& ClassName() const { return className_; }
    void ClassName(std::string value) { className_ = std::move(value); }
    // The hosted object, created on first use after the form loads; Nothing when creation failed.
    Ref<IObject> Object();
    // The hosted object if it was made; never creates one.
    const Ref<IObject>& Hosted() const { return object_; }

protected:
    bool Focusable() const override { return true; }
    void RestoreDesign() override;
    void UserType(const std::string& text) override;

private:
    void Drop();
    std::string className_;
    Ref<IObject> object_;
};

}  // namespace ru380labels::ui
