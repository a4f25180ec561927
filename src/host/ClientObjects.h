#pragma once
// The maker's client objects, created by class and given the data services.
#include <cstdint>
#include <string>

#include "RU380Labels/Export.h"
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

class RU380LABELS_API CaseSelector : public virtual IObject {
public:
    virtual void LoadCases(const Ref<DataServices>& services) = 0;  // reads the server's process cases
    virtual int32_t CaseCount() = 0;                  // after LoadCases
    virtual int32_t CaseId(int32_t index) = 0;        // from 1
    virtual std::string CaseName(int32_t index) = 0;  // from 1; may carry blanks, which callers trim
    // Whether Show preselects InitialCaseId; a selector may remember both from its last use, so a
    // caller that wants no preselection says UseInitialCase(false).
    virtual void UseInitialCase(bool value) = 0;
    virtual void InitialCaseId(int32_t value) = 0;
    virtual void MultiSelect(bool value) = 0;           // false: exactly one case can be chosen
    virtual void Title(const std::string& value) = 0;   // the window's caption
    // Shows the selector modally over ownerHwnd; true when the user chose and pressed OK.
    virtual bool Show(const Ref<DataServices>& services, int64_t ownerHwnd) = 0;
    virtual int32_t SelectedCount() = 0;                // after Show answered true
    virtual int32_t SelectedCaseId(int32_t index) = 0;  // from 1
};

class RU380LABELS_API UnitSetSelector : public virtual IObject {
public:
    virtual void MultiSelect(bool value) = 0;  // false: exactly one unit set can be chosen
    // Shows the selector modally over ownerHwnd; true when the user chose and pressed OK.
    virtual bool Show(const Ref<DataServices>& services, int64_t ownerHwnd) = 0;
    virtual std::string SelectedName(int32_t index) = 0;  // from 1: the chosen unit set's name
};

class RU380LABELS_API ErrorDisplay : public virtual IObject {
public:
    // Shows a server failure's text under a heading ("" for none), owned by ownerHwnd (0: no owner),
    // and returns when the user closed it. The third argument is passed missing by every caller:
    // an Empty variant.
    virtual void Show(const std::string& text, const std::string& heading, const Variant& details,
                      int64_t ownerHwnd) = 0;
};

class RU380LABELS_API ValueFormatter : public virtual IObject {
public:
    virtual void DataServices(const Ref<host::DataServices>& services) = 0;  // given before any format call
    // The shown text of a value in a display format, with the field's up to three descriptive
    // texts; Empty or Null values give the empty text.
    virtual std::string FormatInteger(const Variant& value, const std::string& text1, const std::string& text2,
                                      const std::string& text3, const std::string& format) = 0;
    virtual std::string FormatReal(const Variant& value, const std::string& text1, const std::string& text2,
                                   const std::string& text3, const std::string& format) = 0;
    virtual std::string FormatDate(const Variant& value, const std::string& format) = 0;
    virtual std::string FormatBoolean(const Variant& value, const std::string& format) = 0;
    // Reads a shown text back into a value and the descriptive texts found beside it; raises when
    // the text cannot be read, and then the component writes nothing.
    virtual void UnformatInteger(const std::string& text, std::string& unused, std::string& text1,
                                 std::string& text2, std::string& text3, Variant& value) = 0;
    virtual void UnformatReal(const std::string& text, std::string& unused, std::string& text1, std::string& text2,
                              std::string& text3, Variant& value) = 0;
};

class RU380LABELS_API ClientCall : public virtual IObject {
public:
    // Runs the named client choice (the options method's reply names it and its number), owned by
    // ownerHwnd, with flags -1; answers the chosen value, or the empty text when the user chose none.
    virtual std::string Invoke(const std::string& name, int32_t number, const Ref<DataServices>& services,
                               int64_t ownerHwnd, int32_t flags) = 0;
};

class RU380LABELS_API ReasonPrompt : public virtual IObject {
public:
    virtual void Kind(const std::string& value) = 0;  // the kind of reason asked for: "Hold"
    // Shows the prompt modally over ownerHwnd; true when the user gave a reason and pressed OK.
    virtual bool Show(const Ref<DataServices>& services, int64_t ownerHwnd) = 0;
    virtual std::string Text() = 0;    // the reason's text, after Show
    virtual bool IsNew() = 0;          // true when the user typed a reason not yet stored
    virtual Variant Category() = 0;    // the new reason's category, handed back to Store
    virtual Variant ReasonId() = 0;    // the chosen stored reason's id (when not new)
    // Stores a new reason; the fourth argument is passed missing (Empty). Answers its id.
    virtual Variant Store(const Ref<DataServices>& services, const Variant& category, const std::string& text,
                          const Variant& missing) = 0;
};

}  // namespace ru380labels::host
