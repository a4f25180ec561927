#pragma once
// The first state of the Format Painter: the user picks the field whose format is copied. The
// pointer locks only onto fields whose data type has a format; a click on one records its format
// in the context and makes the paint-format state current. The right button ends the command.
#include "RU380Labels/formatpainter/ICommandState.h"

namespace ru380labels {

inline constexpr const char* kSelectSourcePrompt = "Select the format to copy";
inline constexpr int32_t kSelectSourcePointer = 24;

class CSelectSourceState : public CCommandStateBase {
public:
    Ref<ICommandState> Activate() override;
    Ref<ICommandState> MouseUp(int16_t Button, int16_t Shift, double X, double Y, double z, Ref<IObject> Window,
                               int32_t KeyPointType, Ref<host::DrawingObject> Graphic) override;
    Ref<ICommandState> MouseDrag(int16_t Button, int16_t Shift, double X, double Y, double z, Ref<IObject> Window,
                                 int32_t State, int32_t KeyPointType, Ref<host::DrawingObject> Graphic) override;
    Ref<ICommandState> MoveLocateValidation(Ref<host::DrawingObject> Graphic, bool& bValid) override;
};

}  // namespace ru380labels
