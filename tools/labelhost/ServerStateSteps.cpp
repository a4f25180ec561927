// The "print": "server" step: what the data server holds for the documents and labels, so a
// transcript shows what a command changed there (a label's case, its values per case, a
// diagram's unit set), whether or not the drawing shows it.
#include "labelhost/Scenario.h"

#include "RU380Labels/base/Text.h"
#include "RU380Labels/reference_host/Journal.h"

namespace ru380labels::labelhost {

namespace {
std::string InQuotes(const std::string& s) { return "\"" + s + "\""; }

std::string CaseText(const reference::RefDataServer& server, const std::string& caseId) {
    if (Trim(caseId).empty()) return "(none)";
    const auto name = server.CaseName(caseId);
    return caseId + (name.empty() ? std::string() : " " + InQuotes(name));
}

// A value field's values by case: "PDES {1: 16, 2: 12.5}".
std::string Values(const reference::FieldState& f) {
    std::string r = f.id + " {";
    bool first = true;
    for (const auto& [c, v] : f.values) {
        r += (first ? "" : ", ") + c + ": " + Describe(v);
        first = false;
    }
    return r + "}";
}
}  // namespace

void ScenarioRunner::PrintServerState() {
    Flush();
    const auto& server = *host_.server;
    auto emit = [&](nlohmann::ordered_json j, const std::string& line) {
        if (json_) {
            j["step"] = step_;
            out_ << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        } else {
            out_ << "    " << line << "\n";
        }
    };
    for (const auto& d : server.documentRecords) {
        nlohmann::ordered_json j;
        j["kind"] = "ServerDocument";
        j["document"] = d->name;
        j["id"] = d->id;
        // What was never set is null.
        j["unitSet"] = d->unitSet.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(d->unitSet);
        j["defaultCase"] = Trim(d->defaultCase).empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(d->defaultCase);
        emit(j, "document " + InQuotes(d->name) + " " + d->id + ": unit set " +
                    (d->unitSet.empty() ? std::string("(none)") : InQuotes(d->unitSet)) + ", default case " +
                    CaseText(server, d->defaultCase));
    }
    for (const auto& l : server.itemRecords) {
        if (l->kind != host::kKindLabel) continue;
        const auto doc = l->documentRecord.lock();
        const bool own = !Trim(l->caseId).empty();
        std::string values;
        for (const auto& [id, f] : l->fields)
            if (!f->Stored().values.empty()) values += "  " + Values(f->Stored());
        nlohmann::ordered_json j;
        j["kind"] = "ServerLabel";
        j["label"] = l->serverId;
        j["document"] = doc ? doc->name : std::string();
        j["case"] = Trim(l->EffectiveCase()).empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(l->EffectiveCase());
        j["ownCase"] = own;
        j["values"] = Trim(values);
        emit(j, "label " + l->serverId + (doc ? " on " + InQuotes(doc->name) : std::string()) + ": case " +
                    CaseText(server, l->EffectiveCase()) + (own ? "" : " (the document's)") + values);
    }
}

}  // namespace ru380labels::labelhost
