// Plant files from anywhere: every input either loads or is refused with an input error.
#include <cstddef>
#include <cstdint>
#include <string>

#include "RU380Labels/reference_host/Journal.h"
#include "RU380Labels/reference_host/PlantFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ru380labels::reference;
    TheJournal().Clear();
    ReferenceHost host;
    try {
        LoadPlantText(host, std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
    } catch (const InputError&) {
    }
    return 0;
}
