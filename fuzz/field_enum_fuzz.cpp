// A field's enumeration as the server answers it, read by the field dialog when the user
// double-clicks a field whose options the server keeps: whatever the reply, the command ends and
// nothing reaches the editor, and the field is given every non-empty Option below the reply's
// element, in document order, as a path query finds them.
#include <cstddef>
#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "RU380Labels/base/Failure.h"
#include "RU380Labels/base/Text.h"

#include "CommandReply.h"
#include "RU380Labels/messaging/DwgMgmtDataServices.h"
#include "RU380Labels/reference_host/Clients.h"

namespace {

void CheckOptions(const std::string& reply) {
    using namespace ru380labels;
    pugi::xml_document doc;
    try {
        LoadServiceReply(doc, reply);
    } catch (const Failure&) {
        return;
    }
    std::vector<std::string> options;
    const auto found = doc.select_nodes("/*//Option");
    if (found.empty() || std::string(found.first().node().text().get()) == "ONCLIENTCALL") return;
    for (const auto& n : found)
        if (*n.node().text().get()) options.emplace_back(n.node().text().get());
    std::vector<std::string> given;
    for (const auto& e : reference::TheJournal().OfKind("SmartText.Set"))
        if (e["member"] == "Options") given.push_back(e["value"]);
    FUZZ_REQUIRE(given.size() == 1 && given[0] == JoinCrLf(options),
                 "the field was given " + (given.empty() ? std::string("no options") : given.back()) +
                     "; the reply holds " + JoinCrLf(options));
}

}  // namespace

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
        fuzzing::SamplePlantJson, CheckOptions};
    fuzzing::RunWithReply(run, std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
