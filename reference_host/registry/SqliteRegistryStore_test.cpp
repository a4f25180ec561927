/*
 * Exercises the disk store against real files in temporary folders, mostly from outside: a raw
 * SQLite connection takes locks or changes rows behind its back, and forked children write until
 * they are killed or finish. The parent then opens the same file again and compares what it finds
 * with values it can compute from a number, so no copy of the written data is needed. Children end
 * by a signal or through _exit, because a child that returned would run the remaining tests a
 * second time. Lookups often use another letter case than the writes, which checks the folding
 * along the way.
 */
#include "RU380Labels/reference_host/registry/SqliteRegistryStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "RU380Labels/host/Registry.h"
#include "RU380Labels/reference_host/registry/ReferenceRegistry.h"
#include "RU380Labels/reference_host/registry/RegistryTestSupport.h"

namespace ru380labels::reference {
namespace {

namespace reg = host::reg;
using Mode = SqliteRegistryStore::Mode;

// Low byte first: 0x12345678 becomes the bytes 78 56 34 12, which AsDword puts together again.
StoredValue Dword(uint32_t v) { return {reg::REG_DWORD, {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}}; }
// A value of any other size gives 0xFFFFFFFF, so a missing one, which Get returns empty, fails a
// comparison with small numbers instead of reading past the end.
uint32_t AsDword(const StoredValue& v) {
    return v.data.size() == 4 ? uint32_t(v.data[0]) | uint32_t(v.data[1]) << 8 | uint32_t(v.data[2]) << 16 |
                                    uint32_t(v.data[3]) << 24
                              : 0xFFFFFFFF;
}
// A text spanning several database pages, different for every i and cheap to make.
StoredValue Payload(uint32_t i) {
    StoredValue v{reg::REG_SZ, std::vector<uint8_t>(64000, uint8_t('a' + i % 26))};
    const std::string n = std::to_string(i);
    std::copy(n.begin(), n.end(), v.data.begin());
    // The number stands at the front and again just before the closing zero, so a text half old
    // and half new equals neither. For 28 the letters are c, as for 2, and the digits 28 fill
    // offsets 0-1 and 63997-63998.
    std::copy(n.begin(), n.end(), v.data.end() - 1 - static_cast<std::ptrdiff_t>(n.size()));
    v.data.back() = 0;
    return v;
}
std::string Bytes(const std::string& file) {
    if (std::filesystem::is_directory(file)) return "(folder)";
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
StoredValue Get(RegistryStore& store, const std::string& path, const std::string& name) {
    bool found = false;
    StoredValue v;
    EXPECT_EQ(store.GetValue(path, name, found, v), reg::ERROR_SUCCESS);
    EXPECT_TRUE(found) << path << " " << name;
    return v;
}

TEST(SqliteRegistryStore, RefusesAnUnusableFileNamingItAndLeavesItUnchanged) {
    TempFolder dir;
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        int32_t number;
    } cases[] = {
        {"garbage", [](const std::string& f) { std::ofstream(f, std::ios::binary) << std::string(8192, 'x'); },
         reg::ERROR_BADDB},
        {"another database",
         [](const std::string& f) {
             sqlite3* db = nullptr;
             sqlite3_open(f.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE orders(id INTEGER); INSERT INTO orders VALUES (1)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         reg::ERROR_BADDB},
        {"damaged pages",
         [](const std::string& f) {
             {
                 SqliteRegistryStore store(f, Mode::Create);
                 for (uint32_t i = 0; i < 50; ++i) store.SetValue("K\\" + std::to_string(i), "v", Payload(i));
             }
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             // Fifty texts of 64000 bytes make the file over 3 MB, so offsets 4104 to 7103 lie
             // inside it. The header at the start stays intact, and the damage has to be found by
             // the page check.
             io.seekp(4096 + 8);
             io << std::string(3000, '\xA5');
         },
         reg::ERROR_BADDB},
        {"a folder", [](const std::string& f) { std::filesystem::create_directory(f); }, reg::ERROR_CANTOPEN},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string file = dir.File("store" + std::to_string(++n) + ".db");
        c.make(file);
        const std::string before = Bytes(file);
        for (Mode mode : {Mode::Create, Mode::WritableIfPossible, Mode::ReadOnly}) {
            try {
                SqliteRegistryStore store(file, mode);
                ADD_FAILURE() << c.what << ": opened";
            } catch (const Failure& f) {
                EXPECT_EQ(f.Number(), c.number) << c.what << ": " << f.Description();
                EXPECT_NE(f.Description().find(file), std::string::npos) << c.what << ": " << f.Description();
            }
        }
        EXPECT_EQ(Bytes(file), before) << c.what;
        // A journal left beside the file would mean that a write had been started.
        EXPECT_FALSE(std::filesystem::exists(file + "-journal")) << c.what;
    }
}

TEST(SqliteRegistryStore, AWriterWaitsForALockOnlyAsLongAsItsTimeout) {
    TempFolder dir;
    const std::string file = dir.File("registry.db");
    auto store = std::make_shared<SqliteRegistryStore>(file, Mode::Create, 0);
    ASSERT_EQ(store->SetValue("K", "before", Dword(1)), reg::ERROR_SUCCESS);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // An exclusive lock in rollback-journal mode shuts out readers as well, so both the lookup and
    // the write below have to fail.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    ReferenceRegistry registry(store, std::make_shared<SqliteRegistryStore>(dir.File("lm.db"), Mode::Create));
    host::HKEY k = 0;
    // A key this store has not seen yet must be looked up in the locked file.
    ASSERT_EQ(registry.RegOpenKeyExA(host::HKEY_CURRENT_USER, "L", 0, reg::KEY_ALL_ACCESS, k), reg::ERROR_BUSY);
    EXPECT_NE(registry.LastError().find(file), std::string::npos) << registry.LastError();
    EXPECT_EQ(store->SetValue("K", "during", Dword(2)), reg::ERROR_BUSY);
    EXPECT_NE(store->LastError().find("locked by another process"), std::string::npos) << store->LastError();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_EQ(store->SetValue("K", "after", Dword(3)), reg::ERROR_SUCCESS);
    bool found = true;
    StoredValue v;
    EXPECT_EQ(store->GetValue("K", "during", found, v), reg::ERROR_SUCCESS);
    EXPECT_FALSE(found);
    EXPECT_EQ(AsDword(Get(*store, "k", "AFTER")), 3u);
}

// The store keeps its statements and remembers the keys it has seen: neither may outlive a write
// that failed, and neither may hide what another process wrote.
TEST(SqliteRegistryStore, KeptStatementsHoldNoLockAndMissNothingAnotherWriterAdded) {
    TempFolder dir;
    const std::string file = dir.File("registry.db");
    SqliteRegistryStore store(file, Mode::Create, 0);
    ASSERT_EQ(store.SetValue("A", "v", Dword(1)), reg::ERROR_SUCCESS);
    bool exists = true;
    ASSERT_EQ(store.KeyExists("A\\New", exists), reg::ERROR_SUCCESS);
    ASSERT_FALSE(exists);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    const auto otherRuns = [&](const char* sql) { return sqlite3_exec(other, sql, nullptr, nullptr, nullptr); };
    // A reader's lock lets the writes begin and insert their keys, and stops them at the commit.
    ASSERT_EQ(otherRuns("BEGIN; SELECT count(*) FROM keys"), SQLITE_OK);
    // The write lock may be held beside a reader's, so the inserts succeed in memory; the commit
    // needs the file alone and, with a timeout of 0, answers busy at once.
    EXPECT_EQ(store.SetValue("A\\New\\Deeper", "v", Dword(2)), reg::ERROR_BUSY);
    // Inside the transaction InsertKeys finds B new, so only the reset after the failed commit
    // gives false here.
    bool created = true;
    EXPECT_EQ(store.CreateKey("B", created), reg::ERROR_BUSY);
    EXPECT_FALSE(created);
    ASSERT_EQ(otherRuns("ROLLBACK"), SQLITE_OK);

    // Keys of the failed writes were not stored, so they must not be remembered either.
    for (const char* key : {"a\\new", "A\\New\\Deeper", "b"}) {
        ASSERT_EQ(store.KeyExists(key, exists), reg::ERROR_SUCCESS);
        EXPECT_FALSE(exists) << key;
    }
    // After a failed write, a read and a good write, this store holds no lock: the other
    // connection gets the whole file at once.
    EXPECT_EQ(AsDword(Get(store, "a", "V")), 1u);
    ASSERT_EQ(store.SetValue("A", "v", Dword(3)), reg::ERROR_SUCCESS);
    // This connection has no busy timeout, so a lock left behind by the store would make it fail
    // immediately.
    ASSERT_EQ(otherRuns("BEGIN EXCLUSIVE"), SQLITE_OK);
    // Another writer adds a key this store has looked for, and a value, and changes one it read.
    ASSERT_EQ(otherRuns("INSERT INTO keys VALUES ('a\\new', 'A\\New');"
                        "INSERT INTO reg_values VALUES ('a\\new', 'w', 'W', 4, x'07000000');"
                        "UPDATE reg_values SET data = x'09000000' WHERE key = 'a' AND folded_name = 'v';"
                        "COMMIT"),
              SQLITE_OK);
    sqlite3_close(other);
    // The lookup that found nothing earlier goes to the file again and now meets the new row. Its
    // four bytes 07 00 00 00, read low byte first, are the 7 expected below.
    ASSERT_EQ(store.KeyExists("A\\NEW", exists), reg::ERROR_SUCCESS);
    EXPECT_TRUE(exists);
    EXPECT_EQ(AsDword(Get(store, "a\\new", "w")), 7u);
    EXPECT_EQ(AsDword(Get(store, "A", "v")), 9u);
}

// Runs in a child process: announces each pair of writes on the pipe and then makes it (a
// counter, then a page-spanning text), so that the parent's kill lands inside a write.
[[noreturn]] void WriteUntilKilled(const std::string& file, int ackFd) {
    // Each way out has its own exit status, which the parent prints when the writer was not
    // killed, and no exception may reach the test code above it in the child.
    try {
        SqliteRegistryStore store(file, Mode::Create);
        bool found = false;
        StoredValue last;
        store.GetValue("Crash", "counter", found, last);
        // Goes on from the last stored counter, so numbers grow across rounds: with 12 stored the
        // next writer begins at 13. The loop has no end of its own.
        for (uint32_t i = found ? AsDword(last) + 1 : 1;; ++i) {
            const StoredValue counter = Dword(i), payload = Payload(i);
            const char ack = 1;
            if (write(ackFd, &ack, 1) != 1) _exit(5);
            if (store.SetValue("Crash", "counter", counter) != reg::ERROR_SUCCESS) _exit(3);
            if (store.SetValue("Crash", "payload", payload) != reg::ERROR_SUCCESS) _exit(4);
        }
    } catch (...) {
        _exit(2);
    }
}

TEST(SqliteRegistryStore, AWriterKilledMidWriteLeavesTheOldValueOrTheNew) {
    TempFolder dir;
    const std::string file = dir.File("cfg/registry.db");
    uint32_t committed = 0;  // pairs known to be written before this round
    // The counts vary where the kill falls. Three announcements in the first round prove pairs 1
    // and 2 written, so committed grows from 0 to 2.
    for (int announcedBeforeKill : {3, 11, 29, 2, 17}) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            WriteUntilKilled(file, fds[1]);
        }
        // The parent gives up its copy of the write end, so a writer that dies early ends the read
        // with 0 instead of leaving it waiting for ever.
        close(fds[1]);
        for (int i = 0; i < announcedBeforeKill; ++i) {
            char ack = 0;
            ASSERT_EQ(read(fds[0], &ack, 1), 1) << "the writer stopped early";
        }
        kill(child, SIGKILL);
        // Every announced pair but the last one was written before the last announcement.
        committed += static_cast<uint32_t>(announcedBeforeKill) - 1;
        int status = 0;
        // Waiting makes sure the process is gone, and its file locks with it, before the store is
        // opened again.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer exited with " << WEXITSTATUS(status);

        SqliteRegistryStore store(file, Mode::Create);  // raises if the file were damaged
        const uint32_t counter = AsDword(Get(store, "Crash", "counter"));
        EXPECT_GE(counter, committed);
        const StoredValue payload = Get(store, "Crash", "payload");
        // The counter is written before its text, so a kill between the two leaves counter 7 with
        // text 6; any other mix means a torn or lost write.
        EXPECT_TRUE(payload.data == Payload(counter).data || payload.data == Payload(counter - 1).data)
            << "torn payload after counter " << counter;
        committed = counter;
    }
}

// A pass-through file layer that kills the process in the middle of its n-th write to the
// database file itself, leaving half a page written: the worst moment a writer can die.
namespace killing {
// SQLite sees only base, and the casts from sqlite3_file rely on its being first. The real pointer
// leads to the parent layer's own object, kept right behind this one.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
    bool mainDb;
};
sqlite3_vfs* parent = nullptr;
int writesLeft = 0;

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), b, n, o); }
int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    // Journal writes stop at the first condition and are not counted. With 3 left the first two
    // writes pass, the third stores 2048 of 4096 bytes, and the process dies before SQLite can
    // react.
    if (reinterpret_cast<File*>(f)->mainDb && --writesLeft == 0) {
        Real(f)->pMethods->xWrite(Real(f), b, n / 2, o);
        raise(SIGKILL);
    }
    return Real(f)->pMethods->xWrite(Real(f), b, n, o);
}
int Truncate(sqlite3_file* f, sqlite3_int64 n) { return Real(f)->pMethods->xTruncate(Real(f), n); }
int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* n) { return Real(f)->pMethods->xFileSize(Real(f), n); }
int Lock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
int Unlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
int Reserved(sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); }
int Control(sqlite3_file* f, int op, void* a) { return Real(f)->pMethods->xFileControl(Real(f), op, a); }
int Sector(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int Device(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
// Version 1 promises only the methods up to xDeviceCharacteristics, so SQLite does not call the
// null shared-memory and mapping entries.
const sqlite3_io_methods kMethods = {1, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, Reserved,
                                     Control, Sector, Device, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

int Open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* out) {
    auto* file = reinterpret_cast<File*>(f);
    // The space comes from szOsFile in Install, which adds the parent's size to that of File.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    file->base.pMethods = nullptr;
    const int rc = parent->xOpen(parent, name, file->real, flags, out);
    // SQLite calls xClose whenever pMethods is set, even after a failed open, so ours is set
    // exactly when the parent's is.
    if (file->real->pMethods) file->base.pMethods = &kMethods;
    return rc;
}

// Makes the layer the default for this process: call only in a child.
void Install(int killAtWrite) {
    // Static because SQLite keeps the pointer after registration.
    static sqlite3_vfs vfs;
    parent = sqlite3_vfs_find(nullptr);
    vfs = *parent;
    vfs.iVersion = 1;
    vfs.zName = "kill-mid-write";
    vfs.szOsFile = static_cast<int>(sizeof(File)) + parent->szOsFile;
    vfs.xOpen = Open;
    writesLeft = killAtWrite;
    // The store names no file layer when it opens, so being the default is what puts this one
    // under it.
    sqlite3_vfs_register(&vfs, 1);
}
}  // namespace killing

TEST(SqliteRegistryStore, AWriterKilledHalfwayThroughAPageLeavesTheOldValue) {
    for (int killAt : {1, 2, 3, 5, 9, 17}) {
        TempFolder dir;
        const std::string file = dir.File("registry.db");
        {
            SqliteRegistryStore seed(file, Mode::Create);
            ASSERT_EQ(seed.SetValue("Crash", "payload", Payload(1)), reg::ERROR_SUCCESS);
        }
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            killing::Install(killAt);
            try {
                SqliteRegistryStore store(file, Mode::Create);
                // Each text needs many pages, so eight rewrites go well past the largest count of
                // 17 and the kill comes before the loop ends.
                for (uint32_t i = 2; i < 10; ++i) store.SetValue("Crash", "payload", Payload(i));
            } catch (...) {
            }
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer was not killed at write " << killAt;
        EXPECT_TRUE(std::filesystem::exists(file + "-journal")) << "no journal to recover from at write " << killAt;

        SqliteRegistryStore store(file, Mode::Create);  // rolls the torn write back
        const StoredValue payload = Get(store, "Crash", "payload");
        bool whole = false;
        // The kill may come during the first rewrite or a later one, so any complete text from 1
        // to 9 is accepted; a mixture equals none of them.
        for (uint32_t i = 1; i < 10; ++i) whole = whole || payload.data == Payload(i).data;
        EXPECT_TRUE(whole) << "torn payload after a kill at write " << killAt;
        ASSERT_EQ(store.SetValue("Crash", "after", Dword(1)), reg::ERROR_SUCCESS);
    }
}

TEST(SqliteRegistryStore, TwoWriterProcessesAtOnceLoseNothing) {
    TempFolder dir;
    const std::string file = dir.File("new/registry.db");  // neither finds the store made yet
    constexpr uint32_t kEach = 120;
    // Nothing is ever written to this pipe: read gives 0 once each copy of the write end is
    // closed. Each child therefore closes its own copy first, and both are let go when the parent
    // closes the last one.
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    pid_t writers[2];
    for (uint32_t id = 0; id < 2; ++id) {
        writers[id] = fork();
        ASSERT_GE(writers[id], 0);
        if (writers[id] == 0) {
            close(gate[1]);
            char c;
            if (read(gate[0], &c, 1) != 0) _exit(6);  // both start when the gate closes
            try {
                SqliteRegistryStore store(file, Mode::Create);
                for (uint32_t i = 0; i < kEach; ++i) {
                    const std::string key = "Writers\\W" + std::to_string(id);
                    // Values do not overlap: writer 0 stores 0 to 119 and writer 1 stores 1000 to
                    // 1119, so one writer's data under the other's key would be noticed.
                    if (store.SetValue(key, "v" + std::to_string(i), Dword(id * 1000 + i)) != reg::ERROR_SUCCESS)
                        _exit(10);
                    if (store.SetValue("Writers", "last" + std::to_string(id), Dword(i)) != reg::ERROR_SUCCESS)
                        _exit(11);
                }
            } catch (...) {
                _exit(12);
            }
            _exit(0);
        }
    }
    close(gate[0]);
    close(gate[1]);
    for (pid_t w : writers) {
        int status = 0;
        ASSERT_EQ(waitpid(w, &status, 0), w);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer status " << status;
    }
    SqliteRegistryStore store(file, Mode::ReadOnly);
    for (uint32_t id = 0; id < 2; ++id) {
        for (uint32_t i = 0; i < kEach; ++i)
            EXPECT_EQ(AsDword(Get(store, "writers\\w" + std::to_string(id), "V" + std::to_string(i))), id * 1000 + i);
        EXPECT_EQ(AsDword(Get(store, "Writers", "last" + std::to_string(id))), kEach - 1);
    }
}

TEST(DiskRegistry, KeepsTheUserStoreInTheConfigurationFolderAndTheMachineStoreWhereConfigured) {
    TempFolder dir;
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "");
        ScopedEnv home("HOME", dir.Path());
        EXPECT_EQ(DefaultUserStoreFile(), dir.Path() + "/.config/RU380Labels/registry.db");
    }
    ScopedEnv xdg("XDG_CONFIG_HOME", dir.File("xdg"));
    ScopedEnv machineUnset("RU380LABELS_MACHINE_REGISTRY", "");
    EXPECT_EQ(DefaultUserStoreFile(), dir.Path() + "/xdg/RU380Labels/registry.db");

    host::HKEY k = 0;
    uint32_t d = 0;
    {
        // The registry lives only in this block, so what is read at the end has come from the
        // files.
        auto r = MakeDiskRegistry();
        ASSERT_EQ(r->RegCreateKeyExA(host::HKEY_CURRENT_USER, "Software\\A", 0, 0x3F, k, d), reg::ERROR_SUCCESS);
        ASSERT_EQ(r->RegSetValueExA(k, "n", reg::REG_DWORD, Dword(5).data), reg::ERROR_SUCCESS);
        // Without a machine store the machine root is empty and read-only.
        EXPECT_EQ(r->RegCreateKeyExA(host::HKEY_LOCAL_MACHINE, "Software\\A", 0, 0x3F, k, d), reg::ERROR_ACCESS_DENIED);
    }
    EXPECT_TRUE(std::filesystem::exists(dir.File("xdg/RU380Labels/registry.db")));

    // Takes over from machineUnset for the rest of the test; destruction in reverse order first
    // puts back that setting and then the original one.
    ScopedEnv machine("RU380LABELS_MACHINE_REGISTRY", dir.File("machine.db"));
    {
        auto r = MakeDiskRegistry();
        ASSERT_EQ(r->RegCreateKeyExA(host::HKEY_LOCAL_MACHINE, "Software\\A", 0, 0x3F, k, d), reg::ERROR_SUCCESS);
        ASSERT_EQ(r->RegSetValueExA(k, "m", reg::REG_DWORD, Dword(6).data), reg::ERROR_SUCCESS);
    }
    // The two files are opened directly, past the registry, to show which root wrote to which
    // file.
    SqliteRegistryStore user(dir.File("xdg/RU380Labels/registry.db"), Mode::ReadOnly);
    SqliteRegistryStore lm(dir.File("machine.db"), Mode::ReadOnly);
    EXPECT_EQ(AsDword(Get(user, "software\\a", "N")), 5u);
    EXPECT_EQ(AsDword(Get(lm, "software\\a", "M")), 6u);
    bool found = true;
    StoredValue v;
    // The same key path exists in both roots, so the machine's value m must not show up in the
    // user's store.
    EXPECT_EQ(user.GetValue("software\\a", "m", found, v), reg::ERROR_SUCCESS);
    EXPECT_FALSE(found);
}

}  // namespace
}  // namespace ru380labels::reference
