/*
 * Guides one copy from the user's selection to the data server. Initialize fetches the host
 * objects, tests document, selection and record in turn and hands a fitting label to
 * CopyLabelCase, which asks for the destination and passes four ids to ExecuteCopy. The three
 * stages have traps of their own, so a failure is reported under the stage where it arose. The
 * member references are filled first because the messages, the selector and the request depend on
 * them; Terminate releases them.
 */
#include "RU380Labels/labelcommands/frmCopyLabelCase.h"

#include "RU380Labels/host/ClientObjects.h"
#include "RU380Labels/labelcommands/LabelCommandReferences.h"
#include "RU380Labels/labelcommands/OstrelQuery.h"
#include "RU380Labels/messaging/DwgMgmtDataServices.h"

namespace ru380labels {

namespace {
constexpr const char* kNoDocument = "A document must be active before this command can operate";
constexpr const char* kNoLabel = "A label must be selected before this command can operate";
constexpr const char* kNotSingle = "The current selection must be a single label before this command can operate";
constexpr const char* kSelectorTitle = "Copy: Select Destination Case";

const Trap kCopyCaseInitializeTrap{"igCommand1_Initialize"};
const Trap kCopyTrap{"CopyLabelCase"};
const Trap kExecuteTrap{"ExecuteCopy"};
}  // namespace

void frmCopyLabelCase::Initialize() {
    Trapped(kCopyCaseInitializeTrap, [&] {
        m_oDBserver = DBserver();
        m_oRADApplication = RADApplication();
        m_oDataServices = m_oDBserver->DataServices();
        const auto document = m_oRADApplication->ActiveDocument();
        // Such a return leaves just the trapped body, so EndCommand below still runs after a
        // message.
        if (document.IsNothing()) return ShowCommandMessage(kNoDocument);
        const auto selection = m_oRADApplication->SelectSet();
        if (selection.IsNothing()) return ShowCommandMessage(kNoLabel);
        m_oDocumentRecord = CastRef<host::DocumentRecord>(m_oDBserver->ObjectMap()->Item(document));
        const int32_t count = selection->Count();
        // Two labels get the message about a single label, while an empty select set gets the same
        // message as a missing one.
        if (count > 1) return ShowCommandMessage(kNotSingle);
        if (count < 1) return ShowCommandMessage(kNoLabel);
        const auto object = selection->Item(1);
        if (object->Type() != host::kTypeSymbol) return ShowCommandMessage(kNoLabel);
        const auto record = m_oDBserver->ObjectMap()->Item(object);
        if (record.IsNothing()) return ShowCommandMessage(kNoLabel);
        // A record that is not a label makes this cast fail, and the trap of Initialize reports
        // it.
        auto label = CastRef<host::LabelRecord>(record);
        CopyLabelCase(label);
    });
    EndCommand(kCopyCaseInitializeTrap, Ending{.interactive = false, .hide = false});
}

void frmCopyLabelCase::Terminate() {
    m_oRADApplication.Release();
    m_oDBserver.Release();
    m_oDataServices.Release();
    m_oDocumentRecord.Release();
}

void frmCopyLabelCase::CopyLabelCase(Ref<host::LabelRecord>& oLabel) {
    Trapped(kCopyTrap, [&] {
        const auto item = CastRef<host::ItemRecord>(oLabel);
        if (!item->IsEditable()) return;
        auto selector = host::CreateObject<host::CaseSelector>(host::kCaseSelectorClass);
        selector->MultiSelect(false);
        // An id without a usable number gives no value here: " 3 " preselects case 3, "winter"
        // preselects nothing.
        if (const auto initial = CaseNumber(oLabel->CaseId())) {
            selector->InitialCaseId(*initial);
            selector->UseInitialCase(true);
        } else {
            // A selector remembers its last use: without this it would preselect that case.
            selector->UseInitialCase(false);
        }
        selector->Title(kSelectorTitle);
        // The selector loads its cases as it shows, and has a first choice whenever it answers true.
        if (!selector->Show(m_oDataServices, m_oRADApplication->hwnd())) return;
        std::string documentId = m_oDocumentRecord->Id();
        std::string labelSymbolId = item->ServerId();
        // The source is asked for separately from CaseId, which may be blank: such a label
        // preselects nothing, yet its request still names the case it shows.
        std::string fromCaseId = oLabel->SourceCaseId();
        // Choices count from 1, and with MultiSelect off the first one is the user's choice.
        std::string toCaseId = std::to_string(selector->SelectedCaseId(1));
        ExecuteCopy(documentId, labelSymbolId, fromCaseId, toCaseId);
    });
}

void frmCopyLabelCase::ExecuteCopy(std::string& sDocumentId, std::string& sLabelSymbolId, std::string& sFromCaseId,
                                   std::string& sToCaseId) {
    Ref<host::DataServiceCall> call;
    // Building the request lies inside the try as well, so a failure there is handled like a
    // refusal by the server.
    try {
        call = NewStructuredCall(m_oDataServices, diagram_method::CopyLabelCase, "CopyLabelCase",
                                 {{"DocumentId", Variant(sDocumentId)},
                                  {"LabelSymbolId", Variant(sLabelSymbolId)},
                                  {"FromCaseId", Variant(sFromCaseId)},
                                  {"ToCaseId", Variant(sToCaseId)}});
        call->Execute(0);
    } catch (...) {
        // The failure is captured before anything else is called, because both the report and the
        // display need its text.
        const Failure failure = CurrentFailure();
        Report(kExecuteTrap, failure);
        // A failing error display is not trapped here: the caller's trap reports it.
        auto display = host::CreateObject<host::ErrorDisplay>(host::kErrorDisplayClass);
        // The heading is read before the owner: arguments are evaluated in no fixed order.
        const std::string heading = m_oDBserver->Title() + " (Server)";
        const int64_t owner = m_oDBserver->Application()->hwnd();
        display->Show(failure.Description(), heading, Variant(), owner);
    }
}

void frmCopyLabelCase::ShowCommandMessage(const std::string& sMessage) {
    ShowInformation(sMessage, m_oDBserver->Title() + " - Copy Label Case");
}

}  // namespace ru380labels
