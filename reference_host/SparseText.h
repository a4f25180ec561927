#pragma once
// A text member that most records leave empty (descriptive texts, hold texts, documentation): one
// pointer wide, its characters kept apart only once it holds some. It reads as a std::string, so
// the records' members keep their shape for whoever reads and writes them.
#include <initializer_list>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "RU380Labels/base/Variant.h"

namespace ru380labels::reference {

class SparseText {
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
    size_t size() const { return str().size(); }
    const char* c_str() const { return str().c_str(); }

    friend bool operator==(const SparseText& a, const SparseText& b) { return a.str() == b.str(); }
    friend bool operator==(const SparseText& a, const std::string& b) { return a.str() == b; }
    friend bool operator==(const SparseText& a, std::string_view b) { return a.str() == b; }
    friend bool operator==(const SparseText& a, const char* b) { return a.str() == b; }
    friend std::string operator+(const SparseText& a, const std::string& b) { return a.str() + b; }
    friend std::string operator+(const std::string& a, const SparseText& b) { return a + b.str(); }
    friend std::ostream& operator<<(std::ostream& out, const SparseText& t) { return out << t.str(); }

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

// A value member that most records leave Empty or Null (an issued value, a hold reason): one
// pointer wide. Empty and Null, which nearly every field holds, point at shared constants; any other
// value is kept apart. It reads as the Variant.
class SparseVariant {
public:
    SparseVariant() = default;
    SparseVariant(const Variant& value) { Assign(value); }
    SparseVariant(const SparseVariant& other) { Assign(other.get()); }
    SparseVariant(SparseVariant&& other) noexcept : value_(other.value_) { other.value_ = &Shared(false); }
    SparseVariant& operator=(const SparseVariant& other) {
        if (this != &other) Assign(other.get());
        return *this;
    }
    SparseVariant& operator=(SparseVariant&& other) noexcept {
        std::swap(value_, other.value_);
        return *this;
    }
    SparseVariant& operator=(const Variant& value) {
        Assign(value);
        return *this;
    }
    ~SparseVariant() { Release(); }

    const Variant& get() const { return *value_; }
    operator const Variant&() const { return get(); }

    friend bool operator==(const SparseVariant& a, const SparseVariant& b) { return a.get() == b.get(); }
    friend bool operator==(const SparseVariant& a, const Variant& b) { return a.get() == b; }

private:
    static const Variant& Shared(bool null) {
        static const Variant empty, nothing = Variant(Null{});
        return null ? nothing : empty;
    }
    bool Owned() const { return value_ != &Shared(false) && value_ != &Shared(true); }
    void Release() {
        if (Owned()) delete value_;
        value_ = &Shared(false);
    }
    void Assign(const Variant& value) {
        if (value.IsEmpty() || value.IsNull()) {
            Release();
            value_ = &Shared(value.IsNull());
        } else if (Owned()) {
            *const_cast<Variant*>(value_) = value;
        } else {
            value_ = new Variant(value);
        }
    }
    const Variant* value_ = &Shared(false);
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

// The options a server's query answered, which most fields have none of.
class SparseList : public SparseCollection<std::vector<std::string>> {
public:
    using List = std::vector<std::string>;
    SparseList() = default;
    SparseList(List list) { Assign(std::move(list)); }
    SparseList(std::initializer_list<std::string> list) { Assign(List(list)); }
    SparseList& operator=(List list) {
        Assign(std::move(list));
        return *this;
    }
    SparseList& operator=(std::initializer_list<std::string> list) { return *this = List(list); }

    const std::string& operator[](size_t i) const { return get()[i]; }
    void push_back(std::string text) { Filled().push_back(std::move(text)); }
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
