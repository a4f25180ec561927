#include "fieldedit/FieldDialogCall.h"

#include "commands/ErrorReporting.h"
#include "fieldedit/frmFieldDialog.h"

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
        if (dialog->Initialise(args)) dialog->ShowModal(ownerHwnd);
    } catch (...) {
        // A dialog left loaded would outlive its edit; the failure itself is the caller's to report.
        IgnoringFailures([&] { dialog->Unload(); });
        throw;
    }
    dialog->Unload();
}

}  // namespace ru380labels
