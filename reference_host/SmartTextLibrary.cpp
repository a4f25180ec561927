/*
 * Connects field objects to the text boxes of a drawing and puts the fields' text into those
 * boxes. Attach resolves a text box through its "_SmartText" attributes and its parent label to a
 * field record; reads then go to the record's edited state and writes to its edit copy. The field
 * objects made by one installation share a library state that remembers which edit copies are
 * still wanted, and the next Attach asks it whether to keep a copy or begin afresh. Members other
 * than TextBox and Detach need a successful Attach first. The installation at the end registers
 * the classes and gives the host its drawing callback.
 */
#include "RU380Labels/reference_host/SmartTextLibrary.h"

#include <tuple>
#include <unordered_map>

#include "RU380Labels/commands/ErrorReporting.h"
#include "RU380Labels/reference_host/Faults.h"
#include "RU380Labels/reference_host/Journal.h"
#include "RU380Labels/reference_host/ReferenceHost.h"
#include "RU380Labels/reference_host/ValueFormatter.h"

namespace ru380labels::reference {

namespace {

// Ties references, so comparing two states copies nothing, but the result must not outlive f. A
// member left out here could change in the stored state without SameStored noticing, and a pending
// edit would be kept on top of it.
auto Tie(const FieldState& f) {
    return std::tie(f.id, f.name, f.unitsFieldId, f.dataType, f.values, f.format, f.descriptive1, f.descriptive2,
                    f.descriptive3, f.issuedValue, f.issued1, f.issued2, f.issued3, f.options, f.optionsType,
                    f.fixedOptions, f.secure, f.locked, f.derived, f.caseDifferent, f.readOnly, f.hold, f.holdText,
                    f.holdReasonId, f.disciplines, f.documentation, f.serverOptions);
}
auto Tie(const UnitsFieldState& u) { return std::tie(u.id, u.name, u.units, u.unitsList, u.displayUnitsList); }

// Only the state of the record's own kind is compared. MarkWritten fills only that one, so the
// other argument may hold nothing of use.
bool SameStored(const RefFieldRecord& r, const FieldState& f, const UnitsFieldState& u) {
    return r.IsUnits() ? Tie(r.StoredUnits()) == Tie(u) : Tie(r.Stored()) == Tie(f);
}

// Anything but kVariantFalse counts as on, not kVariantTrue alone.
bool On(int16_t option) { return option != host::kVariantFalse; }

}  // namespace

// Shared by the field objects, so that an edit written through one of them is recognised when
// another attaches to the same record.
class SmartTextLibraryState {
public:
    // Weak, so that registered classes and field objects do not keep the server alive; Find locks
    // it anew for each lookup.
    std::weak_ptr<RefDataServer> server;

    // One written edit of one record. The map's key is a bare address, which a later record may
    // come to have, so the weak pointer to the record is what proves that the entry is about the
    // record at hand.
    struct Pending {
        std::weak_ptr<RefFieldRecord> record;
        std::weak_ptr<const void> writer;  // the field object that made the edit
        uint64_t edit = 0;                 // the record's edit copy it was made in
        FieldState base;                   // the stored state when the edit began
        UnitsFieldState unitsBase;
    };
    // An entry is dropped only when a later Attach finds it no longer holds, so one may outlast
    // its record or its writer.
    std::unordered_map<const RefFieldRecord*, Pending> pending;

    // Finds the text box's field record; answers why not in `why` when there is none.
    Ref<RefFieldRecord> Find(const Ref<host::TextBox>& textBox, bool units, Ref<RefTextBox>& tb, std::string& why) {
        // Set before the other checks, so that the caller can name the text box in the journal
        // even when the lookup fails further on.
        tb = TryCastRef<RefTextBox>(textBox);
        if (!tb) {
            why = textBox.IsNothing() ? "no text box" : "not a text box of this editor";
            return {};
        }
        // An attribute set may be present by name and still hold no object, hence the second test.
        const auto set = tb->attributeSets.find("_SmartText");
        if (set == tb->attributeSets.end() || !set->second) return Missing(why, "no \"_SmartText\" attributes");
        const auto& values = set->second->values;
        const std::string_view filter = units ? "UnitsField" : "Field";
        // The filter must be text and match in full: a value field refuses a text box marked
        // "UnitsField", and a units field one marked "Field".
        const auto itemFilter = values.find("ItemFilter");
        if (itemFilter == values.end() || itemFilter->second.Type() != VarType::String ||
            !SameText(itemFilter->second.AsString(), filter))
            return Missing(why, units ? "not a units field" : "not a value field");
        // Null and objects are refused before CStr could be asked to convert them.
        const auto idValue = values.find("Id");
        if (idValue == values.end() || idValue->second.IsNull() || idValue->second.IsObject())
            return Missing(why, "no field identifier");
        // An identifier that is text is looked up as it stands; anything else as its text.
        std::string converted;
        // The converted text goes into a local declared outside the expression, because id is a
        // reference that is used until the end of the method.
        const std::string& id =
            idValue->second.Type() == VarType::String ? idValue->second.AsString() : (converted = CStr(idValue->second));
        // The label's record is found by the address of the complete parent object, which the
        // dynamic_cast to const void* below gives whichever base class the pointer is of.
        const auto symbol = tb->ParentObject();
        if (!symbol || !symbol->AsSymbol()) return Missing(why, "no label holding it");
        // The locked pointer also keeps the server, and with it the object map, alive while the
        // record is only borrowed.
        const auto dataServer = server.lock();
        if (!dataServer) return Missing(why, "no data server");
        // Borrowed for the lookup: the object map holds the record.
        const auto* label =
            detail::CachedDynamicCast<RefItemRecord>(dataServer->objectMap->Borrow(dynamic_cast<const void*>(symbol.get())));
        if (!label) return Missing(why, "no record for its label");
        // Value fields and units fields are kept apart, so the same identifier may occur in both.
        const auto& fields = units ? label->unitsFields : label->fields;
        const auto field = fields.find(id);
        if (field == fields.end() || !field->second)
            return Missing(why, "no " + std::string(units ? "units field" : "field") + " \"" + id + "\" on label " +
                                    label->serverId);
        return field->second;
    }

    // A record without an edit copy of its own shows its stored state already: nothing to begin,
    // nothing to compare. A copy is kept only while the edit that made it is pending.
    void BeginEditUnlessPending(const Ref<RefFieldRecord>& record) {
        if (!record->Editing()) return;
        const auto it = pending.find(record.get());
        if (it != pending.end()) {
            // The edit copy is kept only if all four hold: it is the same record, the same edit
            // copy, its last writer still exists, and the stored state is what it was at the first
            // write. For example, if one object sets Format and lives on, a second one attaching
            // sees the new format; once the writer is gone, the next Attach begins a new edit.
            const auto& p = it->second;
            if (p.record.lock() == record.shared() && p.edit == record->EditNumber() && !p.writer.expired() &&
                SameStored(*record, p.base, p.unitsBase))
                return;
            // Erased before the new edit begins, so that the record has no entry until something
            // is written again and a fresh base is taken. Neither p nor it may be used after this.
            pending.erase(it);
        }
        record->BeginEdit();
    }

    // Call this after the edit copy has been written to, since it notes the number of the copy
    // that exists now. The latest writer replaces the earlier one: if A and then B write to one
    // copy, the edit lasts as long as B does, with or without A.
    void MarkWritten(const Ref<RefFieldRecord>& record, const std::shared_ptr<const void>& writer) {
        auto& entry = pending[record.get()];
        entry.writer = writer;
        // Further writes to the same copy keep the first base; taking it again would hide a change
        // of the stored state made between two writes. A new entry has an empty record pointer,
        // which matches no live record, and so goes on to take its base.
        if (entry.record.lock() == record.shared() && entry.edit == record->EditNumber()) return;
        entry.record = record.shared();
        entry.edit = record->EditNumber();
        if (record->IsUnits())
            entry.unitsBase = record->StoredUnits();
        else
            entry.base = record->Stored();
    }

private:
    // Lets Find give its reason and return nothing in one statement.
    static Ref<RefFieldRecord> Missing(std::string& why, const std::string& reason) {
        why = reason;
        return {};
    }
};

namespace {

// A failed attach is journalled, not raised; the caller answers false. Without a text box of this
// editor the name is written as an empty text.
void AttachFailed(const char* object, const Ref<RefTextBox>& tb, const std::string& why) {
    TheJournal().Add("SmartText.AttachFailed",
                     {{"object", object}, {"textBox", tb ? tb->name : std::string()}, {"reason", why}});
}

// Never returns, so Read and Write may use record_ straight after their check.
[[noreturn]] void NotAttached(const char* object, const char* member) {
    Raise(err::ObjectNotSet, object, std::string("The ") + object + " is not attached to a text box (" + member + ")");
}

// The value for the label's effective case, or Null when that case has none. The reference points
// into f or to the static Null, so it is good only while f and its values stay unchanged. Given
// the edited state, it answers a value not yet stored.
const Variant& CaseValue(const RefFieldRecord& record, const FieldState& f) {
    static const Variant none = Variant(Null{});
    const auto label = record.label.lock();
    const auto it = f.values.find(label ? label->EffectiveCase() : std::string());
    return it == f.values.end() ? none : it->second;
}

}  // namespace

// A setting that is missing, or that cannot be read as a truth value, counts as off, so one bad
// setting does not stop the drawing.
host::LabelDisplayOptions DisplayOptionsFromSettings(const RefDataServer& server) {
    const auto truth = [&](const char* name) -> int16_t {
        const auto it = server.settings.find(name);
        if (it == server.settings.end()) return host::kVariantFalse;
        try {
            return CBool(it->second) ? host::kVariantTrue : host::kVariantFalse;
        } catch (...) {
            return host::kVariantFalse;
        }
    };
    host::LabelDisplayOptions o;
    o.DisplayUndefinedValue = truth("Label_DisplayUndefinedValue");
    o.DisplaySecureValues = truth("Label_DisplaySecureValues");
    o.DisplayHeldFlag = truth("Label_DisplayHeldFlag");
    o.DisplayLockedFlag = truth("Label_DisplayLockedFlag");
    o.DisplaySecureFlag = truth("Label_DisplaySecureFlag");
    o.DisplayDerivedFlag = truth("Label_DisplayDerivedFlag");
    o.DisplayCaseDifferentFlag = truth("Label_DisplayCaseDifferentFlag");
    return o;
}

// Builds the value's text first and the markers after it. With the text "12 bar" on a held and
// locked field, and both flags shown, the result is "12 bar", one space, then the held and locked
// markers with nothing between them.
std::string FieldDisplayText(const FieldState& f, const Variant& value, const host::LabelDisplayOptions& options,
                             host::ValueFormatter& formatter) {
    std::string text;
    // Tested before the value is looked at, so a hidden field shows the same text whether or not
    // it has a value.
    if (f.secure && !On(options.DisplaySecureValues)) {
        text = kHiddenSecureText;
    } else if (value.IsNull() || value.IsEmpty()) {
        if (On(options.DisplayUndefinedValue)) text = kUndefinedText;
    } else {
        // The descriptive texts reach only the number formats; dates and booleans take the format
        // alone, and other types are converted without it.
        switch (f.dataType) {
        case host::datatype::Integer:
            text = formatter.FormatInteger(value, f.descriptive1, f.descriptive2, f.descriptive3, f.format);
            break;
        case host::datatype::Real:
            text = formatter.FormatReal(value, f.descriptive1, f.descriptive2, f.descriptive3, f.format);
            break;
        case host::datatype::Date: text = formatter.FormatDate(value, f.format); break;
        case host::datatype::Boolean: text = formatter.FormatBoolean(value, f.format); break;
        default: text = CStr(value);
        }
    }
    std::string markers;
    if (f.hold && On(options.DisplayHeldFlag)) markers += kHeldMarker;
    if (f.locked && On(options.DisplayLockedFlag)) markers += kLockedMarker;
    if (f.secure && On(options.DisplaySecureFlag)) markers += kSecureMarker;
    if (f.derived && On(options.DisplayDerivedFlag)) markers += kDerivedMarker;
    if (f.caseDifferent && On(options.DisplayCaseDifferentFlag)) markers += kCaseDifferentMarker;
    // The space is put in only between a text and markers, so an undefined value that is not
    // displayed leaves the markers alone, without a leading space.
    if (markers.empty()) return text;
    return text.empty() ? markers : text + " " + markers;
}

// Value fields.

RefSmartTextField::RefSmartTextField(std::shared_ptr<SmartTextLibraryState> library) : library_(std::move(library)) {}

// The old attachment is let go before the lookup and the new one is set last, so a lookup that
// fails or throws leaves the object detached, not on its former text box.
bool RefSmartTextField::Attach(const Ref<host::TextBox>& textBox) {
    FaultPoint("SmartTextField.Attach");
    textBox_.Release();
    record_.Release();
    Ref<RefTextBox> tb;
    std::string why;
    auto record = library_->Find(textBox, false, tb, why);
    if (!record) {
        AttachFailed("SmartTextField", tb, why);
        return false;
    }
    library_->BeginEditUnlessPending(record);
    textBox_ = std::move(tb);
    record_ = std::move(record);
    return true;
}

// Lets go of this object's references only. The edit copy and its pending entry stay, so what was
// written is still there at the next Attach while this object exists.
void RefSmartTextField::Detach() {
    FaultPoint("SmartTextField.Detach");
    textBox_.Release();
    record_.Release();
}

void RefSmartTextField::Refresh(host::LabelDisplayOptions& options, Ref<host::ValueFormatter>& formatter) {
    FaultPoint("SmartTextField.Refresh");
    // Read comes first because it raises when nothing is attached, before textBox_ and record_ are
    // used. It gives the edited state, so unsaved changes are drawn too.
    const auto& f = Read("Refresh");
    textBox_->text = FieldDisplayText(f, CaseValue(*record_, f), options, *formatter);
}

const FieldState& RefSmartTextField::Read(const char* member) const {
    if (!record_) NotAttached("SmartTextField", member);
    return record_->Edited();
}

// Follow each use with Wrote: an edit copy that is not marked as written is replaced at the next
// Attach.
FieldState& RefSmartTextField::Write(const char* member) {
    if (!record_) NotAttached("SmartTextField", member);
    return record_->Edit();
}

// alive_ is kept only weakly by the library; its end tells that this object is gone and its edit
// may be dropped.
void RefSmartTextField::Wrote(const char* member, const JournalValue& value) {
    library_->MarkWritten(record_, alive_);
    TheJournal().Add("SmartText.Set", {{"field", record_->Describe()}, {"member", member}, {"value", value}});
}

// Does not go through Read, so a detached object answers nothing here instead of raising.
Ref<host::TextBox> RefSmartTextField::TextBox() {
    FaultPoint("SmartTextField.TextBox");
    return textBox_;
}

// The expression is written in terms of f, the edited state that Read returns.
#define RU380_GETTER(Type, Member, expression)   \
    Type RefSmartTextField::Member() {           \
        FaultPoint("SmartTextField." #Member);   \
        const auto& f = Read(#Member);           \
        return expression;                       \
    }
// target names a member of FieldState, and shown is the journal's form of value. Wrote comes after
// the assignment, so only a write that succeeded is marked and journalled.
#define RU380_SETTER(Type, Member, target, shown)  \
    void RefSmartTextField::Member(Type value) {   \
        FaultPoint("SmartTextField." #Member);     \
        auto& f = Write(#Member);                  \
        f.target = value;                          \
        Wrote(#Member, shown);                     \
    }

RU380_GETTER(std::string, Id, f.id)
RU380_GETTER(std::string, Name, f.name)
RU380_GETTER(std::string, UnitsFieldId, f.unitsFieldId)
RU380_GETTER(int16_t, DataType, f.dataType)
RU380_GETTER(std::string, Format, f.format)
RU380_SETTER(const std::string&, Format, format, value)
RU380_GETTER(std::string, DescriptiveText1, f.descriptive1)
RU380_SETTER(const std::string&, DescriptiveText1, descriptive1, value)
RU380_GETTER(std::string, DescriptiveText2, f.descriptive2)
RU380_SETTER(const std::string&, DescriptiveText2, descriptive2, value)
RU380_GETTER(std::string, DescriptiveText3, f.descriptive3)
RU380_SETTER(const std::string&, DescriptiveText3, descriptive3, value)
RU380_GETTER(Variant, IssuedValue, f.issuedValue)
RU380_GETTER(std::string, IssuedDescriptiveText1, f.issued1)
RU380_GETTER(std::string, IssuedDescriptiveText2, f.issued2)
RU380_GETTER(std::string, IssuedDescriptiveText3, f.issued3)
RU380_GETTER(std::string, Options, f.options)
RU380_SETTER(const std::string&, Options, options, value)
RU380_GETTER(int16_t, OptionsType, f.optionsType)
RU380_GETTER(bool, FixedOptions, f.fixedOptions)
RU380_GETTER(bool, Secure, f.secure)
RU380_SETTER(bool, Secure, secure, value)
RU380_GETTER(bool, Locked, f.locked)
RU380_SETTER(bool, Locked, locked, value)
RU380_GETTER(bool, Derived, f.derived)
RU380_GETTER(bool, CaseDifferent, f.caseDifferent)
RU380_GETTER(bool, ReadOnly, f.readOnly)
RU380_GETTER(bool, Hold, f.hold)
RU380_SETTER(bool, Hold, hold, value)
RU380_GETTER(std::string, HoldText, f.holdText)
RU380_SETTER(const std::string&, HoldText, holdText, value)
RU380_GETTER(Variant, HoldReasonId, f.holdReasonId)
RU380_SETTER(const Variant&, HoldReasonId, holdReasonId, JournalValue::Of(value))
RU380_GETTER(std::string, Disciplines, f.disciplines)
RU380_GETTER(std::string, Documentation, f.documentation)

#undef RU380_GETTER
#undef RU380_SETTER

Variant RefSmartTextField::Value() {
    FaultPoint("SmartTextField.Value");
    const auto& f = Read("Value");
    return CaseValue(*record_, f);
}

void RefSmartTextField::Value(const Variant& value) {
    FaultPoint("SmartTextField.Value");
    auto& f = Write("Value");
    const auto label = record_->label.lock();
    // The case is chosen just as in CaseValue, so a value written here is the one read back. A
    // case without a value gets an entry, and the values of other cases are left alone.
    f.values[label ? label->EffectiveCase() : std::string()] = value;
    Wrote("Value", JournalValue::Of(value));
}

// Units fields.

RefSmartTextUnitsField::RefSmartTextUnitsField(std::shared_ptr<SmartTextLibraryState> library)
    : library_(std::move(library)) {}

// Runs the same steps in the same order as the value field's Attach, but looks among the label's
// units fields.
bool RefSmartTextUnitsField::Attach(const Ref<host::TextBox>& textBox) {
    FaultPoint("SmartTextUnitsField.Attach");
    textBox_.Release();
    record_.Release();
    Ref<RefTextBox> tb;
    std::string why;
    auto record = library_->Find(textBox, true, tb, why);
    if (!record) {
        AttachFailed("SmartTextUnitsField", tb, why);
        return false;
    }
    library_->BeginEditUnlessPending(record);
    textBox_ = std::move(tb);
    record_ = std::move(record);
    return true;
}

void RefSmartTextUnitsField::Detach() {
    FaultPoint("SmartTextUnitsField.Detach");
    textBox_.Release();
    record_.Release();
}

void RefSmartTextUnitsField::Refresh() {
    FaultPoint("SmartTextUnitsField.Refresh");
    // The right side of an assignment is evaluated first, so Read raises for a detached object
    // before textBox_ is used.
    textBox_->text = Read("Refresh").units;
}

const UnitsFieldState& RefSmartTextUnitsField::Read(const char* member) const {
    if (!record_) NotAttached("SmartTextUnitsField", member);
    return record_->EditedUnits();
}

Ref<host::TextBox> RefSmartTextUnitsField::TextBox() {
    FaultPoint("SmartTextUnitsField.TextBox");
    return textBox_;
}

std::string RefSmartTextUnitsField::Id() {
    FaultPoint("SmartTextUnitsField.Id");
    return Read("Id").id;
}

std::string RefSmartTextUnitsField::Name() {
    FaultPoint("SmartTextUnitsField.Name");
    return Read("Name").name;
}

std::string RefSmartTextUnitsField::Units() {
    FaultPoint("SmartTextUnitsField.Units");
    return Read("Units").units;
}

void RefSmartTextUnitsField::Units(const std::string& value) {
    FaultPoint("SmartTextUnitsField.Units");
    if (!record_) NotAttached("SmartTextUnitsField", "Units");
    // EditUnits must come before MarkWritten, which notes the number of the edit copy written to.
    record_->EditUnits().units = value;
    library_->MarkWritten(record_, alive_);
    TheJournal().Add("SmartText.Set", {{"field", record_->Describe()}, {"member", "Units"}, {"value", value}});
}

std::string RefSmartTextUnitsField::UnitsList() {
    FaultPoint("SmartTextUnitsField.UnitsList");
    return Read("UnitsList").unitsList;
}

std::string RefSmartTextUnitsField::DisplayUnitsList() {
    FaultPoint("SmartTextUnitsField.DisplayUnitsList");
    return Read("DisplayUnitsList").displayUnitsList;
}

// Installation.

void InstallSmartTextClasses(ReferenceHost& host) {
    // One state for both classes and for the drawing below; with separate ones, the drawing would
    // not know of edits made by clients' field objects and would begin new ones over them.
    auto library = std::make_shared<SmartTextLibraryState>();
    library->server = host.server.shared();
    host.platform->RegisterClass(host::kSmartTextFieldClass,
                                 [library] { return Ref<IObject>(MakeRef<RefSmartTextField>(library)); });
    host.platform->RegisterClass(host::kSmartTextUnitsFieldClass,
                                 [library] { return Ref<IObject>(MakeRef<RefSmartTextUnitsField>(library)); });
    host.platform->RegisterClass(host::kValueFormatterClass,
                                 [] { return Ref<IObject>(MakeRef<ReferenceValueFormatter>()); });

    // The editor's own drawing of one field text box, with the server's current display options.
    auto field = MakeRef<RefSmartTextField>(library);
    // The drawing uses one object of each kind again and again. They never write, so they are
    // never the writer of a pending edit, yet attaching them may still end an edit whose writer is
    // gone.
    auto units = MakeRef<RefSmartTextUnitsField>(library);
    Ref<host::ValueFormatter> formatter = MakeRef<ReferenceValueFormatter>();
    const std::weak_ptr<RefDataServer> server = host.server.shared();
    // Mutable because Refresh takes the captured formatter by non-const reference.
    host.renderTextBox = [field, units, formatter, server](const Ref<RefTextBox>& tb) mutable {
        const auto dataServer = server.lock();
        if (!tb || !dataServer) return;
        // Find makes these checks too, but a failed Attach is journalled; testing here first keeps
        // ordinary text boxes out of the journal.
        const auto set = tb->attributeSets.find("_SmartText");
        if (set == tb->attributeSets.end() || !set->second) return;
        const auto filter = set->second->values.find("ItemFilter");
        if (filter == set->second->values.end() || filter->second.Type() != VarType::String) return;
        // Drawing a label never undoes the change that asked for it: a failure leaves the old text.
        try {
            if (filter->second.AsString() == "Field") {
                // Read at each drawing, so a changed setting shows the next time a text box is
                // drawn.
                auto options = DisplayOptionsFromSettings(*dataServer);
                if (field->Attach(tb)) field->Refresh(options, formatter);
                field->Detach();
            } else if (filter->second.AsString() == "UnitsField") {
                if (units->Attach(tb)) units->Refresh();
                units->Detach();
            }
        } catch (...) {
            // A Refresh that threw has left its object attached, and these objects live on in the
            // callback, so both are detached here. Each is wrapped on its own so that a failure in
            // the first does not skip the second.
            IgnoringFailures([&] { field->Detach(); });
            IgnoringFailures([&] { units->Detach(); });
        }
    };
}

}  // namespace ru380labels::reference
