#include "reference_host/Journal.h"

#include <nlohmann/json.hpp>

namespace ru380labels::reference {

const std::string& JournalEntry::operator[](const std::string& name) const {
    static const std::string none;
    for (const auto& [k, v] : fields)
        if (k == name) return v;
    return none;
}

std::string JournalEntry::Text() const {
    std::string s = kind;
    for (size_t i = 0; i < fields.size(); ++i) {
        s += i ? ", " : ": ";
        s += fields[i].first + "=" + fields[i].second;
    }
    return s;
}

std::string JournalEntry::Json() const {
    nlohmann::ordered_json j;
    j["kind"] = kind;
    for (const auto& [k, v] : fields) j[k] = v;
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void Journal::Add(std::string kind, std::vector<std::pair<std::string, std::string>> fields) {
    if (muted_) return;
    entries_.push_back({std::move(kind), std::move(fields)});
}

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
