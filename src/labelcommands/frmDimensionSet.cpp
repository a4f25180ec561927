/*
 * Lets the user pick a unit set for the active shared document and sends the choice in one
 * request. Initialize finds the document's record, shows the selector, has UnitSetRequest build
 * the text and passes it to QuickCommand, all within one trap. Without a shared document that has
 * a record it sends nothing and shows no message; EndCommand still runs.
 */
#include "RU380Labels/labelcommands/frmDimensionSet.h"

#include "RU380Labels/host/ClientObjects.h"
#include "RU380Labels/host/Platform.h"
#include "RU380Labels/messaging/DwgMgmtDataServices.h"

namespace ru380labels {

namespace {
const Trap kDimensionInitializeTrap{"frmDimensionSet:igCommand1_Initialize"};
}  // namespace

std::string frmDimensionSet::UnitSetRequest(const std::string& sDocumentId, const std::string& sUnitSetName) const {
    return "<DiagramUnitSet " + m_oXML_DTD.sDocumentId() + "=\"" + XmlAttributeText(sDocumentId) + "\" Name=\"" +
           XmlAttributeText(sUnitSetName) + "\" />";
}

void frmDimensionSet::Initialize() {
    Trapped(kDimensionInitializeTrap, [&] {
        const auto server = DBserver();
        const auto application = RADApplication();
        const auto document = application->ActiveDocument();
        if (document.IsNothing()) return;
        const auto record = server->ObjectMap()->Item(document);
        if (record.IsNothing()) return;
        const auto documentRecord = CastRef<host::DocumentRecord>(record);
        if (!documentRecord->IsShared()) return;
        auto selector = host::CreateObject<host::UnitSetSelector>(host::kUnitSetSelectorClass);
        selector->MultiSelect(false);
        // Whatever the selector answers, the request goes with the name it then reports.
        selector->Show(server->DataServices(), 0);
        // After Cancel this name is empty, and the request then carries an empty Name attribute,
        // which leaves the diagram's unit set unchanged.
        const std::string name = selector->SelectedName(1);
        const std::string request = UnitSetRequest(documentRecord->Id(), name);
        std::string response;
        QuickCommand(server->DataServices(), diagram_method::DiagramUnitSet, request, response, 0, "QuickCommand");
    });
    EndCommand(kDimensionInitializeTrap);
}

}  // namespace ru380labels
