#pragma once
// One edit in the field dialog, made the same way by Modify Field and the double-click handler:
// a new dialog for the edit, Initialise, a modal show only when Initialise answered True, and an
// unload in every case before the dialog is dropped. Also the walk over a label's field text boxes
// that both use to find the field to edit.
#include <cstdint>
#include <functional>
#include <memory>

#include "RU380Labels/base/Ref.h"
#include "RU380Labels/host/DataServer.h"
#include "RU380Labels/host/DrawingEngine.h"

namespace ru380labels {

struct FieldDialogArguments {
    Ref<host::IKXDwgApp> oPFDApp;
    Ref<host::RADApplication> oRADApp;
    Ref<host::TextBox> oTextBox;
    Ref<host::ItemRecord> oLabel;
    double Xmouse = 0, Ymouse = 0;  // screen pixels
};

// The dialog an edit opens, as the callers use it.
class FieldEditDialog {
public:
    virtual ~FieldEditDialog() = default;
    virtual bool Initialise(const FieldDialogArguments& args) = 0;
    virtual void ShowModal(int64_t ownerHwnd) = 0;  // 0: no owner form
    virtual void Unload() = 0;
};

// Makes the dialog of each edit: the field dialog, unless a host that brings its own (or a test
// that watches the calls) sets another maker. An empty maker restores the field dialog.
using FieldDialogMaker = std::function<std::unique_ptr<FieldEditDialog>()>;
void SetFieldDialogMaker(FieldDialogMaker maker);

// A failure of any step goes to the caller; the dialog is unloaded first all the same.
void EditInFieldDialog(const FieldDialogArguments& args, int64_t ownerHwnd);

// Hands each field text box among the symbol's drawing objects, in collection order, to `visit`
// until it answers false. Failures go to the caller.
void ForEachFieldTextBox(const Ref<host::DrawingObject>& symbol,
                         const std::function<bool(const Ref<host::TextBox>&)>& visit);

}  // namespace ru380labels
