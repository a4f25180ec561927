/*
 * Turns text into the parts of a raw registry write: a root with the path below it, a value kind,
 * and the bytes of the value. The functions keep no state, and failure is a false result. The kind
 * found by ParseValueKind is what EncodeValueText uses to choose between plain text, a whole
 * number and hex bytes.
 */
#include "RU380Labels/reference_host/registry/RawValues.h"

#include <charconv>

#include "RU380Labels/reference_host/registry/RegistryStore.h"

namespace ru380labels::reference {

namespace reg = host::reg;

namespace {
struct KindName {
    const char* name;
    uint32_t type;
};
constexpr KindName kKinds[] = {{"reg_none", 0},      {"reg_sz", 1},    {"reg_expand_sz", 2},
                               {"reg_binary", 3},    {"reg_dword", 4}, {"reg_dword_big_endian", 5},
                               {"reg_link", 6},      {"reg_multi_sz", 7}, {"reg_qword", 11}};

// The whole text must be the number: from_chars skips no blanks, so " 7" fails, "7x" stops before
// the end, and an overflow sets ec. A minus sign is taken for signed types only, so "-1" fails for
// a uint32_t.
template <class T>
bool WholeNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && p == end;
}
}  // namespace

bool SplitRootPath(const std::string& key, host::HKEY& root, std::string& path) {
    const auto slash = key.find('\\');
    // Without a backslash slash is npos and substr takes the whole key, so "HKCU" alone gives the
    // root and an empty path.
    const std::string first = FoldName(key.substr(0, slash));
    if (first == "hkey_current_user" || first == "hkcu") root = host::HKEY_CURRENT_USER;
    else if (first == "hkey_local_machine" || first == "hklm") root = host::HKEY_LOCAL_MACHINE;
    else return false;
    path = slash == std::string::npos ? std::string() : key.substr(slash + 1);
    return true;
}

bool ParseValueKind(const std::string& text, uint32_t& type) {
    const std::string folded = FoldName(text);
    for (const auto& k : kKinds)
        if (folded == k.name) {
            type = k.type;
            return true;
        }
    return WholeNumber(text, type);
}

bool ParseHexBytes(const std::string& text, std::vector<uint8_t>& data) {
    data.clear();
    // Holds the first digit of a pair, or -1 between bytes. For "0a" it becomes 0, then 0 * 16 +
    // 10 is stored. A blank inside a pair or a digit left over at the end fails.
    int high = -1;
    for (const char c : text) {
        if (c == ' ' && high < 0) continue;
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else return false;
        if (high < 0) {
            high = v;
        } else {
            data.push_back(static_cast<uint8_t>(high * 16 + v));
            high = -1;
        }
    }
    return high < 0;
}

bool EncodeValueText(uint32_t type, const std::string& text, std::vector<uint8_t>& data, std::string& why) {
    data.clear();
    if (type == reg::REG_SZ || type == 2) {
        data.assign(text.begin(), text.end());
        data.push_back(0);
        return true;
    }
    if (type == reg::REG_DWORD) {
        // Parsed in 64 bits so that signed and unsigned spellings both fit: -1 and 4294967295 give
        // ff ff ff ff, and 150 gives 96 00 00 00.
        int64_t n = 0;
        if (!WholeNumber(text, n) || n < INT32_MIN || n > UINT32_MAX) {
            why = "a whole number from -2147483648 to 4294967295 (a REG_DWORD value)";
            return false;
        }
        const auto u = static_cast<uint32_t>(n);
        data = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
        return true;
    }
    if (!ParseHexBytes(text, data)) {
        why = "bytes written in hex, such as \"0a ff 10\"";
        return false;
    }
    return true;
}

}  // namespace ru380labels::reference
