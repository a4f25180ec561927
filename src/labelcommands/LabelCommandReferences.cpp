#include "RU380Labels/labelcommands/LabelCommandReferences.h"

#include "RU380Labels/host/Platform.h"

namespace ru380labels {

void LabelCommandReferences::Obtain(CommandForm& form) {
    m_oDBserver = form.DBserver();
    m_oRADApplication = form.RADApplication();
    m_oDataServices = m_oDBserver->DataServices();
    m_oActiveDocument = m_oRADApplication->ActiveDocument();
    m_oDocumentRecord = DocumentRecordOf(m_oDBserver, m_oActiveDocument);
}

void LabelCommandReferences::Release() {
    m_oRADApplication.Release();
    m_oDBserver.Release();
    m_oDataServices.Release();
    m_oActiveDocument.Release();
    m_oDocumentRecord.Release();
}

Ref<host::DocumentRecord> DocumentRecordOf(const Ref<host::IKXDwgApp>& server,
                                           const Ref<host::DrawingDocument>& document) {
    return CastRef<host::DocumentRecord>(server->ObjectMap()->Item(document));
}

void EndOneShotCommand(CommandForm& form, const Ref<host::RADApplication>& application, const Trap& trap) {
    // Without the application there is nothing to make interactive; the form must still go and
    // the command still end, or the editor would wait for it for good.
    if (application) Trapped(trap, [&] { application->Interactive(true); });
    form.EndCommand(trap, CommandForm::Ending{.interactive = false, .hide = true});
}

void ShowInformation(const std::string& sMessage, const std::string& sTitle) {
    host::Platform()->MsgBox(sMessage, host::mb::OKOnly | host::mb::Information, sTitle);
}

}  // namespace ru380labels
