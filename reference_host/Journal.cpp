/*
 * Turns what happens into journal entries and prints them in two forms. A JournalValue holds each
 * value twice, as transcript text and as typed JSON data, and MakeEntry splits these into two
 * lists that share an index. Text prints from the first list, Json from the second. Journal
 * appends entries in call order unless muted, and TheJournal gives the one instance that
 * JournalMute acts on.
 */
#include "RU380Labels/reference_host/Journal.h"

#include <nlohmann/json.hpp>

#include "RU380Labels/base/Variant.h"

namespace ru380labels::reference {

JournalValue::JournalValue(bool value) : text_(value ? "True" : "False") {
    json_.type = JournalJson::Type::Boolean;
    json_.boolean = value;
}

JournalValue JournalValue::Real(double number) {
    JournalValue v;
    v.text_ = FormatDouble(number);
    v.json_.type = JournalJson::Type::Number;
    v.json_.number = number;
    return v;
}

// The JSON type starts as Text, so the string, date and object cases need only fill in the text.
JournalValue JournalValue::Of(const Variant& value) {
    JournalValue v;
    v.text_ = Describe(value);
    switch (value.Type()) {
    case VarType::Empty:
    case VarType::Null: v.json_.type = JournalJson::Type::Null; break;
    case VarType::Boolean:
        v.json_.type = JournalJson::Type::Boolean;
        v.json_.boolean = value.AsBoolean();
        break;
    case VarType::Integer:
    case VarType::Long:
    case VarType::Double:
        v.json_.type = JournalJson::Type::Number;
        v.json_.number = CDbl(value);
        break;
    case VarType::String: v.json_.text = value.AsString(); break;
    // Drops the first and last character of the description, which transcripts keep.
    case VarType::Date: v.json_.text = v.text_.substr(1, v.text_.size() - 2); break;  // without the #s
    case VarType::Object:
        if (value.AsObject().IsNothing())
            v.json_.type = JournalJson::Type::Null;
        else
            v.json_.text = v.text_;
        break;
    }
    return v;
}

JournalValue JournalValue::Unset(std::string text) {
    JournalValue v;
    v.text_ = std::move(text);
    v.json_.type = JournalJson::Type::Null;
    return v;
}

const std::string& JournalEntry::operator[](const std::string& name) const {
    // Static, so that the reference returned for a missing name stays valid. A caller can't tell a
    // missing field from an empty one, and with repeated names the first wins.
    static const std::string none;
    for (const auto& [k, v] : fields)
        if (k == name) return v;
    return none;
}

// Two fields give "kind: a=1, b=2"; an entry without fields gives the kind alone, with no colon.
std::string JournalEntry::Text() const {
    std::string s = kind;
    for (size_t i = 0; i < fields.size(); ++i) {
        s += i ? ", " : ": ";
        s += fields[i].first + "=" + fields[i].second;
    }
    return s;
}

std::string JournalEntry::Json(int64_t step) const {
    nlohmann::ordered_json j;
    // The default of -1 leaves the step out, while step 0 is printed. The ordered JSON type keeps
    // members in the order they are added here.
    if (step >= 0) j["step"] = step;
    j["kind"] = kind;
    for (size_t i = 0; i < fields.size(); ++i) {
        auto& member = j[fields[i].first];
        // An entry filled without JSON data still prints, with its fields as plain strings.
        if (i >= json.size()) {
            member = fields[i].second;
            continue;
        }
        const auto& v = json[i];
        switch (v.type) {
        case JournalJson::Type::Text: member = v.text; break;
        case JournalJson::Type::Number:
            // Whole numbers print as integers, so ids and counts read as they are.
            if (v.number == static_cast<double>(static_cast<int64_t>(v.number)) && v.number > -9.0e15 &&
                v.number < 9.0e15)
                member = static_cast<int64_t>(v.number);
            else
                member = v.number;
            break;
        case JournalJson::Type::Boolean: member = v.boolean; break;
        case JournalJson::Type::Null: member = nullptr; break;
        }
    }
    // Gives a single line. Bytes that are not valid UTF-8 are replaced, where the library's
    // default would throw.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

JournalEntry MakeEntry(std::string kind, JournalFields fields) {
    JournalEntry e{std::move(kind), {}, {}};
    e.fields.reserve(fields.size());
    e.json.reserve(fields.size());
    for (auto& [name, value] : fields) {
        // Both lists grow together in each pass, which keeps json[i] the partner of fields[i].
        e.fields.emplace_back(std::move(name), value.Text());
        e.json.push_back(value.Json());
    }
    return e;
}

void Journal::Add(std::string kind, JournalFields fields) {
    // Muted entries are lost, not held back for later.
    if (muted_) return;
    entries_.push_back(MakeEntry(std::move(kind), std::move(fields)));
}

// Returns copies, so the result outlasts a later Add or Clear.
std::vector<JournalEntry> Journal::OfKind(const std::string& kind) const {
    std::vector<JournalEntry> r;
    for (const auto& e : entries_)
        if (e.kind == kind) r.push_back(e);
    return r;
}

std::vector<std::string> Journal::Kinds() const {
    std::vector<std::string> r;
    r.reserve(entries_.size());
    for (const auto& e : entries_) r.push_back(e.kind);
    return r;
}

Journal& TheJournal() {
    static Journal journal;
    return journal;
}

}  // namespace ru380labels::reference
