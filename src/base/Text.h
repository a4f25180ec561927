#pragma once
// Text helpers. Blanks are the space character only; letter case is ASCII.
#include <string>
#include <string_view>
#include <vector>

namespace ru380labels {

std::string Trim(std::string_view s);
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);
std::string LCase(std::string_view s);
std::string UCase(std::string_view s);
bool EqualsNoCase(std::string_view a, std::string_view b);

inline constexpr const char* kCrLf = "\r\n";
// Entries of a list carried as one text; an empty text is an empty list.
std::vector<std::string> SplitCrLf(std::string_view s);
std::string JoinCrLf(const std::vector<std::string>& entries);

}  // namespace ru380labels
