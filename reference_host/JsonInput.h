#pragma once
// Reading JSON input (plant files, scenarios) with messages that name the file and the place.
#include <cstdint>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "RU380Labels/base/Text.h"
#include "RU380Labels/base/Variant.h"
#include "RU380Labels/reference_host/Editor.h"

namespace ru380labels::reference {

// Bad input: the message names the file, the place and what was expected.
class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "line L, column C" for a byte offset in a text.
std::string TextPosition(const std::string& text, size_t offset);
// Parses JSON; malformed text raises InputError with the line and column.
nlohmann::json ParseJson(const std::string& text, const std::string& source);
// The same, checking all of the text, but building no object that is an item of an array at a
// path `deferred` names: {"documents", "sheets", "labels"} for the labels of every sheet of every
// document. Each such item stands as its place in `text` (JsonNode::IsDeferred) and is built when
// it is read (JsonNode::Undeferred), so that a large input is held as its text and its model only.
// A ReadInputFile that kept its file open lets the text go before they are built.
nlohmann::json ParseJson(const std::string& text, const std::string& source,
                         const std::vector<std::vector<std::string>>& deferred);
// The whole file, or standard input for "-"; a folder, or a file that cannot be opened or read,
// raises InputError naming it and `what` it is.
// A larger input, a device that never ends (/dev/zero) included, is refused.
std::string ReadInputFile(const std::string& path, const std::string& what);
// The same, leaving a regular file open in `kept`, for reading parts of it again (`kept` stays
// closed for standard input, a pipe or a device).
std::string ReadInputFile(const std::string& path, const std::string& what, std::filebuf& kept);
inline constexpr size_t kMaxInputBytes = size_t{256} << 20;
// A text of the input as a message shows it: cut to at most `limit` bytes, ending in "...".
std::string Shown(const std::string& text, size_t limit = 80);
// How messages name an input: its path, or "standard input" for "-".
std::string InputName(const std::string& path);
// The one candidate a slip of typing explains `word` by (letter case aside), for "did you mean";
// empty when none is close enough or two are equally close.
std::string Nearest(const std::string& word, const std::vector<std::string>& candidates);
// "; did you mean "X"?" with the nearest candidate, or "" when there is none.
std::string DidYouMean(const std::string& word, const std::vector<std::string>& candidates);

// One JSON value with its path, so that every complaint says where it is. The path is worked out
// only for a message, from where the value stands in its document: a loader asks for millions of
// members and items and complains about one at most.
class JsonNode {
public:
    // `path` names `j` itself (empty for the top level).
    JsonNode(const nlohmann::json& j, std::string path, const std::string& source)
        : j_(j), root_(&j), prefix_(std::move(path)), source_(source) {}

    [[noreturn]] void Fail(const std::string& expected) const;
    bool IsObject() const { return j_.is_object(); }
    // An object left in the text by ParseJson (JSON itself has no binary values); Undeferred builds it.
    static constexpr uint8_t kDeferredSubtype = 0x70;
    bool IsDeferred() const { return j_.is_binary() && j_.get_binary().has_subtype() && j_.get_binary().subtype() == kDeferredSubtype; }
    // Reads the bytes [begin, end) of the text a document was parsed from.
    using TextReader = std::function<std::string(uint64_t begin, uint64_t end)>;
    // The deferred object, read again from its place; its path stays this node's. What is no
    // longer the object that was checked there (the file was changed since) is refused.
    nlohmann::json Undeferred(const TextReader& read) const;
    // Calls `f` with each item, an object left in the text built for the call only, so that one
    // item at a time is held (`read` may be empty when nothing was deferred).
    template <class F>
    void EachItem(const TextReader& read, F&& f) const {
        EachItemOf(read, f, false);
    }
    // The same for a document read once, by the one who owns it: an item left in the text is let
    // go once `f` returns, so that what is built after it may take its memory. It stays in its
    // place as null, and the paths of the items after it stay what they were.
    template <class F>
    void EachItemOnce(const TextReader& read, F&& f) const {
        EachItemOf(read, f, true);
    }
    // Keys as views: a member is found by comparing texts of known lengths.
    bool Has(std::string_view key) const {
        if (!j_.is_object()) return false;
        const auto it = j_.find(key);
        return it != j_.end() && !it->is_null();
    }
    JsonNode operator[](std::string_view key) const {
        if (!j_.is_object()) Fail("an object");
        const auto it = j_.find(key);
        if (it == j_.end()) Fail("a member \"" + std::string(key) + "\"");
        return Child(*it);
    }
    std::vector<JsonNode> Items() const {
        if (!j_.is_array()) Fail("an array");
        std::vector<JsonNode> r;
        r.reserve(j_.size());
        for (const auto& item : j_) r.push_back(Child(item));
        return r;
    }
    std::vector<std::pair<std::string, JsonNode>> Members() const {
        if (!j_.is_object()) Fail("an object");
        std::vector<std::pair<std::string, JsonNode>> r;
        r.reserve(j_.size());
        for (auto it = j_.begin(); it != j_.end(); ++it) r.emplace_back(it.key(), Child(it.value()));
        return r;
    }
    void OnlyKeys(std::initializer_list<const char*> keys) const { OnlyKeysOf(keys); }
    void OnlyKeys(const std::vector<const char*>& keys) const { OnlyKeysOf(keys); }
    template <class Keys>
    void OnlyKeysOf(const Keys& keys) const {
        if (!j_.is_object()) Fail("an object");
        for (auto it = j_.begin(); it != j_.end(); ++it) {
            bool known = false;
            // The first letters first: most members are told apart by them.
            for (const char* k : keys) known = known || (it.key()[0] == k[0] && it.key() == k);
            if (!known) {
                std::string list;
                std::vector<std::string> names;
                for (const char* k : keys) list += std::string(list.empty() ? "" : ", ") + k, names.emplace_back(k);
                Child(it.value()).Fail("one of the members " + list + " (\"" + it.key() + "\" is unknown" + DidYouMean(it.key(), names) + ")");
            }
        }
    }
    std::string Str() const {
        if (!j_.is_string()) Fail("a text");
        return j_.get_ref<const std::string&>();
    }
    // Ids may be written as texts or numbers.
    std::string Id() const {
        if (j_.is_string()) return j_.get_ref<const std::string&>();
        if (j_.is_number_unsigned()) return std::to_string(j_.get<uint64_t>());
        if (j_.is_number_integer()) return std::to_string(j_.get<int64_t>());
        Fail("an id (a text or a whole number)");
    }
    bool IsBool() const { return j_.is_boolean(); }
    bool IsArray() const { return j_.is_array(); }
    size_t Size() const { return j_.is_array() || j_.is_object() ? j_.size() : 0; }
    bool Bool() const {
        if (!j_.is_boolean()) Fail("true or false");
        return j_.get<bool>();
    }
    double Num() const {
        if (!j_.is_number()) Fail("a number");
        return j_.get<double>();
    }
    int32_t Int() const {
        // Numbers from 2^63 on are unsigned to the parser; read as signed they would wrap.
        if (j_.is_number_unsigned() && j_.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX)) Fail("a whole number");
        if (!j_.is_number_integer() || j_.get<int64_t>() < INT32_MIN || j_.get<int64_t>() > INT32_MAX)
            Fail("a whole number");
        return static_cast<int32_t>(j_.get<int64_t>());
    }
    // A list of texts: an array, or one text with CR LF between entries.
    std::string CrLfList() const {
        if (j_.is_string()) return j_.get_ref<const std::string&>();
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
        case nlohmann::json::value_t::null: return Variant(Null{});
        case nlohmann::json::value_t::boolean: return Variant(j_.get<bool>());
        case nlohmann::json::value_t::number_unsigned:
            if (j_.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return Variant(j_.get<double>());
            [[fallthrough]];
        case nlohmann::json::value_t::number_integer: {
            const int64_t v = j_.get<int64_t>();
            if (dataType == 7 && !InDateRange(static_cast<double>(v))) FailDateRange();
            if (dataType == 5 || v < INT32_MIN || v > INT32_MAX) return Variant(static_cast<double>(v));
            return Variant(static_cast<int32_t>(v));
        }
        case nlohmann::json::value_t::number_float:
            if (dataType == 7 && !InDateRange(j_.get<double>())) FailDateRange();
            return Variant(j_.get<double>());
        case nlohmann::json::value_t::string: {
            const std::string& s = j_.get_ref<const std::string&>();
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
    [[noreturn]] void FailDateRange() const {
        Fail("a date within the years 100 to 9999 (as a number, a day count from 1899-12-30 from -657434 to 2958465)");
    }
    Box AsBox() const {
        const auto items = Items();
        if (items.size() != 4) Fail("a box [x, y, width, height]");
        return Box{items[0].Num(), items[1].Num(), items[2].Num(), items[3].Num()};
    }
    // "documents[0].sheets[2].labels[7].textBoxes[1]": members joined by dots, items by index.
    std::string Path() const;

private:
    template <class F>
    void EachItemOf(const TextReader& read, F& f, bool releaseRead) const {
        if (!j_.is_array()) Fail("an array");
        for (size_t i = 0; i < j_.size(); ++i) {
            const JsonNode item = Child(j_[i]);
            if (!item.IsDeferred()) {
                f(item);
                continue;
            }
            if (!read) throw std::logic_error(item.Path() + ": a part left to read later, with no text to read it from");
            {
                const nlohmann::json built = item.Undeferred(read);
                // The built object's paths go on from the place it stood for.
                const Place place{root_, outer_, &prefix_, &item.j_};
                f(JsonNode(built, &built, &place, std::string(), source_));
            }
            // The owner's document is const here only as every node's is.
            if (releaseRead) const_cast<nlohmann::json&>(j_[i]) = nullptr;
        }
    }
    // Where a document built from a part of an outer one stood in it: its outer document's root,
    // that document's own place (or none) and path, and the value it stood as there.
    struct Place {
        const nlohmann::json* root;
        const Place* outer;
        const std::string* prefix;
        const nlohmann::json* at;
    };
    JsonNode(const nlohmann::json& j, const nlohmann::json* root, const Place* outer, std::string prefix,
             const std::string& source)
        : j_(j), root_(root), outer_(outer), prefix_(std::move(prefix)), source_(source) {}
    JsonNode Child(const nlohmann::json& j) const { return JsonNode(j, root_, outer_, prefix_, source_); }
    static std::string PathOf(const nlohmann::json* root, const Place* outer, const std::string& prefix,
                              const nlohmann::json* at);

    const nlohmann::json& j_;
    const nlohmann::json* root_;     // the document `j_` is a value of
    const Place* outer_ = nullptr;   // where `root_` stood, when it was built from a part of another
    std::string prefix_;             // the path of `root_` without an outer place
    const std::string& source_;
};

}  // namespace ru380labels::reference
