#include "RU380Labels/reference_host/PlantFile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <unordered_set>

#include "RU380Labels/reference_host/JsonInput.h"

#include <fstream>
#include <sstream>

#include "RU380Labels/base/Text.h"
#include "RU380Labels/base/Variant.h"
#include "RU380Labels/host/Registry.h"
#include "RU380Labels/reference_host/Clients.h"
#include "RU380Labels/reference_host/Journal.h"
#include "RU380Labels/reference_host/registry/RawValues.h"

namespace ru380labels::reference {

const std::vector<PlantObjectMembers>& PlantFileMembers() {
    static const std::vector<PlantObjectMembers> members = {
        {"plant",
         {"title", "privileges", "cases", "unitSets", "settings", "documents", "activeDocument", "selection", "locale",
          "cursor", "dataServer", "registry", "hwnd", "serverHwnd", "clientChoices"}},
        {"case", {"id", "name"}},
        {"client choice", {"name", "answer"}},
        {"registry value", {"key", "name", "kind", "value", "bytes"}},
        {"document",
         {"name", "id", "status", "shared", "readOnly", "privileges", "defaultCase", "unitSet", "window", "sheets",
          "activeSheet"}},
        {"window", {"hwnd", "width", "height", "scale", "origin", "screenOrigin", "type"}},
        {"sheet", {"name", "labels", "objects"}},
        {"object", {"name", "kind", "serverId", "itemKind", "labelRecord", "text", "box", "type", "graphics"}},
        {"graphic", {"line", "circle", "arc"}},
        {"label",
         {"name", "serverId", "case", "editable", "template", "attachedTo", "hiddenOn", "at", "textBoxes", "kind"}},
        {"text box", {"name", "box", "field", "units", "text", "angle"}},
        {"field",
         {"id", "name", "dataType", "value", "values", "format", "descriptive", "issued", "issuedDescriptive",
          "options", "optionsType", "fixedOptions", "serverOptions", "secure", "locked", "derived", "caseDifferent",
          "readOnly", "hold", "holdText", "holdReasonId", "disciplines", "documentation", "unitsFieldId"}},
        {"units field", {"id", "name", "units", "unitsList", "displayUnitsList"}},
    };
    return members;
}

namespace {

const std::vector<const char*>& MembersOf(const char* object) {
    for (const auto& o : PlantFileMembers())
        if (std::string_view(o.object) == object) return o.members;
    throw std::logic_error(std::string("no plant object ") + object);
}

int16_t DataTypeOf(const JsonNode& n) {
    const int32_t t = n.Int();
    for (int16_t ok : {1, 3, 5, 7, 8, 11})
        if (t == ok) return ok;
    n.Fail("a data type code: 1 enumeration, 3 integer, 5 real, 7 date, 8 string or 11 Boolean");
}

// A field's value must be one its data type can hold (or null, for no value).
Variant FieldValue(const JsonNode& n, int16_t dataType) {
    const Variant v = n.Value(dataType);
    if (v.IsNull()) return v;
    switch (dataType) {
    case 3:
        if (v.Type() != VarType::Long) n.Fail("a whole number from -2147483648 to 2147483647 (an integer field)");
        return v;
    case 5:
        if (!v.IsNumeric()) n.Fail("a number (a real field)");
        return Variant(CDbl(v));
    case 7: return v;  // a text that is no date was refused already
    case 11:
        if (v.Type() != VarType::Boolean) n.Fail("true or false (a Boolean field)");
        return v;
    default:
        if (v.Type() != VarType::String) n.Fail("a text (an enumeration or string field)");
        return v;
    }
}

FieldState ReadField(const JsonNode& n, const std::string& defaultCase) {
    static const auto& members = MembersOf("field");
    n.OnlyKeys(members);
    FieldState f;
    f.id = n["id"].Id();
    f.name = n.Has("name") ? n["name"].Str() : f.id;
    f.dataType = n.Has("dataType") ? DataTypeOf(n["dataType"]) : int16_t{8};
    if (n.Has("values")) {
        for (const auto& [caseId, v] : n["values"].Members()) f.values[caseId] = FieldValue(v, f.dataType);
    }
    if (n.Has("value")) f.values[defaultCase] = FieldValue(n["value"], f.dataType);
    if (n.Has("format")) f.format = n["format"].Str();
    auto three = [&](const char* key, SeldomText& a, SeldomText& b, SeldomText& c) {
        if (!n.Has(key)) return;
        const auto items = n[key].Items();
        if (items.size() > 3) n[key].Fail("at most three descriptive texts");
        SeldomText* out[] = {&a, &b, &c};
        for (size_t i = 0; i < items.size(); ++i) *out[i] = items[i].Str();
    };
    three("descriptive", f.descriptive1, f.descriptive2, f.descriptive3);
    three("issuedDescriptive", f.issued1, f.issued2, f.issued3);
    if (n.Has("issued")) f.issuedValue = FieldValue(n["issued"], f.dataType);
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

UnitsFieldState ReadUnits(const JsonNode& n) {
    static const auto& members = MembersOf("units field");
    n.OnlyKeys(members);
    UnitsFieldState u;
    u.id = n["id"].Id();
    u.name = n.Has("name") ? n["name"].Str() : u.id;
    if (n.Has("units")) u.units = n["units"].Str();
    if (n.Has("unitsList")) u.unitsList = n["unitsList"].CrLfList();
    u.displayUnitsList = n.Has("displayUnitsList") ? n["displayUnitsList"].CrLfList() : u.unitsList;
    return u;
}

// Model coordinates and sizes beyond this cannot be drawn: a picture's arithmetic would overflow.
constexpr double kMaxCoordinate = 1e9;
// An imported drawing may be 100 m across at 4 pixels a millimetre.
constexpr int32_t kMaxWindowPixels = 1000000;

double Coordinate(const JsonNode& n) {
    const double v = n.Num();
    if (!(std::abs(v) <= kMaxCoordinate)) n.Fail("a coordinate from -1e9 to 1e9 model units");
    return v;
}

Box BoxOf(const JsonNode& n) {
    const auto items = n.Items();
    if (items.size() != 4) n.Fail("a box [x, y, width, height]");
    const Box box{Coordinate(items[0]), Coordinate(items[1]), Coordinate(items[2]), Coordinate(items[3])};
    if (box.width < 0) items[2].Fail("a width of 0 or more");
    if (box.height < 0) items[3].Fail("a height of 0 or more");
    return box;
}

int32_t WindowPixels(const JsonNode& n) {
    const int32_t v = n.Int();
    if (v < 1 || v > kMaxWindowPixels) n.Fail("a size in pixels from 1 to 1000000");
    return v;
}

// A drawing object's box and graphics, for pictures; none when the object has neither.
std::shared_ptr<const Outline> ReadOutline(const JsonNode& o) {
    if (!o.Has("box") && !o.Has("graphics")) return nullptr;
    auto outline = std::make_shared<Outline>();
    if (o.Has("box")) outline->box = BoxOf(o["box"]);
    if (!o.Has("graphics")) return outline;
    for (const auto& g : o["graphics"].Items()) {
        static const auto& members = MembersOf("graphic");
        g.OnlyKeys(members);
        Graphic graphic;
        const char* key = g.Has("line") ? "line" : g.Has("circle") ? "circle" : g.Has("arc") ? "arc" : nullptr;
        if (!key) g.Fail("one of \"line\", \"circle\" or \"arc\"");
        for (const auto& v : g[key].Items()) graphic.values.push_back(Coordinate(v));
        const size_t n = graphic.values.size();
        if (std::string(key) == "line") {
            if (n < 4 || n % 2) g[key].Fail("a line [x1, y1, x2, y2, ...] of two points or more");
        } else if (std::string(key) == "circle") {
            graphic.kind = Graphic::Kind::Circle;
            if (n != 3 || !(graphic.values[2] > 0)) g[key].Fail("a circle [x, y, radius] with a radius above 0");
        } else {
            graphic.kind = Graphic::Kind::Arc;
            if (n != 5 || !(graphic.values[2] > 0)) g[key].Fail("an arc [x, y, radius, start, end] with a radius above 0");
        }
        outline->graphics.push_back(std::move(graphic));
    }
    return outline;
}

// Texts seen once each, kept as 64-bit hashes in a table probed in place: eight bytes a slot and no
// copy of a text, for the million names of a large plant. A text whose hash is there already is
// looked for where the model keeps it (`Seen`), which for a text not repeated happens about once in
// 2^64 / n.
class HashedTexts {
public:
    void Reserve(size_t count) {
        if (count * 4 > slots_.size() * 3) Rehash(std::bit_ceil(count * 4 / 3 + 1));
    }
    // Whether `text` was inserted: a hash met again is decided by `seen(text)`.
    template <class Seen>
    bool Contains(std::string_view text, Seen&& seen) const {
        if (slots_.empty()) return false;
        const uint64_t hash = HashOf(text);
        for (size_t i = hash & (slots_.size() - 1); slots_[i] != kEmpty; i = (i + 1) & (slots_.size() - 1))
            if (slots_[i] == hash) return seen(text);
        return false;
    }
    // Texts of one hash each take a slot.
    void Insert(std::string_view text) {
        if ((used_ + 1) * 4 > slots_.size() * 3) Rehash(std::max<size_t>(16, slots_.size() * 2));
        const uint64_t hash = HashOf(text);
        size_t i = hash & (slots_.size() - 1);
        while (slots_[i] != kEmpty) i = (i + 1) & (slots_.size() - 1);
        slots_[i] = hash;
        ++used_;
    }

private:
    static constexpr uint64_t kEmpty = 0;
    static uint64_t HashOf(std::string_view text) {
        const uint64_t hash = PlantTextHash(text);
        return hash == kEmpty ? 1 : hash;
    }
    void Rehash(size_t size) {
        std::vector<uint64_t> old(size, kEmpty);
        old.swap(slots_);
        for (const uint64_t hash : old) {
            if (hash == kEmpty) continue;
            size_t i = hash & (slots_.size() - 1);
            while (slots_[i] != kEmpty) i = (i + 1) & (slots_.size() - 1);
            slots_[i] = hash;
        }
    }
    std::vector<uint64_t> slots_;
    size_t used_ = 0;
};

// The ids of one label's fields or units fields, each once: a label has a few, looked along; one
// of very many moves them to a set, so that reading it stays linear.
class LabelIds {
public:
    // False when `id` is there already.
    bool Insert(const std::string& id) {
        if (many_.empty() && few_.size() < 16) {
            if (std::find(few_.begin(), few_.end(), id) != few_.end()) return false;
            few_.push_back(id);
            return true;
        }
        if (many_.empty()) many_.insert(few_.begin(), few_.end());
        return many_.insert(id).second;
    }

private:
    std::vector<std::string> few_;
    std::unordered_set<std::string> many_;
};

class Loader {
public:
    // `read` reads the parts `root` left in its text (empty when none are left).
    Loader(ReferenceHost& host, JsonNode::TextReader read) : host_(host), read_(std::move(read)) {}

    // `documentsRead` may free what only the documents needed (the text, say) before the drawings
    // are rendered, which takes memory of its own.
    void Load(const JsonNode& root, const std::function<void()>& documentsRead = {}) {
        root.OnlyKeys(MembersOf("plant"));
        auto& server = *host_.server;
        drawEachLabel_ = host_.app->documents->items.empty() && server.itemRecords.empty();
        documentsBefore_ = host_.app->documents->items.size();
        recordsBefore_ = server.itemRecords.size();
        if (root.Has("title")) server.title = root["title"].Str();
        if (root.Has("privileges"))
            for (const auto& p : root["privileges"].StrList()) server.dataServices->privileges.insert(p);
        if (root.Has("cases"))
            for (const auto& c : root["cases"].Items()) {
                c.OnlyKeys(MembersOf("case"));
                const int32_t id = c["id"].Int();
                if (!caseIds_.insert(id).second)
                    c["id"].Fail("a case id used once (\"" + std::to_string(id) + "\" is repeated)");
                server.cases.push_back({id, c["name"].Str()});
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
        if (root.Has("hwnd")) host_.app->mainHwnd = root["hwnd"].Int();
        if (root.Has("serverHwnd")) host_.serverApplication->windowHandle = root["serverHwnd"].Int();
        if (root.Has("clientChoices"))
            for (const auto& c : root["clientChoices"].Items()) LoadClientChoice(c);
        ReserveFor(root);
        for (const auto& d : root["documents"].Items()) LoadDocument(d);
        names_ = {};
        serverIds_ = {};
        otherServerIds_ = {};
        if (documentsRead) documentsRead();
        // false: no document is active.
        if (root.Has("activeDocument") && root["activeDocument"].IsBool()) {
            if (root["activeDocument"].Bool()) root["activeDocument"].Fail("the name of a document of the plant, or false for none");
            host_.Activate({});
        } else if (root.Has("activeDocument")) {
            const auto name = root["activeDocument"].Str();
            auto doc = host_.app->FindDocument(name);
            if (!doc) root["activeDocument"].Fail("the name of a document of the plant (\"" + name + "\" is none)");
            host_.Activate(doc);
        }
        // false: the editor has no select set (RADApplication.SelectSet answers Nothing).
        if (root.Has("selection") && root["selection"].IsBool()) {
            if (root["selection"].Bool()) root["selection"].Fail("names of drawing objects, or false for no select set");
            host_.SelectNothing();
        } else if (root.Has("selection")) {
            std::vector<Ref<RefDrawingObject>> selected;
            for (const auto& s : root["selection"].Items()) {
                const auto name = s.Str();
                auto o = host_.app->FindObject(name);
                if (!o) s.Fail("the name of a drawing object (\"" + name + "\" is none)");
                selected.push_back(o);
            }
            host_.Select(selected);
        }
        // The stored drawing holds the texts its labels had when they were hidden.
        if (!drawEachLabel_) {
            for (const auto& doc : host_.app->documents->items) host_.RenderDocument(doc);
            host_.ApplyVisibility();
        }
        if (root.Has("registry"))
            for (const auto& v : root["registry"].Items()) LoadRegistryValue(v);
        if (root.Has("dataServer") && !root["dataServer"].Bool()) host_.RunWithoutDataServer();
    }

private:
    // {"name": "PickPump", "answer": "P-101"} answers the text; without "answer" the choice asks
    // the scripted user in the client-call window.
    void LoadClientChoice(const JsonNode& c) {
        c.OnlyKeys(MembersOf("client choice"));
        const auto name = c["name"].Str();
        auto& choices = TheClientChoices(host_);
        if (choices.byName.count(name)) c["name"].Fail("a client choice name used once (\"" + Shown(name) + "\" is repeated)");
        if (!c.Has("answer")) return choices.Register(name, AskingClientChoice(name));
        choices.Register(name, [answer = c["answer"].Str()](int32_t, const Ref<host::DataServices>&, int64_t, int32_t) {
            return answer;
        });
    }

    // {"key": "HKEY_CURRENT_USER\\...", "name": "...", "kind": "REG_DWORD", "value": 5} or with
    // "bytes": "0a ff" in place of "value" for any kind.
    void LoadRegistryValue(const JsonNode& v) {
        v.OnlyKeys(MembersOf("registry value"));
        host::HKEY root = 0;
        std::string path;
        if (!SplitRootPath(v["key"].Str(), root, path))
            v["key"].Fail("a key path starting with HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE");
        uint32_t type = 0;
        if (!ParseValueKind(v["kind"].Id(), type))
            v["kind"].Fail("a value kind: REG_SZ, REG_DWORD, REG_BINARY, another REG_ name or a number");
        std::vector<uint8_t> data;
        std::string why;
        if (v.Has("bytes")) {
            if (v.Has("value")) v["value"].Fail("either \"value\" or \"bytes\", not both");
            if (!ParseHexBytes(v["bytes"].Str(), data)) v["bytes"].Fail("bytes written in hex, such as \"0a ff 10\"");
        } else if (!EncodeValueText(type, v["value"].Id(), data, why)) {
            v["value"].Fail(why);
        }
        // The host's own registry, or the reference registry installed before it.
        auto registry = host_.registry ? host_.registry : TryCastRef<ReferenceRegistry>(host::Registry());
        if (!registry) v.Fail("a host whose registry is a reference registry");
        if (registry->WriteRaw(root, path, v["name"].Str(), type, data) != host::reg::ERROR_SUCCESS)
            v.Fail("a registry value that can be written (" + registry->LastError() + ")");
    }

    void LoadDocument(const JsonNode& d) {
        d.OnlyKeys(MembersOf("document"));
        const auto name = d["name"].Str();
        if (host_.app->FindDocument(name)) d["name"].Fail("a document name used once (\"" + name + "\" is repeated)");
        const auto id = d.Has("id") ? d["id"].Id() : name;
        if (!documentIds_.insert(id).second)
            (d.Has("id") ? d["id"] : d["name"]).Fail("a document id used once (\"" + Shown(id) + "\" is repeated)");
        auto doc = host_.AddDocument(name, id);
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
            w.OnlyKeys(MembersOf("window"));
            if (w.Has("hwnd")) {
                host_.platform->windowOrigins.erase(window->hwnd);
                window->hwnd = w["hwnd"].Int();
                host_.platform->windowOrigins[window->hwnd] = {100, 80};
            }
            if (w.Has("width")) window->width = WindowPixels(w["width"]);
            if (w.Has("height")) window->height = WindowPixels(w["height"]);
            if (w.Has("scale")) {
                window->scale = w["scale"].Num();
                if (!(window->scale > 0 && window->scale <= 1e4))
                    w["scale"].Fail("a scale greater than 0 and at most 10000 (pixels per model unit)");
            }
            if (w.Has("origin")) {
                const auto xy = w["origin"].Items();
                if (xy.size() != 2) w["origin"].Fail("[x, y] in model units");
                window->originX = Coordinate(xy[0]);
                window->originY = Coordinate(xy[1]);
            }
            if (w.Has("type")) window->type = w["type"].Int();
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

    void LoadSheet(const Ref<RefDocument>& doc, const Ref<RefDocumentRecord>& docRecord, const JsonNode& s) {
        s.OnlyKeys(MembersOf("sheet"));
        auto sheet = host_.AddSheet(doc, s.Has("name") ? s["name"].Str() : "Sheet" + std::to_string(doc->sheets.size() + 1));
        size_t items = 0;
        for (const char* key : {"labels", "objects"})
            if (s.Has(key) && s[key].IsArray()) items += s[key].Size();
        sheet->objects->items.reserve(items);
        // Items are left in the text only by LoadFromText, in a plant of its own, read once.
        if (s.Has("objects")) s["objects"].EachItemOnce(read_, [&](const JsonNode& o) { LoadObject(sheet, o); });
        if (s.Has("labels")) s["labels"].EachItemOnce(read_, [&](const JsonNode& l) { LoadLabel(sheet, docRecord, l); });
    }

    // `self`, when given, is the object named, already on its label.
    void CheckNewName(const JsonNode& n, const std::string& name, const RefDrawingObject* self = nullptr) {
        if (names_.Contains(name, [&](std::string_view text) { return NamedInThisPlant(text, self); }))
            n.Fail("an object name used once (\"" + name + "\" is repeated)");
    }

    // A drawing object or text box of the documents this plant added, other than `self`, of that name.
    bool NamedInThisPlant(std::string_view name, const RefDrawingObject* self) const {
        const auto& docs = host_.app->documents->items;
        for (size_t d = documentsBefore_; d < docs.size(); ++d)
            for (const auto& sheet : docs[d]->sheets)
                for (const auto& o : sheet->objects->items) {
                    if (o.get() != self && o->name == name) return true;
                    // A loaded symbol's children are its label's text boxes.
                    if (const auto* symbol = o->AsSymbol())
                        for (const auto& c : symbol->Children())
                            if (c.get() != self && c->name == name) return true;
                }
        return false;
    }

    void LoadObject(const Ref<RefSheet>& sheet, const JsonNode& o) {
        static const auto& members = MembersOf("object");
        o.OnlyKeys(members);
        const auto name = o["name"].Str();
        CheckNewName(o["name"], name);
        const auto kind = o.Has("kind") ? o["kind"].Str() : std::string("symbol");
        if (kind == "symbol") {
            const auto serverId = o.Has("serverId") ? o["serverId"].Id() : name;
            CheckNewServerId(o.Has("serverId") ? o["serverId"] : o["name"], serverId);
            const int32_t itemKind = o.Has("itemKind") ? o["itemKind"].Int() : 1;
            const bool labelRecord = !o.Has("labelRecord") || o["labelRecord"].Bool();
            auto symbol = host_.AddSymbol(sheet, name, serverId, labelRecord ? itemKind : -1);
            if (!labelRecord || itemKind < 0) otherServerIds_.push_back(serverId);
            names_.Insert(symbol->name);
            if (!labelRecord) host_.AddItemOnlyRecord(symbol, serverId, itemKind);
            symbol->outline = ReadOutline(o);
        } else if (kind == "textBox") {
            auto tb = host_.AddTextBox({}, sheet, name, o.Has("text") ? o["text"].Str() : "", o.Has("box") ? BoxOf(o["box"]) : Box{});
            names_.Insert(tb->name);
        } else if (kind == "other") {
            auto p = MakeRef<RefPlainObject>(o.Has("type") ? o["type"].Int() : 0);
            p->name = name;
            names_.Insert(p->name);
            p->outline = ReadOutline(o);
            sheet->objects->items.push_back(p);
        } else {
            o["kind"].Fail("\"symbol\", \"textBox\" or \"other\"");
        }
    }

    void LoadLabel(const Ref<RefSheet>& sheet, const Ref<RefDocumentRecord>& docRecord, const JsonNode& l) {
        static const auto& members = MembersOf("label");
        l.OnlyKeys(members);
        const auto name = l["name"].Str();
        CheckNewName(l["name"], name);
        const auto serverId = l.Has("serverId") ? l["serverId"].Id() : name;
        CheckNewServerId(l.Has("serverId") ? l["serverId"] : l["name"], serverId);
        const int32_t kind = l.Has("kind") ? l["kind"].Int() : host::kKindLabel;
        auto label = host_.AddSymbol(sheet, name, serverId, kind);
        if (kind < 0) otherServerIds_.push_back(serverId);
        names_.Insert(label->name);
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
            x = Coordinate(xy[0]);
            y = Coordinate(xy[1]);
        }
        const std::string valueCase = record ? record->EffectiveCase() : docRecord->defaultCase;
        int row = 0;
        LabelIds fieldIds, unitsFieldIds;
        for (const auto& t : l["textBoxes"].Items()) {
            static const auto& members = MembersOf("text box");
            t.OnlyKeys(members);
            // Without a box of their own, the rows of a label are stacked below its anchor.
            const Box box = t.Has("box") ? BoxOf(t["box"]) : Box{x, y - 6.0 * row, 40, 5};
            ++row;
            Ref<RefTextBox> tb;
            if (t.Has("field")) {
                auto field = ReadField(t["field"], valueCase);
                if (!fieldIds.Insert(field.id))
                    t["field"]["id"].Fail("a field id used once in the label (\"" + Shown(field.id) + "\" is repeated)");
                tb = host_.AddFieldTextBox(label, field, box);
                if (t.Has("text")) tb->text = t["text"].Str();
            } else if (t.Has("units")) {
                auto units = ReadUnits(t["units"]);
                if (!unitsFieldIds.Insert(units.id))
                    t["units"]["id"].Fail("a units-field id used once in the label (\"" + Shown(units.id) + "\" is repeated)");
                tb = host_.AddUnitsTextBox(label, units, box);
            } else {
                tb = host_.AddTextBox(label, sheet, t.Has("name") ? t["name"].Str() : name + ".text" + std::to_string(row),
                                      t.Has("text") ? t["text"].Str() : "", box);
            }
            if (t.Has("name")) tb->name = t["name"].Str();
            if (t.Has("angle")) {
                tb->angle = t["angle"].Num();
                if (!std::isfinite(tb->angle) || std::abs(tb->angle) > 360)
                    t["angle"].Fail("an angle in degrees from -360 to 360");
            }
            CheckNewName(t, tb->name, tb.get());
            names_.Insert(tb->name);
        }
        if (drawEachLabel_) DrawLoadedLabel(label, record, *docRecord);
    }

    // What drawing the whole model after the load would do for this label, done while its objects
    // are still in the cache: a label's texts come from its own records, the document's and the
    // server's settings, all loaded before it and left alone after. Drawn first, then hidden: the
    // stored drawing holds the texts a hidden label had.
    void DrawLoadedLabel(const Ref<RefSymbol>& label, const Ref<RefItemRecord>& record, const RefDocumentRecord& docRecord) {
        if (host_.renderTextBox)
            for (const auto& c : label->Children())
                if (auto tb = TryCastRef<RefTextBox>(c); tb && tb->attributeSets.count("_SmartText")) host_.renderTextBox(tb);
        label->hidden = record && record->hiddenOn.count(docRecord.id) > 0;
    }

    // Room for the labels and drawing objects of every sheet at once, so that the sets and the
    // data server's records grow once; a plant of the wrong shape is left to the loading to refuse.
    void ReserveFor(const JsonNode& root) {
        size_t items = 0;
        if (!root.Has("documents") || !root["documents"].IsArray()) return;
        for (const auto& d : root["documents"].Items()) {
            if (!d.Has("sheets") || !d["sheets"].IsArray()) continue;
            for (const auto& s : d["sheets"].Items())
                for (const char* key : {"labels", "objects"})
                    if (s.Has(key) && s[key].IsArray()) items += s[key].Size();
        }
        // A label has a name of its own and one for each of its text boxes.
        names_.Reserve(items * 2);
        serverIds_.Reserve(items);
        host_.server->itemRecords.reserve(host_.server->itemRecords.size() + items);
        host_.server->objectMap->records.reserve(host_.server->objectMap->records.size() + items);
    }

    // Server ids name the item records of symbols and labels alike; a set keeps loading linear.
    // Checked before its symbol or label is made.
    void CheckNewServerId(const JsonNode& n, const std::string& serverId) {
        if (serverIds_.Contains(serverId, [&](std::string_view id) { return ServerIdInThisPlant(id); }))
            n.Fail("a server id used once (\"" + Shown(serverId) + "\" is repeated)");
        serverIds_.Insert(serverId);
    }

    bool ServerIdInThisPlant(std::string_view id) const {
        const auto& records = host_.server->itemRecords;
        for (size_t r = recordsBefore_; r < records.size(); ++r)
            if (records[r]->serverId == id) return true;
        return std::find(otherServerIds_.begin(), otherServerIds_.end(), id) != otherServerIds_.end();
    }

    ReferenceHost& host_;
    JsonNode::TextReader read_;
    // Into a fresh host, each label is drawn and hidden as it is loaded; into one holding a drawing
    // already, the whole model is drawn after the load, as the editor would.
    bool drawEachLabel_ = false;
    // Hashed: a tree of every name of a large plant costs a search through memory for each.
    HashedTexts names_;
    HashedTexts serverIds_;
    // What this plant added to the host: documents and item records from these on.
    size_t documentsBefore_ = 0;
    size_t recordsBefore_ = 0;
    // The server ids of symbols with no item record on the server's list, which keeps the others'.
    std::vector<std::string> otherServerIds_;
    std::unordered_set<std::string> documentIds_;
    std::set<int32_t> caseIds_;
};

}  // namespace

void LoadPlant(ReferenceHost& host, const nlohmann::json& plant, const std::string& source) {
    JournalMute mute;
    Loader(host, nullptr).Load(JsonNode(plant, "", source));
}

namespace {
// The drawing objects and labels, nearly all of a large plant, are built one at a time as they are
// loaded, rather than all at once beside the model they become. With `file` open (the file
// `owned`, the caller's own copy of `text`, was read from), they are read from the file again and
// the text goes first.
void LoadFromText(ReferenceHost& host, const std::string& text, std::string* owned, std::filebuf* file,
                  const std::string& source) {
    static const std::vector<std::vector<std::string>> deferred = {{"documents", "sheets", "objects"},
                                                                   {"documents", "sheets", "labels"}};
    nlohmann::json plant = ParseJson(text, source, deferred);
    JsonNode::TextReader read = [&text](uint64_t begin, uint64_t end) { return text.substr(begin, end - begin); };
    if (owned && file && file->is_open()) {
        std::string().swap(*owned);
        // Parts are asked for mostly in the order of the text: the file is read a window at a time.
        struct Window {
            std::string bytes;
            uint64_t start = 0;
        };
        read = [file, window = std::make_shared<Window>()](uint64_t begin, uint64_t end) {
            Window& w = *window;
            if (begin < w.start || end > w.start + w.bytes.size()) {
                w.bytes.assign(std::max<uint64_t>(end - begin, uint64_t{1} << 20), '\0');
                w.start = begin;
                const auto at = file->pubseekpos(static_cast<std::streamoff>(begin), std::ios::in);
                const auto got = at == std::streampos(static_cast<std::streamoff>(begin))
                                     ? file->sgetn(w.bytes.data(), static_cast<std::streamsize>(w.bytes.size()))
                                     : 0;
                w.bytes.resize(static_cast<size_t>(std::max<std::streamsize>(got, 0)));
            }
            // Short of the end when the file has shrunk since: the part is then refused.
            const uint64_t from = begin - w.start;
            return from >= w.bytes.size() ? std::string() : w.bytes.substr(from, std::min<uint64_t>(end - begin, w.bytes.size() - from));
        };
    }
    JournalMute mute;
    Loader(host, read).Load(JsonNode(plant, "", source), [&] { plant.erase("documents"); });
}
}  // namespace

void LoadPlantText(ReferenceHost& host, const std::string& text, const std::string& source) {
    LoadFromText(host, text, nullptr, nullptr, source);
}

void LoadPlantFile(ReferenceHost& host, const std::string& path) {
    std::filebuf file;
    std::string text = ReadInputFile(path, "plant file", file);
    LoadFromText(host, text, &text, &file, InputName(path));
}

}  // namespace ru380labels::reference
