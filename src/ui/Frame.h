/*
 * Declares a control whose caption is held twice, as current and as designed, so that
 * RestoreDesign can undo later changes.
 */
#pragma once
// A captioned frame that groups other controls.
#include <string>

#include "RU380Labels/Export.h"
#include "RU380Labels/ui/Control.h"

namespace ru380labels::ui {

class RU380LABELS_API Frame : public Control {
public:
    Frame() : Control(true) {}
    const char* TypeName() const override { return "Frame"; }
    const std::string& Caption() const;
    void Caption(std::string value);

protected:
    bool Focusable() const override { return false; }
    void SaveDesign() override;
    void RestoreDesign() override;

private:
    // designCaption_ is written by SaveDesign alone.
    std::string caption_, designCaption_;
};

}  // namespace ru380labels::ui
