/*
 * Turns a click on a field into the change from picking a source to painting with it. Activation
 * and validation only pass this state's prompt, pointer and data type test to the helpers of the
 * base class. The mouse-up handler decides which state comes next: this one, or a paint state made
 * on the spot that receives the same context.
 */
#include "RU380Labels/formatpainter/CSelectSourceState.h"

#include "RU380Labels/formatpainter/CBaseCommand.h"
#include "RU380Labels/formatpainter/CPaintFormatState.h"

namespace ru380labels {

namespace {
constexpr const char* kSelectStateSource = "CSelectSourceState";
const Trap kSelectStateActivateTrap{"CSelectSourceState::ICommandState_Activate", Trap::Help::None, kSelectStateSource};
const Trap kSelectStateMouseUpTrap{"CSelectSourceState::ICommandState_MouseUp", Trap::Help::None, kSelectStateSource};
const Trap kSelectStateValidationTrap{"CSelectSourceState::ICommandState_MoveLocateValidation", Trap::Help::None, kSelectStateSource};
}  // namespace

Ref<ICommandState> CSelectSourceState::Activate() {
    return ActivateWith(kSelectStateActivateTrap, kSelectSourcePrompt, kSelectSourcePointer, false);
}

Ref<ICommandState> CSelectSourceState::MouseUp(int16_t Button, int16_t, double, double, double, Ref<IObject>,
                                               int32_t, Ref<host::DrawingObject> Graphic) {
    // Preset to this state, so that an early return, or a failure before the hand-over, leaves the
    // user picking.
    Ref<ICommandState> result = Self();
    Trapped(kSelectStateMouseUpTrap, [&] {
        if (Button == 2) {
            m_oBaseCmd->Done(true);
            return;
        }
        if (Graphic.IsNothing()) return;
        auto field = m_oBaseCmd->FieldFromGraphic(Graphic);
        if (field.IsNothing()) return;
        // A refused source keeps this state current, and the next click tries again.
        if (!m_oBaseCmd->SetSource(field)) return;
        // From here the new state is the answer, even should handing over fail.
        const auto paint = MakeRef<CPaintFormatState>();
        result = paint;
        Ref<ICommandState> none;
        // Initialize comes first because Activate works on the context it stores.
        result = paint->Initialize(m_oBaseCmd, none);
        result = result->Activate();
    });
    return result;
}

Ref<ICommandState> CSelectSourceState::MouseDrag(int16_t, int16_t, double, double, double, Ref<IObject>, int32_t,
                                                 int32_t, Ref<host::DrawingObject>) {
    // Activate switches drag reports off, so a drag that arrives all the same changes nothing.
    return Self();
}

Ref<ICommandState> CSelectSourceState::MoveLocateValidation(Ref<host::DrawingObject> Graphic, bool& bValid) {
    return ValidateWith(kSelectStateValidationTrap, Graphic, bValid,
                        [](const CBaseCommand&, int32_t dataType) { return HasCopyableFormat(dataType); });
}

}  // namespace ru380labels
