#include "labelcommands/frmHideLabel.h"

#include <pugixml.hpp>

#include "fields/Labels.h"
#include "host/Platform.h"
#include "messaging/DwgMgmtDataServices.h"

namespace ru380labels {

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

void frmHideLabel::Initialize() {
    const Trap trap{"frmHideLabel::igCommand1_Initialize"};
    Trapped(trap, [&] {
        igMouse1()->Setting63(false);
        if (!Initialise()) return;
        if (!IsValidSharedDocument(m_oDocumentRecord)) {
            ShowCommandMessage(kNotAValidDocumentMessage);
            return;
        }
        if (!HideCurrentSelection()) ShowCommandMessage(kNoLabelsSelectedMessage);
    });
    EndOneShotCommand(*this, m_oRADApplication, trap);
}

void frmHideLabel::MouseDown(const host::MouseEventArgs& e) {
    if (e.Button != 2) return;
    EndCommand(Trap{"frmHideLabel::igMouse1_MouseDown"});
}

bool frmHideLabel::Initialise() {
    return Trapped(Trap{"frmHideLabel::Initialise"}, [&] {
        m_oDBserver = DBserver();
        m_oRADApplication = RADApplication();
        m_oDataServices = m_oDBserver->DataServices();
        m_oActiveDocument = m_oRADApplication->ActiveDocument();
        m_oDocumentRecord = DocumentRecordOf(m_oDBserver, m_oActiveDocument);
    });
}

bool frmHideLabel::HideCurrentSelection() {
    bool sent = false;
    Trapped(Trap{"frmHideLabel::HideCurrentSelection"}, [&] {
        pugi::xml_document doc;
        auto root = doc.append_child(m_oXML_DTD.sHideLabels().c_str());
        root.append_attribute(m_oXML_DTD.sDocumentId().c_str()).set_value(m_oDocumentRecord->Id().c_str());
        int count = 0;
        const auto selection = m_oRADApplication->SelectSet();
        const int32_t n = selection->Count();
        for (int32_t i = 1; i <= n; ++i) {
            Ref<host::DrawingObject> object = selection->Item(i);
            const auto record = GuardLabel(object);
            if (!record) continue;
            auto label = root.append_child(m_oXML_DTD.sLabel().c_str());
            label.append_attribute(m_oXML_DTD.sServerId().c_str()).set_value(record->ServerId().c_str());
            ++count;
        }
        if (count == 0) return;
        std::string response;
        QuickCommand(m_oDataServices, diagram_method::HideLabels, SerialiseRequest(doc), response, 0, "Hide Labels");
        sent = true;
    });
    return sent;
}

Ref<host::ItemRecord> frmHideLabel::GuardLabel(Ref<host::DrawingObject>& oObject) {
    Ref<host::ItemRecord> result;
    if (oObject.IsNothing()) return result;
    Trapped(Trap{"frmHideLabel::GuardLabel"}, [&] {
        // An object without a record is a failure too: its kind cannot be read.
        const auto record = CastRef<host::ItemRecord>(m_oDBserver->ObjectMap()->Item(oObject));
        if (record->Kind() == host::kKindLabel) result = record;
    });
    return result;
}

void frmHideLabel::ShowCommandMessage(const std::string& sMessage) {
    ShowInformation(sMessage, m_oDBserver->Title() + " - Hide Labels");
}

void frmHideLabel::ReleaseReferences() {
    m_oRADApplication.Release();
    m_oDBserver.Release();
    m_oDataServices.Release();
    m_oActiveDocument.Release();
    m_oDocumentRecord.Release();
}

}  // namespace ru380labels
