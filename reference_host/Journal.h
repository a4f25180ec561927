#pragma once
// One ordered record of everything the component made happen outside itself.
#include <string>
#include <utility>
#include <vector>

namespace ru380labels::reference {

struct JournalEntry {
    std::string kind;  // e.g. "ReportError", "SetSetting", "Interactive", "Done"
    std::vector<std::pair<std::string, std::string>> fields;

    // The value of a field, "" when the entry has none of that name.
    const std::string& operator[](const std::string& name) const;
    std::string Text() const;  // "kind: name=value, ..." for transcripts
    std::string Json() const;  // one JSON object
};

class Journal {
public:
    void Add(std::string kind, std::vector<std::pair<std::string, std::string>> fields = {});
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
