// labelhost: runs the label commands on the reference host, the way the editor would.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "RU380Labels/composition/CommandClasses.h"
#include "labelhost/Export.h"
#include "labelhost/Import.h"
#include "labelhost/OutputFile.h"
#include "labelhost/Render.h"
#include "labelhost/Scenario.h"
#include "labelhost/serve/Serve.h"
#include "labelhost/SettingsCommand.h"
#include "labelhost/Show.h"
#include "labelhost/Sweep.h"
#include "labelhost/Tour.h"
#include "RU380Labels/host/Registry.h"
#include "RU380Labels/reference_host/JsonInput.h"
#include "RU380Labels/reference_host/PlantFile.h"
#include "RU380Labels/reference_host/registry/ReferenceRegistry.h"

namespace {
using namespace ru380labels;
using reference::DidYouMean;

// Shown twice: as the footer of the top-level help and at the end of serve's. The numbers are
// those that Usage (2), Main and Dispatch return, so a change there has to be made in this text
// too.
const char* const kExitCodes =
    "Exit codes: 0 done; 1 bad input (a missing, unreadable or malformed file, an unknown object,\n"
    "event or program identifier) or output that could not be written; 2 a wrong command line;\n"
    "3 a run in which the script left a window open or an unscripted question was asked, or a sweep\n"
    "in which a failure escaped or a command that must end was left running.\n"
    "A file argument of - is standard input.";

const char* const kDataHelp =
    "a data store (SQLite) that keeps every commit: its changes are laid over the plant at start";

// `labelhost commands`: the eleven classes, whether this build has each.
void ListCommands(std::ostream& out) {
    // Asked once before the loop, as every class in the table is looked up in the same list.
    const auto registered = RegisteredProgIds();
    for (const auto& info : CommandClassTable()) {
        const std::string progId = std::string(kLibraryName) + "." + info.className;
        bool built = false;
        for (const auto& r : registered) built = built || r == progId;
        // The long description wins, then the short text, then the placeholder. Only the first
        // character is looked at, so description has to point to a string, even an empty one.
        std::string description = *info.description ? info.description : info.shortText;
        if (description.empty()) description = "(no description registered)";
        char line[64];
        // The two columns take 42 characters with an identifier of up to 30. A longer one pushes
        // the second column right, and past 51 snprintf cuts the end to fit the 64 bytes. The
        // description is written apart from the buffer, so its length does not matter.
        std::snprintf(line, sizeof line, "%-30s %-10s ", progId.c_str(), built ? "built" : "not built");
        out << line << description << "\n";
    }
}

// What `labelhost help run` says beyond the flags.
std::string RunFooter() {
    // steps collects the whole text while line holds just the row being filled, whose length
    // decides where to break. Both start with the same words, so the first row is measured with
    // them.
    std::string steps = "these verbs:", line = steps;
    const auto names = labelhost::ScenarioRunner::StepNames();
    for (size_t i = 0; i < names.size(); ++i) {
        // The space before and the comma or full stop after belong to the word, so the width test
        // counts them too.
        std::string word = " " + names[i] + (i + 1 < names.size() ? "," : ".");
        // With 90 characters in the row, " render," would make 98, which is over 94: the row ends,
        // and the word opens the next one without its leading space.
        if (line.size() + word.size() > 94) {
            steps += "\n";
            line.clear();
            word.erase(0, 1);
        }
        steps += word;
        line += word;
    }
    // The LabelHost constructor calls this whatever the verb, so the step names and the default
    // store's path are looked up at every start, not only for help.
    return "A scenario is {\"description\": \"...\", \"steps\": [...]}; each step is an object with one of\n" +
           steps + "\n"
           "The README's \"Scenario files\" section gives each with its members. The transcript gives each\n"
           "step, then the journal entries it caused.\n\n"
           "Registry: a run reads and writes the editor's settings in a registry in memory, filled from the\n"
           "plant's \"registry\" member, that is gone when the run ends. With --store FILE it runs on that\n"
           "settings store instead (the plant's registry values are written into it): the user's own is\n"
           "the one \"labelhost settings\" lists, " + reference::DefaultUserStoreFile() + ".";
}

// `run --store FILE`: the run's registry is that settings store, for as long as the run lasts.
class StoreInstallation {
public:
    // With an empty name nothing is installed and the destructor leaves the registry alone.
    // Otherwise the folder has to exist already; only the store file itself may be missing.
    explicit StoreInstallation(const std::string& file) {
        if (file.empty()) return;
        // A bare file name has an empty parent path, which stands for the current folder and so
        // passes without a check.
        const std::filesystem::path folder = std::filesystem::path(file).parent_path();
        // With an error code, a folder that can't be examined ends in the same InputError as a
        // missing one, not in a filesystem exception.
        std::error_code ec;
        if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
            throw reference::InputError(file + ": the folder " + folder.string() + " does not exist");
        // Has to be read before the next line replaces it, or the destructor would put the run's
        // own store back.
        previous_ = host::Registry();
        host::InstallRegistry(reference::MakeDiskRegistry(file));
        installed_ = true;
    }
    // Runs on every way out of the run branch, exceptions included, so the registry that was there
    // before comes back after a failed run too.
    ~StoreInstallation() {
        if (installed_) host::InstallRegistry(previous_);
    }
    // A copy would put the previous registry back a second time, possibly while the first object's
    // store is still in use.
    StoreInstallation(const StoreInstallation&) = delete;
    StoreInstallation& operator=(const StoreInstallation&) = delete;

private:
    Ref<host::IRegistry> previous_;
    bool installed_ = false;
};

// Runs the chosen verb; answers the exit code.
class LabelHost {
public:
    // Builds the whole tree of verbs before anything is parsed. The options keep references to
    // this object's fields and parsing writes into them, so the object must stay where it is from
    // here until Main returns.
    LabelHost() : app_("Runs the label commands on the in-memory reference host, the way the editor would:\n"
                       "it loads a plant (drawings, engineering data, settings), runs scenarios of\n"
                       "commands and user actions, and prints what the component made happen.\n",
                       "labelhost") {
        app_.set_help_flag("-h,--help", "print this help and exit");
        app_.set_version_flag("--version", std::string("labelhost ") + RU380_VERSION, "print labelhost's version and exit");
        app_.get_formatter()->label("SUBCOMMAND", "VERB");
        app_.get_formatter()->label("SUBCOMMANDS", "VERBS");
        // At most one top-level verb per command line. None at all passes the parser, and Dispatch
        // answers that case itself with a usage message.
        app_.require_subcommand(0, 1);

        // Several verbs bind the same field, as here plant_ and data_. That works because one
        // command line runs one verb; two options of the same verb need fields of their own.
        show_ = app_.add_subcommand("show", "print the plant as the reference host holds it");
        show_->add_option("PLANT", plant_, "the plant file")->required();
        show_->add_option("--data", data_, "a data store whose kept changes are laid over the plant");

        run_ = app_.add_subcommand("run", "run a scenario and print what happened");
        run_->add_option("PLANT", plant_, "the plant file")->required();
        run_->add_option("SCENARIO", scenario_, "the scenario file")->required();
        run_->add_flag("--json", json_, "print each journal entry as one JSON object on a line");
        run_->add_option("--store", store_, "run on this settings store instead of a registry in memory (made when missing)");
        run_->add_option("--pictures", pictures_, "the folder where render steps put their pictures (made when missing)");
        run_->add_option("--data", data_, kDataHelp);
        run_->footer(RunFooter());

        sweep_ = app_.add_subcommand("sweep", "run a scenario once for each fault point it reaches");
        // The parser can't require PLANT and SCENARIO, since the --tour form goes without them.
        // Dispatch checks which of the two forms was meant and what it lacks.
        sweep_->add_option("PLANT", plant_, "the plant file (required without --tour)");
        sweep_->add_option("SCENARIO", scenario_, "the scenario file (required without --tour)");
        sweep_->add_flag("--tour", tourSweep_, "sweep every section of the tour instead, each on the plant freshly loaded");
        // Has its own field because sweep also has the positional PLANT. Dispatch must tell the
        // two apart to refuse a PLANT given with --tour, while tour can bind its --plant to
        // plant_.
        sweep_->add_option("--plant", tourPlant_, "with --tour: the plant to tour (default: the bundled sample plant)");
        // Read as text: the library's own number check names its whole range and clamps what is too large.
        sweep_->add_option("--section", sectionText_, "with --tour: sweep only this section (1 is the first)");
        sweep_->add_flag("--json", json_, "print each run and the summary as one JSON object on a line");
        sweep_->footer("Usage: labelhost sweep PLANT SCENARIO [--json], or\n"
                       "       labelhost sweep --tour [--plant PLANT] [--section N] [--json].\n"
                       "Each run line names the member that failed, the reports, what went to the editor and how many\n"
                       "commands ended; the summary counts fault points, the distinct host members the runs reached,\n"
                       "runs, runs with reports, escapes and commands left running.");

        tour_ = app_.add_subcommand("tour", "the built-in tour of every command");
        tour_->add_option("--plant", plant_, "the plant to tour (default: the bundled sample plant)");
        tour_->add_flag("--json", json_, "print each journal entry as one JSON object on a line");
        tour_->add_option("--pictures", pictures_, "a folder for pictures of the sheet before and after each section "
                                                   "(made when missing; without it the tour writes no file)");
        tour_->add_option("--data", data_, std::string(kDataHelp) + "; each section starts from what the ones before kept");

        // No subverb is demanded: settings alone is the listing, and set and raw are the two ways
        // to write.
        settings_ = app_.add_subcommand("settings", "list or write the editor's settings");
        settings_->add_option("--store", store_, "the settings store to list or write (default: the user's, under "
                                                 "the configuration folder); a listing makes no file");
        set_ = settings_->add_subcommand("set", "write one setting");
        set_->fallthrough();  // settings set NAME VALUE --store FILE
        set_->footer("--store FILE (see \"labelhost help settings\") may come before or after NAME VALUE.");
        set_->add_option("NAME", name_, "the setting's name, as the listing shows it")->required();
        set_->add_option("VALUE", value_, "its new value")->required();

        raw_ = settings_->add_subcommand("raw", "write one registry value as it is, of any kind");
        // --store is an option of settings, not of raw, and is found after raw's words only
        // because of this. Complaint and FlagNames climb to the parent by the same property.
        raw_->fallthrough();
        raw_->footer("--store FILE (see \"labelhost help settings\") may come before or after the verb's words.");
        raw_->add_option("KEY", rawKey_, "the key path, starting with HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE")->required();
        raw_->add_option("NAME", name_, "the value's name")->required();
        raw_->add_option("KIND", rawKind_, "REG_SZ, REG_DWORD, REG_BINARY, another REG_ name or a number")->required();
        raw_->add_option("VALUE", value_, "a text, a whole number for REG_DWORD, hex bytes for other kinds")->required();
        raw_->add_flag("--bytes", rawBytes_, "VALUE is hex bytes whatever the kind");

        import_ = app_.add_subcommand("import", "turn a DEXPI (Proteus 4.x) P&ID into a plant file");
        import_->add_option("PID", pid_, "the P&ID, an XML file")->required();
        import_->add_option("-o,--output", output_, "the plant file to write (- is standard output)")->required();

        export_ = app_.add_subcommand("export", "write the plant again with the changes kept in a data store");
        export_->add_option("PLANT", plant_, "the plant file")->required();
        export_->add_option("--data", data_, "the data store whose changes go into it");
        export_->add_option("--dexpi", dexpi_, "the P&ID PLANT was imported from: write that P&ID again, with the changes");
        export_->add_option("-o,--output", output_, "the file to write: the plant, or with --dexpi the P&ID")->required();

        render_ = app_.add_subcommand("render", "draw a document's active sheet as SVG");
        render_->add_option("PLANT", plant_, "the plant file")->required();
        render_->add_option("-o,--output", output_, "the picture to write (- is standard output)")->required();
        render_->add_option("--document", document_, "the document to draw (default: the active one)");

        serve_ = app_.add_subcommand("serve", "serve a plant to a browser on this machine");
        serve_->add_option("PLANT", plant_, "the plant file")->required();
        // A port outside 0 to 65535 is refused while parsing, so it ends with exit code 2 before a
        // plant is loaded.
        serve_->add_option("--port", serveOptions_.port, "the port (default 0: a free one)")->check(CLI::Range(0, 65535));
        serve_->add_option("--address", serveOptions_.address,
                           "the address to listen on (default 127.0.0.1; another one is warned of)");
        serve_->add_flag("--open", serveOptions_.open, "open the page in the desktop's browser");
        // Goes into serveOptions_ and not into data_, unlike the --data of the other verbs. Only
        // the plant has to be copied over before RunServe.
        serve_->add_option("--data", serveOptions_.data,
                           "the data store the edits are kept in (default: the plant's own, under the user's data folder)");
        serve_->add_flag("--fresh", serveOptions_.fresh, "start the plant's own data store empty");
        serve_->footer("Prints the page's address, with its access token, on one line and serves until Ctrl-C or\n"
                       "SIGTERM. The page shows the active sheet, the toolbar of commands, the prompt, the open\n"
                       "windows and the transcript; the mouse and keyboard reach the component as the editor's\n"
                       "events would. Every request needs the token; requests naming another host or origin are\n"
                       "refused.\n\n" + std::string(kExitCodes));

        commands_ = app_.add_subcommand("commands", "list the command classes and whether this build has them");

        help_ = app_.add_subcommand("help", "print help on labelhost or on one verb");
        // Bound to a vector, so that a nested verb can be given as separate words: "settings set"
        // arrives as two entries.
        help_->add_option("VERB", helpVerb_, "the verb to explain, such as run or settings set");
        // Set last, as a verb made after it would repeat it.
        app_.footer(kExitCodes);
        // A new verb has to be added to this list as well, or its help keeps the parser's type
        // names and it is listed outside the group. The loop comes after all options are made,
        // because NameValues reaches only those that exist by then.
        for (CLI::App* verb : {show_, run_, sweep_, tour_, settings_, set_, raw_, import_, export_, render_, serve_, commands_, help_}) {
            verb->group("Verbs");
            NameValues(verb);
        }
    }

    // Parses, then dispatches. Errors in the command line end in 2 through Usage; exceptions that
    // get past Dispatch end in 1.
    int Main(int argc, char** argv) {
        if (argc < 2) return Usage("say what to do");
        try {
            app_.parse(argc, argv);
        } catch (const CLI::CallForHelp&) {
            // With a verb on the command line, help() hands over to that verb, so "labelhost run
            // --help" prints the help of run. The two requests caught first derive from ParseError
            // and have to stand before it, or asking for help would be reported as an error.
            std::cout << app_.help();
            return 0;
        } catch (const CLI::CallForVersion& e) {
            std::cout << e.what() << "\n";
            return 0;
        } catch (const CLI::ParseError& e) {
            return Usage(Complaint(argc, argv, e));
        }
        // No input may end the program but with a message: what the verbs do not catch is caught here.
        try {
            return Dispatch();
        } catch (const std::bad_alloc&) {
            // Caught ahead of std::exception, its base class, to give a plain message instead of
            // the library's what().
            std::cerr << "labelhost: out of memory\n";
        } catch (const std::exception& e) {
            std::cerr << "labelhost: " << e.what() << "\n";
        } catch (...) {
            std::cerr << "labelhost: an unknown failure\n";
        }
        return 1;
    }

private:
    // Tries the verbs one after the other and returns the exit code of the one that was parsed.
    // InputError and Failure become messages and code 1 here; any other exception goes on to Main.
    int Dispatch() {
        try {
            if (show_->parsed()) {
                reference::ReferenceHost host;
                reference::LoadPlantFile(host, plant_);
                // The plant has to be loaded first, since the store holds changes that are laid
                // over it.
                if (!data_.empty()) labelhost::OpenData(host, data_, std::cerr);
                labelhost::ShowPlant(host, std::cout);
                return 0;
            }
            if (run_->parsed()) {
                // Standard input can be read through only once, so it can't supply both files.
                if (plant_ == "-" && scenario_ == "-") return Usage("only one of PLANT and SCENARIO can be -");
                // count() tells --store with an empty value from no --store at all.
                // StoreInstallation takes an empty name for no store, so without this test the run
                // would quietly use the registry in memory.
                if (run_->count("--store") && store_.empty()) return Usage("run: --store needs a file");
                // Declared before the host for two reasons: the plant's registry values have to
                // land in this store, and as locals die in reverse order, the runner and the host
                // are gone before the previous registry returns.
                StoreInstallation store(store_);
                reference::ReferenceHost host;
                reference::LoadPlantFile(host, plant_);
                if (!data_.empty()) labelhost::OpenData(host, data_, std::cerr);
                labelhost::ScenarioRunner runner(host, std::cout, json_);
                if (!pictures_.empty()) {
                    // Made before the scenario starts, so a folder that can't be made stops the
                    // run before its first step. The slash makes the folder a prefix: "out" gives
                    // pictures under "out/".
                    labelhost::MakePictureFolder(pictures_);
                    runner.PicturePrefix(pictures_ + "/");
                }
                runner.Inputs({plant_, scenario_});
                runner.RunFile(scenario_);
                // Comes before Problems() is read, so that anything the release adds is still
                // printed and counted in the exit code.
                runner.ReleaseAll();
                for (const auto& p : runner.Problems())
                    std::cerr << "labelhost: " << reference::InputName(scenario_) << ": " << p << "\n";
                // A scenario that was read and run but left problems gives 3; a file that can't be
                // read throws instead and gives 1.
                return runner.Problems().empty() ? 0 : 3;
            }
            if (sweep_->parsed()) {
                if (tourSweep_) {
                    // Testing plant_ is enough for both words: positionals fill in order, so a
                    // lone word after --tour is taken as PLANT and a SCENARIO can't come without
                    // one.
                    if (!plant_.empty()) return Usage("sweep: --tour takes no PLANT or SCENARIO (name the plant with --plant)");
                    const std::string plant = tourPlant_.empty() ? labelhost::SamplePlantPath() : tourPlant_;
                    // Zero stands for the whole tour and is passed on when --section is absent. As
                    // sections count from 1, it also serves below as the mark of a bad number.
                    size_t section = 0;
                    if (sweep_->count("--section")) {
                        // Nine digits at most keep the value to 999999999, which fits an unsigned
                        // long of 32 bits, so stoul can't throw. "007" gives 7, while "", "0",
                        // "-1" and "12a" all end up as 0 and are refused.
                        const bool digits = !sectionText_.empty() && sectionText_.size() <= 9 &&
                                            sectionText_.find_first_not_of("0123456789") == std::string::npos;
                        section = digits ? std::stoul(sectionText_) : 0;
                        if (section == 0)
                            return Usage("sweep: --section " + sectionText_ + ": not a section number (1 is the first)");
                        // The upper bound depends on the plant, so the sections are asked for only
                        // when one was named. With 11 sections, 11 is accepted and 12 is refused.
                        if (const size_t sections = labelhost::TourSectionsFor(plant).size(); section > sections)
                            return Usage("sweep: --section " + sectionText_ + ": the tour of the plant has " +
                                         std::to_string(sections) + " sections");
                    }
                    return labelhost::RunTourSweep(plant, section, json_, std::cout, std::cerr);
                }
                // --section is tested by count and not by its text, so it is refused here even
                // with an empty value.
                if (!tourPlant_.empty() || sweep_->count("--section")) return Usage("sweep: --plant and --section go with --tour");
                if (plant_.empty()) return Usage("sweep: PLANT is required");
                if (scenario_.empty()) return Usage("sweep: SCENARIO is required");
                if (plant_ == "-" && scenario_ == "-") return Usage("only one of PLANT and SCENARIO can be -");
                return labelhost::RunSweep(plant_, scenario_, json_, std::cout, std::cerr);
            }
            if (tour_->parsed()) {
                if (!pictures_.empty()) labelhost::MakePictureFolder(pictures_);
                return labelhost::RunTour(plant_.empty() ? labelhost::SamplePlantPath() : plant_, std::cout, json_,
                                          pictures_, data_);
            }
            // Also true for set and raw, because the parser marks the parent of a parsed subverb
            // as parsed. Both therefore have to be handled inside this branch.
            if (settings_->parsed()) {
                if (settings_->count("--store") && store_.empty()) return Usage("settings: --store needs a file");
                // RunSettingsCommand takes a list of words, so the parsed values are put back into
                // one with --store in front, wherever it was typed. "settings raw K N REG_DWORD 5
                // --store F" becomes --store F raw K N REG_DWORD 5.
                std::vector<std::string> args;
                if (!store_.empty()) args.insert(args.end(), {"--store", store_});
                if (set_->parsed()) args.insert(args.end(), {"set", name_, value_});
                if (raw_->parsed()) args.insert(args.end(), {"raw", rawKey_, name_, rawKind_, value_});
                if (rawBytes_) args.push_back("--bytes");
                return labelhost::RunSettingsCommand(args, std::cout, std::cerr);
            }
            // With the output on standard output, the summary goes to standard error.
            std::ostream& summary = output_ == "-" ? std::cerr : std::cout;
            if (export_->parsed())
                return dexpi_.empty() ? labelhost::RunExport(plant_, data_, output_, summary, std::cerr)
                                      : labelhost::RunExportDexpi(dexpi_, plant_, data_, output_, summary, std::cerr);
            if (import_->parsed()) return labelhost::RunImport(pid_, output_, summary);
            if (render_->parsed()) return labelhost::RunRender(plant_, output_, document_, summary);
            if (serve_->parsed()) {
                // PLANT is parsed into the shared plant_, while serve's other options go straight
                // into serveOptions_. Without this copy the server would get no plant.
                serveOptions_.plant = plant_;
                return labelhost::RunServe(serveOptions_, std::cout, std::cerr);
            }
            if (commands_->parsed()) {
                ListCommands(std::cout);
                return 0;
            }
            if (help_->parsed()) {
                if (helpVerb_.empty()) {
                    // app_.help() would hand over to the verb that was parsed, here help itself,
                    // and print its page. Calling the formatter directly gives the page of the
                    // whole program.
                    std::cout << app_.get_formatter()->make_help(&app_, "labelhost", CLI::AppFormatMode::Normal);
                    return 0;
                }
                // Walks down the tree a word at a time: "settings set" looks for settings under
                // app_, then for set under settings.
                CLI::App* verb = &app_;
                std::string path;
                for (const auto& word : helpVerb_) {
                    CLI::App* next = Verb(verb, word);
                    // Extended before the test, so the complaint names the whole path down to the
                    // word that failed. The suggestions come from the verbs at that level only.
                    path += (path.empty() ? "" : " ") + word;
                    if (!next) return Usage("help: unknown verb \"" + path + "\"" + DidYouMean(word, VerbNames(verb)));
                    verb = next;
                }
                // help() adds the verb's own name to the words it is given, so these must stop one
                // short. For "settings set" the path is cut at its last space, and the usage line
                // reads "labelhost settings set".
                std::cout << verb->help(verb->get_parent() == &app_ ? "labelhost" : "labelhost " + path.substr(0, path.rfind(' ')));
                return 0;
            }
            return Usage("say what to do");  // only flags that are no verb, such as --json alone
        } catch (const reference::InputError& e) {
            std::cerr << "labelhost: " << e.what() << "\n";
            return 1;
        } catch (const Failure& f) {
            // A Failure carries a number besides its text, and both are shown. It ends with 1,
            // like bad input.
            std::cerr << "labelhost: failure " << f.Number() << ": " << f.Description() << "\n";
            return 1;
        }
    }

    // The parser's complaint, naming the verb it was parsing, a verb that is none, or the first
    // flag that the verb does not take (the parser would rather say that a required file is missing).
    std::string Complaint(int argc, char** argv, const CLI::ParseError& e) {
        // Goes through the words again without the parser's state. at is the verb reached so far
        // and where its path as typed, "settings set" for instance; flags and further verbs are
        // looked up from there.
        CLI::App* at = &app_;
        std::string where;
        for (int i = 1; i < argc; ++i) {
            const std::string word = argv[i];
            // After a bare -- the words are no longer flags or verbs, so nothing behind it can be
            // named as an unknown one.
            if (word == "--") break;
            // A lone - is a file argument for standard input or output and not a flag, hence the
            // test for more than one character.
            if (word.size() > 1 && word[0] == '-') {
                // "--port=80" is looked up as "--port". Without an equals sign find gives npos,
                // and substr then keeps the whole word.
                const std::string flag = word.substr(0, word.find('='));
                const CLI::Option* option = nullptr;
                // A verb that falls through also takes its parent's flags (settings set NAME VALUE --store F).
                for (CLI::App* a = at; a && !option; a = a->get_fallthrough() ? a->get_parent() : nullptr)
                    option = a->get_option_no_throw(flag);
                if (!option) {
                    const std::string near = DidYouMean(flag, FlagNames(at));
                    return (where.empty() ? "" : where + ": ") + "unknown flag \"" + word + "\"" +
                           (!near.empty() ? near : where.empty() ? "" : " (\"labelhost help " + where + "\" lists its flags)");
                }
                // Steps over the flag's value, so that in "settings --store set" the word set is
                // not taken for the verb. With an equals sign the value is in the same word and
                // nothing is skipped.
                if (option->get_items_expected_min() > 0 && word.find('=') == std::string::npos) ++i;
                continue;
            }
            if (CLI::App* verb = Verb(at, word)) {
                at = verb;
                where += (where.empty() ? "" : " ") + word;
            } else if (at == &app_) {
                // The program itself takes no positionals, so a word here that is no verb must be
                // a mistake. Below a verb such a word may be a file or a value and is passed over.
                return "unknown verb \"" + word + "\"" + DidYouMean(word, VerbNames(&app_));
            }
        }
        // Reached when every flag and verb is known, so the fault lies elsewhere, in a missing
        // file for instance: "run: PLANT is required".
        return (where.empty() ? "" : where + ": ") + Reworded(e);
    }

    // The parser's own messages in the words of the rest of the program.
    static std::string Reworded(const CLI::ParseError& e) {
        // Picks by exception type, then cuts the name out of the library's text. Each case first
        // makes sure its separator is there; if the wording differs, the message goes out
        // unchanged.
        const std::string what = e.what();
        if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) && what.find(':') != std::string::npos)
            return LongName(what.substr(0, what.find(':'))) + " needs a value";
        if (dynamic_cast<const CLI::ExtrasError*>(&e) && what.find(": ") != std::string::npos)
            return "\"" + what.substr(what.find(": ") + 2) + "\" is not expected";
        if (dynamic_cast<const CLI::RequiredError*>(&e) && what.find(' ') != std::string::npos)
            return LongName(what.substr(0, what.find(' '))) + what.substr(what.find(' '));
        return what;
    }

    // "-o,--output" as "--output".
    static std::string LongName(const std::string& names) {
        const size_t comma = names.rfind(',');
        return comma == std::string::npos ? names : names.substr(comma + 1);
    }

    static std::vector<std::string> VerbNames(CLI::App* parent) {
        std::vector<std::string> names;
        // The empty filter asks for all subcommands. Called without an argument, get_subcommands
        // would give only those parsed.
        for (const CLI::App* verb : parent->get_subcommands({})) names.push_back(verb->get_name());
        return names;
    }

    static std::vector<std::string> FlagNames(CLI::App* verb) {
        std::vector<std::string> names;
        // Climbs as the lookup in Complaint does, so a suggestion is always a flag that the verb
        // would take, its parent's included where it falls through.
        for (CLI::App* a = verb; a; a = a->get_fallthrough() ? a->get_parent() : nullptr)
            for (const CLI::Option* option : a->get_options({}))
                if (option->nonpositional()) {
                    // The parser keeps names without their dashes. They are put back so that the
                    // names compare with the flag as it was typed.
                    for (const auto& n : option->get_lnames()) names.push_back("--" + n);
                    for (const auto& n : option->get_snames()) names.push_back("-" + n);
                }
        return names;
    }

    // Help shows what a value is instead of the parser's type names (TEXT, UINT).
    static void NameValues(CLI::App* verb) {
        // Setting an option's text replaces what the formatter would work out, the mark for a
        // required option included, so that has to be written here as well.
        for (CLI::Option* option : verb->get_options({})) {
            if (option->get_expected_max() == 0) continue;  // a flag
            if (option->get_positional()) {
                // The single space is deliberate: an empty text counts as none, and the type name
                // would come back.
                option->option_text(option->get_required() ? "(required)" : " ");
                continue;
            }
            const std::string name = option->get_name(false, true);
            const std::string value = name.find("pictures") != std::string::npos  ? "DIR"
                                      : name.find("section") != std::string::npos ? "N"
                                      : name.find("document") != std::string::npos ? "NAME"
                                                                                   : "FILE";
            option->option_text(value + (option->get_required() ? " (required)" : ""));
        }
    }

    // The verb of that name under `parent`, nullptr for none.
    static CLI::App* Verb(CLI::App* parent, const std::string& name) {
        // The name test is the parser's own, so Complaint and help accept a verb just as parsing
        // does. Only direct children of parent are looked at.
        const auto found = parent->get_subcommands([&](CLI::App* verb) { return verb->check_name(name); });
        return found.empty() ? nullptr : found.front();
    }

    // Prints the complaint and returns 2, so a caller can leave with "return Usage(...)". It goes
    // to standard error to keep standard output for results.
    int Usage(const std::string& complaint) {
        std::cerr << "labelhost: " << complaint << "\n"
                  << "Run \"labelhost --help\" for the verbs, \"labelhost help VERB\" for one of them.\n";
        return 2;
    }

    CLI::App app_;
    // app_ owns the verbs; these pointers are set in the constructor, stay valid as long as app_
    // does, and serve mainly to ask which verb was parsed.
    CLI::App* show_ = nullptr;
    CLI::App* run_ = nullptr;
    CLI::App* tour_ = nullptr;
    CLI::App* settings_ = nullptr;
    CLI::App* set_ = nullptr;
    CLI::App* import_ = nullptr;
    CLI::App* render_ = nullptr;
    CLI::App* export_ = nullptr;
    CLI::App* sweep_ = nullptr;
    CLI::App* raw_ = nullptr;
    CLI::App* commands_ = nullptr;
    CLI::App* serve_ = nullptr;
    labelhost::ServeOptions serveOptions_;
    CLI::App* help_ = nullptr;
    // Filled by the parser and empty when not given. An option that must tell an empty value from
    // an absent one, such as --store, needs count() as well.
    std::string plant_, scenario_, store_, name_, value_, pid_, output_, document_, rawKey_, rawKind_,
        pictures_, tourPlant_, data_, dexpi_;
    std::vector<std::string> helpVerb_;
    bool json_ = false, rawBytes_ = false, tourSweep_ = false;
    std::string sectionText_;
};

// Standard output that remembers why its first write failed: by the end of a run errno tells
// nothing any more.
class CheckedOutput : public std::streambuf {
public:
    // Read by main once the run is over. failed stays set after the first error, and error is 0
    // when the system gave no reason.
    bool failed = false;
    int error = 0;

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        // No buffer is set up in this class, so blocks arrive here and single characters in
        // overflow, and both go on to stdout, which does its own buffering.
        const auto put = std::fwrite(s, 1, static_cast<size_t>(n), stdout);
        if (put != static_cast<size_t>(n)) Fail();
        // A count below n tells the stream that the write fell short, and it then marks itself
        // bad.
        return static_cast<std::streamsize>(put);
    }
    int_type overflow(int_type c) override {
        // An end-of-file value means there is no character to write. The answer has to be
        // something other than eof, as eof would report a failure.
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        if (std::fputc(traits_type::to_char_type(c), stdout) == EOF) {
            Fail();
            return traits_type::eof();
        }
        return c;
    }
    int sync() override {
        // What stdio has buffered may fail only when it is flushed, as on a full disk, so this
        // result counts as much as that of a write.
        if (std::fflush(stdout) == 0) return 0;
        Fail();
        return -1;
    }

private:
    void Fail() {
        // Has to run right after the failed call, before anything else changes errno. Later
        // failures leave the first reason in place.
        if (!failed) error = errno;
        failed = true;
    }
};
}  // namespace

int main(int argc, char** argv) {
    CheckedOutput output;
    // From here on everything written to std::cout passes through output. The old buffer is kept
    // because it has to be put back before output goes out of scope.
    std::streambuf* const standard = std::cout.rdbuf(&output);
    int code = LabelHost().Main(argc, argv);
    // Forces out what is still buffered before the check below, or a failure of the last bytes
    // would go unnoticed.
    std::cout.flush();
    // Output that could not be written (a full disk, for one) fails the run.
    if (output.failed || std::ferror(stdout)) {
        std::cerr << "labelhost: cannot write the output"
                  << (output.error ? std::string(": ") + std::strerror(output.error) : std::string()) << "\n";
        // Only a success is turned into 1: a run that ended with 2 or 3 keeps its code, as that
        // says more.
        if (code == 0) code = 1;
    }
    // output is destroyed when main returns, while std::cout lives on and is flushed again at
    // program exit. Without this it would then use a buffer that is gone.
    std::cout.rdbuf(standard);
    return code;
}
