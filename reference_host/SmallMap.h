#pragma once
// A map for the few named entries a drawing object or record holds (attribute sets, attributes,
// fields of a label): kept in insertion order and searched linearly, which for a handful of short
// names beats a tree both in time and in memory. Adding an entry may move the others.
#include <cstdint>
#include <cstring>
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
    // The place of an entry in insertion order, npos when there is none; good until an erase.
    static constexpr size_t npos = static_cast<size_t>(-1);
    size_t IndexOf(std::string_view key) const {
        for (size_t i = 0; i < items_.size(); ++i)
            if (Same(items_[i].first, key)) return i;
        return npos;
    }
    V& ValueAt(size_t index) { return items_[index].second; }
    const V& ValueAt(size_t index) const { return items_[index].second; }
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
    // Names are short and mostly differ in length: that decides at once, and names of the same
    // length are compared a word at a time, without a library call per entry on every lookup.
    static bool Same(const std::string& name, std::string_view key) {
        const size_t n = key.size();
        if (name.size() != n) return false;
        const char* a = name.data();
        const char* b = key.data();
        if (n >= 8) {
            for (size_t i = 0; i + 8 < n; i += 8)
                if (Word<uint64_t>(a + i) != Word<uint64_t>(b + i)) return false;
            return Word<uint64_t>(a + n - 8) == Word<uint64_t>(b + n - 8);
        }
        if (n >= 4) return Word<uint32_t>(a) == Word<uint32_t>(b) && Word<uint32_t>(a + n - 4) == Word<uint32_t>(b + n - 4);
        for (size_t i = 0; i < n; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    template <class W>
    static W Word(const char* p) {
        W w;
        std::memcpy(&w, p, sizeof w);
        return w;
    }
};

}  // namespace ru380labels::reference
