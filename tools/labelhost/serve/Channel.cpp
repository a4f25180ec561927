/*
 * Hands actions from the server's threads to the UI thread, and screens and transcript lines back
 * to the streams. One mutex guards all the state; one condition variable wakes the taker of
 * actions and another wakes the streams. The screen is kept only in its latest form with a version
 * number, while the transcript grows, so each reader can ask for what it lacks.
 */
#include "labelhost/serve/Channel.h"

namespace ru380labels::labelhost::serve {

namespace {
bool IsPointerMove(const nlohmann::json& a) {
    return a.value("kind", "") == "mouse" && a.value("event", "") == "MouseMove";
}
}  // namespace

Channel::Posted Channel::Post(nlohmann::json action) {
    {
        std::lock_guard lock(mutex_);
        if (stopped_) return Posted::Stopped;
        // Only the newest waiting action is looked at, so order is kept: move, down, move stays
        // three actions, while move, move becomes one. A replaced move takes no new place and is
        // accepted even when the queue is full.
        if (!actions_.empty() && IsPointerMove(action) && IsPointerMove(actions_.back())) {
            actions_.back() = std::move(action);
        } else {
            if (actions_.size() >= kMaxQueued) return Posted::Full;
            actions_.push_back(std::move(action));
        }
    }
    actionArrived_.notify_one();
    return Posted::Queued;
}

std::optional<nlohmann::json> Channel::Next() {
    std::unique_lock lock(mutex_);
    actionArrived_.wait(lock, [&] { return stopped_ || !actions_.empty(); });
    // Stop wins over waiting actions: those still queued are not handed out.
    if (stopped_) return std::nullopt;
    auto a = std::move(actions_.front());
    actions_.pop_front();
    return a;
}

void Channel::Publish(std::string screen) {
    {
        std::lock_guard lock(mutex_);
        // An unchanged screen keeps its version, so streams are not woken to send the same text
        // again.
        if (screen == screen_) return;
        screen_ = std::move(screen);
        ++version_;
    }
    changed_.notify_all();
}

void Channel::AddTranscript(std::vector<std::string> lines) {
    if (lines.empty()) return;
    {
        std::lock_guard lock(mutex_);
        for (auto& l : lines) transcript_.push_back(std::move(l));
    }
    changed_.notify_all();
}

Channel::Update Channel::Newer(uint64_t version, size_t lines, std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    // The condition is tested under the lock before sleeping, so a change made before the call is
    // not missed.
    changed_.wait_for(lock, wait, [&] { return stopped_ || version_ != version || transcript_.size() > lines; });
    Update u;
    u.version = version_;
    u.stopped = stopped_;
    if (version_ != version) u.screen = screen_;
    // A caller that has seen 3 of 5 lines gets the last two. A count at or past the end gives
    // none, and the test keeps the iterator in range.
    if (lines < transcript_.size()) u.lines.assign(transcript_.begin() + static_cast<std::ptrdiff_t>(lines), transcript_.end());
    u.transcriptSize = transcript_.size();
    return u;
}

void Channel::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    // Both sides may be asleep, the UI thread in Next and streams in Newer, so both conditions are
    // signalled.
    actionArrived_.notify_all();
    changed_.notify_all();
}

bool Channel::Stopped() const {
    std::lock_guard lock(mutex_);
    return stopped_;
}

}  // namespace ru380labels::labelhost::serve
