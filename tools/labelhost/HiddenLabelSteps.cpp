// The "print": "hidden" step: the labels the data server holds hidden, document by document, so a
// transcript shows what Hide Labels and Show Labels changed there.
#include "labelhost/Scenario.h"

namespace ru380labels::labelhost {

void ScenarioRunner::PrintHiddenLabels() {
    Flush();
    const auto& server = *host_.server;
    for (const auto& d : server.documentRecords) {
        std::vector<std::string> hidden;
        for (const auto& l : server.itemRecords)
            if (l->kind == host::kKindLabel && l->hiddenOn.count(d->id)) hidden.push_back(l->serverId);
        if (json_) {
            nlohmann::ordered_json j;
            j["step"] = step_;
            j["kind"] = "HiddenLabels";
            j["document"] = d->name;
            j["id"] = d->id;
            j["labels"] = hidden;
            out_ << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
            continue;
        }
        std::string line = "document \"" + d->name + "\" " + d->id + ": ";
        if (hidden.empty()) line += "no hidden labels";
        for (size_t i = 0; i < hidden.size(); ++i) line += (i ? ", " : "hidden ") + hidden[i];
        out_ << "    " << line << "\n";
    }
}

}  // namespace ru380labels::labelhost
