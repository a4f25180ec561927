#pragma once
// The maker's client objects, created by class and given the data services.
#include <cstdint>
#include <string>

#include "RU380Labels/base/Ref.h"
#include "RU380Labels/base/Variant.h"
#include "RU380Labels/host/DataServer.h"

namespace ru380labels::host {

inline constexpr const char* kCaseSelectorClass = "KXSelectors.CaseSelector";
inline constexpr const char* kUnitSetSelectorClass = "KXSelectors.UnitSetSelector";
inline constexpr const char* kErrorDisplayClass = "KXClient.ErrorDisplay";
inline constexpr const char* kValueFormatterClass = "KXClient.ValueFormatter";
inline constexpr const char* kClientCallClass = "KXClient.ClientCall";
inline constexpr const char* kReasonPromptClass = "KXClient.ReasonPrompt";

class CaseSelector : public virtual IObject {
public:
    virtual void LoadCases(const Ref<DataServices>& services) = 0;
    virtual int32_t CaseCount() = 0;
    virtual int32_t CaseId(int32_t index) = 0;  // from 1
    virtual std::string CaseName(int32_t index) = 0;
    virtual void UseInitialCase(bool value) = 0;
    virtual void InitialCaseId(int32_t value) = 0;
    virtual void MultiSelect(bool value) = 0;
    virtual void Title(const std::string& value) = 0;
    virtual bool Show(const Ref<DataServices>& services, int64_t ownerHwnd) = 0;  // modal
    virtual int32_t SelectedCount() = 0;
    virtual int32_t SelectedCaseId(int32_t index) = 0;  // from 1
};

class UnitSetSelector : public virtual IObject {
public:
    virtual void MultiSelect(bool value) = 0;
    virtual bool Show(const Ref<DataServices>& services, int64_t ownerHwnd) = 0;  // modal
    virtual std::string SelectedName(int32_t index) = 0;                        // from 1
};

class ErrorDisplay : public virtual IObject {
public:
    // The third argument is passed missing by every caller: an Empty variant.
    virtual void Show(const std::string& text, const std::string& heading, const Variant& details,
                      int64_t ownerHwnd) = 0;
};

class ValueFormatter : public virtual IObject {
public:
    virtual void DataServices(const Ref<host::DataServices>& services) = 0;
    virtual std::string FormatInteger(const Variant& value, const std::string& text1, const std::string& text2,
                                      const std::string& text3, const std::string& format) = 0;
    virtual std::string FormatReal(const Variant& value, const std::string& text1, const std::string& text2,
                                   const std::string& text3, const std::string& format) = 0;
    virtual std::string FormatDate(const Variant& value, const std::string& format) = 0;
    virtual std::string FormatBoolean(const Variant& value, const std::string& format) = 0;
    // Reads a shown text back; raises when the text cannot be read.
    virtual void UnformatInteger(const std::string& text, std::string& unused, std::string& text1,
                                 std::string& text2, std::string& text3, Variant& value) = 0;
    virtual void UnformatReal(const std::string& text, std::string& unused, std::string& text1, std::string& text2,
                              std::string& text3, Variant& value) = 0;
};

class ClientCall : public virtual IObject {
public:
    virtual std::string Invoke(const std::string& name, int32_t number, const Ref<DataServices>& services,
                               int64_t ownerHwnd, int32_t flags) = 0;
};

class ReasonPrompt : public virtual IObject {
public:
    virtual void Kind(const std::string& value) = 0;
    virtual bool Show(const Ref<DataServices>& services, int64_t ownerHwnd) = 0;  // modal
    virtual std::string Text() = 0;
    virtual bool IsNew() = 0;
    virtual Variant Category() = 0;
    virtual Variant ReasonId() = 0;
    // Stores a new reason; the fourth argument is passed missing (Empty). Answers its id.
    virtual Variant Store(const Ref<DataServices>& services, const Variant& category, const std::string& text,
                          const Variant& missing) = 0;
};

}  // namespace ru380labels::host
