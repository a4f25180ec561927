#pragma once
// A text member that most records leave empty (descriptive texts, hold texts, documentation): one
// pointer wide, its characters kept apart only once it holds some. It reads as a std::string, so
// the records' members keep their shape for whoever reads and writes them.
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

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

}  // namespace ru380labels::reference
