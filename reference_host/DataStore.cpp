/*
 * Keeps the committed state of fields, label cases, visibility and unit sets in one SQLite file
 * and lays it over the host's own data when that file is attached again. Constructing a store
 * opens the file, checks it and, when it is new, creates its tables. Write then puts each set of
 * changes into one transaction, where a row replaces the former one of the same key, so the file
 * holds last states and no history. Field states travel as JSON text, written and read by a
 * matching pair of functions. Reading back happens in LayOver, which AttachDataStore runs before
 * it hands the store to the server. All of this shares one connection and its cached statements,
 * which Close releases.
 */
#include "RU380Labels/reference_host/DataStore.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstring>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "RU380Labels/base/Failure.h"
#include "RU380Labels/reference_host/Faults.h"
#include "RU380Labels/reference_host/ReferenceHost.h"
#include "RU380Labels/reference_host/SqliteStatements.h"

namespace ru380labels::reference {

namespace {

// Marks a file as a data store ("RU3D"), so that another program's database is refused rather
// than altered, and a settings store given by mistake is told apart.
constexpr int kApplicationId = 0x52553344;
// Has to equal the user_version literal in kSchema. The assertion below the schema ties only the
// application id, so a mismatch here shows when Validate rereads a file it has just created and
// refuses it.
constexpr int kLayoutVersion = 1;
constexpr const char* kSource = "DataStore";
constexpr int32_t kStoreFailed = -2147217900;

// Indexed by the Sql enumerators, so the order here must follow theirs; Prepared asserts only that
// the counts agree. The four inserts overwrite on a key conflict, which lets a commit write a row
// without asking whether it exists.
constexpr const char* kSqlText[] = {
    // IMMEDIATE takes the write lock at once, so two writers queue instead of deadlocking.
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
    ("INSERT INTO fields (label, field, units, state) VALUES (?1, ?2, ?3, ?4)"
     " ON CONFLICT (label, field, units) DO UPDATE SET state = excluded.state"),
    "INSERT INTO cases (label, case_id) VALUES (?1, ?2) ON CONFLICT (label) DO UPDATE SET case_id = excluded.case_id",
    ("INSERT INTO visibility (label, document, hidden) VALUES (?1, ?2, ?3)"
     " ON CONFLICT (label, document) DO UPDATE SET hidden = excluded.hidden"),
    ("INSERT INTO unit_sets (document, unit_set) VALUES (?1, ?2)"
     " ON CONFLICT (document) DO UPDATE SET unit_set = excluded.unit_set"),
};

constexpr const char* kSchema =
    "CREATE TABLE fields (label TEXT NOT NULL, field TEXT NOT NULL, units INTEGER NOT NULL, state TEXT NOT NULL,"
    " PRIMARY KEY (label, field, units)) WITHOUT ROWID;"
    "CREATE TABLE cases (label TEXT PRIMARY KEY, case_id TEXT NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE visibility (label TEXT NOT NULL, document TEXT NOT NULL, hidden INTEGER NOT NULL,"
    " PRIMARY KEY (label, document)) WITHOUT ROWID;"
    "CREATE TABLE unit_sets (document TEXT PRIMARY KEY, unit_set TEXT NOT NULL) WITHOUT ROWID;"
    "PRAGMA application_id=1381315396; PRAGMA user_version=1;";
static_assert(kApplicationId == 1381315396);

using Statement = SqliteStatement;

// Values are written with their type, so that what is read back is the very value: a whole number
// stays one of its width, a real keeps every bit (infinities included), Empty stays apart from Null.
nlohmann::json EncodeValue(const Variant& v) {
    // The shortest text that reads back as the same double, such as "0.1", or "inf", which a JSON
    // number could not express. It needs at most 24 characters, so the buffer cannot run out and
    // the result's error code is not looked at.
    const auto real = [](double d) {
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, d);
        return std::string(buf, r.ptr);
    };
    // Each braced list becomes a JSON array, [type] or [type, value]: a Long 7 is ["long",7],
    // Empty is ["empty"]. DecodeValue tells the types apart by these names, so renaming one makes
    // stored rows unreadable.
    switch (v.Type()) {
    case VarType::Empty: return {"empty"};
    case VarType::Null: return {"null"};
    case VarType::Boolean: return {"bool", v.AsBoolean()};
    case VarType::Integer: return {"int16", v.AsInteger()};
    case VarType::Long: return {"long", v.AsLong()};
    case VarType::Double: return {"double", real(v.AsDouble())};
    case VarType::Date: return {"date", real(v.AsDate().serial)};
    case VarType::String: return {"string", v.AsString()};
    case VarType::Object: break;
    }
    // Reached during a commit, this undoes the whole batch, since Write rolls back on any
    // exception.
    throw Failure(err::TypeMismatch, kSource, "an object cannot be stored as a field's value");
}

// Being noreturn, it lets the decoders use a value right after its check and lets DecodeValue end
// without a return. LayOver catches the failure for value fields and raises it again with the
// record's description.
[[noreturn]] void BadText(const std::string& why) {
    throw Failure(err::TypeMismatch, kSource, "a stored field cannot be read: " + why);
}

// The whole text must be consumed: "2.5" gives 2.5, while "2.5x" stops before the x and is
// refused, as is a number outside the range of a double.
double DecodeReal(const nlohmann::json& j) {
    if (!j.is_string()) BadText("a real number is not written as text");
    const auto& s = j.get_ref<const std::string&>();
    double d = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), d);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) BadText("\"" + s + "\" is not a real number");
    return d;
}

// Reads what EncodeValue wrote. A branch is taken only when both the type name and the payload's
// kind fit; whatever fits none reaches the failure at the end.
Variant DecodeValue(const nlohmann::json& j) {
    if (!j.is_array() || j.empty() || !j[0].is_string()) BadText("a value is not [type, value]");
    const auto& type = j[0].get_ref<const std::string&>();
    // Called only after a type name has matched, so that Empty and Null, which have no payload,
    // are not refused for lacking one.
    const auto payload = [&]() -> const nlohmann::json& {
        if (j.size() != 2) BadText("a value of type " + type + " has no value");
        return j[1];
    };
    if (type == "empty" && j.size() == 1) return Variant();
    if (type == "null" && j.size() == 1) return Variant(Null{});
    if (type == "bool" && payload().is_boolean()) return Variant(payload().get<bool>());
    if (type == "int16" && payload().is_number_integer()) {
        const auto n = payload().get<int64_t>();
        // Out of range falls through instead of being cut down: ["int16",40000] ends as a
        // malformed value, not as -25536.
        if (n >= INT16_MIN && n <= INT16_MAX) return Variant(static_cast<int16_t>(n));
    }
    if (type == "long" && payload().is_number_integer()) {
        const auto n = payload().get<int64_t>();
        if (n >= INT32_MIN && n <= INT32_MAX) return Variant(static_cast<int32_t>(n));
    }
    if (type == "double") return Variant(DecodeReal(payload()));
    if (type == "date") return Variant(Date{DecodeReal(payload())});
    if (type == "string" && payload().is_string()) return Variant(payload().get<std::string>());
    BadText("a value of type \"" + type + "\" is malformed");
}

// Bad UTF-8 shows up only when the JSON is turned into text, not when it is built, so every text
// to be stored has to pass through here. The second argument names the item in the message.
std::string Dump(const nlohmann::json& j, const std::string& what) {
    try {
        return j.dump();
    } catch (const nlohmann::json::exception&) {
        // Texts arrive from the editor as they were typed; bytes that are no UTF-8 are refused whole.
        throw Failure(err::InvalidProcedureCall, kSource, what + " holds a text that is not UTF-8 and cannot be stored");
    }
}

bool Exists(const std::string& file) {
    struct stat st{};
    return ::stat(file.c_str(), &st) == 0;
}

}  // namespace

// Holds the members that are kept; others, such as name, data type and units field, are left out
// and stay as the host has them. DecodeKeptField demands every key written here, so a new key
// makes rows written without it unreadable and calls for a new layout version.
std::string EncodeKeptField(const FieldState& f) {
    nlohmann::json values = nlohmann::json::object();
    for (const auto& [caseId, v] : f.values) values[caseId] = EncodeValue(v);
    const nlohmann::json j = {
        {"values", std::move(values)},
        {"format", f.format},
        {"descriptive", {f.descriptive1.str(), f.descriptive2.str(), f.descriptive3.str()}},
        {"options", f.options.str()},
        {"secure", f.secure},
        {"locked", f.locked},
        {"hold", f.hold},
        {"holdText", f.holdText.str()},
        {"holdReasonId", EncodeValue(f.holdReasonId)},
    };
    return Dump(j, "field " + f.id);
}

// Lays a stored text over a state that already holds the host's values. The result is built in a
// copy, so a failure at any member leaves the caller's state as it was.
void DecodeKeptField(const std::string& text, FieldState& f) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        BadText(e.what());
    }
    // The object test is needed because texts such as "5" or "[]" are valid JSON and get past the
    // parser.
    const auto member = [&](const char* key) -> const nlohmann::json& {
        if (!j.is_object() || !j.contains(key)) BadText(std::string("it has no ") + key);
        return j.at(key);
    };
    const auto str = [&](const char* key) {
        const auto& m = member(key);
        if (!m.is_string()) BadText(std::string(key) + " is not a text");
        return m.get<std::string>();
    };
    const auto flag = [&](const char* key) {
        const auto& m = member(key);
        if (!m.is_boolean()) BadText(std::string(key) + " is not true or false");
        return m.get<bool>();
    };
    FieldState out = f;
    const auto& values = member("values");
    if (!values.is_object()) BadText("values is not an object");
    // The stored set of cases replaces the host's instead of merging with it: if the host has
    // values for cases 1 and 2 and the row only for 1, case 2 is gone afterwards.
    out.values = {};
    for (auto it = values.begin(); it != values.end(); ++it) out.values[it.key()] = DecodeValue(it.value());
    out.format = str("format");
    const auto& d = member("descriptive");
    if (!d.is_array() || d.size() != 3 || !d[0].is_string() || !d[1].is_string() || !d[2].is_string())
        BadText("descriptive is not three texts");
    out.descriptive1 = d[0].get<std::string>();
    out.descriptive2 = d[1].get<std::string>();
    out.descriptive3 = d[2].get<std::string>();
    out.options = str("options");
    out.secure = flag("secure");
    out.locked = flag("locked");
    out.hold = flag("hold");
    out.holdText = str("holdText");
    out.holdReasonId = DecodeValue(member("holdReasonId"));
    f = std::move(out);
}

// Runs one of the store's cached statements, where Statement takes its SQL as text. Prepared is
// called first and raises if the statement cannot be made.
class DataStore::Use : public SqliteUse {
public:
    Use(DataStore& store, Sql which) : SqliteUse({store.Prepared(which), SQLITE_OK}) {}
};

// A destructor does not run for an object whose constructor throws, so the connection is closed
// here before the failure goes on.
DataStore::DataStore(std::string file, int busyTimeoutMs) : file_(std::move(file)), busyTimeoutMs_(busyTimeoutMs) {
    try {
        Open();
        Validate();
    } catch (...) {
        Close();
        throw;
    }
}

DataStore::~DataStore() { Close(); }

// Statements go first, because sqlite3_close refuses to close a connection that still has some.
// Both SQLite calls accept null, so this also works on a store that was opened halfway, and
// clearing the pointers makes a second call harmless.
void DataStore::Close() {
    for (auto*& stmt : statements_) {
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }
    sqlite3_close(db_);
    db_ = nullptr;
}

// Refuses the store as a whole, where Failed reports a single SQLite step that went wrong.
void DataStore::Unusable(const std::string& why) {
    throw Failure(kStoreFailed, kSource, "The data store " + file_ + " cannot be used: " + why + ". The file was left unchanged.");
}

// Call it before anything else touches the connection, as SQLite's message describes the latest
// call.
void DataStore::Failed(int rc, const std::string& what) {
    std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    // Extended result codes are on, so the primary code is in the low byte: 517, a variant of
    // busy, masks to 5, which is SQLITE_BUSY.
    if ((rc & 0xff) == SQLITE_BUSY) why += " (still locked by another process after " + std::to_string(busyTimeoutMs_) + " ms)";
    throw Failure(kStoreFailed, kSource, "The data store " + file_ + ": " + what + " failed: " + why + "; nothing was written");
}

// Prepares a statement at its first use and keeps it until Close. After a failure the slot stays
// null, so the next call tries again.
sqlite3_stmt* DataStore::Prepared(Sql which) {
    static_assert(std::size(kSqlText) == kSqlCount);
    if (statements_[which]) return statements_[which];
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v3(db_, kSqlText[which], -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        Failed(rc, "preparing a statement");
    }
    return statements_[which] = stmt;
}

// Gets a writable connection or raises; whether the content is a data store is left to Validate.
void DataStore::Open() {
    if (file_.empty()) Unusable("no file was given");
    const bool present = Exists(file_);
    if (present && !std::filesystem::is_regular_file(file_)) Unusable("it is not a regular file");
    // A store that cannot take the commits would lose them: refused rather than opened read-only.
    if (present && ::access(file_.c_str(), R_OK | W_OK) != 0) Unusable(std::string("it cannot be written (") + std::strerror(errno) + ")");
    if (!present) {
        // SQLite creates a missing file but not its folder. A bare file name has an empty parent
        // path and needs none.
        const auto folder = std::filesystem::path(file_).parent_path();
        std::error_code ec;
        // The overload with an error code keeps a failure from leaving as a filesystem exception,
        // so it is reported through Unusable like the others.
        if (!folder.empty()) std::filesystem::create_directories(folder, ec);
        if (ec) Unusable("its folder cannot be made (" + ec.message() + ")");
    }
    // NOMUTEX turns off SQLite's own locking of the connection, so two threads must not use one
    // store at the same time. A failed open usually still yields a handle, which carries the
    // message and has to be closed.
    const int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        if (const int sys = db_ ? sqlite3_system_errno(db_) : 0; sys != 0) why += std::string(" (") + std::strerror(sys) + ")";
        Unusable(why);
    }
    // SQLite quietly falls back to a read-only connection when the system denies writing, so a
    // successful open does not prove that commits can be written.
    if (sqlite3_db_readonly(db_, "main") == 1) Unusable("it can only be read");
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busyTimeoutMs_);
}

// Opening reads nothing of the content, so a file that is no database is found out here and not in
// Open. The order matters: damage is ruled out before the header is believed, and a new file is
// set up before id and version are judged.
void DataStore::Validate() {
    const auto check = [&](int rc, const char* step) {
        if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) Unusable(std::string(step) + " failed: " + sqlite3_errmsg(db_));
    };
    // The last two settings belong to the connection, not the file, and must be made at every
    // opening. With synchronous=FULL a commit returns only after its data was synced to disk.
    check(sqlite3_exec(db_, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL; PRAGMA trusted_schema=OFF", nullptr,
                       nullptr, nullptr),
          "setting up");
    {
        Statement q(db_, "PRAGMA quick_check");
        const int rc = q.Step();
        check(rc, "the integrity check");
        // A sound database answers with the single row "ok"; otherwise each row names a problem,
        // and the first is enough for the message.
        const std::string first = rc == SQLITE_ROW ? q.Text(0) : "no answer";
        if (first != "ok") Unusable("it is damaged (" + first + ")");
    }
    // One statement reads all three, so they belong to the same moment even while another process
    // is writing.
    const auto header = [&](int64_t& appId, int64_t& version, int64_t& tables) {
        Statement q(db_, "SELECT (SELECT application_id FROM pragma_application_id),"
                         " (SELECT user_version FROM pragma_user_version),"
                         " (SELECT count(*) FROM sqlite_schema WHERE type = 'table')");
        const int rc = q.Step();
        if (rc != SQLITE_ROW) return rc;
        appId = sqlite3_column_int64(q.get(), 0);
        version = sqlite3_column_int64(q.get(), 1);
        tables = sqlite3_column_int64(q.get(), 2);
        return SQLITE_OK;
    };
    int64_t appId = 0, version = 0, tables = 0;
    check(header(appId, version, tables), "reading the header");
    // Zero is SQLite's default id, so it alone does not mean a new file: a database with id 0 and
    // three tables belongs to some other program and is refused further down.
    if (appId == 0 && tables == 0) {
        // A new file: made ours in one transaction, unless another process did so meanwhile.
        check(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), "preparing the store");
        // Read again now that the write lock is held. If two processes both saw an empty file, the
        // second waits at BEGIN IMMEDIATE, then finds the id set, skips the schema and commits
        // nothing.
        int rc = header(appId, version, tables);
        if (rc == SQLITE_OK && appId == 0 && tables == 0) rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            // Copied before the rollback, which would replace the connection's message. Some
            // errors end the transaction by themselves, hence the autocommit test.
            const std::string why = sqlite3_errmsg(db_);
            if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            Unusable("preparing the store failed: " + why);
        }
        // The version read earlier was that of the empty file, so the checks below need the new
        // values.
        check(header(appId, version, tables), "reading the header");
    }
    if (appId != kApplicationId) Unusable("it is a database of another kind, not a data store");
    if (version > kLayoutVersion)
        Unusable("it has layout version " + std::to_string(version) + ", newer than this program's (" +
                 std::to_string(kLayoutVersion) + ")");
    // Catches the older side, such as version 0 under the right id; no layout is converted.
    if (version != kLayoutVersion) Unusable("it has layout version " + std::to_string(version) + ", which this program does not know");
}

// Either every row of the changes is in the file on return, or an exception leaves and none is. An
// empty set takes no lock.
void DataStore::Write(const StoredChanges& changes) {
    if (changes.empty()) return;
    const auto run = [&](Sql which) {
        Use u(*this, which);
        const int rc = u.Step();
        // A statement without result rows ends in SQLITE_DONE, which counts as success here.
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    };
    // Stays outside the try block because a failed BEGIN leaves nothing to roll back.
    if (const int rc = run(kBegin); rc != SQLITE_OK) Failed(rc, "beginning a commit");
    try {
        WriteAll(changes);
        // COMMIT can fail as busy while another process is still reading, and the transaction then
        // stays open; that is why it stands inside the try.
        if (const int rc = run(kCommit); rc != SQLITE_OK) Failed(rc, "committing");
    } catch (...) {
        // The rollback's result is ignored so that the caller hears of the failure that caused it.
        if (!sqlite3_get_autocommit(db_)) run(kRollback);
        throw;
    }
}

// Opens no transaction of its own, so it must run between the BEGIN and COMMIT of Write; otherwise
// each row would be committed separately.
void DataStore::WriteAll(const StoredChanges& changes) {
    const auto done = [&](Use& u, const char* what) {
        if (const int rc = u.Step(); rc != SQLITE_DONE) Failed(rc, what);
    };
    for (const auto& f : changes.fields) {
        // A fault point per row, so that a failure can be made to fall between two rows of a commit.
        FaultPoint("DataStore.WriteField");
        Use u(*this, kField);
        u.Text(1, f.label);
        u.Text(2, f.value ? f.value->id : f.units->id);
        // The units flag is part of the key, so a value field and a units field of one label may
        // share an id without overwriting each other.
        u.Int(3, f.value ? 0 : 1);
        // Of a units field only the chosen units are kept, as in {"units":"mm"}; LayOver looks for
        // that same key.
        u.Text(4, f.value ? EncodeKeptField(*f.value) : Dump(nlohmann::json{{"units", f.units->units}}, "units field " + f.units->id));
        done(u, "writing a field");
    }
    for (const auto& [label, caseId] : changes.cases) {
        Use u(*this, kCase);
        u.Text(1, label);
        u.Text(2, caseId);
        done(u, "writing a label's case");
    }
    for (const auto& v : changes.visibility) {
        Use u(*this, kVisibility);
        u.Text(1, v.label);
        u.Text(2, v.document);
        u.Int(3, v.hidden ? 1 : 0);
        done(u, "writing a label's visibility");
    }
    for (const auto& [document, unitSet] : changes.unitSets) {
        Use u(*this, kUnitSet);
        u.Text(1, document);
        u.Text(2, unitSet);
        done(u, "writing a unit set");
    }
}

// Counts rows, not commits: a field changed three times still counts once.
size_t DataStore::Count() {
    Statement q(db_, "SELECT (SELECT count(*) FROM fields) + (SELECT count(*) FROM cases) +"
                     " (SELECT count(*) FROM visibility) + (SELECT count(*) FROM unit_sets)");
    if (const int rc = q.Step(); rc != SQLITE_ROW) Failed(rc, "counting the changes");
    return static_cast<size_t>(sqlite3_column_int64(q.get(), 0));
}

// Works in stages: read all rows, decode all states, then apply and redraw. Rows whose label,
// field or document the host does not have are skipped and described in the returned list; they
// stay in the file.
std::vector<std::string> DataStore::LayOver(ReferenceHost& host) {
    auto& server = *host.server;
    std::vector<std::string> stale;
    const auto quoted = [](const std::string& s) { return "\"" + s + "\""; };
    // An item of another kind under the same id counts as not found, since only labels have fields
    // and a case.
    const auto label = [&](const std::string& id) {
        auto r = server.FindItemRecord(id);
        return r && r->kind == host::kKindLabel ? r : Ref<RefItemRecord>();
    };
    // Hands each row to the callback and raises if the reading ends in anything but SQLITE_DONE,
    // so an aborted read is not mistaken for the end of the table.
    const auto rows = [&](const char* sql, const auto& each) {
        Statement q(db_, sql);
        int rc;
        while ((rc = q.Step()) == SQLITE_ROW) each(q);
        if (rc != SQLITE_DONE) Failed(rc, "reading the stored changes");
    };
    // Read in full before anything changes, so that a store that cannot be read changes nothing.
    struct FieldRow {
        Ref<RefFieldRecord> record;
        std::string state;
    };
    std::vector<FieldRow> fields;
    rows("SELECT label, field, units, state FROM fields ORDER BY label, units, field", [&](Statement& q) {
        const std::string l = q.Text(0), f = q.Text(1);
        const bool units = sqlite3_column_int64(q.get(), 2) != 0;
        const auto record = label(l);
        if (record) {
            const auto& map = units ? record->unitsFields : record->fields;
            if (const auto it = map.find(f); it != map.end()) return fields.push_back({it->second, q.Text(3)});
        }
        stale.push_back("label " + quoted(l) + (units ? " units field " : " field ") + quoted(f));
    });
    std::vector<std::pair<Ref<RefItemRecord>, std::string>> cases;
    rows("SELECT label, case_id FROM cases ORDER BY label", [&](Statement& q) {
        const auto record = label(q.Text(0));
        if (!record) return stale.push_back("the case of label " + quoted(q.Text(0)));
        cases.emplace_back(record, q.Text(1));
    });
    struct Shown {
        Ref<RefItemRecord> label;
        std::string document;
        bool hidden;
    };
    std::vector<Shown> visibility;
    rows("SELECT label, document, hidden FROM visibility ORDER BY label, document", [&](Statement& q) {
        const auto record = label(q.Text(0));
        const auto document = server.FindDocumentRecord(q.Text(1));
        if (!record || !document) return stale.push_back("label " + quoted(q.Text(0)) + " shown or hidden on document " + quoted(q.Text(1)));
        visibility.push_back({record, document->id, sqlite3_column_int64(q.get(), 2) != 0});
    });
    std::vector<std::pair<Ref<RefDocumentRecord>, std::string>> unitSets;
    rows("SELECT document, unit_set FROM unit_sets ORDER BY document", [&](Statement& q) {
        const auto document = server.FindDocumentRecord(q.Text(0));
        if (!document) return stale.push_back("the unit set of document " + quoted(q.Text(0)));
        unitSets.emplace_back(document, q.Text(1));
    });
    // Decoded apart from the applying below, so that one unreadable state refuses the store before
    // any record has changed.
    std::vector<std::pair<Ref<RefFieldRecord>, FieldState>> values;
    std::vector<std::pair<Ref<RefFieldRecord>, std::string>> units;
    for (const auto& row : fields) {
        if (row.record->IsUnits()) {
            // With exceptions off, a text that is not JSON gives a discarded value, which fails
            // the object test that follows.
            nlohmann::json j = nlohmann::json::parse(row.state, nullptr, false);
            if (!j.is_object() || !j.contains("units") || !j["units"].is_string())
                Unusable("a stored units field of " + row.record->Describe() + " cannot be read");
            units.emplace_back(row.record, j["units"].get<std::string>());
        } else {
            // Starts from the host's state because the stored text lacks some members, which would
            // otherwise be lost when the state is moved back.
            FieldState state = row.record->Stored();
            try {
                DecodeKeptField(row.state, state);
            } catch (const Failure& f) {
                Unusable(row.record->Describe() + ": " + f.Description());
            }
            values.emplace_back(row.record, std::move(state));
        }
    }
    for (auto& [record, state] : values) {
        record->Stored() = std::move(state);
        // Drops any copy an edit was holding; it would still show the old values and would
        // overwrite the stored ones when applied.
        record->BeginEdit();
    }
    for (auto& [record, u] : units) {
        record->StoredUnits().units = std::move(u);
        record->BeginEdit();
    }
    for (const auto& [record, caseId] : cases) {
        record->caseId = caseId;
        // Without this an edited case would go on standing in for the one just set.
        record->caseEdited = false;
    }
    for (const auto& v : visibility) {
        // A row that says "shown" matters too: it takes away a hiding that the host's own data
        // brought along.
        if (v.hidden) v.label->hiddenOn.insert(v.document);
        else v.label->hiddenOn.erase(v.document);
    }
    for (const auto& [document, unitSet] : unitSets) document->unitSet = unitSet;
    // Drawn as the plant loader draws: every label from its data, then the hidden ones taken away.
    for (const auto& record : server.itemRecords)
        if (const auto symbol = std::dynamic_pointer_cast<RefSymbol>(record->graphic.lock())) symbol->hidden = false;
    for (const auto& doc : host.app->documents->items) host.RenderDocument(doc);
    host.ApplyVisibility();
    return stale;
}

// The store is given to the server last, so a failure to open or lay over leaves the server with
// whatever store it had before. The returned list names the stored rows that found no place in the
// host.
std::vector<std::string> AttachDataStore(ReferenceHost& host, const std::string& file) {
    auto store = std::make_shared<DataStore>(file);
    auto stale = store->LayOver(host);
    host.server->store = std::move(store);
    return stale;
}

}  // namespace ru380labels::reference
