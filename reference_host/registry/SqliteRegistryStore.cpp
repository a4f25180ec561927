/*
 * Keeps registry keys and values in two tables of one SQLite file. The constructor opens the file,
 * checks its pages and identity, and prepares an empty one; a failure there is thrown, while later
 * operations answer a registry code and leave the reason in lastError_. Reads borrow a kept
 * statement through Use, and writes run as steps inside InTransaction. The folded paths in
 * knownKeys_ spare repeated lookups and grow only from rows read or transactions committed, so a
 * write that failed leaves no trace there.
 */
#include "RU380Labels/reference_host/registry/SqliteRegistryStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "RU380Labels/base/Failure.h"
#include "RU380Labels/host/Registry.h"
#include "RU380Labels/reference_host/SqliteStatements.h"

namespace ru380labels::reference {

namespace {
namespace reg = host::reg;

// Marks a file as ours, so that a foreign database is refused rather than altered.
constexpr int kRegistryApplicationId = 0x52553338;
// The CREATE text in Validate writes user_version as a literal, so both numbers must change
// together: a store stamped with a different one would be refused the next time it is opened.
constexpr int kSchemaVersion = 1;
constexpr const char* kRegistrySource = "RegistryStore";

// The statements a store keeps, in the order of SqliteRegistryStore::Sql.
constexpr const char* kRegistrySqlText[] = {
    // IMMEDIATE takes the write lock at once, so two writers queue instead of deadlocking.
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
    "SELECT 1 FROM keys WHERE folded = ?1",
    "INSERT OR IGNORE INTO keys (folded, path) VALUES (?1, ?2)",
    "SELECT type, data FROM reg_values WHERE key = ?1 AND folded_name = ?2",
    ("INSERT INTO reg_values (key, folded_name, name, type, data) VALUES (?1, ?2, ?3, ?4, ?5)"
     " ON CONFLICT (key, folded_name) DO UPDATE SET type = excluded.type, data = excluded.data"),
};

using Statement = SqliteStatement;

// Turns an SQLite result into a registry code; writing only picks the answer for results with no
// case of their own. The low byte is the primary code, so extended results fall into the right
// group: SQLITE_IOERR_READ is 266, and 266 & 0xff is 10, SQLITE_IOERR.
int32_t CodeFor(int rc, bool writing) {
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return reg::ERROR_BUSY;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH: return reg::ERROR_ACCESS_DENIED;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_SCHEMA: return reg::ERROR_BADDB;
    case SQLITE_CANTOPEN: return reg::ERROR_CANTOPEN;
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_PROTOCOL: return reg::ERROR_REGISTRY_IO_FAILED;
    default: return writing ? reg::ERROR_CANTWRITE : reg::ERROR_CANTREAD;
    }
}

bool RegistryFileExists(const std::string& file) {
    struct stat st{};
    return ::stat(file.c_str(), &st) == 0;
}
}  // namespace

class SqliteRegistryStore::Use : public SqliteUse {
public:
    Use(SqliteRegistryStore& store, Sql which) : SqliteUse(Prepare(store, which)) {}

private:
    // Static because it runs before the base is built; a failed preparation travels on as the code
    // beside a null statement.
    static std::pair<sqlite3_stmt*, int> Prepare(SqliteRegistryStore& store, Sql which) {
        sqlite3_stmt* stmt = nullptr;
        const int rc = store.Prepared(which, stmt);
        return {stmt, rc};
    }
};

int SqliteRegistryStore::Prepared(Sql which, sqlite3_stmt*& stmt) {
    // A text added without its enumerator, or the reverse, stops the build here; the order of the
    // two lists is not checked and must be kept by hand.
    static_assert(std::size(kRegistrySqlText) == kSqlCount);
    stmt = statements_[which];
    if (stmt) return SQLITE_OK;
    const int rc = sqlite3_prepare_v3(db_, kRegistrySqlText[which], -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        stmt = nullptr;
        return rc;
    }
    statements_[which] = stmt;
    return SQLITE_OK;
}

// Statements go first because sqlite3_close refuses with SQLITE_BUSY while one is left. Both calls
// accept null, and the pointers are cleared, so this works after a half-finished Open and may run
// twice.
void SqliteRegistryStore::Close() {
    for (auto*& stmt : statements_) {
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
}

SqliteRegistryStore::SqliteRegistryStore(std::string file, Mode mode, int busyTimeoutMs)
    : file_(std::move(file)), busyTimeoutMs_(busyTimeoutMs) {
    try {
        Open(mode);
        // No connection means a read-only root without a file; hasSchema_ then stays false and
        // lookups find nothing but the root.
        if (db_) Validate();
    } catch (...) {
        Close();
        throw;
    }
}

SqliteRegistryStore::~SqliteRegistryStore() { Close(); }

void SqliteRegistryStore::Unusable(int32_t number, const std::string& why) {
    throw Failure(number, kRegistrySource, "The registry store " + file_ + " cannot be used: " + why + ". The file was left unchanged.");
}

void SqliteRegistryStore::Open(Mode mode) {
    if (file_.empty()) Unusable(reg::ERROR_CANTOPEN, "no file was given");
    const bool present = RegistryFileExists(file_);
    if (present && !std::filesystem::is_regular_file(file_)) Unusable(reg::ERROR_CANTOPEN, "it is not a regular file");
    // Without SQLite's own mutex a connection must not be used by two threads at once, so callers
    // have to take turns.
    int flags = SQLITE_OPEN_NOMUTEX;
    if (mode == Mode::ReadOnly) {
        readOnly_ = true;
        if (!present) return;  // nothing stored yet: an empty root
        flags |= SQLITE_OPEN_READONLY;
    } else if (mode == Mode::Create) {
        const auto folder = std::filesystem::path(file_).parent_path();
        std::error_code ec;
        if (!folder.empty()) std::filesystem::create_directories(folder, ec);
        if (ec) Unusable(reg::ERROR_CANTOPEN, "its folder cannot be created (" + ec.message() + ")");
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    } else {
        flags |= SQLITE_OPEN_READWRITE | (present ? 0 : SQLITE_OPEN_CREATE);
    }
    int rc = sqlite3_open_v2(file_.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK && mode == Mode::WritableIfPossible) {
        sqlite3_close(db_);
        db_ = nullptr;
        readOnly_ = true;
        if (!present) return;  // cannot be created here: an empty, read-only root
        rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_READONLY, nullptr);
    }
    if (rc != SQLITE_OK) {
        std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        if (const int sys = db_ ? sqlite3_system_errno(db_) : 0; sys != 0) why += std::string(" (") + std::strerror(sys) + ")";
        Unusable(reg::ERROR_CANTOPEN, why);
    }
    // A write-protected file opens read-only without complaint; writes must then be refused.
    if (sqlite3_db_readonly(db_, "main") == 1) readOnly_ = true;
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busyTimeoutMs_);
}

void SqliteRegistryStore::Validate() {
    const auto check = [&](int rc, const char* step) {
        if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
            Unusable(CodeFor(rc, false) == reg::ERROR_BUSY ? reg::ERROR_BUSY : reg::ERROR_BADDB,
                     std::string(step) + " failed: " + sqlite3_errmsg(db_));
    };
    check(sqlite3_exec(db_, "PRAGMA synchronous=FULL; PRAGMA trusted_schema=OFF", nullptr, nullptr, nullptr), "setting up");
    {
        Statement q(db_, "PRAGMA quick_check");
        int rc = q.Step();
        check(rc, "the integrity check");
        // quick_check answers a single row "ok" for a sound file and otherwise rows that describe
        // problems, of which the first goes into the message.
        const auto* first = rc == SQLITE_ROW ? sqlite3_column_text(q.get(), 0) : nullptr;
        if (!first || std::strcmp(reinterpret_cast<const char*>(first), "ok") != 0)
            Unusable(reg::ERROR_BADDB, std::string("it is damaged (") + (first ? reinterpret_cast<const char*>(first) : "no answer") + ")");
    }
    int64_t appId = 0, version = 0, tables = 0;
    {
        Statement q(db_, "SELECT (SELECT application_id FROM pragma_application_id),"
                         " (SELECT user_version FROM pragma_user_version),"
                         " (SELECT count(*) FROM sqlite_schema WHERE type = 'table')");
        const int rc = q.Step();
        check(rc, "reading the header");
        if (rc != SQLITE_ROW) Unusable(reg::ERROR_BADDB, "its header cannot be read");
        appId = sqlite3_column_int64(q.get(), 0);
        version = sqlite3_column_int64(q.get(), 1);
        tables = sqlite3_column_int64(q.get(), 2);
    }
    if (appId == kRegistryApplicationId) {
        if (version != kSchemaVersion)
            Unusable(reg::ERROR_BADDB, "it has layout version " + std::to_string(version) + ", this program knows " +
                                           std::to_string(kSchemaVersion));
        hasSchema_ = true;
        return;
    }
    // A new or zero-length file has id 0 and no tables and goes on to be prepared. One with id 0
    // and a single table, say orders, belongs to another program and is refused.
    if (appId != 0 || tables != 0) Unusable(reg::ERROR_BADDB, "it is a database of another kind, not a registry store");
    if (readOnly_) return;  // an empty file seen read-only: an empty root

    const int32_t rc = InTransaction("preparing the store", [&]() -> int {
        // Another process may have prepared it while this one waited for the lock.
        Statement q(db_, "SELECT application_id FROM pragma_application_id");
        int r = q.Step();
        if (r != SQLITE_ROW) return r;
        if (sqlite3_column_int64(q.get(), 0) == kRegistryApplicationId) return SQLITE_OK;
        // Tables, id and version are set in the same transaction as the check above, so a store
        // either has all of them or is still empty for the next process to prepare.
        return sqlite3_exec(db_,
                            "CREATE TABLE IF NOT EXISTS keys (folded TEXT PRIMARY KEY, path TEXT NOT NULL) WITHOUT ROWID;"
                            "CREATE TABLE IF NOT EXISTS reg_values (key TEXT NOT NULL, folded_name TEXT NOT NULL,"
                            " name TEXT NOT NULL, type INTEGER NOT NULL, data BLOB NOT NULL,"
                            " PRIMARY KEY (key, folded_name)) WITHOUT ROWID;"
                            "PRAGMA application_id=1381315384; PRAGMA user_version=1;",
                            nullptr, nullptr, nullptr);
    });
    static_assert(kRegistryApplicationId == 1381315384);
    if (rc != reg::ERROR_SUCCESS) Unusable(rc, lastError_);
    hasSchema_ = true;
}

int32_t SqliteRegistryStore::Failed(int rc, const std::string& what) {
    lastError_ = "registry store " + file_ + ": " + what + " failed: " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    if ((rc & 0xff) == SQLITE_BUSY) lastError_ += " (still locked by another process after " + std::to_string(busyTimeoutMs_) + " ms)";
    return CodeFor(rc, true);
}

int32_t SqliteRegistryStore::Denied() {
    lastError_ = "registry store " + file_ + " is read-only";
    return reg::ERROR_ACCESS_DENIED;
}

// The steps do their work between BEGIN and COMMIT and answer an SQLite code; OK and DONE both
// lead to the commit, so they may return the result of their last Step directly. A failed begin
// leaves nothing to undo.
template <class Steps>
int32_t SqliteRegistryStore::InTransaction(const char* what, Steps&& steps) {
    const auto run = [&](Sql which) {
        Use u(*this, which);
        const int rc = u.Step();
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    };
    int rc = run(kBegin);
    if (rc != SQLITE_OK) return Failed(rc, what);
    rc = steps();
    // The commit can itself fail, for instance with SQLITE_BUSY while another process is reading,
    // and then leaves the transaction open for the rollback below.
    if (rc == SQLITE_OK || rc == SQLITE_DONE) rc = run(kCommit);
    if (rc != SQLITE_OK) {
        // The reason is taken before the rollback replaces it. Some errors, such as a full disk,
        // may make SQLite roll back by itself; autocommit is then on again and a second ROLLBACK
        // would fail.
        const int32_t code = Failed(rc, what);
        if (!sqlite3_get_autocommit(db_)) run(kRollback);
        return code;
    }
    lastError_.clear();
    return reg::ERROR_SUCCESS;
}

int32_t SqliteRegistryStore::KeyExists(const std::string& path, bool& exists) {
    exists = path.empty();
    // hasSchema_ is settled when the store is opened, so a read-only store that began empty stays
    // empty even if another process fills the file later.
    if (exists || !hasSchema_) return reg::ERROR_SUCCESS;
    std::string folded = FoldName(path);
    if (knownKeys_.count(folded)) return exists = true, reg::ERROR_SUCCESS;
    Use q(*this, kKeyExists);
    q.Text(1, folded);
    const int rc = q.Step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return Failed(rc, "reading a key");
    exists = rc == SQLITE_ROW;
    if (exists) knownKeys_.insert(std::move(folded));
    return reg::ERROR_SUCCESS;
}

// Inserts the key and those above it not known to exist; added gets the folded paths of those
// that may be new, to be remembered once the transaction has committed.
int SqliteRegistryStore::InsertKeys(const std::string& path, bool& created, std::vector<std::string>& added) {
    created = false;
    for (const auto& prefix : KeyPrefixes(path)) {
        std::string folded = FoldName(prefix);
        // Reset for each prefix, so in the end it speaks of the full path alone. With A known and
        // A\New not, A leaves it false and A\New makes it true.
        created = false;
        if (knownKeys_.count(folded)) continue;
        Use ins(*this, kInsertKey);
        ins.Text(1, folded);
        ins.Text(2, prefix);
        const int rc = ins.Step();
        if (rc != SQLITE_DONE) return rc;
        // An insert ignored because the row was there counts 0 changes, so a key another process
        // added first is not called new, yet it is still put on the list to be remembered.
        created = sqlite3_changes(db_) > 0;
        added.push_back(std::move(folded));
    }
    return SQLITE_OK;
}

int32_t SqliteRegistryStore::CreateKey(const std::string& path, bool& created) {
    created = false;
    bool exists = false;
    // Looking first lets an existing key succeed in a read-only store and spares a write
    // transaction.
    if (const int32_t rc = KeyExists(path, exists); rc != reg::ERROR_SUCCESS) return rc;
    if (exists) return reg::ERROR_SUCCESS;
    if (readOnly_) return Denied();
    std::vector<std::string> added;
    const int32_t rc = InTransaction("creating a key", [&] { return InsertKeys(path, created, added); });
    if (rc != reg::ERROR_SUCCESS) created = false;
    else knownKeys_.insert(added.begin(), added.end());
    return rc;
}

// A missing key and a missing value look the same here: success with found false and value
// untouched. Callers who must tell them apart ask KeyExists.
int32_t SqliteRegistryStore::GetValue(const std::string& path, const std::string& name, bool& found,
                                      StoredValue& value) {
    found = false;
    if (!hasSchema_) return reg::ERROR_SUCCESS;
    Use q(*this, kGetValue);
    q.Text(1, FoldName(path));
    q.Text(2, FoldName(name));
    const int rc = q.Step();
    if (rc == SQLITE_DONE) return reg::ERROR_SUCCESS;
    if (rc != SQLITE_ROW) return Failed(rc, "reading a value");
    found = true;
    value.type = static_cast<uint32_t>(sqlite3_column_int64(q.get(), 0));
    const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(q.get(), 1));
    const int n = sqlite3_column_bytes(q.get(), 1);
    // SQLite gives a null pointer for an empty blob; the range is then null to null and the data
    // is emptied.
    value.data.assign(bytes, bytes + (bytes ? n : 0));
    return reg::ERROR_SUCCESS;
}

int32_t SqliteRegistryStore::SetValue(const std::string& path, const std::string& name, const StoredValue& value) {
    if (readOnly_) return Denied();
    std::vector<std::string> added;
    const int32_t rc = InTransaction("writing a value", [&]() -> int {
        bool created = false;
        if (const int r = InsertKeys(path, created, added); r != SQLITE_OK) return r;
        Use up(*this, kUpsert);
        up.Text(1, FoldName(path));
        up.Text(2, FoldName(name));
        // Stored only when the row is new: the conflict branch updates type and data, so a value
        // written as N and later as n keeps the spelling N.
        up.Text(3, name);
        up.Int(4, value.type);
        up.Blob(5, value.data);
        return up.Step();
    });
    if (rc == reg::ERROR_SUCCESS) knownKeys_.insert(added.begin(), added.end());
    return rc;
}

}  // namespace ru380labels::reference
