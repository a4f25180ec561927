#pragma once
// A value field's values by case id: a handful of entries kept sorted by case id in one block, so
// that a field of one case takes one small allocation rather than a tree node. It reads like the
// ordered map it replaces: find, at, operator[], iteration in case order.
#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "RU380Labels/base/Variant.h"
#include "RU380Labels/reference_host/SmallMap.h"

namespace ru380labels::reference {

class CaseValues : public NamedEntries<Variant> {
public:
    CaseValues() = default;
    CaseValues(std::initializer_list<value_type> entries) {
        for (const auto& [k, v] : entries) (*this)[k] = v;
    }

    iterator find(std::string_view caseId) {
        const auto it = Place(caseId);
        return it != items_.end() && it->first == caseId ? it : items_.end();
    }
    const_iterator find(std::string_view caseId) const { return const_cast<CaseValues*>(this)->find(caseId); }
    size_t count(std::string_view caseId) const { return find(caseId) == end() ? 0 : 1; }
    Variant& operator[](std::string_view caseId) {
        const auto it = Place(caseId);
        if (it != items_.end() && it->first == caseId) return it->second;
        return items_.emplace(it, std::string(caseId), Variant())->second;
    }
    Variant& at(std::string_view caseId) {
        const auto it = find(caseId);
        if (it == items_.end()) throw std::out_of_range("no value for case \"" + std::string(caseId) + "\"");
        return it->second;
    }
    const Variant& at(std::string_view caseId) const { return const_cast<CaseValues*>(this)->at(caseId); }

private:
    iterator Place(std::string_view caseId) {
        return std::lower_bound(items_.begin(), items_.end(), caseId,
                                [](const value_type& e, std::string_view k) { return std::string_view(e.first) < k; });
    }
};

}  // namespace ru380labels::reference
