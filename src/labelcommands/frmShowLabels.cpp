/*
 * A one-shot command that brings hidden labels back: all its work is done in Initialize, after
 * which the command ends. It asks the data service for the document's hidden labels, lists them in
 * a modal form and sends the ones the user selects back in a second request. The references
 * obtained first serve every later step, including the title of the messages.
 */
#include "RU380Labels/labelcommands/frmShowLabels.h"

#include <memory>
#include <pugixml.hpp>

#include "RU380Labels/base/Text.h"
#include "RU380Labels/fields/Labels.h"
#include "RU380Labels/labelcommands/frmHiddenLabels.h"
#include "RU380Labels/labelcommands/LabelCommandReferences.h"
#include "RU380Labels/messaging/DwgMgmtDataServices.h"

namespace ru380labels {

namespace {
constexpr const char* kShowLabelsSource = "frmShowLabels";

// Keeps a missing attribute apart from an empty one: the first gives Null, the second an empty
// string.
Variant AttributeValue(const pugi::xml_node& node, const std::string& name) {
    const auto a = node.attribute(name.c_str());
    return a ? Variant(std::string(a.value())) : Variant(Null{});
}
}  // namespace

void frmShowLabels::Initialize() {
    const Trap trap{"frmShowLabels::igCommand1_Initialize"};
    Trapped(trap, [&] {
        // Initialise has a trap of its own, so a failure there only needs to stop the work here.
        if (!Initialise()) return;
        if (IsValidSharedDocument(m_refs.m_oDocumentRecord))
            ShowLabels();
        else
            ShowCommandMessage(kNotAValidDocumentMessage);
    });
    // Outside the trapped block, so the command ends after an early return or a failure too.
    EndOneShotCommand(*this, m_refs.m_oRADApplication, trap);
}

bool frmShowLabels::Initialise() {
    return Trapped(Trap{"frmShowLabel::Initialise"}, [&] {
        m_refs.Obtain(*this);
    });
}

std::string frmShowLabels::ListRequest(const std::string& sDocumentId) const {
    return "<" + m_oXML_DTD.sListHiddenLabels() + " " + m_oXML_DTD.sDocumentId() + "=\"" +
           XmlAttributeText(sDocumentId) + "\"/>";
}

// The form is declared outside the trap so that it can be unloaded even when a step after its
// creation fails.
void frmShowLabels::ShowLabels() {
    std::unique_ptr<frmHiddenLabels> frmHidden;
    Trapped(Trap{"frmShowLabel::ShowLabels"}, [&] {
        const std::string documentId = m_refs.m_oDocumentRecord->Id();
        std::string response;
        if (!QuickCommand(m_refs.m_oDataServices, diagram_method::ListHiddenLabels, ListRequest(documentId), response, 0,
                          "List Hidden Labels"))
            return;
        // A blank reply means no hidden labels and is tested first, since it could not be parsed
        // as XML.
        if (Trim(response).empty()) {
            ShowInformation(kNoHiddenLabelsMessage, m_refs.m_oDBserver->Title());
            return;
        }
        pugi::xml_document reply;
        LoadServiceReply(reply, response, true);
        pugi::xml_node oXMLNode = reply.document_element().first_child();
        if (!oXMLNode) {
            ShowInformation(kNoHiddenLabelsMessage, m_refs.m_oDBserver->Title());
            return;
        }
        for (; oXMLNode; oXMLNode = oXMLNode.next_sibling()) {
            if (oXMLNode.type() != pugi::node_element)
                Raise(err::TypeMismatch, kShowLabelsSource, "An entry of the hidden-labels list is not an element");
            // The id is required, while the other three attributes may be missing and are then
            // passed on as Null.
            const auto idAttribute = oXMLNode.attribute(m_oXML_DTD.sLabelSymbolId().c_str());
            if (!idAttribute)
                Raise(err::InvalidUseOfNull, kShowLabelsSource,
                      std::string("An entry of the hidden-labels list lacks ") + m_oXML_DTD.sLabelSymbolId());
            std::string sID = idAttribute.value();
            Variant vTemplateName = AttributeValue(oXMLNode, m_oXML_DTD.sTemplateName());
            Trace("vDocName = oXMLNode.getAttribute(XML_DTD.sName)");
            Variant vDocName = AttributeValue(oXMLNode, m_oXML_DTD.sName());
            Trace("vAttachedTo = oXMLNode.getAttribute(XML_DTD.sAttachedTo)");
            Variant vAttachedTo = AttributeValue(oXMLNode, m_oXML_DTD.sAttachedTo());
            Trace("frmHidden.AddLabel sID, vTemplateName, vDocName, vAttachedTo");
            // Created with the first entry. The loop runs at least once, because an empty list has
            // returned above, so the form exists when Show is called.
            if (!frmHidden) frmHidden = std::make_unique<frmHiddenLabels>();
            frmHidden->AddLabel(sID, vTemplateName, vDocName, vAttachedTo);
        }
        frmHidden->Show(true, hWnd());
        // Read after the modal form has closed and before it is unloaded; with nothing selected,
        // no request is sent.
        const auto selections = frmHidden->Selections();
        if (selections.empty()) return;
        pugi::xml_document request;
        auto root = request.append_child(m_oXML_DTD.sShowLabels().c_str());
        root.append_attribute(m_oXML_DTD.sDocumentId().c_str()).set_value(documentId.c_str());
        for (std::string id : selections) {
            auto label = root.append_child(m_oXML_DTD.sLabel().c_str());
            label.append_attribute(m_oXML_DTD.sServerId().c_str()).set_value(StripQuotes(id).c_str());
        }
        std::string unused;
        QuickCommand(m_refs.m_oDataServices, diagram_method::ShowLabels, SerialiseRequest(request), unused, 0, "Show Labels");
    });
    // A failure to unload is ignored, as the work is already over.
    if (frmHidden) IgnoringFailures([&] { frmHidden->Unload(); });
}

// Needs the data server reference for its title, so it may be called only after Initialise has
// succeeded.
void frmShowLabels::ShowCommandMessage(const std::string& sMessage) {
    ShowInformation(sMessage, m_refs.m_oDBserver->Title() + " - Show Labels");
}

void frmShowLabels::ReleaseReferences() { m_refs.Release(); }

}  // namespace ru380labels
