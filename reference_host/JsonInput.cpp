#include "reference_host/JsonInput.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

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

nlohmann::json ParseJson(const std::string& text, const std::string& source) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The parser's offset points one past the character it stumbled on.
        const size_t at = e.byte > 0 ? e.byte - 1 : 0;
        const std::string what = e.what();
        const auto p = what.find("parse error");
        const auto colon = what.find(": ", p == std::string::npos ? 0 : p);
        throw InputError(source + ": " + TextPosition(text, at) + ": malformed JSON" +
                         (colon != std::string::npos ? what.substr(colon) : std::string()));
    }
}

std::string InputName(const std::string& path) { return path == "-" ? "standard input" : path; }

std::string ReadInputFile(const std::string& path, const std::string& what) {
    if (path == "-") {
        std::ostringstream os;
        os << std::cin.rdbuf();
        if (std::cin.bad()) throw InputError("standard input: cannot read the " + what);
        return os.str();
    }
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw InputError(path + ": is a folder, not a " + what);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw InputError(path + ": cannot open the " + what);
    std::ostringstream os;
    os << in.rdbuf();
    if (in.bad()) throw InputError(path + ": cannot read the " + what);
    return os.str();
}

}  // namespace ru380labels::reference
