/*
 * Handles the mouse while a copied format waits to be applied. A click goes through the shared
 * CBaseCommand as a single field; a drag becomes a rectangle search whose text boxes are handed
 * over together. Both handlers return Self(), so the state stays current for further fields until
 * the right button marks the command done.
 */
#include "RU380Labels/formatpainter/CPaintFormatState.h"

#include "RU380Labels/formatpainter/CBaseCommand.h"

namespace ru380labels {

namespace {
constexpr const char* kPaintStateSource = "CPasteFormatState";
const Trap kPaintStateActivateTrap{"CPasteFormatState::ICommandState_Activate", Trap::Help::None, kPaintStateSource};
const Trap kPaintStateMouseUpTrap{"CPasteFormatState::ICommandState_MouseUp", Trap::Help::None, kPaintStateSource};
const Trap kMouseDragTrap{"CPasteFormatState::ICommandState_MouseDrag", Trap::Help::None, kPaintStateSource};
const Trap kPaintStateValidationTrap{"CPasteFormatState::ICommandState_MoveLocateValidation", Trap::Help::None, kPaintStateSource};

namespace drag {
// MouseDrag does nothing for a left-button state other than these two.
constexpr int32_t Starts = 0;
constexpr int32_t Ends = 2;
}  // namespace drag
}  // namespace

Ref<ICommandState> CPaintFormatState::Activate() {
    return ActivateWith(kPaintStateActivateTrap, kPaintFormatPrompt, kPaintFormatPointer, true);
}

Ref<ICommandState> CPaintFormatState::MouseUp(int16_t Button, int16_t, double, double, double, Ref<IObject>, int32_t,
                                              Ref<host::DrawingObject> Graphic) {
    // The context stays alive through the update window, even should the command end meanwhile.
    const Ref<CBaseCommand> context = m_oBaseCmd;
    Trapped(kPaintStateMouseUpTrap, [&] {
        if (Button == 2) {
            context->Done(true);
            return;
        }
        if (Graphic.IsNothing()) return;
        const auto field = context->FieldFromGraphic(Graphic);
        if (field.IsNothing()) return;
        // UpdateSingleField makes no type check of its own, so a field of another type has to be
        // stopped here.
        if (field->DataType() != context->SourceDataType()) return;
        context->UpdateSingleField(field);
        context->RADApp()->Prompt(kPaintFormatPrompt);
    });
    return Self();
}

Ref<ICommandState> CPaintFormatState::MouseDrag(int16_t Button, int16_t, double X, double Y, double, Ref<IObject>,
                                                int32_t State, int32_t, Ref<host::DrawingObject>) {
    // Held locally for the same reason as in MouseUp: the update window opens during this call.
    const Ref<CBaseCommand> context = m_oBaseCmd;
    Trapped(kMouseDragTrap, [&] {
        if (Button == 2) {
            context->Done(true);
            return;
        }
        const auto mouse = context->Mouse();
        if (State == drag::Starts) {
            mouse->DynamicsMode(kRectangleDynamics);
            // The mouse control keeps the first corner between the two events; this class stores
            // nothing. A drag from (1, 1) to (4, 3) is searched as 1, 1, 4, 3.
            mouse->SetAnchor(X, Y);
        } else if (State == drag::Ends) {
            mouse->DynamicsMode(0);
            mouse->Pointer(kDragBusyPointer);
            const auto filter = context->RADApp()->LocateFilter();
            // Cleared first so that text boxes are the only type located. UpdateMultipleFields
            // casts each item to a text box, and any other graphic would make it give up.
            filter->Clear();
            filter->AddType(host::kTypeTextBox);
            const double x1 = mouse->AnchorX();
            const double y1 = mouse->AnchorY();
            const auto sheet = context->RADApp()->ActiveDocument()->ActiveSheet();
            Ref<host::FenceResult> result;
            sheet->FenceLocate(x1, y1, X, Y, false, filter, result);
            auto graphics = result->Graphics();
            // Reports its own failures and returns, so the prompt and pointer below are put back
            // even when the update fails.
            context->UpdateMultipleFields(graphics);
            context->RADApp()->Prompt(kPaintFormatPrompt);
            mouse->Pointer(kPaintFormatPointer);
        }
    });
    return Self();
}

Ref<ICommandState> CPaintFormatState::MoveLocateValidation(Ref<host::DrawingObject> Graphic, bool& bValid) {
    // Applies the same type rule as MouseUp while the pointer is still moving.
    return ValidateWith(kPaintStateValidationTrap, Graphic, bValid, [](const CBaseCommand& context, int32_t dataType) {
        return dataType == context.SourceDataType();
    });
}

}  // namespace ru380labels
