#pragma once
// A text member that many records hold alike (field ids and names, formats, units, case ids): one
// pointer wide, each distinct text kept once for the whole process and counted, so that a hundred
// thousand labels with the field "PDES" hold one "PDES" between them. It reads as a std::string;
// assigning finds or makes the shared copy, and the last holder of a text frees it. Two shared
// texts are equal exactly when they are the same copy.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ru380labels::reference {

class SharedText {
public:
    SharedText() = default;
    // Explicit, so that where a std::string and a shared text meet (a ? b : c) the result is the
    // std::string and no shared copy is made on the way.
    explicit SharedText(std::string_view text) : entry_(Find(text)) {}
    explicit SharedText(const std::string& text) : SharedText(std::string_view(text)) {}
    explicit SharedText(const char* text) : SharedText(std::string_view(text)) {}
    SharedText(const SharedText& other) noexcept : entry_(other.entry_) {
        if (entry_) entry_->refs.fetch_add(1, std::memory_order_relaxed);
    }
    SharedText(SharedText&& other) noexcept : entry_(std::exchange(other.entry_, nullptr)) {}
    SharedText& operator=(SharedText other) noexcept {
        std::swap(entry_, other.entry_);
        return *this;
    }
    SharedText& operator=(std::string_view text) { return *this = SharedText(text); }
    SharedText& operator=(const std::string& text) { return *this = SharedText(text); }
    SharedText& operator=(const char* text) { return *this = SharedText(text); }
    ~SharedText() {
        if (entry_) Release(entry_);
    }

    const std::string& str() const { return entry_ ? entry_->text : Nothing(); }
    operator const std::string&() const { return str(); }
    operator std::string_view() const { return str(); }
    bool empty() const { return !entry_; }
    size_t size() const { return str().size(); }
    const char* c_str() const { return str().c_str(); }
    const char* data() const { return str().data(); }

    friend bool operator==(const SharedText& a, const SharedText& b) { return a.entry_ == b.entry_; }
    friend bool operator==(const SharedText& a, std::string_view b) { return std::string_view(a.str()) == b; }
    friend bool operator==(const SharedText& a, const std::string& b) { return a.str() == b; }
    friend bool operator==(const SharedText& a, const char* b) { return a.str() == b; }
    friend bool operator<(const SharedText& a, const SharedText& b) { return a.str() < b.str(); }
    friend std::string operator+(const SharedText& a, const std::string& b) { return a.str() + b; }
    friend std::string operator+(const std::string& a, const SharedText& b) { return a + b.str(); }
    friend std::string operator+(const SharedText& a, const char* b) { return a.str() + b; }
    friend std::string operator+(const char* a, const SharedText& b) { return a + b.str(); }
    friend std::ostream& operator<<(std::ostream& out, const SharedText& t) { return out << t.str(); }

    // The distinct texts held now, for tests and figures.
    static size_t Distinct();

private:
    struct Entry {
        std::atomic<uint32_t> refs;
        std::string text;
    };
    static Entry* Find(std::string_view text);
    static void Release(Entry* entry);
    static const std::string& Nothing() {
        static const std::string empty;
        return empty;
    }
    Entry* entry_ = nullptr;
};

// Written to JSON as the text it reads as.
template <class Json>
void to_json(Json& json, const SharedText& text) {
    json = text.str();
}

// Whether two short texts (ids, case ids) are the same: they mostly differ in length, which decides
// at once, and texts of one length are compared a word at a time, without a library call.
inline bool SameText(std::string_view a, std::string_view b) {
    const size_t n = a.size();
    if (b.size() != n) return false;
    const auto word = [](const char* p) {
        uint64_t w = 0;
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    if (n >= 8) {
        for (size_t i = 0; i + 8 < n; i += 8)
            if (word(a.data() + i) != word(b.data() + i)) return false;
        return word(a.data() + n - 8) == word(b.data() + n - 8);
    }
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// The characters of a key, whichever kind of text it is given as: what the containers keyed by
// shared texts look up by, without making a shared copy of a key only looked up.
inline std::string_view KeyText(std::string_view key) { return key; }
inline std::string_view KeyText(const std::string& key) { return key; }
inline std::string_view KeyText(const char* key) { return key; }
inline std::string_view KeyText(const SharedText& key) { return key.str(); }

// A handful of entries keyed by shared texts in one block, looked up along the block by the key's
// characters: what a field's values by case and a label's field records share. How an entry is
// added (in order of the keys or at the end) is the deriving container's.
template <class V>
class SharedKeyEntries {
public:
    using value_type = std::pair<SharedText, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    friend bool operator==(const SharedKeyEntries&, const SharedKeyEntries&) = default;

    template <class Key>
    iterator find(const Key& key) {
        const std::string_view text = KeyText(key);
        return std::find_if(items_.begin(), items_.end(), [text](const value_type& e) { return SameText(e.first.str(), text); });
    }
    template <class Key>
    const_iterator find(const Key& key) const {
        return const_cast<SharedKeyEntries*>(this)->find(key);
    }
    template <class Key>
    size_t count(const Key& key) const {
        return find(key) == end() ? 0 : 1;
    }
    template <class Key>
    V& at(const Key& key) {
        const auto it = find(key);
        if (it == items_.end()) throw std::out_of_range("no entry \"" + std::string(KeyText(key)) + "\"");
        return it->second;
    }
    template <class Key>
    const V& at(const Key& key) const {
        return const_cast<SharedKeyEntries*>(this)->at(key);
    }
    template <class Key>
    void erase(const Key& key) {
        const auto it = find(key);
        if (it != items_.end()) items_.erase(it);
    }

protected:
    std::vector<value_type> items_;
};

}  // namespace ru380labels::reference
