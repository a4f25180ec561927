#pragma once
// The second and last state of the Format Painter: a click on a field of the source's data type
// writes the copied format into it; a rectangle dragged over fields writes it into every field
// of that type inside, through one update window. The right button ends the command.
#include "RU380Labels/formatpainter/ICommandState.h"

namespace ru380labels {

inline constexpr const char* kPaintFormatPrompt = "Use the mouse to apply the copied format to other field";
inline constexpr int32_t kPaintFormatPointer = 37;
inline constexpr int32_t kDragBusyPointer = 13;
inline constexpr int32_t kRectangleDynamics = 3;

class CPaintFormatState : public CCommandStateBase {
public:
    Ref<ICommandState> Activate() override;
    Ref<ICommandState> MouseUp(int16_t Button, int16_t Shift, double X, double Y, double z, Ref<IObject> Window,
                               int32_t KeyPointType, Ref<host::DrawingObject> Graphic) override;
    Ref<ICommandState> MouseDrag(int16_t Button, int16_t Shift, double X, double Y, double z, Ref<IObject> Window,
                                 int32_t State, int32_t KeyPointType, Ref<host::DrawingObject> Graphic) override;
    Ref<ICommandState> MoveLocateValidation(Ref<host::DrawingObject> Graphic, bool& bValid) override;
};

}  // namespace ru380labels
