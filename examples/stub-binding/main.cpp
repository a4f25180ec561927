// The smallest binding of the component to a host of its own: a platform, a command control, the
// editor's application and a data server that keeps named settings, an error service. It links
// RU380Labels::component only. Every outside call the component makes is written to a journal,
// which is how a binding is certified: run a command, compare the calls with the ones expected,
// then make each call fail in turn and check that the command still ends.
//
// Members the Mark-up switch does not use raise 438, as a late-bound call to a missing member would.
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <RU380Labels/base/Failure.h>
#include <RU380Labels/base/Variant.h>
#include <RU380Labels/composition/CommandClasses.h>
#include <RU380Labels/host/DataServer.h>
#include <RU380Labels/host/DrawingEngine.h>
#include <RU380Labels/host/ErrorService.h>
#include <RU380Labels/host/Platform.h>

namespace stub {
using namespace ru380labels;

std::vector<std::string> journal;
int calls = 0;   // the host members called so far: the fault points
int failAt = 0;  // the call that is to fail, from 1; 0 fails none

void Call(const std::string& what) {
    journal.push_back(what);
    if (++calls == failAt) Raise(-2147467259, "stub", "planned failure of " + what);
}
[[noreturn]] void Missing(const char* member) { Raise(err::NotSupported, "stub", std::string("no member ") + member); }

class DataServer : public host::IKXDwgApp {
public:
    Variant GetSetting(const std::string& name) override {
        Call("IKXDwgApp.GetSetting " + name);
        auto it = settings.find(name);
        return it == settings.end() ? Variant() : it->second;
    }
    void SetSetting(const std::string& name, const Variant& value) override {
        Call("IKXDwgApp.SetSetting " + name + " " + CStr(value));
        settings[name] = value;
    }
    Ref<host::ObjectMap> ObjectMap() override { Missing("ObjectMap"); }
    Ref<host::DataServices> DataServices() override { Missing("DataServices"); }
    Ref<host::EventHandling> EventHandling() override { Missing("EventHandling"); }
    Ref<host::RADApplication> Application() override { Missing("Application"); }
    std::string Title() override { Missing("Title"); }
    std::map<std::string, Variant> settings;
};

class Application : public host::RADApplication {
public:
    bool Interactive() override { return interactive; }
    void Interactive(bool value) override {
        Call(std::string("RADApplication.Interactive ") + (value ? "True" : "False"));
        interactive = value;
    }
    bool ScreenUpdating() override { Missing("ScreenUpdating"); }
    void ScreenUpdating(bool) override { Missing("ScreenUpdating"); }
    std::string Prompt() override { Missing("Prompt"); }
    void Prompt(const std::string&) override { Missing("Prompt"); }
    Ref<host::DrawingDocument> ActiveDocument() override { Missing("ActiveDocument"); }
    Ref<host::Documents> Documents() override { Missing("Documents"); }
    Ref<host::SelectSet> SelectSet() override { Missing("SelectSet"); }
    Ref<host::Window> ActiveWindow() override { Missing("ActiveWindow"); }
    Ref<host::LocateFilter> LocateFilter() override { Missing("LocateFilter"); }
    Ref<host::TooltipDisplay> TooltipDisplay() override { Missing("TooltipDisplay"); }
    Ref<host::HighlightDisplay> HighlightDisplay() override { Missing("HighlightDisplay"); }
    Ref<host::HostApplicationObject> HostApplication() override { Missing("HostApplication"); }
    int64_t hwnd() override { return 0x1001; }
    std::string StatusBar() override { Missing("StatusBar"); }
    void StatusBar(const std::string&) override { Missing("StatusBar"); }
    bool interactive = false;
};

class HostApplication : public host::HostApplicationObject {
public:
    Ref<host::RADApplication> RADApplication() override {
        Call("HostApplication.RADApplication");
        return application;
    }
    Ref<host::IKXDwgApp> DBserver() override {
        Call("HostApplication.DBserver");
        return server;
    }
    void Interactive(bool) override { Missing("Interactive"); }
    Ref<Application> application = MakeRef<Application>();
    Ref<DataServer> server = MakeRef<DataServer>();
};

// The editor's side of one command: it holds the form's events and the command's Done flag.
class CommandControl : public host::CommandControl {
public:
    void Command(Ref<IObject>) override { Call("CommandControl.Command"); }
    Ref<host::HostApplicationObject> HostApplication() override {
        Call("CommandControl.HostApplication");
        return editor;
    }
    bool Done() override { return done; }
    void Done(bool value) override {
        Call(std::string("CommandControl.Done ") + (value ? "True" : "False"));
        done = value;
    }
    void Advise(host::CommandControlEvents* s) override { sink = s; }
    Ref<stub::HostApplication> editor;
    host::CommandControlEvents* sink = nullptr;
    bool done = false;
};

class ErrorService : public host::ErrorService {
public:
    void ReportError(std::string source, std::string description, std::string& helpFile, int32_t& helpContext,
                     int32_t& errorNumber, std::string& procedureName, int32_t& value48, int32_t& value0a,
                     int32_t& value0b) override {
        journal.push_back("ErrorService.ReportError " + procedureName + ": " + std::to_string(errorNumber) + " " +
                          source + " " + description + " [" + helpFile + " " + std::to_string(helpContext) + " " +
                          std::to_string(value48) + " " + std::to_string(value0a) + " " + std::to_string(value0b) +
                          "]");
    }
    void TraceMessage(std::string text) override { journal.push_back("ErrorService.TraceMessage " + text); }
};

class Platform : public host::IPlatform {
public:
    Ref<IObject> CreateObject(const std::string& className) override {
        Call("CreateObject " + className);
        if (className == host::kCommandControlClass) {
            control = MakeRef<CommandControl>();
            control->editor = editor;
            return control;
        }
        if (className == host::kErrorServiceClass) return MakeRef<ErrorService>();
        Raise(429, "stub", "ActiveX component can't create object " + className);
    }
    int32_t GetSystemDefaultLCID() override { return 1033; }
    host::Point GetCursorPos() override { Missing("GetCursorPos"); }
    host::Point ScreenToClient(int64_t, host::Point) override { Missing("ScreenToClient"); }
    host::Point ClientToScreen(int64_t, host::Point) override { Missing("ClientToScreen"); }
    int32_t ScreenWidth() override { return 1920 * 15; }
    int32_t ScreenHeight() override { return 1080 * 15; }
    int32_t TwipsPerPixelX() override { return 15; }
    int32_t TwipsPerPixelY() override { return 15; }
    uint32_t GetTickCount() override { return 0; }
    uint64_t GetTickCount64() override { return 0; }
    void Sleep(uint32_t) override {}
    void DoEvents() override {}
    bool SetWindowPos(int64_t, int64_t, int32_t, int32_t, int32_t, int32_t, uint32_t) override { return true; }
    int32_t MsgBox(const std::string&, int32_t, const std::string&) override { Missing("MsgBox"); }
    void RunModal(host::IModalWindow&, int64_t) override { Missing("RunModal"); }
    void WindowShown(host::IModalWindow& w, bool, int64_t) override { journal.push_back("Show " + w.WindowName()); }
    void WindowHidden(host::IModalWindow& w) override { journal.push_back("Hide " + w.WindowName()); }
    void WindowUnloaded(host::IModalWindow& w, int mode) override {
        journal.push_back("Unload " + w.WindowName() + " " + std::to_string(mode));
    }
    void WindowPointer(host::IModalWindow&, int16_t) override {}
    std::string ComponentFolder() override { return "."; }
    bool FindFiles(const std::string&) override { return false; }
    Ref<stub::HostApplication> editor = MakeRef<stub::HostApplication>();
    Ref<CommandControl> control;
};

// Runs the Mark-up switch once, as the editor does, and answers whether it ended.
bool RunMarkUp(Platform& platform) {
    auto command = CreateCommand("RU380Labels.MarkUp");
    Ref<IObject> basicCmd;  // the editor's own command object; this host needs none
    try {
        command->Command_Initialize(basicCmd);
    } catch (const Failure& f) {
        // Handing over the command object has no trap: the editor itself reports the failure.
        journal.push_back("Command_Initialize raised: " + f.Description());
        return false;
    }
    platform.control->sink->Initialize();  // an event handler: nothing may escape it
    const bool ended = platform.control->done;
    if (ended) platform.control->sink->Terminate();  // the editor answers Done with Terminate
    command.reset();  // and releases the command object, which unloads its form
    return ended;
}

}  // namespace stub

int main() {
    using namespace ru380labels;
    auto platform = MakeRef<stub::Platform>();
    host::InstallPlatform(platform);

    // The normal path: the calls, in their order.
    const bool ended = stub::RunMarkUp(*platform);
    for (const auto& line : stub::journal) std::cout << line << "\n";
    const Variant value = platform->editor->server->settings["Edit_MarkUp"];
    std::cout << "Edit_MarkUp is now " << CStr(value) << "\n";
    if (!ended || value != Variant(true)) return 1;

    // Certification: fail each host call of the normal path in turn. No failure may escape the
    // command's event handler, and every run shows what the component did with it.
    const int points = stub::calls;
    int escaped = 0;
    for (int n = 1; n <= points; ++n) {
        stub::journal.clear();
        stub::calls = 0;
        stub::failAt = n;
        auto fresh = MakeRef<stub::Platform>();
        host::InstallPlatform(fresh);
        try {
            const bool endedNow = stub::RunMarkUp(*fresh);
            std::cout << "call " << n << " fails: " << (endedNow ? "ended" : "not ended");
            for (const auto& line : stub::journal)
                if (line.rfind("ErrorService.ReportError", 0) == 0 || line.rfind("Command_Initialize", 0) == 0)
                    std::cout << "; " << line;
            std::cout << "\n";
        } catch (const Failure& f) {
            ++escaped;
            std::cout << "call " << n << " fails: ESCAPED into the host: " << f.Description() << "\n";
        }
    }
    std::cout << points << " fault points, " << escaped << " escaped\n";
    return escaped == 0 ? 0 : 1;
}
