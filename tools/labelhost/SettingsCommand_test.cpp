/*
 * Runs the settings command in-process with word lists, as the command line would give them, and
 * checks its result, its two streams and the files it leaves. The fixture points the configuration
 * folder into a temporary folder, so a run without --store stays away from the real user's
 * settings. Tests write with one run and list with a later one, so a value has to pass through the
 * store file to be seen.
 */
#include "labelhost/SettingsCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "RU380Labels/commands/ErrorReporting.h"
#include "RU380Labels/host/Platform.h"
#include "RU380Labels/host/Registry.h"
#include "RU380Labels/reference_host/Journal.h"
#include "RU380Labels/reference_host/registry/RegistryTestSupport.h"

namespace ru380labels::labelhost {
namespace {

using reference::ScopedEnv;
using reference::TempFolder;

// "\\k" `count` times: a key path that many levels below its root.
std::string Levels(size_t count) {
    // Levels(2) gives "\k\k", so "HKCU" + Levels(513) names a key exactly 513 levels deep.
    std::string path;
    for (size_t i = 0; i < count; ++i) path += "\\k";
    return path;
}

// Holds the streams and the environment that the runs of one test share.
class SettingsCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The journal is shared by the process, so entries from an earlier test are dropped first.
        reference::TheJournal().Clear();
        UnloadErrorService();
    }
    // Empties both streams first, so out and err hold the last run alone; check them before the
    // next call.
    int Run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        return RunSettingsCommand(args, out, err);
    }
    // The line of one setting in the listing.
    std::string Line(const std::string& name) {
        // rfind with position 0 matches just at the start of the line, and the " = " keeps a name
        // from matching a longer one that begins with it. A missing setting gives a text that
        // names it, so the failed comparison explains itself.
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);)
            if (line.rfind(name + " = ", 0) == 0) return line;
        return "(missing " + name + ")";
    }

    // dir must stay the first of these members: they are initialized in the order of declaration,
    // and xdg already asks dir for a path.
    TempFolder dir;
    ScopedEnv xdg{"XDG_CONFIG_HOME", dir.File("config")};
    // Overrides a machine store that the surrounding environment may name.
    ScopedEnv machine{"RU380LABELS_MACHINE_REGISTRY", ""};
    std::ostringstream out, err;
};

// Raw values of any kind, written in any letter case: the listing then shows what the settings make of them.
TEST_F(SettingsCommandTest, RawValuesAreWrittenAsGiven) {
    const std::string store = dir.File("user.db");
    const std::string sketch = "HKEY_CURRENT_USER\\software\\RERIVADIVU\\Applications\\BrevaneOstrel380PFD.Application\\"
                               "Environments\\Sketch\\";
    // The settings know this value as "Height"; written as "HEIGHT" it must still be found by the
    // listing below, while the message repeats the spelling that was typed.
    ASSERT_EQ(Run({"--store", store, "raw", sketch + "stockpile", "HEIGHT", "REG_DWORD", "321"}), 0) << err.str();
    EXPECT_EQ(out.str(), "HKEY_CURRENT_USER\\software\\RERIVADIVU\\Applications\\BrevaneOstrel380PFD.Application\\"
                         "Environments\\Sketch\\stockpile \"HEIGHT\" written (4 bytes)\n");
    // A number value three bytes long, and a text kept as a number: neither is what the settings wrote.
    ASSERT_EQ(Run({"--store", store, "raw", sketch + "Symbol Library", "width", "REG_DWORD", "010203", "--bytes"}), 0)
        << err.str();
    ASSERT_EQ(Run({"--store", store, "raw", sketch + "Stockpile", "RefreshRate", "REG_SZ", "30"}), 0) << err.str();
    ASSERT_EQ(Run({"--store", store}), 0) << err.str();
    EXPECT_EQ(Line("StockpileHeight"), "StockpileHeight = 321 (stored)");
    // Three bytes are no 32-bit number, so the default is listed.
    EXPECT_EQ(Line("SymbolLibraryWidth"), "SymbolLibraryWidth = 170 (default)");
    // Text under a number setting is not converted: the "30" is passed over.
    EXPECT_EQ(Line("RefreshRate"), "RefreshRate = 0 (default)");

    // Words for the command, paired with a part of the expected message. The last two rows exceed
    // a bound by one: 513 levels and a name of 256 bytes.
    const std::pair<std::vector<std::string>, const char*> bad[] = {
        {{"raw", "Software\\X", "N", "REG_SZ", "v"}, "does not start with HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE"},
        {{"raw", "HKCU\\X", "N", "REG_TEXT", "v"}, "\"REG_TEXT\" is no value kind"},
        {{"raw", "HKCU\\X", "N", "REG_DWORD", "-2147483649"}, "the value takes a whole number from -2147483648 to 4294967295"},
        {{"raw", "HKCU\\X", "N", "REG_BINARY", "xyz"}, "the value takes bytes written in hex"},
        {{"raw", "HKCU\\\\X", "N", "REG_SZ", "v"}, "N was not written: \"\\X\" is no key path"},
        // Key paths within the platform registry's bounds: 512 levels, names of 255 bytes.
        {{"raw", "HKCU" + Levels(513), "N", "REG_SZ", "v"},
         "labelhost: settings: N was not written: \"k\\k\\k"},
        {{"raw", "HKCU\\" + std::string(256, 'k'), "N", "REG_SZ", "v"},
         "is no key path (empty parts, a leading backslash, a name longer than 255 bytes or more than 512 levels)"},
    };
    for (const auto& [args, expected] : bad) {
        std::vector<std::string> full = {"--store", store};
        full.insert(full.end(), args.begin(), args.end());
        EXPECT_EQ(Run(full), 1);
        EXPECT_NE(err.str().find(expected), std::string::npos) << err.str();
    }
    // Exactly 512 levels are still accepted, which pins the bound from the other side.
    ASSERT_EQ(Run({"--store", store, "raw", "HKCU" + Levels(512), "N", "REG_SZ", "v"}), 0) << err.str();
    // A text the settings cannot read back is written as asked, and said to be.
    ASSERT_EQ(Run({"--store", store, "raw", sketch + "Symbol Library", "Default Library", "REG_SZ", std::string(255, 'v')}), 0);
    // Drops the first line, which reports the write, and compares the rest in full.
    EXPECT_EQ(out.str().substr(out.str().find('\n') + 1),
              "The settings read a text of 255 bytes or more as their default.\n");
}

// Lists an empty store, sets three values of different kinds and lists again. The origin must
// change to stored for those three and stay default for a setting that was not touched.
TEST_F(SettingsCommandTest, ListsDefaultsThenWhatWasSet) {
    const std::string store = dir.File("user.db");
    ASSERT_EQ(Run({"--store", store}), 0) << err.str();
    EXPECT_EQ(Line("StockpileHeight"), "StockpileHeight = 150 (default)");
    EXPECT_EQ(Line("SymbolLibraryDefaultLibrary"), "SymbolLibraryDefaultLibrary = \"Columns\" (default)");
    EXPECT_EQ(Line("ModifyFieldFormExpanded"), "ModifyFieldFormExpanded = False (default)");
    EXPECT_EQ(Line("DefaultBrokerPort"), "DefaultBrokerPort = -1 (default)");
    EXPECT_EQ(Line("TransactionTimeOut"), "TransactionTimeOut = 10000 (default)");

    EXPECT_EQ(Run({"--store", store, "set", "StockpileHeight", "200"}), 0) << err.str();
    // set prints the value without an origin, unlike the listing.
    EXPECT_EQ(out.str(), "StockpileHeight = 200\n");
    // Given in lower case, listed below as True.
    EXPECT_EQ(Run({"--store", store, "set", "ModifyFieldFormExpanded", "true"}), 0) << err.str();
    EXPECT_EQ(Run({"--store", store, "set", "LastLoginUserName", "j doe"}), 0) << err.str();
    ASSERT_EQ(Run({"--store", store}), 0) << err.str();
    EXPECT_EQ(Line("StockpileHeight"), "StockpileHeight = 200 (stored)");
    EXPECT_EQ(Line("ModifyFieldFormExpanded"), "ModifyFieldFormExpanded = True (stored)");
    EXPECT_EQ(Line("LastLoginUserName"), "LastLoginUserName = \"j doe\" (stored)");
    EXPECT_EQ(Line("RefreshRate"), "RefreshRate = 0 (default)");
    // The command leaves no registry behind it.
    EXPECT_TRUE(host::Registry().IsNothing());
}

// The order matters: the listings come first, while there is no store, to show that they create
// none. The set then creates it, and the last listing finds the value there without being told the
// path.
TEST_F(SettingsCommandTest, UsesTheUserStoreUnderTheConfigurationFolderByDefault) {
    // A listing only reads: it makes neither the store nor its folder.
    ASSERT_EQ(Run({}), 0) << err.str();
    EXPECT_EQ(Line("RefreshRate"), "RefreshRate = 0 (default)");
    EXPECT_FALSE(std::filesystem::exists(dir.File("config")));
    ASSERT_EQ(Run({"--store", dir.File("new.db")}), 0) << err.str();
    EXPECT_FALSE(std::filesystem::exists(dir.File("new.db")));
    ASSERT_EQ(Run({"set", "RefreshRate", "5"}), 0) << err.str();
    // The default store lies below XDG_CONFIG_HOME, which the fixture points into dir.
    std::ifstream in(dir.File("config/RU380Labels/registry.db"));
    EXPECT_TRUE(in.good());
    ASSERT_EQ(Run({}), 0) << err.str();
    EXPECT_EQ(Line("RefreshRate"), "RefreshRate = 5 (stored)");
}

// Goes through requests that must fail, with result 1 for a refused value, name or folder and 2
// for a wrong command line. Afterwards the store must still list its defaults.
TEST_F(SettingsCommandTest, RefusesBadRequestsWithOneClearMessage) {
    const std::string store = dir.File("user.db");
    struct Case {
        std::vector<std::string> args;
        int rc;
        std::string message;
    } cases[] = {
        {{"set", "NoSuchSetting", "1"}, 1, "there is no setting named \"NoSuchSetting\""},
        {{"set", "StockpileHeight", "tall"}, 1, "StockpileHeight takes a whole number"},
        {{"set", "StockpileHeight", "99999999999"}, 1, "StockpileHeight takes a whole number"},
        {{"set", "GapBarVisible", "maybe"}, 1, "GapBarVisible takes True or False, not \"maybe\""},
        {{"set", "TransactionTimeOut", "5"}, 1, "TransactionTimeOut is read-only"},
        {{"set", "StockpileHeight"}, 2, "usage: labelhost settings"},
        {{"--store"}, 2, "--store needs a file"},
        {{"frobnicate"}, 2, "usage: labelhost settings"},
        {{"set", "SymbolLibraryDefaultLibrary", std::string(255, 'x')}, 1,
         "labelhost: settings: SymbolLibraryDefaultLibrary takes a text of at most 254 bytes (a longer one is not read "
         "back), not one of 255 bytes"},
        {{"--store", "nodir/x.db"}, 1, "labelhost: settings: nodir/x.db: the folder nodir does not exist"},
        {{"--store", "nodir/x.db", "set", "RefreshRate", "1"}, 1, "labelhost: settings: nodir/x.db: the folder nodir does not exist"},
    };
    for (auto& c : cases) {
        auto args = c.args;
        // Cases that start with --store test that option itself and keep their own words; the
        // others get the temporary store.
        if (args[0] != "--store") args.insert(args.begin(), {"--store", store});
        EXPECT_EQ(Run(args), c.rc) << c.message;
        const std::string said = err.str();
        EXPECT_NE(said.find(c.message), std::string::npos) << said;
        EXPECT_TRUE(said.rfind("labelhost: settings: ", 0) == 0 || said.rfind("usage: ", 0) == 0) << said;
        // One message; a wrong command line adds the usage line after it.
        const bool withUsage = c.rc == 2 && c.message.rfind("usage", 0) != 0;
        // Counting line ends catches extra messages. "--store" without a file gives its message
        // plus the usage, two lines; "frobnicate" gives the usage alone, one line.
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), withUsage ? 2 : 1) << said;
    }
    // The refused heights left nothing behind.
    ASSERT_EQ(Run({"--store", store}), 0);
    EXPECT_EQ(Line("StockpileHeight"), "StockpileHeight = 150 (default)");
    EXPECT_FALSE(std::filesystem::exists("nodir"));
    // The longest accepted text, one byte below the refused case above, must come back whole.
    ASSERT_EQ(Run({"--store", store, "set", "SymbolLibraryDefaultLibrary", std::string(254, 'x')}), 0) << err.str();
    ASSERT_EQ(Run({"--store", store}), 0);
    EXPECT_EQ(Line("SymbolLibraryDefaultLibrary"), "SymbolLibraryDefaultLibrary = \"" + std::string(254, 'x') + "\" (stored)");
}

// A file that is no registry must make set fail with its path in the message, and must not be
// overwritten by a new store.
TEST_F(SettingsCommandTest, ACorruptStoreIsNamedAndLeftAlone) {
    const std::string store = dir.File("user.db");
    std::ofstream(store) << "not a registry";
    EXPECT_EQ(Run({"--store", store, "set", "RefreshRate", "1"}), 1);
    EXPECT_NE(err.str().find(store), std::string::npos) << err.str();
    // Read after the command, to compare the whole content with what was put there.
    std::ifstream in(store);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "not a registry");
}

// A folder stands in for the machine's store file. Even a listing must then fail, instead of
// showing defaults as if that store were empty.
TEST_F(SettingsCommandTest, AnUnusableMachineStoreIsNamed) {
    ScopedEnv badMachine{"RU380LABELS_MACHINE_REGISTRY", dir.Path()};
    EXPECT_EQ(Run({"--store", dir.File("user.db")}), 1);
    EXPECT_NE(err.str().find(dir.Path()), std::string::npos) << err.str();
}

}  // namespace
}  // namespace ru380labels::labelhost
