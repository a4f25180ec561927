// The "print": "formats" step: the display format the data server stores for each value field of
// a document's labels, with what the field shows, so a transcript shows what the Format Painter
// copied where.
#include "labelhost/Scenario.h"

#include "fields/MKXFields.h"
#include "host/SmartText.h"
#include "reference_host/Journal.h"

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

void ScenarioRunner::PrintFormats(const reference::JsonNode& step) {
    Ref<reference::RefDocument> doc = host_.app->activeDocument;
    if (step.Has("document")) {
        doc = host_.app->FindDocument(step["document"].Str());
        if (!doc) step["document"].Fail("the name of a document");
    }
    if (!doc) step.Fail("an active document");
    Heading("the stored field formats of " + doc->name);
    Flush();
    reference::JournalMute mute;  // reading the attributes is the host's own business
    for (const auto& tb : host_.FieldTextBoxes(doc)) {
        std::string id;
        const auto label = host_.RecordOf(Ref<reference::RefDrawingObject>(tb->parent.lock()));
        if (!label || !IsField(tb, id)) continue;
        const auto field = label->fields.find(id);
        if (field == label->fields.end() || !field->second) continue;
        const auto& f = field->second->stored;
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
