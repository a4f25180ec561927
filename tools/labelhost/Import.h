#pragma once
// Turns a P&ID exchanged as DEXPI (Proteus 4.x XML) into a plant the reference host can load:
// one document per drawing, a symbol per plant item with its outline from the shape catalogue,
// a label per equipment, nozzle, valve and instrument with one value field per generic attribute.
#include <cstddef>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace ru380labels::labelhost {

struct ImportResult {
    nlohmann::ordered_json plant;
    size_t labels = 0;      // equipment, nozzles, valves and instruments given a label
    size_t attributes = 0;  // generic attributes that became value fields
    size_t units = 0;       // of them, those with units, each with a units field
    std::map<std::string, size_t> skipped;  // elements of no use to a plant, by name
    // Where each field came from, by label server id and field id: the item's ID, the generic
    // attribute's name and which of the item's attributes of that name it is (from 0); a units
    // field shows that attribute's units. A tag made of label texts or of several attributes (a
    // valve's, an instrument's) has none.
    struct FieldSource {
        std::string item, attribute;
        size_t occurrence = 0;
        bool units = false;
    };
    std::map<std::pair<std::string, std::string>, FieldSource> sources;
    // The fields, by label server id and field id, the drawing gives no place and the import
    // stacked beside their label.
    std::set<std::pair<std::string, std::string>> stacked;
};

// The units the import knows by their DEXPI names, with the symbol a plant shows for each.
std::vector<std::pair<std::string, std::string>> ImportUnitNames();

// Raises reference::InputError naming the source and line for a file that is no usable P&ID.
ImportResult ImportDexpi(const std::string& xml, const std::string& source);

// `labelhost import IN -o OUT`: writes the plant atomically; a summary goes to `out`.
int RunImport(const std::string& inPath, const std::string& outPath, std::ostream& out);

}  // namespace ru380labels::labelhost
