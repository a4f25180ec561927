#pragma once
// An event a widget raises: one handler of the form that owns the widget (assigned with =) plus
// any number of listeners that subscribe for as long as they hold their Subscription.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "RU380Labels/Export.h"

namespace ru380labels::ui {

namespace detail {
struct RU380LABELS_API SlotBase {
    bool alive = true;
    virtual ~SlotBase() = default;
};
}  // namespace detail

// Ends a listener's subscription when reset or destroyed; safe after the event itself is gone.
class RU380LABELS_API Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::weak_ptr<detail::SlotBase> slot) : slot_(std::move(slot)) {}
    Subscription(Subscription&& other) noexcept : slot_(std::move(other.slot_)) { other.slot_.reset(); }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            slot_ = std::move(other.slot_);
            other.slot_.reset();
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (auto s = slot_.lock()) s->alive = false;
        slot_.reset();
    }
    bool Active() const {
        auto s = slot_.lock();
        return s && s->alive;
    }

private:
    std::weak_ptr<detail::SlotBase> slot_;
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // The owning form's handler; assigning an empty function removes it.
    Event& operator=(Handler handler) {
        handler_ = std::move(handler);
        return *this;
    }

    [[nodiscard]] Subscription Subscribe(Handler handler) {
        auto slot = std::make_shared<Slot>();
        slot->fn = std::move(handler);
        Prune();
        slots_.push_back(slot);
        return Subscription(slot);
    }

    // Raises the event: the form's handler first, then the listeners in the order they subscribed.
    // A listener that unsubscribes while the event is being raised is not called any more.
    void Raise(Args... args) const {
        if (handler_) {
            auto h = handler_;  // a handler may replace itself while it runs
            h(args...);
        }
        if (slots_.empty()) return;
        const auto snapshot = slots_;
        for (const auto& s : snapshot)
            if (s->alive && s->fn) s->fn(args...);
    }

    bool HasHandlers() const {
        if (handler_) return true;
        for (const auto& s : slots_)
            if (s->alive) return true;
        return false;
    }

private:
    struct Slot : detail::SlotBase {
        Handler fn;
    };
    void Prune() {
        std::erase_if(slots_, [](const std::shared_ptr<Slot>& s) { return !s->alive; });
    }

    Handler handler_;
    std::vector<std::shared_ptr<Slot>> slots_;
};

}  // namespace ru380labels::ui
