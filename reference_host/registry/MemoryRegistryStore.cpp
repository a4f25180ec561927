/*
 * Keeps keys and values in two maps indexed by folded names, so a lookup ignores letter case while
 * the maps still hold the spelling first written. CreateKey and SetValue also enter the parent
 * keys of a path, and both end in Denied when they would have to write to a read-only store. An
 * absent key or value is reported through a flag together with ERROR_SUCCESS.
 */
#include "RU380Labels/reference_host/registry/MemoryRegistryStore.h"

#include "RU380Labels/base/Text.h"
#include "RU380Labels/host/Registry.h"

namespace ru380labels::reference {

std::string FoldName(std::string_view name) { return LCase(name); }

// Yields the parents of a path and then the path itself, shortest first: "A\B\C" gives "A", "A\B"
// and "A\B\C". An empty path, which stands for the root, yields nothing.
std::vector<std::string> KeyPrefixes(const std::string& path) {
    std::vector<std::string> out;
    if (path.empty()) return out;
    for (size_t pos = path.find('\\'); pos != std::string::npos; pos = path.find('\\', pos + 1))
        out.push_back(path.substr(0, pos));
    out.push_back(path);
    return out;
}

int32_t MemoryRegistryStore::Denied() {
    lastError_ = "the memory registry store is read-only";
    return host::reg::ERROR_ACCESS_DENIED;
}

int32_t MemoryRegistryStore::KeyExists(const std::string& path, bool& exists) {
    exists = path.empty() || keys_.count(FoldName(path)) > 0;
    return host::reg::ERROR_SUCCESS;
}

int32_t MemoryRegistryStore::CreateKey(const std::string& path, bool& created) {
    bool exists = false;
    KeyExists(path, exists);
    created = !exists;
    // This comes before the read-only check, because finding an existing key writes nothing.
    if (exists) return host::reg::ERROR_SUCCESS;
    if (readOnly_) return Denied();
    for (const auto& prefix : KeyPrefixes(path)) keys_.emplace(FoldName(prefix), prefix);
    return host::reg::ERROR_SUCCESS;
}

int32_t MemoryRegistryStore::GetValue(const std::string& path, const std::string& name, bool& found,
                                      StoredValue& value) {
    const auto it = values_.find({FoldName(path), FoldName(name)});
    found = it != values_.end();
    if (found) value = it->second.value;
    return host::reg::ERROR_SUCCESS;
}

int32_t MemoryRegistryStore::SetValue(const std::string& path, const std::string& name, const StoredValue& value) {
    if (readOnly_) return Denied();
    for (const auto& prefix : KeyPrefixes(path)) keys_.emplace(FoldName(prefix), prefix);
    // try_emplace leaves an entry that is already there alone, so the first spelling of the name
    // stays and only its value is replaced.
    auto [it, inserted] = values_.try_emplace({FoldName(path), FoldName(name)}, Named{name, value});
    if (!inserted) it->second.value = value;
    return host::reg::ERROR_SUCCESS;
}

}  // namespace ru380labels::reference
