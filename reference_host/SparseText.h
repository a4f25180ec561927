#pragma once
// A text member that most records leave empty (a label's edited case, what it is attached to): one
// pointer wide, its characters kept apart only once it holds some. It reads as a std::string, so
// the records' members keep their shape for whoever reads and writes them.
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ru380labels::reference {

// What a member that reads as a std::string (by its str()) offers besides: its size, comparisons,
// joins and printing.
template <class T>
class ReadsAsText {
public:
    size_t size() const { return Self().str().size(); }
    const char* c_str() const { return Self().str().c_str(); }

    friend bool operator==(const T& a, const T& b) { return a.str() == b.str(); }
    friend bool operator==(const T& a, const std::string& b) { return a.str() == b; }
    friend bool operator==(const T& a, std::string_view b) { return a.str() == b; }
    friend bool operator==(const T& a, const char* b) { return a.str() == b; }
    friend std::string operator+(const T& a, const std::string& b) { return a.str() + b; }
    friend std::string operator+(const std::string& a, const T& b) { return a + b.str(); }
    friend std::ostream& operator<<(std::ostream& out, const T& t) { return out << t.str(); }

private:
    const T& Self() const { return static_cast<const T&>(*this); }
};

class SparseText : public ReadsAsText<SparseText> {
public:
    SparseText() = default;
    SparseText(std::string text) { Assign(std::move(text)); }
    SparseText(const char* text) { Assign(std::string(text)); }
    SparseText(const SparseText& other) { Assign(other.str()); }
    SparseText(SparseText&&) noexcept = default;
    SparseText& operator=(const SparseText& other) {
        if (this != &other) Assign(other.str());
        return *this;
    }
    SparseText& operator=(SparseText&&) noexcept = default;
    SparseText& operator=(std::string text) {
        Assign(std::move(text));
        return *this;
    }
    SparseText& operator=(const char* text) { return *this = std::string(text); }

    const std::string& str() const { return text_ ? *text_ : Nothing(); }
    operator const std::string&() const { return str(); }
    bool empty() const { return !text_; }

private:
    void Assign(std::string text) {
        if (text.empty())
            text_.reset();
        else if (text_)
            *text_ = std::move(text);
        else
            text_ = std::make_unique<std::string>(std::move(text));
    }
    static const std::string& Nothing() {
        static const std::string empty;
        return empty;
    }
    std::unique_ptr<std::string> text_;
};

// A collection that most records leave empty: one pointer wide, its entries kept apart only once
// there are some. It reads as the collection; SparseList and SparseSet add the ways to fill it.
template <class C>
class SparseCollection {
public:
    SparseCollection() = default;
    SparseCollection(const SparseCollection& other) { Assign(other.get()); }
    SparseCollection(SparseCollection&&) noexcept = default;
    SparseCollection& operator=(const SparseCollection& other) {
        if (this != &other) Assign(other.get());
        return *this;
    }
    SparseCollection& operator=(SparseCollection&&) noexcept = default;

    const C& get() const { return entries_ ? *entries_ : Nothing(); }
    operator const C&() const { return get(); }
    typename C::const_iterator begin() const { return get().begin(); }
    typename C::const_iterator end() const { return get().end(); }
    size_t size() const { return get().size(); }
    bool empty() const { return !entries_; }
    void clear() { entries_.reset(); }

    friend bool operator==(const SparseCollection& a, const SparseCollection& b) { return a.get() == b.get(); }
    friend bool operator==(const SparseCollection& a, const C& b) { return a.get() == b; }

protected:
    void Assign(C entries) {
        if (entries.empty())
            entries_.reset();
        else
            entries_ = std::make_unique<C>(std::move(entries));
    }
    C& Filled() {
        if (!entries_) entries_ = std::make_unique<C>();
        return *entries_;
    }
    std::unique_ptr<C> entries_;

private:
    static const C& Nothing() {
        static const C empty;
        return empty;
    }
};

// The documents a label is hidden on, which most labels have none of.
class SparseSet : public SparseCollection<std::set<std::string>> {
public:
    using Set = std::set<std::string>;
    SparseSet& operator=(Set set) {
        Assign(std::move(set));
        return *this;
    }

    size_t count(const std::string& text) const { return entries_ ? entries_->count(text) : 0; }
    void insert(std::string text) { Filled().insert(std::move(text)); }
    void erase(const std::string& text) {
        if (!entries_) return;
        entries_->erase(text);
        if (entries_->empty()) entries_.reset();
    }
};

// Written to JSON as what they read as.
template <class Json>
void to_json(Json& json, const SparseSet& set) {
    json = set.get();
}

}  // namespace ru380labels::reference
