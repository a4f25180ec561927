/*
 * Carries out one edit in a dialog made for it: the dialog comes from the installed maker or,
 * without one, wraps frmFieldDialog; it is initialised, shown if it agreed, and unloaded on
 * success and failure alike. The walk over a symbol's members picks out the text boxes that hold
 * fields.
 */
#include "RU380Labels/fieldedit/FieldDialogCall.h"

#include "RU380Labels/commands/ErrorReporting.h"
#include "RU380Labels/fieldedit/frmFieldDialog.h"
#include "RU380Labels/fields/MKXFields.h"

namespace ru380labels {

namespace {
class FieldDialog : public FieldEditDialog {
public:
    bool Initialise(const FieldDialogArguments& a) override {
        return dialog_.Initialise(a.oPFDApp, a.oRADApp, a.oTextBox, a.oLabel, a.Xmouse, a.Ymouse);
    }
    void ShowModal(int64_t ownerHwnd) override { dialog_.Show(true, ownerHwnd); }
    void Unload() override { dialog_.Unload(); }

private:
    frmFieldDialog dialog_;
};

// A local static is built at first use, so a maker can be set even before main runs.
FieldDialogMaker& Maker() {
    static FieldDialogMaker maker;
    return maker;
}
}  // namespace

void SetFieldDialogMaker(FieldDialogMaker maker) { Maker() = std::move(maker); }

void EditInFieldDialog(const FieldDialogArguments& args, int64_t ownerHwnd) {
    std::unique_ptr<FieldEditDialog> dialog =
        Maker() ? Maker()() : std::unique_ptr<FieldEditDialog>(std::make_unique<FieldDialog>());
    try {
        // A dialog that answers false is not shown, yet still reaches the Unload below.
        if (dialog->Initialise(args)) dialog->ShowModal(ownerHwnd);
    } catch (...) {
        // A dialog left loaded would outlive its edit; the failure itself is the caller's to report.
        IgnoringFailures([&] { dialog->Unload(); });
        throw;
    }
    dialog->Unload();
}

void ForEachFieldTextBox(const Ref<host::DrawingObject>& symbol,
                         const std::function<bool(const Ref<host::TextBox>&)>& visit) {
    const auto members = symbol->DrawingObjects();
    const int32_t count = members->Count();
    // The collection counts from 1. Its size is read once, so visit must not add or remove
    // members.
    for (int32_t i = 1; i <= count; ++i) {
        const auto member = members->Item(i);
        if (member->Type() != host::kTypeTextBox) continue;
        const auto textBox = CastRef<host::TextBox>(member);
        std::string id;
        // Units fields count as fields too; the id is filled only because the tests ask for it.
        if ((IsUnitsField(textBox, id) || IsField(textBox, id)) && !visit(textBox)) return;
    }
}

}  // namespace ru380labels
