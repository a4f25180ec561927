#pragma once
// Maps for the few named entries a drawing object or record holds (attribute sets, attributes,
// fields of a label): kept in insertion order and searched linearly, which for a handful of short
// names beats a tree both in time and in memory.
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <string_view>
#include <utility>
#include <vector>

namespace ru380labels::reference {

// Names are short and mostly differ in length: that decides at once, and names of the same length
// are compared a word at a time, without a library call per entry on every lookup.
inline bool SameName(const std::string& name, std::string_view key) {
    const auto word = [](const char* p, auto w) {
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    const size_t n = key.size();
    if (name.size() != n) return false;
    const char* a = name.data();
    const char* b = key.data();
    if (n >= 8) {
        for (size_t i = 0; i + 8 < n; i += 8)
            if (word(a + i, uint64_t{}) != word(b + i, uint64_t{})) return false;
        return word(a + n - 8, uint64_t{}) == word(b + n - 8, uint64_t{});
    }
    if (n >= 4) return word(a, uint32_t{}) == word(b, uint32_t{}) && word(a + n - 4, uint32_t{}) == word(b + n - 4, uint32_t{});
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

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
            if (SameName(it->first, key)) return it;
        return items_.end();
    }
    const_iterator find(std::string_view key) const {
        for (auto it = items_.begin(); it != items_.end(); ++it)
            if (SameName(it->first, key)) return it;
        return items_.end();
    }
    size_t count(std::string_view key) const { return find(key) == end() ? 0 : 1; }
    // The place of an entry in insertion order, npos when there is none; good until an erase.
    static constexpr size_t npos = static_cast<size_t>(-1);
    size_t IndexOf(std::string_view key) const {
        for (size_t i = 0; i < items_.size(); ++i)
            if (SameName(items_[i].first, key)) return i;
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
};


// The name of an attribute or an attribute set, kept once for the process: every text box repeats
// the same few ("_SmartText", "ItemFilter", "Id"), so an entry holds a pointer, not a copy of its
// name. Unlike a SharedText it is never empty and never freed (names are few), so that looking a
// name up, what a refresh does most, tests nothing but the name (scripts/bench-instructions
// BM_DirectLoop: 4 % fewer instructions per text box than with SharedText names).
class SharedName {
public:
    SharedName(std::string_view text) : text_(&Intern(text)) {}
    SharedName(const char* text) : SharedName(std::string_view(text)) {}
    SharedName(const std::string& text) : SharedName(std::string_view(text)) {}
    const std::string& str() const { return *text_; }
    operator const std::string&() const { return *text_; }
    operator std::string_view() const { return *text_; }
    friend bool operator==(const SharedName& a, const SharedName& b) { return a.text_ == b.text_; }
    friend bool operator==(const SharedName& a, std::string_view b) { return *a.text_ == b; }

private:
    static const std::string& Intern(std::string_view text);
    const std::string* text_;
};

// Named entries in insertion order, the first N of them inside the object itself: the attribute
// sets of a drawing object and the values of an attribute set are one or two entries each, which
// then cost no allocation of their own. An entry is never removed, so its place stays its own;
// adding one past N moves the entries (not their places) to the heap.
template <class V, size_t N>
class NamedList {
public:
    using value_type = std::pair<SharedName, V>;
    using iterator = value_type*;
    using const_iterator = const value_type*;
    static constexpr size_t npos = static_cast<size_t>(-1);

    NamedList() : data_(reinterpret_cast<value_type*>(local_)) {}
    NamedList(const NamedList&) = delete;
    NamedList& operator=(const NamedList&) = delete;
    ~NamedList() {
        std::destroy(begin(), end());
        if (OnHeap()) std::allocator<value_type>().deallocate(data_, capacity_);
    }

    iterator begin() { return Data(); }
    iterator end() { return Data() + size_; }
    const_iterator begin() const { return Data(); }
    const_iterator end() const { return Data() + size_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    size_t IndexOf(std::string_view key) const {
        const value_type* d = Data();
        for (uint32_t i = 0; i < size_; ++i) {
            if (SameName(d[i].first.str(), key)) return i;
        }
        return npos;
    }
    iterator find(std::string_view key) { return const_cast<iterator>(std::as_const(*this).find(key)); }
    const_iterator find(std::string_view key) const {
        const value_type* const last = end();
        for (const value_type* p = begin(); p != last; ++p)
            if (SameName(p->first.str(), key)) return p;
        return last;
    }
    size_t count(std::string_view key) const { return IndexOf(key) == npos ? 0 : 1; }
    V& ValueAt(size_t index) { return Data()[index].second; }
    const V& ValueAt(size_t index) const { return Data()[index].second; }
    V& operator[](std::string_view key) {
        const size_t i = IndexOf(key);
        if (i != npos) return Data()[i].second;
        return Append(SharedName(key), V{}).second;
    }
    V& at(std::string_view key) {
        const size_t i = IndexOf(key);
        if (i == npos) throw std::out_of_range("no entry \"" + std::string(key) + "\"");
        return Data()[i].second;
    }
    const V& at(std::string_view key) const { return const_cast<NamedList*>(this)->at(key); }
    std::pair<iterator, bool> emplace(std::string_view key, V value) {
        const size_t i = IndexOf(key);
        if (i != npos) return {begin() + i, false};
        Append(SharedName(key), std::move(value));
        return {end() - 1, true};
    }

private:
    bool OnHeap() const { return capacity_ > N; }
    value_type* Data() { return data_; }
    const value_type* Data() const { return data_; }
    value_type& Append(SharedName name, V value) {
        if (size_ == capacity_) Grow();
        value_type* slot = Data() + size_;
        std::construct_at(slot, std::move(name), std::move(value));
        ++size_;
        return *slot;
    }
    void Grow() {
        const uint32_t capacity = capacity_ < 4 ? 4 : 2 * capacity_;
        value_type* moved = std::allocator<value_type>().allocate(capacity);
        value_type* old = Data();
        std::uninitialized_move(old, old + size_, moved);
        std::destroy(old, old + size_);
        if (OnHeap()) std::allocator<value_type>().deallocate(data_, capacity_);
        data_ = moved;
        capacity_ = capacity;
    }

    // The entries, inside the object or on the heap; kept as a pointer so that reaching them
    // takes no test of where they are.
    value_type* data_;
    uint32_t size_ = 0, capacity_ = N;
    alignas(value_type) unsigned char local_[N * sizeof(value_type)];
};

}  // namespace ru380labels::reference
