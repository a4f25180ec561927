#pragma once
// Text helpers. Blanks are the space character only; letter case is ASCII.
#include <string>
#include <string_view>
#include <vector>

#include "RU380Labels/Export.h"

namespace ru380labels {

RU380LABELS_API std::string Trim(std::string_view s);
RU380LABELS_API std::string LTrim(std::string_view s);
RU380LABELS_API std::string RTrim(std::string_view s);
RU380LABELS_API std::string LCase(std::string_view s);
RU380LABELS_API std::string UCase(std::string_view s);
RU380LABELS_API bool EqualsNoCase(std::string_view a, std::string_view b);

inline constexpr const char* kCrLf = "\r\n";
// Entries of a list carried as one text; an empty text is an empty list.
RU380LABELS_API std::vector<std::string> SplitCrLf(std::string_view s);
RU380LABELS_API std::string JoinCrLf(const std::vector<std::string>& entries);

}  // namespace ru380labels
