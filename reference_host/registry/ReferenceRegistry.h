#pragma once
// The reference registry: key handles, access rights and path rules over one store per root.
// Every member is a fault point and every value written is journalled.
#include <map>
#include <memory>
#include <string>

#include "RU380Labels/host/Registry.h"
#include "RU380Labels/reference_host/registry/RegistryStore.h"

namespace ru380labels::reference {

class ReferenceRegistry : public host::IRegistry {
public:
    ReferenceRegistry(std::shared_ptr<RegistryStore> currentUser, std::shared_ptr<RegistryStore> localMachine);

    int32_t RegCreateKeyExA(host::HKEY key, const std::string& subKey, uint32_t options, uint32_t samDesired,
                            host::HKEY& result, uint32_t& disposition) override;
    int32_t RegOpenKeyExA(host::HKEY key, const std::string& subKey, uint32_t options, uint32_t samDesired,
                          host::HKEY& result) override;
    int32_t RegQueryValueExA(host::HKEY key, const std::string& valueName, uint32_t& type, std::vector<uint8_t>& data,
                             uint32_t& cbData) override;
    int32_t RegSetValueExA(host::HKEY key, const std::string& valueName, uint32_t type,
                           const std::vector<uint8_t>& data) override;
    int32_t RegCloseKey(host::HKEY key) override;

    RegistryStore& Store(host::HKEY root);
    // Writes a value as it is, of any kind and size, creating its key: how a plant or a person
    // puts values in place that the settings did not write. No fault point; journalled.
    int32_t WriteRaw(host::HKEY root, const std::string& path, const std::string& valueName, uint32_t type,
                     const std::vector<uint8_t>& data);
    // The last store failure, naming the store, for a host to show; "" when none failed.
    const std::string& LastError() const { return lastError_; }
    // Handles opened and not yet closed.
    size_t OpenKeys() const { return open_.size(); }

    static constexpr uint32_t kMaxValueBytes = 1024 * 1024;
    // The platform registry's bounds on key paths: a name of at most 255 bytes, 512 levels.
    static constexpr size_t kMaxKeyNameBytes = 255;
    static constexpr size_t kMaxKeyDepth = 512;

private:
    struct OpenKey {
        host::HKEY root;
        std::string path;
        uint32_t access;
    };
    std::shared_ptr<RegistryStore> user_, machine_;
    std::map<host::HKEY, OpenKey> open_;
    host::HKEY next_ = 0x1000;
    std::string lastError_;

    int32_t Resolve(host::HKEY key, OpenKey& out) const;
    int32_t Join(const OpenKey& base, const std::string& subKey, std::string& path) const;
    int32_t Opened(int32_t rc, const RegistryStore& store);
    // The key a path names below an open key, and whether it exists.
    int32_t Locate(host::HKEY key, const std::string& subKey, OpenKey& base, std::string& path, bool& exists);
    int32_t ReadOnlyRefusal(const OpenKey& base, const RegistryStore& store);
    host::HKEY NewHandle(host::HKEY root, std::string path, uint32_t access);
};

// A registry wholly in memory, both roots writable.
Ref<ReferenceRegistry> MakeMemoryRegistry();

// The on-disk registry. The current user's store defaults to DefaultUserStoreFile(); the machine
// store to the file named by RU380LABELS_MACHINE_REGISTRY, read-only when it cannot be written,
// and to an empty read-only root when neither is given. Raises when a store file is unusable.
Ref<ReferenceRegistry> MakeDiskRegistry(const std::string& userFile = {}, const std::string& machineFile = {},
                                        bool readOnlyUser = false);

// $XDG_CONFIG_HOME/RU380Labels/registry.db, else ~/.config/RU380Labels/registry.db.
std::string DefaultUserStoreFile();
inline constexpr const char* kMachineStoreVariable = "RU380LABELS_MACHINE_REGISTRY";

}  // namespace ru380labels::reference
