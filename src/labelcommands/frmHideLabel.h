#pragma once
// The Hide Labels command: tells the data server which of the selected labels of the active
// document to hide, in one request, and ends. It changes no drawing object itself.
#include <string>

#include "RU380Labels/commands/CommandForm.h"
#include "RU380Labels/labelcommands/LabelCommandReferences.h"
#include "RU380Labels/messaging/Brevane_XML_DTD.h"

namespace ru380labels {

inline constexpr const char* kNoLabelsSelectedMessage = "There are no labels in the current selection";

class frmHideLabel : public CommandForm, public host::MouseControlEvents {
public:
    frmHideLabel() : CommandForm("frmHideLabel", Controls::WithMouse) {}

    void Initialize() override;
    void Terminate() override { ReleaseReferences(); }
    void MouseDown(const host::MouseEventArgs& e) override;

    // True when every reference the command needs was obtained.
    bool Initialise();
    // True when a hide request was sent (whether the server accepted it or not).
    bool HideCurrentSelection();
    // The object's record when the object is a label, otherwise Nothing.
    Ref<host::ItemRecord> GuardLabel(Ref<host::DrawingObject>& oObject);
    void ShowCommandMessage(const std::string& sMessage);
    void ReleaseReferences();

private:
    LabelCommandReferences m_refs;
    Brevane_XML_DTD m_oXML_DTD;
};

}  // namespace ru380labels
