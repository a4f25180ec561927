#pragma once
// The Copy Label Case command: for the one selected label, the user picks a destination case and
// the data server copies the label's data from the case the label shows to that case, with one
// structured request. The label itself and the case it shows stay as they are.
#include <string>

#include "RU380Labels/commands/CommandForm.h"

namespace ru380labels {

class frmCopyLabelCase : public CommandForm {
public:
    frmCopyLabelCase() : CommandForm("frmCopyLabelCase", Controls::CommandOnly) {}

    // Command control events.
    void Initialize() override;
    void Terminate() override;

    // Asks for the destination case of an editable label and has its values copied there.
    void CopyLabelCase(Ref<host::LabelRecord>& oLabel);
    // Sends the copy request; a failure is reported and shown in the error display.
    void ExecuteCopy(std::string& sDocumentId, std::string& sLabelSymbolId, std::string& sFromCaseId,
                     std::string& sToCaseId);
    void ShowCommandMessage(const std::string& sMessage);

private:
    Ref<host::RADApplication> m_oRADApplication;
    Ref<host::IKXDwgApp> m_oDBserver;
    Ref<host::DataServices> m_oDataServices;
    Ref<host::DocumentRecord> m_oDocumentRecord;
};

}  // namespace ru380labels
