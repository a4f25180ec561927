#pragma once
// One ordered record of everything the component made happen outside itself.
#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace ru380labels {
class Variant;
}

namespace ru380labels::reference {

// What a member is in JSON output; transcripts show its text whatever it is.
struct JournalJson {
    enum class Type { Text, Number, Boolean, Null };
    Type type = Type::Text;
    std::string text;  // for Text: the string, which for a variant is its value without the quotes
    double number = 0;
    bool boolean = false;
};

// A member's value as a journal entry is given it: text stays text; a Boolean, a number or a
// variant keeps its type for JSON output, with the text transcripts have always shown.
class JournalValue {
public:
    JournalValue(std::string text) : text_(std::move(text)) { json_.text = text_; }
    JournalValue(const char* text) : JournalValue(std::string(text)) {}
    JournalValue(bool value);  // "True" / "False"
    template <class N>
        requires std::integral<N> && (!std::same_as<N, bool>) && (!std::same_as<N, char>)
    JournalValue(N number) : text_(std::to_string(number)) {
        json_.type = JournalJson::Type::Number;
        json_.number = static_cast<double>(number);
    }
    static JournalValue Real(double number);  // the text of FormatDouble
    // Empty, Null and Nothing are null; the text is the variant's description ("Empty", "\"kPa\"").
    static JournalValue Of(const Variant& value);
    // A value that was never set: null, shown as `text` in transcripts.
    static JournalValue Unset(std::string text);

    const std::string& Text() const { return text_; }
    const JournalJson& Json() const { return json_; }

private:
    JournalValue() = default;
    std::string text_;
    JournalJson json_;
};

using JournalFields = std::vector<std::pair<std::string, JournalValue>>;

struct JournalEntry {
    std::string kind;  // e.g. "ReportError", "SetSetting", "Interactive", "Done"
    std::vector<std::pair<std::string, std::string>> fields;  // each member's text
    std::vector<JournalJson> json;                           // each member as JSON, beside fields

    // The value of a field, "" when the entry has none of that name.
    const std::string& operator[](const std::string& name) const;
    std::string Text() const;  // "kind: name=value, ..." for transcripts
    // One JSON object: "step" first when it is given, then "kind" and the members with their types.
    std::string Json(int64_t step = -1) const;
};

// An entry that is printed without being recorded (labelhost's own lines in JSON output).
JournalEntry MakeEntry(std::string kind, JournalFields fields);

class Journal {
public:
    void Add(std::string kind, JournalFields fields = {});
    // Members that are all text, built up beforehand.
    template <class Text>
        requires std::same_as<Text, std::string>
    void Add(std::string kind, std::vector<std::pair<std::string, Text>> fields) {
        JournalFields typed;
        for (auto& [name, text] : fields) typed.emplace_back(std::move(name), JournalValue(std::move(text)));
        Add(std::move(kind), std::move(typed));
    }
    const std::vector<JournalEntry>& Entries() const { return entries_; }
    std::vector<JournalEntry> OfKind(const std::string& kind) const;
    std::vector<std::string> Kinds() const;  // the kinds in order, for order checks
    size_t Size() const { return entries_.size(); }
    void Clear() { entries_.clear(); }
    // While muted nothing is recorded: the host's own set-up is not the component's doing.
    void SetMuted(bool muted) { muted_ = muted; }
    bool Muted() const { return muted_; }

private:
    std::vector<JournalEntry> entries_;
    bool muted_ = false;
};

Journal& TheJournal();

// Mutes the journal for a scope.
class JournalMute {
public:
    JournalMute() : was_(TheJournal().Muted()) { TheJournal().SetMuted(true); }
    ~JournalMute() { TheJournal().SetMuted(was_); }
    JournalMute(const JournalMute&) = delete;
    JournalMute& operator=(const JournalMute&) = delete;

private:
    bool was_;
};

}  // namespace ru380labels::reference
