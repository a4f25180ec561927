#pragma once
// The engineering data server: settings, the object map, records and batches, event handling,
// and the data services that run named server methods.
#include <cstdint>
#include <string>

#include "RU380Labels/Export.h"
#include "RU380Labels/base/Ref.h"
#include "RU380Labels/base/Variant.h"

namespace ru380labels::host {

class RADApplication;

inline constexpr int32_t kKindLabel = 5;

class RU380LABELS_API ObjectMap : public virtual IObject {
public:
    // The record of a drawing object or document: an ItemRecord (and LabelRecord for a label) or a
    // DocumentRecord with DocumentTransaction; Nothing when it has none.
    virtual Ref<IObject> Item(const Ref<IObject>& object) = 0;
};

class RU380LABELS_API DocumentRecord : public virtual IObject {
public:
    virtual std::string Id() = 0;      // the server's id, sent in every request about the document
    virtual std::string Name() = 0;    // shown in messages
    virtual Variant Status() = 0;      // the document's status, sent as it is in enumeration queries
    virtual bool IsShared() = 0;       // only shared documents take label changes
    virtual bool IsReadOnly() = 0;     // a read-only document takes no label changes
    virtual bool HasPrivilege(const std::string& privilege) = 0;  // the user's right on this document
};

// A batch of changes on a document; the document record serves as one.
class RU380LABELS_API DocumentTransaction : public virtual IObject {
public:
    virtual void Begin() = 0;  // starts a batch; changes added after it wait for Commit
    // Adds a field or units-field record the component changed; without Begin it applies at once.
    // The second argument is passed Empty and not read back.
    virtual void AddChange(const Ref<IObject>& record, Variant& unused) = 0;
    virtual void Commit() = 0;  // stores the batch's changes together; raises when they cannot be stored
};

class RU380LABELS_API ItemRecord : public virtual IObject {
public:
    virtual int32_t Kind() = 0;            // kKindLabel for a label; anything else is no label
    virtual std::string ServerId() = 0;    // the item's id on the server, sent in requests
    virtual Ref<IObject> Graphic() = 0;  // the drawing object; late-bound member "Document"
    virtual bool IsEditable() = 0;         // false: the label's values are not to be copied or changed
};

class RU380LABELS_API LabelRecord : public virtual IObject {
public:
    virtual std::string CaseId() = 0;        // the process case the label shows, as text; may have blanks
    virtual std::string SourceCaseId() = 0;  // the case whose values the label shows; copied from and queried
    virtual void SetCase(const std::string& caseId) = 0;  // gives the label another case; stored by the batch
    // The record of one field (units field) of the label, handed to AddChange after an edit.
    virtual Ref<IObject> FieldRecord(const std::string& fieldId) = 0;
    virtual Ref<IObject> UnitsFieldRecord(const std::string& unitsFieldId) = 0;
    virtual void Changing(bool value) = 0;   // true while one field change is added to a batch, then false
};

class RU380LABELS_API EventHandling : public virtual IObject {
public:
    virtual bool SetEnabled(bool enabled) = 0;  // answers the previous state
};

class RU380LABELS_API DataServiceCall : public virtual IObject {
public:
    virtual void Component(const std::string& value) = 0;  // the server component, "DEREVOVIzez.Main"
    virtual void Method(const std::string& value) = 0;     // "DwgAppDiagram::" and the operation
    virtual void Mode(int32_t value) = 0;                  // always 0
    virtual void Request(const std::string& value) = 0;    // a text request: the XML, no declaration
    // A structured request instead: BeginRequest, OpenElement(element), AddParameter per parameter
    // in a fixed order, CloseElement(the same element); the call assembles the XML itself.
    virtual void BeginRequest() = 0;
    virtual void OpenElement(const std::string& name) = 0;
    virtual void AddParameter(const std::string& name, const Variant& value) = 0;
    virtual void CloseElement(const std::string& name) = 0;
    // Runs the request (argument 0); fails when the server rejects it, with the server's description.
    virtual void Execute(int32_t flags) = 0;
    virtual std::string Response() = 0;  // the reply's XML text, read after Execute
};

class RU380LABELS_API DataServices : public virtual IObject {
public:
    virtual Ref<DataServiceCall> NewDataServiceCall() = 0;  // a new, empty call per request
    virtual bool HasPrivilege(const std::string& privilege) = 0;  // the user's right, e.g. "SecureAttribute"
};

class RU380LABELS_API IKXDwgApp : public virtual IObject {
public:
    virtual Variant GetSetting(const std::string& name) = 0;  // Empty when never set
    virtual void SetSetting(const std::string& name, const Variant& value) = 0;  // stored at once
    virtual Ref<host::ObjectMap> ObjectMap() = 0;
    virtual Ref<host::DataServices> DataServices() = 0;  // requests, privileges; handed to client objects
    virtual Ref<host::EventHandling> EventHandling() = 0;  // switched off around batches of changes
    virtual Ref<RADApplication> Application() = 0;  // the server's own application; its hwnd owns dialogs
    virtual std::string Title() = 0;  // the server's title; message-box captions start with it
};

}  // namespace ru380labels::host
