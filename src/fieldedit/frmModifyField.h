#pragma once
// Modify Field: the user points at a field of a label and edits its value in the field dialog,
// one field after another, until the right mouse button ends the command. A single selected
// label with exactly one field text box is edited at once when the command starts.
#include <string>

#include "RU380Labels/commands/CommandForm.h"

namespace ru380labels {

class frmModifyField : public CommandForm, public host::MouseControlEvents {
public:
    frmModifyField();

    // Command control.
    void Initialize() override;
    void Activate() override;
    void Deactivate() override;
    void Terminate() override;
    // Mouse control.
    void MouseDown(const host::MouseEventArgs& e) override;
    void MouseMove(const host::MouseEventArgs& e) override;
    void MouseUp(const host::MouseEventArgs& e) override;
    void MoveLocateValidation(const Ref<host::DrawingObject>& Graphic, bool& bValid) override;

    // Opens the field dialog for the single field text box of the label obj.
    void EditDefaultField(const Ref<host::DrawingObject>& obj);
    void DynamicDisplayClear();
    // Shows text beside the model point (X, Y), placed towards the middle of the window.
    void DynamicDisplayTooltip(const std::string& text, double X, double Y);

protected:
    void CloseFromWindowMenu() override;

private:
    void PickAndEdit(const host::MouseEventArgs& e);
    void ShowFieldName(const host::MouseEventArgs& e);

    Ref<host::RADApplication> m_oRADApp;
    Ref<host::IKXDwgApp> m_oPFDApp;
    Ref<host::TooltipDisplay> m_oTooltip;
    Ref<host::HighlightDisplay> m_oHighlight;
};

// The placement codes of a tooltip at window pixel (wx, wy) of a window of the given size:
// 3 left half else 5, 7 upper half else 9; the exact middle gets 5 and 9.
int32_t TooltipHorizontalCode(int32_t width, int32_t wx);
int32_t TooltipVerticalCode(int32_t height, int32_t wy);

}  // namespace ru380labels
