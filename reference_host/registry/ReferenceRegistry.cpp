/*
 * Serves registry calls from two stores, one for the user root and one for the machine root. A
 * create or open call goes through Locate, which resolves the handle, joins and checks the path
 * and asks the store whether the key exists; NewHandle then records root, path and rights under a
 * new number. Queries and writes find that record again with Resolve and test its rights before
 * they reach the store. WriteRaw needs no handle and takes value kinds that RegSetValueExA
 * refuses. Store failures pass through Opened, which keeps their text for LastError, and a write
 * is journalled only once the store has accepted it.
 */
#include "RU380Labels/reference_host/registry/ReferenceRegistry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "RU380Labels/reference_host/Faults.h"
#include "RU380Labels/reference_host/Journal.h"
#include "RU380Labels/reference_host/registry/MemoryRegistryStore.h"
#include "RU380Labels/reference_host/registry/SqliteRegistryStore.h"

namespace ru380labels::reference {

namespace reg = host::reg;

namespace {
// Asking for even one of these rights on a read-only root is refused when the key is opened, not
// at the first write.
constexpr uint32_t kWriteRights = reg::KEY_SET_VALUE | reg::KEY_CREATE_SUB_KEY | reg::KEY_CREATE_LINK;

std::string TypeName(uint32_t type) {
    switch (type) {
    case reg::REG_SZ: return "REG_SZ";
    case reg::REG_DWORD: return "REG_DWORD";
    default: return std::to_string(type);
    }
}

// The journal shows a four-byte REG_DWORD as a signed number, so the bytes fe ff ff ff read as -2.
// Other data is shown as text up to its first zero byte, which drops the terminator of a REG_SZ
// and whatever follows a zero in binary data.
JournalValue ValueText(uint32_t type, const std::vector<uint8_t>& data) {
    if (type == reg::REG_DWORD && data.size() == 4) {
        uint32_t u = 0;
        for (size_t i = 0; i < 4; ++i) u |= static_cast<uint32_t>(data[i]) << (8 * i);
        return static_cast<int32_t>(u);
    }
    std::string text(data.begin(), data.end());
    if (const auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    return text;
}
}  // namespace

ReferenceRegistry::ReferenceRegistry(std::shared_ptr<RegistryStore> currentUser,
                                     std::shared_ptr<RegistryStore> localMachine)
    : user_(std::move(currentUser)), machine_(std::move(localMachine)) {}

// A handle other than HKEY_LOCAL_MACHINE gives the user's store, so pass a root here, such as
// OpenKey::root, and not a handle made by NewHandle.
RegistryStore& ReferenceRegistry::Store(host::HKEY root) {
    if (root == host::HKEY_LOCAL_MACHINE) return *machine_;
    return *user_;
}

// The two roots are not kept in open_; they resolve to an empty path with full rights. Other
// handles must be in open_, so one that was closed gives ERROR_INVALID_HANDLE. The record is
// copied out, so the caller's copy does not depend on the map afterwards.
int32_t ReferenceRegistry::Resolve(host::HKEY key, OpenKey& out) const {
    if (key == host::HKEY_CURRENT_USER || key == host::HKEY_LOCAL_MACHINE) {
        out = {key, "", reg::KEY_ALL_ACCESS};
        return reg::ERROR_SUCCESS;
    }
    const auto it = open_.find(key);
    if (it == open_.end()) return reg::ERROR_INVALID_HANDLE;
    out = it->second;
    return reg::ERROR_SUCCESS;
}

// Builds the path from the root down. One trailing backslash is dropped, so "K\" means "K", while
// a leading, doubled or lone backslash is refused. An empty subKey names the base key itself.
int32_t ReferenceRegistry::Join(const OpenKey& base, const std::string& subKey, std::string& path) const {
    std::string rest = subKey;
    if (!rest.empty() && rest.back() == '\\') rest.pop_back();
    if (!rest.empty()) {
        if (rest.front() == '\\' || rest.back() == '\\' || rest.find("\\\\") != std::string::npos)
            return reg::ERROR_BAD_PATHNAME;
    }
    if (rest.empty() && !subKey.empty()) return reg::ERROR_BAD_PATHNAME;  // "\" alone
    // The separator goes in only when both sides have text, since a root has an empty path and the
    // result must not start with a backslash.
    path = base.path.empty() ? rest : rest.empty() ? base.path : base.path + "\\" + rest;
    size_t depth = 0;
    // Walks the names of the joined path, so the depth limit counts from the root and not from the
    // base key. For "A\B" the names span 0 to 1 and 2 to 3; start then becomes 4, past the size of
    // 3, and the loop ends with depth 2.
    for (size_t start = 0; !path.empty() && start <= path.size(); ++depth) {
        const size_t end = std::min(path.find('\\', start), path.size());
        if (end - start > kMaxKeyNameBytes || depth >= kMaxKeyDepth) return reg::ERROR_BAD_PATHNAME;
        start = end + 1;
    }
    return reg::ERROR_SUCCESS;
}

// Passes rc through unchanged and, on failure, keeps the store's own text, or the bare number when
// the store gives none. Success does not clear an earlier error.
int32_t ReferenceRegistry::Opened(int32_t rc, const RegistryStore& store) {
    if (rc != reg::ERROR_SUCCESS)
        lastError_ = store.LastError().empty() ? "registry result " + std::to_string(rc) : store.LastError();
    return rc;
}

// Numbers go up in steps of 4 from 0x1000 and closing a key does not give its number back, so a
// stale handle does not come to mean a newer key.
host::HKEY ReferenceRegistry::NewHandle(host::HKEY root, std::string path, uint32_t access) {
    const host::HKEY h = next_;
    next_ += 4;
    open_[h] = {root, std::move(path), access};
    return h;
}

// A missing key is not an error here: the result is ERROR_SUCCESS with exists false, and the
// caller decides whether to create it or to report it. The outputs are meaningful only on success.
int32_t ReferenceRegistry::Locate(host::HKEY key, const std::string& subKey, OpenKey& base, std::string& path,
                                  bool& exists) {
    if (const int32_t rc = Resolve(key, base); rc != reg::ERROR_SUCCESS) return rc;
    if (const int32_t rc = Join(base, subKey, path); rc != reg::ERROR_SUCCESS) return rc;
    RegistryStore& store = Store(base.root);
    if (const int32_t rc = store.KeyExists(path, exists); rc != reg::ERROR_SUCCESS) return Opened(rc, store);
    return reg::ERROR_SUCCESS;
}

int32_t ReferenceRegistry::ReadOnlyRefusal(const OpenKey& base, const RegistryStore& store) {
    lastError_ = "the " + host::RootName(base.root) + " store (" + store.Where() + ") is read-only";
    return reg::ERROR_ACCESS_DENIED;
}

int32_t ReferenceRegistry::RegCreateKeyExA(host::HKEY key, const std::string& subKey, uint32_t /*options*/,
                                           uint32_t samDesired, host::HKEY& result, uint32_t& disposition) {
    // The fault point comes before the outputs and the stores are touched.
    FaultPoint("Registry.RegCreateKeyExA");
    // Cleared up front so that each later error return leaves an invalid handle and no
    // disposition.
    result = host::kInvalidKey;
    disposition = 0;
    OpenKey base;
    std::string path;
    bool exists = false;
    if (const int32_t rc = Locate(key, subKey, base, path, exists); rc != reg::ERROR_SUCCESS) return rc;
    RegistryStore& store = Store(base.root);
    // A read-only root still opens an existing key for reading through this call. It refuses when
    // the key would have to be created, whatever rights were asked, or when write rights were
    // asked.
    if (store.ReadOnly() && (!exists || (samDesired & kWriteRights) != 0)) return ReadOnlyRefusal(base, store);
    if (!exists) {
        bool created = false;
        if (const int32_t rc = store.CreateKey(path, created); rc != reg::ERROR_SUCCESS) return Opened(rc, store);
    }
    disposition = exists ? reg::REG_OPENED_EXISTING_KEY : reg::REG_CREATED_NEW_KEY;
    result = NewHandle(base.root, std::move(path), samDesired);
    return reg::ERROR_SUCCESS;
}

int32_t ReferenceRegistry::RegOpenKeyExA(host::HKEY key, const std::string& subKey, uint32_t /*options*/,
                                         uint32_t samDesired, host::HKEY& result) {
    FaultPoint("Registry.RegOpenKeyExA");
    result = host::kInvalidKey;
    OpenKey base;
    std::string path;
    bool exists = false;
    if (const int32_t rc = Locate(key, subKey, base, path, exists); rc != reg::ERROR_SUCCESS) return rc;
    RegistryStore& store = Store(base.root);
    if (!exists) return reg::ERROR_FILE_NOT_FOUND;
    // Tested after the check for a missing key, so a missing key on a read-only root gives
    // ERROR_FILE_NOT_FOUND even when write rights were asked.
    if (store.ReadOnly() && (samDesired & kWriteRights) != 0) return ReadOnlyRefusal(base, store);
    result = NewHandle(base.root, std::move(path), samDesired);
    return reg::ERROR_SUCCESS;
}

int32_t ReferenceRegistry::RegQueryValueExA(host::HKEY key, const std::string& valueName, uint32_t& type,
                                            std::vector<uint8_t>& data, uint32_t& cbData) {
    FaultPoint("Registry.RegQueryValueExA");
    // cbData comes in as the room the caller has and goes out as the size of the value, so the
    // room must be saved before the field is cleared.
    const uint32_t room = cbData;
    type = reg::REG_NONE;
    cbData = 0;
    data.clear();
    OpenKey k;
    if (const int32_t rc = Resolve(key, k); rc != reg::ERROR_SUCCESS) return rc;
    if ((k.access & reg::KEY_QUERY_VALUE) == 0) return reg::ERROR_ACCESS_DENIED;
    RegistryStore& store = Store(k.root);
    bool found = false;
    StoredValue v;
    if (const int32_t rc = store.GetValue(k.path, valueName, found, v); rc != reg::ERROR_SUCCESS) return Opened(rc, store);
    if (!found) return reg::ERROR_FILE_NOT_FOUND;
    type = v.type;
    cbData = static_cast<uint32_t>(v.data.size());
    // Type and size are already set here while data stays empty, so a caller can ask again with
    // enough room. A 5-byte value with room 4 returns size 5.
    if (v.data.size() > room) return reg::ERROR_MORE_DATA;
    data = std::move(v.data);
    return reg::ERROR_SUCCESS;
}

int32_t ReferenceRegistry::RegSetValueExA(host::HKEY key, const std::string& valueName, uint32_t type,
                                          const std::vector<uint8_t>& data) {
    FaultPoint("Registry.RegSetValueExA");
    OpenKey k;
    if (const int32_t rc = Resolve(key, k); rc != reg::ERROR_SUCCESS) return rc;
    // The rights are those asked for when the key was opened; a handle opened only for reading
    // cannot write even on a writable root.
    if ((k.access & reg::KEY_SET_VALUE) == 0) return reg::ERROR_ACCESS_DENIED;
    if (type != reg::REG_SZ && type != reg::REG_DWORD) return reg::ERROR_INVALID_PARAMETER;
    if (type == reg::REG_DWORD && data.size() != 4) return reg::ERROR_INVALID_PARAMETER;
    if (data.size() > kMaxValueBytes) return reg::ERROR_INVALID_PARAMETER;
    RegistryStore& store = Store(k.root);
    // The path is stored as the handle spells it, and the stored type is replaced along with the
    // data.
    if (const int32_t rc = store.SetValue(k.path, valueName, StoredValue{type, data}); rc != reg::ERROR_SUCCESS)
        return Opened(rc, store);
    TheJournal().Add("RegistryWrite", {{"root", host::RootName(k.root)},
                                       {"path", k.path},
                                       {"name", valueName},
                                       {"type", TypeName(type)},
                                       {"value", ValueText(type, data)}});
    return reg::ERROR_SUCCESS;
}

int32_t ReferenceRegistry::WriteRaw(host::HKEY root, const std::string& path, const std::string& valueName,
                                    uint32_t type, const std::vector<uint8_t>& data) {
    if (root != host::HKEY_CURRENT_USER && root != host::HKEY_LOCAL_MACHINE) return reg::ERROR_INVALID_HANDLE;
    // An empty base path makes Join treat the given path as starting at the root, with the same
    // limits as the handle calls.
    OpenKey base{root, "", reg::KEY_ALL_ACCESS};
    std::string joined;
    if (const int32_t rc = Join(base, path, joined); rc != reg::ERROR_SUCCESS) {
        // A path over 80 bytes is cut to 77 plus three dots, so the message stays short.
        lastError_ = "\"" + (path.size() > 80 ? path.substr(0, 77) + "..." : path) + "\" is no key path (empty parts, a leading backslash, a name longer than " +
                     std::to_string(kMaxKeyNameBytes) + " bytes or more than " + std::to_string(kMaxKeyDepth) +
                     " levels)";
        return rc;
    }
    if (data.size() > kMaxValueBytes) {
        lastError_ = "a value holds at most " + std::to_string(kMaxValueBytes) + " bytes";
        return reg::ERROR_INVALID_PARAMETER;
    }
    RegistryStore& store = Store(root);
    // Asked before SetValue so that the message names the root and where its store is kept.
    if (store.ReadOnly()) return ReadOnlyRefusal(base, store);
    if (const int32_t rc = store.SetValue(joined, valueName, StoredValue{type, data}); rc != reg::ERROR_SUCCESS)
        return Opened(rc, store);
    TheJournal().Add("RegistryWrite", {{"root", host::RootName(root)},
                                       {"path", joined},
                                       {"name", valueName},
                                       {"type", TypeName(type)},
                                       {"value", ValueText(type, data)}});
    return reg::ERROR_SUCCESS;
}

int32_t ReferenceRegistry::RegCloseKey(host::HKEY key) {
    FaultPoint("Registry.RegCloseKey");
    // A root has no entry in open_, so closing one succeeds and changes nothing.
    if (key == host::HKEY_CURRENT_USER || key == host::HKEY_LOCAL_MACHINE) return reg::ERROR_SUCCESS;
    return open_.erase(key) ? reg::ERROR_SUCCESS : reg::ERROR_INVALID_HANDLE;
}

Ref<ReferenceRegistry> MakeMemoryRegistry() {
    // Each root gets a store of its own, so a key made under one does not appear under the other.
    return MakeRef<ReferenceRegistry>(std::make_shared<MemoryRegistryStore>(), std::make_shared<MemoryRegistryStore>());
}

std::string DefaultUserStoreFile() {
    std::string base;
    // A relative XDG_CONFIG_HOME is passed over, as the XDG rules ask for an absolute path.
    // Without a usable HOME either, the file lands below the working directory.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.config";
    } else {
        base = ".config";
    }
    return base + "/RU380Labels/registry.db";
}

Ref<ReferenceRegistry> MakeDiskRegistry(const std::string& userFile, const std::string& machineFile, bool readOnlyUser) {
    auto user = std::make_shared<SqliteRegistryStore>(userFile.empty() ? DefaultUserStoreFile() : userFile,
                                                      readOnlyUser ? SqliteRegistryStore::Mode::ReadOnly
                                                                   : SqliteRegistryStore::Mode::Create);
    std::string machinePath = machineFile;
    // The environment is read only when the caller names no file, so an argument wins over the
    // variable.
    if (machinePath.empty())
        if (const char* env = std::getenv(kMachineStoreVariable)) machinePath = env;
    std::shared_ptr<RegistryStore> machine;
    // With no file named, the machine root is empty and read-only: opening a key below it reports
    // not found, and creating one is refused.
    if (machinePath.empty())
        machine = std::make_shared<MemoryRegistryStore>(true);
    else
        machine = std::make_shared<SqliteRegistryStore>(machinePath, SqliteRegistryStore::Mode::WritableIfPossible);
    return MakeRef<ReferenceRegistry>(std::move(user), std::move(machine));
}

}  // namespace ru380labels::reference
