#pragma once
// The fixture of the Modify Field and double-click tests: a document whose sheet window sits away
// from the screen's origin, a label with two fields and a plain text box, and a field dialog that
// journals how it is called ("FieldDialog.Initialise", ".Show", ".Unload") and answers as told.
#include <memory>
#include <string>

#include "RU380Labels/composition/CommandClasses.h"
#include "RU380Labels/fieldedit/FieldDialogCall.h"
#include "RU380Labels/reference_host/Controls.h"
#include "RU380Labels/reference_host/testing/HostTest.h"

namespace ru380labels::fieldedittest {

using namespace reference;

// Read without the record's own members, so the dialog adds no calls for a fault plan to count.
inline std::string LabelId(const Ref<host::ItemRecord>& record) {
    const auto r = TryCastRef<RefItemRecord>(record);
    return r ? r->serverId : "(nothing)";
}

class JournallingDialog : public FieldEditDialog {
public:
    explicit JournallingDialog(bool answer) : answer_(answer) {}
    bool Initialise(const FieldDialogArguments& a) override {
        const auto textBox = TryCastRef<RefDrawingObject>(a.oTextBox);
        TheJournal().Add("FieldDialog.Initialise",
                         {{"textBox", textBox ? textBox->name : "(nothing)"},
                          {"label", LabelId(a.oLabel)},
                          {"x", FormatDouble(a.Xmouse)},
                          {"y", FormatDouble(a.Ymouse)},
                          {"server", a.oPFDApp ? "yes" : "no"},
                          {"application", a.oRADApp ? "yes" : "no"}});
        return answer_;
    }
    void ShowModal(int64_t ownerHwnd) override {
        TheJournal().Add("FieldDialog.Show", {{"owner", std::to_string(ownerHwnd)}});
    }
    void Unload() override { TheJournal().Add("FieldDialog.Unload"); }

private:
    bool answer_;
};

class FieldEditTest : public HostTest {
protected:
    FieldEditTest() {
        document = host.AddDocument("D1", "DOC-1");
        sheet = host.AddSheet(document, "Sheet 1");
        window = host.AddWindow(document, 7001);
        window->width = 1200;
        window->height = 800;
        window->scale = 4;
        host.platform->windowOrigins[7001] = {300, 150};
        host.RecordOf(document)->defaultCase = "1";
        label = host.AddLabel(sheet, "L1", "LBL-1");
        pressure = host.AddFieldTextBox(label, Field("PDES", "Design Pressure"), {10, 20, 30, 5});
        units = host.AddUnitsTextBox(label, Units("PDES_U", "Design Pressure Units"), {42, 20, 10, 5});
        note = host.AddTextBox(label, sheet, "L1.note", "Pump", {10, 30, 20, 5});
        temperature = host.AddFieldTextBox(label, Field("TDES", "Design Temperature"), {10, 10, 30, 5});
        SetFieldDialogMaker([this] { return std::make_unique<JournallingDialog>(dialogAnswers); });
        TheJournal().Clear();
    }
    ~FieldEditTest() override { SetFieldDialogMaker({}); }

    static FieldState Field(const std::string& id, const std::string& name) {
        FieldState f;
        f.id = id;
        f.name = name;
        f.dataType = 5;
        f.values["1"] = Variant(1.5);
        return f;
    }
    static UnitsFieldState Units(const std::string& id, const std::string& name) {
        UnitsFieldState u;
        u.id = id;
        u.name = name;
        u.units = "bar";
        u.unitsList = "bar";
        return u;
    }
    // A text box that carries a field but lies loose on the sheet, in no symbol.
    Ref<RefTextBox> LooseField() {
        auto tb = host.AddTextBox({}, sheet, "loose", "", {100, 100, 10, 5});
        auto set = tb->EnsureAttributeSet("_SmartText");
        set->values["ItemFilter"] = Variant("Field");
        set->values["Id"] = Variant("X");
        return tb;
    }
    // The command, started as the editor starts it (Initialize raised unless told otherwise).
    void Start(const char* progId, bool initialize = true) {
        command = CreateCommand(progId);
        basic = host.NewBasicCommand(progId);
        Ref<IObject> basicCmd = basic;
        command->Command_Initialize(basicCmd);
        if (initialize) basic->Control()->RaiseInitialize();
    }
    // A sweep run's start: a clean journal and error service, event handling on, the selection
    // made, the command bound but not yet initialized.
    void FreshStart(const char* progId, const std::vector<Ref<RefDrawingObject>>& selection) {
        TheJournal().Clear();
        UnloadErrorService();
        host.server->eventHandling->enabled = true;
        host.Select(selection);
        Start(progId, false);
    }
    bool Done() const { return basic->Control()->done; }
    static std::vector<JournalEntry> DialogCalls() { return TheJournal().OfKind("FieldDialog.Initialise"); }
    static std::string Procedures() {
        std::string r;
        for (const auto& e : TheJournal().OfKind("ReportError")) r += (r.empty() ? "" : ", ") + e["procedure"];
        return r;
    }

    bool dialogAnswers = true;
    Ref<RefDocument> document;
    Ref<RefSheet> sheet;
    Ref<RefWindow> window;
    Ref<RefSymbol> label;
    Ref<RefTextBox> pressure, units, note, temperature;
    std::unique_ptr<Command> command;
    Ref<RefBasicCommand> basic;
};

}  // namespace ru380labels::fieldedittest
