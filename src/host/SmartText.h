#pragma once
// The smart-text field library: a value field or units field object bound to one text box at a time.
#include <cstdint>
#include <string>

#include "RU380Labels/Export.h"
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
struct RU380LABELS_API LabelDisplayOptions {
    int16_t DisplayUndefinedValue = kVariantFalse;
    int16_t DisplaySecureValues = kVariantFalse;
    int16_t DisplayHeldFlag = kVariantFalse;
    int16_t DisplayLockedFlag = kVariantFalse;
    int16_t DisplaySecureFlag = kVariantFalse;
    int16_t DisplayDerivedFlag = kVariantFalse;
    int16_t DisplayCaseDifferentFlag = kVariantFalse;
};
static_assert(sizeof(LabelDisplayOptions) == 14, "seven 16-bit booleans");

class RU380LABELS_API SmartTextField : public virtual IObject {
public:
    // Binds the field to a text box; false (no failure) when the box carries no value field.
    virtual bool Attach(const Ref<host::TextBox>& textBox) = 0;
    virtual void Detach() = 0;  // releases the text box; the field can attach to another
    // Rewrites the text box from the field's value, units and flags as the options say.
    virtual void Refresh(LabelDisplayOptions& options, Ref<ValueFormatter>& formatter) = 0;

    virtual Ref<host::TextBox> TextBox() = 0;  // the attached text box
    virtual std::string Id() = 0;              // the field's id within its label's record
    virtual std::string Name() = 0;            // shown in tooltips, captions and messages
    virtual std::string UnitsFieldId() = 0;    // the id of its units field; empty when it has none
    virtual int16_t DataType() = 0;            // a datatype code
    // The value for the label's case; writing it changes the field until the change is committed.
    virtual Variant Value() = 0;
    virtual void Value(const Variant& value) = 0;
    // The display format of integer, real, date and Boolean fields, as the format controls write it.
    virtual std::string Format() = 0;
    virtual void Format(const std::string& value) = 0;
    // Up to three descriptive texts shown beside a value; written back when the format holds "*".
    virtual std::string DescriptiveText1() = 0;
    virtual void DescriptiveText1(const std::string& value) = 0;
    virtual std::string DescriptiveText2() = 0;
    virtual void DescriptiveText2(const std::string& value) = 0;
    virtual std::string DescriptiveText3() = 0;
    virtual void DescriptiveText3(const std::string& value) = 0;
    virtual Variant IssuedValue() = 0;  // the value last issued; Empty when never issued
    virtual std::string IssuedDescriptiveText1() = 0;  // the issued value's descriptive texts
    virtual std::string IssuedDescriptiveText2() = 0;
    virtual std::string IssuedDescriptiveText3() = 0;
    virtual std::string Options() = 0;  // entries separated by CR LF
    virtual void Options(const std::string& value) = 0;  // the list fetched from the server, kept for the edit
    virtual int16_t OptionsType() = 0;  // 0 none, 1 enumeration, 2 options method
    virtual bool FixedOptions() = 0;    // true: only a listed option may be chosen
    virtual bool Secure() = 0;          // a secure value is editable only with "SecureAttribute"
    virtual void Secure(bool value) = 0;
    virtual bool Locked() = 0;          // the lock flag, changed only with "LockAttribute"
    virtual void Locked(bool value) = 0;
    virtual bool Derived() = 0;         // the value is derived on the server; shown, not edited
    virtual bool CaseDifferent() = 0;   // the value differs between the label's cases
    virtual bool ReadOnly() = 0;        // true: the dialog shows the value and edits nothing
    virtual bool Hold() = 0;            // the hold flag; setting it asks for a reason
    virtual void Hold(bool value) = 0;
    virtual std::string HoldText() = 0;  // the hold reason's text
    virtual void HoldText(const std::string& value) = 0;
    virtual Variant HoldReasonId() = 0;  // the stored reason's id
    virtual void HoldReasonId(const Variant& value) = 0;
    virtual std::string Disciplines() = 0;    // shown under the dialog's More, on its first page
    virtual std::string Documentation() = 0;  // shown on the dialog's Documentation page
};

class RU380LABELS_API SmartTextUnitsField : public virtual IObject {
public:
    // Binds to a text box; false (no failure) when the box carries no units field.
    virtual bool Attach(const Ref<host::TextBox>& textBox) = 0;
    virtual void Detach() = 0;   // releases the text box
    virtual void Refresh() = 0;  // rewrites the text box from the units

    virtual Ref<host::TextBox> TextBox() = 0;  // the attached text box
    virtual std::string Id() = 0;    // matched against a value field's UnitsFieldId
    virtual std::string Name() = 0;  // shown in tooltips and captions
    virtual std::string Units() = 0;  // the stored form of the unit in use
    virtual void Units(const std::string& value) = 0;  // one of UnitsList's entries
    virtual std::string UnitsList() = 0;         // stored forms, CR LF separated
    virtual std::string DisplayUnitsList() = 0;  // display forms, same order
};

}  // namespace ru380labels::host
