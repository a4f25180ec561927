/*
 * Holds a caption behind accessors that call Touch first, while the design hooks copy it to and
 * from designCaption_ directly.
 */
#include "RU380Labels/ui/Frame.h"

namespace ru380labels::ui {

const std::string& Frame::Caption() const { return Touch(), caption_; }
void Frame::Caption(std::string value) { Touch(), caption_ = std::move(value); }
void Frame::SaveDesign() {
    Control::SaveDesign();
    designCaption_ = caption_;
}
void Frame::RestoreDesign() {
    Control::RestoreDesign();
    caption_ = designCaption_;
}

}  // namespace ru380labels::ui
