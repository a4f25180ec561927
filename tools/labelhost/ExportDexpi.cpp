// `labelhost export --dexpi ORIGINAL.xml PLANT`: the original P&ID with each changed attribute's
// value and units put back into its own generic attribute, and the label texts that showed the
// old value showing the new one. Where each field came from is what the import of the original
// says; nothing else of the file is touched.
#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

#include <pugixml.hpp>

#include "RU380Labels/base/Failure.h"
#include "RU380Labels/messaging/DwgMgmtDataServices.h"
#include "RU380Labels/reference_host/PlantFile.h"
#include "labelhost/Export.h"
#include "labelhost/Import.h"
#include "labelhost/OutputFile.h"

namespace ru380labels::labelhost {

namespace {

// An attribute's value as DEXPI writes it for the field's data type; false when it cannot hold it.
bool AttributeText(const Variant& v, int16_t dataType, std::string& out, std::string& why) {
    switch (v.Type()) {
    case VarType::Empty:
    case VarType::Null: out.clear(); return true;
    case VarType::Boolean:
        out = v.AsBoolean() ? "true" : "false";
        if (dataType == 11) return true;
        break;
    case VarType::Integer:
    case VarType::Long:
        out = std::to_string(v.Type() == VarType::Long ? v.AsLong() : v.AsInteger());
        if (dataType == 3 || dataType == 5) return true;
        break;
    case VarType::Double: {
        if (dataType != 5) break;
        if (!std::isfinite(v.AsDouble())) return why = "the number " + FormatDouble(v.AsDouble()) + " is not finite", false;
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, v.AsDouble());
        out.assign(buf, r.ptr);
        return true;
    }
    case VarType::Date:
        out = FormatDate(v.AsDate());
        if (dataType == 7) return true;
        break;
    case VarType::String:
        out = v.AsString();
        if (dataType != 1 && dataType != 8) break;
        try {
            RequireXmlText(out);
        } catch (const Failure& f) {
            return why = f.Description(), false;
        }
        return true;
    case VarType::Object: return why = "an object is no value", false;
    }
    why = "the value \"" + reference::Shown(CStr(v)) + "\" does not suit the attribute's format";
    return false;
}

class DexpiWriter {
public:
    DexpiWriter(pugi::xml_document& doc, std::ostream& err) : err_(err) {
        for (const pugi::xpath_node& n : doc.select_nodes("//*[@ID]")) items_.emplace(n.node().attribute("ID").value(), n.node());
        for (const pugi::xpath_node& n : doc.select_nodes("//GenericAttribute[@Units and @UnitsURI]"))
            unitURIs_.emplace(n.node().attribute("Units").value(), n.node().attribute("UnitsURI").value());
    }

    // A unit's reference as the file itself gives it for that unit elsewhere; none when it gives none.
    void SetUnits(pugi::xml_node attribute, const std::string& name) {
        (attribute.attribute("Units") ? attribute.attribute("Units") : attribute.append_attribute("Units")).set_value(name.c_str());
        const auto it = unitURIs_.find(name);
        if (it != unitURIs_.end())
            (attribute.attribute("UnitsURI") ? attribute.attribute("UnitsURI") : attribute.append_attribute("UnitsURI"))
                .set_value(it->second.c_str());
        else
            attribute.remove_attribute("UnitsURI");
    }
    size_t changed = 0, refused = 0;

    void Refuse(const std::string& where, const std::string& why) {
        err_ << "labelhost: export: " << where << ": " << why << "; the P&ID keeps its own\n";
        ++refused;
    }

    // The generic attribute a field came from; an empty node when the file has none such.
    pugi::xml_node Attribute(const ImportResult::FieldSource& s) {
        const auto it = items_.find(s.item);
        if (it == items_.end()) return {};
        size_t seen = 0;
        for (pugi::xml_node set : it->second.children("GenericAttributes"))
            for (pugi::xml_node a : set.children("GenericAttribute"))
                if (s.attribute == a.attribute("Name").as_string() && seen++ == s.occurrence) return a;
        return {};
    }

    // The item's label texts that show the old text: one that is the old text, or holds it once.
    void Redraw(const ImportResult::FieldSource& s, const std::string& was, const std::string& is, const std::string& where) {
        if (was.empty() || was == is) return;
        const auto it = items_.find(s.item);
        if (it == items_.end()) return;
        for (pugi::xml_node label : it->second.children("Label"))
            for (pugi::xml_node t : label.children("Text")) {
                const pugi::xml_node ref = t.child("TextStringFormatSpecification").child("ObjectAttributesReference");
                const std::string dependant = ref.attribute("DependantAttribute").as_string();
                const bool shows = ref && std::string(ref.attribute("ItemID").as_string()) == s.item &&
                                   (dependant == s.attribute || dependant + "AssignmentClass" == s.attribute);
                std::string text = t.attribute("String").as_string();
                if (!ref && text != was) continue;
                if (ref && !shows) continue;
                const size_t at = text.find(was);
                if (at == std::string::npos || text.find(was, at + 1) != std::string::npos) {
                    err_ << "labelhost: export: " << where << ": the drawing's text \"" << reference::Shown(text)
                         << "\" does not show \"" << reference::Shown(was) << "\" once and is left as it was\n";
                    continue;
                }
                t.attribute("String").set_value(text.replace(at, was.size(), is).c_str());
            }
    }

private:
    std::ostream& err_;
    std::map<std::string, pugi::xml_node> items_;
    std::map<std::string, std::string> unitURIs_;
};

// The DEXPI name of a unit symbol the import gives, "" for one it has no name for.
std::string DexpiUnit(const std::string& symbol) {
    for (const auto& [dexpi, shown] : ImportUnitNames())
        if (shown == symbol) return dexpi;
    return {};
}

}  // namespace

int RunExportDexpi(const std::string& originalPath, const std::string& plantPath, const std::string& dataFile,
                   const std::string& outPath, std::ostream& out, std::ostream& err) {
    RequireData(dataFile);
    const std::string source = reference::InputName(originalPath);
    const std::string xml = reference::ReadInputFile(originalPath, "P&ID file");
    const ImportResult imported = ImportDexpi(xml, source);
    reference::ReferenceHost before;
    reference::LoadPlant(before, nlohmann::json::parse(imported.plant.dump()), source);
    reference::ReferenceHost after;
    reference::LoadPlantFile(after, plantPath);
    if (!dataFile.empty()) OpenData(after, dataFile, err);

    pugi::xml_document doc;
    // Read with every node and blank kept, and written raw, so that what is not changed stays as it was.
    if (!doc.load_buffer(xml.data(), xml.size(), pugi::parse_full | pugi::parse_ws_pcdata, pugi::encoding_utf8))
        throw reference::InputError(source + ": not well-formed XML");
    DexpiWriter writer(doc, err);
    size_t matched = 0;
    for (const auto& [key, s] : imported.sources) {
        const auto& [labelId, fieldId] = key;
        const auto was = before.server->FindItemRecord(labelId), is = after.server->FindItemRecord(labelId);
        if (!was || !is) continue;
        const std::string where = "label " + labelId + " field " + fieldId;
        if (s.units) {
            const auto a = was->unitsFields.find(fieldId), b = is->unitsFields.find(fieldId);
            if (a == was->unitsFields.end() || b == is->unitsFields.end()) continue;
            ++matched;
            const std::string& old = a->second->StoredUnits().units;
            const std::string& now = b->second->StoredUnits().units;
            if (old == now) continue;
            const std::string name = DexpiUnit(now);
            pugi::xml_node attribute = writer.Attribute(s);
            if (!attribute) continue;
            if (name.empty()) {
                writer.Refuse(where, "the unit \"" + reference::Shown(now) + "\" has no DEXPI name this program knows");
                continue;
            }
            writer.SetUnits(attribute, name);
            writer.Redraw(s, old, now, where);
            ++writer.changed;
            continue;
        }
        const auto a = was->fields.find(fieldId), b = is->fields.find(fieldId);
        if (a == was->fields.end() || b == is->fields.end()) continue;
        ++matched;
        // A generic attribute holds one value: that of the drawing's case, the one the import filled.
        const auto doc0 = was->documentRecord.lock();
        const std::string drawingCase = doc0 ? doc0->defaultCase : "1";
        const auto value = [&](const reference::FieldState& f) {
            const auto it = f.values.find(drawingCase);
            return it == f.values.end() ? Variant(Null{}) : it->second;
        };
        const Variant old = value(a->second->Stored()), now = value(b->second->Stored());
        if (old == now) continue;
        std::string text, why, oldText;
        if (!AttributeText(now, b->second->Stored().dataType, text, why)) {
            writer.Refuse(where, why);
            continue;
        }
        pugi::xml_node attribute = writer.Attribute(s);
        if (!attribute) continue;
        oldText = attribute.attribute("Value").as_string();
        attribute.attribute("Value") ? attribute.attribute("Value").set_value(text.c_str())
                                     : attribute.append_attribute("Value").set_value(text.c_str());
        writer.Redraw(s, oldText, text, where);
        ++writer.changed;
    }
    // What a label itself keeps has no place in a P&ID: named, so that no one takes it as exported.
    for (const auto& was : before.server->itemRecords) {
        const auto is = after.server->FindItemRecord(was->serverId);
        if (!is || was->kind != host::kKindLabel) continue;
        if (was->hiddenOn != is->hiddenOn)
            writer.Refuse("label " + was->serverId, std::string(is->hiddenOn.empty() ? "shown" : "hidden") +
                                                        " on the drawing: a P&ID has no place for a label's visibility");
        if (was->caseId != is->caseId)
            writer.Refuse("label " + was->serverId, "case " + is->caseId + ": a P&ID has no place for a label's case");
    }
    if (matched == 0 && !imported.sources.empty())
        throw reference::InputError(reference::InputName(plantPath) + ": expected the plant imported from " + source +
                                    " (none of its labels and fields is there)");
    // The declaration and whatever stands around the root element are the original's bytes.
    const pugi::xml_node root = doc.document_element();
    std::ostringstream os;
    root.print(os, "", pugi::format_raw, pugi::encoding_utf8);
    size_t begin = static_cast<size_t>(root.offset_debug());
    if (begin > 0 && begin <= xml.size() && xml[begin - 1] == '<') --begin;
    const size_t close = xml.rfind("</" + std::string(root.name()));
    const size_t end = close == std::string::npos ? std::string::npos : xml.find('>', close);
    std::string written = begin <= xml.size() && end != std::string::npos
                              ? xml.substr(0, begin) + os.str() + xml.substr(end + 1)
                              : os.str();
    // What is written must import again, so a file the import refuses is never left behind.
    ImportDexpi(written, outPath);
    WriteOutputFile(outPath, written, "P&ID file", {originalPath, plantPath, dataFile});
    out << "exported " << source << " with " << writer.changed << (writer.changed == 1 ? " changed value" : " changed values")
        << (writer.refused ? " (" + std::to_string(writer.refused) + " left as they were)" : std::string()) << " into "
        << outPath << "\n";
    return 0;
}

}  // namespace ru380labels::labelhost
