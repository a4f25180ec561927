#pragma once
// The character-set rule every form applies when it loads: on a Japanese system each control's
// font is switched to the Shift-JIS character set.
#include <cstdint>
#include <vector>

#include "RU380Labels/Export.h"
#include "RU380Labels/ui/Control.h"

namespace ru380labels {

inline constexpr int32_t kJapaneseLcid = 0x411;
inline constexpr int16_t kShiftJisCharset = 128;

// Never fails: a control without a font, or any other failure, is passed over.
RU380LABELS_API void SetControlsCharset(const std::vector<ui::Control*>& controls);

}  // namespace ru380labels
