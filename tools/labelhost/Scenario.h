#pragma once
// Runs scenarios: the editor's side of commands (creating them by program identifier, raising
// command-control and mouse events), the scripted user's answers and changes to the world
// between steps, printing a transcript of what the component made happen.
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "RU380Labels/composition/CommandClasses.h"
#include "RU380Labels/reference_host/JsonInput.h"
#include "RU380Labels/reference_host/ReferenceHost.h"

namespace ru380labels::labelhost {

class ScenarioRunner {
public:
    ScenarioRunner(reference::ReferenceHost& host, std::ostream& out, bool json);
    ~ScenarioRunner();
    ScenarioRunner(const ScenarioRunner&) = delete;
    ScenarioRunner& operator=(const ScenarioRunner&) = delete;

    // Runs every step; bad scenario input raises reference::InputError naming the place.
    void Run(const nlohmann::json& scenario, const std::string& source);
    void RunFile(const std::string& path);
    void RunText(const std::string& text, const std::string& source);
    // Runs one step, numbered after the steps run before it, for a host that takes steps as a
    // person makes them; bad input raises reference::InputError and changes nothing.
    void RunStep(const nlohmann::json& step, const std::string& source);
    // Prints the journal entries made since the last print, as a step's end does; for a host that
    // shows them while a step waits in a modal window.
    void Flush();

    // The step verbs a scenario can use, in the order they are tried.
    static std::vector<std::string> StepNames();
    // What the path of a "render" step or action starts with when it is relative: a folder and
    // "/", perhaps with the start of a file name (default: the current folder).
    void PicturePrefix(std::string folder) { picturePrefix_ = std::move(folder); }
    // Render steps and actions still check their input but write no picture (a sweep runs a
    // scenario hundreds of times).
    void DiscardPictures() { discardPictures_ = true; }
    // Files the run reads, which no picture may be written over.
    void Inputs(std::vector<std::string> paths) { inputs_ = std::move(paths); }
    // Prints a line of the runner's own (a heading or a value) in the chosen output form.
    void Note(const std::string& text);
    // Releases every command still alive, as the editor does when it closes.
    void ReleaseAll();
    // Problems of the run that are no input error: windows the script left open, answers unused.
    const std::vector<std::string>& Problems() const { return problems_; }

    // Every command the scenario made, in order, and whether the editor saw it end (Done).
    struct Started {
        std::string alias, progId;
        bool ended = false;
        bool bound = true;  // false: Command_Initialize failed and the editor released it
    };
    const std::vector<Started>& StartedCommands() const { return started_; }
    // Whether a command of that name is alive, and whether its form takes the mouse.
    bool IsLive(const std::string& alias) const { return commands_.count(alias) > 0; }
    bool Picks(const std::string& alias) const;

private:
    struct Live {
        std::unique_ptr<Command> command;
        Ref<reference::RefBasicCommand> basic;
        bool terminated = false;
        size_t started = 0;  // index in started_
    };

    void Step(const reference::JsonNode& step, size_t index);
    void Heading(const std::string& what);
    static const std::vector<std::pair<std::string, void (ScenarioRunner::*)(const reference::JsonNode&)>>& Verbs();
    void StartStep(const reference::JsonNode& step);
    // Binds a created command to a new editor command object and, if asked, raises Initialize.
    void Launch(std::unique_ptr<Command> command, const std::string& progId, const std::string& alias, bool initialize);
    void DoubleClickStep(const reference::JsonNode& step);
    void PrintWindowStep(const reference::JsonNode& step);
    void WatchStep(const reference::JsonNode& step);  // FieldDialogSteps.cpp
    void EventStep(const reference::JsonNode& step);
    void MouseStep(const reference::JsonNode& step);
    void CloseStep(const reference::JsonNode& step);
    void ReleaseStep(const reference::JsonNode& step);
    void AnswerStep(const reference::JsonNode& step);
    void SelectStep(const reference::JsonNode& step);
    void ActivateStep(const reference::JsonNode& step);
    void CursorStep(const reference::JsonNode& step);
    void LocaleStep(const reference::JsonNode& step);
    void SettingStep(const reference::JsonNode& step);
    void RefreshLabelsStep(const reference::JsonNode& step);
    void ChangeFieldStep(const reference::JsonNode& step);
    void PrintStep(const reference::JsonNode& step);
    void RenderStep(const reference::JsonNode& step);
    void FaultStep(const reference::JsonNode& step);  // FaultSteps.cpp
    void ReplyStep(const reference::JsonNode& step);  // ReplySteps.cpp
    void WatchWindows();
    Live& LiveCommand(const reference::JsonNode& step, const char* key);
    Ref<reference::RefCommandControl> ControlOf(const reference::JsonNode& step, Live& live);
    Ref<reference::RefDrawingObject> ObjectNamed(const reference::JsonNode& node);
    void Raise(const std::string& event, const std::string& alias, Live& live, const std::function<bool()>& raise);
    // A component procedure the editor calls directly; a failure it lets out is what the editor sees.
    void CallComponent(const std::string& procedure, const std::function<void()>& call);
    void EndIfDone(const std::string& alias, Live& live);
    void Release(const std::string& alias);
    void PrintLabels(const Ref<reference::RefDocument>& document);
    // The pointer over a model point of the active sheet window: the cursor moves to its screen pixel.
    void MoveCursorTo(double x, double y);
    // Reads [x, y] in model units.
    static void ModelPoint(const reference::JsonNode& node, double& x, double& y);
    void PrintServerState();
    void PrintHiddenLabels();  // HiddenLabelSteps.cpp
    void PrintFormats(const Ref<reference::RefDocument>& document);  // FormatPainterSteps.cpp

    reference::ReferenceHost& host_;
    std::ostream& out_;
    bool json_;
    size_t printed_ = 0;
    size_t step_ = 0;
    size_t stepsRun_ = 0;
    std::map<std::string, Live> commands_;
    std::vector<std::string> problems_;
    std::string picturePrefix_;
    bool discardPictures_ = false;
    std::vector<std::string> inputs_;
    std::vector<Started> started_;
};

}  // namespace ru380labels::labelhost
