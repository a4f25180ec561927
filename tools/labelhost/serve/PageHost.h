#pragma once
// The editor's side of the page, on the component's one UI thread: it takes the page's actions
// from the channel and makes of each what the editor makes of a person's mouse and keyboard, as
// scenario steps on the same runner `labelhost run` uses; a modal window's loop takes its user
// actions from the page through the platform's UserAction path. After each action the screen
// and the transcript go back to the channel.
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "labelhost/Scenario.h"
#include "labelhost/serve/Channel.h"
#include "labelhost/serve/Screen.h"

namespace ru380labels::labelhost::serve {

class PageHost {
public:
    PageHost(reference::ReferenceHost& host, Channel& channel);
    ~PageHost();
    PageHost(const PageHost&) = delete;
    PageHost& operator=(const PageHost&) = delete;

    // Takes actions until the channel stops; then closes what is open and releases every command.
    void Run();
    // One action taken outside a modal window (Run's body, and the tests' way in).
    void Take(const nlohmann::json& action);
    // Sends the screen and the new transcript lines to the channel.
    void Publish();
    const ScreenState& State() const { return state_; }

private:
    bool AwaitUser(host::IModalWindow& window, reference::UserStep& step);
    void WindowChanged(host::IModalWindow& window, const std::string& change);
    void Start(const std::string& progId);
    void Mouse(const nlohmann::json& action);
    void Step(const nlohmann::json& step);
    void Refuse(const std::string& why);
    void CheckLive();

    reference::ReferenceHost& host_;
    Channel& channel_;
    std::ostringstream transcript_;
    ScenarioRunner runner_;
    ScreenState state_;
    std::string alias_;  // the live command, "" for none
};

}  // namespace ru380labels::labelhost::serve
