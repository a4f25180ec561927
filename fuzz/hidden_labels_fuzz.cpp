// The hidden-labels list as the server answers it, read by Show Labels: whatever the reply, the
// command ends, nothing reaches the editor, and a show request it sends reads back as XML.
#include <cstddef>
#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "CommandReply.h"
#include "RU380Labels/messaging/DwgMgmtDataServices.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ru380labels;
    static const fuzzing::ReplyRun run{
        kDiagramServiceComponent,
        diagram_method::ListHiddenLabels,
        nlohmann::json::parse(R"({"steps": [
            {"answer": "frmHiddenLabels", "action": "choose", "control": "lstLabels", "value": "1"},
            {"answer": "frmHiddenLabels", "action": "press", "control": "cmdOK"},
            {"answer": "frmHiddenLabels", "action": "close"},
            {"start": "RU380Labels.ShowLabels", "as": "show"}]})"),
        fuzzing::SamplePlantJson,
        [](const std::string&) {
            for (const auto& call : reference::TheJournal().OfKind("ServiceCall")) {
                if (call["method"] != diagram_method::ShowLabels) continue;
                pugi::xml_document request;
                try {
                    LoadServiceReply(request, call["request"]);
                } catch (...) {
                    fuzzing::PropertyFailed("the show request is XML", call["request"]);
                }
                const auto root = request.document_element();
                FUZZ_REQUIRE(std::string_view(root.name()) == "ShowLabels" && root.first_child(), call["request"]);
            }
        }};
    fuzzing::RunWithReply(run, std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
