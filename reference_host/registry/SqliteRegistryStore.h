#pragma once
// A registry root kept on disk in one SQLite file. Every write is one transaction with a rollback
// journal and full synchronisation, so a process killed mid-write leaves the old value or the new
// one; writers from several processes wait for each other up to a bounded time. A file that is
// corrupt, unreadable or not a registry store is reported naming the file and is never changed.
// Statements are prepared once and kept for the life of the store, each reset after every use so
// that none holds a lock between calls. Keys are never removed, so a key once seen to exist is
// remembered and not looked up again; a key not found is always looked up afresh.
#include <array>
#include <string>
#include <unordered_set>

#include "RU380Labels/reference_host/registry/RegistryStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ru380labels::reference {

class SqliteRegistryStore : public RegistryStore {
public:
    enum class Mode {
        Create,              // the user's store: folders and file are made when missing
        WritableIfPossible,  // a shared store: read-only when the file cannot be written
        ReadOnly,
    };
    static constexpr int kBusyTimeoutMs = 5000;

    // Raises a Failure (1009 corrupt or foreign file, 1011 cannot open) whose description names the file.
    // busyTimeoutMs bounds how long a write waits for another process's lock.
    SqliteRegistryStore(std::string file, Mode mode, int busyTimeoutMs = kBusyTimeoutMs);
    ~SqliteRegistryStore() override;
    SqliteRegistryStore(const SqliteRegistryStore&) = delete;
    SqliteRegistryStore& operator=(const SqliteRegistryStore&) = delete;

    std::string Where() const override { return file_; }
    bool ReadOnly() const override { return readOnly_; }

    int32_t KeyExists(const std::string& path, bool& exists) override;
    int32_t CreateKey(const std::string& path, bool& created) override;
    int32_t GetValue(const std::string& path, const std::string& name, bool& found, StoredValue& value) override;
    int32_t SetValue(const std::string& path, const std::string& name, const StoredValue& value) override;

private:
    std::string file_;
    sqlite3* db_ = nullptr;  // none for a read-only store whose file does not exist
    bool readOnly_ = false;
    bool hasSchema_ = false;
    int busyTimeoutMs_;
    enum Sql { kBegin, kCommit, kRollback, kKeyExists, kInsertKey, kGetValue, kUpsert, kSqlCount };
    std::array<sqlite3_stmt*, kSqlCount> statements_{};
    std::unordered_set<std::string> knownKeys_;  // folded paths

    class Use;
    int Prepared(Sql which, sqlite3_stmt*& stmt);
    void Close();

    void Open(Mode mode);
    void Validate();
    [[noreturn]] void Unusable(int32_t number, const std::string& why);
    int32_t Failed(int rc, const std::string& what);
    int32_t Denied();
    int InsertKeys(const std::string& path, bool& created, std::vector<std::string>& added);
    template <class Steps>
    int32_t InTransaction(const char* what, Steps&& steps);
};

}  // namespace ru380labels::reference
