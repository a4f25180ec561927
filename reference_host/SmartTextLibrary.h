#pragma once
// The reference smart-text field library: a value field or units field object bound to one text
// box of a label at a time, reading and writing the label's field record on the data server.
//
// Edits. Getters read the record's edited state and setters write it; a batch holding the
// record carries the edited state into the stored one on commit. Attaching begins an edit (edited
// := stored) unless an edit made through this library is pending on the record: one written by a
// setter of a field object that still exists, while the stored state has stayed as it was when
// the edit began. So an edit survives its field being detached until it is transmitted, and any
// other field object bound to the same text box meanwhile sees it and does not undo it. Once the
// stored state moves on (the edit was committed, or the server changed the record) or the object
// that made the edit is gone (a dialog unloaded after a transmission that failed), the next attach
// starts afresh from the stored state, so an edit that was never transmitted cannot leak into
// later reads or into a later batch of the label. A record that no setter has changed since it
// was stored has no edited copy at all (RefFieldRecord), so attaching to it compares nothing.
//
// What a value field shows (Refresh):
//
//   | state of the value                       | display option off  | display option on   |
//   |------------------------------------------|---------------------|---------------------|
//   | undefined: Null, Empty or none for case  | "" (nothing)        | kUndefinedText      |
//   | secure value                             | kHiddenSecureText   | the value           |
//
// otherwise the value, formatted by data type (integer, real, date and Boolean through the
// value formatter with the field's format and descriptive texts; enumeration and string as
// text). After it come the markers of the field's flags whose display option is on, in this
// order and separated from the value by one blank: held kHeldMarker, locked kLockedMarker,
// secure kSecureMarker, derived kDerivedMarker, case different kCaseDifferentMarker.
// E.g. "16.0 [H][S]". A units field shows its units text.
#include <memory>
#include <string>

#include "RU380Labels/host/SmartText.h"
#include "RU380Labels/reference_host/DataServer.h"
#include "RU380Labels/reference_host/Journal.h"

namespace ru380labels::reference {

class ReferenceHost;

inline constexpr const char* kUndefinedText = "<undefined>";
inline constexpr const char* kHiddenSecureText = "***";
inline constexpr const char* kHeldMarker = "[H]";
inline constexpr const char* kLockedMarker = "[L]";
inline constexpr const char* kSecureMarker = "[S]";
inline constexpr const char* kDerivedMarker = "[D]";
inline constexpr const char* kCaseDifferentMarker = "[C]";

// The seven "Label_Display..." settings of the data server, each read by the usual truth rules
// (a value that does not convert counts as false).
host::LabelDisplayOptions DisplayOptionsFromSettings(const RefDataServer& server);

// The text a value field shows for its state and value under the options.
std::string FieldDisplayText(const FieldState& field, const Variant& value, const host::LabelDisplayOptions& options,
                             host::ValueFormatter& formatter);

// Shared by the field objects of one host: where records are found and which edits are pending.
class SmartTextLibraryState;

class RefSmartTextField : public host::SmartTextField {
public:
    explicit RefSmartTextField(std::shared_ptr<SmartTextLibraryState> library);

    bool Attach(const Ref<host::TextBox>& textBox) override;
    void Detach() override;
    void Refresh(host::LabelDisplayOptions& options, Ref<host::ValueFormatter>& formatter) override;

    Ref<host::TextBox> TextBox() override;
    std::string Id() override;
    std::string Name() override;
    std::string UnitsFieldId() override;
    int16_t DataType() override;
    Variant Value() override;
    void Value(const Variant& value) override;
    std::string Format() override;
    void Format(const std::string& value) override;
    std::string DescriptiveText1() override;
    void DescriptiveText1(const std::string& value) override;
    std::string DescriptiveText2() override;
    void DescriptiveText2(const std::string& value) override;
    std::string DescriptiveText3() override;
    void DescriptiveText3(const std::string& value) override;
    Variant IssuedValue() override;
    std::string IssuedDescriptiveText1() override;
    std::string IssuedDescriptiveText2() override;
    std::string IssuedDescriptiveText3() override;
    std::string Options() override;
    void Options(const std::string& value) override;
    int16_t OptionsType() override;
    bool FixedOptions() override;
    bool Secure() override;
    void Secure(bool value) override;
    bool Locked() override;
    void Locked(bool value) override;
    bool Derived() override;
    bool CaseDifferent() override;
    bool ReadOnly() override;
    bool Hold() override;
    void Hold(bool value) override;
    std::string HoldText() override;
    void HoldText(const std::string& value) override;
    Variant HoldReasonId() override;
    void HoldReasonId(const Variant& value) override;
    std::string Disciplines() override;
    std::string Documentation() override;

    // The bound record, Nothing while detached.
    const Ref<RefFieldRecord>& Record() const { return record_; }

private:
    std::shared_ptr<SmartTextLibraryState> library_;
    std::shared_ptr<const void> alive_ = std::make_shared<int>(0);  // expires with the object
    Ref<RefTextBox> textBox_;
    Ref<RefFieldRecord> record_;

    // The bound record's edited state, to read or to change; raise 91 while detached.
    const FieldState& Read(const char* member) const;
    FieldState& Write(const char* member);
    void Wrote(const char* member, const JournalValue& value);
};

class RefSmartTextUnitsField : public host::SmartTextUnitsField {
public:
    explicit RefSmartTextUnitsField(std::shared_ptr<SmartTextLibraryState> library);

    bool Attach(const Ref<host::TextBox>& textBox) override;
    void Detach() override;
    void Refresh() override;

    Ref<host::TextBox> TextBox() override;
    std::string Id() override;
    std::string Name() override;
    std::string Units() override;
    void Units(const std::string& value) override;
    std::string UnitsList() override;
    std::string DisplayUnitsList() override;

    const Ref<RefFieldRecord>& Record() const { return record_; }

private:
    std::shared_ptr<SmartTextLibraryState> library_;
    std::shared_ptr<const void> alive_ = std::make_shared<int>(0);  // expires with the object
    Ref<RefTextBox> textBox_;
    Ref<RefFieldRecord> record_;

    const UnitsFieldState& Read(const char* member) const;  // raises 91 while detached
};

}  // namespace ru380labels::reference
