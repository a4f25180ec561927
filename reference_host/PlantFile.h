#pragma once
// Plant files: a JSON project holding documents, sheets, labels with their fields and records,
// windows, the selection, cases, unit sets and the data server's settings and privileges.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "RU380Labels/reference_host/JsonInput.h"
#include "RU380Labels/reference_host/ReferenceHost.h"

namespace ru380labels::reference {

using PlantError = InputError;

void LoadPlantFile(ReferenceHost& host, const std::string& path);
// From a plant already parsed, for loading one plant into many fresh hosts.
void LoadPlant(ReferenceHost& host, const nlohmann::json& plant, const std::string& source);
// `source` names the text in messages (usually the file's path).
void LoadPlantText(ReferenceHost& host, const std::string& text, const std::string& source);

// Every member a plant file may hold, by the object that holds it ("plant", "document", "field",
// ...), in the order the loader reads them; any other member is refused.
struct PlantObjectMembers {
    const char* object;
    std::vector<const char*> members;
};
const std::vector<PlantObjectMembers>& PlantFileMembers();

// The hash the loader keeps names and server ids by, to find repeats; a test may put a weaker one
// in its place, so that different texts meet.
inline uint64_t (*PlantTextHash)(std::string_view) = [](std::string_view text) -> uint64_t {
    return std::hash<std::string_view>{}(text);
};

}  // namespace ru380labels::reference
