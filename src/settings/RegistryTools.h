#pragma once
// Registry reads and writes of the settings, on the installed registry.
#include <cstdint>
#include <string>

#include "RU380Labels/Export.h"
#include "RU380Labels/host/Registry.h"

namespace ru380labels {

// The access SaveRegistryLong and SaveRegistryString ask for: query and set value, create and
// enumerate subkeys, notify, create link.
inline constexpr uint32_t kSaveAccess = 0x3F;
// Room the text reader gives a value, terminating zero included.
inline constexpr uint32_t kStringBufferBytes = 255;

// Write a number or a text at root\path; the registry result code (0 = success). A number is not
// written over an existing value longer than 4 bytes; a text replaces any value.
RU380LABELS_API int32_t SaveRegistryLong(host::HKEY root, const std::string& path, const std::string& valueName, int32_t value);
RU380LABELS_API int32_t SaveRegistryString(host::HKEY root, const std::string& path, const std::string& valueName,
                           const std::string& value);

// The opened key, or host::kInvalidKey (-1) when it cannot be opened.
RU380LABELS_API host::HKEY OpenRegistryKey(host::HKEY root, const std::string& path, uint32_t options, uint32_t access);
// True when the value exists and is a registry number; false at once for the key -1.
RU380LABELS_API bool ReadRegistryLong(host::HKEY key, const std::string& valueName, int32_t& value);

// True when a registry text of fewer than 255 bytes was read; the text is empty otherwise.
// rootOrKey may be an opened key.
RU380LABELS_API bool GetRegistryString(host::HKEY rootOrKey, const std::string& path, std::string& value, const std::string& valueName);
RU380LABELS_API bool GetRegistryLong(host::HKEY root, const std::string& path, int32_t& value, const std::string& valueName);

// Closes an opened key when it goes, ignoring a failing close; Close() lets the failure pass.
class RU380LABELS_API ScopedRegistryKey {
public:
    explicit ScopedRegistryKey(host::HKEY key = host::kInvalidKey) : key_(key) {}
    ~ScopedRegistryKey();
    ScopedRegistryKey(const ScopedRegistryKey&) = delete;
    ScopedRegistryKey& operator=(const ScopedRegistryKey&) = delete;
    host::HKEY& Key() { return key_; }
    bool IsOpen() const { return key_ != host::kInvalidKey; }
    void Close();

private:
    host::HKEY key_;
};

}  // namespace ru380labels
