#pragma once
// One fixed metric for text widths, so that imported boxes and rendered pictures come out the
// same on every machine, whatever fonts it has.
#include <string>

namespace ru380labels::labelhost {

// Width of `text` (UTF-8) set at `height` in a plain sans-serif face, in the height's units.
double TextWidth(const std::string& text, double height);

}  // namespace ru380labels::labelhost
