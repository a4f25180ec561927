/*
 * Runs the hide command in a single pass: it obtains its references, checks the active document,
 * gathers the selected labels into one XML request, sends it and ends. Initialize drives all of
 * this and ends the command on every path, whether the request was sent, refused or never built. A
 * failure is caught by the trap of the step it happened in, so the steps after it can still run.
 */
#include "RU380Labels/labelcommands/frmHideLabel.h"

#include <pugixml.hpp>

#include "RU380Labels/fields/Labels.h"
#include "RU380Labels/messaging/DwgMgmtDataServices.h"

namespace ru380labels {

void frmHideLabel::Initialize() {
    const Trap trap{"frmHideLabel::igCommand1_Initialize"};
    // The early returns leave only this lambda, so the ending call below it still runs. When
    // Initialise fails, no message is shown: the failure has already been reported and the message
    // title needs the data server.
    Trapped(trap, [&] {
        igMouse1()->Setting63(false);
        if (!Initialise()) return;
        if (!IsValidSharedDocument(m_refs.m_oDocumentRecord)) {
            ShowCommandMessage(kNotAValidDocumentMessage);
            return;
        }
        if (!HideCurrentSelection()) ShowCommandMessage(kNoLabelsSelectedMessage);
    });
    EndOneShotCommand(*this, m_refs.m_oRADApplication, trap);
}

void frmHideLabel::MouseDown(const host::MouseEventArgs& e) {
    if (e.Button != 2) return;
    EndCommand(Trap{"frmHideLabel::igMouse1_MouseDown"});
}

bool frmHideLabel::Initialise() {
    return Trapped(Trap{"frmHideLabel::Initialise"}, [&] {
        m_refs.Obtain(*this);
    });
}

// A failure before the request is sent, such as a missing select set, also leaves the result
// false, so Initialize then shows the message that no labels are selected.
bool frmHideLabel::HideCurrentSelection() {
    bool sent = false;
    Trapped(Trap{"frmHideLabel::HideCurrentSelection"}, [&] {
        pugi::xml_document doc;
        auto root = doc.append_child(m_oXML_DTD.sHideLabels().c_str());
        root.append_attribute(m_oXML_DTD.sDocumentId().c_str()).set_value(m_refs.m_oDocumentRecord->Id().c_str());
        int count = 0;
        const auto selection = m_refs.m_oRADApplication->SelectSet();
        const int32_t n = selection->Count();
        for (int32_t i = 1; i <= n; ++i) {
            Ref<host::DrawingObject> object = selection->Item(i);
            // GuardLabel traps its own failures, so an object without a record is reported and
            // skipped while the labels after it still go into the request.
            const auto record = GuardLabel(object);
            if (!record) continue;
            auto label = root.append_child(m_oXML_DTD.sLabel().c_str());
            label.append_attribute(m_oXML_DTD.sServerId().c_str()).set_value(record->ServerId().c_str());
            ++count;
        }
        if (count == 0) return;
        std::string response;
        QuickCommand(m_refs.m_oDataServices, diagram_method::HideLabels, SerialiseRequest(doc), response, 0, "Hide Labels");
        // Reached also when the server rejects the request, so the message about missing labels is
        // not shown on top of the server's own failure.
        sent = true;
    });
    return sent;
}

Ref<host::ItemRecord> frmHideLabel::GuardLabel(Ref<host::DrawingObject>& oObject) {
    Ref<host::ItemRecord> result;
    if (oObject.IsNothing()) return result;
    Trapped(Trap{"frmHideLabel::GuardLabel"}, [&] {
        // An object without a record is a failure too: its kind cannot be read.
        const auto record = CastRef<host::ItemRecord>(m_refs.m_oDBserver->ObjectMap()->Item(oObject));
        if (record->Kind() == host::kKindLabel) result = record;
    });
    return result;
}

void frmHideLabel::ShowCommandMessage(const std::string& sMessage) {
    ShowInformation(sMessage, m_refs.m_oDBserver->Title() + " - Hide Labels");
}

void frmHideLabel::ReleaseReferences() { m_refs.Release(); }

}  // namespace ru380labels
