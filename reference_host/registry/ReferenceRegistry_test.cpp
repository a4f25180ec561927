/*
 * Runs one set of tests against the registry over memory stores and over Sqlite stores, so both
 * must behave alike. A Backend owns whatever outlives a registry, and calling Open again builds a
 * new registry over the same contents; that is how the tests look for kept values and turn the
 * machine root read-only after filling it. The fixture makes a new backend for each test and
 * clears the shared journal, which the tests then read to see which writes were recorded.
 */
#include "RU380Labels/reference_host/registry/ReferenceRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "RU380Labels/reference_host/Journal.h"
#include "RU380Labels/reference_host/registry/MemoryRegistryStore.h"
#include "RU380Labels/reference_host/registry/RegistryTestSupport.h"
#include "RU380Labels/reference_host/registry/SqliteRegistryStore.h"

namespace ru380labels::reference {
namespace {

namespace reg = host::reg;
using host::HKEY;
using host::HKEY_CURRENT_USER;
using host::HKEY_LOCAL_MACHINE;

// One way of keeping the two roots; Open may be called again to see what was kept.
class Backend {
public:
    // Backends are held and destroyed through a pointer to this base, so the destructor must be
    // virtual.
    virtual ~Backend() = default;
    virtual Ref<ReferenceRegistry> Open(bool machineReadOnly) = 0;
};

// The stores belong to the backend and are shared with the registries it opens, so their contents
// outlast a registry. The read-only flag sits in the shared store, so opening again changes it for
// an earlier registry of this backend too.
class MemoryBackend : public Backend {
public:
    Ref<ReferenceRegistry> Open(bool machineReadOnly) override {
        machine_->SetReadOnly(machineReadOnly);
        return MakeRef<ReferenceRegistry>(user_, machine_);
    }

private:
    std::shared_ptr<MemoryRegistryStore> user_ = std::make_shared<MemoryRegistryStore>();
    std::shared_ptr<MemoryRegistryStore> machine_ = std::make_shared<MemoryRegistryStore>();
};

// Opens new store objects on the same two files each time, so what a later registry reads has to
// come from disk.
class SqliteBackend : public Backend {
public:
    Ref<ReferenceRegistry> Open(bool machineReadOnly) override {
        using Mode = SqliteRegistryStore::Mode;
        return MakeRef<ReferenceRegistry>(
            std::make_shared<SqliteRegistryStore>(dir_.File("user/registry.db"), Mode::Create),
            std::make_shared<SqliteRegistryStore>(dir_.File("machine.db"),
                                                  machineReadOnly ? Mode::ReadOnly : Mode::WritableIfPossible));
    }

private:
    // Held by the backend and not made in Open, so that repeated calls name the same files.
    TempFolder dir_;
};

struct BackendKind {
    const char* name;
    // A factory and not a finished backend, because the parameter is shared by the tests while
    // each one needs empty stores.
    std::function<std::unique_ptr<Backend>()> make;
};
// Test output names the store, not the bytes of the parameter.
void PrintTo(const BackendKind& kind, std::ostream* os) { *os << kind.name; }

class RegistryContract : public ::testing::TestWithParam<BackendKind> {
protected:
    void SetUp() override {
        backend = GetParam().make();
        r = backend->Open(false);
        // The journal is reached through a global call and may still hold writes of an earlier
        // test, which would upset the counts below.
        TheJournal().Clear();
    }

    // A failure is reported with EXPECT_EQ, so the test goes on and gets kInvalidKey back. The key
    // may already exist, as the disposition is not checked.
    HKEY Create(HKEY root, const std::string& path, uint32_t access = reg::KEY_ALL_ACCESS) {
        HKEY k = host::kInvalidKey;
        uint32_t disposition = 0;
        EXPECT_EQ(r->RegCreateKeyExA(root, path, 0, access, k, disposition), reg::ERROR_SUCCESS) << path;
        return k;
    }
    // The bytes of a REG_SZ as the registry keeps them, with the terminating zero counted in the
    // size: "abcd" gives 5 bytes.
    static std::vector<uint8_t> Text(const std::string& s) {
        std::vector<uint8_t> d(s.begin(), s.end());
        d.push_back(0);
        return d;
    }
    // Lowest byte first, so 150 gives 96 00 00 00.
    static std::vector<uint8_t> Dword(uint32_t v) {
        return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    }
    // The registry call uses one argument for the room given and the size returned; this splits
    // them, so a test can pass a constant room and then read size.
    int32_t Query(HKEY k, const std::string& name, uint32_t room, uint32_t& type, std::vector<uint8_t>& data,
                  uint32_t& size) {
        size = room;
        return r->RegQueryValueExA(k, name, type, data, size);
    }

    std::unique_ptr<Backend> backend;
    Ref<ReferenceRegistry> r;
};

// Writes with one spelling and reads with others, through a second registry, so a match can come
// neither from the handle nor from the exact text.
TEST_P(RegistryContract, KeysAndValuesIgnoreLetterCaseAndSurviveReopening) {
    const HKEY k = Create(HKEY_CURRENT_USER, "Software\\Maker\\App");
    ASSERT_EQ(r->RegSetValueExA(k, "Symbols Path", reg::REG_SZ, Text("C:\\Sym")), reg::ERROR_SUCCESS);
    ASSERT_EQ(r->RegSetValueExA(k, "Height", reg::REG_DWORD, Dword(150)), reg::ERROR_SUCCESS);
    ASSERT_EQ(r->RegCloseKey(k), reg::ERROR_SUCCESS);

    // The new registry is built before r lets go of the old one, so both exist for a moment over
    // the same contents.
    r = backend->Open(false);
    HKEY again = host::kInvalidKey;
    ASSERT_EQ(r->RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\maker\\APP", 0, reg::KEY_READ, again), reg::ERROR_SUCCESS);
    uint32_t type = 0, size = 0;
    std::vector<uint8_t> data;
    ASSERT_EQ(Query(again, "SYMBOLS PATH", 255, type, data, size), reg::ERROR_SUCCESS);
    EXPECT_EQ(type, reg::REG_SZ);
    EXPECT_EQ(data, Text("C:\\Sym"));
    // Six characters and the terminating zero.
    EXPECT_EQ(size, 7u);
    ASSERT_EQ(Query(again, "height", 4, type, data, size), reg::ERROR_SUCCESS);
    EXPECT_EQ(type, reg::REG_DWORD);
    EXPECT_EQ(data, Dword(150));

    // A parent key created on the way exists too, and an opened key opens relative paths.
    HKEY parent = host::kInvalidKey, child = host::kInvalidKey;
    ASSERT_EQ(r->RegOpenKeyExA(HKEY_CURRENT_USER, "software\\MAKER", 0, reg::KEY_READ, parent), reg::ERROR_SUCCESS);
    ASSERT_EQ(r->RegOpenKeyExA(parent, "app", 0, reg::KEY_READ, child), reg::ERROR_SUCCESS);
    EXPECT_EQ(Query(child, "Height", 4, type, data, size), reg::ERROR_SUCCESS);
    for (HKEY h : {again, parent, child}) EXPECT_EQ(r->RegCloseKey(h), reg::ERROR_SUCCESS);
    // Handles belong to one registry, so this counts only the three opened since reopening; the
    // first key was closed on the earlier registry.
    EXPECT_EQ(r->OpenKeys(), 0u);
}

// Exactly enough room succeeds, and one byte less reports the full size without data. A missing
// value differs from one that does not fit by its result, its type and a size of 0.
TEST_P(RegistryContract, QueryAnswersByTheRoomGiven) {
    const HKEY k = Create(HKEY_CURRENT_USER, "A");
    ASSERT_EQ(r->RegSetValueExA(k, "t", reg::REG_SZ, Text("abcd")), reg::ERROR_SUCCESS);  // 5 bytes
    struct Case {
        const char* name;
        uint32_t room;
        int32_t rc;
        uint32_t type, size;
        bool data;
    } cases[] = {
        {"t", 5, reg::ERROR_SUCCESS, reg::REG_SZ, 5, true},
        {"t", 4, reg::ERROR_MORE_DATA, reg::REG_SZ, 5, false},
        {"t", 0, reg::ERROR_MORE_DATA, reg::REG_SZ, 5, false},
        {"missing", 255, reg::ERROR_FILE_NOT_FOUND, reg::REG_NONE, 0, false},
    };
    for (const auto& c : cases) {
        // Starts with values that no case expects, so a type or data the call failed to reset
        // would show up.
        uint32_t type = 99, size = 0;
        std::vector<uint8_t> data{1, 2, 3};
        EXPECT_EQ(Query(k, c.name, c.room, type, data, size), c.rc) << c.name << " room " << c.room;
        EXPECT_EQ(type, c.type) << c.name << " room " << c.room;
        EXPECT_EQ(size, c.size) << c.name << " room " << c.room;
        EXPECT_EQ(!data.empty(), c.data) << c.name << " room " << c.room;
    }
}

// The same path is used under both roots, so a store shared by mistake would make the second open
// succeed.
TEST_P(RegistryContract, RootsAreSeparateAndAWriteReplacesTheType) {
    const HKEY cu = Create(HKEY_CURRENT_USER, "Shared\\Key");
    ASSERT_EQ(r->RegSetValueExA(cu, "v", reg::REG_DWORD, Dword(7)), reg::ERROR_SUCCESS);
    HKEY lm = host::kInvalidKey;
    EXPECT_EQ(r->RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Shared\\Key", 0, reg::KEY_READ, lm), reg::ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(lm, host::kInvalidKey);

    // The name differs in case only, so this must replace the number and not add a second value
    // beside it.
    ASSERT_EQ(r->RegSetValueExA(cu, "V", reg::REG_SZ, Text("seven")), reg::ERROR_SUCCESS);
    uint32_t type = 0, size = 0;
    std::vector<uint8_t> data;
    ASSERT_EQ(Query(cu, "v", 255, type, data, size), reg::ERROR_SUCCESS);
    EXPECT_EQ(type, reg::REG_SZ);
    EXPECT_EQ(data, Text("seven"));
}

// Two handles to the same key carry different rights, which shows that rights belong to the handle
// and not to the key.
TEST_P(RegistryContract, RefusesBadHandlesPathsRightsAndData) {
    const HKEY readOnly = Create(HKEY_CURRENT_USER, "K", reg::KEY_QUERY_VALUE);
    const HKEY writeOnly = Create(HKEY_CURRENT_USER, "K", reg::KEY_SET_VALUE);
    uint32_t type = 0, size = 0, disposition = 0;
    std::vector<uint8_t> data;
    HKEY out = 0;
    EXPECT_EQ(r->RegSetValueExA(readOnly, "v", reg::REG_SZ, Text("x")), reg::ERROR_ACCESS_DENIED);
    EXPECT_EQ(Query(writeOnly, "v", 255, type, data, size), reg::ERROR_ACCESS_DENIED);
    // The handle may write, so these three refusals come from the data: a REG_DWORD that is not 4
    // bytes long, a kind other than REG_SZ and REG_DWORD, and one byte over the size limit.
    EXPECT_EQ(r->RegSetValueExA(writeOnly, "v", reg::REG_DWORD, {1, 2}), reg::ERROR_INVALID_PARAMETER);
    EXPECT_EQ(r->RegSetValueExA(writeOnly, "v", 3 /* binary */, {1}), reg::ERROR_INVALID_PARAMETER);
    EXPECT_EQ(r->RegSetValueExA(writeOnly, "v", reg::REG_SZ,
                                std::vector<uint8_t>(ReferenceRegistry::kMaxValueBytes + 1, 'a')),
              reg::ERROR_INVALID_PARAMETER);
    // A leading backslash, an empty name in the middle, and a backslash alone.
    for (const char* bad : {"\\K", "K\\\\L", "\\"})
        EXPECT_EQ(r->RegCreateKeyExA(HKEY_CURRENT_USER, bad, 0, reg::KEY_ALL_ACCESS, out, disposition),
                  reg::ERROR_BAD_PATHNAME)
            << bad;
    // One trailing backslash is allowed and names the same key.
    EXPECT_EQ(r->RegOpenKeyExA(HKEY_CURRENT_USER, "K\\", 0, reg::KEY_READ, out), reg::ERROR_SUCCESS);
    EXPECT_EQ(r->RegCloseKey(out), reg::ERROR_SUCCESS);

    ASSERT_EQ(r->RegCloseKey(readOnly), reg::ERROR_SUCCESS);
    // The second close fails because the first removed the handle, and the query below fails for
    // the same reason.
    EXPECT_EQ(r->RegCloseKey(readOnly), reg::ERROR_INVALID_HANDLE);
    EXPECT_EQ(Query(readOnly, "v", 255, type, data, size), reg::ERROR_INVALID_HANDLE);
    EXPECT_EQ(r->RegSetValueExA(host::kInvalidKey, "v", reg::REG_SZ, Text("x")), reg::ERROR_INVALID_HANDLE);
    EXPECT_EQ(r->RegOpenKeyExA(12345, "K", 0, reg::KEY_READ, out), reg::ERROR_INVALID_HANDLE);
    // Creating keys adds no RegistryWrite entry and SetUp cleared the journal, so an entry here
    // would mean that a refused write was recorded.
    EXPECT_TRUE(TheJournal().OfKind("RegistryWrite").empty());
}

// The root is filled while writable and then opened again as read-only, since a read-only store
// could not take the seed value.
TEST_P(RegistryContract, AReadOnlyMachineRootReadsButRefusesEveryWrite) {
    const HKEY seed = Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Product");
    ASSERT_EQ(r->RegSetValueExA(seed, "User", reg::REG_SZ, Text("admin")), reg::ERROR_SUCCESS);
    ASSERT_EQ(r->RegCloseKey(seed), reg::ERROR_SUCCESS);
    r = backend->Open(true);
    // The seed value was journalled as well, and would otherwise be counted at the end.
    TheJournal().Clear();

    HKEY k = host::kInvalidKey;
    uint32_t disposition = 0, type = 0, size = 0;
    std::vector<uint8_t> data;
    ASSERT_EQ(r->RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\product", 0, reg::KEY_READ, k), reg::ERROR_SUCCESS);
    EXPECT_EQ(Query(k, "user", 255, type, data, size), reg::ERROR_SUCCESS);
    EXPECT_EQ(data, Text("admin"));
    HKEY w = host::kInvalidKey;
    EXPECT_EQ(r->RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Product", 0, reg::KEY_WRITE, w), reg::ERROR_ACCESS_DENIED);
    // This key exists, so the refusal comes from the rights asked. The next call asks only to
    // read, and is refused because the key would have to be created.
    EXPECT_EQ(r->RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Product", 0, 0x3F, w, disposition),
              reg::ERROR_ACCESS_DENIED);
    EXPECT_EQ(r->RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\New", 0, reg::KEY_READ, w, disposition),
              reg::ERROR_ACCESS_DENIED);
    // The message is the one left by the last refusal.
    EXPECT_NE(r->LastError().find("read-only"), std::string::npos) << r->LastError();
    // The user's root stays writable.
    EXPECT_EQ(r->RegSetValueExA(Create(HKEY_CURRENT_USER, "SOFTWARE\\Product"), "User", reg::REG_SZ, Text("me")),
              reg::ERROR_SUCCESS);
    // Only the user's write counts; the refused calls on the machine root left no entry.
    EXPECT_EQ(TheJournal().OfKind("RegistryWrite").size(), 1u);
}

// Checks the whole text of one entry, so the order of the fields is fixed here as well as their
// contents.
TEST_P(RegistryContract, JournalsEachWriteWithRootPathNameTypeAndValue) {
    uint32_t disposition = 0;
    HKEY k = host::kInvalidKey;
    ASSERT_EQ(r->RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\App", 0, 0x3F, k, disposition), reg::ERROR_SUCCESS);
    EXPECT_EQ(disposition, reg::REG_CREATED_NEW_KEY);
    // Stored as fe ff ff ff and expected in the journal as -2, because the journal shows a
    // REG_DWORD as signed.
    ASSERT_EQ(r->RegSetValueExA(k, "LastTab", reg::REG_DWORD, Dword(uint32_t(-2))), reg::ERROR_SUCCESS);
    ASSERT_EQ(r->RegSetValueExA(k, "Expanded", reg::REG_SZ, Text("True")), reg::ERROR_SUCCESS);
    HKEY again = host::kInvalidKey;
    // Differs from the first call in case only, so it must find that key and report it as opened,
    // not created.
    ASSERT_EQ(r->RegCreateKeyExA(HKEY_CURRENT_USER, "software\\app", 0, 0x3F, again, disposition), reg::ERROR_SUCCESS);
    EXPECT_EQ(disposition, reg::REG_OPENED_EXISTING_KEY);

    const auto writes = TheJournal().OfKind("RegistryWrite");
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].Text(), "RegistryWrite: root=HKEY_CURRENT_USER, path=Software\\App, name=LastTab, type=REG_DWORD, value=-2");
    EXPECT_EQ(writes[1]["type"], "REG_SZ");
    // The stored bytes end in a zero, which the journal text leaves out.
    EXPECT_EQ(writes[1]["value"], "True");
}

// The last argument names each run after its store, so a failure shows which one broke. A new kind
// of store is put under the same tests by adding a BackendKind here.
INSTANTIATE_TEST_SUITE_P(Stores, RegistryContract,
                         ::testing::Values(BackendKind{"Memory", [] { return std::make_unique<MemoryBackend>(); }},
                                           BackendKind{"Sqlite", [] { return std::make_unique<SqliteBackend>(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ru380labels::reference
