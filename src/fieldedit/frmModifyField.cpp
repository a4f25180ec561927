/*
 * Runs the interactive command that lets the user pick a label's field and edit it in the field
 * dialog. Initialize fetches the application, server and displays that the later handlers share,
 * sets up the mouse, and may start one default edit. After that the mouse events drive it:
 * MoveLocateValidation filters what can be located, MouseMove names the field in a tooltip,
 * MouseUp opens the dialog, and the right button in MouseDown ends the command. Work wrapped in
 * Trapped reports a failure under the procedure name of its trap instead of throwing. Terminate
 * drops the shared references, so nothing that needs them works afterwards.
 */
#include "RU380Labels/fieldedit/frmModifyField.h"

#include "RU380Labels/fieldedit/FieldDialogCall.h"
#include "RU380Labels/fields/MKXFields.h"
#include "RU380Labels/host/Platform.h"
#include "RU380Labels/host/SmartText.h"

namespace ru380labels {

namespace {
// The strings are the names that failure reports carry, and the tests compare them literally.
// Several differ from the C++ method names, so renaming a method must not change them.
const Trap kModifyFieldInitializeTrap{"igCommand1_Initialize"};
const Trap kModifyFieldMouseUpTrap{.procedure = "ModifyField::Mouseup", .zeroNumber = true};
const Trap kMouseMoveTrap{"igMouse1_MouseMove"};
const Trap kModifyFieldValidationTrap{"igMouse1_MoveLocateValidation"};
const Trap kDefaultFieldTrap{"EditDefaultField"};
const Trap kClearTrap{"DynamicDisplayClear"};
const Trap kTooltipTrap{"DynamicDisplayTooltip"};

bool IsFieldTextBox(const Ref<host::DrawingObject>& textBox) {
    // The id is needed only to make the calls; the answer is whether either recogniser accepts the
    // box.
    std::string id;
    return IsField(textBox, id) || IsUnitsField(textBox, id);
}

// A text box of a label: the graphic is a text box whose parent is a symbol.
bool IsTextBoxOfSymbol(const Ref<host::DrawingObject>& graphic) {
    if (!graphic || graphic->Type() != host::kTypeTextBox) return false;
    const auto parent = graphic->Parent();
    return parent && parent->Type() == host::kTypeSymbol;
}

// The window members the tooltip reads by name: a window without them answers 438.
Ref<host::SheetWindow> ByName(const Ref<host::Window>& window) {
    if (!window) Raise(err::ObjectNotSet);
    auto sheet = TryCastRef<host::SheetWindow>(window);
    if (!sheet) Raise(err::NotSupported);
    return sheet;
}
}  // namespace

// Widening to 64 bits keeps the subtraction from overflowing for extreme coordinates. In a window
// 1200 wide, wx 599 leaves 601 on the right and gives 3, while wx 600 leaves 600, which is not
// greater, and gives 5.
int32_t TooltipHorizontalCode(int32_t width, int32_t wx) { return int64_t{width} - wx > wx ? 3 : 5; }

int32_t TooltipVerticalCode(int32_t height, int32_t wy) { return int64_t{height} - wy > wy ? 7 : 9; }

frmModifyField::frmModifyField() : CommandForm("frmModifyField", Controls::WithMouse) {}

void frmModifyField::Initialize() {
    // Both variables live outside the trap because the default edit runs after it, under different
    // failure handling.
    Ref<host::SelectSet> selection;
    bool editDefault = false;
    Trapped(kModifyFieldInitializeTrap, [&] {
        m_oRADApp = RADApplication();
        m_oPFDApp = m_oRADApp->HostApplication()->DBserver();
        m_oRADApp->Prompt("Select a field to edit");
        m_oTooltip = m_oRADApp->TooltipDisplay();
        m_oHighlight = m_oRADApp->HighlightDisplay();
        const auto mouse = igMouse1();
        mouse->ResetLocate();
        mouse->Setting30(1);
        mouse->Setting33(1);
        mouse->Setting52(-1);
        mouse->Setting2(true);
        mouse->Pointer(30);
        mouse->Setting48(-1);
        selection = m_oRADApp->SelectSet();
        // This leaves only the lambda. With none or several objects selected, editDefault stays
        // false and the event handling is not touched.
        if (selection->Count() != 1) return;
        m_oPFDApp->EventHandling()->SetEnabled(false);
        // Set last, so a failure anywhere above means no default edit is tried.
        editDefault = true;
    });
    if (!editDefault) return;
    // The default edit reports its own failures; the rest of the start-up ignores them.
    IgnoringFailures([&] { EditDefaultField(selection->Item(1)); });
    // Kept apart from the edit, so that a failure there cannot skip switching the event handling
    // back on.
    IgnoringFailures([&] { m_oPFDApp->EventHandling()->SetEnabled(true); });
}

void frmModifyField::EditDefaultField(const Ref<host::DrawingObject>& obj) {
    Trapped(kDefaultFieldTrap, [&] {
        if (!obj || obj->Type() != host::kTypeSymbol) return;
        const auto oLabel = CastRef<host::ItemRecord>(m_oPFDApp->ObjectMap()->Item(obj));
        Ref<host::TextBox> candidate;
        // Returning false stops the walk. Without that, a third field text box would find
        // candidate empty again and become the default of a label that has three.
        ForEachFieldTextBox(obj, [&](const Ref<host::TextBox>& textBox) {
            if (candidate) {
                candidate.Release();  // two field text boxes: no default
                return false;
            }
            candidate = textBox;
            return true;
        });
        if (!candidate) return;
        double x = 0, y = 0, z = 0;
        candidate->GetOrigin(x, y, z);
        const auto window = CastRef<host::SheetWindow>(m_oRADApp->ActiveWindow());
        host::Point origin;
        window->ModelToWindow(x, y, origin.x, origin.y);
        // The dialog places itself in screen pixels: a window away from the screen's origin
        // would put it away from the field.
        const auto screen = host::Platform()->ClientToScreen(window->hWnd(), origin);
        // Owner 0: this dialog is not owned by the command's form, unlike the one opened by a
        // pick.
        EditInFieldDialog({m_oPFDApp, m_oRADApp, candidate, oLabel, double(screen.x), double(screen.y)}, 0);
    });
}

// Event handling is off while the command is active and on again once Deactivate runs. Neither
// handler has a trap, so a failure reaches the caller.
void frmModifyField::Activate() { m_oPFDApp->EventHandling()->SetEnabled(false); }

void frmModifyField::Deactivate() { m_oPFDApp->EventHandling()->SetEnabled(true); }

// The displays are cleared before their references go, since afterwards the form has no way to
// remove what it has drawn.
void frmModifyField::Terminate() {
    m_oTooltip->Clear();
    m_oHighlight->Clear();
    m_oTooltip.Release();
    m_oHighlight.Release();
    m_oRADApp.Release();
    m_oPFDApp.Release();
}

// Any button clears the tooltip and highlight, but only button 2 goes on to end the command.
// Picking waits for MouseUp.
void frmModifyField::MouseDown(const host::MouseEventArgs& e) {
    DynamicDisplayClear();
    if (e.Button != 2) return;
    // Reached afresh, so the right button ends even a command whose start-up failed early.
    const auto app = RADApplication();
    app->Interactive(true);
    Hide();
    app->Prompt("");
    igCommand1()->Done(true);
}

// Trapped returns true when the work went through. A failed pick is reported and then ends the
// command, and the second trap keeps a failing Done from throwing.
void frmModifyField::MouseUp(const host::MouseEventArgs& e) {
    if (Trapped(kModifyFieldMouseUpTrap, [&] { PickAndEdit(e); })) return;
    Trapped(kModifyFieldMouseUpTrap, [&] { igCommand1()->Done(true); });
}

void frmModifyField::PickAndEdit(const host::MouseEventArgs& e) {
    DynamicDisplayClear();
    if (!IsTextBoxOfSymbol(e.Graphic)) return;
    const auto oLabel = CastRef<host::ItemRecord>(m_oPFDApp->ObjectMap()->Item(e.Graphic->Parent()));
    const auto textBox = TryCastRef<host::TextBox>(e.Graphic);
    if (!textBox) return;
    std::string id;
    if (!IsUnitsField(textBox, id) && !IsField(textBox, id)) return;
    // The cursor position is already in screen pixels, so it needs no conversion, unlike the model
    // origin used by the default edit.
    const auto cursor = host::Platform()->GetCursorPos();
    EditInFieldDialog({m_oPFDApp, m_oRADApp, textBox, oLabel, double(cursor.x), double(cursor.y)}, hWnd());
}

void frmModifyField::MouseMove(const host::MouseEventArgs& e) {
    Trapped(kMouseMoveTrap, [&] { ShowFieldName(e); });
}

void frmModifyField::ShowFieldName(const host::MouseEventArgs& e) {
    DynamicDisplayClear();
    if (!IsTextBoxOfSymbol(e.Graphic)) return;
    const auto textBox = CastRef<host::TextBox>(e.Graphic);
    std::string id;
    if (IsField(textBox, id)) {
        const auto field = host::CreateObject<host::SmartTextField>(host::kSmartTextFieldClass);
        // If the helper cannot attach to the text box, no tooltip appears and the old one stays
        // cleared.
        if (field->Attach(textBox)) DynamicDisplayTooltip(field->Name(), e.X, e.Y);
    } else if (IsUnitsField(textBox, id)) {
        const auto field = host::CreateObject<host::SmartTextUnitsField>(host::kSmartTextUnitsFieldClass);
        if (field->Attach(textBox)) DynamicDisplayTooltip(field->Name(), e.X, e.Y);
    }
}

void frmModifyField::MoveLocateValidation(const Ref<host::DrawingObject>& Graphic, bool& bValid) {
    // Set before anything can fail, so a graphic whose check fails, such as a null one, is
    // rejected.
    bValid = false;
    Trapped(kModifyFieldValidationTrap, [&] {
        if (Graphic->Type() != host::kTypeTextBox) return;
        bValid = IsFieldTextBox(CastRef<host::TextBox>(Graphic));
    });
}

// Has its own trap, so the handlers that call it first carry on even when clearing fails.
void frmModifyField::DynamicDisplayClear() {
    Trapped(kClearTrap, [&] {
        m_oHighlight->Clear();
        m_oTooltip->Clear();
    });
}

void frmModifyField::DynamicDisplayTooltip(const std::string& text, double X, double Y) {
    Trapped(kTooltipTrap, [&] {
        const auto window = ByName(m_oRADApp->ActiveWindow());
        int32_t wx = 0, wy = 0;
        window->ModelToWindow(X, Y, wx, wy);
        const int32_t horizontal = TooltipHorizontalCode(window->Width(), wx);
        const int32_t vertical = TooltipVerticalCode(window->Height(), wy);
        // The text is anchored at the model point; the window pixels serve only to choose the two
        // placement codes.
        m_oTooltip->SetText(X, Y, 0.0, text, "arial", 10.0, true, false, false, 128, horizontal, vertical);
        m_oTooltip->Show();
    });
}

// Gives the editor back as the right button does, but neither clears the displays nor hides the
// form.
void frmModifyField::CloseFromWindowMenu() {
    const auto app = RADApplication();
    app->Interactive(true);
    app->Prompt("");
    igCommand1()->Done(true);
}

}  // namespace ru380labels
