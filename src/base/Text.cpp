/*
 * Implements the text helpers on single bytes, without consulting the locale. Trimming removes
 * spaces only, and lists travel as one text with CR LF between entries.
 */
#include "RU380Labels/base/Text.h"

namespace ru380labels {

std::string LTrim(std::string_view s) {
    const auto b = s.find_first_not_of(' ');
    return b == std::string_view::npos ? std::string() : std::string(s.substr(b));
}

std::string RTrim(std::string_view s) {
    const auto e = s.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

std::string Trim(std::string_view s) { return LTrim(RTrim(s)); }

std::string LCase(std::string_view s) {
    std::string r(s);
    // Only A to Z change, so the bytes of multi-byte UTF-8 letters stay intact.
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

std::string UCase(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && LCase(a) == LCase(b); }

std::vector<std::string> SplitCrLf(std::string_view s) {
    std::vector<std::string> out;
    // Without this exit the loop would return one empty entry instead of none.
    if (s.empty()) return out;
    size_t start = 0;
    for (;;) {
        const auto p = s.find("\r\n", start);
        if (p == std::string_view::npos) {
            // The rest after the last separator is an entry even when empty: "a\r\n" gives "a" and
            // "".
            out.emplace_back(s.substr(start));
            return out;
        }
        out.emplace_back(s.substr(start, p - start));
        start = p + 2;
    }
}

std::string JoinCrLf(const std::vector<std::string>& entries) {
    std::string r;
    for (size_t i = 0; i < entries.size(); ++i) {
        // One empty entry joins to "", which splits back into an empty list.
        if (i) r += "\r\n";
        r += entries[i];
    }
    return r;
}

}  // namespace ru380labels
