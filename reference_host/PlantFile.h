#pragma once
// Plant files: a JSON project holding documents, sheets, labels with their fields and records,
// windows, the selection, cases, unit sets and the data server's settings and privileges.
#include <stdexcept>
#include <string>

#include "reference_host/ReferenceHost.h"

namespace ru380labels::reference {

// Bad input: the message names the file, the place and what was expected.
class PlantError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

void LoadPlantFile(ReferenceHost& host, const std::string& path);
// `source` names the text in messages (usually the file's path).
void LoadPlantText(ReferenceHost& host, const std::string& text, const std::string& source);

// "file:line:column" for a byte offset in a text, as JSON errors are reported.
std::string TextPosition(const std::string& text, size_t offset);

}  // namespace ru380labels::reference
