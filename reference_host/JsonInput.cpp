#include "RU380Labels/reference_host/JsonInput.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <unordered_set>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace ru380labels::reference {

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

std::string Nearest(const std::string& word, const std::vector<std::string>& candidates) {
    const auto fold = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    // Edits from `word` to `candidate`, letter case aside; a swap of neighbours is one.
    const auto distance = [&](const std::string& a, const std::string& b) {
        std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
        for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
        for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
        for (size_t i = 1; i <= a.size(); ++i)
            for (size_t j = 1; j <= b.size(); ++j) {
                const size_t cost = fold(a[i - 1]) == fold(b[j - 1]) ? 0 : 1;
                d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
                if (i > 1 && j > 1 && fold(a[i - 1]) == fold(b[j - 2]) && fold(a[i - 2]) == fold(b[j - 1]))
                    d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        return d[a.size()][b.size()];
    };
    if (word.empty() || word.size() > 64) return {};
    std::string best;
    size_t bestDistance = SIZE_MAX;
    bool tie = false;
    for (const auto& c : candidates) {
        // What the two share at the start (a prefix such as "RU380Labels." or "--") is no slip.
        size_t same = 0;
        while (same < word.size() && same < c.size() && fold(word[same]) == fold(c[same])) ++same;
        const std::string a = word.substr(same), b = c.substr(same);
        const size_t allowed = std::max<size_t>(1, a.size() / 3);
        if (b.size() > a.size() + allowed || b.size() + allowed < a.size()) continue;
        const size_t dist = distance(a, b);
        if (dist > allowed) continue;
        if (dist < bestDistance) best = c, bestDistance = dist, tie = false;
        else if (dist == bestDistance && c != best) tie = true;
    }
    return tie ? std::string() : best;
}

std::string DidYouMean(const std::string& word, const std::vector<std::string>& candidates) {
    const std::string near = Nearest(word, candidates);
    return near.empty() ? std::string() : "; did you mean \"" + near + "\"?";
}

std::string Shown(const std::string& text, size_t limit) {
    if (text.size() <= limit) return text;
    size_t cut = limit - 3;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut) + "...";
}

namespace {

using Json = nlohmann::json;

Json::binary_t DeferredPlace(size_t begin, size_t end) {
    Json::binary_t place(std::vector<uint8_t>(2 * sizeof(uint64_t)), JsonNode::kDeferredSubtype);
    const uint64_t range[] = {begin, end};
    std::memcpy(place.data(), range, sizeof range);
    return place;
}

struct Frame {
    bool object = false;
    std::string key{};
    size_t index = 0;
    // Most objects have few members: a look along them is quicker than a set and allocates
    // less; a large object moves its keys to the set, so that reading it stays linear.
    std::vector<std::string> keys{};
    bool started = false;
    std::unordered_set<std::string> many{};
    // A bit for each length and first letter of `keys`: a key whose bit is clear is new.
    uint64_t kinds = 0;

    bool Add(const std::string& k) {
        if (many.empty() && keys.size() < 16) {
            const uint64_t kind = uint64_t{1} << ((k.size() * 7 + (k.empty() ? 0 : static_cast<unsigned char>(k[0]))) & 63);
            if ((kinds & kind) && std::find(keys.begin(), keys.end(), k) != keys.end()) return false;
            kinds |= kind;
            keys.push_back(k);
            return true;
        }
        if (many.empty()) {
            many.insert(std::make_move_iterator(keys.begin()), std::make_move_iterator(keys.end()));
            keys.clear();
        }
        return many.insert(k).second;
    }
};

// The open objects and arrays, innermost last. A frame left keeps what it allocated for the
// next one at its depth, and one parse leaves its frames to the next (ScratchFrames): a large
// input opens millions of small objects at a few depths, and a plant's labels are parsed one by one.
class Frames {
public:
    void Clear() {
        size_ = 0;
        // What a deeply nested input left is not kept.
        if (frames_.size() > 64) std::vector<Frame>().swap(frames_);
    }
    void Push(bool object) {
        if (size_ == frames_.size()) frames_.emplace_back();
        Frame& f = frames_[size_++];
        f.object = object;
        f.key.clear();
        f.index = 0;
        f.keys.clear();
        f.kinds = 0;
        f.started = false;
        if (!f.many.empty()) f.many = {};
    }
    void Pop() { --size_; }
    Frame& Back() { return frames_[size_ - 1]; }
    const Frame& operator[](size_t i) const { return frames_[i]; }
    size_t Size() const { return size_; }
    bool Empty() const { return size_ == 0; }

private:
    std::vector<Frame> frames_;
    size_t size_ = 0;
};

Frames& ScratchFrames() {
    thread_local Frames frames;
    return frames;
}

// Builds the document as the library does, and refuses what it would let through: a member
// repeated in one object (the library keeps the last without a word) and numbers out of range.
// The object items of the arrays `deferred` names are not built: each stands in the document as
// its place in the text (see JsonNode::IsDeferred), so that a large input is never held twice.
class CheckedBuilder {
public:
    CheckedBuilder(Json& result, const char* text, const std::vector<std::vector<std::string>>& deferred)
        : dom_(result, false), text_(text), deferred_(deferred) {
        open_.Clear();
    }
    ~CheckedBuilder() { open_.Clear(); }
    CheckedBuilder(const CheckedBuilder&) = delete;
    CheckedBuilder& operator=(const CheckedBuilder&) = delete;

    // Where the parser has read to: one past the last character it took from the text.
    const char** Cursor() { return &cursor_; }

    bool null() { return Value() && (Skipping() || dom_.null()); }
    bool boolean(bool v) { return Value() && (Skipping() || dom_.boolean(v)); }
    bool number_integer(Json::number_integer_t v) { return Value() && (Skipping() || dom_.number_integer(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return Value() && (Skipping() || dom_.number_unsigned(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) {
        return Value() && (Skipping() || dom_.number_float(v, s));
    }
    bool string(Json::string_t& v) { return Value() && (Skipping() || dom_.string(v)); }
    bool binary(Json::binary_t& v) { return Value() && (Skipping() || dom_.binary(v)); }
    bool start_object(std::size_t n) {
        if (!Value()) return false;
        // The parser has just taken the opening brace.
        if (!Skipping() && Deferred()) skipFrom_ = open_.Size() + 1, begin_ = static_cast<size_t>(cursor_ - 1 - text_);
        open_.Push(true);
        return Skipping() || dom_.start_object(n);
    }
    bool key(Json::string_t& k) {
        Frame& f = open_.Back();
        if (!f.Add(k)) {
            f.key = k;
            message_ = Path(true) + ": expected each member once (\"" + Shown(k) + "\" is repeated)";
            return false;
        }
        f.key = k;
        f.started = false;
        return Skipping() || dom_.key(k);
    }
    bool end_object() {
        open_.Pop();
        if (skipFrom_ == open_.Size() + 1) {
            skipFrom_ = 0;
            Json::binary_t place = DeferredPlace(begin_, static_cast<size_t>(cursor_ - text_));
            return dom_.binary(place);
        }
        return Skipping() || dom_.end_object();
    }
    bool start_array(std::size_t n) {
        if (!Value()) return false;
        open_.Push(false);
        return Skipping() || dom_.start_array(n);
    }
    bool end_array() {
        open_.Pop();
        return Skipping() || dom_.end_array();
    }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
        position_ = position;
        token_ = token;
        id_ = e.id;
        what_ = e.what();
        return false;
    }

    // Set when a check of ours stopped the parse: the place and what was expected.
    const std::string& Message() const { return message_; }
    std::size_t Position() const { return position_; }
    const std::string& Token() const { return token_; }
    int Id() const { return id_; }
    const std::string& What() const { return what_; }

private:
    bool Skipping() const { return skipFrom_ != 0; }
    // Whether an object starting here is an item of an array `deferred_` names.
    bool Deferred() const {
        for (const auto& keys : deferred_) {
            if (open_.Size() != 2 * keys.size()) continue;
            bool match = true;
            for (size_t i = 0; match && i < keys.size(); ++i)
                match = open_[2 * i].object && open_[2 * i].key == keys[i] && !open_[2 * i + 1].object;
            if (match) return true;
        }
        return false;
    }
    // Counts array items, so that a complaint can name the place as the plant reader does.
    bool Value() {
        if (!open_.Empty() && !open_.Back().object) {
            if (open_.Back().started) ++open_.Back().index;
            open_.Back().started = true;
        }
        return true;
    }
    std::string Path(bool withKey) const {
        std::string p;
        for (size_t i = 0; i < open_.Size(); ++i) {
            const Frame& f = open_[i];
            const bool last = i + 1 == open_.Size();
            if (f.object) {
                if (last && !withKey) break;
                p += (p.empty() ? "" : ".") + f.key;
            } else {
                p += "[" + std::to_string(f.index) + "]";
            }
        }
        return p.empty() ? "the top level" : p;
    }

    nlohmann::detail::json_sax_dom_parser<Json> dom_;
    const char* text_;
    const char* cursor_ = nullptr;
    const std::vector<std::vector<std::string>>& deferred_;
    size_t skipFrom_ = 0, begin_ = 0;  // the depth of the deferred object being read (0: none), its start
    Frames& open_ = ScratchFrames();
    std::string message_, token_, what_;
    std::size_t position_ = 0;
    int id_ = 0;
};

// The text as the parser reads it, telling the builder how far it has read.
class CountingReader {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingReader(const char* at, const char** cursor) : at_(at), cursor_(cursor) {}
    reference operator*() const { return *at_; }
    CountingReader& operator++() {
        *cursor_ = ++at_;
        return *this;
    }
    CountingReader operator++(int) {
        CountingReader before = *this;
        ++*this;
        return before;
    }
    bool operator==(const CountingReader& other) const { return at_ == other.at_; }
    bool operator!=(const CountingReader& other) const { return at_ != other.at_; }

private:
    const char* at_;
    const char** cursor_;
};

}  // namespace

nlohmann::json ParseJson(const std::string& text, const std::string& source) { return ParseJson(text, source, {}); }

nlohmann::json ParseJson(const std::string& text, const std::string& source,
                         const std::vector<std::vector<std::string>>& deferred) {
    // The parser takes a NUL byte for the end of the text and would ignore everything after it.
    if (const auto nul = text.find('\0'); nul != std::string::npos)
        throw InputError(source + ": " + TextPosition(text, nul) + ": malformed JSON: a NUL byte");
    Json result;
    CheckedBuilder builder(result, text.data(), deferred);
    *builder.Cursor() = text.data();
    const char* const end = text.data() + text.size();
    if (Json::sax_parse(CountingReader(text.data(), builder.Cursor()), CountingReader(end, builder.Cursor()), &builder))
        return result;
    if (!builder.Message().empty()) throw InputError(source + ": " + builder.Message());
    // The parser's offset points one past the character it stumbled on.
    const size_t at = builder.Position() > 0 ? builder.Position() - 1 : 0;
    if (builder.Id() == 406)
        throw InputError(source + ": " + TextPosition(text, at) + ": a number too large for a double (" +
                         Shown(builder.Token()) + ")");
    const std::string what = builder.What();
    const auto p = what.find("parse error");
    const auto colon = what.find(": ", p == std::string::npos ? 0 : p);
    // The detail quotes the last token read, which may be a whole truncated file.
    throw InputError(source + ": " + TextPosition(text, at) + ": malformed JSON" +
                     (colon != std::string::npos ? Shown(what.substr(colon), 200) : std::string()));
}

void JsonNode::Fail(const std::string& expected) const {
    const std::string path = Path();
    throw InputError(source_ + ": " + (path.empty() ? "the top level" : path) + ": expected " + expected);
}

std::string JsonNode::Path() const { return PathOf(root_, outer_, prefix_, &j_); }

std::string JsonNode::PathOf(const nlohmann::json* root, const Place* outer, const std::string& prefix,
                             const nlohmann::json* at) {
    std::string path = outer ? PathOf(outer->root, outer->outer, *outer->prefix, outer->at) : prefix;
    // Looked for from the root without recursion: a document may be nested deeper than a stack.
    struct Step {
        const nlohmann::json* value;
        nlohmann::json::const_iterator next;
    };
    std::vector<Step> steps;
    const auto found = [&] {
        if (root == at) return true;
        if (!root->is_structured()) return false;
        steps.push_back({root, root->cbegin()});
        while (!steps.empty()) {
            Step& top = steps.back();
            if (top.next == top.value->cend()) {
                steps.pop_back();
                if (!steps.empty()) ++steps.back().next;
                continue;
            }
            const nlohmann::json* value = &*top.next;
            if (value == at) return true;
            if (value->is_structured() && !value->empty()) {
                steps.push_back({value, value->cbegin()});
                continue;
            }
            ++top.next;
        }
        return false;
    }();
    if (!found) return path;
    // Each step's iterator stands at the value the path goes through.
    for (const Step& step : steps) {
        if (step.value->is_object()) {
            const std::string& key = step.next.key();
            path = path.empty() ? key : path + "." + key;
        } else {
            path += "[" + std::to_string(step.next - step.value->cbegin()) + "]";
        }
    }
    return path;
}

nlohmann::json JsonNode::Undeferred(const TextReader& read) const {
    if (!IsDeferred() || j_.get_binary().size() != 2 * sizeof(uint64_t))
        throw std::logic_error(Path() + ": not a part of the text left to read later");
    uint64_t range[2];
    std::memcpy(range, j_.get_binary().data(), sizeof range);
    const std::string text = range[0] < range[1] ? read(range[0], range[1]) : std::string();
    const auto changed = [&] {
        return InputError(source_ + ": " + Path() + ": the input is not what it was when it was first read (was it changed?)");
    };
    if (text.size() != range[1] - range[0] || text.empty() || text.front() != '{' || text.back() != '}') throw changed();
    try {
        return ParseJson(text, source_);
    } catch (const InputError&) {
        throw changed();
    }
}

std::string InputName(const std::string& path) { return path == "-" ? "standard input" : path; }

namespace {
// Reads at most kMaxInputBytes: a device such as /dev/zero or an endless pipe has no size to trust.
std::string ReadAtMost(std::streambuf& in, const std::string& name, const std::string& what, size_t expected) {
    std::string text;
    text.reserve(std::min<size_t>(expected, kMaxInputBytes));
    char buffer[65536];
    for (;;) {
        const auto n = in.sgetn(buffer, sizeof buffer);
        if (n <= 0) break;
        if (text.size() + static_cast<size_t>(n) > kMaxInputBytes)
            throw InputError(name + ": the " + what + " is larger than " + std::to_string(kMaxInputBytes >> 20) + " MiB");
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}
}  // namespace

std::string ReadInputFile(const std::string& path, const std::string& what) {
    std::filebuf closed;
    return ReadInputFile(path, what, closed);
}

std::string ReadInputFile(const std::string& path, const std::string& what, std::filebuf& kept) {
    if (path == "-") {
        if (!std::cin.rdbuf()) throw InputError("standard input: cannot read the " + what);
        std::string text = ReadAtMost(*std::cin.rdbuf(), "standard input", what, 0);
        if (std::cin.bad()) throw InputError("standard input: cannot read the " + what);
        return text;
    }
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (std::filesystem::is_directory(status)) throw InputError(path + ": is a folder, not a " + what);
    size_t size = 0;
    if (std::filesystem::is_regular_file(status)) {
        const auto bytes = std::filesystem::file_size(path, ec);
        if (!ec && bytes > kMaxInputBytes)
            throw InputError(path + ": the " + what + " is larger than " + std::to_string(kMaxInputBytes >> 20) + " MiB");
        if (!ec) size = static_cast<size_t>(bytes);
    }
    std::filebuf in;
    if (!in.open(path, std::ios::in | std::ios::binary)) throw InputError(path + ": cannot open the " + what);
    std::string text = ReadAtMost(in, path, what, size);
    if (std::filesystem::is_regular_file(status)) kept = std::move(in);
    return text;
}

}  // namespace ru380labels::reference
