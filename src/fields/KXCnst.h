#pragma once
// Truth values of settings and options, with the yes/no words users write.
#include "RU380Labels/base/Variant.h"

namespace ru380labels {

// The usual variant truth rules; failing those, "yes", "y", "on" are true and every other word
// false (letter case ignored, blanks not). A null value raises 94.
bool ParseBoolean(const Variant& value);

}  // namespace ru380labels
