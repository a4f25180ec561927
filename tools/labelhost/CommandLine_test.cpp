// labelhost's command line, run as a program: exit codes and the first line of each stream.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "RU380Labels/composition/CommandClasses.h"
#include "labelhost/ReadmeTables.h"
#include "RU380Labels/reference_host/registry/RegistryTestSupport.h"

namespace ru380labels::labelhost {
namespace {

using reference::TempFolder;

// The source folder comes in as a macro from the build. This constant has to stay above the two
// paths below, which are built from it during static initialization in the order of declaration.
const std::string kSource = RU380_SOURCE_DIR;
const std::string kPlant = kSource + "/samples/plant.json";
const std::string kSwitches = kSource + "/samples/scenarios/switches.json";

// What one run left behind. The code stays -1 when no exit code could be had, and out stays empty
// when standard output was sent somewhere other than the run's own folder.
struct Outcome {
    int code = -1;
    std::string out, err;
};

// Reads a whole file with its bytes unchanged. A file that cannot be opened gives an empty string,
// the same as an empty file, so callers cannot tell the two apart.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

// Text without a line break comes back whole, because find then returns npos and substr takes
// everything; empty text gives an empty line.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Runs labelhost with `args` (a shell word list), `input` on standard input and standard output
// to a file, or to `outputTo` when given.
Outcome Labelhost(const std::string& args, const std::string& input = "", const std::string& outputTo = "") {
    // Each call has its own folder, and the command changes into it before it starts labelhost.
    // Relative names in the arguments, such as s.db, therefore land here and are not shared
    // between runs, so a test that needs a file in two runs must pass a full path.
    TempFolder dir;
    // The stream is a temporary that is flushed and closed at the end of this statement, so the
    // input is complete on disk before the command reads it.
    std::ofstream(dir.File("in")) << input;
    const std::string out = outputTo.empty() ? dir.File("out") : outputTo;
    // The settings verb must never touch the user's own store.
    const std::string command = "cd " + dir.Path() + " && XDG_CONFIG_HOME=" + dir.File("config") + " " +
                                RU380_LABELHOST + " " + args + " <in >" + out + " 2>err";
    // The shell splits the arguments, which is how a case passes an empty one by writing ''. What
    // comes back is a wait status and not the exit code: on Linux, exit code 2 arrives as 512,
    // hence the macros on the result.
    const int status = std::system(command.c_str());
    Outcome o;
    // A shell that did not exit normally becomes -1, a code that no case expects.
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Output sent elsewhere must not be read back: /dev/full yields zero bytes without end, so
    // reading it would not finish.
    if (outputTo.empty()) o.out = Slurp(dir.File("out"));
    o.err = Slurp(dir.File("err"));
    return o;
}

// One row of the table below: how to call labelhost and what must come of it. The two expected
// first lines are compared as prefixes, so an empty one accepts whatever is there. The last two
// fields have defaults, and a row that leaves them out skips those checks.
struct Invocation {
    std::string args;
    std::string input;     // standard input
    // Rows that set this must leave out empty, because Labelhost returns no standard output for
    // them.
    bool fullDisk;         // standard output is /dev/full
    int code;
    std::string out;       // how the first line of standard output starts
    std::string err;       // how the first line of standard error starts
    // Other lines may stand between these, but their order counts and each must match from its
    // first to its last character.
    std::vector<std::string> lines = {};  // whole lines standard output holds, in this order
    std::string never = "";               // what standard output does not hold
};

TEST(LabelhostCommandLine, ExitCodesAndFirstLines) {
    // Texts that several rows or checks expect, kept in one place so that a change of wording is
    // made once.
    const std::string help = "Runs the label commands on the in-memory reference host, the way the editor would:";
    const std::string runHelp = "run a scenario and print what happened";
    const std::string description = "The two switches: This Document Only flipped twice";
    const std::string usage = "Run \"labelhost --help\" for the verbs";
    // Rows can be added, removed or moved freely, as each one runs in its own folder. An expected
    // line may stop early where the rest is of no interest or may vary: the row for --section 99
    // ends just before the number of sections.
    const Invocation cases[] = {
        // Help and version go to standard output and succeed, for every verb too.
        {"--help", "", false, 0, help, "",
         {"Usage: labelhost [OPTIONS] [VERB]", "  -h,--help                   print this help and exit",
          "  --version                   print labelhost's version and exit", "Verbs:",
          "  show                        print the plant as the reference host holds it",
          "Exit codes: 0 done; 1 bad input (a missing, unreadable or malformed file, an unknown object,",
          "A file argument of - is standard input."}},
        // Each verb's help names its values in the program's words and leaves the exit codes to labelhost's.
        {"help show", "", false, 0, "print the plant", "",
         {"Usage: labelhost show [OPTIONS] PLANT", "  PLANT (required)            the plant file"}, "Exit codes"},
        {"run -h", "", false, 0, runHelp, "",
         {"Usage: labelhost run [OPTIONS] PLANT SCENARIO", "  PLANT (required)            the plant file",
          "  SCENARIO (required)         the scenario file",
          "  --json                      print each journal entry as one JSON object on a line",
          "  --store FILE                run on this settings store instead of a registry in memory (made when missing)",
          "  --pictures DIR              the folder where render steps put their pictures (made when missing)",
          "Registry: a run reads and writes the editor's settings in a registry in memory, filled from the",
          "plant's \"registry\" member, that is gone when the run ends. With --store FILE it runs on that",
          "settings store instead (the plant's registry values are written into it): the user's own is"},
         "Exit codes"},
        {"help sweep", "", false, 0, "run a scenario once", "",
         {"Usage: labelhost sweep [OPTIONS] [PLANT] [SCENARIO]",
          "  PLANT                       the plant file (required without --tour)",
          "  --plant FILE                with --tour: the plant to tour (default: the bundled sample plant)",
          "  --section N                 with --tour: sweep only this section (1 is the first)"},
         "Exit codes"},
        {"help tour", "", false, 0, "the built-in tour", "",
         {"  --pictures DIR              a folder for pictures of the sheet before and after each section (made when "
          "missing; without it the tour writes no file)"},
         "Exit codes"},
        {"help settings", "", false, 0, "list or write", "",
         {"  --store FILE                the settings store to list or write (default: the user's, under the "
          "configuration folder); a listing makes no file",
          "  set                         write one setting"},
         "Exit codes"},
        {"help settings set", "", false, 0, "write one setting", "",
         {"Usage: labelhost settings set [OPTIONS] NAME VALUE", "  NAME (required)             the setting's name, as the listing shows it",
          "--store FILE (see \"labelhost help settings\") may come before or after NAME VALUE."},
         "Exit codes"},
        {"help settings raw", "", false, 0, "write one registry value", "",
         {"  KIND (required)             REG_SZ, REG_DWORD, REG_BINARY, another REG_ name or a number",
          "  --bytes                     VALUE is hex bytes whatever the kind"},
         "Exit codes"},
        {"help import", "", false, 0, "turn a DEXPI", "",
         {"  PID (required)              the P&ID, an XML file",
          "  -o,--output FILE (required) the plant file to write (- is standard output)"},
         "Exit codes"},
        {"help export", "", false, 0, "write the plant again", "",
         {"  --dexpi FILE                the P&ID PLANT was imported from: write that P&ID again, with the changes",
          "  -o,--output FILE (required) the file to write: the plant, or with --dexpi the P&ID"},
         "Exit codes"},
        {"help render", "", false, 0, "draw a document's", "",
         {"  -o,--output FILE (required) the picture to write (- is standard output)",
          "  --document NAME             the document to draw (default: the active one)"},
         "Exit codes"},
        {"help help", "", false, 0, "print help on labelhost", "",
         {"Usage: labelhost help [OPTIONS] [VERB...]"}, "Exit codes"},
        {"-h", "", false, 0, help, ""},
        {"help", "", false, 0, help, ""},
        {"help run", "", false, 0, runHelp, ""},
        {"run --help", "", false, 0, runHelp, ""},
        {"run -h " + kPlant, "", false, 0, runHelp, ""},
        {"help settings", "", false, 0, "list or write the editor's settings", ""},
        {"settings set --help", "", false, 0, "write one setting", ""},
        {"help commands", "", false, 0, "list the command classes", ""},
        {"--version", "", false, 0, std::string("labelhost ") + RU380_VERSION, ""},
        // A wrong command line names what is wrong and exits 2.
        {"", "", false, 2, "", "labelhost: say what to do"},
        {"frobnicate", "", false, 2, "", "labelhost: unknown verb \"frobnicate\""},
        {"--bogus", "", false, 2, "", "labelhost: unknown flag \"--bogus\""},
        {"help frobnicate", "", false, 2, "", "labelhost: help: unknown verb \"frobnicate\""},
        {"show --json " + kPlant, "", false, 2, "",
         "labelhost: show: unknown flag \"--json\" (\"labelhost help show\" lists its flags)"},
        {"show --bogus", "", false, 2, "", "labelhost: show: unknown flag \"--bogus\""},
        {"run " + kPlant + " " + kSwitches + " --plant x", "", false, 2, "", "labelhost: run: unknown flag \"--plant\""},
        {"tour --store x", "", false, 2, "", "labelhost: tour: unknown flag \"--store\""},
        {"commands --json", "", false, 2, "", "labelhost: commands: unknown flag \"--json\""},
        {"settings --json", "", false, 2, "", "labelhost: settings: unknown flag \"--json\""},
        {"settings set --json A B", "", false, 2, "", "labelhost: settings set: unknown flag \"--json\""},
        {"help --json", "", false, 2, "", "labelhost: help: unknown flag \"--json\""},
        {"run " + kPlant, "", false, 2, "", "labelhost: run: SCENARIO is required"},
        {"show " + kPlant + " extra", "", false, 2, "", "labelhost: show: \"extra\" is not expected"},
        {"tour --plant", "", false, 2, "", "labelhost: tour: --plant needs a value"},
        {"import in.xml", "", false, 2, "", "labelhost: import: --output is required"},
        // A slip of typing is answered with what was meant.
        {"rnu", "", false, 2, "", "labelhost: unknown verb \"rnu\"; did you mean \"run\"?"},
        {"help Tour", "", false, 2, "", "labelhost: help: unknown verb \"Tour\"; did you mean \"tour\"?"},
        {"help rnu", "", false, 2, "", "labelhost: help: unknown verb \"rnu\"; did you mean \"run\"?"},
        {"help settings sett", "", false, 2, "", "labelhost: help: unknown verb \"settings sett\"; did you mean \"set\"?"},
        {"run --jsn " + kPlant + " " + kSwitches, "", false, 2, "", "labelhost: run: unknown flag \"--jsn\"; did you mean \"--json\"?"},
        {"sweep --tour --sectoin 2", "", false, 2, "", "labelhost: sweep: unknown flag \"--sectoin\"; did you mean \"--section\"?"},
        // The settings: flags after the verb's words, a store that is named, one that is not made.
        {"help settings set", "", false, 0, "write one setting", ""},
        {"settings set RefreshRate 5 --store s.db", "", false, 0, "RefreshRate = 5", ""},
        {"settings --store ''", "", false, 2, "", "labelhost: settings: --store needs a file"},
        {"settings --store nodir/x.db", "", false, 1, "", "labelhost: settings: nodir/x.db: the folder nodir does not exist"},
        {"run --store '' " + kPlant + " " + kSwitches, "", false, 2, "", "labelhost: run: --store needs a file"},
        {"run --store nodir/x.db " + kPlant + " " + kSwitches, "", false, 1, "",
         "labelhost: nodir/x.db: the folder nodir does not exist"},
        {"run - -", "", false, 2, "", "labelhost: only one of PLANT and SCENARIO can be -"},
        // A sweep takes a plant and a scenario, or --tour with --plant and --section.
        {"help sweep", "", false, 0, "run a scenario once for each fault point it reaches", ""},
        {"sweep " + kPlant, "", false, 2, "", "labelhost: sweep: SCENARIO is required"},
        {"sweep - -", "", false, 2, "", "labelhost: only one of PLANT and SCENARIO can be -"},
        {"sweep --tour " + kPlant, "", false, 2, "", "labelhost: sweep: --tour takes no PLANT or SCENARIO"},
        {"sweep --section 2 " + kPlant + " " + kSwitches, "", false, 2, "",
         "labelhost: sweep: --plant and --section go with --tour"},
        {"sweep --tour --section 99", "", false, 2, "", "labelhost: sweep: --section 99: the tour of the plant has "},
        {"sweep --tour --section 0", "", false, 2, "", "labelhost: sweep: --section 0: not a section number (1 is the first)"},
        {"sweep --tour --section -1", "", false, 2, "", "labelhost: sweep: --section -1: not a section number (1 is the first)"},
        {"sweep --tour --section abc", "", false, 2, "", "labelhost: sweep: --section abc: not a section number (1 is the first)"},
        {"sweep --tour --section 99999999999999999999", "", false, 2, "",
         "labelhost: sweep: --section 99999999999999999999: not a section number (1 is the first)"},
        {"sweep --tour --plant /no/such.json", "", false, 1, "", "labelhost: /no/such.json: cannot open the plant file"},
        // Input: - is standard input; a folder is named as one; bad input exits 1.
        {"run " + kPlant + " -", Slurp(kSwitches), false, 0, description, ""},
        {"run - " + kSwitches, Slurp(kPlant), false, 0, description, ""},
        {"run " + kPlant + " -", R"({"steps": [{"dance": 1}]})", false, 1, "",
         "labelhost: standard input: steps[0]: expected a step: one of start,"},
        {"show " + kSource + "/samples", "", false, 1, "",
         "labelhost: " + kSource + "/samples: is a folder, not a plant file"},
        {"run " + kPlant + " " + kSource, "", false, 1, "", "labelhost: " + kSource + ": is a folder, not a scenario file"},
        {"run " + kPlant + " /no/such/scenario.json", "", false, 1, "",
         "labelhost: /no/such/scenario.json: cannot open the scenario file"},
        // The tour says what it shows before it starts.
        {"tour", "", false, 0, "This tour runs every command on the plant", ""},
        // Output that cannot be written is a failure with a message.
        {"--help", "", true, 1, "", "labelhost: cannot write the output: No space left on device"},
        {"tour", "", true, 1, "", "labelhost: cannot write the output: No space left on device"},
        {"run " + kPlant + " " + kSwitches + " --json", "", true, 1, "", "labelhost: cannot write the output"},
    };
    for (const auto& c : cases) {
        // Writes to /dev/full fail with "No space left on device", which lets the cases for
        // unwritable output run without filling a disk.
        const auto o = Labelhost(c.args, c.input, c.fullDisk ? "/dev/full" : "");
        // The checks on a row are EXPECTs, so one wrong row is reported with its arguments and the
        // rows after it still run.
        EXPECT_EQ(o.code, c.code) << c.args << "\n" << o.err;
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means that the line begins with the expected text, and npos means that it does not.
        EXPECT_EQ(FirstLine(o.out).rfind(c.out, 0), 0u) << c.args << ": " << FirstLine(o.out);
        EXPECT_EQ(FirstLine(o.err).rfind(c.err, 0), 0u) << c.args << ": " << FirstLine(o.err);
        // Besides its own message, a wrong command line has to point to the help somewhere on
        // standard error, so the rows need not repeat that sentence.
        if (c.code == 2) {
            EXPECT_NE(o.err.find(usage), std::string::npos) << c.args;
        }
        // Success must leave standard error entirely empty. The prefix check above cannot show
        // this, because an empty expectation matches any text.
        if (c.code == 0) {
            EXPECT_EQ(o.err, "") << c.args;
        }
        // Where the search for the next line begins, counted in the output with one line break put
        // in front of it.
        size_t from = 0;
        for (const auto& line : c.lines) {
            // The line breaks on both sides make this match whole lines only, and the extra one in
            // front lets the very first line match too.
            const size_t at = ("\n" + o.out).find("\n" + line + "\n", from);
            EXPECT_NE(at, std::string::npos) << c.args << ": no line \"" << line << "\" after the one before in\n" << o.out;
            // Goes on at the last character of the line just found, so that the break after it can
            // serve as the break before the next one. In "\nab\ncd\n" the line "ab" is found at 0,
            // the search resumes at 2, and "cd" is found at 3. When a line is missing the position
            // stays, and the remaining lines are still looked for.
            if (at != std::string::npos) from = at + line.size();
        }
        // Used by the help rows of single verbs to make sure that the exit codes are explained in
        // labelhost's own help and not again in theirs.
        if (!c.never.empty()) {
            EXPECT_EQ(o.out.find(c.never), std::string::npos) << c.args << ":\n" << o.out;
        }
        // The parser's own words stay out of every help text.
        for (const char* word : {"TEXT", "REQUIRED", "UINT", "Print this help", "Display program"})
            EXPECT_EQ(o.out.find(word), std::string::npos) << c.args << ": " << word;
    }
}

// A run keeps its settings in memory unless it is told to run on a store.
TEST(LabelhostCommandLine, RunOnAStoreKeepsWhatTheCommandsWrote) {
    TempFolder dir;
    // The store lies in this test's folder and is named by its full path, because each Labelhost
    // call works in a folder of its own and the calls below have to meet in the same file.
    const std::string store = dir.File("user.db"), scenario = kSource + "/samples/scenarios/fielddialog.json";
    ASSERT_EQ(Labelhost("run " + kPlant + " " + scenario).code, 0);
    // The starting point: before a run has been given this store, the setting shows 0 and is
    // marked as a default.
    EXPECT_EQ(Labelhost("settings --store " + store).out.find("ModifyFieldFormLastTab = 0 (default)\n") != std::string::npos, true);
    const auto run = Labelhost("run --store " + store + " " + kPlant + " " + scenario);
    ASSERT_EQ(run.code, 0) << run.err;
    const auto listed = Labelhost("settings --store " + store);
    // The same listing after the run now shows 2 and "stored", so the value was written by the
    // scenario and outlived the process that wrote it.
    EXPECT_NE(listed.out.find("ModifyFieldFormLastTab = 2 (stored)\n"), std::string::npos) << listed.out;
}

// Walks the class table and the printed lines side by side, so the order of the lines is checked
// along with their content. Whether a class is expected to be built comes from the ids registered
// in the test program itself, which therefore has to have the same classes registered as
// labelhost.
TEST(LabelhostCommandLine, CommandsListsEveryClassAndWhetherThisBuildHasIt) {
    const auto o = Labelhost("commands");
    ASSERT_EQ(o.code, 0) << o.err;
    std::istringstream lines(o.out);
    const auto registered = RegisteredProgIds();
    for (const auto& info : CommandClassTable()) {
        std::string line;
        // Ends the test when labelhost printed fewer lines than the table has classes; without a
        // line there is nothing to compare.
        ASSERT_TRUE(std::getline(lines, line)) << info.className;
        const std::string progId = std::string("RU380Labels.") + info.className;
        bool built = false;
        for (const auto& r : registered) built = built || r == progId;
        std::istringstream words(line);
        std::string id, state;
        // Only the first two words are taken, so for a class that is absent the state is just the
        // word "not", whatever follows it on the line.
        words >> id >> state;
        EXPECT_EQ(id, progId);
        EXPECT_EQ(state, built ? "built" : "not") << line;
        // A description whose first character is the terminator is empty, and the short text
        // stands in for it. The pointer is read here, so a table entry needs a description that is
        // not null, even if it is empty.
        const std::string description = *info.description ? info.description : info.shortText;
        // Finding an empty string succeeds in any line, so a check without a text would say
        // nothing.
        if (!description.empty()) {
            EXPECT_NE(line.find(description), std::string::npos) << line;
        }
    }
    std::string extra;
    // A line left over would be one that the table has no class for.
    EXPECT_FALSE(std::getline(lines, extra)) << extra;
}

// `run --json` on every sample scenario: each line one object whose members keep their types.
TEST(LabelhostJsonOutput, NumbersBooleansAndUnsetValuesKeepTheirTypes) {
    // Filled from all the scenarios together. The types form a set because a member can rightly
    // have several: Setting.value is null in one entry and a boolean in another.
    std::map<std::string, std::set<std::string>> seen;  // "Kind.member" -> JSON type names
    std::vector<std::string> textualized;                // members that carry a Boolean or unset value as text
    // Every .json file in the folder is run on the same plant, so a new sample is covered as soon
    // as it is added and has to finish with exit code 0 on that plant.
    for (const auto& file : std::filesystem::directory_iterator(kSource + "/samples/scenarios")) {
        if (file.path().extension() != ".json") continue;
        const auto o = Labelhost("run " + kPlant + " " + file.path().string() + " --json");
        EXPECT_EQ(o.code, 0) << file.path() << "\n" << o.err;
        std::istringstream lines(o.out);
        for (std::string line; std::getline(lines, line);) {
            // With exceptions turned off, a line that is not JSON gives a discarded value. That is
            // not an object, so the next check fails and shows the line instead of ending in an
            // exception.
            const auto j = nlohmann::json::parse(line, nullptr, false);
            ASSERT_TRUE(j.is_object()) << line;
            const std::string kind = j.value("kind", "");
            EXPECT_FALSE(kind.empty()) << line;
            if (kind != "Note") {
                // The order matters, because operator[] on a constant object needs the key to be
                // there. The parser stores only whole numbers without a minus sign as unsigned, so
                // -1 or 1.5 would fail here.
                EXPECT_TRUE(j.contains("step") && j["step"].is_number_unsigned()) << line;
            }
            for (const auto& [member, value] : j.items()) {
                // The type name is "number" for whole and fractional values alike, so the checks
                // below cannot tell those two apart.
                seen[kind + "." + member].insert(value.type_name());
                // What people write or see, and registry texts, stay text whatever they say.
                static const std::set<std::string> kTexts = {"UserAction.value", "Label.text", "Format.text",
                                                              "Note.text",        "Prompt.text", "MsgBox.prompt",
                                                              "RegistryWrite.value"};
                static const std::set<std::string> kNotTexts = {"True", "False", "Empty", "Null", "Nothing",
                                                                "(never set)"};
                // Catches a value that was turned into text on its way to the journal. A Done
                // entry whose value is the string "True" is noted as Done.value = "True", while a
                // label that reads "True" passes because Label.text is listed above. A new member
                // that carries free text has to join that list, or it is reported as soon as a
                // sample makes it say one of these words.
                if (value.is_string() && kNotTexts.count(value.get<std::string>()) && !kTexts.count(kind + "." + member))
                    textualized.push_back(kind + "." + member + " = \"" + value.get<std::string>() + "\"");
            }
        }
    }
    // The finds are collected over all scenarios and reported together, so one run shows every
    // member that needs attention.
    EXPECT_TRUE(textualized.empty()) << "give the journal the bool or variant itself, or JournalValue::Unset:\n"
                                     << testing::PrintToString(textualized);
    // Each pair must occur at least once in the samples; further types of the same member are
    // allowed. A pair therefore also fails when no scenario prints that member any longer, even if
    // the program still could.
    const std::pair<const char*, const char*> expected[] = {
        {"ReportError.number", "number"},    {"ReportError.helpContext", "number"},
        {"ReportError.a7", "number"},        {"ReportError.helpFile", "string"},
        {"Done.value", "boolean"},           {"Interactive.value", "boolean"},
        {"SetSetting.value", "boolean"},     {"ShowModal.owner", "number"},
        {"ServiceCall.mode", "number"},      {"ServiceCall.request", "string"},
        {"Batch.Commit.changes", "number"},  {"Tooltip.SetText.y", "number"},
        {"Tooltip.SetText.a7", "boolean"},   {"MouseControl.ResetLocate.value", "null"},
        {"Setting.value", "null"},           {"Setting.value", "boolean"},
        {"CaseSelector.initialCase", "number"}, {"Label.hidden", "boolean"},
        {"SmartText.Set.value", "number"},   {"SmartText.Set.value", "string"},
        {"ServerDocument.unitSet", "null"},  {"ServerLabel.ownCase", "boolean"},
        // A printed window: twips, counts, pages and a check box's state are numbers.
        {"Window.left", "number"},           {"Window.visible", "boolean"},
        {"Window.active", "string"},         {"Control.type", "string"},
        {"Control.width", "number"},         {"Control.enabled", "boolean"},
        {"Control.items", "number"},         {"Control.page", "number"},
        {"Control.onPage", "number"},        {"Control.value", "number"},
        {"Control.value", "string"},         {"Control.container", "string"},
    };
    // Looking a member up with [] adds it to the map with no types when no sample printed it, so
    // it goes through the README check below as well.
    for (const auto& [member, type] : expected)
        EXPECT_TRUE(seen[member].count(type)) << member << " as " << type << ", seen as "
                                              << testing::PrintToString(seen[member]);
    // Each kind and member the samples print is in the README's table of them.
    std::map<std::string, std::set<std::string>> documented;  // kind, or "Prefix." for "Prefix.*"
    // The first column names one or more kinds and the second their members, and each kind of a
    // row gets all the members of that row. A kind that stands in several rows gathers the members
    // of them all.
    for (const auto& row : ReadmeTable("JSON output")) {
        const auto members = CodeNames(row[1]);
        for (auto kind : CodeNames(row[0])) {
            // An entry that covers a whole family keeps its dot as the mark of a prefix:
            // "Tooltip.*" is stored as "Tooltip.". The loop takes each name by value because it is
            // shortened here.
            if (kind.size() > 2 && kind.substr(kind.size() - 2) == ".*") kind.pop_back();
            documented[kind].insert(members.begin(), members.end());
        }
    }
    for (const auto& [kindMember, types] : seen) {
        // Split at the last dot, since kinds can contain dots themselves: "Batch.Commit.changes"
        // is member changes of kind Batch.Commit. This relies on member names having no dot.
        const auto dot = kindMember.rfind('.');
        const auto kind = kindMember.substr(0, dot), member = kindMember.substr(dot + 1);
        // These two belong to the common frame of the entries, so the table need not list them for
        // each kind.
        if (member == "step" || member == "kind") continue;
        auto it = documented.find(kind);
        // Without an entry of its own, a kind falls back to its family: "Tooltip.SetText" is
        // looked up as "Tooltip.". An exact entry is used alone, so it must list all the members
        // of its kind even if the family has a row. For a kind without a dot, npos + 1 wraps round
        // to 0 and the name looked up is empty.
        if (it == documented.end()) it = documented.find(kind.substr(0, kind.find('.') + 1));
        // Has to stop the test, because the next line reads through the iterator.
        ASSERT_NE(it, documented.end()) << "the README's \"JSON output\" has no kind " << kind;
        EXPECT_TRUE(it->second.count(member)) << "the README's \"JSON output\" has no member " << member << " of " << kind;
    }
}

}  // namespace
}  // namespace ru380labels::labelhost
