#include "fieldedit/frmFieldDialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "host/Registry.h"
#include "reference_host/Clients.h"
#include "reference_host/DiagramService.h"
#include "reference_host/registry/ReferenceRegistry.h"
#include "reference_host/testing/HostTest.h"
#include "settings/Settings.h"

namespace ru380labels {
namespace {

using namespace reference;
using ::testing::ElementsAre;

FieldState Field(int16_t type, const Variant& value, const std::string& format = "") {
    FieldState f;
    f.id = "F1";
    f.name = "Flow";
    f.dataType = type;
    f.values["1"] = value;
    f.format = format;
    return f;
}

class FieldDialogTest : public HostTest {
protected:
    FieldDialogTest() {
        registry = MakeMemoryRegistry();
        host::InstallRegistry(registry);
        document = host.AddDocument("D1", "DOC-1");
        sheet = host.AddSheet(document, "Sheet 1");
        host.AddWindow(document, 0);
        host.Activate(document);
        host.RecordOf(document)->defaultCase = "1";
        host.RecordOf(document)->privileges = {"SecureAttribute", "LockAttribute"};
        host.server->cases = {{1, "Design"}, {2, "Winter"}};
        label = host.AddLabel(sheet, "L1", "LBL-1");
    }
    ~FieldDialogTest() override {
        if (dialog) dialog->Unload();
        dialog.reset();
        host::InstallRegistry({});
    }

    Ref<RefTextBox> AddField(const FieldState& f) { return host.AddFieldTextBox(label, f, {0, 0, 10, 4}); }
    Ref<RefTextBox> AddUnits(const UnitsFieldState& u) { return host.AddUnitsTextBox(label, u, {12, 0, 6, 4}); }

    bool Open(const Ref<RefTextBox>& box, double x = 400, double y = 300) {
        dialog = std::make_unique<frmFieldDialog>();
        return dialog->Initialise(host.server, host.app, box, host.RecordOf(label), x, y);
    }
    void User(const std::string& action, const std::string& control, const std::string& value = "") {
        host.platform->Queue("frmFieldDialog", {action, control, value});
    }
    // Shows the dialog with the steps queued so far; the script must close it.
    void Show() {
        dialog->Show(true, 0);
        EXPECT_FALSE(host.platform->ScriptFailed()) << ::testing::PrintToString(host.platform->ScriptFailures());
    }
    FieldState& Stored(const std::string& id = "F1") { return host.RecordOf(label)->fields[id]->stored; }
    std::vector<std::string> Procedures() {
        std::vector<std::string> r;
        for (const auto& e : Reports()) r.push_back(e["procedure"]);
        return r;
    }
    size_t Count(const std::string& kind) { return TheJournal().OfKind(kind).size(); }

    Ref<ReferenceRegistry> registry;
    Ref<RefDocument> document;
    Ref<RefSheet> sheet;
    Ref<RefSymbol> label;
    std::unique_ptr<frmFieldDialog> dialog;
};

TEST_F(FieldDialogTest, EditsAStringValueAndTransmitsIt) {
    const auto box = AddField(Field(host::datatype::String, Variant("old text")));
    ASSERT_TRUE(Open(box));
    EXPECT_EQ(dialog->Caption(), "Field: Flow (Case: Design)");
    EXPECT_EQ(dialog->edtNewValue.Text(), "old text");
    User("type", "edtNewValue", "new text");
    User("press", "cmdOK");
    Show();
    EXPECT_THAT(Procedures(), ElementsAre());
    EXPECT_EQ(CStr(Stored().values["1"]), "new text");
    EXPECT_EQ(Count("Batch.Commit"), 1u);
}

}  // namespace
}  // namespace ru380labels
