#include "RU380Labels/reference_host/JsonInput.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <unordered_set>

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

// Builds the document as the library does, and refuses what it would let through: a member
// repeated in one object (the library keeps the last without a word) and numbers out of range.
class CheckedBuilder {
public:
    explicit CheckedBuilder(Json& result) : dom_(result, false) {}

    bool null() { return Value() && dom_.null(); }
    bool boolean(bool v) { return Value() && dom_.boolean(v); }
    bool number_integer(Json::number_integer_t v) { return Value() && dom_.number_integer(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return Value() && dom_.number_unsigned(v); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) { return Value() && dom_.number_float(v, s); }
    bool string(Json::string_t& v) { return Value() && dom_.string(v); }
    bool binary(Json::binary_t& v) { return Value() && dom_.binary(v); }
    bool start_object(std::size_t n) {
        if (!Value()) return false;
        open_.push_back({true, {}, 0, {}});
        return dom_.start_object(n);
    }
    bool key(Json::string_t& k) {
        Frame& f = open_.back();
        if (!f.keys.insert(k).second) {
            f.key = k;
            message_ = Path(true) + ": expected each member once (\"" + Shown(k) + "\" is repeated)";
            return false;
        }
        f.key = k;
        f.started = false;
        return dom_.key(k);
    }
    bool end_object() {
        open_.pop_back();
        return dom_.end_object();
    }
    bool start_array(std::size_t n) {
        if (!Value()) return false;
        open_.push_back({false, {}, 0, {}});
        return dom_.start_array(n);
    }
    bool end_array() {
        open_.pop_back();
        return dom_.end_array();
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
    struct Frame {
        bool object;
        std::string key;
        size_t index;
        std::unordered_set<std::string> keys;
        bool started = false;
    };

    // Counts array items, so that a complaint can name the place as the plant reader does.
    bool Value() {
        if (!open_.empty() && !open_.back().object) {
            if (open_.back().started) ++open_.back().index;
            open_.back().started = true;
        }
        return true;
    }
    std::string Path(bool withKey) const {
        std::string p;
        for (size_t i = 0; i < open_.size(); ++i) {
            const Frame& f = open_[i];
            const bool last = i + 1 == open_.size();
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
    std::vector<Frame> open_;
    std::string message_, token_, what_;
    std::size_t position_ = 0;
    int id_ = 0;
};

}  // namespace

nlohmann::json ParseJson(const std::string& text, const std::string& source) {
    // The parser takes a NUL byte for the end of the text and would ignore everything after it.
    if (const auto nul = text.find('\0'); nul != std::string::npos)
        throw InputError(source + ": " + TextPosition(text, nul) + ": malformed JSON: a NUL byte");
    Json result;
    CheckedBuilder builder(result);
    if (Json::sax_parse(text, &builder)) return result;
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
    return ReadAtMost(in, path, what, size);
}

}  // namespace ru380labels::reference
