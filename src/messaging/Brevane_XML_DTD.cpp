/*
 * Looks up a vocabulary entry by linear scan with exact, case-sensitive comparison, so the table's
 * order does not matter.
 */
#include "RU380Labels/messaging/Brevane_XML_DTD.h"

#include <algorithm>

namespace ru380labels {

const Brevane_XML_DTD::Entry* Brevane_XML_DTD::Find(std::string_view property) {
    const auto it =
        std::find_if(kEntries.begin(), kEntries.end(), [&](const Entry& e) { return e.property == property; });
    return it == kEntries.end() ? nullptr : &*it;
}

}  // namespace ru380labels
