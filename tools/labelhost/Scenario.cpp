/*
 * Plays a JSON scenario against the reference host. Run walks the steps, Step picks a handler by
 * the step's verb, and the handler acts on the host or on a live command kept in commands_ under
 * its alias. Events pass through Raise, which turns an exception into a journal entry and then
 * lets EndIfDone release a finished command. Most of what happens reaches the output by way of the
 * shared journal: Flush prints the entries past printed_, so text written straight to out_ keeps
 * its place only if a Flush goes before it.
 */
#include "labelhost/Scenario.h"

#include "RU380Labels/base/Text.h"
#include "RU380Labels/fields/LabelUtilities.h"
#include "RU380Labels/fields/Labels.h"
#include "RU380Labels/fields/MKXFields.h"
#include "RU380Labels/host/Platform.h"
#include "RU380Labels/reference_host/Faults.h"
#include "RU380Labels/reference_host/Journal.h"
#include "RU380Labels/reference_host/SmartTextLibrary.h"

namespace ru380labels::labelhost {

using reference::DidYouMean;
using reference::InputError;
using reference::JsonNode;
using reference::TheJournal;

namespace {
// EventStep tests these names one by one and treats whatever is left as Idle. A name added here
// without its own branch there would raise Idle.
const char* const kCommandEvents[] = {"Initialize", "Activate", "Deactivate", "Terminate",
                                      "KeyDown",    "KeyPress", "KeyUp",      "Idle"};
const char* const kMouseEvents[] = {"MouseDown", "MouseUp", "MouseMove", "MouseClick", "MouseDblClick", "MouseDrag"};
// These two are kept apart from the mouse events because their handlers give back a validity
// answer, which MouseStep records.
const char* const kLocateEvents[] = {"MoveLocateValidation", "PauseLocateValidation"};

// Compares exactly, so "activate" is not "Activate". The array's length is deduced, so a list can
// grow without a count to keep in step.
template <size_t N>
bool OneOf(const std::string& s, const char* const (&list)[N]) {
    for (const char* e : list)
        if (s == e) return true;
    return false;
}

// Joins the names for an error message, as in "MoveLocateValidation, PauseLocateValidation".
template <size_t N>
std::string ListOf(const char* const (&list)[N]) {
    std::string r;
    for (const char* e : list) r += std::string(r.empty() ? "" : ", ") + e;
    return r;
}
}  // namespace

// The journal may already hold entries when the runner is made; printed_ starts at its size so
// that Flush shows just the later ones.
ScenarioRunner::ScenarioRunner(reference::ReferenceHost& host, std::ostream& out, bool json)
    : host_(host), out_(out), json_(json), printed_(TheJournal().Size()) {
    WatchWindows();
}

// The commands are released while the render callback is still in place. After that the callback
// has to go, since it points to this runner.
ScenarioRunner::~ScenarioRunner() {
    ReleaseAll();
    host_.platform->onRender = nullptr;
}

// Release erases the entry, so the loop takes the first one afresh each time instead of keeping an
// iterator. No Terminate event is raised on this way out; the final Flush prints what the releases
// wrote to the journal.
void ScenarioRunner::ReleaseAll() {
    while (!commands_.empty()) Release(commands_.begin()->first);
    Flush();
}

// Prints the waiting journal entries first, so that the note stands after the events that came
// before it.
void ScenarioRunner::Note(const std::string& text) {
    Flush();
    if (json_) {
        nlohmann::ordered_json j;
        j["kind"] = "Note";
        j["text"] = text;
        // An indent of -1 keeps the object on one line, and the replace handler writes U+FFFD for
        // invalid UTF-8, where the default handler would throw.
        out_ << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    } else {
        out_ << text << "\n";
    }
}

// Can be called at any point and as often as needed: printed_ moves on with each entry, so none is
// printed twice. In JSON mode an entry gets the number step_ has now, not the one it had when the
// entry was written.
void ScenarioRunner::Flush() {
    const auto& entries = TheJournal().Entries();
    for (; printed_ < entries.size(); ++printed_) {
        const auto& e = entries[printed_];
        if (json_) {
            out_ << e.Json(static_cast<int64_t>(step_)) << "\n";
        } else {
            out_ << "    " << e.Text() << "\n";
        }
    }
}

void ScenarioRunner::RunFile(const std::string& path) {
    RunText(reference::ReadInputFile(path, "scenario file"), reference::InputName(path));
}

void ScenarioRunner::RunText(const std::string& text, const std::string& source) {
    Run(reference::ParseJson(text, source), source);
}

// True for a live command that has both its command control and a mouse control; an unknown alias
// gives false instead of an error.
bool ScenarioRunner::Picks(const std::string& alias) const {
    const auto it = commands_.find(alias);
    return it != commands_.end() && it->second.basic->Control() && it->second.basic->Mouse();
}

// Runs one step on its own and numbers it with stepsRun_, which goes on from call to call, whereas
// Run counts from the start of each scenario. The checks at the end of Run, for script failures
// and planned faults, are not made here.
void ScenarioRunner::RunStep(const nlohmann::json& step, const std::string& source) {
    Step(JsonNode(step, "", source), stepsRun_++);
    Flush();
}

// Plays all steps in order and then gathers what went wrong without stopping the run. An exception
// that leaves a step skips the rest, including the gathering of problems and the clearing of the
// script.
void ScenarioRunner::Run(const nlohmann::json& scenario, const std::string& source) {
    const JsonNode root(scenario, "", source);
    root.OnlyKeys({"description", "steps"});
    if (root.Has("description") && !json_) Note(root["description"].Str());
    const auto steps = root["steps"].Items();
    for (size_t i = 0; i < steps.size(); ++i) Step(steps[i], i);
    Flush();
    // The failures must be copied before ClearScript. Clearing keeps the answers of this scenario
    // from reaching the next one run on the same host.
    for (const auto& f : host_.platform->ScriptFailures()) problems_.push_back(f);
    host_.platform->ClearScript();
    const auto& faults = reference::TheFaults();
    // A planned fault that was never reached would let a scenario pass without testing what it set
    // out to test, so it counts as a problem.
    if (!faults.PlannedMember().empty() && !faults.MemberReached())
        problems_.push_back("the planned failure of call " + std::to_string(faults.PlannedMemberCall()) + " of " +
                            faults.PlannedMember() + " was never reached");
}

// Finds the command a step names under the given key. The last line reads the iterator, so it
// relies on Fail not returning.
ScenarioRunner::Live& ScenarioRunner::LiveCommand(const JsonNode& step, const char* key) {
    const auto alias = step[key].Str();
    const auto it = commands_.find(alias);
    if (it == commands_.end()) step[key].Fail("the name of a command started earlier (\"" + alias + "\" is none)");
    return it->second;
}

// A command started without an error may still have no control, if its form did not take the
// command object; the step then fails with a message instead of using an empty reference.
Ref<reference::RefCommandControl> ScenarioRunner::ControlOf(const JsonNode& step, Live& live) {
    auto control = live.basic->Control();
    if (!control) step.Fail("a command whose form took its command object (call Command_Initialize first)");
    return control;
}

Ref<reference::RefDrawingObject> ScenarioRunner::ObjectNamed(const JsonNode& node) {
    const auto name = node.Str();
    auto o = host_.app->FindObject(name);
    if (!o) node.Fail("the name of a drawing object (\"" + name + "\" is none)");
    return o;
}

// Runs one event on a command. The callback tells whether a handler listened; if none did, the
// text output says so. An exception is recorded and the scenario goes on. EndIfDone may release
// the command at the end, so callers must not use live after this returns.
void ScenarioRunner::Raise(const std::string& event, const std::string& alias, Live& live,
                           const std::function<bool()>& raise) {
    try {
        if (!raise() && !json_) out_ << "    (no handler listens to " << event << ")\n";
    } catch (...) {
        // A failure the component let out reaches the editor, as documented for handlers without a trap.
        const Failure f = CurrentFailure();
        // The failure goes into the journal, not straight to the output, so it keeps its place
        // among the other events.
        TheJournal().Add("HostSawFailure", {{"command", alias}, {"event", event}, {"number", f.Number()},
                                            {"description", f.Description()}});
    }
    EndIfDone(alias, live);
}

// Does for a direct call into the component what Raise does for an event: an exception becomes a
// journal entry. The command name is empty because no command is involved, and nothing is
// released.
void ScenarioRunner::CallComponent(const std::string& procedure, const std::function<void()>& call) {
    try {
        call();
    } catch (...) {
        const Failure f = CurrentFailure();
        TheJournal().Add("HostSawFailure", {{"command", ""}, {"event", procedure}, {"number", f.Number()},
                                            {"description", f.Description()}});
    }
}

// Does nothing while the command has no control, is not done or has already been sent Terminate.
// Otherwise it raises Terminate once and releases the command, even if the Terminate handler
// fails.
void ScenarioRunner::EndIfDone(const std::string& alias, Live& live) {
    auto control = live.basic->Control();
    if (!control || !control->done || live.terminated) return;
    // The editor answers a finished command with Terminate, then releases the command object.
    live.terminated = true;
    // The record in started_ stays after the entry in commands_ is gone, so the end is noted there
    // through the stored index.
    started_[live.started].ended = true;
    // The events that led to the end must be printed before the line about Terminate.
    Flush();
    if (!json_) out_ << "    (the editor raises Terminate and releases " << alias << ")\n";
    try {
        control->RaiseTerminate();
    } catch (...) {
        const Failure f = CurrentFailure();
        TheJournal().Add("HostSawFailure", {{"command", alias}, {"event", "Terminate"},
                                            {"number", f.Number()}, {"description", f.Description()}});
    }
    Release(alias);
}

// An unknown alias is ignored. The command is moved out and its entry erased before it is
// destroyed, so code that runs during its destruction no longer finds it in commands_.
void ScenarioRunner::Release(const std::string& alias) {
    const auto it = commands_.find(alias);
    if (it == commands_.end()) return;
    auto command = std::move(it->second.command);
    commands_.erase(it);
    command.reset();
}

// Prints one line for each field text box of the document, such as H1007 tag.AREA = "42.50", with
// "(hidden)" added if the label it belongs to is hidden. A box whose parent is not a symbol counts
// as visible.
void ScenarioRunner::PrintLabels(const Ref<reference::RefDocument>& document) {
    Flush();
    for (const auto& tb : host_.FieldTextBoxes(document)) {
        const auto label = TryCastRef<reference::RefSymbol>(Ref<reference::RefDrawingObject>(tb->ParentObject()));
        const bool hidden = label && host_.IsHidden(label);
        const std::string line = tb->name + " = \"" + tb->text + "\"" + (hidden ? "  (hidden)" : "");
        if (json_) {
            nlohmann::ordered_json j;
            j["step"] = step_;
            j["kind"] = "Label";
            j["textBox"] = tb->name;
            j["text"] = tb->text;
            j["hidden"] = hidden;
            out_ << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        } else {
            out_ << "    " << line << "\n";
        }
    }
}

// Headings are for the text output; in JSON mode the step number is carried by the entries
// themselves.
void ScenarioRunner::Heading(const std::string& what) {
    if (!json_) out_ << "[" << step_ << "] " << what << "\n";
}

// Each step is an object with one verb; the verb picks the handler.
const std::vector<std::pair<std::string, void (ScenarioRunner::*)(const JsonNode&)>>& ScenarioRunner::Verbs() {
    // Step takes the first verb in this order that the step has. "start" and "create" share a
    // handler, and with both present StartStep reads "start". A new verb needs just a row here:
    // the error message and the suggestions are built from the same table.
    static const std::vector<std::pair<std::string, void (ScenarioRunner::*)(const JsonNode&)>> verbs = {
        {"start", &ScenarioRunner::StartStep},
        {"create", &ScenarioRunner::StartStep},
        {"event", &ScenarioRunner::EventStep},
        {"mouse", &ScenarioRunner::MouseStep},
        {"close", &ScenarioRunner::CloseStep},
        {"release", &ScenarioRunner::ReleaseStep},
        {"answer", &ScenarioRunner::AnswerStep},
        {"select", &ScenarioRunner::SelectStep},
        {"activate", &ScenarioRunner::ActivateStep},
        {"cursor", &ScenarioRunner::CursorStep},
        {"locale", &ScenarioRunner::LocaleStep},
        {"setting", &ScenarioRunner::SettingStep},
        {"refreshLabels", &ScenarioRunner::RefreshLabelsStep},
        {"changeField", &ScenarioRunner::ChangeFieldStep},
        {"print", &ScenarioRunner::PrintStep},
        {"doubleClick", &ScenarioRunner::DoubleClickStep},
        {"printWindow", &ScenarioRunner::PrintWindowStep},
        {"render", &ScenarioRunner::RenderStep},
        {"fault", &ScenarioRunner::FaultStep},
        {"reply", &ScenarioRunner::ReplyStep},
        {"watch", &ScenarioRunner::WatchStep},
    };
    return verbs;
}

std::vector<std::string> ScenarioRunner::StepNames() {
    std::vector<std::string> names;
    for (const auto& [verb, handler] : Verbs()) names.push_back(verb);
    return names;
}

// Flushes before step_ changes, so that entries still waiting are printed under the number of the
// step that caused them. The index counts from 0 and the printed number from 1.
void ScenarioRunner::Step(const JsonNode& step, size_t index) {
    Flush();
    step_ = index + 1;
    for (const auto& [verb, handler] : Verbs())
        if (step.Has(verb.c_str())) return (this->*handler)(step);
    std::string verbs;
    for (const auto& [verb, handler] : Verbs()) verbs += (verbs.empty() ? "" : ", ") + verb;
    std::string near;
    // No verb matched: the first member name that resembles a verb supplies the suggestion.
    if (step.IsObject())
        for (const auto& [member, value] : step.Members())
            if (near.empty()) near = DidYouMean(member, StepNames());
    // The first two characters of the suggestion are cut off because here it stands in brackets,
    // not straight after other text as in StartStep.
    step.Fail("a step: one of " + verbs + (near.empty() ? "" : " (" + near.substr(2) + ")"));
}

// "start" makes a command, hands it its command object and raises Initialize; "create" leaves out
// the Initialize event. Without "as" the program identifier is the alias. An alias in use is
// refused, since Launch would otherwise overwrite the live command, but it is free again after a
// release.
void ScenarioRunner::StartStep(const JsonNode& step) {
    step.OnlyKeys({"start", "create", "as"});
    const char* key = step.Has("start") ? "start" : "create";
    const auto progId = step[key].Str();
    const auto alias = step.Has("as") ? step["as"].Str() : progId;
    if (commands_.count(alias)) step["as"].Fail("a name not used by a live command (\"" + alias + "\" is)");
    std::unique_ptr<Command> command;
    try {
        command = CreateCommand(progId);
    } catch (const Failure& f) {
        // An unknown identifier is a mistake in the scenario, so it is reported as an input error
        // and not journaled as a failure of the component.
        step[key].Fail("the program identifier of a command class (" + f.Description() +
                       DidYouMean(progId, RegisteredProgIds()) + ")");
    }
    Heading(std::string(key) + " " + progId + " as " + alias);
    Launch(std::move(command), progId, alias, std::string(key) == "start");
}

// Enters the command in commands_ before calling it. If Command_Initialize throws, the failure is
// journaled and the command released, and no Initialize event follows.
void ScenarioRunner::Launch(std::unique_ptr<Command> command, const std::string& progId, const std::string& alias,
                            bool initialize) {
    auto basic = host_.NewBasicCommand(progId);
    Live& live = commands_[alias];
    live.command = std::move(command);
    live.basic = basic;
    // Taken before push_back, so it is the index of the record added on the next line.
    live.started = started_.size();
    started_.push_back({alias, progId, false});
    Ref<IObject> basicCmd = basic;
    try {
        live.command->Command_Initialize(basicCmd);
    } catch (...) {
        const Failure f = CurrentFailure();
        TheJournal().Add("HostSawFailure", {{"command", alias}, {"event", "Command_Initialize"},
                                            {"number", f.Number()}, {"description", f.Description()}});
        // The editor gives up on a command it could not hand its command object, and releases it.
        started_.back().bound = false;
        if (!json_) out_ << "    (the editor releases " << alias << ")\n";
        // Destroys what live refers to, so the method must return right after it.
        Release(alias);
        return;
    }
    if (initialize) {
        auto control = basic->Control();
        // A form that took no control makes the callback return false, which is reported as an
        // event nobody listens to.
        Raise("Initialize", alias, live, [&] { return control && control->RaiseInitialize(); });
    }
}

// Raises one command-control event by name. Arguments the step leaves out count as 0, and those
// the event does not use are ignored.
void ScenarioRunner::EventStep(const JsonNode& step) {
    step.OnlyKeys({"event", "command", "keyCode", "shift", "keyAscii", "count"});
    const auto event = step["event"].Str();
    if (!OneOf(event, kCommandEvents)) step["event"].Fail("a command-control event: " + ListOf(kCommandEvents));
    const auto alias = step["command"].Str();
    Live& live = LiveCommand(step, "command");
    auto control = ControlOf(step, live);
    const auto i16 = [&](const char* k) { return static_cast<int16_t>(step.Has(k) ? step[k].Int() : 0); };
    Heading(event + " on " + alias);
    Raise(event, alias, live, [&] {
        if (event == "Initialize") return control->RaiseInitialize();
        if (event == "Activate") return control->RaiseActivate();
        if (event == "Deactivate") return control->RaiseDeactivate();
        if (event == "Terminate") return control->RaiseTerminate();
        if (event == "KeyDown") return control->RaiseKeyDown(i16("keyCode"), i16("shift"));
        if (event == "KeyPress") return control->RaiseKeyPress(i16("keyAscii"));
        if (event == "KeyUp") return control->RaiseKeyUp(i16("keyCode"), i16("shift"));
        bool more = false;
        const bool handled = control->RaiseIdle(step.Has("count") ? step["count"].Int() : 0, more);
        // Records whether the handler asked for more idle time; without a handler the entry shows
        // false.
        TheJournal().Add("Idle", {{"more", more}});
        return handled;
    });
}

// Raises a mouse or locate event. The target is the object the step names, or, if there is just a
// point, whatever the editor finds there. A named text box without a point is hit in its middle: x
// 10 and width 40 give 30.
void ScenarioRunner::MouseStep(const JsonNode& step) {
    step.OnlyKeys({"mouse", "command", "object", "at", "button", "shift", "state"});
    const auto event = step["mouse"].Str();
    const bool locate = OneOf(event, kLocateEvents);
    if (!locate && !OneOf(event, kMouseEvents))
        step["mouse"].Fail("a mouse event: " + ListOf(kMouseEvents) + ", " + ListOf(kLocateEvents));
    const auto alias = step["command"].Str();
    Live& live = LiveCommand(step, "command");
    // Called for its check alone; the control itself is not needed here.
    ControlOf(step, live);
    auto mouse = live.basic->Mouse();
    if (!mouse) step["command"].Fail("a command whose form has a mouse control");
    host::MouseEventArgs args;
    Ref<reference::RefDrawingObject> named;
    if (step.Has("object")) named = ObjectNamed(step["object"]);
    bool atPoint = false;
    if (step.Has("at")) {
        ModelPoint(step["at"], args.X, args.Y);
        atPoint = true;
    } else if (auto tb = TryCastRef<reference::RefTextBox>(named)) {
        // Over a named text box without a point: its middle.
        args.X = tb->box.x + tb->box.width / 2;
        args.Y = tb->box.y + tb->box.height / 2;
        atPoint = true;
    }
    args.Button = static_cast<int16_t>(step.Has("button") ? step["button"].Int() : 1);
    args.Shift = static_cast<int16_t>(step.Has("shift") ? step["shift"].Int() : 0);
    args.Window = host_.app->ActiveRefWindow();
    // Brings the platform's cursor to the same spot, so that code asking for the cursor position
    // agrees with the event's coordinates.
    if (atPoint) MoveCursorTo(args.X, args.Y);
    // With no object named, the control locates what lies at the point, as the editor does.
    const auto located = named || !step.Has("at") ? Ref<reference::RefDrawingObject>()
                                                  : host_.app->LocateAt(args.X, args.Y);
    if (named) args.Graphic = named;
    Heading(event + " on " + alias + (named ? " over " + named->name : std::string()) +
            (located ? " at the located " + located->name : std::string()));
    Raise(event, alias, live, [&] {
        // Locate events send no button or position. They ask whether an object may be picked, and
        // the answer goes into the journal.
        if (locate) {
            bool valid = false;
            const bool handled =
                mouse->RaiseLocateValidation(event, named ? args.Graphic : Ref<host::DrawingObject>(located), valid);
            TheJournal().Add("LocateAnswer", {{"event", event}, {"bValid", valid}});
            return handled;
        }
        const int32_t state = step.Has("state") ? step["state"].Int() : 0;
        bool accepted = false;
        // A located object goes through RaiseLocated, while a named one travels in args.Graphic
        // through the plain Raise.
        if (located) return mouse->RaiseLocated(event, args, located, accepted, state);
        return mouse->Raise(event, args, state);
    });
}

void ScenarioRunner::ModelPoint(const JsonNode& node, double& x, double& y) {
    const auto xy = node.Items();
    if (xy.size() != 2) node.Fail("[x, y] in model units");
    x = xy[0].Num();
    y = xy[1].Num();
}

// Turns model coordinates into window pixels and these into a screen point. Without an active
// sheet window the cursor stays where it is.
void ScenarioRunner::MoveCursorTo(double x, double y) {
    auto window = host_.app->ActiveRefWindow();
    if (!window || !window->IsSheetWindow()) return;
    host::Point client;
    window->PixelOf(x, y, client.x, client.y);
    host_.platform->cursor = host_.platform->ScreenPointOf(window->hwnd, client);
}

// Unloads the form through Raise, so that a failure is journaled and a command that is done
// afterwards gets its Terminate. The callback returns true because an unload has no listener to
// report on.
void ScenarioRunner::CloseStep(const JsonNode& step) {
    step.OnlyKeys({"close"});
    const auto alias = step["close"].Str();
    Live& live = LiveCommand(step, "close");
    Heading("close the form of " + alias + " from its window menu");
    Raise("QueryUnload", alias, live, [&] {
        live.command->Form().Unload(ui::unload::FormControlMenu);
        return true;
    });
}

void ScenarioRunner::ReleaseStep(const JsonNode& step) {
    step.OnlyKeys({"release"});
    const auto alias = step["release"].Str();
    // Release ignores an unknown alias, so this check is what reports a misspelt one.
    LiveCommand(step, "release");
    Heading("release " + alias);
    Release(alias);
}

// Queues what the user will do in a window; nothing happens yet. The step therefore has to stand
// before the one that opens the window, as that step does not return to the scenario until the
// window is dealt with.
void ScenarioRunner::AnswerStep(const JsonNode& step) {
    step.OnlyKeys({"answer", "action", "control", "value"});
    const auto window = step["answer"].Str();
    reference::UserStep us{step.Has("action") ? step["action"].Str() : "answer",
                           step.Has("control") ? step["control"].Str() : "",
                           step.Has("value") ? step["value"].Id() : ""};
    Heading("the user will " + us.action + (us.control.empty() ? "" : " " + us.control) +
            (us.value.empty() ? "" : " \"" + us.value + "\"") + " in " + window);
    host_.platform->Queue(window, us);
}

// Tells two cases apart: false leaves the editor without a select set, while an empty list selects
// nothing. All names are looked up before Select is called, so one wrong name leaves the selection
// as it was.
void ScenarioRunner::SelectStep(const JsonNode& step) {
    step.OnlyKeys({"select"});
    if (step["select"].IsBool()) {
        if (step["select"].Bool()) step["select"].Fail("names of drawing objects, or false for no select set");
        Heading("the editor has no select set");
        return host_.SelectNothing();
    }
    std::vector<Ref<reference::RefDrawingObject>> objects;
    std::string names;
    for (const auto& n : step["select"].Items()) {
        objects.push_back(ObjectNamed(n));
        names += (names.empty() ? "" : ", ") + n.Str();
    }
    Heading("select " + (names.empty() ? std::string("nothing") : names));
    host_.Select(objects);
}

// Makes a named document active, or none with false. Later render and print steps that name no
// document use this one, and fail if there is none.
void ScenarioRunner::ActivateStep(const JsonNode& step) {
    step.OnlyKeys({"activate"});
    if (step["activate"].IsBool()) {
        if (step["activate"].Bool()) step["activate"].Fail("the name of a document, or false for none");
        Heading("no document is active");
        return host_.Activate({});
    }
    const auto name = step["activate"].Str();
    auto doc = host_.app->FindDocument(name);
    if (!doc) step["activate"].Fail("the name of a document (\"" + name + "\" is none)");
    Heading("activate document " + name);
    host_.Activate(doc);
}

// Sets the cursor in whole screen pixels, without the conversion from model units that
// MoveCursorTo makes.
void ScenarioRunner::CursorStep(const JsonNode& step) {
    step.OnlyKeys({"cursor"});
    const auto xy = step["cursor"].Items();
    if (xy.size() != 2) step["cursor"].Fail("[x, y] in screen pixels");
    host_.platform->cursor = {xy[0].Int(), xy[1].Int()};
    Heading("cursor at " + std::to_string(xy[0].Int()) + ", " + std::to_string(xy[1].Int()));
}

void ScenarioRunner::LocaleStep(const JsonNode& step) {
    step.OnlyKeys({"locale"});
    host_.platform->lcid = step["locale"].Int();
    Heading("system locale " + std::to_string(host_.platform->lcid));
}

void ScenarioRunner::SettingStep(const JsonNode& step) {
    step.OnlyKeys({"setting", "value"});
    const auto name = step["setting"].Str();
    // Without "value" an empty Variant is stored. The name then counts as set, so a later print
    // does not show it as "(never set)".
    const Variant value = step.Has("value") ? step["value"].Value(8) : Variant();
    Heading("data-server setting " + name + " = " + Describe(value));
    host_.server->settings[name] = value;
}

void ScenarioRunner::RefreshLabelsStep(const JsonNode& step) {
    // What the editor does after the display options changed: the labels of a document are rewritten.
    step.OnlyKeys({"refreshLabels"});
    const auto name = step["refreshLabels"].Str();
    auto doc = host_.app->FindDocument(name);
    if (!doc) step["refreshLabels"].Fail("the name of a document (\"" + name + "\" is none)");
    Heading("refresh the labels of " + name + " with the display options of the data server");
    // Read anew at each step, so that setting steps made before this one take effect.
    auto options = reference::DisplayOptionsFromSettings(*host_.server);
    CallComponent("RefreshLabels", [&] { RefreshLabels(host_.server, doc, options); });
}

void ScenarioRunner::ChangeFieldStep(const JsonNode& step) {
    // One field edited through the smart-text library and sent as a one-change batch, as the
    // field dialog does on OK.
    step.OnlyKeys({"changeField", "value"});
    auto textBox = TryCastRef<reference::RefTextBox>(ObjectNamed(step["changeField"]));
    if (!textBox) step["changeField"].Fail("the name of a field or units-field text box");
    std::string id;
    // The units test comes first, and IsField is asked only if it fails. Whichever matches fills
    // id, which TransmitChange needs below together with units.
    bool units = IsUnitsField(textBox, id);
    if (!units && !IsField(textBox, id)) step["changeField"].Fail("the name of a field or units-field text box");
    auto symbol = TryCastRef<reference::RefDrawingObject>(textBox->Symbol());
    auto record = symbol ? host_.server->objectMap->Find(symbol.Identity()) : Ref<IObject>();
    if (!record) step["changeField"].Fail("a text box of a label that has a record");
    Heading("change " + textBox->name + " and transmit it");
    // Lives until the method returns, so it spans both the edit and the transmission.
    reference::EditorCall call;
    if (units) {
        auto field = host::CreateObject<host::SmartTextUnitsField>(host::kSmartTextUnitsFieldClass);
        if (!field->Attach(textBox)) step["changeField"].Fail("a units field the library can attach to");
        field->Units(step["value"].Str());
    } else {
        auto field = host::CreateObject<host::SmartTextField>(host::kSmartTextFieldClass);
        if (!field->Attach(textBox)) step["changeField"].Fail("a field the library can attach to");
        // The value is read as the data type of the attached field, so Attach has to come first.
        field->Value(step["value"].Value(field->DataType()));
    }
    CallComponent("TransmitChange", [&] { TransmitChange(host_.app, host_.server, record, units, id); });
}

// Prints one part of the host's state. The name is needed for "setting"; "labels" and "formats"
// take the active document unless the step names one.
void ScenarioRunner::PrintStep(const JsonNode& step) {
    step.OnlyKeys({"print", "name", "document"});
    const auto what = step["print"].Str();
    if (what == "setting") {
        const auto name = step["name"].Str();
        const auto it = host_.server->settings.find(name);
        const auto value = it == host_.server->settings.end() ? reference::JournalValue::Unset("(never set)")
                                                              : reference::JournalValue::Of(it->second);
        // The entry is made for the output alone and not added to the journal, so looking at a
        // setting leaves no trace there.
        if (json_)
            out_ << reference::MakeEntry("Setting", {{"name", name}, {"value", value}}).Json(static_cast<int64_t>(step_))
                 << "\n";
        else
            Heading("setting " + name + " = " + value.Text());
    } else if (what == "labels" || what == "formats") {
        Ref<reference::RefDocument> doc = host_.app->activeDocument;
        if (step.Has("document")) {
            doc = host_.app->FindDocument(step["document"].Str());
            if (!doc) step["document"].Fail("the name of a document");
        }
        if (!doc) step.Fail("an active document");
        if (what == "formats") return PrintFormats(doc);
        Heading("the label texts of " + doc->name);
        PrintLabels(doc);
    } else if (what == "server") {
        Heading("the data server's state");
        PrintServerState();
    } else if (what == "hidden") {
        Heading("the labels the data server holds hidden");
        PrintHiddenLabels();
    } else {
        step["print"].Fail("\"setting\", \"labels\", \"server\", \"hidden\" or \"formats\"");
    }
}

}  // namespace ru380labels::labelhost
