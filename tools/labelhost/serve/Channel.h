#pragma once
// What passes between the server's threads and the component's one UI thread: the page's actions
// one way, what the screen shows and the transcript the other. Nothing else is shared.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ru380labels::labelhost::serve {

class Channel {
public:
    enum class Posted { Queued, Full, Stopped };
    // At most this many actions wait; a page that sends faster is told to slow down.
    static constexpr size_t kMaxQueued = 64;

    // Server side: queues an action already checked for its shape. A pointer move replaces a
    // pointer move still waiting, so a busy UI thread does not fall behind the mouse.
    Posted Post(nlohmann::json action);

    // UI side: the next action, waiting as long as it takes; nothing once stopped.
    std::optional<nlohmann::json> Next();
    // UI side: what the screen shows now (a JSON text), and transcript lines to add.
    void Publish(std::string screen);
    void AddTranscript(std::vector<std::string> lines);

    struct Update {
        uint64_t version = 0;              // of the screen
        std::string screen;                // empty when the caller's version is current
        std::vector<std::string> lines;    // transcript lines from the caller's count on
        size_t transcriptSize = 0;
        bool stopped = false;
    };
    // Streaming side: what is newer than `version` and the first `lines` transcript lines,
    // waiting at most `wait` for something to be; an Update with nothing new when the wait ends.
    Update Newer(uint64_t version, size_t lines, std::chrono::milliseconds wait);

    void Stop();
    bool Stopped() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable actionArrived_, changed_;
    std::deque<nlohmann::json> actions_;
    std::string screen_;
    uint64_t version_ = 0;
    std::vector<std::string> transcript_;
    bool stopped_ = false;
};

}  // namespace ru380labels::labelhost::serve
