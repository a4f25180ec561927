#pragma once
// The system registry as the settings use it: two predefined roots, keys by backslash-separated
// path, number and text values, and the Win32 result codes. Key paths and value names compare
// without regard to letter case; texts are UTF-8.
#include <cstdint>
#include <string>
#include <vector>

#include "RU380Labels/Export.h"
#include "RU380Labels/base/Ref.h"

namespace ru380labels::host {

// A key handle: a predefined root or a key opened by the registry. -1 is never a valid key.
using HKEY = int64_t;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;
inline constexpr HKEY kInvalidKey = -1;

namespace reg {
// Result codes.
inline constexpr int32_t ERROR_SUCCESS = 0;
inline constexpr int32_t ERROR_FILE_NOT_FOUND = 2;
inline constexpr int32_t ERROR_ACCESS_DENIED = 5;
inline constexpr int32_t ERROR_INVALID_HANDLE = 6;
inline constexpr int32_t ERROR_INVALID_PARAMETER = 87;
inline constexpr int32_t ERROR_BAD_PATHNAME = 161;
inline constexpr int32_t ERROR_BUSY = 170;
inline constexpr int32_t ERROR_MORE_DATA = 234;
inline constexpr int32_t ERROR_BADDB = 1009;
inline constexpr int32_t ERROR_CANTOPEN = 1011;
inline constexpr int32_t ERROR_CANTREAD = 1012;
inline constexpr int32_t ERROR_CANTWRITE = 1013;
inline constexpr int32_t ERROR_REGISTRY_IO_FAILED = 1016;

// Value types.
inline constexpr uint32_t REG_NONE = 0;
inline constexpr uint32_t REG_SZ = 1;
inline constexpr uint32_t REG_DWORD = 4;

// Access rights.
inline constexpr uint32_t KEY_QUERY_VALUE = 0x0001;
inline constexpr uint32_t KEY_SET_VALUE = 0x0002;
inline constexpr uint32_t KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr uint32_t KEY_NOTIFY = 0x0010;
inline constexpr uint32_t KEY_CREATE_LINK = 0x0020;
inline constexpr uint32_t KEY_READ = 0x20019;
inline constexpr uint32_t KEY_WRITE = 0x20006;
inline constexpr uint32_t KEY_ALL_ACCESS = 0xF003F;

// Options.
inline constexpr uint32_t REG_OPTION_NON_VOLATILE = 0;

// Dispositions reported by RegCreateKeyExA.
inline constexpr uint32_t REG_CREATED_NEW_KEY = 1;
inline constexpr uint32_t REG_OPENED_EXISTING_KEY = 2;
}  // namespace reg

class RU380LABELS_API IRegistry : public virtual IObject {
public:
    // Creates the key at subKey below key (and every missing key on the way), or opens it when it
    // exists; an empty subKey opens key itself again. The new handle is given in result.
    virtual int32_t RegCreateKeyExA(HKEY key, const std::string& subKey, uint32_t options, uint32_t samDesired,
                                    HKEY& result, uint32_t& disposition) = 0;
    // Opens an existing key; ERROR_FILE_NOT_FOUND when it does not exist.
    virtual int32_t RegOpenKeyExA(HKEY key, const std::string& subKey, uint32_t options, uint32_t samDesired,
                                  HKEY& result) = 0;
    // Reads a value into a room of cbData bytes. On return type is the value's type and cbData its
    // size in bytes; data holds the value only on ERROR_SUCCESS. A value larger than the room
    // answers ERROR_MORE_DATA, a missing one ERROR_FILE_NOT_FOUND. The key needs KEY_QUERY_VALUE.
    virtual int32_t RegQueryValueExA(HKEY key, const std::string& valueName, uint32_t& type,
                                     std::vector<uint8_t>& data, uint32_t& cbData) = 0;
    // Writes a value as one atomic change. REG_DWORD takes exactly 4 bytes (little-endian); REG_SZ
    // takes the text bytes with their terminating zero. The key needs KEY_SET_VALUE.
    virtual int32_t RegSetValueExA(HKEY key, const std::string& valueName, uint32_t type,
                                   const std::vector<uint8_t>& data) = 0;
    virtual int32_t RegCloseKey(HKEY key) = 0;  // every opened or created key is closed once
};

// The registry the component runs on, installed by the host like the platform.
RU380LABELS_API void InstallRegistry(Ref<IRegistry> registry);
RU380LABELS_API Ref<IRegistry> Registry();  // Nothing until installed; using it then raises 91

// The text of a root handle ("HKEY_CURRENT_USER"), or the number for any other handle.
RU380LABELS_API std::string RootName(HKEY key);

}  // namespace ru380labels::host
