#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "RU380Labels/Export.h"
#include "RU380Labels/ui/Control.h"

namespace ru380labels::ui {

// Small pictures for other controls; each image has a key and a description of its picture.
class RU380LABELS_API ImageList : public Control {
public:
    ImageList() : Control(false) {}
    const char* TypeName() const override { return "ImageList"; }
    int32_t ImageWidth() const;
    int32_t ImageHeight() const;
    void ImageSize(int32_t width, int32_t height);
    void AddImage(std::string key, std::string picture);
    int32_t ImageCount() const;
    const std::string& ImageKey(int32_t index) const;      // from 1; 35600 out of range
    const std::string& ImagePicture(int32_t index) const;  // from 1; 35600 out of range

protected:
    bool Focusable() const override { return false; }
    void SaveDesign() override;
    void RestoreDesign() override;

private:
    struct Image {
        std::string key, picture;
    };
    struct State {
        int32_t width = 16, height = 16;
        std::vector<Image> images;
    };
    State s_, design_;
};

}  // namespace ru380labels::ui
