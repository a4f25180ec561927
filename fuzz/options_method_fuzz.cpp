// The values of a label's options method as the server answers them, read by the field dialog:
// whatever the reply, the command ends and nothing reaches the editor.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "CommandReply.h"
#include "RU380Labels/reference_host/OptionsService.h"

namespace {
// The sample plant with its server-kept enumeration turned into an options-method field.
const nlohmann::json& PlantWithOptionsMethod() {
    static const nlohmann::json plant = [] {
        nlohmann::json p = ru380labels::fuzzing::SamplePlantJson();
        bool found = false;
        const std::function<void(nlohmann::json&)> walk = [&](nlohmann::json& node) {
            if (node.is_object() && node.contains("serverOptions") && node["id"] == "FUNC") {
                node["optionsType"] = 2;
                found = true;
            }
            if (node.is_structured())
                for (auto& child : node) walk(child);
        };
        walk(p);
        FUZZ_REQUIRE(found, "the sample plant has no field FUNC with server options");
        return p;
    }();
    return plant;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ru380labels;
    static const fuzzing::ReplyRun run{
        reference::kOptionsServiceComponent,
        reference::kOptionsServiceMethod,
        nlohmann::json::parse(R"({"steps": [
            {"answer": "frmFieldDialog", "action": "choose", "control": "cmbNewValue", "value": "0"},
            {"answer": "frmFieldDialog", "action": "press", "control": "cmdOK"},
            {"answer": "frmFieldDialog", "action": "close"},
            {"doubleClick": "PI4750 tag.FUNC"}]})"),
        PlantWithOptionsMethod, nullptr};
    fuzzing::RunWithReply(run, std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
