// The "print": "formats" step: the display format the data server stores for each value field of
// a document's labels, with what the field shows, so a transcript shows what the Format Painter
// copied where.
#include "labelhost/Scenario.h"

#include "RU380Labels/host/SmartText.h"

namespace ru380labels::labelhost {

namespace {
std::string TypeName(int16_t dataType) {
    switch (dataType) {
    case host::datatype::Enumeration: return "enumeration";
    case host::datatype::Integer: return "integer";
    case host::datatype::Real: return "real";
    case host::datatype::Date: return "date";
    case host::datatype::String: return "string";
    case host::datatype::Boolean: return "Boolean";
    default: return "type " + std::to_string(dataType);
    }
}
}  // namespace

void ScenarioRunner::PrintFormats(const Ref<reference::RefDocument>& doc) {
    Heading("the stored field formats of " + doc->name);
    Flush();
    for (const auto& tb : host_.FieldTextBoxes(doc)) {
        // Read on the reference objects themselves, so printing passes no fault point.
        const auto label = host_.RecordOf(Ref<reference::RefDrawingObject>(tb->ParentObject()));
        const auto set = tb->attributeSets.find("_SmartText");
        if (!label || set == tb->attributeSets.end() || !set->second) continue;
        const auto& values = set->second->values;
        const auto filter = values.find("ItemFilter"), id = values.find("Id");
        if (filter == values.end() || filter->second.Type() != VarType::String || filter->second.AsString() != "Field" ||
            id == values.end() || id->second.IsNull() || id->second.IsObject())
            continue;
        const auto field = label->fields.find(CStr(id->second));
        if (field == label->fields.end() || !field->second) continue;
        const auto& f = field->second->Stored();
        if (json_) {
            nlohmann::ordered_json j;
            j["step"] = step_;
            j["kind"] = "Format";
            j["textBox"] = tb->name;
            j["dataType"] = f.dataType;
            j["format"] = f.format;
            j["text"] = tb->text;
            out_ << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        } else {
            out_ << "    " << tb->name << " (" << TypeName(f.dataType) << "): format \"" << f.format << "\", shows \""
                 << tb->text << "\"\n";
        }
    }
}

}  // namespace ru380labels::labelhost
