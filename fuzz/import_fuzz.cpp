// P&IDs from anywhere: every input is imported or refused with an input error, and what is
// imported is written as the program writes it and loads as a plant.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Check.h"
#include "labelhost/Import.h"
#include "RU380Labels/reference_host/Journal.h"
#include "RU380Labels/reference_host/PlantFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ru380labels;
    reference::TheJournal().Clear();
    std::string plant;
    try {
        const auto r = labelhost::ImportDexpi(std::string(reinterpret_cast<const char*>(data), size), "fuzz.xml");
        plant = r.plant.dump(2, ' ', false, nlohmann::json::error_handler_t::strict);
    } catch (const reference::InputError&) {
        return 0;
    }
    reference::ReferenceHost host;
    try {
        reference::LoadPlantText(host, plant, "imported.json");
    } catch (const reference::InputError& e) {
        FUZZ_REQUIRE(false, std::string("the imported plant is refused: ") + e.what());
    }
    return 0;
}
