/*
 * Keeps an image size and an ordered list of keyed pictures in one State value, so that saving or
 * restoring the design is a single copy. The accessors call Touch first and then check their
 * arguments before using the state.
 */
#include "RU380Labels/ui/ImageList.h"

namespace ru380labels::ui {

int32_t ImageList::ImageWidth() const { return Touch(), s_.width; }
int32_t ImageList::ImageHeight() const { return Touch(), s_.height; }
void ImageList::ImageSize(int32_t width, int32_t height) {
    Touch();
    // Both sizes are checked before either is stored, so 16 by 0 fails and changes neither.
    if (width <= 0 || height <= 0) Fail(uierr::InvalidPropertyValue);
    s_.width = width;
    s_.height = height;
}
void ImageList::AddImage(std::string key, std::string picture) {
    Touch();
    // Images without a key may repeat; any other key must be new to the list.
    if (!key.empty())
        for (const auto& i : s_.images)
            if (i.key == key) Fail(uierr::KeyNotUnique);
    s_.images.push_back({std::move(key), std::move(picture)});
}
int32_t ImageList::ImageCount() const { return Touch(), static_cast<int32_t>(s_.images.size()); }
const std::string& ImageList::ImageKey(int32_t index) const {
    Touch();
    if (index < 1 || index > static_cast<int32_t>(s_.images.size())) Fail(uierr::IndexOutOfBounds);
    return s_.images[static_cast<size_t>(index - 1)].key;
}
const std::string& ImageList::ImagePicture(int32_t index) const {
    Touch();
    if (index < 1 || index > static_cast<int32_t>(s_.images.size())) Fail(uierr::IndexOutOfBounds);
    return s_.images[static_cast<size_t>(index - 1)].picture;
}
void ImageList::SaveDesign() {
    Control::SaveDesign();
    design_ = s_;
}
void ImageList::RestoreDesign() {
    Control::RestoreDesign();
    s_ = design_;
}

}  // namespace ru380labels::ui
