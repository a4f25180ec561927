#pragma once
// The Hide Labels command: tells the data server which of the selected labels of the active
// document to hide, in one request, and ends. It changes no drawing object itself.
#include <string>

#include "commands/CommandForm.h"
#include "messaging/Brevane_XML_DTD.h"

namespace ru380labels {

inline constexpr const char* kNotAValidDocumentMessage = "The current document is not a valid for this command";
inline constexpr const char* kNoLabelsSelectedMessage = "There are no labels in the current selection";

class frmHideLabel : public CommandForm, public host::MouseControlEvents {
public:
    frmHideLabel() : CommandForm("frmHideLabel", Controls::WithMouse) {}

    void Initialize() override;
    void Terminate() override { ReleaseReferences(); }
    void MouseDown(const host::MouseEventArgs& e) override;

    // True when every reference the command needs was obtained.
    bool Initialise();
    // True when a hide request was sent (whether the server accepted it or not).
    bool HideCurrentSelection();
    // The object's record when the object is a label, otherwise Nothing.
    Ref<host::ItemRecord> GuardLabel(Ref<host::DrawingObject>& oObject);
    void ShowCommandMessage(const std::string& sMessage);
    void ReleaseReferences();

private:
    Ref<host::RADApplication> m_oRADApplication;
    Ref<host::IKXDwgApp> m_oDBserver;
    Ref<host::DataServices> m_oDataServices;
    Ref<host::DrawingDocument> m_oActiveDocument;
    Ref<host::DocumentRecord> m_oDocumentRecord;
    Brevane_XML_DTD m_oXML_DTD;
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
