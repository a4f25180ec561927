#pragma once
// Object references with Nothing semantics: using a member of an empty reference raises 91.
#include <cstddef>
#include <memory>
#include <typeinfo>
#include <type_traits>
#include <utility>
#include <vector>

#include "RU380Labels/Export.h"
#include "RU380Labels/base/Failure.h"

namespace ru380labels {

// Root of every object that crosses an interface; records implementing several interfaces
// derive from it virtually so that casts between their interfaces work.
class RU380LABELS_API IObject {
public:
    virtual ~IObject() = default;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(std::shared_ptr<T> p) : p_(std::move(p)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : p_(other.shared()) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(std::shared_ptr<U> p) : p_(std::move(p)) {}

    T* operator->() const {
        if (!p_) Raise(err::ObjectNotSet);
        return p_.get();
    }
    T& operator*() const { return *operator->(); }

    bool IsNothing() const { return !p_; }
    explicit operator bool() const { return static_cast<bool>(p_); }
    T* get() const { return p_.get(); }
    const std::shared_ptr<T>& shared() const { return p_; }
    void Release() { p_.reset(); }

    // The object itself, not the interface: two references are the same object when this matches.
    const void* Identity() const { return dynamic_cast<const void*>(p_.get()); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.p_ == b.p_; }

private:
    std::shared_ptr<T> p_;
};

namespace detail {
// dynamic_cast with a memory: for a given most-derived type (and a given subobject of the source
// type within it) the cast always moves the pointer by the same amount, so after the first cast
// of each kind a lookup by type identity replaces the walk over the class hierarchy.
template <class To, class From>
To* CachedDynamicCast(From* from) {
    if (!from) return nullptr;
    const void* complete = dynamic_cast<const void*>(from);
    const std::type_info* type = &typeid(*from);
    const std::ptrdiff_t fromOffset = reinterpret_cast<const char*>(from) - static_cast<const char*>(complete);
    struct Entry {
        const std::type_info* type;
        std::ptrdiff_t fromOffset;
        std::ptrdiff_t toOffset;  // -1: the type lacks the interface
    };
    thread_local std::vector<Entry> cache;
    for (const Entry& e : cache)
        if (e.type == type && e.fromOffset == fromOffset)
            return e.toOffset < 0 ? nullptr
                                  : reinterpret_cast<To*>(const_cast<char*>(static_cast<const char*>(complete)) +
                                                          e.toOffset);
    To* to = dynamic_cast<To*>(from);
    cache.push_back({type, fromOffset,
                     to ? reinterpret_cast<const char*>(to) - static_cast<const char*>(complete) : std::ptrdiff_t{-1}});
    return to;
}

template <class To, class From>
std::shared_ptr<To> CachedPointerCast(const std::shared_ptr<From>& from) {
    To* to = CachedDynamicCast<To>(from.get());
    return to ? std::shared_ptr<To>(from, to) : std::shared_ptr<To>();
}
}  // namespace detail

template <class T, class... Args>
Ref<T> MakeRef(Args&&... args) {
    return Ref<T>(std::make_shared<T>(std::forward<Args>(args)...));
}

// "Taken as" an interface: Nothing stays Nothing, anything else that lacks the interface raises 13.
template <class To, class From>
Ref<To> CastRef(const Ref<From>& from) {
    if (from.IsNothing()) return {};
    auto p = detail::CachedPointerCast<To>(from.shared());
    if (!p) Raise(err::TypeMismatch);
    return Ref<To>(std::move(p));
}

// The interface when the object has it, Nothing otherwise; never raises.
template <class To, class From>
Ref<To> TryCastRef(const Ref<From>& from) {
    return Ref<To>(detail::CachedPointerCast<To>(from.shared()));
}

}  // namespace ru380labels
