// Scenarios from anywhere, run on the sample plant: every input either runs or is refused with an
// input error; nothing the component does may crash the editor.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "labelhost/Scenario.h"
#include "RU380Labels/reference_host/Journal.h"
#include "SamplePlant.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ru380labels;
    reference::TheJournal().Clear();
    reference::ReferenceHost host;
    fuzzing::LoadSamplePlant(host);
    std::ostringstream out;
    labelhost::ScenarioRunner runner(host, out, false);
    try {
        runner.RunText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
    } catch (const reference::InputError&) {
    }
    runner.ReleaseAll();
    return 0;
}
