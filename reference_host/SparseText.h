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

// A list of texts that most records leave empty (the options a server's query answered): one
// pointer wide, its entries kept apart only once there are some. It reads as the vector.
class SparseList {
public:
    using List = std::vector<std::string>;
    SparseList() = default;
    SparseList(List list) { Assign(std::move(list)); }
    SparseList(std::initializer_list<std::string> list) { Assign(List(list)); }
    SparseList(const SparseList& other) { Assign(other.get()); }
    SparseList(SparseList&&) noexcept = default;
    SparseList& operator=(const SparseList& other) {
        if (this != &other) Assign(other.get());
        return *this;
    }
    SparseList& operator=(SparseList&&) noexcept = default;
    SparseList& operator=(List list) {
        Assign(std::move(list));
        return *this;
    }
    SparseList& operator=(std::initializer_list<std::string> list) { return *this = List(list); }

    const List& get() const { return list_ ? *list_ : Nothing(); }
    operator const List&() const { return get(); }
    List::const_iterator begin() const { return get().begin(); }
    List::const_iterator end() const { return get().end(); }
    size_t size() const { return get().size(); }
    bool empty() const { return !list_; }
    const std::string& operator[](size_t i) const { return get()[i]; }
    void push_back(std::string text) {
        if (!list_) list_ = std::make_unique<List>();
        list_->push_back(std::move(text));
    }

    friend bool operator==(const SparseList& a, const SparseList& b) { return a.get() == b.get(); }
    friend bool operator==(const SparseList& a, const List& b) { return a.get() == b; }

private:
    void Assign(List list) {
        if (list.empty())
            list_.reset();
        else
            list_ = std::make_unique<List>(std::move(list));
    }
    static const List& Nothing() {
        static const List empty;
        return empty;
    }
    std::unique_ptr<List> list_;
};

// A set of texts that most records leave empty (the documents a label is hidden on): one pointer
// wide, its entries kept apart only once there are some. It reads as the std::set.
class SparseSet {
public:
    using Set = std::set<std::string>;
    SparseSet() = default;
    SparseSet(const SparseSet& other) { Assign(other.get()); }
    SparseSet(SparseSet&&) noexcept = default;
    SparseSet& operator=(const SparseSet& other) {
        if (this != &other) Assign(other.get());
        return *this;
    }
    SparseSet& operator=(SparseSet&&) noexcept = default;
    SparseSet& operator=(Set set) {
        Assign(std::move(set));
        return *this;
    }

    const Set& get() const { return set_ ? *set_ : Nothing(); }
    operator const Set&() const { return get(); }
    Set::const_iterator begin() const { return get().begin(); }
    Set::const_iterator end() const { return get().end(); }
    size_t size() const { return get().size(); }
    bool empty() const { return !set_; }
    size_t count(const std::string& text) const { return set_ ? set_->count(text) : 0; }
    void insert(std::string text) {
        if (!set_) set_ = std::make_unique<Set>();
        set_->insert(std::move(text));
    }
    void erase(const std::string& text) {
        if (!set_) return;
        set_->erase(text);
        if (set_->empty()) set_.reset();
    }
    void clear() { set_.reset(); }

    friend bool operator==(const SparseSet& a, const SparseSet& b) { return a.get() == b.get(); }
    friend bool operator==(const SparseSet& a, const Set& b) { return a.get() == b; }

private:
    void Assign(Set set) {
        if (set.empty())
            set_.reset();
        else
            set_ = std::make_unique<Set>(std::move(set));
    }
    static const Set& Nothing() {
        static const Set empty;
        return empty;
    }
    std::unique_ptr<Set> set_;
};

// Written to JSON as what they read as.
template <class Json>
void to_json(Json& json, const SparseSet& set) {
    json = set.get();
}

}  // namespace ru380labels::reference
