#pragma once
// The reference engineering data server: settings, the object map, document and item records,
// field records, batches with real effects on the stored data, event handling, data services.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "RU380Labels/host/DataServer.h"
#include "RU380Labels/reference_host/CaseValues.h"
#include "RU380Labels/reference_host/Editor.h"
#include "RU380Labels/reference_host/SeldomMembers.h"
#include "RU380Labels/reference_host/SharedText.h"
#include "RU380Labels/reference_host/SparseText.h"

namespace ru380labels::reference {

class RefItemRecord;
class RefDocumentRecord;
class RefDataServer;

// The stored values of one value field of one label. Values are kept per process case. The members
// most fields never set (descriptive and issued texts, options, hold text and reason, disciplines,
// documentation, the server's options) come from SeldomMembers, one block for all of them made at
// the first write; the texts many labels hold alike are shared; so a label's fields stay small.
struct FieldState : SeldomMembers {
    SharedText id, name, unitsFieldId;
    CaseValues values;  // by case id
    SharedText format;
    int16_t dataType = 8;  // beside the other small members, which share one word
    int16_t optionsType = 0;
    bool fixedOptions = false;
    bool secure = false, locked = false, derived = false, caseDifferent = false, readOnly = false, hold = false;
};

struct UnitsFieldState {
    SharedText id, name, units, unitsList, displayUnitsList;
};

// A field record of a value field or of a units field: its stored state and the state being
// edited through the smart-text library. Until an edit changes something the edited state is the
// stored one; the first change copies it, and a commit or a fresh start drops the copy again, so
// a record holds one state of its own kind except while it is being edited. A change reaches the
// stored state when a batch holding the record commits. A record is made for one kind (Make), with
// its stored state in the record's own block, so that a label's field costs one allocation of just
// the size its kind needs.
class RefFieldRecord : public virtual IObject {
public:
    static Ref<RefFieldRecord> Make(FieldState state, std::weak_ptr<RefItemRecord> owner);
    static Ref<RefFieldRecord> Make(UnitsFieldState state, std::weak_ptr<RefItemRecord> owner);

    virtual bool IsUnits() const = 0;
    // The stored state of the record's kind; asking a record for the other kind raises 91.
    virtual FieldState& Stored() = 0;
    const FieldState& Stored() const { return const_cast<RefFieldRecord*>(this)->Stored(); }
    virtual UnitsFieldState& StoredUnits() = 0;
    const UnitsFieldState& StoredUnits() const { return const_cast<RefFieldRecord*>(this)->StoredUnits(); }
    // The edited state, read without beginning an edit.
    virtual const FieldState& Edited() const = 0;
    virtual const UnitsFieldState& EditedUnits() const = 0;
    // The edited state, to be changed: the first call of an edit copies the stored state.
    virtual FieldState& Edit() = 0;
    virtual UnitsFieldState& EditUnits() = 0;
    // Whether an edit holds a copy of its own, and which copy: each copy has a new number.
    virtual bool Editing() const = 0;
    uint64_t EditNumber() const { return editNumber_; }

    virtual void BeginEdit() = 0;  // edited := stored
    virtual void Apply() = 0;      // stored := edited
    std::string Describe() const;

    std::weak_ptr<RefItemRecord> label;

protected:
    explicit RefFieldRecord(std::weak_ptr<RefItemRecord> owner) : label(std::move(owner)) {}
    uint64_t editNumber_ = 0;
};

// A label's field records of one kind by field id, in the order they were added. The ids are
// shared texts, so that an entry is three pointers wide. It reads like the small map it replaces:
// find, at, operator[], erase, iteration in insertion order.
class FieldRecords : public SharedKeyEntries<Ref<RefFieldRecord>> {
public:
    // A new field comes last.
    template <class Key>
    Ref<RefFieldRecord>& operator[](const Key& fieldId) {
        if (const auto it = find(fieldId); it != items_.end()) return it->second;
        return items_.emplace_back(SharedText(KeyText(fieldId)), nullptr).second;
    }
};

// What a commit or a request of the server changes in stored data, as the state it leaves: the
// field records (by label server id), labels' cases, labels hidden or shown on documents and
// documents' unit sets. The states are borrowed from the records for the one call.
struct StoredChanges {
    struct Field {
        std::string label;
        const FieldState* value = nullptr;  // one of the two
        const UnitsFieldState* units = nullptr;
    };
    struct Visibility {
        std::string label, document;
        bool hidden = false;
    };
    std::vector<Field> fields;
    std::vector<std::pair<std::string, std::string>> cases;     // label, case id
    std::vector<Visibility> visibility;
    std::vector<std::pair<std::string, std::string>> unitSets;  // document id, unit set
    bool empty() const { return fields.empty() && cases.empty() && visibility.empty() && unitSets.empty(); }
};

// Where committed data is kept beyond the server's memory (DataStore.h keeps it in SQLite). A write
// is all or nothing: it raises a Failure, having written nothing, before the server applies the
// changes, so that what is kept and what the server holds agree.
class CommitStore {
public:
    virtual ~CommitStore() = default;
    virtual void Write(const StoredChanges& changes) = 0;
};

class RefDocumentRecord : public host::DocumentRecord, public host::DocumentTransaction {
public:
    std::string Id() override;
    std::string Name() override;
    Variant Status() override;
    bool IsShared() override;
    bool IsReadOnly() override;
    bool HasPrivilege(const std::string& privilege) override;
    void Begin() override;
    void AddChange(const Ref<IObject>& record, Variant& unused) override;
    void Commit() override;

    std::string id, name;
    Variant status = int32_t{1};
    bool shared = true, readOnly = false;
    std::set<std::string> privileges;
    std::string defaultCase;  // the case of labels that have none of their own
    std::string unitSet;
    std::weak_ptr<RefDocument> document;
    std::function<void(const std::vector<Ref<IObject>>&)> onCommitted;  // set by the data server
    std::weak_ptr<RefDataServer> server;  // whose store keeps the commits, when it has one

    // A batch begun and never committed is dropped, journalled as "Batch.Dropped", when the next
    // one begins or when the editor's call in which it began returns (EditorCall): its changes are
    // not applied, and later changes outside any batch are applied at once instead of joining it.
    void DropBatch(const std::string& why);
    bool batchOpen = false;
    std::vector<Ref<IObject>> batch;
    int commits = 0;

private:
    void ApplyChanges(const std::vector<Ref<IObject>>& changes);
    void StoreChanges(const std::vector<Ref<IObject>>& changes);
};

// An item's record; for a label (kind 5) it also holds the label's fields and case.
class RefItemRecord : public host::ItemRecord, public host::LabelRecord {
public:
    int32_t Kind() override;
    std::string ServerId() override;
    Ref<IObject> Graphic() override;
    bool IsEditable() override;
    std::string CaseId() override;
    std::string SourceCaseId() override;
    void SetCase(const std::string& caseId) override;
    Ref<IObject> FieldRecord(const std::string& fieldId) override;
    Ref<IObject> UnitsFieldRecord(const std::string& unitsFieldId) override;
    void Changing(bool value) override;

    // The small members first, which share one word.
    int32_t kind = host::kKindLabel;
    bool editable = true;
    bool caseEdited = false;  // editedCaseId is the case until a commit
    bool changing = false;
    std::string serverId;
    std::weak_ptr<RefDrawingObject> graphic;
    SharedText caseId;
    SparseText editedCaseId;
    SharedText templateName;
    SparseText attachedTo;
    SparseSet hiddenOn;  // ids of the documents the label is hidden on
    FieldRecords fields, unitsFields;
    std::weak_ptr<RefDocumentRecord> documentRecord;

    // The case the label shows: its own, else its document's default.
    std::string EffectiveCase() const;
};

class RefObjectMap : public host::ObjectMap {
public:
    Ref<IObject> Item(const Ref<IObject>& object) override;
    void Add(const Ref<IObject>& object, const Ref<IObject>& record);
    Ref<IObject> Find(const void* identity) const;
    // The record without a reference of its own, for a lookup that holds the map meanwhile.
    IObject* Borrow(const void* identity) const;
    std::unordered_map<const void*, Ref<IObject>> records;
};

class RefEventHandling : public host::EventHandling {
public:
    bool SetEnabled(bool enabled) override;
    bool enabled = true;
};

// A server component's method: given the method name and the request text, answers the response
// or raises a failure (the server rejecting the request).
using ServiceHandler = std::function<std::string(const std::string& method, const std::string& request)>;

class RefDataServices;

class RefDataServiceCall : public host::DataServiceCall {
public:
    explicit RefDataServiceCall(std::weak_ptr<RefDataServices> services) : services_(std::move(services)) {}
    void Component(const std::string& value) override;
    void Method(const std::string& value) override;
    void Mode(int32_t value) override;
    void Request(const std::string& value) override;
    void BeginRequest() override;
    void OpenElement(const std::string& name) override;
    void AddParameter(const std::string& name, const Variant& value) override;
    void CloseElement(const std::string& name) override;
    void Execute(int32_t flags) override;
    std::string Response() override;

private:
    std::weak_ptr<RefDataServices> services_;
    std::string component_, method_, request_, response_;
    int32_t mode_ = -1;
    // A structured request: elements opened and not yet closed, with their parameters.
    struct Element {
        std::string name;
        std::vector<std::pair<std::string, std::string>> parameters;
    };
    std::vector<Element> open_;
    bool structured_ = false;
};

class RefDataServices : public host::DataServices, public std::enable_shared_from_this<RefDataServices> {
public:
    Ref<host::DataServiceCall> NewDataServiceCall() override;
    bool HasPrivilege(const std::string& privilege) override;

    std::set<std::string> privileges;
    std::map<std::string, ServiceHandler> components;  // by server component name
    // Raw replies by method name: a call of such a method, of any component, is answered with the
    // text as it stands, and the component's own method does not run.
    std::map<std::string, std::string> replies;
};

struct CaseInfo {
    int32_t id = 0;
    std::string name;
};

// A stored reason (for a hold and the like), as the reason prompt offers and creates them.
struct ReasonInfo {
    int32_t id = 0;
    std::string category, text;
};

struct ClientChoices;

class RefDataServer : public host::IKXDwgApp {
public:
    RefDataServer();
    ~RefDataServer() override;
    RefDataServer(const RefDataServer&) = delete;
    RefDataServer& operator=(const RefDataServer&) = delete;
    Variant GetSetting(const std::string& name) override;
    void SetSetting(const std::string& name, const Variant& value) override;
    Ref<host::ObjectMap> ObjectMap() override;
    Ref<host::DataServices> DataServices() override;
    Ref<host::EventHandling> EventHandling() override;
    Ref<host::RADApplication> Application() override;
    std::string Title() override;

    std::string title = "Brevane Ostrel";
    // Told when labels were hidden or shown on a document, so that the editor draws accordingly.
    std::function<void()> onVisibilityChanged;
    std::map<std::string, Variant> settings;
    Ref<RefObjectMap> objectMap = MakeRef<RefObjectMap>();
    Ref<RefDataServices> dataServices = MakeRef<RefDataServices>();
    Ref<RefEventHandling> eventHandling = MakeRef<RefEventHandling>();
    std::weak_ptr<host::RADApplication> application;  // the editor's, as the data server sees it
    std::vector<CaseInfo> cases;
    std::vector<std::string> unitSets;
    std::vector<ReasonInfo> reasons;
    std::shared_ptr<ClientChoices> clientChoices;  // the client-side choices (Clients.h)
    std::vector<Ref<RefDocumentRecord>> documentRecords;
    std::vector<Ref<RefItemRecord>> itemRecords;
    // Keeps what commits and requests change; none keeps it in memory only.
    std::shared_ptr<CommitStore> store;
    // Writes the changes to the store, if there is one; raises when they could not be kept.
    void Keep(const StoredChanges& changes) const;

    // Drops every batch begun and never committed (see EditorCall).
    void DropOpenBatches(const std::string& why);
    Ref<RefDocumentRecord> FindDocumentRecord(const std::string& id) const;
    // By an index over itemRecords, extended as records are appended, so that a request naming
    // many labels stays linear.
    Ref<RefItemRecord> FindItemRecord(const std::string& serverId) const;
    std::string CaseName(const std::string& caseId) const;  // "" when unknown

private:
    mutable std::unordered_map<std::string, size_t> itemIndex_;  // server id -> first record's position
    mutable size_t itemsIndexed_ = 0;
};

// One call of the editor into the component: an event raised on a command or mouse control, a
// change sent on the editor's behalf. When the outermost call returns, every data server drops
// the batches begun during it and never committed (the component failed between Begin and Commit).
class EditorCall {
public:
    EditorCall();
    ~EditorCall();
    EditorCall(const EditorCall&) = delete;
    EditorCall& operator=(const EditorCall&) = delete;
};

}  // namespace ru380labels::reference
