#pragma once
// The data server's committed data kept on disk in one SQLite file: for each value field a commit
// changed, the members an edit can change (values by case, format, descriptive texts, options,
// secure and locked, hold with its text and reason); for each units field its units; labels'
// cases; labels hidden or shown on documents; documents' unit sets. Each write is one transaction
// with a rollback journal and full synchronisation, so a process killed mid-write leaves the old
// data or the new; writers from several processes wait for each other up to a bounded time. A
// file that is read-only, damaged, of another program or of a newer layout is refused naming it,
// and never changed.
//
// A plant is loaded as it is written, then the stored changes are laid over it. A change stored
// for a label, field or document the plant no longer has is named once, on loading, and kept.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "RU380Labels/reference_host/DataServer.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ru380labels::reference {

class ReferenceHost;

class DataStore : public CommitStore {
public:
    static constexpr int kBusyTimeoutMs = 5000;

    // Opens the file, making it (and its folder) when missing. Raises a Failure whose description
    // names the file when it cannot be used.
    explicit DataStore(std::string file, int busyTimeoutMs = kBusyTimeoutMs);
    ~DataStore() override;
    DataStore(const DataStore&) = delete;
    DataStore& operator=(const DataStore&) = delete;

    const std::string& Where() const { return file_; }

    // All or nothing; raises a Failure naming the file and what could not be written.
    void Write(const StoredChanges& changes) override;

    // Sets the host's stored data to the changes kept here and redraws its documents. Answers a
    // line for each change that has no place in the plant (it stays in the file).
    std::vector<std::string> LayOver(ReferenceHost& host);

    // How many changes are kept (field records, cases, visibility, unit sets).
    size_t Count();

private:
    std::string file_;
    sqlite3* db_ = nullptr;
    int busyTimeoutMs_;
    enum Sql { kBegin, kCommit, kRollback, kField, kCase, kVisibility, kUnitSet, kSqlCount };
    std::array<sqlite3_stmt*, kSqlCount> statements_{};

    class Use;
    void Open();
    void Validate();
    void Close();
    sqlite3_stmt* Prepared(Sql which);
    [[noreturn]] void Unusable(const std::string& why);
    [[noreturn]] void Failed(int rc, const std::string& what);
    void WriteAll(const StoredChanges& changes);
};

// Opens the store in `file` for the host's plant, already loaded, and lays it over the plant;
// from then on every commit and request of the host's data server is kept there. Answers the
// lines naming the changes that have no place in the plant. Raises a Failure when the file
// cannot be used.
std::vector<std::string> AttachDataStore(ReferenceHost& host, const std::string& file);

// The stored text of a field's kept members, and the members read back onto a state: the two
// are exact inverses for every value a field can hold. Bad text raises a Failure.
std::string EncodeKeptField(const FieldState& field);
void DecodeKeptField(const std::string& text, FieldState& field);

}  // namespace ru380labels::reference
