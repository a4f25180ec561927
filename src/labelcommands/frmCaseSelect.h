#pragma once
// The Set Case command: the user picks a process case for the labels selected on the active
// document, and every selected label gets it in one batch of changes on the document's record.
// The form is never shown; the case selector is the only window the user sees.
#include <string>

#include "RU380Labels/commands/CommandForm.h"

namespace ru380labels {

class frmCaseSelect : public CommandForm {
public:
    frmCaseSelect() : CommandForm("frmCaseSelect", Controls::CommandOnly) {}

    // Command control events.
    void Initialize() override;
    void Terminate() override;

    // Asks for a case, preselecting the one the selected labels share, and gives it to them.
    // True when it ran to its end, whether or not a case was chosen.
    bool SetCaseOfCurrentSelection(const Ref<host::DocumentTransaction>& oTransaction);
    // Gives every selected label the case and registers its record in the batch.
    bool SetCaseofSelectedLabels(const Ref<host::DocumentTransaction>& oTransaction, const std::string& sCaseId);
    bool LabelsInCurrentSelection();
    // The object's record when the object is a label; Nothing otherwise (and for Nothing).
    Ref<host::ItemRecord> GuardLabel(Ref<host::DrawingObject>& oObject);
    void ShowCommandMessage(const std::string& sMessage);

protected:
    // This form gives the editor back its interactive state on the host application object.
    void CloseFromWindowMenu() override;

private:
    Ref<host::RADApplication> m_oRADApplication;
    Ref<host::IKXDwgApp> m_oDBserver;
    Ref<host::DataServices> m_oDataServices;
};

}  // namespace ru380labels
