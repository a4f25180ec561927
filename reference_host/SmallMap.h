#pragma once
// The small map a drawing object keeps its attribute sets in, and an attribute set its values:
// a handful of entries, kept in insertion order and searched linearly, which for a few short names
// beats a tree both in time and in memory.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "RU380Labels/reference_host/SharedText.h"

namespace ru380labels::reference {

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
            if (SameText(d[i].first.str(), key)) return i;
        }
        return npos;
    }
    iterator find(std::string_view key) { return const_cast<iterator>(std::as_const(*this).find(key)); }
    const_iterator find(std::string_view key) const {
        const value_type* const last = end();
        for (const value_type* p = begin(); p != last; ++p)
            if (SameText(p->first.str(), key)) return p;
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
