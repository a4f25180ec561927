#pragma once
// The engineering data server: settings, the object map, records and batches, event handling,
// and the data services that run named server methods.
#include <cstdint>
#include <string>

#include "RU380Labels/base/Ref.h"
#include "RU380Labels/base/Variant.h"

namespace ru380labels::host {

class RADApplication;

inline constexpr int32_t kKindLabel = 5;

class ObjectMap : public virtual IObject {
public:
    // The record of a drawing object or document; Nothing when it has none.
    virtual Ref<IObject> Item(const Ref<IObject>& object) = 0;
};

class DocumentRecord : public virtual IObject {
public:
    virtual std::string Id() = 0;
    virtual std::string Name() = 0;
    virtual Variant Status() = 0;
    virtual bool IsShared() = 0;
    virtual bool IsReadOnly() = 0;
    virtual bool HasPrivilege(const std::string& privilege) = 0;
};

// A batch of changes on a document; the document record serves as one.
class DocumentTransaction : public virtual IObject {
public:
    virtual void Begin() = 0;
    virtual void AddChange(const Ref<IObject>& record, Variant& unused) = 0;
    virtual void Commit() = 0;
};

class ItemRecord : public virtual IObject {
public:
    virtual int32_t Kind() = 0;
    virtual std::string ServerId() = 0;
    virtual Ref<IObject> Graphic() = 0;  // the drawing object; late-bound member "Document"
    virtual bool IsEditable() = 0;
};

class LabelRecord : public virtual IObject {
public:
    virtual std::string CaseId() = 0;
    virtual std::string SourceCaseId() = 0;
    virtual void SetCase(const std::string& caseId) = 0;
    virtual Ref<IObject> FieldRecord(const std::string& fieldId) = 0;
    virtual Ref<IObject> UnitsFieldRecord(const std::string& unitsFieldId) = 0;
    virtual void Changing(bool value) = 0;
};

class EventHandling : public virtual IObject {
public:
    virtual bool SetEnabled(bool enabled) = 0;  // answers the previous state
};

class DataServiceCall : public virtual IObject {
public:
    virtual void Component(const std::string& value) = 0;
    virtual void Method(const std::string& value) = 0;
    virtual void Mode(int32_t value) = 0;
    virtual void Request(const std::string& value) = 0;
    virtual void BeginRequest() = 0;
    virtual void OpenElement(const std::string& name) = 0;
    virtual void AddParameter(const std::string& name, const Variant& value) = 0;
    virtual void CloseElement(const std::string& name) = 0;
    virtual void Execute(int32_t flags) = 0;  // fails when the server rejects the request
    virtual std::string Response() = 0;
};

class DataServices : public virtual IObject {
public:
    virtual Ref<DataServiceCall> NewDataServiceCall() = 0;
    virtual bool HasPrivilege(const std::string& privilege) = 0;
};

class IKXDwgApp : public virtual IObject {
public:
    virtual Variant GetSetting(const std::string& name) = 0;  // Empty when never set
    virtual void SetSetting(const std::string& name, const Variant& value) = 0;
    virtual Ref<host::ObjectMap> ObjectMap() = 0;
    virtual Ref<host::DataServices> DataServices() = 0;
    virtual Ref<host::EventHandling> EventHandling() = 0;
    virtual Ref<RADApplication> Application() = 0;
    virtual std::string Title() = 0;
};

}  // namespace ru380labels::host
