// Each sample scenario with an expected transcript beside it (samples/scenarios/NAME.expected) is
// run by the real program, `labelhost run samples/plant.json samples/scenarios/NAME.json`, and its
// output must be that transcript, line for line. scripts/update-transcripts writes them anew.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A line break at the very end adds no empty line, so "a\nb\n" and "a\nb" both give two lines.
// Texts can therefore differ although their line lists are equal.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A unified diff of two line lists with three lines of context, for a readable failure.
std::string Diff(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    const size_t n = a.size(), m = b.size();
    // lcs[i][j] is the length of the longest common subsequence of a from i on and b from j on.
    // The extra row and column stay 0 and stand for an empty rest.
    std::vector<std::vector<uint32_t>> lcs(n + 1, std::vector<uint32_t>(m + 1, 0));
    // Runs backwards because each cell needs its neighbours at i + 1 and j + 1. Testing before
    // decrementing lets the unsigned index stop after 0.
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            lcs[i][j] = a[i] == b[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    struct Op {
        char tag;
        std::string text;
    };
    std::vector<Op> ops;
    size_t i = 0, j = 0;
    // Follows the table from the start. On a tie the removal goes first, so one changed line shows
    // as "-" and then "+".
    while (i < n || j < m) {
        if (i < n && j < m && a[i] == b[j]) {
            ops.push_back({' ', a[i++]});
            ++j;
        } else if (i < n && (j == m || lcs[i + 1][j] >= lcs[i][j + 1])) {
            ops.push_back({'-', a[i++]});
        } else {
            ops.push_back({'+', b[j++]});
        }
    }
    std::string out;
    const size_t context = 3;
    size_t lastShown = 0;
    bool any = false;
    for (size_t k = 0; k < ops.size(); ++k) {
        bool near = false;
        // An entry is shown if a change lies within three entries of it: a change at 10 shows 7 to
        // 13. The size is at least 1 here, so size() - 1 cannot wrap.
        for (size_t d = (k >= context ? k - context : 0); d <= std::min(ops.size() - 1, k + context) && !near; ++d)
            near = ops[d].tag != ' ';
        if (!near) continue;
        // Marks skipped entries, but not those before the first one shown.
        if (any && k > lastShown + 1) out += "   ...\n";
        out += std::string(1, ops[k].tag) + "  " + ops[k].text + "\n";
        lastShown = k;
        any = true;
    }
    return out;
}

struct Outcome {
    std::string out, err;
    // Stays -1 when the program could not be started, which the test's check for 0 then catches.
    int status = -1;
};

// Runs labelhost from the checkout, so the paths in the transcript are the ones the README shows.
Outcome Labelhost(const std::string& scenario) {
    Outcome r;
    char errPath[] = "/tmp/labelhost-stderr-XXXXXX";
    // mkstemp creates the file and writes its name into errPath, hence the writable array. Only
    // the name is needed, as the shell opens the file itself.
    const int fd = mkstemp(errPath);
    if (fd < 0) return r;
    close(fd);
    const std::string command = "cd '" + std::string(RU380_SOURCE_DIR) + "' && '" + RU380_LABELHOST +
                                "' run samples/plant.json 'samples/scenarios/" + scenario + "' 2>'" + errPath + "'";
    // The pipe carries standard output only; standard error goes to the file, so neither can block
    // the other.
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        for (size_t got; (got = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, got);
        const int status = pclose(p);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::ifstream err(errPath, std::ios::binary);
    r.err.assign(std::istreambuf_iterator<char>(err), {});
    fs::remove(errPath);
    return r;
}

// A differing transcript lets the loop go on to the next one, while a missing scenario file ends
// the whole test.
TEST(SampleTranscripts, EachScenarioPrintsItsExpectedTranscript) {
    const fs::path folder = fs::path(RU380_SOURCE_DIR) / "samples" / "scenarios";
    size_t compared = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const fs::path expectedPath = entry.path();
        if (expectedPath.extension() != ".expected") continue;
        const std::string scenario = expectedPath.stem().string() + ".json";
        SCOPED_TRACE(scenario);
        ASSERT_TRUE(fs::exists(folder / scenario)) << expectedPath << " has no scenario beside it";
        std::ifstream in(expectedPath, std::ios::binary);
        const std::string expected((std::istreambuf_iterator<char>(in)), {});
        const Outcome run = Labelhost(scenario);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        // Compares the whole text, not lines, so a missing final line break fails too.
        if (run.out != expected)
            ADD_FAILURE() << "the transcript of " << scenario << " differs from " << expectedPath.filename()
                          << " (- expected, + now); if the change is meant, read it and run scripts/update-transcripts "
                          << expectedPath.stem().string() << "\n"
                          << [&] {
                                 const auto d = Diff(Lines(expected), Lines(run.out));
                                 return d.empty() ? std::string("(only the line breaks differ)") : d;
                             }();
        ++compared;
    }
    // Keeps the test from passing when the folder holds no transcripts to compare.
    EXPECT_GE(compared, 3u);
}

}  // namespace
