/*
 * Reads the system locale once, then sets each font in its own try block, so a control that throws
 * does not stop the rest.
 */
#include "RU380Labels/ui/CharSetUtils.h"

#include "RU380Labels/host/Platform.h"

namespace ru380labels {

void SetControlsCharset(const std::vector<ui::Control*>& controls) {
    try {
        if (host::Platform()->GetSystemDefaultLCID() != kJapaneseLcid) return;
    } catch (...) {
        return;
    }
    for (ui::Control* c : controls) {
        try {
            c->Font().Charset = kShiftJisCharset;
        } catch (...) {
        }
    }
}

}  // namespace ru380labels
