#include "reference_host/PlantFile.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "base/Text.h"
#include "base/Variant.h"
#include "reference_host/Journal.h"

namespace ru380labels::reference {

using nlohmann::json;

namespace {

// Reads one JSON value with its path, so every complaint says where it is.
class Node {
public:
    Node(const json& j, std::string path, const std::string& source) : j_(j), path_(std::move(path)), source_(source) {}

    [[noreturn]] void Fail(const std::string& expected) const {
        throw PlantError(source_ + ": " + (path_.empty() ? "the top level" : path_) + ": expected " + expected);
    }
    bool Has(const char* key) const { return j_.is_object() && j_.contains(key) && !j_.at(key).is_null(); }
    Node operator[](const char* key) const {
        if (!j_.is_object()) Fail("an object");
        if (!j_.contains(key)) Fail("a member \"" + std::string(key) + "\"");
        return Node(j_.at(key), Join(key), source_);
    }
    std::vector<Node> Items() const {
        if (!j_.is_array()) Fail("an array");
        std::vector<Node> r;
        for (size_t i = 0; i < j_.size(); ++i) r.emplace_back(j_[i], path_ + "[" + std::to_string(i) + "]", source_);
        return r;
    }
    std::vector<std::pair<std::string, Node>> Members() const {
        if (!j_.is_object()) Fail("an object");
        std::vector<std::pair<std::string, Node>> r;
        for (auto it = j_.begin(); it != j_.end(); ++it) r.emplace_back(it.key(), Node(it.value(), Join(it.key()), source_));
        return r;
    }
    void OnlyKeys(std::initializer_list<const char*> keys) const {
        if (!j_.is_object()) Fail("an object");
        for (auto it = j_.begin(); it != j_.end(); ++it) {
            bool known = false;
            for (const char* k : keys) known = known || it.key() == k;
            if (!known) {
                std::string list;
                for (const char* k : keys) list += std::string(list.empty() ? "" : ", ") + k;
                Node(it.value(), Join(it.key()), source_).Fail("one of the members " + list + " (\"" + it.key() + "\" is unknown)");
            }
        }
    }
    std::string Str() const {
        if (!j_.is_string()) Fail("a text");
        return j_.get<std::string>();
    }
    // Ids may be written as texts or numbers.
    std::string Id() const {
        if (j_.is_string()) return j_.get<std::string>();
        if (j_.is_number_integer()) return std::to_string(j_.get<int64_t>());
        Fail("an id (a text or a whole number)");
    }
    bool Bool() const {
        if (!j_.is_boolean()) Fail("true or false");
        return j_.get<bool>();
    }
    double Num() const {
        if (!j_.is_number()) Fail("a number");
        return j_.get<double>();
    }
    int32_t Int() const {
        if (!j_.is_number_integer() || j_.get<int64_t>() < INT32_MIN || j_.get<int64_t>() > INT32_MAX)
            Fail("a whole number");
        return static_cast<int32_t>(j_.get<int64_t>());
    }
    // A list of texts: an array, or one text with CR LF between entries.
    std::string CrLfList() const {
        if (j_.is_string()) return j_.get<std::string>();
        std::vector<std::string> entries;
        for (const auto& n : Items()) entries.push_back(n.Str());
        return JoinCrLf(entries);
    }
    std::vector<std::string> StrList() const {
        std::vector<std::string> r;
        for (const auto& n : Items()) r.push_back(n.Id());
        return r;
    }
    Variant Value(int16_t dataType) const {
        switch (j_.type()) {
        case json::value_t::null: return Variant(Null{});
        case json::value_t::boolean: return Variant(j_.get<bool>());
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: {
            const int64_t v = j_.get<int64_t>();
            if (dataType == 5 || v < INT32_MIN || v > INT32_MAX) return Variant(static_cast<double>(v));
            return Variant(static_cast<int32_t>(v));
        }
        case json::value_t::number_float: return Variant(j_.get<double>());
        case json::value_t::string: {
            const std::string s = j_.get<std::string>();
            if (dataType == 7) {
                Date d;
                if (!TryParseDate(s, d)) Fail("a date written yyyy-mm-dd (with an optional Thh:mm:ss)");
                return Variant(d);
            }
            return Variant(s);
        }
        default: Fail("a value: a text, a number, true, false or null");
        }
    }
    Box AsBox() const {
        const auto items = Items();
        if (items.size() != 4) Fail("a box [x, y, width, height]");
        return Box{items[0].Num(), items[1].Num(), items[2].Num(), items[3].Num()};
    }
    const std::string& Path() const { return path_; }

private:
    std::string Join(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }
    const json& j_;
    std::string path_;
    const std::string& source_;
};

int16_t DataTypeOf(const Node& n) {
    const int32_t t = n.Int();
    for (int16_t ok : {1, 3, 5, 7, 8, 11})
        if (t == ok) return ok;
    n.Fail("a data type code: 1 enumeration, 3 integer, 5 real, 7 date, 8 string or 11 Boolean");
}

FieldState ReadField(const Node& n, const std::string& defaultCase) {
    n.OnlyKeys({"id", "name", "dataType", "value", "values", "format", "descriptive", "issued", "issuedDescriptive",
                "options", "optionsType", "fixedOptions", "serverOptions", "secure", "locked", "derived",
                "caseDifferent", "readOnly", "hold", "holdText", "holdReasonId", "disciplines", "documentation",
                "unitsFieldId"});
    FieldState f;
    f.id = n["id"].Id();
    f.name = n.Has("name") ? n["name"].Str() : f.id;
    f.dataType = n.Has("dataType") ? DataTypeOf(n["dataType"]) : int16_t{8};
    if (n.Has("values")) {
        for (const auto& [caseId, v] : n["values"].Members()) f.values[caseId] = v.Value(f.dataType);
    }
    if (n.Has("value")) f.values[defaultCase] = n["value"].Value(f.dataType);
    if (n.Has("format")) f.format = n["format"].Str();
    auto three = [&](const char* key, std::string& a, std::string& b, std::string& c) {
        if (!n.Has(key)) return;
        const auto items = n[key].Items();
        if (items.size() > 3) n[key].Fail("at most three descriptive texts");
        std::string* out[] = {&a, &b, &c};
        for (size_t i = 0; i < items.size(); ++i) *out[i] = items[i].Str();
    };
    three("descriptive", f.descriptive1, f.descriptive2, f.descriptive3);
    three("issuedDescriptive", f.issued1, f.issued2, f.issued3);
    if (n.Has("issued")) f.issuedValue = n["issued"].Value(f.dataType);
    else f.issuedValue = Variant(Null{});
    if (n.Has("options")) f.options = n["options"].CrLfList();
    if (n.Has("optionsType")) {
        const int32_t t = n["optionsType"].Int();
        if (t < 0 || t > 2) n["optionsType"].Fail("0 (none), 1 (enumeration) or 2 (options method)");
        f.optionsType = static_cast<int16_t>(t);
    } else if (n.Has("options") || n.Has("serverOptions")) {
        f.optionsType = 1;
    }
    if (n.Has("fixedOptions")) f.fixedOptions = n["fixedOptions"].Bool();
    if (n.Has("serverOptions")) {
        for (const auto& o : n["serverOptions"].Items()) f.serverOptions.push_back(o.Str());
    }
    struct Flag {
        const char* key;
        bool* target;
    } flags[] = {{"secure", &f.secure}, {"locked", &f.locked},     {"derived", &f.derived},
                 {"caseDifferent", &f.caseDifferent}, {"readOnly", &f.readOnly}, {"hold", &f.hold}};
    for (const auto& fl : flags)
        if (n.Has(fl.key)) *fl.target = n[fl.key].Bool();
    if (n.Has("holdText")) f.holdText = n["holdText"].Str();
    if (n.Has("holdReasonId")) f.holdReasonId = n["holdReasonId"].Value(3);
    if (n.Has("disciplines")) f.disciplines = n["disciplines"].Str();
    if (n.Has("documentation")) f.documentation = n["documentation"].Str();
    if (n.Has("unitsFieldId")) f.unitsFieldId = n["unitsFieldId"].Id();
    return f;
}

UnitsFieldState ReadUnits(const Node& n) {
    n.OnlyKeys({"id", "name", "units", "unitsList", "displayUnitsList"});
    UnitsFieldState u;
    u.id = n["id"].Id();
    u.name = n.Has("name") ? n["name"].Str() : u.id;
    if (n.Has("units")) u.units = n["units"].Str();
    if (n.Has("unitsList")) u.unitsList = n["unitsList"].CrLfList();
    u.displayUnitsList = n.Has("displayUnitsList") ? n["displayUnitsList"].CrLfList() : u.unitsList;
    return u;
}

class Loader {
public:
    Loader(ReferenceHost& host, const std::string& source) : host_(host), source_(source) {}

    void Load(const Node& root) {
        root.OnlyKeys({"title", "privileges", "cases", "unitSets", "settings", "documents", "activeDocument",
                       "selection", "locale", "cursor"});
        auto& server = *host_.server;
        if (root.Has("title")) server.title = root["title"].Str();
        if (root.Has("privileges"))
            for (const auto& p : root["privileges"].StrList()) server.dataServices->privileges.insert(p);
        if (root.Has("cases"))
            for (const auto& c : root["cases"].Items()) {
                c.OnlyKeys({"id", "name"});
                server.cases.push_back({c["id"].Int(), c["name"].Str()});
            }
        if (root.Has("unitSets")) server.unitSets = root["unitSets"].StrList();
        if (root.Has("settings"))
            for (const auto& [name, v] : root["settings"].Members()) server.settings[name] = v.Value(8);
        if (root.Has("locale")) host_.platform->lcid = root["locale"].Int();
        if (root.Has("cursor")) {
            const auto xy = root["cursor"].Items();
            if (xy.size() != 2) root["cursor"].Fail("[x, y] in screen pixels");
            host_.platform->cursor = {xy[0].Int(), xy[1].Int()};
        }
        for (const auto& d : root["documents"].Items()) LoadDocument(d);
        if (root.Has("activeDocument")) {
            const auto name = root["activeDocument"].Str();
            auto doc = host_.app->FindDocument(name);
            if (!doc) root["activeDocument"].Fail("the name of a document of the plant (\"" + name + "\" is none)");
            host_.Activate(doc);
        }
        if (root.Has("selection")) {
            std::vector<Ref<RefDrawingObject>> selected;
            for (const auto& s : root["selection"].Items()) {
                const auto name = s.Str();
                auto o = host_.app->FindObject(name);
                if (!o) s.Fail("the name of a drawing object (\"" + name + "\" is none)");
                selected.push_back(o);
            }
            host_.Select(selected);
        }
        for (const auto& doc : host_.app->documents->items) host_.RenderDocument(doc);
    }

private:
    void LoadDocument(const Node& d) {
        d.OnlyKeys({"name", "id", "status", "shared", "readOnly", "privileges", "defaultCase", "unitSet", "window",
                    "sheets", "activeSheet"});
        const auto name = d["name"].Str();
        if (host_.app->FindDocument(name)) d["name"].Fail("a document name used once (\"" + name + "\" is repeated)");
        auto doc = host_.AddDocument(name, d.Has("id") ? d["id"].Id() : name);
        auto record = host_.RecordOf(doc);
        if (d.Has("status")) record->status = d["status"].Value(3);
        if (d.Has("shared")) record->shared = d["shared"].Bool();
        if (d.Has("readOnly")) record->readOnly = d["readOnly"].Bool();
        if (d.Has("privileges"))
            for (const auto& p : d["privileges"].StrList()) record->privileges.insert(p);
        if (d.Has("defaultCase")) record->defaultCase = d["defaultCase"].Id();
        if (d.Has("unitSet")) record->unitSet = d["unitSet"].Str();
        auto window = host_.AddWindow(doc, 0);
        if (d.Has("window")) {
            const auto w = d["window"];
            w.OnlyKeys({"hwnd", "width", "height", "scale", "origin", "screenOrigin"});
            if (w.Has("hwnd")) {
                host_.platform->windowOrigins.erase(window->hwnd);
                window->hwnd = w["hwnd"].Int();
                host_.platform->windowOrigins[window->hwnd] = {100, 80};
            }
            if (w.Has("width")) window->width = w["width"].Int();
            if (w.Has("height")) window->height = w["height"].Int();
            if (w.Has("scale")) {
                window->scale = w["scale"].Num();
                if (!(window->scale > 0)) w["scale"].Fail("a scale greater than 0 (pixels per model unit)");
            }
            if (w.Has("origin")) {
                const auto xy = w["origin"].Items();
                if (xy.size() != 2) w["origin"].Fail("[x, y] in model units");
                window->originX = xy[0].Num();
                window->originY = xy[1].Num();
            }
            if (w.Has("screenOrigin")) {
                const auto xy = w["screenOrigin"].Items();
                if (xy.size() != 2) w["screenOrigin"].Fail("[x, y] in screen pixels");
                host_.platform->windowOrigins[window->hwnd] = {xy[0].Int(), xy[1].Int()};
            }
        }
        for (const auto& s : d["sheets"].Items()) LoadSheet(doc, record, s);
        if (d.Has("activeSheet")) {
            const int32_t i = d["activeSheet"].Int();
            if (i < 0 || static_cast<size_t>(i) >= doc->sheets.size()) d["activeSheet"].Fail("the index of a sheet, from 0");
            doc->activeSheet = static_cast<size_t>(i);
        }
    }

    void LoadSheet(const Ref<RefDocument>& doc, const Ref<RefDocumentRecord>& docRecord, const Node& s) {
        s.OnlyKeys({"name", "labels", "objects"});
        auto sheet = host_.AddSheet(doc, s.Has("name") ? s["name"].Str() : "Sheet" + std::to_string(doc->sheets.size() + 1));
        if (s.Has("objects"))
            for (const auto& o : s["objects"].Items()) LoadObject(sheet, o);
        if (s.Has("labels"))
            for (const auto& l : s["labels"].Items()) LoadLabel(sheet, docRecord, l);
    }

    void CheckNewName(const Node& n, const std::string& name) {
        if (!names_.insert(name).second) n.Fail("an object name used once (\"" + name + "\" is repeated)");
    }

    void LoadObject(const Ref<RefSheet>& sheet, const Node& o) {
        o.OnlyKeys({"name", "kind", "serverId", "itemKind", "text", "box", "type"});
        const auto name = o["name"].Str();
        CheckNewName(o["name"], name);
        const auto kind = o.Has("kind") ? o["kind"].Str() : std::string("symbol");
        if (kind == "symbol") {
            host_.AddSymbol(sheet, name, o.Has("serverId") ? o["serverId"].Id() : name,
                            o.Has("itemKind") ? o["itemKind"].Int() : 1);
        } else if (kind == "textBox") {
            host_.AddTextBox({}, sheet, name, o.Has("text") ? o["text"].Str() : "", o.Has("box") ? o["box"].AsBox() : Box{});
        } else if (kind == "other") {
            auto p = MakeRef<RefPlainObject>(o.Has("type") ? o["type"].Int() : 0);
            p->name = name;
            sheet->objects->items.push_back(p);
        } else {
            o["kind"].Fail("\"symbol\", \"textBox\" or \"other\"");
        }
    }

    void LoadLabel(const Ref<RefSheet>& sheet, const Ref<RefDocumentRecord>& docRecord, const Node& l) {
        l.OnlyKeys({"name", "serverId", "case", "editable", "template", "attachedTo", "hiddenOn", "at", "textBoxes",
                    "kind"});
        const auto name = l["name"].Str();
        CheckNewName(l["name"], name);
        const auto serverId = l.Has("serverId") ? l["serverId"].Id() : name;
        if (host_.server->FindItemRecord(serverId)) l["serverId"].Fail("a server id used once (\"" + serverId + "\" is repeated)");
        auto label = host_.AddSymbol(sheet, name, serverId, l.Has("kind") ? l["kind"].Int() : host::kKindLabel);
        auto record = host_.RecordOf(label);
        if (record) {
            if (l.Has("case")) record->caseId = l["case"].Id();
            if (l.Has("editable")) record->editable = l["editable"].Bool();
            if (l.Has("template")) record->templateName = l["template"].Str();
            if (l.Has("attachedTo")) record->attachedTo = l["attachedTo"].Str();
            if (l.Has("hiddenOn"))
                for (const auto& id : l["hiddenOn"].StrList()) record->hiddenOn.insert(id);
        }
        double x = 0, y = 0;
        if (l.Has("at")) {
            const auto xy = l["at"].Items();
            if (xy.size() != 2) l["at"].Fail("[x, y] in model units");
            x = xy[0].Num();
            y = xy[1].Num();
        }
        const std::string valueCase = record ? record->EffectiveCase() : docRecord->defaultCase;
        int row = 0;
        for (const auto& t : l["textBoxes"].Items()) {
            t.OnlyKeys({"name", "box", "field", "units", "text"});
            // Without a box of their own, the rows of a label are stacked below its anchor.
            const Box box = t.Has("box") ? t["box"].AsBox() : Box{x, y - 6.0 * row, 40, 5};
            ++row;
            Ref<RefTextBox> tb;
            if (t.Has("field")) {
                tb = host_.AddFieldTextBox(label, ReadField(t["field"], valueCase), box);
                if (t.Has("text")) tb->text = t["text"].Str();
            } else if (t.Has("units")) {
                tb = host_.AddUnitsTextBox(label, ReadUnits(t["units"]), box);
            } else {
                tb = host_.AddTextBox(label, sheet, t.Has("name") ? t["name"].Str() : name + ".text" + std::to_string(row),
                                      t.Has("text") ? t["text"].Str() : "", box);
            }
            if (t.Has("name")) tb->name = t["name"].Str();
            CheckNewName(t, tb->name);
        }
    }

    ReferenceHost& host_;
    const std::string& source_;
    std::set<std::string> names_;
};

}  // namespace

std::string TextPosition(const std::string& text, size_t offset) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

void LoadPlantText(ReferenceHost& host, const std::string& text, const std::string& source) {
    json j;
    try {
        j = json::parse(text);
    } catch (const json::parse_error& e) {
        // The parser's offset points one past the character it stumbled on.
        const size_t at = e.byte > 0 ? e.byte - 1 : 0;
        std::string what = e.what();
        const auto p = what.find("parse error");
        const auto colon = what.find(": ", p == std::string::npos ? 0 : p);
        throw PlantError(source + ": " + TextPosition(text, at) + ": malformed JSON" +
                         (colon != std::string::npos ? what.substr(colon) : ""));
    }
    JournalMute mute;
    Loader(host, source).Load(Node(j, "", source));
}

void LoadPlantFile(ReferenceHost& host, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw PlantError(path + ": cannot open the plant file");
    std::ostringstream os;
    os << in.rdbuf();
    if (in.bad()) throw PlantError(path + ": cannot read the plant file");
    LoadPlantText(host, os.str(), path);
}

}  // namespace ru380labels::reference
