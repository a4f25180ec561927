#pragma once
// The Show Labels command: asks the data server for the labels hidden on the active document,
// lets the user choose some in the hidden-labels window and asks the server to show them again.
#include <string>

#include "RU380Labels/commands/CommandForm.h"
#include "RU380Labels/labelcommands/LabelCommandReferences.h"
#include "RU380Labels/messaging/Brevane_XML_DTD.h"

namespace ru380labels {

inline constexpr const char* kNoHiddenLabelsMessage = "There are no hidden labels on this diagram";

class frmShowLabels : public CommandForm {
public:
    frmShowLabels() : CommandForm("frmShowLabels", Controls::CommandOnly) {}

    void Initialize() override;
    void Terminate() override { ReleaseReferences(); }

    // True when every reference the command needs was obtained.
    bool Initialise();
    void ShowLabels();
    void ShowCommandMessage(const std::string& sMessage);
    void ReleaseReferences();

    // The list request for a document: one empty element, its id written as attribute text.
    std::string ListRequest(const std::string& sDocumentId) const;

private:
    LabelCommandReferences m_refs;
    Brevane_XML_DTD m_oXML_DTD;
};

}  // namespace ru380labels
