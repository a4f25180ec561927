/*
 * Gives one process case to the labels selected on the active document. Initialize runs the whole
 * command: it collects the host references, checks the selection and the document, opens a batch
 * on the document's record, asks for a case, writes it to the labels and commits. The selection is
 * walked up to three times, to find a label, to find the shared case and to assign the choice, and
 * GuardLabel decides on each walk which objects count. Each stage has its own trap, so a failure
 * inside one is reported there and its caller goes on.
 */
#include "RU380Labels/labelcommands/frmCaseSelect.h"

#include "RU380Labels/base/Text.h"
#include "RU380Labels/labelcommands/LabelCommandReferences.h"
#include "RU380Labels/labelcommands/OstrelQuery.h"

namespace ru380labels {

namespace {
constexpr const char* kNoLabels = "There are no labels in the current selection";
constexpr const char* kReadOnly =
    "The current document is read only, the command cannot change the case of the selected labels";

const Trap kCaseSelectInitializeTrap{"igCommand1_Initialize"};
const Trap kCurrentSelectionTrap{"cmdCaseSelect::SetCaseOfCurrentSelection "};
const Trap kSelectedLabelsTrap{"cmdSetCase:SetCaseofSelectedLabels"};
const Trap kLabelsInSelectionTrap{"cmdSetCase:LabelsInCurrentSelection"};
const Trap kGuardLabelTrap{"cmdSetCase::GuardLabel"};

// Visits the selected objects in enumeration order until the visitor answers false.
template <class Visit>
void ForEachSelected(const Ref<host::SelectSet>& selection, Visit&& visit) {
    // The count is read once and Item is 1-based, so a visitor must not add or remove selected
    // objects.
    const int32_t count = selection->Count();
    for (int32_t i = 1; i <= count; ++i) {
        Ref<host::DrawingObject> object = selection->Item(i);
        if (!visit(object)) return;
    }
}
}  // namespace

void frmCaseSelect::Initialize() {
    // The early returns leave only this lambda, so EndCommand below still runs after a refusal or
    // a failure.
    Trapped(kCaseSelectInitializeTrap, [&] {
        m_oDBserver = DBserver();
        m_oRADApplication = RADApplication();
        m_oDataServices = m_oDBserver->DataServices();
        if (m_oRADApplication->SelectSet().IsNothing()) return ShowCommandMessage(kNoLabels);
        const auto record = m_oDBserver->ObjectMap()->Item(m_oRADApplication->ActiveDocument());
        if (record.IsNothing()) return;
        const auto document = CastRef<host::DocumentRecord>(record);
        if (!document->IsShared()) return;
        if (document->IsReadOnly()) return ShowCommandMessage(kReadOnly);
        // Checked before Begin, so a selection without labels opens no batch.
        if (!LabelsInCurrentSelection()) return ShowCommandMessage(kNoLabels);
        const auto transaction = CastRef<host::DocumentTransaction>(record);
        transaction->Begin();
        // The batch is closed whatever happened inside: what was registered is committed.
        SetCaseOfCurrentSelection(transaction);
        transaction->Commit();
    });
    EndCommand(kCaseSelectInitializeTrap, Ending{.interactive = false, .hide = false});
}

void frmCaseSelect::Terminate() {
    m_oRADApplication.Release();
    m_oDBserver.Release();
    m_oDataServices.Release();
}

bool frmCaseSelect::SetCaseOfCurrentSelection(const Ref<host::DocumentTransaction>& oTransaction) {
    return Trapped(kCurrentSelectionTrap, [&] {
        std::string common;
        bool any = false, differ = false;
        ForEachSelected(m_oRADApplication->SelectSet(), [&](Ref<host::DrawingObject>& object) {
            const auto record = GuardLabel(object);
            if (record.IsNothing()) return true;
            const std::string id = Trim(CastRef<host::LabelRecord>(record)->CaseId());
            if (!any) {
                common = id;
                any = true;
                return true;
            }
            // With "2", "3", "2" the second label sets differ and ends the walk; the selector then
            // gets "" and preselects nothing. A blank id counts as a value, so "" next to "2" also
            // differs.
            differ = id != common;
            return !differ;
        });
        const std::string chosen = SelectACase(m_oDataServices, differ ? std::string() : common, 0);
        if (!chosen.empty()) SetCaseofSelectedLabels(oTransaction, chosen);
    });
}

bool frmCaseSelect::SetCaseofSelectedLabels(const Ref<host::DocumentTransaction>& oTransaction,
                                            const std::string& sCaseId) {
    return Trapped(kSelectedLabelsTrap, [&] {
        ForEachSelected(m_oRADApplication->SelectSet(), [&](Ref<host::DrawingObject>& object) {
            const auto record = GuardLabel(object);
            if (record.IsNothing()) return true;
            // SetCase comes before AddChange: if it fails, this record is not registered and the
            // walk ends, leaving later labels unchanged while earlier ones stay in the batch.
            CastRef<host::LabelRecord>(record)->SetCase(sCaseId);
            Variant unused;
            oTransaction->AddChange(record, unused);
            return true;
        });
    });
}

bool frmCaseSelect::LabelsInCurrentSelection() {
    bool found = false;
    const bool ran = Trapped(kLabelsInSelectionTrap, [&] {
        ForEachSelected(m_oRADApplication->SelectSet(), [&](Ref<host::DrawingObject>& object) {
            found = !GuardLabel(object).IsNothing();
            return !found;
        });
    });
    return ran && found;
}

Ref<host::ItemRecord> frmCaseSelect::GuardLabel(Ref<host::DrawingObject>& oObject) {
    if (oObject.IsNothing()) return {};
    Ref<host::ItemRecord> label;
    // The failure is trapped per object, so label stays Nothing and the caller's walk moves on to
    // the next object.
    Trapped(kGuardLabelTrap, [&] {
        // An object without a record fails here: its kind cannot be read.
        const auto record = CastRef<host::ItemRecord>(m_oDBserver->ObjectMap()->Item(oObject));
        if (record->Kind() == host::kKindLabel) label = record;
    });
    return label;
}

void frmCaseSelect::ShowCommandMessage(const std::string& sMessage) {
    ShowInformation(sMessage, m_oDBserver->Title() + " - Set Case");
}

void frmCaseSelect::CloseFromWindowMenu() {
    // Uses the form's host application because m_oRADApplication is filled only by Initialize,
    // which need not have run when the form is closed.
    HostApplication()->Interactive(true);
    igCommand1()->Done(true);
}

}  // namespace ru380labels
