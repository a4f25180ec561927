#pragma once
// Turns a P&ID exchanged as DEXPI (Proteus 4.x XML) into a plant the reference host can load:
// one document per drawing, a symbol per plant item with its outline from the shape catalogue,
// a label per equipment, nozzle, valve and instrument with one value field per generic attribute.
#include <cstddef>
#include <map>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

namespace ru380labels::labelhost {

struct ImportResult {
    nlohmann::ordered_json plant;
    size_t labels = 0;      // equipment, nozzles, valves and instruments given a label
    size_t attributes = 0;  // generic attributes that became value fields
    size_t units = 0;       // of them, those with units, each with a units field
    std::map<std::string, size_t> skipped;  // elements of no use to a plant, by name
};

// Raises reference::InputError naming the source and line for a file that is no usable P&ID.
ImportResult ImportDexpi(const std::string& xml, const std::string& source);

// `labelhost import IN -o OUT`: writes the plant atomically; a summary goes to `out`.
int RunImport(const std::string& inPath, const std::string& outPath, std::ostream& out);

}  // namespace ru380labels::labelhost
