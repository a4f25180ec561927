// labelhost serve without a browser: the actions a page may send, the channel between the
// server's threads and the UI thread, the HTTP front's guards on a loopback port, and the page
// host, whose journal for a person's actions equals the journal `run` makes of the same steps.
#include <gtest/gtest.h>
#include <httplib.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>

#include "RU380Labels/commands/ErrorReporting.h"
#include "RU380Labels/reference_host/Faults.h"
#include "RU380Labels/reference_host/Journal.h"
#include "RU380Labels/reference_host/PlantFile.h"
#include "labelhost/Scenario.h"
#include "labelhost/serve/Actions.h"
#include "labelhost/serve/Channel.h"
#include "labelhost/serve/HttpFront.h"
#include "labelhost/serve/PageHost.h"
#include "labelhost/serve/Screen.h"
#include "labelhost/serve/Serve.h"

namespace ru380labels::labelhost::serve {
namespace {

using nlohmann::json;
using reference::TheJournal;

const std::string kPlant = std::string(RU380_SOURCE_DIR) + "/samples/plant.json";

TEST(ServeActions, TakesTheFiveKindsAndNamesWhatIsWrongWithAnythingElse) {
    const struct {
        const char* action;
        const char* problem;
    } cases[] = {
        {R"({"kind":"start","progId":"RU380Labels.ModifyField"})", ""},
        {R"({"kind":"mouse","event":"MouseDrag","x":10.5,"y":-3,"button":1,"shift":1,"state":2})", ""},
        {R"({"kind":"key","key":"Escape"})", ""},
        {R"({"kind":"window","window":"frmFieldDialog","action":"type","control":"txtValue","value":"17.5"})", ""},
        {R"({"kind":"activate","document":"PFD-C01"})", ""},
        {R"([1])", "an action is a JSON object"},
        {R"({"progId":"x"})", "missing member \"kind\""},
        {R"({"kind":"quit"})", "\"kind\" must be one of activate, key, mouse, start, window"},
        {R"({"kind":"start","progId":"x","as":"y"})", "unknown member \"as\""},
        {R"({"kind":"start","progId":7})", "\"progId\" must be a text"},
        {R"({"kind":"mouse","event":"MouseWheel","x":1,"y":1})",
         "\"event\" must be one of MouseDblClick, MouseDown, MouseDrag, MouseMove, MouseUp"},
        {R"({"kind":"mouse","event":"MouseUp","x":"1","y":1})", "\"x\" must be a number of pixels"},
        {R"({"kind":"mouse","event":"MouseUp","x":1,"y":2e6})", "\"y\" must be a number of pixels"},
        {R"({"kind":"mouse","event":"MouseUp","x":1})", "missing member \"y\""},
        {R"({"kind":"mouse","event":"MouseUp","x":1,"y":1,"button":3})", "\"button\" must be 1, 2 or 4"},
        {R"({"kind":"mouse","event":"MouseDrag","x":1,"y":1,"state":3})", "\"state\" must be a whole number from 0 to 2"},
        {R"({"kind":"key","key":"F1"})", "\"key\" must be one of Enter, Escape"},
        // Looking at a window writes a file in a scenario; from a page it is no action at all.
        {R"({"kind":"window","window":"frmFieldDialog","action":"render","value":"/tmp/x.svg"})", "\"action\" must be one of"},
        {R"({"kind":"window","window":"frmFieldDialog","action":"print"})", "\"action\" must be one of"},
        {R"({"kind":"window","action":"press"})", "missing member \"window\""},
    };
    for (const auto& c : cases) {
        const auto problem = CheckAction(json::parse(c.action));
        EXPECT_EQ(problem.substr(0, std::string(c.problem).size()), c.problem) << c.action;
        if (!*c.problem) {
            EXPECT_EQ(problem, "") << c.action;
        }
    }
    const std::string longValue(5000, 'x');
    EXPECT_EQ(CheckAction({{"kind", "window"}, {"window", "w"}, {"action", "type"}, {"value", longValue}}),
              "\"value\" is longer than 4096 bytes");
}

TEST(ServeChannel, CoalescesPointerMovesBoundsTheQueueAndStops) {
    Channel channel;
    const json move1{{"kind", "mouse"}, {"event", "MouseMove"}, {"x", 1}, {"y", 1}};
    const json move2{{"kind", "mouse"}, {"event", "MouseMove"}, {"x", 2}, {"y", 2}};
    const json click{{"kind", "mouse"}, {"event", "MouseUp"}, {"x", 2}, {"y", 2}};
    EXPECT_EQ(channel.Post(move1), Channel::Posted::Queued);
    EXPECT_EQ(channel.Post(move2), Channel::Posted::Queued);  // replaces the move still waiting
    EXPECT_EQ(channel.Post(click), Channel::Posted::Queued);
    EXPECT_EQ(channel.Post(move1), Channel::Posted::Queued);  // a click between keeps both moves
    EXPECT_EQ(*channel.Next(), move2);
    EXPECT_EQ(*channel.Next(), click);
    EXPECT_EQ(*channel.Next(), move1);
    for (size_t i = 0; i < Channel::kMaxQueued; ++i) ASSERT_EQ(channel.Post(click), Channel::Posted::Queued);
    EXPECT_EQ(channel.Post(click), Channel::Posted::Full);

    channel.Publish("{\"a\":1}");
    channel.AddTranscript({"one", "two"});
    auto u = channel.Newer(0, 1, std::chrono::milliseconds(0));
    EXPECT_EQ(u.version, 1u);
    EXPECT_EQ(u.screen, "{\"a\":1}");
    EXPECT_EQ(u.lines, std::vector<std::string>{"two"});
    u = channel.Newer(1, 2, std::chrono::milliseconds(0));  // nothing newer: no wait when told so
    EXPECT_EQ(u.screen, "");
    EXPECT_TRUE(u.lines.empty());

    channel.Stop();
    EXPECT_FALSE(channel.Next().has_value());  // queued actions are dropped once stopped
    EXPECT_EQ(channel.Post(click), Channel::Posted::Stopped);
    EXPECT_TRUE(channel.Newer(1, 2, std::chrono::seconds(5)).stopped);  // and waits end at once
}

// A front on a free loopback port with nothing behind the channel; the test is its page.
class ServeFrontTest : public ::testing::Test {
protected:
    ServeFrontTest() : front(channel, kToken) {
        port = front.Bind("127.0.0.1", 0);
        server = std::thread([this] { front.Listen(); });
        client = std::make_unique<httplib::Client>("127.0.0.1", port);
        client->set_connection_timeout(5);
        client->set_read_timeout(5);
    }
    ~ServeFrontTest() override {
        front.Stop();
        server.join();
    }
    std::string Host() const { return "127.0.0.1:" + std::to_string(port); }
    httplib::Headers With(httplib::Headers h) const {
        h.emplace("Host", Host());
        return h;
    }

    static constexpr const char* kToken = "0123456789abcdef0123456789abcdef";
    Channel channel;
    HttpFront front;
    int port = 0;
    std::thread server;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(ServeFrontTest, RefusesRequestsWithoutTheTokenOrFromAnotherHostOrOrigin) {
    const std::string good = std::string("/state?token=") + kToken;
    const struct {
        std::string path;
        httplib::Headers headers;
        int status;
        std::string body;
    } cases[] = {
        {"/", {}, 403, "The access token is missing or wrong: open the address labelhost serve printed.\n"},
        {"/?token=0123456789abcdef0123456789abcdee", {}, 403, ""},
        {"/state", {{"X-Labelhost-Token", kToken}}, 200, ""},
        {"/state", {{"Cookie", "other=1; labelhost_token_" + std::to_string(port) + "=" + kToken}}, 200, ""},
        {"/state", {{"Cookie", std::string("labelhost_token_1=") + kToken}}, 403, ""},  // another port's
        {good, {{"Host", "evil.example:" + std::to_string(port)}}, 403,
         "This server answers requests to 127.0.0.1:" + std::to_string(port) + " only.\n"},
        {good, {{"Host", "127.0.0.1"}}, 403, ""},
        {good, {{"Origin", "http://evil.example"}}, 403, "Requests from another origin are refused.\n"},
        {good, {{"Origin", "http://localhost:" + std::to_string(port)}}, 200, ""},
        {"/web/page.js?token=" + std::string(kToken), {}, 200, ""},
        {"/web/nothing.js?token=" + std::string(kToken), {}, 404, ""},
    };
    for (const auto& c : cases) {
        httplib::Headers h = c.headers;
        if (h.find("Host") == h.end()) h.emplace("Host", Host());
        const auto r = client->Get(c.path.c_str(), h);
        ASSERT_TRUE(r) << c.path;
        EXPECT_EQ(r->status, c.status) << c.path;
        if (!c.body.empty()) {
            EXPECT_EQ(r->body, c.body) << c.path;
        }
        if (r->status == 200) {
            EXPECT_EQ(r->get_header_value("X-Content-Type-Options"), "nosniff");
        }
    }
    // The first page sets the cookie, scoped to this port and kept from scripts and other sites.
    const auto page = client->Get((std::string("/?token=") + kToken).c_str(), With({}));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->get_header_value("Set-Cookie"),
              "labelhost_token_" + std::to_string(port) + "=" + kToken + "; Path=/; HttpOnly; SameSite=Strict");
    EXPECT_NE(page->get_header_value("Content-Security-Policy").find("script-src 'self'"), std::string::npos);
}

TEST_F(ServeFrontTest, QueuesACheckedActionAndRefusesABadOneWithAMessage) {
    const auto post = [&](const std::string& body, const std::string& type = "application/json") {
        return client->Post("/action", With({{"X-Labelhost-Token", kToken}}), body, type.c_str());
    };
    auto r = post(R"({"kind":"start","progId":"RU380Labels.Options"})");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 202);
    EXPECT_EQ(*channel.Next(), json({{"kind", "start"}, {"progId", "RU380Labels.Options"}}));
    const struct {
        std::string body, type;
        int status;
        std::string message;
    } refused[] = {
        {"{", "application/json", 400, "The action is no JSON.\n"},
        {R"({"kind":"start"})", "application/json", 400, "Bad action: missing member \"progId\".\n"},
        {R"({"kind":"start","progId":"x"})", "text/plain", 415, "An action is sent as application/json.\n"},
        {std::string(kMaxBody + 1, ' '), "application/json", 413, ""},
    };
    for (const auto& c : refused) {
        r = post(c.body, c.type);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status) << c.body.substr(0, 40);
        if (!c.message.empty()) {
            EXPECT_EQ(r->body, c.message);
        }
    }
    // None of them was queued: the next action is the one posted after them.
    ASSERT_EQ(post(R"({"kind":"key","key":"Enter"})")->status, 202);
    EXPECT_EQ(*channel.Next(), json({{"kind", "key"}, {"key", "Enter"}}));
    // A post from another site is refused before it is read.
    r = client->Post("/action", With({{"X-Labelhost-Token", kToken}, {"Origin", "http://evil.example"}}),
                    R"({"kind":"key","key":"Enter"})", "application/json");
    EXPECT_EQ(r->status, 403);
}

// The journal of a fresh sample plant after `drive`: a scenario run, or a page host taking actions
// (the window answers waiting in the channel, as a person answers when asked).
std::vector<std::string> JournalOf(const std::function<void(reference::ReferenceHost&)>& drive) {
    UnloadErrorService();
    reference::TheFaults().Disarm();
    TheJournal().Clear();
    std::vector<std::string> lines;
    {
        reference::ReferenceHost host;
        reference::LoadPlantFile(host, kPlant);
        TheJournal().Clear();
        drive(host);
        // Window handles count up across the whole program, so two runs give their windows others.
        static const std::regex handle("(owner|hwnd)=[0-9]+");
        for (const auto& e : TheJournal().Entries()) lines.push_back(std::regex_replace(e.Text(), handle, "$1=H"));
    }
    UnloadErrorService();
    TheJournal().Clear();
    return lines;
}

TEST(ServePageHost, APersonsActionsMakeTheJournalRunMakesOfTheSameSteps) {
    // The design pressure's text box on the sample plant: model (40, 146) to (70, 151); the
    // window shows model (x, y) at pixel (4x, 900 - 4y).
    const double px = 4 * 45.5, py = 900 - 4 * 147.0;
    std::vector<std::string> transcript;
    const auto page = JournalOf([&](reference::ReferenceHost& host) {
        Channel channel;
        PageHost pageHost(host, channel);
        pageHost.Take({{"kind", "start"}, {"progId", "RU380Labels.ModifyField"}});
        EXPECT_EQ(pageHost.State().command, "RU380Labels.ModifyField");
        EXPECT_TRUE(pageHost.State().picking);
        channel.Post({{"kind", "mouse"}, {"event", "MouseMove"}, {"x", 1}, {"y", 1}});  // under the dialog: lost
        channel.Post({{"kind", "window"}, {"window", "frmFieldDialog"}, {"action", "type"}, {"control", "txtValue"},
                      {"value", "17.5"}});
        channel.Post({{"kind", "key"}, {"key", "Enter"}});
        pageHost.Take({{"kind", "mouse"}, {"event", "MouseUp"}, {"x", px}, {"y", py}, {"button", 1}});
        EXPECT_EQ(host.app->FindObject("P4711 tag.PDES") ? CastRef<reference::RefTextBox>(host.app->FindObject("P4711 tag.PDES"))->text : "", "17.5");
        pageHost.Take({{"kind", "mouse"}, {"event", "MouseDown"}, {"x", px}, {"y", py}, {"button", 2}});
        EXPECT_EQ(pageHost.State().command, "");
        pageHost.Publish();
        transcript = channel.Newer(0, 0, std::chrono::milliseconds(0)).lines;
    });
    const auto run = JournalOf([&](reference::ReferenceHost& host) {
        std::ostringstream out;
        ScenarioRunner runner(host, out, false);
        runner.RunText(R"({"steps": [
            {"start": "RU380Labels.ModifyField", "as": "ModifyField"},
            {"event": "Activate", "command": "ModifyField"},
            {"answer": "frmFieldDialog", "action": "type", "control": "txtValue", "value": "17.5"},
            {"answer": "frmFieldDialog", "action": "key", "value": "Enter"},
            {"mouse": "MouseUp", "command": "ModifyField", "at": [45.5, 147]},
            {"mouse": "MouseDown", "command": "ModifyField", "at": [45.5, 147], "button": 2}
        ]})", "s.json");
        runner.ReleaseAll();
    });
    EXPECT_EQ(page, run);
    EXPECT_NE(std::find(page.begin(), page.end(), "Batch.Commit: document=PID-C01V04, changes=1"), page.end());
    // The page's journal pane shows the transcript `run` prints: steps, then their entries.
    ASSERT_FALSE(transcript.empty());
    EXPECT_EQ(transcript.front(), "[1] start RU380Labels.ModifyField as ModifyField");
    EXPECT_NE(std::find(transcript.begin(), transcript.end(), "[3] MouseUp on ModifyField at the located P4711 tag.PDES"),
              transcript.end());
}

// A message box waiting for its answer is shown with its caption, prompt and buttons.
TEST(ServeScreen, DescribesAWaitingMessageBox) {
    reference::ReferenceHost host;
    json seen;
    host.platform->onAwaitUser = [&](host::IModalWindow& window, reference::UserStep& step) {
        seen = DescribeWindow(host, window, true, 15);
        step.control = "No";
        return true;
    };
    EXPECT_EQ(host.platform->MsgBox("Overwrite the value?", host::mb::YesNo, "Modify Field"), host::mb::AnswerNo);
    EXPECT_EQ(seen.dump(), R"({"buttons":"YesNo","caption":"Modify Field","kind":"msgbox","modal":true,)"
                           R"("name":"MsgBox","prompt":"Overwrite the value?"})");
}

TEST(ServePageHost, RefusesWhatTheEditorWouldNotDoAndSaysWhy) {
    JournalOf([&](reference::ReferenceHost& host) {
        Channel channel;
        PageHost pageHost(host, channel);
        pageHost.Take({{"kind", "start"}, {"progId", "RU380Labels.Frobnicate"}});
        EXPECT_EQ(pageHost.State().notice, "No command RU380Labels.Frobnicate is built");
        pageHost.Take({{"kind", "activate"}, {"document", "nowhere"}});
        EXPECT_EQ(pageHost.State().notice,
                  "the page: activate: expected the name of a document (\"nowhere\" is none)");
        pageHost.Take({{"kind", "window"}, {"window", "frmFieldDialog"}, {"action", "press"}, {"control", "cmdOK"}});
        EXPECT_EQ(pageHost.State().notice, "No window frmFieldDialog is waiting for an answer");
        // A plain click selects the label it hits, with Shift adds to the selection, and on
        // nothing clears it.
        const auto click = [&](double x, double y, int shift) {
            pageHost.Take({{"kind", "mouse"}, {"event", "MouseUp"}, {"x", 4 * x}, {"y", 900 - 4 * y}, {"shift", shift}});
            std::string names;
            for (const auto& o : host.app->selectSet->items) names += (names.empty() ? "" : ", ") + o->name;
            return names;
        };
        EXPECT_EQ(click(45.5, 147, 0), "P4711 tag");
        EXPECT_EQ(click(220, 146.5, 1), "P4711 tag, H1007 tag");
        EXPECT_EQ(click(220, 146.5, 1), "P4711 tag, H1007 tag");  // already there: kept once
        EXPECT_EQ(click(300, 10, 0), "");
        EXPECT_EQ(pageHost.State().notice, "");
    });
}

}  // namespace
}  // namespace ru380labels::labelhost::serve

namespace ru380labels::labelhost {
namespace {

// The plant's own data store: under XDG_DATA_HOME when it is absolute, else under HOME; named after
// the plant, apart for two plants of one name in different folders; the folder made when missing.
TEST(ServeDataStore, EachPlantKeepsItsEditsInAStoreOfItsOwnUnderTheUsersDataFolder) {
    namespace fs = std::filesystem;
    const fs::path scratch = fs::temp_directory_path() / ("ru380-serve-data-" + std::to_string(::getpid()));
    fs::remove_all(scratch);
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    const std::string keptXdg = oldXdg ? oldXdg : "", keptHome = oldHome ? oldHome : "";

    ::setenv("XDG_DATA_HOME", (scratch / "xdg").c_str(), 1);
    const std::string a = DefaultDataFile("one/plant.json"), b = DefaultDataFile("two/plant.json");
    EXPECT_EQ(fs::path(a).parent_path(), scratch / "xdg" / "RU380Labels");
    EXPECT_TRUE(fs::is_directory(scratch / "xdg" / "RU380Labels"));
    EXPECT_EQ(fs::path(a).filename().string().rfind("plant-", 0), 0u) << a;
    EXPECT_EQ(fs::path(a).extension(), ".db");
    EXPECT_NE(a, b);
    EXPECT_EQ(a, DefaultDataFile("one/../one/plant.json"));

    ::setenv("XDG_DATA_HOME", "relative/folder", 1);  // not absolute: not used
    ::setenv("HOME", (scratch / "home").c_str(), 1);
    EXPECT_EQ(fs::path(DefaultDataFile("")).parent_path(), scratch / "home" / ".local" / "share" / "RU380Labels");
    EXPECT_EQ(fs::path(DefaultDataFile("")).filename().string().rfind("sample-plant-", 0), 0u);

    if (oldXdg) ::setenv("XDG_DATA_HOME", keptXdg.c_str(), 1); else ::unsetenv("XDG_DATA_HOME");
    if (oldHome) ::setenv("HOME", keptHome.c_str(), 1); else ::unsetenv("HOME");
    fs::remove_all(scratch);
}

}  // namespace
}  // namespace ru380labels::labelhost
