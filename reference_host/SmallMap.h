#pragma once
// A map for the few named entries a drawing object or record holds (attribute sets, attributes,
// fields of a label): kept in insertion order and searched linearly, which for a handful of short
// names beats a tree both in time and in memory. Adding an entry may move the others.
#include <stdexcept>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <string_view>
#include <utility>
#include <vector>

namespace ru380labels::reference {

// Named entries kept in one block, with their iteration: what the small maps of this host share.
template <class V>
class NamedEntries {
public:
    using value_type = std::pair<std::string, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    friend bool operator==(const NamedEntries&, const NamedEntries&) = default;

protected:
    std::vector<value_type> items_;
};

template <class V>
class SmallMap : public NamedEntries<V> {
public:
    using typename NamedEntries<V>::value_type;
    using typename NamedEntries<V>::iterator;
    using typename NamedEntries<V>::const_iterator;
    using NamedEntries<V>::begin;
    using NamedEntries<V>::end;

    SmallMap() = default;
    SmallMap(std::initializer_list<value_type> entries) {
        for (const auto& [k, v] : entries) (*this)[k] = v;
    }
    // From any other map of names.
    template <class Map, class = std::enable_if_t<!std::is_same_v<std::decay_t<Map>, SmallMap>>,
              class = decltype(std::declval<const Map&>().begin()->second)>
    SmallMap(const Map& other) {
        for (const auto& [k, v] : other) (*this)[k] = v;
    }

    iterator find(std::string_view key) {
        for (auto it = items_.begin(); it != items_.end(); ++it)
            if (Same(it->first, key)) return it;
        return items_.end();
    }
    const_iterator find(std::string_view key) const {
        for (auto it = items_.begin(); it != items_.end(); ++it)
            if (Same(it->first, key)) return it;
        return items_.end();
    }
    size_t count(std::string_view key) const { return find(key) == end() ? 0 : 1; }
    V& operator[](std::string_view key) {
        const auto it = find(key);
        if (it != items_.end()) return it->second;
        items_.emplace_back(std::string(key), V{});
        return items_.back().second;
    }
    V& at(std::string_view key) {
        const auto it = find(key);
        if (it == items_.end()) throw std::out_of_range("no entry \"" + std::string(key) + "\"");
        return it->second;
    }
    const V& at(std::string_view key) const { return const_cast<SmallMap*>(this)->at(key); }
    std::pair<iterator, bool> emplace(std::string key, V value) {
        const auto it = find(key);
        if (it != items_.end()) return {it, false};
        items_.emplace_back(std::move(key), std::move(value));
        return {items_.end() - 1, true};
    }
    void erase(std::string_view key) {
        const auto it = find(key);
        if (it != items_.end()) items_.erase(it);
    }

private:
    using NamedEntries<V>::items_;
    // Names are short and mostly differ in length or in their first letter: those decide at once,
    // without a library call per entry on every lookup of every refresh.
    static bool Same(const std::string& name, std::string_view key) {
        if (name.size() != key.size()) return false;
        for (size_t i = 0; i < key.size(); ++i)
            if (name[i] != key[i]) return false;
        return true;
    }
};

}  // namespace ru380labels::reference
