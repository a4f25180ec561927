/*
 * Plays the person at the editor: it takes actions from the channel, turns them into runner steps
 * and publishes the resulting screen. Run is the outer loop, and Take sorts the actions by kind.
 * When a step opens a modal window, the platform calls back into AwaitUser, which reads the same
 * channel in a loop nested inside that step until the window has its answer. alias_ names the
 * running command, and CheckLive brings it and the screen state up to date after every step.
 */
#include "labelhost/serve/PageHost.h"

#include <cmath>

#include "RU380Labels/composition/CommandClasses.h"
#include "RU380Labels/reference_host/JsonInput.h"

namespace ru380labels::labelhost::serve {

using nlohmann::json;

namespace {
const char* const kSource = "the page";
}

PageHost::PageHost(reference::ReferenceHost& host, Channel& channel)
    : host_(host), channel_(channel), runner_(host, transcript_, false) {
    // Both callbacks capture this object, so it must not outlive the host, and the destructor
    // takes them back.
    host_.platform->onAwaitUser = [this](host::IModalWindow& w, reference::UserStep& s) { return AwaitUser(w, s); };
    host_.platform->onWindowChange = [this](host::IModalWindow& w, const char* change) { WindowChanged(w, change); };
}

PageHost::~PageHost() {
    host_.platform->onAwaitUser = nullptr;
    host_.platform->onWindowChange = nullptr;
}

// The first Publish gives pages a screen before any action has come. Once the channel has stopped,
// a modal window opened during ReleaseAll gets no answer, since Next returns nothing at once, and
// so cannot hold up the end.
void PageHost::Run() {
    Publish();
    while (auto action = channel_.Next()) {
        Take(*action);
        Publish();
    }
    runner_.ReleaseAll();
    Publish();
}

// Flush comes first so that the runner's pending output is in the stream when it is read.
void PageHost::Publish() {
    runner_.Flush();
    std::vector<std::string> lines;
    std::string text = transcript_.str();
    // Emptying the stream makes sure each line is sent once.
    transcript_.str({});
    // Splits at line breaks: "a\nb\n" gives "a" and "b" without an empty last line, while blank
    // lines in between are kept.
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    channel_.AddTranscript(std::move(lines));
    channel_.Publish(DescribeScreen(host_, state_).dump(-1, ' ', false, json::error_handler_t::replace));
}

// The notice shows with the next Publish and stays until the next action clears it.
void PageHost::Refuse(const std::string& why) { state_.notice = why; }

// Errors end here as a notice on the page, so a failing step does not end Run's loop.
void PageHost::Step(const json& step) {
    try {
        runner_.RunStep(step, kSource);
    } catch (const reference::InputError& e) {
        Refuse(e.what());
    } catch (const Failure& f) {
        Refuse(f.Description());
    }
    // Runs after a failure too, because the step may have ended the command before it failed.
    CheckLive();
}

void PageHost::CheckLive() {
    if (!alias_.empty() && !runner_.IsLive(alias_)) alias_.clear();
    state_.command = alias_.empty() ? std::string() : std::string(kLibraryName) + "." + alias_;
    state_.picking = !alias_.empty() && runner_.Picks(alias_);
}

// Expects an action that CheckAction has passed: progId, document and key are read without testing
// that they exist.
void PageHost::Take(const json& action) {
    state_.notice.clear();
    const std::string kind = action.value("kind", "");
    if (kind == "start") return Start(action["progId"]);
    if (kind == "mouse") return Mouse(action);
    if (kind == "activate") return Step({{"activate", action["document"]}});
    if (kind == "key") {
        // The editor hands keys to the running command.
        if (alias_.empty()) return;
        // 27 and 13 are the character codes of Escape and Enter, the two keys CheckAction lets
        // through.
        return Step({{"event", "KeyPress"}, {"command", alias_}, {"keyAscii", action["key"] == "Escape" ? 27 : 13}});
    }
    // Answers to open modal windows are taken in AwaitUser; one that arrives here came when none
    // was waiting, for instance a second click on a button.
    if (kind == "window") return Refuse("No window " + action.value("window", "") + " is waiting for an answer");
}

void PageHost::Start(const std::string& progId) {
    const auto ids = RegisteredProgIds();
    // Tested before the running command is released, so an unknown name leaves that command alone.
    if (std::find(ids.begin(), ids.end(), progId) == ids.end()) return Refuse("No command " + progId + " is built");
    // A new command replaces the one running, as in the editor.
    if (!alias_.empty()) Step({{"release", alias_}});
    // The part after the first dot. A name without a dot is taken whole, since npos + 1 is 0.
    const std::string alias = progId.substr(progId.find('.') + 1);
    // Set before the start step, so that CheckLive at its end finds the new command. The local
    // copy is still needed, as CheckLive empties alias_ when the command has already ended.
    alias_ = alias;
    Step({{"start", progId}, {"as", alias}});
    // The editor makes a command that is still running after Initialize the active one.
    if (runner_.IsLive(alias)) Step({{"event", "Activate"}, {"command", alias}});
}

void PageHost::Mouse(const json& action) {
    const auto window = host_.app->ActiveRefWindow();
    if (!window || !window->IsSheetWindow()) return Refuse("The active document has no sheet window");
    double x = 0, y = 0;
    // The page sends pixels of the sheet window, while commands and hit tests work in model
    // coordinates.
    window->ModelOf(static_cast<int32_t>(std::lround(action["x"].get<double>())),
                    static_cast<int32_t>(std::lround(action["y"].get<double>())), x, y);
    const std::string event = action["event"];
    const int button = action.value("button", 1), shift = action.value("shift", 0);
    // While the command picks, it gets each mouse event as it is, and nothing is selected.
    if (state_.picking) {
        json step{{"mouse", event}, {"command", alias_}, {"at", {x, y}}, {"button", button}, {"shift", shift}};
        if (event == "MouseDrag") step["state"] = action.value("state", 0);
        return Step(step);
    }
    if (button != 1) return;
    const auto located = host_.app->LocateAt(x, y);
    // A hit on a part of a symbol counts as a hit on the symbol. label then differs from located,
    // which is how the double click below knows a label's text box; for other objects the two are
    // the same.
    Ref<reference::RefDrawingObject> label = located;
    if (located)
        if (auto parent = TryCastRef<reference::RefSymbol>(Ref<reference::RefDrawingObject>(located->ParentObject())))
            label = parent;
    if (event == "MouseDblClick") {
        // The editor runs the label's double-click command on a label's text box.
        if (label && label != located) Step({{"doubleClick", located->name}, {"at", {x, y}}});
        return;
    }
    // Selection waits for the release of the button, so one click selects once although it sends a
    // down and an up.
    if (event != "MouseUp") return;
    // A plain click selects what it hits; with Shift it adds to the selection.
    json names = json::array();
    // Bit 1 of shift is the Shift key. The object hit is skipped here and added below, so it is
    // named once: with A and B selected, Shift and a click on B give A, B. A plain click on empty
    // paper gives an empty list.
    if (shift & 1)
        for (const auto& o : host_.app->selectSet->items)
            if (!(o == label)) names.push_back(o->name);
    if (label) names.push_back(label->name);
    Step({{"select", names}});
}

// Returns true with step filled in, or false when the channel has stopped and no answer will come.
bool PageHost::AwaitUser(host::IModalWindow& window, reference::UserStep& step) {
    if (host_.platform->ScriptFailed()) {
        Refuse(host_.platform->ScriptFailures().back());
        host_.platform->ClearScript();
    }
    // Modal windows can nest. The outer one is remembered and put back at the end, so the screen
    // again marks it as waiting.
    host::IModalWindow* const outer = state_.waiting;
    state_.waiting = &window;
    // The page must see the window before this loop sleeps in Next, or nobody could answer it.
    Publish();
    const std::string name = window.WindowName();
    bool answered = false;
    while (auto action = channel_.Next()) {
        state_.notice.clear();
        const std::string kind = action->value("kind", "");
        // The name must match, so a late answer to a window already closed, or one meant for the
        // window beneath, is not given to this one.
        if (kind == "window" && action->value("window", "") == name) {
            step = {action->value("action", ""), action->value("control", ""), action->value("value", "")};
            answered = true;
            break;
        }
        // Keys name no window and go to the one waiting, not to the running command.
        if (kind == "key") {
            step = {"key", "", action->value("key", "")};
            answered = true;
            break;
        }
        // The sheet lies under the window: what the mouse does there goes nowhere.
        if (kind == "mouse") continue;
        // Reached by starts, activations and answers to other windows. They are dropped, not kept
        // for later.
        Refuse("The window \"" + window.Caption() + "\" is open: answer it first");
        Publish();
    }
    state_.waiting = outer;
    return answered;
}

void PageHost::WindowChanged(host::IModalWindow& window, const std::string& change) {
    auto& list = state_.windows;
    // Removed first whatever the change, then added again if it is shown. A window shown twice is
    // thus listed once, at the end, and other changes take it off the list.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const OpenWindow& w) { return w.window == &window; }),
               list.end());
    if (change == "shown" || change == "shown modal") list.push_back({&window, change == "shown modal"});
}

}  // namespace ru380labels::labelhost::serve
