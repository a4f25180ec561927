#pragma once
// Object references with Nothing semantics: using a member of an empty reference raises 91.
#include <memory>
#include <type_traits>
#include <utility>

#include "base/Failure.h"

namespace ru380labels {

// Root of every object that crosses an interface; records implementing several interfaces
// derive from it virtually so that casts between their interfaces work.
class IObject {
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

template <class T, class... Args>
Ref<T> MakeRef(Args&&... args) {
    return Ref<T>(std::make_shared<T>(std::forward<Args>(args)...));
}

// "Taken as" an interface: Nothing stays Nothing, anything else that lacks the interface raises 13.
template <class To, class From>
Ref<To> CastRef(const Ref<From>& from) {
    if (from.IsNothing()) return {};
    auto p = std::dynamic_pointer_cast<To>(from.shared());
    if (!p) Raise(err::TypeMismatch);
    return Ref<To>(std::move(p));
}

// The interface when the object has it, Nothing otherwise; never raises.
template <class To, class From>
Ref<To> TryCastRef(const Ref<From>& from) {
    return Ref<To>(std::dynamic_pointer_cast<To>(from.shared()));
}

}  // namespace ru380labels
