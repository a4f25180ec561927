#pragma once
// The statements of the SQLite stores (settings and committed data): one prepared for a single
// use, and one use of a statement a store keeps prepared.
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ru380labels::reference {

// A statement prepared for one use only, finalised on every path.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~SqliteStatement() { sqlite3_finalize(stmt_); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    int Step() { return rc_ == SQLITE_OK ? sqlite3_step(stmt_) : rc_; }
    sqlite3_stmt* get() const { return stmt_; }
    // A text column of the current row, bytes and all ("" for NULL).
    std::string Text(int column) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

// One use of a kept statement: bound, stepped, then reset and unbound on every path, so that it
// holds no lock and no copy of the values once the call is over. Made from the statement and the
// result of preparing it: a statement that could not be prepared answers that error from Step.
class SqliteUse {
public:
    explicit SqliteUse(std::pair<sqlite3_stmt*, int> prepared) : stmt_(prepared.first), rc_(prepared.second) {
        if (!stmt_ && rc_ == SQLITE_OK) rc_ = SQLITE_MISUSE;
    }
    ~SqliteUse() {
        if (!stmt_) return;
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    SqliteUse(const SqliteUse&) = delete;
    SqliteUse& operator=(const SqliteUse&) = delete;

    void Text(int i, const std::string& s) {
        if (rc_ == SQLITE_OK) rc_ = sqlite3_bind_text(stmt_, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    void Int(int i, int64_t v) {
        if (rc_ == SQLITE_OK) rc_ = sqlite3_bind_int64(stmt_, i, v);
    }
    void Blob(int i, const std::vector<uint8_t>& b) {
        // A zero-length blob must still be bound as a blob, not as NULL.
        static const uint8_t none = 0;
        if (rc_ == SQLITE_OK)
            rc_ = sqlite3_bind_blob(stmt_, i, b.empty() ? &none : b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    }
    // SQLITE_ROW, SQLITE_DONE or an error; a preparing or binding error is answered here.
    int Step() { return rc_ == SQLITE_OK ? sqlite3_step(stmt_) : rc_; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

}  // namespace ru380labels::reference
