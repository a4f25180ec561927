#pragma once
// The members of a value field that most fields never set (descriptive and issued texts, options,
// hold reasons, documentation, the server's options): one block for all of them, made at the first
// write that sets one, so that until then they cost a field one pointer instead of one each. Each
// member reads and writes as the text, value or list it stands for, as the members they replace did.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "RU380Labels/base/Variant.h"
#include "RU380Labels/reference_host/SparseText.h"

namespace ru380labels::reference {

class SeldomMembers;

// What a member keeps of its own is its place among the members; from the place it finds the
// members it belongs to, so that it adds a byte to its owner, not a pointer.
class SeldomMember {
public:
    SeldomMember(const SeldomMember&) = delete;

protected:
    explicit constexpr SeldomMember(uint8_t place) : place_(place) {}
    SeldomMember& operator=(const SeldomMember&) { return *this; }  // the place stays its own
    inline SeldomMembers& Owner();
    inline const SeldomMembers& Owner() const;
    uint8_t place_;
};

class SeldomText : public SeldomMember, public ReadsAsText<SeldomText> {
public:
    SeldomText& operator=(const SeldomText& other) { return *this = other.str(); }
    inline SeldomText& operator=(std::string text);
    SeldomText& operator=(const char* text) { return *this = std::string(text); }

    inline const std::string& str() const;
    operator const std::string&() const { return str(); }
    bool empty() const { return str().empty(); }

private:
    friend class SeldomMembers;
    using SeldomMember::SeldomMember;
};

// A value most fields leave Empty or Null: those two are kept beside the place, not in the block.
class SeldomValue : public SeldomMember {
public:
    SeldomValue& operator=(const SeldomValue& other) { return *this = other.get(); }
    inline SeldomValue& operator=(const Variant& value);

    inline const Variant& get() const;
    operator const Variant&() const { return get(); }

    friend bool operator==(const SeldomValue& a, const SeldomValue& b) { return a.get() == b.get(); }
    friend bool operator==(const SeldomValue& a, const Variant& b) { return a.get() == b; }

private:
    friend class SeldomMembers;
    using SeldomMember::SeldomMember;
};

class SeldomList : public SeldomMember {
public:
    using List = std::vector<std::string>;
    SeldomList& operator=(const SeldomList& other) { return *this = other.get(); }
    inline SeldomList& operator=(List list);
    SeldomList& operator=(std::initializer_list<std::string> list) { return *this = List(list); }

    inline const List& get() const;
    operator const List&() const { return get(); }
    List::const_iterator begin() const { return get().begin(); }
    List::const_iterator end() const { return get().end(); }
    size_t size() const { return get().size(); }
    bool empty() const { return get().empty(); }
    const std::string& operator[](size_t i) const { return get()[i]; }
    inline void push_back(std::string text);
    void clear() { *this = List(); }

    friend bool operator==(const SeldomList& a, const SeldomList& b) { return a.get() == b.get(); }
    friend bool operator==(const SeldomList& a, const List& b) { return a.get() == b; }

private:
    friend class SeldomMembers;
    using SeldomMember::SeldomMember;
};

// The seldom-set members of a value field (FieldState derives from it). The members are bytes laid
// out one after the other behind the block's pointer, each at the place it keeps: the layout is
// checked below, as a member finds its owner by it.
class SeldomMembers {
public:
    SeldomMembers() = default;
    SeldomMembers(const SeldomMembers& other) { *this = other; }
    SeldomMembers(SeldomMembers&& other) noexcept { *this = std::move(other); }
    SeldomMembers& operator=(const SeldomMembers& other) {
        if (this == &other) return *this;
        Block* copy = other.block_ ? new Block(*other.block_) : nullptr;
        delete block_;
        block_ = copy;
        kinds_[0] = other.kinds_[0];
        kinds_[1] = other.kinds_[1];
        return *this;
    }
    // A move leaves nothing set behind, as the members it replaces did.
    SeldomMembers& operator=(SeldomMembers&& other) noexcept {
        if (this == &other) return *this;
        delete block_;
        block_ = std::exchange(other.block_, nullptr);
        kinds_[0] = std::exchange(other.kinds_[0], kEmpty);
        kinds_[1] = std::exchange(other.kinds_[1], kEmpty);
        return *this;
    }
    ~SeldomMembers() { delete block_; }

    // Whether the block was made, which only a write that sets something does.
    bool HasBlock() const { return block_ != nullptr; }

    struct Block {
        std::string texts[10];
        Variant values[2];
        std::vector<std::string> list;
    };
    static constexpr uint8_t kFirstValue = 10, kList = 12;

    // The block's pointer, then the members at the places they keep (all public, so that the class
    // keeps a standard layout and the places can be checked).
    Block* block_ = nullptr;
    SeldomText descriptive1{0}, descriptive2{1}, descriptive3{2};
    SeldomText issued1{3}, issued2{4}, issued3{5};
    SeldomText options{6}, holdText{7}, disciplines{8}, documentation{9};
    SeldomValue issuedValue{10}, holdReasonId{11};
    SeldomList serverOptions{12};  // what the server's enumeration query answers
    // Of the two values: Empty, Null, or in the block.
    enum : uint8_t { kEmpty, kNull, kInBlock };
    uint8_t kinds_[2] = {kEmpty, kEmpty};

private:
    Block& Filled() {
        if (!block_) block_ = new Block();
        return *block_;
    }
    static const std::string& NoText() {
        static const std::string empty;
        return empty;
    }
    friend class SeldomText;
    friend class SeldomValue;
    friend class SeldomList;
};

// How a member finds its owner: the places are consecutive bytes from descriptive1's.
SeldomMembers& SeldomMember::Owner() {
    return *reinterpret_cast<SeldomMembers*>(reinterpret_cast<char*>(this) - sizeof(SeldomMembers::Block*) - place_);
}
const SeldomMembers& SeldomMember::Owner() const { return const_cast<SeldomMember*>(this)->Owner(); }

const std::string& SeldomText::str() const {
    const auto& owner = Owner();
    return owner.block_ ? owner.block_->texts[place_] : SeldomMembers::NoText();
}

SeldomText& SeldomText::operator=(std::string text) {
    auto& owner = Owner();
    if (!text.empty() || owner.block_) owner.Filled().texts[place_] = std::move(text);
    return *this;
}

const Variant& SeldomValue::get() const {
    static const Variant empty, null = Variant(Null{});
    const auto& owner = Owner();
    const size_t i = place_ - SeldomMembers::kFirstValue;
    switch (owner.kinds_[i]) {
        case SeldomMembers::kInBlock: return owner.block_->values[i];
        case SeldomMembers::kNull: return null;
        default: return empty;
    }
}

SeldomValue& SeldomValue::operator=(const Variant& value) {
    auto& owner = Owner();
    const size_t i = place_ - SeldomMembers::kFirstValue;
    if (value.IsEmpty() || value.IsNull()) {
        if (owner.block_) owner.block_->values[i] = Variant();
        owner.kinds_[i] = value.IsNull() ? SeldomMembers::kNull : SeldomMembers::kEmpty;
    } else {
        owner.Filled().values[i] = value;
        owner.kinds_[i] = SeldomMembers::kInBlock;
    }
    return *this;
}

const SeldomList::List& SeldomList::get() const {
    static const List empty;
    const auto& owner = Owner();
    return owner.block_ ? owner.block_->list : empty;
}

SeldomList& SeldomList::operator=(List list) {
    auto& owner = Owner();
    if (!list.empty() || owner.block_) owner.Filled().list = std::move(list);
    return *this;
}

void SeldomList::push_back(std::string text) { Owner().Filled().list.push_back(std::move(text)); }

static_assert(std::is_standard_layout_v<SeldomMembers>);
static_assert(offsetof(SeldomMembers, descriptive1) == sizeof(SeldomMembers::Block*));
static_assert(offsetof(SeldomMembers, documentation) == offsetof(SeldomMembers, descriptive1) + 9);
static_assert(offsetof(SeldomMembers, issuedValue) == offsetof(SeldomMembers, descriptive1) + SeldomMembers::kFirstValue);
static_assert(offsetof(SeldomMembers, serverOptions) == offsetof(SeldomMembers, descriptive1) + SeldomMembers::kList);

}  // namespace ru380labels::reference
