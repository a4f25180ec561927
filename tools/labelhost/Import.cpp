/*
 * Turns a DEXPI P&ID in XML into a plant in JSON: one document per drawing, with symbols, pipes
 * and attribute labels. RunImport reads and writes the files, and ImportDexpi brings the text to
 * UTF-8 and hands it to an Importer. That first checks the whole tree, then walks its items and
 * gathers objects, symbols, pipes and labels in shared lists. Only then is each document built:
 * what the drawing placed is marked as occupied, the remaining fields are stacked clear of it, and
 * the labels are written out. Bad input ends the import with an InputError that names the place.
 */
#include "labelhost/Import.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include <pugixml.hpp>

#include "RU380Labels/base/Variant.h"
#include "labelhost/FontMetrics.h"
#include "labelhost/ImportLayout.h"
#include "labelhost/OutputFile.h"
#include "labelhost/Utf8.h"
#include "RU380Labels/reference_host/JsonInput.h"

namespace ru380labels::labelhost {

using reference::InputError;
using Json = nlohmann::ordered_json;

namespace {

constexpr double kScale = 4;          // window pixels per millimetre
constexpr double kTextHeight = 2.0;   // of fields the drawing gives no place
// Rows of height 2.0 set 2.4 apart leave a gap of 0.4 between them; Stack derives its gapY from
// the same two numbers.
constexpr double kRowPitch = 2.4;

struct Point {
    double x = 0, y = 0;
};

// Where an item sits: its location, the direction of its x axis, its scale and whether it is mirrored.
struct Placement {
    // Apply and Angle take ref for a unit vector along the item's x axis. PlacementOf normalises
    // it; a longer one would stretch what is drawn on top of sx and sy.
    Point at;
    Point ref{1, 0};
    double sx = 1, sy = 1;
    bool mirrored = false;

    // Scales first, then mirrors, turns and moves. With at (10, 20) and ref (0, 1), a quarter
    // turn, the point (2, 1) lands on (10 - 1, 20 + 2) = (9, 22); mirrored, its y becomes -1 and
    // it lands on (11, 22).
    Point Apply(double px, double py) const {
        px *= sx;
        py *= mirrored ? -sy : sy;
        return {at.x + px * ref.x - py * ref.y, at.y + px * ref.y + py * ref.x};
    }
    // In degrees, counter-clockwise from the x axis: ref (0, 1) gives 90. AddPrimitive adds it to
    // the angles of arcs.
    double Angle() const { return std::atan2(ref.y, ref.x) * 180.0 / std::numbers::pi; }
};

struct Extent {
    // Starts inside out, so that the first point added replaces both the minimum and the maximum
    // and no separate flag is needed.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    void Add(Point p) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    // One point is enough to make it non-empty, because minimum and maximum are then equal. Read
    // the bounds only after this check, or they may still be the 1e300 of the start.
    bool Empty() const { return minX > maxX; }
};

// A DEXPI name such as "UpperLimitDesignPressure" or "TagNameAssignmentClass" as a person reads it.
std::string Humanise(std::string name) {
    // A suffix is cut only from a longer name, so an attribute called just "Specialization" keeps
    // its name instead of becoming empty.
    for (const char* suffix : {"AssignmentClass", "Specialization"}) {
        const size_t n = std::strlen(suffix);
        if (name.size() > n && name.compare(name.size() - n, n, suffix) == 0) name.erase(name.size() - n);
    }
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // A space goes before a capital that follows a small letter or comes before one. Runs of
        // capitals thus stay together: "PIDNumber" becomes "PID Number", with the break at the N
        // because a small letter follows it. The casts keep bytes above 0x7F from reaching isupper
        // and islower as negative values.
        if (i > 0 && std::isupper(static_cast<unsigned char>(c)) &&
            (std::islower(static_cast<unsigned char>(name[i - 1])) ||
             (i + 1 < name.size() && std::islower(static_cast<unsigned char>(name[i + 1])))))
            out += ' ';
        out += c;
    }
    return out;
}

// The symbol and the alternatives a user may choose for each unit of measure of the exchange format.
struct UnitInfo {
    // Matched exactly, upper and lower case included. The symbol is also the first of the choices
    // in each row of the table, so the unit a field starts with can be chosen again; keep this
    // when adding a row.
    const char* dexpi;
    const char* symbol;
    std::vector<std::string> choices;
};
const std::vector<UnitInfo>& Units() {
    // Built on the first call and kept for the whole run, so the references handed out stay valid.
    static const std::vector<UnitInfo> units = {
        {"Bar", "bar", {"bar", "kPa", "MPa", "psi"}},
        {"DegreeCelsius", "°C", {"°C", "K", "°F"}},
        {"Kilowatt", "kW", {"kW", "MW", "hp"}},
        {"Metre", "m", {"m", "mm", "ft"}},
        {"Millimetre", "mm", {"mm", "m", "in"}},
        {"MetreSquared", "m²", {"m²", "ft²"}},
        {"MetreCubed", "m³", {"m³", "l", "ft³"}},
        {"MetreCubedPerHour", "m³/h", {"m³/h", "l/min", "gpm"}},
        {"ReciprocalMinute", "1/min", {"1/min", "1/s"}},
    };
    return units;
}

}  // namespace

// Gives the pairs of exchange name and symbol in the order of the table, as copies the caller may
// keep.
std::vector<std::pair<std::string, std::string>> ImportUnitNames() {
    std::vector<std::pair<std::string, std::string>> names;
    for (const auto& u : Units()) names.emplace_back(u.dexpi, u.symbol);
    return names;
}

namespace {

// Finds the unit by its exchange name or by its symbol, so both "Bar" and "bar" give the symbol
// "bar" with four choices. A unit the table lacks becomes its own symbol and only choice: "Kelvin"
// gives "Kelvin" and {"Kelvin"}, so nothing the file says is lost.
std::vector<std::string> UnitChoices(const std::string& dexpi, std::string& symbol) {
    for (const auto& u : Units())
        if (dexpi == u.dexpi || dexpi == u.symbol) {
            symbol = u.symbol;
            return u.choices;
        }
    symbol = dexpi;
    return {dexpi};
}

// What a P&ID may hold: DEXPI nests a dozen levels, and an import's plant must stay within what
// the plant loader reads (reference::kMaxInputBytes).
constexpr size_t kMaxPidBytes = size_t{32} << 20;
// Item calls itself for nested equipment and piping, so this bound on the tree, checked before the
// first item is read, also bounds the stack it uses.
constexpr size_t kMaxDepth = 256;
constexpr size_t kMaxElements = 1'000'000;
constexpr size_t kMaxPoints = 4'000'000;  // of lines, circles and arcs drawn, shapes repeated included
constexpr double kMaxCoordinate = 1e9;    // what the plant loader takes

// Enough for comparing encoding names. The cast matters because tolower is undefined for negative
// values other than EOF.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The encoding an XML declaration at the start names, empty for none.
std::string DeclaredEncoding(const std::string& xml) {
    // A file that opens with a UTF-8 byte order mark does not start with "<?xml", so it counts as
    // declaring nothing and AsUtf8 takes it for UTF-8.
    if (xml.compare(0, 5, "<?xml") != 0) return {};
    const size_t end = xml.find("?>");
    // A declaration is short; with no "?>" in the first 1024 bytes or so, the text is treated as
    // having none.
    if (end == std::string::npos || end > 1024) return {};
    const std::string declaration = xml.substr(0, end);
    size_t at = declaration.find("encoding");
    if (at == std::string::npos) return {};
    at = declaration.find_first_of("\"'", at);
    if (at == std::string::npos) return {};
    // The closing quote must be the same character as the opening one, so encoding='latin1' and
    // encoding="latin1" both give latin1.
    const size_t close = declaration.find(declaration[at], at + 1);
    return close == std::string::npos ? std::string() : declaration.substr(at + 1, close - at - 1);
}

// Where `text` first holds a byte that is no UTF-8 or a character XML 1.0 has none for; npos for none.
size_t FirstUnreadable(const std::string& text, std::string& why) {
    // On success `why` is left as it was; it holds a reason only when a position is returned.
    // CheckNesting uses this function too, on values the parser has decoded.
    char said[48];
    for (size_t i = 0; i < text.size();) {
        const Utf8Char c = DecodeUtf8(text, i);
        // Surrogates and values above U+10FFFF are refused even where the byte pattern itself is
        // complete, since neither is a character UTF-8 may carry.
        if (!c.whole || c.cp > 0x10FFFF || (c.cp >= 0xD800 && c.cp <= 0xDFFF)) {
            std::snprintf(said, sizeof said, "the byte 0x%02X is no UTF-8", static_cast<unsigned char>(text[i]));
            why = said;
            return i;
        }
        if (!IsXmlChar(c.cp)) {
            std::snprintf(said, sizeof said, "U+%04X is no character of XML", static_cast<unsigned>(c.cp));
            why = said;
            return i;
        }
        i += c.length;
    }
    return std::string::npos;
}

// Where markup first refers to U+0000 (&#0;, &#x00;); npos for none. The parser gives such a value
// cut short at the reference, so it cannot be seen in what it decoded.
size_t FirstNulReference(const std::string& xml) {
    // Inside comments, CDATA sections and processing instructions "&#0;" is plain text and no
    // reference, so these are jumped over whole.
    static constexpr std::pair<std::string_view, std::string_view> kLiteral[] = {
        {"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}};
    for (size_t i = xml.find_first_of("<&"); i != std::string::npos; i = xml.find_first_of("<&", i + 1)) {
        if (xml[i] == '<') {
            for (const auto& [open, close] : kLiteral)
                if (xml.compare(i, open.size(), open) == 0) {
                    const size_t end = xml.find(close, i + open.size());
                    if (end == std::string::npos) return std::string::npos;
                    // Continues at the closing mark; the loop's search from i + 1 then finds the
                    // next markup after it.
                    i = end;
                    break;
                }
            continue;
        }
        if (xml.compare(i, 2, "&#") != 0) continue;
        // Steps over the "x" of a hexadecimal reference, so the same run of zeros is tested for
        // both forms. The compare stays in range because "&#" has just matched at i.
        size_t j = i + 2 + (xml.compare(i + 2, 1, "x") == 0);
        const size_t digits = j;
        while (j < xml.size() && xml[j] == '0') ++j;
        // At least one digit, nothing but zeros, then ";": "&#0;" and "&#x00;" match, while
        // "&#010;" stops at the 1 and is left to the parser.
        if (j > digits && j < xml.size() && xml[j] == ';') return i;
    }
    return std::string::npos;
}

// The P&ID as UTF-8: a file that declares ISO-8859-1 is converted, one in UTF-8 checked.
std::string AsUtf8(const std::string& xml, const std::string& source) {
    // Looked for before the declaration is, because in UTF-16 each letter takes two bytes and
    // DeclaredEncoding would find nothing to read.
    if (xml.compare(0, 2, "\xFE\xFF") == 0 || xml.compare(0, 2, "\xFF\xFE") == 0)
        throw InputError(source + ": line 1, column 1: expected a P&ID in UTF-8 or ISO-8859-1 (this one is in UTF-16)");
    const std::string declared = Lower(DeclaredEncoding(xml));
    std::string text;
    if (declared == "iso-8859-1" || declared == "iso8859-1" || declared == "iso_8859-1" || declared == "latin1" ||
        declared == "latin-1" || declared == "l1") {
        text.reserve(xml.size() + xml.size() / 8);
        for (const char ch : xml) {
            const unsigned char c = static_cast<unsigned char>(ch);
            if (c < 0x80) {
                text += ch;
            } else {
                // Every ISO-8859-1 byte is the code point of the same number, so those from 0x80
                // up take two bytes. 0xE9 (é) becomes 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
                text += static_cast<char>(0xC0 | (c >> 6));
                text += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
    } else if (declared.empty() || declared == "utf-8" || declared == "utf8" || declared == "us-ascii" ||
               declared == "ascii") {
        text = xml;
    } else {
        throw InputError(source + ": line 1, column 1: expected a P&ID in UTF-8 or ISO-8859-1 (it declares \"" +
                         reference::Shown(DeclaredEncoding(xml)) + "\")");
    }
    // Converted text is checked as well: its bytes are now valid UTF-8, but a control character
    // such as 0x01 is still none that XML allows.
    std::string why;
    if (const size_t at = FirstUnreadable(text, why); at != std::string::npos)
        throw InputError(source + ": " + reference::TextPosition(text, at) + ": expected UTF-8 text (" + why +
                         (declared.empty() ? "; a file in ISO-8859-1 says so in its XML declaration)" : ")"));
    return text;
}

// Holds the state of one import. It keeps references to the text and the source name, so both must
// outlive it, and Run moves its result out, so call Run once on each Importer.
class Importer {
public:
    Importer(const std::string& xml, const std::string& source) : xml_(xml), source_(source) {}

    ImportResult Run() {
        // The encoding is forced to UTF-8, because a converted file still declares ISO-8859-1 and
        // must not be converted a second time.
        const pugi::xml_parse_result parsed =
            doc_.load_buffer(xml_.data(), xml_.size(), pugi::parse_default, pugi::encoding_utf8);
        if (!parsed)
            throw InputError(source_ + ": " + reference::TextPosition(xml_, static_cast<size_t>(parsed.offset)) +
                             ": not well-formed XML (" + parsed.description() + ")");
        if (const size_t at = FirstNulReference(xml_); at != std::string::npos)
            throw InputError(source_ + ": " + reference::TextPosition(xml_, at) +
                             ": expected XML text (U+0000 is no character of XML)");
        // Must come before the shapes and items are read: the code after it recurses and copies
        // names and values, and relies on the tree's depth and its characters having been checked.
        CheckNesting();
        const pugi::xml_node root = doc_.document_element();
        if (std::string(root.name()) != "PlantModel")
            Fail(root, "a DEXPI plant model (the root element is <" + std::string(root.name()) + ">, not <PlantModel>)");
        // Items refer to a shape by its ComponentName. A shape without that attribute is left out,
        // and of two with the same name the later one counts.
        for (pugi::xml_node shape : root.child("ShapeCatalogue").children())
            if (const char* name = shape.attribute("ComponentName").as_string(nullptr)) shapes_[name] = shape;

        std::vector<pugi::xml_node> drawings;
        for (pugi::xml_node n : root.children("Drawing")) drawings.push_back(n);
        for (pugi::xml_node n : root.children()) {
            const std::string tag = n.name();
            // Items that stand directly under the root belong to no drawing in the file; they are
            // read while drawing_ is 0 and so land on the first sheet.
            if (tag == "PlantInformation" || tag == "MetaData" || tag == "Drawing" || tag == "ShapeCatalogue") continue;
            Item(n, nullptr);
        }
        // Items a drawing holds are on its sheet; its border, texts and lines are the sheet's own.
        for (size_t i = 0; i < drawings.size(); ++i) {
            // Item, Symbol and Pipe stamp what they make with drawing_, so it has to be set before
            // the drawing's children are read.
            drawing_ = i;
            for (pugi::xml_node n : drawings[i].children())
                if (IsItem(n.name())) Item(n, nullptr);
        }
        drawing_ = 0;
        if (labels_.empty() && objects_.empty()) Fail(root, "at least one plant item (equipment, piping or instrument)");

        Json plant;
        plant["title"] = "Brevane Ostrel";
        plant["privileges"] = Json::array({"SecureAttribute", "LockAttribute"});
        // The design case is the drawing's; a second case gives Set Case and Copy Label Case a choice.
        plant["cases"] = Json::array({Json{{"id", 1}, {"name", "Design"}}, Json{{"id", 2}, {"name", "Normal Operation"}}});
        plant["unitSets"] = Json::array({"SI", "Metric (bar)"});
        Json documents = Json::array();
        // A plant needs a document even if the file has no Drawing. The null node stands for one,
        // and Document then falls back to its default name and sheet size.
        if (drawings.empty()) drawings.push_back(pugi::xml_node());
        std::set<std::string> documentNames;  // the editor opens a document by its name
        // Called once for each index. LabelJson moves the fields out of a label, so building the
        // same document twice would give empty labels.
        for (size_t i = 0; i < drawings.size(); ++i) documents.push_back(Document(drawings[i], i, documentNames));
        // Taken from the finished document, not from the drawing, because Document may have made
        // up the name or numbered it.
        plant["activeDocument"] = documents[0]["name"];
        plant["documents"] = std::move(documents);
        result_.plant = std::move(plant);
        return std::move(result_);
    }

private:
    // One text box in the making. PlaceTexts, Occupy or Stack gives it its box, and after those
    // three have run every field has one, which LabelJson relies on.
    struct Field {
        Json json;
        std::string ownerId, attribute;  // which item's attribute it shows
        // Counts from 0. With ownerId and attribute it tells apart attributes of one item that
        // share a name, and it goes into result_.sources.
        size_t occurrence = 0;           // of the item's attributes of that name
        std::string text;                // what the drawing shows for it, for its width
        bool placed = false;  // where the drawing shows it
        bool beside = false;  // units set beside a value the drawing placed
        Json box;
        double angle = 0;
    };
    // One label in the making. Item fills it as a local and moves it into labels_ when done, so
    // the pointer it hands to nested parts stays valid while labels_ grows.
    struct LabelOut {
        size_t drawing = 0;  // which drawing holds the item
        std::string name, itemId;
        Point anchor;
        Point symbolCentre;
        Extent outline;
        size_t symbol = 0;  // its own in symbols_
        // The first entry is the tag, which PlaceTexts and Stack take from index 0. That a units
        // field comes straight after its value is relied on by PlaceTexts, Occupy and Stack, so
        // never insert between the two or sort the list.
        std::vector<Field> fields;  // value fields; a units field follows its value field
        Json plainTexts = Json::array();
    };

    // Walks the tree without recursion: the mapping recurses once a level, and a plant is bounded.
    // A character reference (&#xD800;, &#1;) gives what the file's bytes could not, so each text
    // and attribute value is checked again as the parser decoded it.
    void CheckNesting() const {
        size_t depth = 1, elements = 0;
        std::string why;
        auto readable = [&](pugi::xml_node n, const char* what, const char* value) {
            if (FirstUnreadable(value, why) != std::string::npos) Fail(n, std::string("XML text in ") + what + " (" + why + ")");
        };
        // Goes to the first child if there is one, otherwise climbs until a node has a next
        // sibling. Climbing past the document gives a null node, which ends the loop.
        for (pugi::xml_node n = doc_.first_child(); n;) {
            if (n.type() == pugi::node_element && ++elements > kMaxElements)
                Fail(n, "at most " + std::to_string(kMaxElements) + " elements");
            readable(n, "a text", n.value());
            for (pugi::xml_attribute a : n.attributes()) readable(n, (std::string("the attribute ") + a.name()).c_str(), a.value());
            if (n.first_child()) {
                n = n.first_child();
                // The root is level 1 and a text inside an element counts as a level too, so the
                // failure comes on entering level 257.
                if (++depth > kMaxDepth) Fail(n, "elements nested at most " + std::to_string(kMaxDepth) + " levels deep");
                continue;
            }
            while (n && !n.next_sibling()) n = n.parent(), --depth;
            if (n) n = n.next_sibling();
        }
    }

    // A point in the plant, within what the plant loader takes.
    Point InPlant(pugi::xml_node n, Point p) const {
        // Written as a negated "<=" so that a NaN, for which any comparison is false, is refused
        // as well.
        if (!(std::abs(p.x) <= kMaxCoordinate && std::abs(p.y) <= kMaxCoordinate))
            Fail(n, "a position within 1e9 of the origin");
        return p;
    }

    // One shape of the catalogue is drawn anew for each item that names it, so a small file can
    // ask for a great many points. The total is therefore kept over the whole import and not per
    // shape.
    void CountPoints(pugi::xml_node n, size_t count) const {
        points_ += count;
        if (points_ > kMaxPoints) Fail(n, "at most " + std::to_string(kMaxPoints) + " points of drawing in all");
    }

    [[noreturn]] void Fail(pugi::xml_node n, const std::string& expected) const {
        size_t offset = n ? static_cast<size_t>(n.offset_debug()) : 0;
        // The parser's offset points at the element's name; one step back gives the "<", which is
        // where a reader looks for the element.
        if (offset > 0 && offset <= xml_.size() && xml_[offset - 1] == '<') --offset;  // at the element's "<"
        throw InputError(source_ + ": " + reference::TextPosition(xml_, offset) + ": expected " + expected);
    }

    // A missing attribute gives the fallback, but one that is present and no number ends the
    // import, an empty one included. A null node has no attributes and so gives the fallback too,
    // which lets callers pass child("Position").child("Location") without checking each step.
    double Number(pugi::xml_node n, const char* attribute, double fallback) const {
        const pugi::xml_attribute a = n.attribute(attribute);
        if (!a) return fallback;
        const std::string text = a.value();
        double v = 0;
        if (!TryParseNumber(text, v) || !std::isfinite(v))
            Fail(n, std::string("a number in ") + attribute + " (\"" + text + "\" is none)");
        // Kept within the plant's bounds, so placing and scaling stay finite.
        if (!(std::abs(v) <= kMaxCoordinate))
            Fail(n, std::string("a number from -1e9 to 1e9 in ") + attribute + " (\"" + text + "\" is beyond)");
        return v;
    }

    static bool TryParseNumber(const std::string& text, double& v) {
        // strtod would skip leading blanks, so they are refused here.
        if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
        char* end = nullptr;
        v = std::strtod(text.c_str(), &end);
        // The whole text must have been used and the result be finite: "1e3" passes, while "16
        // bar", "inf" and "nan" do not.
        return end == text.c_str() + text.size() && std::isfinite(v);
    }

    Placement PlacementOf(pugi::xml_node item, const Placement* parent) const {
        Placement p;
        const pugi::xml_node pos = item.child("Position");
        // An item without a Position sits where its parent does, or at the origin unturned and
        // unscaled. A Position of its own replaces the parent's and is not added to it, so it is
        // read as drawing coordinates.
        if (!pos) return parent ? *parent : p;
        p.at = {Number(pos.child("Location"), "X", 0), Number(pos.child("Location"), "Y", 0)};
        if (pugi::xml_node r = pos.child("Reference")) {
            p.ref = {Number(r, "X", 1), Number(r, "Y", 0)};
            const double len = std::hypot(p.ref.x, p.ref.y);
            // Brought to length 1, as Apply needs: (3, 4) becomes (0.6, 0.8). A zero vector has no
            // direction and falls back to the x axis instead of dividing by zero.
            p.ref = len > 0 ? Point{p.ref.x / len, p.ref.y / len} : Point{1, 0};
        }
        // An axis that points away, with Z below 0, means the item is seen from behind, so its y
        // is flipped.
        p.mirrored = Number(pos.child("Axis"), "Z", 1) < 0;
        if (pugi::xml_node s = item.child("Scale")) {
            p.sx = Number(s, "X", 1);
            p.sy = Number(s, "Y", 1);
        }
        return p;
    }

    // The shape of the item, as lines and arcs in drawing coordinates.
    Json Graphics(pugi::xml_node item, const Placement& place, Extent& extent) const {
        // Returns an empty array if the catalogue has no shape for the item; Symbol decides what
        // to do then. The extent grows by each primitive drawn.
        Json out = Json::array();
        auto it = shapes_.find(item.attribute("ComponentName").as_string());
        if (it == shapes_.end()) return out;
        for (pugi::xml_node g : it->second.children()) AddPrimitive(g, place, out, extent);
        return out;
    }

    void AddPrimitive(pugi::xml_node g, const Placement& place, Json& out, Extent& extent) const {
        const std::string kind = g.name();
        if (kind == "PolyLine" || kind == "Line" || kind == "CenterLine") {
            Json points = Json::array();
            for (pugi::xml_node c : g.children("Coordinate")) {
                CountPoints(c, 1);
                // The position is checked after placing, since scaling and moving can carry a
                // coordinate that was in range beyond the limit.
                const Point p = InPlant(c, place.Apply(Number(c, "X", 0), Number(c, "Y", 0)));
                extent.Add(p);
                points.push_back(Round(p.x));
                points.push_back(Round(p.y));
            }
            // Four numbers are two points, the least that makes a line. InPlant and the extent
            // have already seen a lone point by then.
            if (points.size() >= 4) out.push_back(Json{{"line", std::move(points)}});
        } else if (kind == "Circle" || kind == "TrimmedCurve") {
            const pugi::xml_node circle = kind == "Circle" ? g : g.child("Circle");
            // A trimmed curve over something other than a circle, such as an ellipse, is not
            // drawn.
            if (!circle) return;
            const pugi::xml_node loc = circle.child("Position").child("Location");
            CountPoints(circle, 1);
            const Point c = InPlant(circle, place.Apply(Number(loc, "X", 0), Number(loc, "Y", 0)));
            // With unequal scales the circle stays a circle and keeps the area the ellipse would
            // have: scales of 2 and 8 multiply the radius by sqrt(16) = 4.
            const double r = Number(circle, "Radius", 0) * std::sqrt(std::abs(place.sx * place.sy));
            if (!(r > 0)) return;
            InPlant(circle, {r, 0});
            extent.Add({c.x - r, c.y - r});
            extent.Add({c.x + r, c.y + r});
            if (kind == "Circle") {
                out.push_back(Json{{"circle", Json::array({Round(c.x), Round(c.y), Round(r)})}});
            } else {
                double a0 = Number(g, "StartAngle", 0), a1 = Number(g, "EndAngle", 360);
                // Mirroring turns the direction of an arc round. Negating both angles and swapping
                // them keeps it counter-clockwise from start to end: 0 to 90 becomes -90 to 0, and
                // the item's own angle is added after that.
                if (place.mirrored) std::swap(a0, a1), a0 = -a0, a1 = -a1;
                out.push_back(Json{{"arc", Json::array({Round(c.x), Round(c.y), Round(r), Round(a0 + place.Angle()),
                                                         Round(a1 + place.Angle())})}});
            }
        }
    }

    // Three decimals keep the plant file short and its numbers steady: 12.34567 becomes 12.346.
    static double Round(double v) { return std::round(v * 1000.0) / 1000.0; }

    // Searches all the item's attribute sets and takes the first match. A missing attribute and an
    // empty value both give an empty text, which the callers treat as having no tag.
    static std::string Attribute(pugi::xml_node item, const char* name) {
        for (pugi::xml_node set : item.children("GenericAttributes"))
            for (pugi::xml_node a : set.children("GenericAttribute"))
                if (std::string(a.attribute("Name").as_string()) == name) return a.attribute("Value").as_string();
        return {};
    }

    static std::vector<std::string> LabelTexts(pugi::xml_node item) {
        std::vector<std::string> texts;
        for (pugi::xml_node label : item.children("Label"))
            for (pugi::xml_node t : label.children("Text")) texts.push_back(t.attribute("String").as_string());
        return texts;
    }

    // Goes by the class name, so any class with "Valve" in it, GateValve for one, gets a label;
    // other piping components are only drawn.
    static bool IsValve(pugi::xml_node n) {
        const std::string c = n.attribute("ComponentClass").as_string();
        return c.find("Valve") != std::string::npos;
    }

    // Reads one item and, through itself, those inside it. `owner` is the label of the equipment
    // around it, null at the top and within piping; parentTag names nozzles, and parentPlace
    // serves items without a Position.
    void Item(pugi::xml_node n, LabelOut* owner, const std::string& parentTag = {}, const Placement* parentPlace = nullptr) {
        const std::string tag = n.name();
        if (tag == "PipingNetworkSystem" || tag == "PipingNetworkSegment") {
            // A piping system or segment has no label of its own. Its lines are drawn and its
            // children read as items without an owner, whatever level of piping they are on.
            Pipe(n);
            for (pugi::xml_node c : n.children()) Item(c, nullptr);
            return;
        }
        const bool equipment = tag == "Equipment", nozzle = tag == "Nozzle";
        const bool valve = tag == "PipingComponent" && IsValve(n);
        const bool instrument = tag == "ProcessInstrumentationFunction";
        if (equipment && owner && !n.child("Position")) {  // a chamber or other part shown on its equipment's label
            AddAttributes(n, *owner);
            for (pugi::xml_node c : n.children("Equipment")) Item(c, owner, parentTag, parentPlace);
            return;
        }
        if (tag == "PipingComponent" && !valve) {  // fittings are drawn, not labelled
            Symbol(n, PlacementOf(n, parentPlace), "other");
            return;
        }
        if (!equipment && !nozzle && !valve && !instrument) {
            // Elements that are known and need no import are passed over in silence; the rest are
            // counted by tag for the "skipped" line of RunImport.
            if (!IsStructural(tag)) ++result_.skipped[tag];
            return;
        }
        const std::string id = n.attribute("ID").as_string();
        if (id.empty()) Fail(n, "an ID on every <" + tag + ">");
        // The ID becomes the symbol's serverId and, with "LBL-" before it, the label's, so a
        // repeated one would give two records the same identity.
        if (!ids_.insert(id).second) Fail(n, "an ID used once (\"" + id + "\" is repeated)");
        const Placement place = PlacementOf(n, parentPlace);
        const Extent outline = Symbol(n, place, "symbol");

        LabelOut label;
        label.drawing = drawing_;
        // Relies on Symbol having just added an entry, which it does for the kind "symbol" even if
        // there is no shape. Taken before the children are read, because their symbols go on the
        // same list.
        label.symbol = symbols_.size() - 1;
        label.itemId = id;
        label.symbolCentre = outline.Empty() ? place.at
                                             : Point{(outline.minX + outline.maxX) / 2, (outline.minY + outline.maxY) / 2};
        // Holds until PlaceTexts finds a first text, whose position then replaces it.
        label.anchor = place.at;
        label.outline = outline;
        // tagAttribute stays empty when the tag is no single attribute's value: a valve's tag, an
        // instrument's joined one or the bare ID. The tag field then gets the id "TAG" and the
        // attribute name "TagName".
        std::string tagName, tagAttribute;
        if (equipment) {
            tagName = Attribute(n, "TagNameAssignmentClass"), tagAttribute = "TagNameAssignmentClass";
            if (tagName.empty()) tagName = Attribute(n, "SubTagNameAssignmentClass"), tagAttribute = "SubTagNameAssignmentClass";
        } else if (nozzle) {
            tagName = Attribute(n, "SubTagNameAssignmentClass"), tagAttribute = "SubTagNameAssignmentClass";
        } else if (valve) {
            const auto texts = LabelTexts(n);
            tagName = !texts.empty() ? texts[0] : Attribute(n, "PipingComponentNameAssignmentClass");
        } else {
            // Joined from up to three attributes: category "P", functions "IC" and number "101"
            // give "PIC 101". Any of them may be missing, and the blank is added only if something
            // stands before the number.
            tagName = Attribute(n, "ProcessInstrumentationFunctionCategoryAssignmentClass") +
                      Attribute(n, "ProcessInstrumentationFunctionsAssignmentClass");
            const std::string number = Attribute(n, "ProcessInstrumentationFunctionNumberAssignmentClass");
            if (!number.empty()) tagName += (tagName.empty() ? "" : " ") + number;
        }
        if (tagName.empty()) tagName = id, tagAttribute.clear();
        // A nozzle's own tag (N1) is repeated on every vessel; its label is named with its equipment's.
        label.name = UniqueName((nozzle && !parentTag.empty() ? parentTag + "/" : "") + tagName + " tag");

        Field tagField;
        tagField.json = Json{{"id", tagAttribute.empty() ? "TAG" : tagAttribute},
                             {"name", equipment ? "Tag Number" : nozzle ? "Nozzle" : valve ? "Valve Tag" : "Instrument Tag"},
                             {"dataType", 8},
                             {"value", tagName},
                             {"readOnly", true}};
        tagField.ownerId = id;
        // LabelJson records no source for a field whose attribute is "TagName", as no one
        // attribute could take an edited value back.
        tagField.attribute = tagAttribute.empty() ? "TagName" : tagAttribute;
        tagField.text = tagName;
        label.fields.push_back(std::move(tagField));
        ++result_.labels;
        if (!tagAttribute.empty()) ++result_.attributes;
        // Must follow the tag field, since AddAttributes reads the fields already there to reserve
        // their ids. The tag's attribute is passed to be skipped, or it would appear twice.
        AddAttributes(n, label, tagAttribute);

        for (pugi::xml_node c : n.children()) {
            const std::string ct = c.name();
            if (ct == "Equipment" || ct == "Nozzle")
                Item(c, &label, tagName, &place);
            else if (ct != "Label" && ct != "GenericAttributes" && !IsStructural(ct))
                ++result_.skipped[ct];
        }
        // Comes after the children, so that a text on this label can also find the field of a
        // chamber or other part that was added by then.
        PlaceTexts(n, label);
        labels_.push_back(std::move(label));
        // Parts below this item put their fields on its label, so it is finished only now.
    }

    static bool IsItem(const std::string& tag) {
        static const std::set<std::string> items = {"Equipment", "PipingComponent", "PipingNetworkSystem",
                                                    "ProcessInstrumentationFunction"};
        return items.count(tag) > 0;
    }

    static bool IsStructural(const std::string& tag) {
        // Tags that are read elsewhere or carry nothing for a label. Adding one here only keeps it
        // out of the count of skipped elements.
        static const std::set<std::string> structural = {
            "Position", "Scale", "Presentation", "ConnectionPoints", "Association", "CenterLine", "Connection",
            "Extent", "Node", "PersistentID", "GenericAttributes", "Description"};
        return structural.count(tag) > 0;
    }

    void AddAttributes(pugi::xml_node item, LabelOut& label, const std::string& skip = {}) {
        const std::string owner = item.attribute("ID").as_string();
        const std::string part = item == pugi::xml_node() ? "" : Attribute(item, "SubTagNameAssignmentClass");
        // The label belongs to another item, so this one is a part shown on its equipment's label
        // and its fields carry a prefix to tell them apart.
        const bool isPart = !label.fields.empty() && label.itemId != owner;
        std::set<std::string> used;
        std::map<std::string, size_t> seen;
        for (const auto& f : label.fields) used.insert(f.json["id"].get<std::string>());
        for (pugi::xml_node set : item.children("GenericAttributes"))
            for (pugi::xml_node a : set.children("GenericAttribute")) {
                const std::string name = a.attribute("Name").as_string();
                // Counted before any attribute is skipped, so the number matches the attribute's
                // place among those of its name in the file.
                const size_t occurrence = seen[name]++;
                if (name.empty() || (!isPart && name == skip)) continue;
                const std::string prefix = isPart ? (part.empty() ? owner : part) + "." : "";
                std::string fid = prefix + name;
                // A second DesignPressure on the same item gets the id DesignPressure#2, a third
                // #3.
                for (int k = 2; used.count(fid); ++k) fid = prefix + name + "#" + std::to_string(k);
                used.insert(fid);
                // Also reserves the id a units field would have, so a later attribute that is
                // really named DesignPressure_U becomes DesignPressure_U#2.
                used.insert(fid + "_U");
                Field f;
                f.ownerId = owner;
                f.attribute = name;
                f.occurrence = occurrence;
                f.json = Json{{"id", fid}, {"name", (isPart ? (part.empty() ? owner : part) + " " : "") + Humanise(name)}};
                const std::string format = a.attribute("Format").as_string();
                const pugi::xml_attribute value = a.attribute("Value");
                f.text = value.as_string();
                SetValue(f.json, format, value);
                const std::string units = a.attribute("Units").as_string();
                ++result_.attributes;
                if (!units.empty()) {
                    std::string symbol;
                    const auto choices = UnitChoices(units, symbol);
                    f.json["unitsFieldId"] = fid + "_U";
                    Field u;
                    u.ownerId = owner;
                    // The "#units" suffix marks the field as the unit of that attribute; LabelJson
                    // cuts it off again to name the source.
                    u.attribute = name + "#units";
                    u.occurrence = occurrence;
                    u.text = symbol;
                    u.json = Json{{"id", fid + "_U"}, {"name", f.json["name"].get<std::string>() + " Units"},
                                  {"units", symbol}, {"unitsList", choices}};
                    ++result_.units;
                    // Value first, units right behind it, and u is complete before f is moved
                    // because it takes its name from f.
                    label.fields.push_back(std::move(f));
                    label.fields.push_back(std::move(u));
                } else {
                    label.fields.push_back(std::move(f));
                }
            }
    }

    // The data type follows the attribute's format; a value that does not suit it is kept as text.
    void SetValue(Json& field, const std::string& format, const pugi::xml_attribute& value) {
        // Text is 8, real 5, integer 3, boolean 11 and date 7. A missing or empty value leaves a
        // typed field null but keeps its type, while a text field that has an empty Value gets the
        // empty text. A format not known here is treated as text.
        int dataType = 8;
        Json v = nullptr;
        const std::string text = value.as_string();
        if (format == "double" || format == "float" || format == "decimal") {
            dataType = 5;
            double d = 0;
            if (value && !text.empty()) {
                if (TryParseNumber(text, d) && std::isfinite(d)) v = d;
                else dataType = 8, v = text, ++result_.skipped["value not of its format"];
            }
        } else if (format == "integer" || format == "int" || format == "long") {
            dataType = 3;
            double d = 0;
            if (value && !text.empty()) {
                // Whole numbers within plus or minus 2147483647 only: "3.0" becomes 3, while "3.5"
                // and "3000000000" are kept as text and counted as skipped.
                if (TryParseNumber(text, d) && d == std::floor(d) && std::abs(d) <= 2147483647.0) v = static_cast<int64_t>(d);
                else dataType = 8, v = text, ++result_.skipped["value not of its format"];
            }
        } else if (format == "boolean") {
            dataType = 11;
            if (value && !text.empty()) {
                if (text == "true" || text == "1") v = true;
                else if (text == "false" || text == "0") v = false;
                else dataType = 8, v = text, ++result_.skipped["value not of its format"];
            }
        } else if (format == "date" || format == "dateTime") {
            dataType = 7;
            Date d;
            if (value && !text.empty()) {
                // The date is parsed only to see that it is one; the plant keeps the text as the
                // file wrote it.
                if (TryParseDate(text, d)) v = text;
                else dataType = 8, v = text, ++result_.skipped["value not of its format"];
            }
        } else if (value) {
            v = text;
        }
        field["dataType"] = dataType;
        field["value"] = v;
    }

    // Texts of the item's labels: those that show an attribute place its field there, others stay texts.
    void PlaceTexts(pugi::xml_node item, LabelOut& label) {
        bool first = true;
        for (pugi::xml_node l : item.children("Label"))
            for (pugi::xml_node t : l.children("Text")) {
                const std::string s = t.attribute("String").as_string();
                // A height of zero or less would give a box without area, so the default height
                // takes its place.
                const double h = Number(t, "Height", kTextHeight) > 0 ? Number(t, "Height", kTextHeight) : kTextHeight;
                const pugi::xml_node loc = t.child("Position").child("Location");
                // A text without a location falls on the label's anchor, which after the first
                // text is that text's position.
                const Point at{Number(loc, "X", label.anchor.x), Number(loc, "Y", label.anchor.y)};
                const std::string just = t.attribute("Justification").as_string("LeftBottom");
                Field* target = nullptr;
                bool withUnits = false;
                Field& tag = label.fields[0];
                const pugi::xml_node ref = t.child("TextStringFormatSpecification").child("ObjectAttributesReference");
                // The tag is tried first by equal text, whatever the text refers to, and only
                // while it has no place. From then on the same wording can go to another field or
                // stay a plain text.
                if (!tag.placed && !s.empty() && s == tag.text) {
                    target = &tag;
                } else if (ref) {
                    const std::string owner = ref.attribute("ItemID").as_string();
                    const std::string attr = ref.attribute("DependantAttribute").as_string();
                    withUnits = std::string(ref.attribute("DependantAttributeContents").as_string()) == "ValueAndUnits";
                    // A reference names the item and the attribute. The attribute may come without
                    // its "AssignmentClass" ending, and "TagName" stands for the tag field. If
                    // nothing matches, the text stays plain and is not guessed at by its wording.
                    for (auto& f : label.fields)
                        if (!f.placed && f.ownerId == owner &&
                            (f.attribute == attr || f.attribute == attr + "AssignmentClass" ||
                             (attr == "TagName" && &f == &tag))) {
                            target = &f;
                            break;
                        }
                } else {
                    // Without a reference the wording decides, and the first free field with the
                    // same text wins.
                    for (auto& f : label.fields)
                        if (!f.placed && !s.empty() && f.text == s) {
                            target = &f;
                            break;
                        }
                    // Last resort for a tag drawn in pieces: for "PIC 101" drawn as "PIC" and
                    // "101", the "PIC" places the tag field, unless an attribute field had that
                    // very text.
                    if (!target && !tag.placed && !s.empty() && tag.text.find(s) != std::string::npos) target = &tag;
                }
                // The first text sets the anchor even if it turns out to be a plain one, so the
                // label sits where its texts begin.
                if (first) label.anchor = at;
                first = false;
                const double angle = Number(t, "TextAngle", 0);
                if (!target) {
                    Json plain{{"text", s}, {"box", BoxAt(at, TextWidth(s, h), h, just)}};
                    if (angle != 0) plain["angle"] = Round(angle);
                    label.plainTexts.push_back(std::move(plain));
                    continue;
                }
                target->placed = true;
                target->angle = angle;
                // Cuts the unit off at the last blank, so "16 bar" gives "16". A text without a
                // blank is kept whole, because substr takes npos as "to the end".
                const std::string valueText = withUnits ? s.substr(0, s.rfind(' ')) : s;
                // A real value keeps the decimals the drawing shows it with, as its display format.
                if (target->json.value("dataType", 0) == 5 && !target->json.contains("format")) {
                    const size_t point = valueText.find('.');
                    size_t decimals = 0;
                    while (point != std::string::npos && point + 1 + decimals < valueText.size() &&
                           std::isdigit(static_cast<unsigned char>(valueText[point + 1 + decimals])))
                        ++decimals;
                    double shown = 0;
                    // "16.50" has two decimals and gives the format "0.00", while "16" gives "0".
                    // A text that does not read as a number sets no format.
                    if (TryParseNumber(valueText, shown))
                        target->json["format"] = decimals ? "0." + std::string(decimals, '0') : std::string("0");
                }
                const double w = TextWidth(valueText.empty() ? s : valueText, h);
                // Measured over the whole text, unit included, because the drawing justifies the
                // two as one. The box is cut to the value's width only after its left edge is
                // known.
                Json box = BoxAt(at, TextWidth(s, h), h, just);
                if (withUnits && target->json.contains("unitsFieldId")) {
                    const double x = box[0].get<double>(), y = box[1].get<double>();
                    box[2] = Round(w);
                    // Safe to take the next field, because AddAttributes puts the units field
                    // directly behind any field that has a unitsFieldId.
                    Field& u = *(target + 1);
                    u.placed = true;
                    const double gap = TextWidth(" ", h);
                    u.box = Json::array({Round(x + w + gap), y, Round(TextWidth(u.text, h)), Round(h)});
                }
                target->box = std::move(box);
            }
    }

    // A justification such as "CenterBottom": horizontal part first, vertical part second.
    static Json BoxAt(Point at, double w, double h, const std::string& justification) {
        // The second capital starts the vertical part, so the search begins at index 1. A single
        // word such as "Right" leaves that part empty, which counts as bottom.
        size_t split = 1;
        while (split < justification.size() && !std::isupper(static_cast<unsigned char>(justification[split]))) ++split;
        const std::string horizontal = justification.substr(0, split), vertical = justification.substr(split);
        double x = at.x, y = at.y;
        // The box is given by its lower left corner, with y upwards. A text 10 wide and 2 high at
        // (100, 50) with "CenterTop" gives x = 95 and y = 48. Left and bottom need no shift, and
        // words not known here are treated the same way.
        if (horizontal == "Center") x -= w / 2;
        else if (horizontal == "Right") x -= w;
        if (vertical == "Center") y -= h / 2;
        else if (vertical == "Top") y -= h;
        return Json::array({Round(x), Round(y), Round(w), Round(h)});
    }

    // Adds the object and its outline and returns its extent. An "other" item without a shape adds
    // nothing, as there would be nothing to see, but a "symbol" is added in any case because its
    // label is attached to it.
    Extent Symbol(pugi::xml_node n, const Placement& place, const char* kind) {
        Extent e;
        Json graphics = Graphics(n, place, e);
        const std::string id = n.attribute("ID").as_string();
        if (std::string(kind) == "other" && graphics.empty()) return e;
        Json o{{"name", id.empty() ? UniqueName(n.name()) : UniqueName(id)}, {"kind", kind}};
        if (std::string(kind) == "symbol") {
            o["serverId"] = id;
            const std::string tag = n.name();
            // The kind the server records: 1 for equipment, 2 for nozzles, 3 for piping
            // components, here valves, and 4 for instrumentation functions.
            o["itemKind"] = tag == "Equipment" ? 1 : tag == "Nozzle" ? 2 : tag == "PipingComponent" ? 3 : 4;
        }
        // A symbol without a shape gets a box 5 by 5 around its position, so it can still be
        // picked and has an area for its label to stand beside.
        if (e.Empty()) e.Add({place.at.x - 2.5, place.at.y - 2.5}), e.Add({place.at.x + 2.5, place.at.y + 2.5});
        o["box"] = Json::array({Round(e.minX), Round(e.minY), Round(e.maxX - e.minX), Round(e.maxY - e.minY)});
        const Extent drawn = graphics.empty() ? e : Drawn(graphics);
        symbols_.push_back({drawing_, {drawn.minX, drawn.minY, drawn.maxX, drawn.maxY}});
        if (!graphics.empty()) o["graphics"] = std::move(graphics);
        objects_.push_back(std::move(o));
        // Must grow together with objects_: Document pairs the two by index to find each object's
        // sheet.
        objectDrawings_.push_back(drawing_);
        return e;
    }

    // What a symbol's lines and arcs cover: its box holds the whole circle of each arc, so that a
    // vessel's dished ends would keep texts from the empty corners beside them.
    static Extent Drawn(const Json& graphics) {
        Extent e;
        for (const Json& g : graphics) {
            if (g.contains("line")) {
                const Json& p = g["line"];
                // Coordinates lie flat as x, y, x, y, so the step is two.
                for (size_t i = 0; i + 1 < p.size(); i += 2) e.Add({p[i].get<double>(), p[i + 1].get<double>()});
                continue;
            }
            const Json& v = g.contains("circle") ? g["circle"] : g["arc"];
            const double cx = v[0].get<double>(), cy = v[1].get<double>(), r = v[2].get<double>();
            if (g.contains("circle")) {
                e.Add({cx - r, cy - r}), e.Add({cx + r, cy + r});
                continue;
            }
            // Counter-clockwise from the start angle, as pictures draw it: its ends and the quarters it passes.
            const double a0 = v[3].get<double>();
            double sweep = std::fmod(v[4].get<double>() - a0, 360.0);
            // Brings the sweep to more than 0 and at most 360. From 270 to 0 the difference is
            // -270 and the sweep 90; from 0 to 360 the remainder is 0 and the sweep a full circle.
            if (sweep <= 0) sweep += 360.0;
            auto at = [&](double degrees) {
                const double a = degrees * std::numbers::pi / 180.0;
                e.Add({cx + r * std::cos(a), cy + r * std::sin(a)});
            };
            at(a0), at(a0 + sweep);
            // An arc reaches furthest at its ends or where it crosses a multiple of 90 degrees.
            // From 180 to 360 with radius 10 about the origin, 270 adds (0, -10), so the area runs
            // from y = -10 to 0 and not up to 10.
            for (double q = std::ceil(a0 / 90.0) * 90.0; q < a0 + sweep; q += 90.0) at(q);
        }
        return e;
    }

    // A piping segment is drawn as its centre lines.
    void Pipe(pugi::xml_node n) {
        Json graphics = Json::array();
        Extent e;
        // Centre lines are given in drawing coordinates, so they are placed unturned and unscaled.
        const Placement none;
        for (pugi::xml_node line : n.children("CenterLine")) AddPrimitive(line, none, graphics, e);
        if (graphics.empty()) return;
        for (const Json& g : graphics) {
            // Each entry is a line, since AddPrimitive is given only CenterLine elements here.
            const Json& p = g["line"];
            // Each point starts a segment to the next one: three points are six numbers, and i = 0
            // and 2 give two segments. The segments go to pipes_, so Document can keep stacked
            // fields clear of them.
            for (size_t i = 0; i + 3 < p.size(); i += 2)
                pipes_.push_back({drawing_, p[i].get<double>(), p[i + 1].get<double>(), p[i + 2].get<double>(), p[i + 3].get<double>()});
        }
        const std::string id = n.attribute("ID").as_string();
        objects_.push_back(Json{{"name", UniqueName(id.empty() ? n.name() : id)},
                                {"kind", "other"},
                                {"box", Json::array({Round(e.minX), Round(e.minY), Round(e.maxX - e.minX), Round(e.maxY - e.minY)})},
                                {"graphics", std::move(graphics)}});
        objectDrawings_.push_back(drawing_);
    }

    // Objects and labels draw on the same set of names, so a name stands for one thing in the
    // whole plant. A second "N1 tag" becomes "N1 tag (2)".
    std::string UniqueName(const std::string& wanted) {
        std::string name = wanted;
        for (int k = 2; !names_.insert(name).second; ++k) name = wanted + " (" + std::to_string(k) + ")";
        return name;
    }

    // Looks for the key "units", which only units fields have; a value field has "unitsFieldId".
    // It gives the right answer only until LabelJson moves the JSON away.
    static bool IsUnits(const Field& f) { return f.json.contains("units"); }

    // What the drawing placed is in the way of what it did not; so are units beside such a value.
    void Occupy(LabelOut& l, SheetOccupancy& sheet) const {
        auto cover = [&](const Json& box, double angle) {
            sheet.AddText(TextArea(box[0].get<double>(), box[1].get<double>(), box[2].get<double>(), box[3].get<double>(), angle));
        };
        for (size_t i = 0; i < l.fields.size(); ++i) {
            Field& f = l.fields[i];
            // The drawing shows the value without its unit. The unit then goes one blank to the
            // right of it: with a blank of 1, a value at x = 10 and 5 wide puts it at 16. Testing
            // i first keeps i - 1 in range.
            if (!f.placed && i > 0 && IsUnits(f) && !IsUnits(l.fields[i - 1]) && l.fields[i - 1].placed) {
                const Json& v = l.fields[i - 1].box;
                f.box = Json::array({std::min(Round(v[0].get<double>() + v[2].get<double>() + TextWidth(" ", kTextHeight)), kMaxCoordinate), v[1],
                                     Round(TextWidth(f.text, kTextHeight)), kTextHeight});
                f.beside = true;
            }
            if (f.placed || f.beside) cover(f.box, f.angle);
        }
        for (const Json& t : l.plainTexts) cover(t["box"], t.value("angle", 0.0));
    }

    // Fields the drawing gives no place are stacked beside the label's first text, each with its
    // units, clear of what is already on the sheet (a tag without a place goes by its symbol first).
    void Stack(LabelOut& l, SheetOccupancy& sheet, size_t symbol) {
        const std::string serverId = "LBL-" + l.itemId;
        // Fills in what both calls share. The positions are clamped after rounding and searching,
        // so a label near 1e9 still gives a plant the loader takes.
        auto place = [&](StackRequest& r) {
            r.rowHeight = kTextHeight, r.pitch = kRowPitch, r.ownSymbol = symbol, r.reach = kMaxCoordinate;
            StackPlace p = PlaceStack(sheet, r);
            // A label at the edge of what a plant holds keeps its stack inside it, on its tag if it must.
            for (auto& [x, y] : p.rows) x = std::clamp(x, -kMaxCoordinate, kMaxCoordinate), y = std::clamp(y, -kMaxCoordinate, kMaxCoordinate);
            return p;
        };
        Field& tag = l.fields[0];
        if (!tag.placed) {
            // The tag goes first because the other rows are stacked by its box, which must
            // therefore exist before the second request is made.
            StackRequest r;
            r.by = l.outline.Empty() ? Area{l.anchor.x, l.anchor.y, l.anchor.x, l.anchor.y}
                                     : Area{l.outline.minX, l.outline.minY, l.outline.maxX, l.outline.maxY};
            r.leanX = (r.by.x0 + r.by.x1) / 2;
            r.upFirst = r.centred = true;
            r.gapX = r.gapY = 0.8;
            r.rowWidths = {Round(TextWidth(tag.text, kTextHeight))};
            const auto at = place(r).rows.at(0);
            tag.box = Json::array({at.first, at.second, r.rowWidths[0], kTextHeight});
            // Added at once, so that this label's own rows and the labels after it keep off the
            // tag.
            sheet.AddText(TextArea(at.first, at.second, r.rowWidths[0], kTextHeight, 0));
            // Notes which fields were given a place here, by label and field id, as opposed to
            // those the drawing placed.
            result_.stacked.insert({serverId, tag.json["id"].get<std::string>()});
        }
        struct Row {
            Field* value;
            Field* units = nullptr;
            double width = 0;  // of the value's box
        };
        std::vector<Row> rows;
        StackRequest r;
        const double space = TextWidth(" ", kTextHeight);
        for (size_t i = 1; i < l.fields.size(); ++i) {
            Field& f = l.fields[i];
            if (f.placed || f.beside) continue;
            // Units join the row of their value, so the two are never parted and the search for
            // space sees their joint width.
            if (IsUnits(f) && !rows.empty() && rows.back().value == &l.fields[i - 1] && !IsUnits(l.fields[i - 1])) {
                rows.back().units = &f;
                r.rowWidths.back() += space + Round(TextWidth(f.text, kTextHeight));
                continue;
            }
            // A field with no text is given the width of "<undefined>" instead of 0.
            rows.push_back({&f, nullptr, Round(TextWidth(f.text.empty() ? "<undefined>" : f.text, kTextHeight))});
            r.rowWidths.push_back(rows.back().width);
        }
        if (rows.empty()) return;
        r.by = TextArea(tag.box[0].get<double>(), tag.box[1].get<double>(), tag.box[2].get<double>(),
                       tag.box[3].get<double>(), tag.angle);
        r.leanX = l.symbolCentre.x;
        // True if the tag's lower edge is level with the symbol's centre or above it: a tag at y =
        // 12 over a centre at 10 sets it.
        r.upFirst = tag.box[1].get<double>() >= l.symbolCentre.y;
        // 2.4 - 2.0 = 0.4 leaves the same gap between tag and stack as between the rows.
        r.gapY = kRowPitch - kTextHeight, r.gapX = 3 * space;
        const StackPlace at = place(r);
        for (size_t i = 0; i < rows.size(); ++i) {
            const auto [x, y] = at.rows[i];
            Row& row = rows[i];
            row.value->box = Json::array({x, y, row.width, kTextHeight});
            sheet.AddText(TextArea(x, y, row.width, kTextHeight, 0));
            result_.stacked.insert({serverId, row.value->json["id"].get<std::string>()});
            if (!row.units) continue;
            // Follows the value's box by one blank, as counted in the row's width, and is clamped
            // again because adding the width can pass the limit.
            const double ux = std::min(Round(x + row.width + space), kMaxCoordinate), uw = Round(TextWidth(row.units->text, kTextHeight));
            row.units->box = Json::array({ux, y, uw, kTextHeight});
            sheet.AddText(TextArea(ux, y, uw, kTextHeight, 0));
            result_.stacked.insert({serverId, row.units->json["id"].get<std::string>()});
        }
    }

    // Empties the label's fields as it goes, so Occupy and Stack have to be done with the label
    // before this.
    Json LabelJson(LabelOut& l) {
        Json textBoxes = Json::array();
        for (Field& f : l.fields) {
            const bool ofUnits = f.attribute.size() > 6 && f.attribute.compare(f.attribute.size() - 6, 6, "#units") == 0;
            // Records which attribute of the file each field came from, with units under the
            // attribute they belong to. The id is read here, before the JSON is moved into the
            // entry.
            if (f.attribute != "TagName")
                result_.sources[{"LBL-" + l.itemId, f.json["id"].get<std::string>()}] = {
                    f.ownerId, ofUnits ? f.attribute.substr(0, f.attribute.size() - 6) : f.attribute, f.occurrence, ofUnits};
            Json entry;
            const char* kind = IsUnits(f) ? "units" : "field";  // before the field is moved
            entry[kind] = std::move(f.json);
            entry["box"] = std::move(f.box);
            if (f.angle != 0) entry["angle"] = Round(f.angle);
            textBoxes.push_back(std::move(entry));
        }
        for (auto& t : l.plainTexts) textBoxes.push_back(t);
        return Json{{"name", l.name},
                    {"serverId", "LBL-" + l.itemId},
                    {"template", "Imported Tag"},
                    {"attachedTo", l.itemId},
                    {"at", Json::array({Round(l.anchor.x), Round(l.anchor.y)})},
                    {"textBoxes", std::move(textBoxes)}};
    }

    Json Document(pugi::xml_node drawing, size_t index, std::set<std::string>& usedNames) {
        const std::string given = drawing ? drawing.attribute("Name").as_string() : "";
        const std::string base = given.empty() ? "P&ID " + std::to_string(index + 1) : given;
        std::string name = base;
        // Two drawings named "A" become "A" and "A (2)"; one without a name is called "P&ID 1" by
        // its number.
        for (int n = 2; !usedNames.insert(name).second; ++n) name = base + " (" + std::to_string(n) + ")";
        // The sheet for a drawing without an Extent: A3 across, in millimetres.
        double minX = 0, minY = 0, maxX = 420, maxY = 297;
        if (pugi::xml_node extent = drawing.child("Extent")) {
            minX = Number(extent.child("Min"), "X", 0), minY = Number(extent.child("Min"), "Y", 0);
            maxX = Number(extent.child("Max"), "X", 420), maxY = Number(extent.child("Max"), "Y", 297);
            // The negated test refuses a sheet of no width or height. The upper limit keeps the
            // window's pixels within int: 100000 mm times 4 is 400000.
            if (!(maxX > minX && maxY > minY) || maxX - minX > 1e5 || maxY - minY > 1e5)
                Fail(extent, "a drawing extent with Max above Min, at most 100 m across");
        }
        Json sheet{{"name", "Sheet 1"}};
        Json objects = Json::array(), labels = Json::array();
        for (size_t i = 0; i < objects_.size(); ++i)
            if (objectDrawings_[i] == index) objects.push_back(objects_[i]);
        // Texts placed by the drawing first, then each label's stack in the order of the file.
        SheetOccupancy space(Area{minX, minY, maxX, maxY});
        // Turns an index in symbols_, which runs over all drawings, into the one this sheet's
        // occupancy uses. Symbols of other drawings stay at kNone.
        std::vector<size_t> symbols(symbols_.size(), SheetOccupancy::kNone);
        for (size_t i = 0; i < symbols_.size(); ++i)
            if (symbols_[i].first == index) symbols[i] = space.AddSymbol(symbols_[i].second);
        for (const PipeLine& p : pipes_)
            if (p.drawing == index) space.AddLine(p.ax, p.ay, p.bx, p.by);
        for (auto& l : labels_)
            if (l.drawing == index) Occupy(l, space);
        // Runs after Occupy has seen every label of the sheet, or a stack could cover a text the
        // drawing placed for a later label.
        for (auto& l : labels_)
            if (l.drawing == index) Stack(l, space, symbols[l.symbol]);
        for (auto& l : labels_)
            if (l.drawing == index) labels.push_back(LabelJson(l));
        if (!objects.empty()) sheet["objects"] = std::move(objects);
        if (!labels.empty()) sheet["labels"] = std::move(labels);
        return Json{{"name", name},
                    {"id", "DWG-" + std::to_string(index + 1)},
                    {"status", 1},
                    {"shared", true},
                    {"defaultCase", "1"},
                    {"unitSet", "SI"},
                    {"window",
                     {{"hwnd", 7001 + static_cast<int>(index)},
                      // A drawing under a quarter of a millimetre across still gets a pixel.
                      {"width", std::max(1, static_cast<int>(std::lround((maxX - minX) * kScale)))},
                      {"height", std::max(1, static_cast<int>(std::lround((maxY - minY) * kScale)))},
                      {"scale", kScale},
                      {"origin", Json::array({minX, minY})},
                      {"screenOrigin", Json::array({120, 90})}}},
                    {"sheets", Json::array({std::move(sheet)})}};
    }

    const std::string& xml_;
    const std::string& source_;
    pugi::xml_document doc_;
    // The nodes are handles into doc_ and are valid only as long as it is.
    std::map<std::string, pugi::xml_node> shapes_;
    std::set<std::string> ids_, names_;
    Json objects_ = Json::array();
    std::vector<size_t> objectDrawings_;  // which drawing holds each object
    std::vector<LabelOut> labels_;
    std::vector<std::pair<size_t, Area>> symbols_;  // each symbol's drawing and outline
    struct PipeLine {
        size_t drawing;
        double ax, ay, bx, by;
    };
    std::vector<PipeLine> pipes_;
    size_t drawing_ = 0;  // the drawing of the items being read
    ImportResult result_;
    // Mutable because the methods that draw are const and still have to count.
    mutable size_t points_ = 0;
};

}  // namespace

ImportResult ImportDexpi(const std::string& xml, const std::string& source) {
    // Checked before the conversion, which can at most double the size, as one ISO-8859-1 byte
    // gives one or two bytes.
    if (xml.size() > kMaxPidBytes)
        throw InputError(source + ": the P&ID file is larger than " + std::to_string(kMaxPidBytes >> 20) + " MiB");
    // Needs a name of its own: Importer keeps a reference to the text, so it must live until Run
    // has returned.
    const std::string text = AsUtf8(xml, source);
    return Importer(text, source).Run();
}

int RunImport(const std::string& inPath, const std::string& outPath, std::ostream& out) {
    std::error_code ec;
    // Refused before it is read: the tree and the plant made of it take many times the file's size.
    if (inPath != "-" && std::filesystem::is_regular_file(inPath, ec) && std::filesystem::file_size(inPath, ec) > kMaxPidBytes && !ec)
        throw InputError(inPath + ": the P&ID file is larger than " + std::to_string(kMaxPidBytes >> 20) + " MiB");
    const ImportResult r = ImportDexpi(reference::ReadInputFile(inPath, "P&ID file"), reference::InputName(inPath));
    // Strict handling makes a text that is not UTF-8 an error instead of writing it altered.
    const std::string plant = r.plant.dump(2, ' ', false, nlohmann::json::error_handler_t::strict) + "\n";
    // The plant can be much larger than the P&ID, so it is measured before anything is written;
    // otherwise the import would leave a file the plant loader refuses.
    if (plant.size() > reference::kMaxInputBytes)
        throw InputError(inPath + ": the plant would be larger than the " + std::to_string(reference::kMaxInputBytes >> 20) +
                         " MiB a plant file may hold");
    WriteOutputFile(outPath, plant, "plant file", {inPath});
    out << "imported " << r.labels << " labels with " << r.attributes << " attribute fields (" << r.units
        << " with units) into " << (outPath == "-" ? "standard output" : outPath) << "\n";
    // Says what was left out and how often, by tag or reason, such as "skipped: 2 value not of its
    // format". This is not a failure: the result is still 0, and errors leave the function as
    // exceptions.
    if (!r.skipped.empty()) {
        out << "skipped:";
        bool first = true;
        for (const auto& [what, count] : r.skipped) out << (first ? " " : ", ") << count << " " << what, first = false;
        out << "\n";
    }
    return 0;
}

}  // namespace ru380labels::labelhost
