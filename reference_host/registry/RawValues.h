#pragma once
// Raw registry values as a plant or `labelhost settings raw` writes them: any value kind, any
// bytes, key paths and value names in any letter case, so that the settings can be tried on
// values they did not write themselves.
#include <cstdint>
#include <string>
#include <vector>

#include "RU380Labels/host/Registry.h"

namespace ru380labels::reference {

// "HKEY_CURRENT_USER\Software\X" (also HKCU, HKEY_LOCAL_MACHINE, HKLM, in any letter case):
// the root and the path below it. False when the path starts with no root.
bool SplitRootPath(const std::string& key, host::HKEY& root, std::string& path);
// "REG_SZ", "REG_DWORD", "REG_BINARY" ... (any letter case) or a number from 0 to 4294967295.
bool ParseValueKind(const std::string& text, uint32_t& type);
// The bytes of a value written as text for its kind: the text and its terminating zero for
// REG_SZ and REG_EXPAND_SZ, a whole number from -2147483648 to 4294967295 as four little-endian
// bytes for REG_DWORD; other kinds take hex bytes. `why` says what was expected.
bool EncodeValueText(uint32_t type, const std::string& text, std::vector<uint8_t>& data, std::string& why);
// "0a ff 10" or "0aff10": bytes written in hex, blanks between bytes allowed.
bool ParseHexBytes(const std::string& text, std::vector<uint8_t>& data);

}  // namespace ru380labels::reference
