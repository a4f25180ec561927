/*
 * Plays the drawing data server in memory: documents, labels, their fields, settings and service
 * calls. An edit lives beside the stored value until its record goes through a document's
 * AddChange and, if a batch is open, Commit; the change is then written to the store, if there is
 * one, and only afterwards applied to the records. A batch still open when the outermost
 * EditorCall ends is dropped. Service calls are answered from prepared replies or from registered
 * components, and the journal records these steps for tests to read.
 */
#include "RU380Labels/reference_host/DataServer.h"

#include <pugixml.hpp>

#include <sstream>
#include <type_traits>

#include "RU380Labels/base/Text.h"
#include "RU380Labels/messaging/DwgMgmtDataServices.h"
#include "RU380Labels/reference_host/Faults.h"
#include "RU380Labels/reference_host/Journal.h"

namespace ru380labels::reference {

namespace {
// Names a record for the journal. Nothing and unknown classes get a fixed word, so that logging a
// change does not fail on them.
std::string DescribeChange(const Ref<IObject>& record) {
    if (auto* f = dynamic_cast<RefFieldRecord*>(record.get())) return f->Describe();
    if (auto* l = dynamic_cast<RefItemRecord*>(record.get())) return "label " + l->serverId;
    return record.IsNothing() ? "Nothing" : "record";
}
}  // namespace

namespace {
// A field record of one kind: its stored state in the same block, its edit copy apart.
template <class State>
class FieldRecordWith final : public RefFieldRecord {
public:
    FieldRecordWith(State state, std::weak_ptr<RefItemRecord> owner)
        : RefFieldRecord(std::move(owner)), stored_(std::move(state)) {}

    bool IsUnits() const override { return std::is_same_v<State, UnitsFieldState>; }
    // Refers to the stored state itself, past any edit in progress. Apply assigns into the same
    // object, so the reference stays good afterwards, whereas one from Edit dies with the copy at
    // BeginEdit or Apply.
    FieldState& Stored() override { return As<FieldState>(stored_); }
    UnitsFieldState& StoredUnits() override { return As<UnitsFieldState>(stored_); }
    // Reads the pending copy if there is one and the stored state otherwise, without starting an
    // edit.
    const FieldState& Edited() const override { return As<FieldState>(edit_ ? *edit_ : stored_); }
    const UnitsFieldState& EditedUnits() const override { return As<UnitsFieldState>(edit_ ? *edit_ : stored_); }
    FieldState& Edit() override { return As<FieldState>(Copy()); }
    UnitsFieldState& EditUnits() override { return As<UnitsFieldState>(Copy()); }
    bool Editing() const override { return edit_ != nullptr; }
    // Throws away a pending copy but makes no new one, so Editing stays false until the first Edit
    // or EditUnits.
    void BeginEdit() override { edit_.reset(); }
    void Apply() override {
        // Without a pending copy this does nothing, so a record that appears twice in one batch
        // can be applied twice without harm.
        if (edit_) stored_ = std::move(*edit_);
        edit_.reset();
    }

private:
    // The state as the kind asked for; a record of the other kind raises 91.
    template <class Kind, class Held>
    static Kind& As(Held& state) {
        // Decided at compile time: for the wrong kind only the Raise is compiled, as the two state
        // types could not be bound to each other.
        if constexpr (std::is_same_v<std::remove_const_t<Held>, Kind>)
            return state;
        else
            Raise(err::ObjectNotSet, "RefFieldRecord",
                  std::string("The field record has no ") +
                      (std::is_same_v<Kind, FieldState> ? "value field" : "units field") + " state");
    }
    template <class Kind, class Held>
    static const Kind& As(const Held& state) {
        // Drops const only to share the check above; the result is handed out as const again, so
        // nothing is written through it.
        return As<Kind>(const_cast<Held&>(state));
    }
    // Makes the copy on first use. Two Edit calls in a row work on the same copy and raise
    // editNumber_ once; after Apply or BeginEdit the next call starts from the stored state and
    // raises it again.
    State& Copy() {
        if (!edit_) {
            edit_ = std::make_unique<State>(stored_);
            ++editNumber_;
        }
        return *edit_;
    }

    State stored_;
    std::unique_ptr<State> edit_;
};
}  // namespace

// The owner is held weakly: the label's own map holds its fields, and a strong link back would
// keep both alive for good.
Ref<RefFieldRecord> RefFieldRecord::Make(FieldState state, std::weak_ptr<RefItemRecord> owner) {
    return MakeRef<FieldRecordWith<FieldState>>(std::move(state), std::move(owner));
}

Ref<RefFieldRecord> RefFieldRecord::Make(UnitsFieldState state, std::weak_ptr<RefItemRecord> owner) {
    return MakeRef<FieldRecordWith<UnitsFieldState>>(std::move(state), std::move(owner));
}

std::string RefFieldRecord::Describe() const {
    const auto l = label.lock();
    // A label already gone shows as "?". The kind is tested first because asking for the other
    // kind's state raises an error.
    return "label " + (l ? l->serverId : std::string("?")) +
           (IsUnits() ? " units field " + StoredUnits().id : " field " + Stored().id);
}

std::string RefDocumentRecord::Id() {
    FaultPoint("DocumentRecord.Id");
    return id;
}

std::string RefDocumentRecord::Name() {
    FaultPoint("DocumentRecord.Name");
    return name;
}

Variant RefDocumentRecord::Status() {
    FaultPoint("DocumentRecord.Status");
    return status;
}

bool RefDocumentRecord::IsShared() {
    FaultPoint("DocumentRecord.IsShared");
    return shared;
}

bool RefDocumentRecord::IsReadOnly() {
    FaultPoint("DocumentRecord.IsReadOnly");
    return readOnly;
}

bool RefDocumentRecord::HasPrivilege(const std::string& privilege) {
    FaultPoint("DocumentRecord.HasPrivilege");
    return privileges.count(privilege) > 0;
}

// Forgets which records were to change but leaves their edit copies alone. The entry is written
// before the clear so that it reports the real number of changes. Without an open batch nothing is
// logged.
void RefDocumentRecord::DropBatch(const std::string& why) {
    if (!batchOpen) return;
    TheJournal().Add("Batch.Dropped", {{"document", name}, {"changes", batch.size()}, {"why", why}});
    batch.clear();
    batchOpen = false;
}

void RefDocumentRecord::Begin() {
    FaultPoint("DocumentTransaction.Begin");
    // Batches do not nest: a second Begin drops the first batch and its list of changes, and the
    // journal says so.
    DropBatch("a new batch began before it was committed");
    batchOpen = true;
    batch.clear();
    TheJournal().Add("Batch.Begin", {{"document", name}});
}

// Takes a record into the open batch, or applies it on the spot when there is none. Nothing and
// read-only documents are refused before anything is journaled or queued.
void RefDocumentRecord::AddChange(const Ref<IObject>& record, Variant& unused) {
    FaultPoint("DocumentTransaction.AddChange");
    if (record.IsNothing()) Raise(err::ObjectRequired, "DocumentTransaction");
    // Set before the read-only check, so the caller gets 0 here even when the change is then
    // refused.
    unused = int32_t{0};
    if (readOnly) Raise(-2147217911, "RU380DataServer", "Document " + name + " is read-only");
    TheJournal().Add("Batch.AddChange", {{"document", name}, {"change", DescribeChange(record)}});
    if (batchOpen) {
        batch.push_back(record);
        return;
    }
    // Without a batch the change is applied at once, so no edit is lost.
    ApplyChanges({record});
}

// With no batch open this still runs, as a commit of 0 changes that counts in commits.
void RefDocumentRecord::Commit() {
    FaultPoint("DocumentTransaction.Commit");
    std::vector<Ref<IObject>> changes;
    // The batch is emptied and closed before the changes are applied. If that fails the document
    // is left with no open batch, and a callback run from ApplyChanges may begin a new one without
    // dropping this one.
    changes.swap(batch);
    batchOpen = false;
    TheJournal().Add("Batch.Commit", {{"document", name}, {"changes", changes.size()}});
    ApplyChanges(changes);
    // Reached only when nothing was thrown, so failed commits are not counted.
    ++commits;
}

// Gathers what the changes would alter and hands it to the store, leaving the records themselves
// untouched. With the server gone or no store attached there is nothing to write, and the changes
// live in memory only.
void RefDocumentRecord::StoreChanges(const std::vector<Ref<IObject>>& changes) {
    const auto s = server.lock();
    if (!s || !s->store) return;
    StoredChanges out;
    // Lists pointers into the edit copies, not values, so they hold only until Apply moves those
    // copies away. One of the two pointers is null and tells which kind of field it is.
    const auto edited = [&out](const std::string& label, const RefFieldRecord& f) {
        if (!f.Editing()) return;  // nothing of it changes
        if (f.IsUnits()) out.fields.push_back({label, nullptr, &f.EditedUnits()});
        else out.fields.push_back({label, &f.Edited(), nullptr});
    };
    for (const auto& c : changes) {
        if (auto* f = dynamic_cast<RefFieldRecord*>(c.get())) {
            // The store files a field under its label's server id, so a field whose label is gone
            // cannot be listed.
            if (const auto l = f->label.lock()) edited(l->serverId, *f);
        }
        // A label brings its edited case and every field being edited. A field added both by
        // itself and through its label is listed twice, with the same values.
        if (auto* l = dynamic_cast<RefItemRecord*>(c.get())) {
            if (l->caseEdited) out.cases.emplace_back(l->serverId, l->editedCaseId);
            for (const auto& [id, f] : l->fields) edited(l->serverId, *f);
            for (const auto& [id, f] : l->unitsFields) edited(l->serverId, *f);
        }
    }
    try {
        s->Keep(out);
    } catch (const Failure& f) {
        // Logged and thrown on: ApplyChanges stops before touching a record, so the edits are
        // still pending.
        TheJournal().Add("Batch.Failed", {{"document", name}, {"changes", changes.size()}, {"why", f.Description()}});
        throw;
    }
}

void RefDocumentRecord::ApplyChanges(const std::vector<Ref<IObject>>& changes) {
    // Kept first: a change that cannot be kept is not applied either.
    StoreChanges(changes);
    for (const auto& c : changes) {
        if (auto* f = dynamic_cast<RefFieldRecord*>(c.get())) f->Apply();
        if (auto* l = dynamic_cast<RefItemRecord*>(c.get())) {
            if (l->caseEdited) {
                // Moves the pending case into the stored one. Clearing the flag makes a second
                // pass over the same label skip it.
                l->caseId = l->editedCaseId;
                l->caseEdited = false;
            }
            // A label's fields follow the label into the batch.
            for (auto& [id, f] : l->fields) f->Apply();
            for (auto& [id, f] : l->unitsFields) f->Apply();
        }
        TheJournal().Add("Change.Applied", {{"document", name}, {"change", DescribeChange(c)}});
    }
    // Called once, after the whole list is applied, so the listener sees all the records in their
    // new state. An empty commit does not call it.
    if (onCommitted && !changes.empty()) onCommitted(changes);
}

int32_t RefItemRecord::Kind() {
    FaultPoint("ItemRecord.Kind");
    return kind;
}

std::string RefItemRecord::ServerId() {
    FaultPoint("ItemRecord.ServerId");
    return serverId;
}

Ref<IObject> RefItemRecord::Graphic() {
    FaultPoint("ItemRecord.Graphic");
    // The link to the graphic is weak, so a graphic that has been deleted comes back as Nothing.
    return Ref<IObject>(std::shared_ptr<IObject>(graphic.lock()));
}

bool RefItemRecord::IsEditable() {
    FaultPoint("ItemRecord.IsEditable");
    return editable;
}

std::string RefItemRecord::CaseId() {
    FaultPoint("LabelRecord.CaseId");
    // Shows an uncommitted choice at once: with "2" stored and SetCase("3") called, this answers
    // "3" before any commit. The value may be blank; SourceCaseId resolves that.
    return caseEdited ? editedCaseId.str() : caseId;
}

std::string RefItemRecord::SourceCaseId() {
    FaultPoint("LabelRecord.SourceCaseId");
    return EffectiveCase();
}

// Only marks the new case as pending. It becomes the stored one when this label passes through
// ApplyChanges.
void RefItemRecord::SetCase(const std::string& newCaseId) {
    FaultPoint("LabelRecord.SetCase");
    editedCaseId = newCaseId;
    caseEdited = true;
    TheJournal().Add("SetCase", {{"label", serverId}, {"case", newCaseId}});
}

Ref<IObject> RefItemRecord::FieldRecord(const std::string& fieldId) {
    FaultPoint("LabelRecord.FieldRecord");
    const auto it = fields.find(fieldId);
    // An unknown field id is an error and not Nothing, unlike a miss in the object map.
    if (it == fields.end()) Raise(err::SubscriptOutOfRange, "LabelRecord", "Label " + serverId + " has no field " + fieldId);
    return it->second;
}

Ref<IObject> RefItemRecord::UnitsFieldRecord(const std::string& unitsFieldId) {
    FaultPoint("LabelRecord.UnitsFieldRecord");
    const auto it = unitsFields.find(unitsFieldId);
    if (it == unitsFields.end())
        Raise(err::SubscriptOutOfRange, "LabelRecord", "Label " + serverId + " has no units field " + unitsFieldId);
    return it->second;
}

void RefItemRecord::Changing(bool value) {
    FaultPoint("LabelRecord.Changing");
    changing = value;
    TheJournal().Add("Changing", {{"label", serverId}, {"value", value}});
}

// The case the label really draws from: its own, pending before stored, or the document's default
// when its own is empty or only spaces. With a default of "1", an own case of "  " gives "1" and
// "3" stays "3". If the document is gone too, the result is empty.
std::string RefItemRecord::EffectiveCase() const {
    const std::string& own = caseEdited ? editedCaseId.str() : caseId;
    if (own.find_first_not_of(' ') != std::string::npos) return own;
    const auto doc = documentRecord.lock();
    return doc ? doc->defaultCase : std::string();
}

Ref<IObject> RefObjectMap::Item(const Ref<IObject>& object) {
    FaultPoint("ObjectMap.Item");
    if (object.IsNothing()) return {};
    return Find(object.Identity());
}

// Keyed by the object's identity pointer, which does not keep the object alive, while the record
// is held. Adding the same object again replaces its record.
void RefObjectMap::Add(const Ref<IObject>& object, const Ref<IObject>& record) { records[object.Identity()] = record; }

Ref<IObject> RefObjectMap::Find(const void* identity) const {
    const auto it = records.find(identity);
    return it == records.end() ? Ref<IObject>() : it->second;
}

// Like Find but without taking a reference: the pointer is good only while the map keeps that
// entry, and null means there is none.
IObject* RefObjectMap::Borrow(const void* identity) const {
    const auto it = records.find(identity);
    return it == records.end() ? nullptr : it->second.get();
}

// Returns the former value so that a caller can put it back. With nested callers the inner one
// then restores false and not true.
bool RefEventHandling::SetEnabled(bool value) {
    FaultPoint("EventHandling.SetEnabled");
    const bool previous = enabled;
    enabled = value;
    TheJournal().Add("EventHandling", {{"enabled", value}, {"previous", previous}});
    return previous;
}

void RefDataServiceCall::Component(const std::string& value) {
    FaultPoint("DataServiceCall.Component");
    component_ = value;
}

void RefDataServiceCall::Method(const std::string& value) {
    FaultPoint("DataServiceCall.Method");
    method_ = value;
}

void RefDataServiceCall::Mode(int32_t value) {
    FaultPoint("DataServiceCall.Mode");
    mode_ = value;
}

void RefDataServiceCall::Request(const std::string& value) {
    FaultPoint("DataServiceCall.Request");
    request_ = value;
    // Plain text replaces a structured request, and Execute no longer looks for elements left
    // open.
    structured_ = false;
}

// Starts over: text and open elements of an earlier request are discarded, and OpenElement is
// allowed from here on.
void RefDataServiceCall::BeginRequest() {
    FaultPoint("DataServiceCall.BeginRequest");
    request_.clear();
    open_.clear();
    structured_ = true;
}

void RefDataServiceCall::OpenElement(const std::string& name) {
    FaultPoint("DataServiceCall.OpenElement");
    if (!structured_) Raise(err::InvalidProcedureCall, "DataServiceCall", "OpenElement before BeginRequest");
    open_.push_back({name, {}});
}

void RefDataServiceCall::AddParameter(const std::string& name, const Variant& value) {
    FaultPoint("DataServiceCall.AddParameter");
    if (open_.empty()) Raise(err::InvalidProcedureCall, "DataServiceCall", "AddParameter outside an element");
    std::string text = CStr(value);
    // The request travels as XML 1.0: a value it cannot carry is refused whole, never cut or altered.
    try {
        RequireXmlText(text);
    } catch (const Failure& f) {
        // Raised again with the same number but with the parameter named, so the caller can tell
        // which value was at fault.
        Raise(f.Number(), "DataServiceCall", "Parameter " + name + ": " + f.Description());
    }
    open_.back().parameters.emplace_back(name, std::move(text));
}

// Elements close innermost first, and the name has to match. Opening Get, adding id with 7 and
// closing Get yields one Get element with the attribute id="7", without an XML declaration or line
// breaks. Each close replaces the request text.
void RefDataServiceCall::CloseElement(const std::string& name) {
    FaultPoint("DataServiceCall.CloseElement");
    if (open_.empty() || open_.back().name != name)
        Raise(err::InvalidProcedureCall, "DataServiceCall", "CloseElement " + name + " does not match the open element");
    // The structured request travels as one element whose attributes are the parameters.
    pugi::xml_document doc;
    auto e = doc.append_child(open_.back().name.c_str());
    for (const auto& [k, v] : open_.back().parameters) e.append_attribute(k.c_str()).set_value(v.data(), v.size());
    std::ostringstream os;
    doc.save(os, "", pugi::format_raw | pugi::format_no_declaration);
    request_ = os.str();
    open_.pop_back();
}

void RefDataServiceCall::Execute(int32_t flags) {
    FaultPoint("DataServiceCall.Execute");
    // Logged before any check, so refused calls show up as well. Mode and flags go only into the
    // journal; the component receives just the method and the request.
    TheJournal().Add("ServiceCall", {{"component", component_}, {"method", method_}, {"mode", mode_},
                                     {"flags", flags}, {"request", request_}});
    // The lock keeps the services alive until the call is over, even if the handler releases the
    // last other reference.
    const auto services = services_.lock();
    if (!services) Raise(err::AutomationError, "DataServiceCall", "The data services are gone");
    const auto it = services->components.find(component_);
    const auto reply = services->replies.find(method_);
    try {
        // A reply prepared for the method is enough by itself, so the component has to exist only
        // when there is none.
        if (it == services->components.end() && reply == services->replies.end())
            Raise(-2147221005, component_, "Unknown server component \"" + component_ + "\"");
        if (structured_ && !open_.empty())
            Raise(err::InvalidProcedureCall, component_, "The request has an element left open");
        // A prepared reply wins over the component. The response changes only on success; after a
        // failure it still holds the one from the call before.
        response_ = reply != services->replies.end() ? reply->second : it->second(method_, request_);
    } catch (const Failure& f) {
        TheJournal().Add("ServiceRejected", {{"method", method_}, {"description", f.Description()}});
        throw;
    }
    TheJournal().Add("ServiceReply", {{"method", method_}, {"response", response_}});
}

std::string RefDataServiceCall::Response() {
    FaultPoint("DataServiceCall.Response");
    return response_;
}

Ref<host::DataServiceCall> RefDataServices::NewDataServiceCall() {
    FaultPoint("DataServices.NewDataServiceCall");
    // The call holds the services weakly, so one kept too long does not keep them alive and fails
    // in Execute instead.
    return MakeRef<RefDataServiceCall>(weak_from_this());
}

bool RefDataServices::HasPrivilege(const std::string& privilege) {
    FaultPoint("DataServices.HasPrivilege");
    return privileges.count(privilege) > 0;
}

namespace {
// The static lives inside the function so that it exists before the first server registers, even
// one built during static initialization. Servers enter and leave in their constructor and
// destructor, so the list holds no dead pointers.
std::vector<RefDataServer*>& LiveServers() {
    static std::vector<RefDataServer*> servers;
    return servers;
}
// Shared by all servers, and like the list above it has no lock, so editor calls are expected on
// one thread.
int editorCallDepth = 0;
}  // namespace

RefDataServer::RefDataServer() { LiveServers().push_back(this); }

RefDataServer::~RefDataServer() { std::erase(LiveServers(), this); }

void RefDataServer::DropOpenBatches(const std::string& why) {
    for (const auto& d : documentRecords) d->DropBatch(why);
}

EditorCall::EditorCall() { ++editorCallDepth; }

// Only the outermost call cleans up: of two nested calls the inner takes the depth from 2 to 1 and
// returns, the outer takes it to 0 and drops the open batches of every live server. As a
// destructor it also runs when a handler throws.
EditorCall::~EditorCall() {
    if (--editorCallDepth > 0) return;
    for (RefDataServer* s : LiveServers()) s->DropOpenBatches("the editor's call returned before it was committed");
}

Variant RefDataServer::GetSetting(const std::string& name) {
    FaultPoint("IKXDwgApp.GetSetting");
    const auto it = settings.find(name);
    // A name never set answers an Empty variant and not an error.
    return it == settings.end() ? Variant() : it->second;
}

void RefDataServer::SetSetting(const std::string& name, const Variant& value) {
    FaultPoint("IKXDwgApp.SetSetting");
    settings[name] = value;
    TheJournal().Add("SetSetting", {{"name", name}, {"value", JournalValue::Of(value)}});
}

Ref<host::ObjectMap> RefDataServer::ObjectMap() {
    FaultPoint("IKXDwgApp.ObjectMap");
    return objectMap;
}

Ref<host::DataServices> RefDataServer::DataServices() {
    FaultPoint("IKXDwgApp.DataServices");
    return dataServices;
}

Ref<host::EventHandling> RefDataServer::EventHandling() {
    FaultPoint("IKXDwgApp.EventHandling");
    return eventHandling;
}

Ref<host::RADApplication> RefDataServer::Application() {
    FaultPoint("IKXDwgApp.Application");
    // Held weakly, so this gives Nothing once the application is gone.
    return Ref<host::RADApplication>(std::shared_ptr<host::RADApplication>(application.lock()));
}

std::string RefDataServer::Title() {
    FaultPoint("IKXDwgApp.Title");
    return title;
}

void RefDataServer::Keep(const StoredChanges& changes) const {
    // Skips the store for an empty set, for example when a commit holds only records without
    // edits.
    if (store && !changes.empty()) store->Write(changes);
}

Ref<RefDocumentRecord> RefDataServer::FindDocumentRecord(const std::string& id) const {
    for (const auto& d : documentRecords)
        if (d->id == id) return d;
    return {};
}

// Looks up through an index from server id to position that is brought up to date on demand. With
// 5 records indexed and 2 appended since, only positions 5 and 6 are added. If the list has become
// shorter than the index, the index is rebuilt from the start.
Ref<RefItemRecord> RefDataServer::FindItemRecord(const std::string& serverId) const {
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1 || itemsIndexed_ > itemRecords.size()) {
            itemIndex_.clear();
            itemsIndexed_ = 0;
        }
        for (; itemsIndexed_ < itemRecords.size(); ++itemsIndexed_)
            itemIndex_.emplace(itemRecords[itemsIndexed_]->serverId, itemsIndexed_);
        const auto it = itemIndex_.find(serverId);
        if (it == itemIndex_.end()) return {};
        // The index stores positions, so a hit counts only if the record there still has this id;
        // otherwise the second pass rebuilds and looks again.
        if (it->second < itemRecords.size() && itemRecords[it->second]->serverId == serverId) return itemRecords[it->second];
        // A record was replaced in place since it was indexed: index afresh once.
    }
    return {};
}

std::string RefDataServer::CaseName(const std::string& caseId) const {
    // Compares as text, so " 3 " finds case 3 but "03" does not. An unknown or blank id gives an
    // empty name.
    for (const auto& c : cases)
        if (std::to_string(c.id) == Trim(caseId)) return c.name;
    return {};
}

}  // namespace ru380labels::reference
