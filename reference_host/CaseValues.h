#pragma once
// A value field's values by case id: a handful of entries kept sorted by case id in one block, so
// that a field of one case takes one small allocation rather than a tree node, and the case ids
// shared (SharedText) rather than a text of their own in every field. It reads like the ordered map
// it replaces: find, at, operator[], iteration in case order.
#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "RU380Labels/base/Variant.h"
#include "RU380Labels/reference_host/SharedText.h"

namespace ru380labels::reference {

class CaseValues {
public:
    using value_type = std::pair<SharedText, Variant>;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    CaseValues() = default;
    CaseValues(std::initializer_list<std::pair<std::string_view, Variant>> entries) {
        for (const auto& [k, v] : entries) (*this)[k] = v;
    }

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    friend bool operator==(const CaseValues&, const CaseValues&) = default;

    // A field has a handful of cases: a scan for the one asked for beats a binary search.
    template <class Key>
    iterator find(const Key& caseId) {
        const std::string_view key = KeyText(caseId);
        return std::find_if(items_.begin(), items_.end(), [key](const value_type& e) { return SameText(e.first.str(), key); });
    }
    template <class Key>
    const_iterator find(const Key& caseId) const {
        return const_cast<CaseValues*>(this)->find(caseId);
    }
    template <class Key>
    size_t count(const Key& caseId) const {
        return find(caseId) == end() ? 0 : 1;
    }
    template <class Key>
    Variant& operator[](const Key& caseId) {
        const std::string_view key = KeyText(caseId);
        const auto it = Place(key);
        if (it != items_.end() && it->first == key) return it->second;
        return items_.emplace(it, SharedText(key), Variant())->second;
    }
    template <class Key>
    Variant& at(const Key& caseId) {
        const auto it = find(caseId);
        if (it == items_.end()) throw std::out_of_range("no value for case \"" + std::string(KeyText(caseId)) + "\"");
        return it->second;
    }
    template <class Key>
    const Variant& at(const Key& caseId) const {
        return const_cast<CaseValues*>(this)->at(caseId);
    }

private:
    iterator Place(std::string_view caseId) {
        return std::lower_bound(items_.begin(), items_.end(), caseId,
                                [](const value_type& e, std::string_view k) { return std::string_view(e.first.str()) < k; });
    }
    std::vector<value_type> items_;
};

}  // namespace ru380labels::reference
