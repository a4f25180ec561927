#pragma once
// What the one-shot label commands (Hide Labels, Show Labels) keep while they run: the
// application, the data server, its data services, the active document and its record; and the
// steps they share to end and to tell the user something.
#include <string>

#include "RU380Labels/commands/CommandForm.h"

namespace ru380labels {

inline constexpr const char* kNotAValidDocumentMessage = "The current document is not a valid for this command";

struct LabelCommandReferences {
    Ref<host::RADApplication> m_oRADApplication;
    Ref<host::IKXDwgApp> m_oDBserver;
    Ref<host::DataServices> m_oDataServices;
    Ref<host::DrawingDocument> m_oActiveDocument;
    Ref<host::DocumentRecord> m_oDocumentRecord;

    // Asks the form's host application for the data server first, then the application, the data
    // services, the active document and its record. Raises what fails; what was got is kept.
    void Obtain(CommandForm& form);
    void Release();
};

// The record of a document on the data server's object map: Nothing when it has none, 13 when
// the record is no document record.
Ref<host::DocumentRecord> DocumentRecordOf(const Ref<host::IKXDwgApp>& server,
                                           const Ref<host::DrawingDocument>& document);

// Ends a one-shot command: Interactive on the application it kept (left out when it never got
// one), the form hidden, Done. Each step runs even when one before it failed.
void EndOneShotCommand(CommandForm& form, const Ref<host::RADApplication>& application, const Trap& trap);

// An information box with one OK button.
void ShowInformation(const std::string& sMessage, const std::string& sTitle);

}  // namespace ru380labels
