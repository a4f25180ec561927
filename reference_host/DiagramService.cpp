/*
 * Answers XML requests about the data server's labels and documents: hiding, showing and listing
 * labels, setting a document's unit set, copying a label's values from case to case, and listing a
 * field's options. Handle picks the operation by name and a short-lived Methods object carries it
 * out on the server. A request that changes data is checked in full, then handed to the server's
 * Keep, and only then applied in memory, so a refusal or a failed write leaves the records as they
 * were. What cannot be done is raised as a Failure, not answered. The service is installed in the
 * server's table of components and can be fetched back from there.
 */
#include "RU380Labels/reference_host/DiagramService.h"

#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <vector>

#include "RU380Labels/base/Text.h"
#include "RU380Labels/reference_host/Faults.h"
#include "RU380Labels/reference_host/ReferenceHost.h"

namespace ru380labels::reference {

namespace {

constexpr const char* kPrefix = "DwgAppDiagram::";

// Declared as not returning, so that Case can end in it without a return value and the checks need
// no else.
[[noreturn]] void Reject(const std::string& description) {
    Raise(kDiagramServiceRejected, kDiagramComponentName, description);
}

}  // namespace

// Escapes and character references are read; a document type declaration is refused, so no
// entity of the sender's can be declared, let alone expanded.
pugi::xml_node ReadDiagramRequest(pugi::xml_document& doc, const std::string& request, const std::string& element) {
    // parse_doctype is there for the refusal below: without it pugixml skips a declaration
    // silently and the loop would have no node to find.
    const unsigned flags = pugi::parse_escapes | pugi::parse_wconv_attribute | pugi::parse_eol | pugi::parse_doctype;
    const auto result = doc.load_buffer(request.data(), request.size(), flags, pugi::encoding_utf8);
    if (!result)
        Reject("The " + element + " request is not well-formed XML: " + result.description() + " at offset " +
               std::to_string(result.offset));
    int elements = 0;
    for (const auto& n : doc.children()) {
        if (n.type() == pugi::node_doctype) Reject("The " + element + " request may not declare a document type");
        if (n.type() == pugi::node_element) ++elements;
    }
    // Two elements side by side count 2 and are refused, so the document element taken next is the
    // only one.
    if (elements != 1) Reject("The " + element + " request must be one element");
    const auto root = doc.document_element();
    if (element != root.name())
        Reject("The " + element + " request must be a " + element + " element, not " + root.name());
    // The node points into doc, so the caller has to keep doc alive as long as it uses the node.
    return root;
}

namespace {

// Only a missing attribute is refused. One that is present but empty comes back as an empty
// string, which DiagramUnitSet gives a meaning of its own.
std::string Required(const pugi::xml_node& e, const char* attribute) {
    const auto a = e.attribute(attribute);
    if (!a) Reject(std::string("The ") + e.name() + " element lacks the attribute " + attribute);
    return a.value();
}

// Written without indentation, line breaks between elements or an XML declaration, so an answer is
// the bare element.
std::string Serialise(const pugi::xml_document& doc) {
    std::ostringstream os;
    doc.save(os, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return os.str();
}

// Made anew for each call and without state of its own. It holds only a reference, so the caller
// must keep the server alive meanwhile.
class Methods {
public:
    explicit Methods(RefDataServer& server) : s_(server) {}

    std::string HideLabels(const std::string& request) { return SetHidden(request, "HideLabels", true); }
    std::string ShowLabels(const std::string& request) { return SetHidden(request, "ShowLabels", false); }

    std::string ListHiddenLabels(const std::string& request) {
        pugi::xml_document in;
        const auto root = ReadDiagramRequest(in, request, "ListHiddenLabels");
        const auto document = DocumentRecord(Required(root, "DocumentId"));
        pugi::xml_document out;
        auto list = out.append_child("HiddenLabels");
        list.append_attribute("DocumentId").set_value(document->id.c_str());
        for (const auto& label : s_.itemRecords) {
            // The document asked for only selects the labels. A label hidden on documents A and B
            // is listed twice when A is asked for, once with the name of each.
            if (label->kind != host::kKindLabel || !label->hiddenOn.count(document->id)) continue;
            // One entry per document the label is hidden on, in the server's order of documents.
            for (const auto& d : s_.documentRecords) {
                if (!label->hiddenOn.count(d->id)) continue;
                auto e = list.append_child("Label");
                e.append_attribute("LabelSymbolId").set_value(label->serverId.c_str());
                e.append_attribute("TemplateName").set_value(label->templateName.c_str());
                e.append_attribute("Name").set_value(d->name.c_str());
                // Left out altogether, not written empty, when the label is attached to nothing.
                if (!label->attachedTo.empty()) e.append_attribute("AttachedTo").set_value(label->attachedTo.c_str());
            }
        }
        return Serialise(out);
    }

    std::string DiagramUnitSet(const std::string& request) {
        pugi::xml_document in;
        const auto root = ReadDiagramRequest(in, request, "DiagramUnitSet");
        const auto document = DocumentRecord(Required(root, "DocumentId"));
        const std::string name = Required(root, "Name");
        // Checked before the name is looked at, so a read-only document is refused even when the
        // name is empty and nothing would change.
        Writable(document);
        // The selector reports no name when the user cancelled: the diagram keeps its unit set.
        if (!name.empty()) {
            bool known = false;
            for (const auto& u : s_.unitSets) known = known || u == name;
            if (!known) Reject("There is no unit set \"" + name + "\"");
            // Kept first: if Keep raises, the document still has its old unit set.
            StoredChanges kept;
            kept.unitSets.emplace_back(document->id, name);
            s_.Keep(kept);
            document->unitSet = name;
        }
        pugi::xml_document out;
        auto e = out.append_child("DiagramUnitSet");
        e.append_attribute("DocumentId").set_value(document->id.c_str());
        // Tells the unit set now in force. After an empty name that is the old one, so the sender
        // learns what the diagram still uses.
        e.append_attribute("Name").set_value(document->unitSet.c_str());
        return Serialise(out);
    }

    std::string CopyLabelCase(const std::string& request) {
        pugi::xml_document in;
        const auto root = ReadDiagramRequest(in, request, "CopyLabelCase");
        const auto document = DocumentRecord(Required(root, "DocumentId"));
        const auto label = Label(Required(root, "LabelSymbolId"));
        const std::string from = Case(Required(root, "FromCaseId"));
        const std::string to = Case(Required(root, "ToCaseId"));
        Writable(document);
        // The new stored states are kept before any is changed.
        std::vector<std::pair<Ref<RefFieldRecord>, FieldState>> copies;
        for (auto& [id, field] : label->fields) {
            // A field without a value in the source case is passed over; what it has in the target
            // case stays and it is not counted.
            const auto it = field->Stored().values.find(from);
            if (it == field->Stored().values.end()) continue;
            // The whole stored state is copied and only the target case replaced: with 20 in case
            // 1 and 10 in case 3, copying 1 to 3 gives 20 in both. The iterator points into the
            // stored state, not the copy, so adding a key to the copy does not disturb it.
            copies.emplace_back(field, field->Stored());
            copies.back().second.values[to] = it->second;
        }
        StoredChanges kept;
        // Only addresses of the states go into the change set, so the list of copies must not grow
        // or be moved from until Keep has returned.
        for (const auto& [field, state] : copies) kept.fields.push_back({label->serverId, &state, nullptr});
        s_.Keep(kept);
        int copied = 0;
        for (auto& [field, state] : copies) {
            // Taken out before the move below, which leaves the state without content to rely on.
            const Variant value = state.values.at(to);
            field->Stored() = std::move(state);
            // The working copy too: committing a pending edit must not bring the old value back.
            if (field->Editing()) field->Edit().values[to] = value;
            ++copied;
        }
        pugi::xml_document out;
        auto e = out.append_child("CopyLabelCase");
        e.append_attribute("DocumentId").set_value(document->id.c_str());
        e.append_attribute("LabelSymbolId").set_value(label->serverId.c_str());
        e.append_attribute("Values").set_value(copied);
        return Serialise(out);
    }

    std::string QueryFieldEnum(const std::string& request) {
        pugi::xml_document in;
        const auto root = ReadDiagramRequest(in, request, "QueryFieldEnum");
        // Called for its check alone; an unknown document is refused though the answer does not
        // depend on it. In the same way Status must be present but its value is not used.
        DocumentRecord(Required(root, "DocumentId"));
        Required(root, "Status");
        const auto label = Label(Required(root, "LabelId"));
        const std::string fieldId = Required(root, "FieldId");
        const auto it = label->fields.find(fieldId);
        if (it == label->fields.end()) Reject("The label " + label->serverId + " has no field \"" + fieldId + "\"");
        pugi::xml_document out;
        auto options = out.append_child("Options");
        options.append_attribute("FieldId").set_value(fieldId.c_str());
        // A field that has no options gives an empty Options element, unlike an unknown field,
        // which is refused.
        for (const auto& o : it->second->Stored().serverOptions)
            options.append_child("Option").append_child(pugi::node_pcdata).set_value(o.c_str());
        return Serialise(out);
    }

private:
    RefDataServer& s_;

    // The result is not null: an unknown id is rejected here, so callers use it unchecked. Label
    // below works the same way.
    Ref<RefDocumentRecord> DocumentRecord(const std::string& id) {
        auto d = s_.FindDocumentRecord(id);
        if (!d) Reject("There is no document with the id \"" + id + "\"");
        return d;
    }

    // Stored data is changed through a document only while it is writable, as with batches.
    static void Writable(const Ref<RefDocumentRecord>& document) {
        if (document->readOnly) Reject("The document " + document->name + " is read-only");
    }

    Ref<RefItemRecord> Label(const std::string& serverId) {
        auto r = s_.FindItemRecord(serverId);
        if (!r) Reject("There is no label \"" + serverId + "\"");
        if (r->kind != host::kKindLabel) Reject("\"" + serverId + "\" is not a label");
        return r;
    }

    // Compares with the case's number written in decimal, after trimming: " 2 " is accepted as
    // "2", while "02" is refused. The trimmed text is returned because it serves as the key into a
    // field's values.
    std::string Case(const std::string& caseId) {
        const std::string id = Trim(caseId);
        for (const auto& c : s_.cases)
            if (std::to_string(c.id) == id) return id;
        Reject("There is no case \"" + caseId + "\"");
    }

    std::string SetHidden(const std::string& request, const char* element, bool hidden) {
        pugi::xml_document in;
        const auto root = ReadDiagramRequest(in, request, element);
        const auto document = DocumentRecord(Required(root, "DocumentId"));
        // All labels are looked up before anything is kept or changed, so one bad entry refuses
        // the whole request.
        std::vector<Ref<RefItemRecord>> labels;
        for (const auto& n : root.children()) {
            if (n.type() != pugi::node_element || std::string(n.name()) != "Label")
                Reject(std::string("The ") + element + " request may hold only Label elements");
            labels.push_back(Label(Required(n, "ServerReference")));
        }
        // Only real changes are kept. Showing a label is stored as an entry of its own with hidden
        // false, so that it can also override a plant that has the label hidden.
        StoredChanges kept;
        for (const auto& l : labels)
            if ((l->hiddenOn.count(document->id) > 0) != hidden) kept.visibility.push_back({l->serverId, document->id, hidden});
        s_.Keep(kept);
        // A set, so a label named twice counts once; on its second turn it is already in the
        // wanted state anyway. Hiding L1, L1 and an already hidden L2 answers Changed 1.
        std::set<std::string> changed;
        for (const auto& l : labels) {
            const bool was = l->hiddenOn.count(document->id) > 0;
            if (hidden)
                l->hiddenOn.insert(document->id);
            else
                l->hiddenOn.erase(document->id);
            if (was != hidden) changed.insert(l->serverId);
        }
        // Called once for the request, after the last record has changed, and not at all when
        // nothing did. The callback may be unset.
        if (!changed.empty() && s_.onVisibilityChanged) s_.onVisibilityChanged();
        pugi::xml_document out;
        auto e = out.append_child(element);
        e.append_attribute("DocumentId").set_value(document->id.c_str());
        e.append_attribute("Changed").set_value(static_cast<unsigned>(changed.size()));
        return Serialise(out);
    }
};

// A named type instead of a lambda, because InstalledDiagramService finds the service again by
// asking the stored callable for exactly this type.
struct DiagramServiceHandler {
    std::shared_ptr<DiagramService> service;
    std::string operator()(const std::string& method, const std::string& request) const {
        return service->Handle(method, request);
    }
};

}  // namespace

std::string DiagramService::Handle(const std::string& method, const std::string& request) {
    FaultPoint("DiagramService.Handle");
    // Looked up by the full method name, prefix included, and before the request is read, so a
    // method listed here is refused whatever was sent.
    if (const auto it = rejections.find(method); it != rejections.end()) Reject(it->second);
    // The lock holds the server for the length of the call, which the reference inside Methods
    // depends on.
    auto server = server_.lock();
    if (!server) Raise(err::AutomationError, kDiagramComponentName, "The data server is gone");
    Methods m(*server);
    // "DwgAppDiagram::HideLabels" gives "HideLabels". A name without the prefix gives an empty
    // operation, which matches none of the methods and ends in the rejection below.
    const std::string op = method.rfind(kPrefix, 0) == 0 ? method.substr(std::string(kPrefix).size()) : std::string();
    if (op == "HideLabels") return m.HideLabels(request);
    if (op == "ShowLabels") return m.ShowLabels(request);
    if (op == "ListHiddenLabels") return m.ListHiddenLabels(request);
    if (op == "DiagramUnitSet") return m.DiagramUnitSet(request);
    if (op == "CopyLabelCase") return m.CopyLabelCase(request);
    if (op == "QueryFieldEnum") return m.QueryFieldEnum(request);
    Reject("The component " + std::string(kDiagramComponentName) + " has no method \"" + method + "\"");
}

void InstallDiagramService(ReferenceHost& host) {
    // The server's component table owns the handler and with it the service, so the service holds
    // the server weakly; a strong pointer would form a ring that keeps both alive. Installing
    // again replaces the earlier service.
    auto service = std::make_shared<DiagramService>(std::weak_ptr<RefDataServer>(host.server.shared()));
    host.server->dataServices->components[kDiagramComponentName] = DiagramServiceHandler{service};
}

// Answers null when nothing is installed under the name, and also when the callable there is of
// another type than the handler above.
std::shared_ptr<DiagramService> InstalledDiagramService(ReferenceHost& host) {
    const auto& components = host.server->dataServices->components;
    const auto it = components.find(kDiagramComponentName);
    if (it == components.end()) return nullptr;
    const auto* handler = it->second.target<DiagramServiceHandler>();
    return handler ? handler->service : nullptr;
}

}  // namespace ru380labels::reference
