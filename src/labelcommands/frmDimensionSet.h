#pragma once
// The Dimension command: the user chooses the unit set in which the active diagram shows its
// values, and the choice goes to the data server as one request text. Nothing is converted or
// redrawn here.
#include <string>

#include "RU380Labels/commands/CommandForm.h"
#include "RU380Labels/messaging/Brevane_XML_DTD.h"

namespace ru380labels {

class frmDimensionSet : public CommandForm {
public:
    frmDimensionSet() : CommandForm("frmDimensionSet", Controls::CommandOnly) {}

    // Command control event; the form handles no other.
    void Initialize() override;

    // The request: one empty DiagramUnitSet element naming the document and the unit set, its
    // values written as escaped attribute text.
    std::string UnitSetRequest(const std::string& sDocumentId, const std::string& sUnitSetName) const;

private:
    Brevane_XML_DTD m_oXML_DTD;
};

}  // namespace ru380labels
