/*
 * Writes a plant file out again with the changes a data store holds laid into it. The same plant
 * text is loaded into two hosts, the store is attached to one of them, and the text is also parsed
 * as JSON. The exporter walks that JSON, looks each object up by id in both hosts and sets only
 * the keys whose values differ, so the rest of the tree stays as parsed. Values the format cannot
 * hold are reported and skipped. The result must load again as a plant before it reaches the
 * output file.
 */
#include "labelhost/Export.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include "RU380Labels/base/Failure.h"
#include "RU380Labels/reference_host/DataStore.h"
#include "RU380Labels/reference_host/PlantFile.h"
#include "labelhost/OutputFile.h"

namespace ru380labels::labelhost {

using json = nlohmann::ordered_json;

void RequireData(const std::string& dataFile) {
    std::error_code ec;
    // An empty name means that no store was asked for and passes. With the error code overload a
    // path that cannot be examined does not raise here but counts as absent, so it ends in the
    // same InputError.
    if (!dataFile.empty() && !std::filesystem::exists(dataFile, ec))
        throw reference::InputError(dataFile + ": there is no data store of that name (export makes none)");
}

void OpenData(reference::ReferenceHost& host, const std::string& dataFile, std::ostream& err) {
    const auto stale = reference::AttachDataStore(host, dataFile);
    static std::set<std::string> reported;
    // The order of the two tests matters: a file is marked as reported only when it has stale
    // changes, so an open that finds none does not silence a later one that does. The set is keyed
    // by the name as given and lasts for the whole process.
    if (stale.empty() || !reported.insert(dataFile).second) return;
    err << "labelhost: " << dataFile << ": " << stale.size()
        << (stale.size() == 1 ? " stored change has no place in the plant and stays"
                              : " stored changes have no place in the plant and stay")
        << " in the file:\n";
    for (const auto& s : stale) err << "  " << s << "\n";
}

namespace {

// A field's value as the plant file writes it, or false when the format cannot hold it for a
// field of that data type (the plant loader would refuse it or read another value).
bool PlantValue(const Variant& v, int16_t dataType, json& out) {
    // The value is put in out before the type is judged, so out means something only when true
    // comes back. Empty and Null fit every data type. A Long 7 fits data types 3 and 5, but for
    // data type 8 the answer is false although out already holds 7.
    switch (v.Type()) {
    case VarType::Empty:
    case VarType::Null: out = nullptr; return true;
    case VarType::Boolean: out = v.AsBoolean(); return dataType == 11;
    case VarType::Integer: out = v.AsInteger(); return dataType == 3 || dataType == 5;
    case VarType::Long: out = v.AsLong(); return dataType == 3 || dataType == 5;
    // JSON has no NaN or infinity and the library would write them as null, which would read back
    // as no value.
    case VarType::Double: out = v.AsDouble(); return dataType == 5 && std::isfinite(v.AsDouble());
    case VarType::Date: out = FormatDate(v.AsDate()); return dataType == 7 && InDateRange(v.AsDate().serial);
    case VarType::String: out = v.AsString(); return dataType == 1 || dataType == 8;
    case VarType::Object: return false;
    }
    return false;
}

std::string IdOf(const json& object, const char* key, const std::string& otherwise) {
    if (!object.contains(key) || object[key].is_null()) return otherwise;
    const auto& j = object[key];
    if (j.is_string()) return j.get<std::string>();
    // Must come before the signed test, which also holds for unsigned numbers: read as int64_t,
    // 18446744073709551615 would become "-1". An id written as 7 gives "7", the same as one
    // written as "7".
    if (j.is_number_unsigned()) return std::to_string(j.get<uint64_t>());
    if (j.is_number_integer()) return std::to_string(j.get<int64_t>());
    return otherwise;
}

class Exporter {
public:
    // Keeps references into both hosts, so they must outlive the exporter.
    Exporter(const reference::ReferenceHost& plant, const reference::ReferenceHost& stored, std::ostream& err)
        : plant_(*plant.server), stored_(*stored.server), err_(err) {}

    // Counts keys written, not single values: a field with three changed cases adds one to
    // changed.
    size_t changed = 0, refused = 0;

    void Plant(json& root) {
        if (!root.contains("documents")) return;
        for (auto& d : root["documents"]) {
            // The name stands in for a missing or null id. It is read even when an id is there, so
            // a document needs a string name in either case.
            const std::string id = IdOf(d, "id", d["name"].get<std::string>());
            const auto before = plant_.FindDocumentRecord(id), after = stored_.FindDocumentRecord(id);
            if (before && after && before->unitSet != after->unitSet) Set(d, "unitSet", after->unitSet);
            for (auto& s : d["sheets"])
                if (s.contains("labels"))
                    for (auto& l : s["labels"]) Label(l);
        }
    }

private:
    void Set(json& object, const char* key, json value) {
        // An existing key keeps its place in the ordered object, and a new one goes to the end.
        object[key] = std::move(value);
        ++changed;
    }

    void Label(json& l) {
        const std::string serverId = IdOf(l, "serverId", l["name"].get<std::string>());
        const auto before = plant_.FindItemRecord(serverId), after = stored_.FindItemRecord(serverId);
        // A label missing from either host has nothing to compare and is left alone.
        if (!before || !after || after->kind != host::kKindLabel) return;
        if (before->caseId != after->caseId) Set(l, "case", after->caseId);
        if (before->hiddenOn != after->hiddenOn) Set(l, "hiddenOn", json(after->hiddenOn));
        for (auto& t : l["textBoxes"]) {
            // Field boxes are compared member by member in Field, units boxes only by their units;
            // a box with neither key is passed over.
            if (t.contains("field")) {
                auto& f = t["field"];
                const std::string id = IdOf(f, "id", "");
                const auto a = before->fields.find(id), b = after->fields.find(id);
                if (a != before->fields.end() && b != after->fields.end()) Field(serverId, f, a->second->Stored(), b->second->Stored());
            } else if (t.contains("units")) {
                auto& u = t["units"];
                const std::string id = IdOf(u, "id", "");
                const auto a = before->unitsFields.find(id), b = after->unitsFields.find(id);
                if (a != before->unitsFields.end() && b != after->unitsFields.end() &&
                    a->second->StoredUnits().units != b->second->StoredUnits().units)
                    Set(u, "units", b->second->StoredUnits().units);
            }
        }
    }

    void Refuse(const std::string& label, const std::string& field, const std::string& member, const std::string& why) {
        // Reports and counts only; the export goes on with the next member.
        err_ << "labelhost: export: label " << label << " field " << field << " " << member << ": " << why
             << "; the plant keeps its own\n";
        ++refused;
    }

    void Field(const std::string& label, json& f, const reference::FieldState& was, const reference::FieldState& is) {
        // All cases are written or none. If case "1" fits and case "2" does not, the map built so
        // far is dropped, the field keeps its old values, and later cases are not looked at. Its
        // other members are still compared below.
        if (was.values != is.values) {
            json values = json::object();
            bool fits = true;
            for (const auto& [caseId, v] : is.values) {
                json out;
                if (!PlantValue(v, is.dataType, out)) {
                    Refuse(label, is.id, "value of case " + caseId, "a plant file cannot hold " + CStrShown(v) +
                                                                      " for a field of data type " + std::to_string(is.dataType));
                    fits = false;
                    break;
                }
                values[caseId] = std::move(out);
            }
            if (fits) {
                // The single value gives way to the map by case, so the two forms never stand side
                // by side.
                f.erase("value");
                Set(f, "values", std::move(values));
            }
        }
        const auto text = [&](const char* key, const std::string& a, const std::string& b) {
            if (a != b) Set(f, key, b);
        };
        text("format", was.format, is.format);
        // The three descriptive texts share one array, so a change in one rewrites all three and
        // counts once.
        if (was.descriptive1 != is.descriptive1 || was.descriptive2 != is.descriptive2 || was.descriptive3 != is.descriptive3)
            Set(f, "descriptive", json::array({is.descriptive1.str(), is.descriptive2.str(), is.descriptive3.str()}));
        text("options", was.options, is.options);
        text("holdText", was.holdText, is.holdText);
        const auto flag = [&](const char* key, bool a, bool b) {
            if (a != b) Set(f, key, b);
        };
        flag("secure", was.secure, is.secure);
        flag("locked", was.locked, is.locked);
        flag("hold", was.hold, is.hold);
        if (!(was.holdReasonId == is.holdReasonId)) {
            json out;
            // Held to data type 3, so a whole number or null passes, while a text such as "4" is
            // refused.
            if (PlantValue(is.holdReasonId, 3, out)) Set(f, "holdReasonId", std::move(out));
            else Refuse(label, is.id, "hold reason", "a plant file cannot hold " + CStrShown(is.holdReasonId) + " as a reason id");
        }
    }

    static std::string CStrShown(const Variant& v) {
        // Objects and doubles are worded first, so CStr only sees the remaining types.
        if (v.IsObject()) return "an object";
        if (v.Type() == VarType::Double) return "the number " + FormatDouble(v.AsDouble());
        return "the value \"" + reference::Shown(CStr(v)) + "\"";
    }

    const reference::RefDataServer& plant_;
    const reference::RefDataServer& stored_;
    std::ostream& err_;
};

}  // namespace

int RunExport(const std::string& plantPath, const std::string& dataFile, const std::string& outPath, std::ostream& out,
              std::ostream& err) {
    RequireData(dataFile);
    const std::string source = reference::InputName(plantPath);
    const std::string text = reference::ReadInputFile(plantPath, "plant file");
    reference::ReferenceHost plant;
    // This host never gets the store and is the baseline. Loading also comes before the walk,
    // which relies on the loader having accepted the text.
    reference::LoadPlantText(plant, text, source);
    json root = json::parse(text);
    size_t changed = 0;
    if (!dataFile.empty()) {
        reference::ReferenceHost stored;
        reference::LoadPlantText(stored, text, source);
        // Must precede the exporter's walk, since the stored changes exist only in this host once
        // the store is attached.
        OpenData(stored, dataFile, err);
        Exporter exporter(plant, stored, err);
        exporter.Plant(root);
        changed = exporter.changed;
    }
    // The strict handler raises on text that is not valid UTF-8, before the output file is
    // touched. Without a data file the plant is still written anew, indented by two spaces.
    const std::string written = root.dump(2, ' ', false, json::error_handler_t::strict) + "\n";
    {
        // What is written must read back: a plant the loader refuses is never left behind.
        reference::ReferenceHost check;
        reference::LoadPlantText(check, written, outPath);
    }
    WriteOutputFile(outPath, written, "plant file", {plantPath, dataFile});
    out << "exported " << source << " with " << changed << (changed == 1 ? " stored change" : " stored changes")
        << " into " << outPath << "\n";
    return 0;
}

}  // namespace ru380labels::labelhost
