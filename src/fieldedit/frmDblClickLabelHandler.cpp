/*
 * Handles a double-click on a label: it takes the first selected object as the label, converts the
 * cursor position to model coordinates, finds the field text box at that point and opens the field
 * dialog for it. Initialize drives these steps in order and ends quietly as soon as one of them
 * finds nothing. The helpers trap their own failures and return null or (0, 0), so the command
 * goes on to report itself done.
 */
#include "RU380Labels/fieldedit/frmDblClickLabelHandler.h"

#include "RU380Labels/fieldedit/FieldDialogCall.h"

namespace ru380labels {

namespace {
const Trap kInitializeTrap{"frmDblClickLabelHandler::igCommand1_Initialize"};
}  // namespace

frmDblClickLabelHandler::frmDblClickLabelHandler() : CommandForm("frmDblClickLabelHandler", Controls::CommandOnly) {}

void frmDblClickLabelHandler::Initialize() {
    Ref<host::RADApplication> app;
    Ref<host::IKXDwgApp> server;
    Ref<host::ItemRecord> record;
    // A failure or an early return leaves only this block; the releases and Done below still run.
    Trapped(kInitializeTrap, [&] {
        app = RADApplication();
        server = app->HostApplication()->DBserver();
        const auto cursor = host::Platform()->GetCursorPos();
        const auto label = GetSmartLabel(app, cursor);
        // Asked even without a label: the data server answers Nothing for it.
        record = CastRef<host::ItemRecord>(server->ObjectMap()->Item(label));
        // Covers an empty selection, an object that is no label symbol, and a symbol whose record
        // is of another kind.
        if (!record || record->Kind() != host::kKindLabel) return;
        double x = 0, y = 0;
        ScreenToModel(app->ActiveWindow(), cursor, x, y);
        const auto textBox = FieldAtPoint(label, x, y);
        if (!textBox) return;
        // Switched off only once a field is found, so the early returns above have nothing to
        // restore.
        server->EventHandling()->SetEnabled(false);
        // Failures are held back here so that the next line switches event handling on again after
        // a failed edit as well.
        IgnoringFailures([&] { EditField(textBox, cursor, app, server, record); });
        IgnoringFailures([&] { server->EventHandling()->SetEnabled(true); });
    });
    record.Release();
    app.Release();
    server.Release();
    // Neither Interactive nor hiding: the command only says it is done.
    Trapped(kInitializeTrap, [&] { igCommand1()->Done(true); });
}

Ref<host::LabelSymbol> frmDblClickLabelHandler::GetSmartLabel(const Ref<host::RADApplication>& oRADApp,
                                                              const host::Point& /*ptCursor*/) {
    Ref<host::LabelSymbol> label;
    // An empty selection makes Item fail and is reported; an object of another type just gives
    // null.
    Trapped(Trap{"GetSmartLabel"},
            [&] { label = TryCastRef<host::LabelSymbol>(oRADApp->SelectSet()->Item(1)); });
    return label;
}

Ref<host::SheetWindow> frmDblClickLabelHandler::GuardSheetWindow(const Ref<host::Window>& oWindow) {
    Ref<host::SheetWindow> sheet;
    IgnoringFailures([&] {
        if (oWindow->Type() == host::kTypeSheetWindow) sheet = TryCastRef<host::SheetWindow>(oWindow);
    });
    return sheet;
}

void frmDblClickLabelHandler::ScreenToModel(const Ref<host::Window>& oWindow, const host::Point& ptCursor, double& x,
                                            double& y) {
    Trapped(Trap{"ScreenToModel", Trap::Help::FromFailure}, [&] {
        // Set first, so that a failure or another kind of window leaves a defined point. It is
        // still searched, so a field lying over the origin is found.
        x = 0;
        y = 0;
        const auto sheet = GuardSheetWindow(oWindow);
        if (!sheet) return;
        const auto client = host::Platform()->ScreenToClient(sheet->hWnd(), ptCursor);
        sheet->WindowToModel(client.x, client.y, x, y);
    });
}

Ref<host::TextBox> frmDblClickLabelHandler::FieldAtPoint(const Ref<host::LabelSymbol>& oLabel, double x, double y) {
    Ref<host::TextBox> found;
    ForEachFieldTextBox(oLabel, [&](const Ref<host::TextBox>& textBox) {
        if (textBox->Geometry()->HitTest(x, y, 0.0)) found = textBox;
        // Answers false at the first hit, which ends the walk: of overlapping fields the earliest
        // in the label wins.
        return !found;
    });
    return found;
}

void frmDblClickLabelHandler::EditField(const Ref<host::TextBox>& oTextBox, const host::Point& ptCursor,
                                        const Ref<host::RADApplication>& oRADApp, const Ref<host::IKXDwgApp>& oPFDApp,
                                        const Ref<host::ItemRecord>& oLabel) {
    Trapped(Trap{"EditField"}, [&] {
        if (!oTextBox) return;
        EditInFieldDialog({oPFDApp, oRADApp, oTextBox, oLabel, double(ptCursor.x), double(ptCursor.y)}, 0);
    });
}

}  // namespace ru380labels
