#pragma once
// The smart-text field library: a value field or units field object bound to one text box at a time.
#include <cstdint>
#include <string>

#include "RU380Labels/base/Ref.h"
#include "RU380Labels/base/Variant.h"
#include "RU380Labels/host/ClientObjects.h"
#include "RU380Labels/host/DrawingEngine.h"

namespace ru380labels::host {

inline constexpr const char* kSmartTextFieldClass = "RU380SmartTextFields.SmartTextField";
inline constexpr const char* kSmartTextUnitsFieldClass = "RU380SmartTextFields.SmartTextUnitsField";

// Field data-type codes.
namespace datatype {
inline constexpr int16_t Enumeration = 1;
inline constexpr int16_t Integer = 3;
inline constexpr int16_t Real = 5;
inline constexpr int16_t Date = 7;
inline constexpr int16_t String = 8;
inline constexpr int16_t Boolean = 11;
}  // namespace datatype

// 16-bit booleans: true is all bits set.
inline constexpr int16_t kVariantTrue = -1;
inline constexpr int16_t kVariantFalse = 0;

// Handed to the library by reference, so the order and width of the fields are fixed.
struct LabelDisplayOptions {
    int16_t DisplayUndefinedValue = kVariantFalse;
    int16_t DisplaySecureValues = kVariantFalse;
    int16_t DisplayHeldFlag = kVariantFalse;
    int16_t DisplayLockedFlag = kVariantFalse;
    int16_t DisplaySecureFlag = kVariantFalse;
    int16_t DisplayDerivedFlag = kVariantFalse;
    int16_t DisplayCaseDifferentFlag = kVariantFalse;
};
static_assert(sizeof(LabelDisplayOptions) == 14, "seven 16-bit booleans");

class SmartTextField : public virtual IObject {
public:
    virtual bool Attach(const Ref<host::TextBox>& textBox) = 0;
    virtual void Detach() = 0;
    virtual void Refresh(LabelDisplayOptions& options, Ref<ValueFormatter>& formatter) = 0;

    virtual Ref<host::TextBox> TextBox() = 0;
    virtual std::string Id() = 0;
    virtual std::string Name() = 0;
    virtual std::string UnitsFieldId() = 0;
    virtual int16_t DataType() = 0;
    virtual Variant Value() = 0;
    virtual void Value(const Variant& value) = 0;
    virtual std::string Format() = 0;
    virtual void Format(const std::string& value) = 0;
    virtual std::string DescriptiveText1() = 0;
    virtual void DescriptiveText1(const std::string& value) = 0;
    virtual std::string DescriptiveText2() = 0;
    virtual void DescriptiveText2(const std::string& value) = 0;
    virtual std::string DescriptiveText3() = 0;
    virtual void DescriptiveText3(const std::string& value) = 0;
    virtual Variant IssuedValue() = 0;
    virtual std::string IssuedDescriptiveText1() = 0;
    virtual std::string IssuedDescriptiveText2() = 0;
    virtual std::string IssuedDescriptiveText3() = 0;
    virtual std::string Options() = 0;  // entries separated by CR LF
    virtual void Options(const std::string& value) = 0;
    virtual int16_t OptionsType() = 0;  // 0 none, 1 enumeration, 2 options method
    virtual bool FixedOptions() = 0;
    virtual bool Secure() = 0;
    virtual void Secure(bool value) = 0;
    virtual bool Locked() = 0;
    virtual void Locked(bool value) = 0;
    virtual bool Derived() = 0;
    virtual bool CaseDifferent() = 0;
    virtual bool ReadOnly() = 0;
    virtual bool Hold() = 0;
    virtual void Hold(bool value) = 0;
    virtual std::string HoldText() = 0;
    virtual void HoldText(const std::string& value) = 0;
    virtual Variant HoldReasonId() = 0;
    virtual void HoldReasonId(const Variant& value) = 0;
    virtual std::string Disciplines() = 0;
    virtual std::string Documentation() = 0;
};

class SmartTextUnitsField : public virtual IObject {
public:
    virtual bool Attach(const Ref<host::TextBox>& textBox) = 0;
    virtual void Detach() = 0;
    virtual void Refresh() = 0;

    virtual Ref<host::TextBox> TextBox() = 0;
    virtual std::string Id() = 0;
    virtual std::string Name() = 0;
    virtual std::string Units() = 0;
    virtual void Units(const std::string& value) = 0;
    virtual std::string UnitsList() = 0;         // stored forms, CR LF separated
    virtual std::string DisplayUnitsList() = 0;  // display forms, same order
};

}  // namespace ru380labels::host
