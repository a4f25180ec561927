#pragma once
// What keeps the keys and values of one registry root. Paths arrive checked and joined with
// backslashes; a store compares them, and value names, by their folded (lower-case) form and
// keeps the spelling first given.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ru380labels::reference {

struct StoredValue {
    uint32_t type = 0;
    std::vector<uint8_t> data;
};

class RegistryStore {
public:
    virtual ~RegistryStore() = default;

    // "memory" or the store's file, for messages.
    virtual std::string Where() const = 0;
    virtual bool ReadOnly() const = 0;

    // Every operation answers a registry result code; the root path "" always exists.
    virtual int32_t KeyExists(const std::string& path, bool& exists) = 0;
    // Creates the key and every missing key above it; created tells whether the key is new.
    virtual int32_t CreateKey(const std::string& path, bool& created) = 0;
    virtual int32_t GetValue(const std::string& path, const std::string& name, bool& found, StoredValue& value) = 0;
    // One atomic change: the key (with its parents) and the value appear together or not at all.
    virtual int32_t SetValue(const std::string& path, const std::string& name, const StoredValue& value) = 0;

    // Why the last failing operation failed, naming the store; "" when none has failed.
    const std::string& LastError() const { return lastError_; }

protected:
    std::string lastError_;
};

// The case-insensitive form of a key path or value name: ASCII letters in lower case.
std::string FoldName(std::string_view name);
// "a\b\c" gives "a", "a\b", "a\b\c".
std::vector<std::string> KeyPrefixes(const std::string& path);

}  // namespace ru380labels::reference
