#pragma once
// The label double-click handler: the editor runs it when the user double-clicks a label; it
// opens the field dialog for the label's field text box under the mouse cursor and ends.
#include "RU380Labels/commands/CommandForm.h"
#include "RU380Labels/host/Platform.h"

namespace ru380labels {

class frmDblClickLabelHandler : public CommandForm {
public:
    frmDblClickLabelHandler();

    void Initialize() override;

    // The first selected object as a label symbol, or Nothing (the cursor point is not used).
    Ref<host::LabelSymbol> GetSmartLabel(const Ref<host::RADApplication>& oRADApp, const host::Point& ptCursor);
    // The window as a sheet window when its type says it is one, else Nothing; never reports.
    Ref<host::SheetWindow> GuardSheetWindow(const Ref<host::Window>& oWindow);
    // The screen point in model coordinates of the sheet window; (0, 0) for any other window.
    void ScreenToModel(const Ref<host::Window>& oWindow, const host::Point& ptCursor, double& x, double& y);
    // The first field text box of the label, in collection order, whose geometry holds the point.
    Ref<host::TextBox> FieldAtPoint(const Ref<host::LabelSymbol>& oLabel, double x, double y);
    void EditField(const Ref<host::TextBox>& oTextBox, const host::Point& ptCursor,
                   const Ref<host::RADApplication>& oRADApp, const Ref<host::IKXDwgApp>& oPFDApp,
                   const Ref<host::ItemRecord>& oLabel);
};

}  // namespace ru380labels
