#pragma once
// Design-values tables of the dialog tests: a control's place as "left, top; width x height" in
// twips, numbers as the shortest text that reads back the same.
#include <cstdio>
#include <string>

#include "RU380Labels/ui/CommandButton.h"
#include "RU380Labels/ui/Control.h"

namespace ru380labels::designvalues {

inline std::string Num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}
inline std::string Placed(float left, float top, float width, float height) {
    return Num(left) + ", " + Num(top) + "; " + Num(width) + " x " + Num(height);
}
inline std::string Placed(const ui::Control& c) { return Placed(c.Left(), c.Top(), c.Width(), c.Height()); }
inline std::string Button(const ui::CommandButton& b) {
    return b.Caption() + " at " + Placed(b) + (b.Default() ? ", default" : "") + (b.Cancel() ? ", cancel" : "");
}

}  // namespace ru380labels::designvalues
