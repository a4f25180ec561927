#pragma once
// UTF-8 as XML reads it, for what labelhost reads in and writes out.
#include <cstddef>
#include <string>

namespace ru380labels::labelhost {

struct Utf8Char {
    char32_t cp = 0;
    size_t length = 1;
    bool whole = false;  // a lead byte, its continuation bytes, no overlong form
};

// The character that starts at `at`; a byte that starts none is not whole and 1 long.
inline Utf8Char DecodeUtf8(const std::string& s, size_t at) {
    const unsigned char c = static_cast<unsigned char>(s[at]);
    const size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || at + len > s.size()) return {c, 1, false};
    char32_t cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
    for (size_t k = 1; k < len; ++k) {
        const unsigned char b = static_cast<unsigned char>(s[at + k]);
        if ((b & 0xC0) != 0x80) return {c, 1, false};
        cp = (cp << 6) | (b & 0x3F);
    }
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[len]) return {c, 1, false};
    return {cp, len, true};
}

// Whether XML 1.0 has the character: no C0 control but tab, line feed and carriage return, no
// surrogate, no U+FFFE or U+FFFF, nothing past U+10FFFF.
inline bool IsXmlChar(char32_t cp) {
    if (cp < 0x20) return cp == '\t' || cp == '\n' || cp == '\r';
    return cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF) && cp != 0xFFFE && cp != 0xFFFF;
}

}  // namespace ru380labels::labelhost
