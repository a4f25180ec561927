#pragma once
// The drawing the label-command tests run on: one shared document with a sheet, three labels
// whose fields hold a value per process case, an equipment symbol and a loose text box, and the
// editor's way of running a command.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "RU380Labels/composition/CommandClasses.h"
#include "RU380Labels/reference_host/Clients.h"
#include "RU380Labels/reference_host/Controls.h"
#include "RU380Labels/reference_host/testing/HostTest.h"

namespace ru380labels::labelcommandstest {

using namespace reference;

class LabelCommandTest : public HostTest {
protected:
    LabelCommandTest() {
        JournalMute mute;
        host.server->cases = {{1, "Design"}, {2, "Normal"}, {3, "Start-up"}, {4, "Winter"}};
        host.server->unitSets = {"SI", "US Customary"};
        document = host.AddDocument("PID-1", "DOC-1");
        host.AddWindow(document, 0);
        sheet = host.AddSheet(document, "Sheet 1");
        host.RecordOf(document)->defaultCase = "1";
        for (const char* name : {"A", "B", "C"}) labels.push_back(AddLabel(name));
        equipment = host.AddSymbol(sheet, "P-1", "EQ-1", 1);
        looseText = host.AddTextBox(Ref<RefSymbol>(), sheet, "note", "a note", {0, 90, 20, 4});
    }

    // A label whose field PRES holds 10, 20, 30 in the cases 1, 2, 3.
    Ref<RefSymbol> AddLabel(const std::string& name) {
        auto label = host.AddLabel(sheet, name, "LBL-" + name);
        FieldState f;
        f.id = "PRES";
        f.name = "Pressure";
        f.dataType = 5;
        f.values = {{"1", Variant(10.0)}, {"2", Variant(20.0)}, {"3", Variant(30.0)}};
        f.format = "0";
        host.AddFieldTextBox(label, f, {0, 10.0 * static_cast<double>(labels.size()), 10, 4});
        host.RenderDocument(document);
        return label;
    }
    Ref<RefItemRecord> Record(const Ref<RefSymbol>& label) { return host.RecordOf(label); }
    Ref<RefTextBox> FieldBox(const Ref<RefSymbol>& label) {
        return TryCastRef<RefTextBox>(label->Children().at(0));
    }
    void User(const char* window, const std::string& action, const std::string& value = "") {
        host.platform->Queue(window, UserStep{action, "", value});
    }

    // Runs a command as the editor does: create, Command_Initialize, Initialize, and Terminate once
    // it is done. Answers whether a failure escaped an event handler into the editor. A failing
    // Command_Initialize goes back to the editor by design: the command is then not bound.
    bool Run(const std::string& progId) {
        command = CreateCommand(progId);
        basic = host.NewBasicCommand(progId);
        Ref<IObject> basicCmd = basic;
        done = false;
        bound = false;
        try {
            command->Command_Initialize(basicCmd);
        } catch (const Failure&) {
            return false;
        }
        bound = true;
        bool escaped = false;
        try {
            basic->Control()->RaiseInitialize();
            if (basic->Control()->done) basic->Control()->RaiseTerminate();
        } catch (...) {
            escaped = true;
        }
        done = basic->Control()->done;
        return escaped;
    }

    void ChooseCase(const std::string& caseId) {
        User(kCaseSelectorWindow, "choose", caseId);
        User(kCaseSelectorWindow, "press", "OK");
    }

    // The ending of the commands that only set Done.
    void ExpectEndedWithDoneOnly() {
        EXPECT_TRUE(done);
        EXPECT_EQ(TheJournal().OfKind("Done").size(), 1u);
        EXPECT_TRUE(TheJournal().OfKind("Interactive").empty());
        EXPECT_FALSE(host.platform->ScriptFailed());
    }

    // Runs the command once per fault point it reaches, with `arrange` setting up each run: no
    // failure may escape, the command is done unless setting Done itself failed, and every report
    // names one of the procedures. `check` adds what else must hold. Answers the number of runs.
    uint64_t SweepCommand(const std::string& progId, const std::function<void()>& arrange,
                          const std::set<std::string>& procedures,
                          const std::function<void(const std::string& failed)>& check = nullptr) {
        const auto sweep = Sweep(
            [&] {
                TheJournal().Clear();
                UnloadErrorService();
                host.platform->ClearScript();
                arrange();
            },
            [&](uint64_t) {
                EXPECT_FALSE(Run(progId));
                if (!bound) return;
                const std::string failed = TheFaults().ReachedMember();
                if (failed != "CommandControl.Done") {
                    EXPECT_TRUE(done) << failed;
                }
                for (const auto& r : Reports()) EXPECT_TRUE(procedures.count(r["procedure"])) << r["procedure"];
                if (check) check(failed);
            });
        return sweep.runs;
    }

    // The message boxes shown, as "title: prompt".
    static std::vector<std::string> Messages() {
        std::vector<std::string> r;
        for (const auto& e : TheJournal().OfKind("MsgBox")) r.push_back(e["title"] + ": " + e["prompt"]);
        return r;
    }

    Ref<RefDocument> document;
    Ref<RefSheet> sheet;
    std::vector<Ref<RefSymbol>> labels;
    Ref<RefSymbol> equipment;
    Ref<RefTextBox> looseText;
    std::unique_ptr<Command> command;
    Ref<RefBasicCommand> basic;
    bool done = false, bound = false;
};

}  // namespace ru380labels::labelcommandstest
