#pragma once
// A registry root kept in memory, for tests and for a machine root that has no store file.
#include <map>
#include <utility>

#include "RU380Labels/reference_host/registry/RegistryStore.h"

namespace ru380labels::reference {

class MemoryRegistryStore : public RegistryStore {
public:
    explicit MemoryRegistryStore(bool readOnly = false) : readOnly_(readOnly) {}

    std::string Where() const override { return "memory"; }
    bool ReadOnly() const override { return readOnly_; }
    // Tests fill a root and then make it read-only, as a machine root seen by a user.
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

    int32_t KeyExists(const std::string& path, bool& exists) override;
    int32_t CreateKey(const std::string& path, bool& created) override;
    int32_t GetValue(const std::string& path, const std::string& name, bool& found, StoredValue& value) override;
    int32_t SetValue(const std::string& path, const std::string& name, const StoredValue& value) override;

private:
    struct Named {
        std::string spelling;
        StoredValue value;
    };
    bool readOnly_;
    std::map<std::string, std::string> keys_;                          // folded path -> spelling
    std::map<std::pair<std::string, std::string>, Named> values_;  // (folded path, folded name)
    int32_t Denied();
};

}  // namespace ru380labels::reference
