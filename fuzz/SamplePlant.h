#pragma once
// The sample plant for the scenario-side fuzz targets: read and parsed once per process, then
// built afresh for each input, so that every input runs on the same world and stays reproducible.
#include <string>

#include <nlohmann/json.hpp>

#include "RU380Labels/reference_host/JsonInput.h"
#include "RU380Labels/reference_host/PlantFile.h"

namespace ru380labels::fuzzing {

inline const std::string& SamplePlantPath() {
    static const std::string path = std::string(RU380_SOURCE_DIR) + "/samples/plant.json";
    return path;
}

inline const nlohmann::json& SamplePlantJson() {
    static const nlohmann::json plant =
        reference::ParseJson(reference::ReadInputFile(SamplePlantPath(), "plant file"), SamplePlantPath());
    return plant;
}

inline void LoadSamplePlant(reference::ReferenceHost& host) {
    reference::LoadPlant(host, SamplePlantJson(), SamplePlantPath());
}

}  // namespace ru380labels::fuzzing
