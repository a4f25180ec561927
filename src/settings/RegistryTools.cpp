/*
 * Writes and reads numbers and texts in the installed registry. Both savers share one routine that
 * creates or opens the key, probes the value already there and leaves it to the caller's test
 * whether to write; a thrown failure passes on to the caller. The readers turn a failing result
 * code, a value of another type and an exception alike into false or the key -1. A scoped key
 * closes the handles opened here, with an explicit Close() first where a failing close has to
 * count.
 */
#include "RU380Labels/settings/RegistryTools.h"

#include "RU380Labels/base/Failure.h"

namespace ru380labels {

namespace reg = host::reg;

// An exception leaving a destructor would end the program, so a failing close stops here.
ScopedRegistryKey::~ScopedRegistryKey() {
    try {
        Close();
    } catch (...) {
    }
}

void ScopedRegistryKey::Close() {
    if (key_ == host::kInvalidKey) return;
    const host::HKEY k = key_;
    // Marked closed before the call, so that when RegCloseKey throws, the destructor does not
    // close the same handle again.
    key_ = host::kInvalidKey;
    host::Registry()->RegCloseKey(k);
}

namespace {
// Lowest byte first, the order ReadRegistryLong puts together again: 258 becomes 02 01 00 00, and
// -1 becomes four bytes FF.
std::vector<uint8_t> DwordBytes(int32_t value) {
    const auto u = static_cast<uint32_t>(value);
    return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
            static_cast<uint8_t>(u >> 24)};
}

// Create or open the key, probe the value with a room of 4 bytes, and write when the probe's
// answer is one the caller accepts; otherwise that answer is the result.
template <class Accept>
int32_t Save(host::HKEY root, const std::string& path, const std::string& valueName, uint32_t type,
             const std::vector<uint8_t>& data, Accept accept) {
    auto registry = host::Registry();
    ScopedRegistryKey key;
    uint32_t disposition = 0;
    int32_t rc = registry->RegCreateKeyExA(root, path, reg::REG_OPTION_NON_VOLATILE, kSaveAccess, key.Key(), disposition);
    if (rc != reg::ERROR_SUCCESS) {
        // Whatever the failed call left in the handle must not be closed by the destructor.
        key.Key() = host::kInvalidKey;
        return rc;
    }
    // Only the probe's result code matters. With 4 bytes of room a longer value answers
    // ERROR_MORE_DATA, which the number's test refuses and the text's accepts; a new value answers
    // ERROR_FILE_NOT_FOUND, which both accept.
    uint32_t existingType = 0, room = 4;
    std::vector<uint8_t> existing;
    rc = registry->RegQueryValueExA(key.Key(), valueName, existingType, existing, room);
    if (accept(rc)) rc = registry->RegSetValueExA(key.Key(), valueName, type, data);
    key.Close();
    return rc;
}
}  // namespace

int32_t SaveRegistryLong(host::HKEY root, const std::string& path, const std::string& valueName, int32_t value) {
    return Save(root, path, valueName, reg::REG_DWORD, DwordBytes(value),
                [](int32_t rc) { return rc == reg::ERROR_SUCCESS || rc == reg::ERROR_FILE_NOT_FOUND; });
}

int32_t SaveRegistryString(host::HKEY root, const std::string& path, const std::string& valueName,
                           const std::string& value) {
    std::vector<uint8_t> data(value.begin(), value.end());
    // The terminating zero is stored too: "AB" is written as 3 bytes.
    data.push_back(0);
    return Save(root, path, valueName, reg::REG_SZ, data, [](int32_t rc) {
        return rc == reg::ERROR_SUCCESS || rc == reg::ERROR_FILE_NOT_FOUND || rc == reg::ERROR_MORE_DATA;
    });
}

host::HKEY OpenRegistryKey(host::HKEY root, const std::string& path, uint32_t options, uint32_t access) {
    try {
        host::HKEY key = host::kInvalidKey;
        if (host::Registry()->RegOpenKeyExA(root, path, options, access, key) == reg::ERROR_SUCCESS) return key;
    } catch (...) {
    }
    return host::kInvalidKey;
}

bool ReadRegistryLong(host::HKEY key, const std::string& valueName, int32_t& value) {
    if (key == host::kInvalidKey) return false;
    try {
        uint32_t type = 0, room = 4;
        std::vector<uint8_t> data;
        if (host::Registry()->RegQueryValueExA(key, valueName, type, data, room) != reg::ERROR_SUCCESS) return false;
        if (type != reg::REG_DWORD || data.size() != 4) return false;
        uint32_t u = 0;
        // Bytes 10 27 00 00 give 0x2710, that is 10000.
        for (size_t i = 0; i < 4; ++i) u |= static_cast<uint32_t>(data[i]) << (8 * i);
        value = static_cast<int32_t>(u);
        return true;
    } catch (...) {
        return false;
    }
}

bool GetRegistryString(host::HKEY rootOrKey, const std::string& path, std::string& value, const std::string& valueName) {
    value.clear();
    try {
        ScopedRegistryKey key(OpenRegistryKey(rootOrKey, path, 0, reg::KEY_QUERY_VALUE));
        if (key.Key() == host::kInvalidKey) return false;
        uint32_t type = 0, room = kStringBufferBytes;
        std::vector<uint8_t> data;
        const int32_t rc = host::Registry()->RegQueryValueExA(key.Key(), valueName, type, data, room);
        // Only a registry text reads as text: the bytes of a number are no text.
        const bool read = rc == reg::ERROR_SUCCESS && type == reg::REG_SZ;
        std::string text;
        if (read) {
            text.assign(data.begin(), data.end());
            // The value up to its terminating zero.
            if (const auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
        }
        // Closed before the text is handed over: if the close throws, the handler answers false
        // with an empty text.
        key.Close();
        if (!read) return false;
        value = std::move(text);
        return true;
    } catch (...) {
        value.clear();
        return false;
    }
}

bool GetRegistryLong(host::HKEY root, const std::string& path, int32_t& value, const std::string& valueName) {
    try {
        ScopedRegistryKey key(OpenRegistryKey(root, path, 0, reg::KEY_QUERY_VALUE));
        int32_t v = 0;
        const bool read = ReadRegistryLong(key.Key(), valueName, v);
        key.Close();
        // Assigned only after a good read and close, so on false the caller's number is untouched.
        if (read) value = v;
        return read;
    } catch (...) {
        return false;
    }
}

}  // namespace ru380labels
