/*
 * Tries the variant conversion first, then the word list outside the try, so null still raises.
 */
#include "RU380Labels/fields/KXCnst.h"

#include "RU380Labels/base/Text.h"

namespace ru380labels {

bool ParseBoolean(const Variant& value) {
    try {
        return CBool(value);
    } catch (...) {
    }
    const std::string word = LCase(CStr(value));
    return word == "yes" || word == "y" || word == "on";
}

}  // namespace ru380labels
