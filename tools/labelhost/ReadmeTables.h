#pragma once
// The README's tables and code blocks (and its documents'), for tests that hold them to the tables
// the code uses.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace ru380labels::labelhost {

// The README and the documents it links (docs/*.md, in name order), read as one text: a table the
// tests hold to the code may move between them, and every heading is found wherever it went.
inline std::vector<std::string> ReadmeLines() {
    std::vector<std::filesystem::path> files{std::filesystem::path(RU380_SOURCE_DIR) / "README.md"};
    std::vector<std::filesystem::path> docs;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(RU380_SOURCE_DIR) / "docs"))
        if (entry.path().extension() == ".md") docs.push_back(entry.path());
    std::sort(docs.begin(), docs.end());
    files.insert(files.end(), docs.begin(), docs.end());
    std::vector<std::string> lines;
    for (const auto& file : files) {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    return lines;
}

// The line after the heading (`## Name` or `### Name`), lines.size() when there is none.
inline size_t ReadmeSection(const std::vector<std::string>& lines, const std::string& heading) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == "## " + heading || lines[i] == "### " + heading) return i + 1;
    return lines.size();
}

// The rows of the first table under the heading, without its header; each row's cells trimmed.
// A row whose first cell is empty continues the one above, so it gets that cell.
inline std::vector<std::vector<std::string>> ReadmeTable(const std::string& heading) {
    const auto lines = ReadmeLines();
    std::vector<std::vector<std::string>> rows;
    size_t i = ReadmeSection(lines, heading);
    while (i < lines.size() && lines[i].rfind("|", 0) != 0 && lines[i].rfind("#", 0) != 0) ++i;
    for (i += 2; i < lines.size() && lines[i].rfind("|", 0) == 0; ++i) {
        std::vector<std::string> cells;
        std::string cell;
        std::istringstream row(lines[i].substr(1));
        while (std::getline(row, cell, '|')) {
            const auto b = cell.find_first_not_of(' ');
            const auto e = cell.find_last_not_of(' ');
            cells.push_back(b == std::string::npos ? "" : cell.substr(b, e - b + 1));
        }
        if (!cells.empty() && cells[0].empty() && !rows.empty()) cells[0] = rows.back()[0];
        rows.push_back(std::move(cells));
    }
    return rows;
}

// The lines of the first code block under the heading.
inline std::vector<std::string> ReadmeCodeBlock(const std::string& heading) {
    const auto lines = ReadmeLines();
    size_t i = ReadmeSection(lines, heading);
    while (i < lines.size() && lines[i].rfind("```", 0) != 0) ++i;
    std::vector<std::string> block;
    for (++i; i < lines.size() && lines[i].rfind("```", 0) != 0; ++i) block.push_back(lines[i]);
    return block;
}

// The names written as code (`name`) in a cell, in order.
inline std::vector<std::string> CodeNames(const std::string& cell) {
    static const std::regex code("`([^`]*)`");
    std::vector<std::string> names;
    for (std::sregex_iterator it(cell.begin(), cell.end(), code), end; it != end; ++it) names.push_back((*it)[1]);
    return names;
}

}  // namespace ru380labels::labelhost
