#pragma once
// A value field's values by case id: a handful of entries kept sorted by case id in one block, so
// that a field of one case takes one small allocation rather than a tree node, and the case ids
// shared (SharedText) rather than a text of their own in every field. It reads like the ordered map
// it replaces: find, at, operator[], iteration in case order.
#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "RU380Labels/base/Variant.h"
#include "RU380Labels/reference_host/SharedText.h"

namespace ru380labels::reference {

class CaseValues : public SharedKeyEntries<Variant> {
public:
    CaseValues() = default;
    CaseValues(std::initializer_list<std::pair<std::string_view, Variant>> entries) {
        for (const auto& [k, v] : entries) (*this)[k] = v;
    }

    // A new case takes its place in case order.
    template <class Key>
    Variant& operator[](const Key& caseId) {
        if (const auto it = find(caseId); it != items_.end()) return it->second;
        const std::string_view key = KeyText(caseId);
        const auto place = std::lower_bound(items_.begin(), items_.end(), key, [](const value_type& e, std::string_view k) {
            return std::string_view(e.first.str()) < k;
        });
        return items_.emplace(place, SharedText(key), Variant())->second;
    }
};

}  // namespace ru380labels::reference
