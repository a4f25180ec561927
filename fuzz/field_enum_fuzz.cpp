// A field's enumeration as the server answers it, read by the field dialog when the user
// double-clicks a field whose options the server keeps: whatever the reply, the command ends and
// nothing reaches the editor.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/CommandReply.h"
#include "messaging/DwgMgmtDataServices.h"
#include "reference_host/Clients.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ru380labels;
    static const fuzzing::ReplyRun run{
        kDiagramServiceComponent,
        diagram_method::QueryFieldEnum,
        nlohmann::json::parse(std::string(R"({"steps": [
            {"answer": ")") + reference::kClientCallWindow + R"(", "action": "press", "control": "OK"},
            {"answer": "frmFieldDialog", "action": "choose", "control": "cmbNewValue", "value": "0"},
            {"answer": "frmFieldDialog", "action": "press", "control": "cmdOK"},
            {"answer": "frmFieldDialog", "action": "close"},
            {"doubleClick": "PI4750 tag.FUNC"}]})"),
        fuzzing::SamplePlantJson, nullptr};
    fuzzing::RunWithReply(run, std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
