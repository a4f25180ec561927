/*
 * Checks the settings against an in-memory registry, and the reports and writes they cause against
 * a journal. The fixture installs a fresh platform and registry for each test; a test then seeds
 * raw values, calls a property and reads the journal back. Seeding goes through the fixture's own
 * registry pointer while Settings reaches the installed one, so a test that swaps the registry and
 * seeds again must change both. The later tests take the registry away, make it refuse writes or
 * inject failures, to tell silent fallbacks from reported failures and from those that reach the
 * caller.
 */
#include "RU380Labels/settings/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <variant>

#include "RU380Labels/commands/ErrorReporting.h"
#include "RU380Labels/reference_host/Faults.h"
#include "RU380Labels/reference_host/Journal.h"
#include "RU380Labels/reference_host/ReferencePlatform.h"
#include "RU380Labels/reference_host/registry/MemoryRegistryStore.h"
#include "RU380Labels/reference_host/registry/ReferenceRegistry.h"
#include "RU380Labels/reference_host/registry/RegistryTestSupport.h"
#include "RU380Labels/settings/RegistryTools.h"

namespace ru380labels {
namespace {

namespace reg = host::reg;
using host::HKEY_CURRENT_USER;
using host::HKEY_LOCAL_MACHINE;
using reference::TheJournal;

// Platform, registry, journal and faults are process-wide, so the fixture sets them up before a
// test and releases them after it. The Settings member needs no renewal when a test swaps the
// registry, because it keeps no state of its own.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform = MakeRef<reference::ReferencePlatform>();
        // The fallback symbols path is built from this folder, which is why the tests expect
        // "/opt/ru380/Symbols".
        platform->componentFolder = "/opt/ru380";
        host::InstallPlatform(platform);
        registry = reference::MakeMemoryRegistry();
        host::InstallRegistry(registry);
        // Entries left by an earlier test would otherwise be counted by Reports() and Writes().
        TheJournal().Clear();
        UnloadErrorService();
    }
    void TearDown() override {
        // A fault still armed at the end of a test would strike a call in the next one.
        reference::TheFaults().Disarm();
        host::InstallRegistry({});
        host::InstallPlatform({});
    }

    // Seeds a value as another program would have left it; the seeding is not journalled.
    void PutText(const std::string& path, const std::string& name, const std::string& text,
                 host::HKEY root = HKEY_CURRENT_USER) {
        reference::JournalMute mute;
        std::vector<uint8_t> data(text.begin(), text.end());
        // The terminating zero is part of the stored size, so "abc" takes 4 bytes. The tests on
        // size limits depend on this.
        data.push_back(0);
        Put(root, path, name, reg::REG_SZ, data);
    }
    void PutLong(const std::string& path, const std::string& name, uint32_t v, host::HKEY root = HKEY_CURRENT_USER) {
        reference::JournalMute mute;
        // REG_DWORD data is little-endian: 20000 is 0x4E20 and is stored as 20 4E 00 00.
        Put(root, path, name, reg::REG_DWORD, {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
    }
    // Creates a key without values, which lets a test tell a missing key from a key that lacks one
    // value.
    void PutKey(host::HKEY root, const std::string& path) {
        host::HKEY k = 0;
        uint32_t d = 0;
        ASSERT_EQ(registry->RegCreateKeyExA(root, path, 0, reg::KEY_ALL_ACCESS, k, d), 0);
        registry->RegCloseKey(k);
    }
    // Creates the key if needed and stores the bytes with the given type unchecked, so a test can
    // plant a type the getter does not expect. The key is closed again because several tests end
    // by requiring that no key is open.
    void Put(host::HKEY root, const std::string& path, const std::string& name, uint32_t type,
             const std::vector<uint8_t>& data) {
        host::HKEY k = 0;
        uint32_t d = 0;
        ASSERT_EQ(registry->RegCreateKeyExA(root, path, 0, reg::KEY_ALL_ACCESS, k, d), 0);
        ASSERT_EQ(registry->RegSetValueExA(k, name, type, data), 0);
        registry->RegCloseKey(k);
    }
    // Gives a snapshot by value; entries journalled later need a new call.
    std::vector<reference::JournalEntry> Reports() { return TheJournal().OfKind("ReportError"); }
    std::vector<reference::JournalEntry> Writes() { return TheJournal().OfKind("RegistryWrite"); }

    Ref<reference::ReferencePlatform> platform;
    Ref<reference::ReferenceRegistry> registry;
    Settings s;
};

// std::string copies of the constants, so that DM + "|..." concatenates; two plain character
// pointers could not be added. The constants are constexpr, so these copies do not depend on
// initialization order between source files.
const std::string DM = Settings::kDocumentManagerKey;
const std::string SP = Settings::kStockpileKey;
const std::string SL = Settings::kSymbolLibraryKey;
const std::string TR = Settings::kTransactionsKey;
const std::string MF = Settings::kModifyFieldFormKey;

// With nothing stored under either root, each getter must give its own default. Booleans go
// through std::to_string, so "1" means true; ModifyFieldFormExpanded is the one boolean that
// starts as false.
TEST_F(SettingsTest, EveryGetterGivesItsDefaultFromAnEmptyRegistry) {
    struct Case {
        const char* name;
        std::function<std::string()> get;
        std::string expected;
    } cases[] = {
        {"DocumentTypesCount", [&] { return std::to_string(s.DocumentTypesCount()); }, "0"},
        {"DocumentTypeID", [&] { return s.DocumentTypeID(1); }, "0"},
        {"DocumentTypeDescription", [&] { return s.DocumentTypeDescription(1); }, ""},
        {"DocumentTypeExtension", [&] { return s.DocumentTypeExtension(1); }, ""},
        {"AllowAllDocumentTypes", [&] { return std::to_string(s.AllowAllDocumentTypes()); }, "1"},
        {"AllowAllDocumentStatii", [&] { return std::to_string(s.AllowAllDocumentStatii()); }, "1"},
        {"RefreshRate", [&] { return std::to_string(s.RefreshRate()); }, "0"},
        {"StockpileVisible", [&] { return std::to_string(s.StockpileVisible()); }, "1"},
        {"StockpileHeight", [&] { return std::to_string(s.StockpileHeight()); }, "150"},
        {"SymbolLibraryWidth", [&] { return std::to_string(s.SymbolLibraryWidth()); }, "170"},
        {"SymbolLibrarySeparatorTop", [&] { return std::to_string(s.SymbolLibrarySeparatorTop()); }, "0"},
        {"SymbolLibrarySymbolsPath", [&] { return s.SymbolLibrarySymbolsPath(); }, "/opt/ru380/Symbols"},
        {"SymbolLibraryVisible", [&] { return std::to_string(s.SymbolLibraryVisible()); }, "1"},
        {"SymbolLibraryDefaultLibrary", [&] { return s.SymbolLibraryDefaultLibrary(); }, "Columns"},
        {"GapBarVisible", [&] { return std::to_string(s.GapBarVisible()); }, "1"},
        {"TransactionTimeOut", [&] { return std::to_string(s.TransactionTimeOut()); }, "10000"},
        {"ModifyFieldFormLastTab", [&] { return std::to_string(s.ModifyFieldFormLastTab()); }, "0"},
        {"ModifyFieldFormExpanded", [&] { return std::to_string(s.ModifyFieldFormExpanded()); }, "0"},
        {"LastLoginUserName", [&] { return s.LastLoginUserName(); }, ""},
        {"DefaultBrokerHost", [&] { return s.DefaultBrokerHost(); }, ""},
        {"DefaultBrokerPort", [&] { return std::to_string(s.DefaultBrokerPort()); }, "-1"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.get(), c.expected) << c.name;
    EXPECT_TRUE(Reports().empty());
    // Reading a default must not store it, otherwise a later change of the default would not reach
    // existing users.
    EXPECT_TRUE(Writes().empty());
    // The paths on which a key or value is not found must close what they opened, too.
    EXPECT_EQ(registry->OpenKeys(), 0u);
}

// Each getter reads its own key and value name. The ones whose reading can fail (a word that is
// no truth value, a timeout that is no number) report under their own procedure name; the others
// cannot fail past the accessor, whose trap already reports under its own name.
TEST_F(SettingsTest, EachGetterReadsItsOwnValueAndReportsUnderItsName) {
    const std::string pk = Settings::ProductKeyPath();
    const std::string GP = Settings::kGappingKey;
    // One getter with the place it reads from. The type held in stored selects the registry type:
    // a uint32_t is seeded as REG_DWORD, a text as REG_SZ.
    struct Case {
        std::string path;
        const char* name;
        std::variant<uint32_t, const char*> stored;
        std::function<std::string()> get;
        const char* expected;
        const char* unreadable;  // a stored text the getter fails on, nullptr if none
        const char* procedure;
    };
    const auto b = [](bool v) { return std::string(v ? "true" : "false"); };
    // The stored values all differ from the defaults, so a getter that reads a wrong key or name
    // shows up as a wrong result: a width of 98 cannot be mistaken for the default 170.
    // SymbolLibrarySymbolsPath is not in this table because its result depends on files on disk; a
    // test of its own covers it.
    const Case cases[] = {
        {DM, "DocumentTypesCount", 4u, [&] { return std::to_string(s.DocumentTypesCount()); }, "4", nullptr, ""},
        {DM, "DocumentTypeID2", " P2 ", [&] { return s.DocumentTypeID(2); }, "P2", nullptr, ""},
        {DM, "DocumentTypeDescription2", "Piping", [&] { return s.DocumentTypeDescription(2); }, "Piping", nullptr, ""},
        {DM, "DocumentTypeExtension2", "pid", [&] { return s.DocumentTypeExtension(2); }, "pid", nullptr, ""},
        {DM, "AllowAllDocumentTypes", "False", [&] { return b(s.AllowAllDocumentTypes()); }, "false", nullptr, ""},
        {DM, "AllowAllDocumentStatii", "False", [&] { return b(s.AllowAllDocumentStatii()); }, "false", nullptr, ""},
        {SP, "RefreshRate", 30u, [&] { return std::to_string(s.RefreshRate()); }, "30", nullptr, ""},
        {SP, "Visible", "False", [&] { return b(s.StockpileVisible()); }, "false", "yes", "Get StockpileVisible"},
        {SP, "Height", 99u, [&] { return std::to_string(s.StockpileHeight()); }, "99", nullptr, ""},
        {SL, "Width", 98u, [&] { return std::to_string(s.SymbolLibraryWidth()); }, "98", nullptr, ""},
        {SL, "Separator Top", 7u, [&] { return std::to_string(s.SymbolLibrarySeparatorTop()); }, "7", nullptr, ""},
        {SL, "visible", "False", [&] { return b(s.SymbolLibraryVisible()); }, "false", "yes", "Get SymbolLibraryVisible"},
        {SL, "Default Library", "Valves", [&] { return s.SymbolLibraryDefaultLibrary(); }, "Valves", nullptr, ""},
        {GP, "Visible", "False", [&] { return b(s.GapBarVisible()); }, "false", "yes", "Get GapBarVisible"},
        {TR, "Timeout", "20000", [&] { return std::to_string(s.TransactionTimeOut()); }, "20000", "soon",
         "Get TransactionTimeOut"},
        {MF, "LastTab", 2u, [&] { return std::to_string(s.ModifyFieldFormLastTab()); }, "2", nullptr, ""},
        {MF, "Expanded", "True", [&] { return b(s.ModifyFieldFormExpanded()); }, "true", "yes",
         "Get ModifyFieldFormExpanded"},
        {pk, "User", "jdoe", [&] { return s.LastLoginUserName(); }, "jdoe", nullptr, ""},
        {pk, "BrokerHost", "broker1", [&] { return s.DefaultBrokerHost(); }, "broker1", nullptr, ""},
        {pk, "BrokerPort", "8080", [&] { return std::to_string(s.DefaultBrokerPort()); }, "8080", nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with an empty registry, so a value seeded for an earlier getter cannot
        // satisfy a later one. Both pointers change together, since PutText and PutLong write
        // through the member.
        registry = reference::MakeMemoryRegistry();
        host::InstallRegistry(registry);
        if (const auto* n = std::get_if<uint32_t>(&c.stored)) {
            PutLong(c.path, c.name, *n);
        } else {
            PutText(c.path, c.name, std::get<const char*>(c.stored));
        }
        TheJournal().Clear();
        EXPECT_EQ(c.get(), c.expected);
        EXPECT_TRUE(Reports().empty());
        if (!c.unreadable) continue;
        // Replaces the good value under the same name, so the second call differs from the first
        // only in the text it has to convert.
        PutText(c.path, c.name, c.unreadable);
        c.get();
        const auto reports = Reports();
        // Must come before reports[0], which would be out of range if nothing had been reported.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0]["procedure"], c.procedure);
        EXPECT_EQ(reports[0]["source"], "projOpenDocument.Settings");
    }
}

// Calls the supported property setters once and compares the journal as one ordered list, so a
// missing, extra or reordered write fails as surely as a wrong name. AddDocumentType, which writes
// several values, is tested separately.
TEST_F(SettingsTest, EveryLetWritesItsValueNameAndKind) {
    s.SetAllowAllDocumentTypes(false);
    s.SetAllowAllDocumentStatii(true);
    s.SetRefreshRate(30);
    s.SetStockpileVisible(false);
    s.SetStockpileHeight(-5);
    s.SetSymbolLibraryWidth(200);
    s.SetSymbolLibrarySeparatorTop(12);
    s.SetSymbolLibrarySymbolsPath("D:\\Symbols\\");
    s.SetSymbolLibraryVisible(true);
    s.SetSymbolLibraryDefaultLibrary("Valves");
    s.SetGapBarVisible(false);
    s.SetModifyFieldFormLastTab(2);
    s.SetModifyFieldFormExpanded(true);
    s.SetLastLoginUserName("jdoe");
    std::vector<std::string> got;
    // Flattens a write to path|name|type|value. Booleans appear as REG_SZ with "True" or "False",
    // numbers as REG_DWORD, and the trailing separator of the symbols path is kept.
    for (const auto& w : Writes()) got.push_back(w["path"] + "|" + w["name"] + "|" + w["type"] + "|" + w["value"]);
    const std::string pk = Settings::ProductKeyPath();
    EXPECT_EQ(got, (std::vector<std::string>{
                       DM + "|AllowAllDocumentTypes|REG_SZ|False", DM + "|AllowAllDocumentStatii|REG_SZ|True",
                       SP + "|RefreshRate|REG_DWORD|30", SP + "|Visible|REG_SZ|False", SP + "|Height|REG_DWORD|-5",
                       SL + "|Width|REG_DWORD|200", SL + "|Separator Top|REG_DWORD|12",
                       SL + "|Symbols Path|REG_SZ|D:\\Symbols\\", SL + "|visible|REG_SZ|True",
                       SL + "|Default Library|REG_SZ|Valves", Settings::kGappingKey + std::string("|Visible|REG_SZ|False"),
                       MF + "|LastTab|REG_DWORD|2", MF + "|Expanded|REG_SZ|True", pk + "|User|REG_SZ|jdoe"}));
    // The product key is read from two roots but written only below the user's, so setting the
    // login name does not touch the machine's value.
    for (const auto& w : Writes()) EXPECT_EQ(w["root"], "HKEY_CURRENT_USER");
    EXPECT_EQ(pk, "SOFTWARE\\Brevane\\Calvori\\38.0");
    // And they read back.
    EXPECT_FALSE(s.AllowAllDocumentTypes());
    // A REG_DWORD has no sign of its own: -5 is held as 0xFFFFFFFB and must come back as -5, not
    // as 4294967291.
    EXPECT_EQ(s.StockpileHeight(), -5);
    EXPECT_EQ(s.ModifyFieldFormLastTab(), 2);
    EXPECT_TRUE(s.ModifyFieldFormExpanded());
    EXPECT_EQ(s.LastLoginUserName(), "jdoe");
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(registry->OpenKeys(), 0u);
}

// The count decides the next index: an empty registry counts 0, so the first type gets the suffix
// 1 and the second gets 2.
TEST_F(SettingsTest, AddDocumentTypeNumbersTheListFromOne) {
    s.AddDocumentType("PFD", "Process flow diagram", "pfd");
    std::vector<std::string> names;
    for (const auto& w : Writes()) names.push_back(w["name"] + "=" + w["value"]);
    // The order matters here. The count is written after the three texts, so the list does not
    // announce an entry whose texts are not yet stored.
    EXPECT_EQ(names, (std::vector<std::string>{"DocumentTypeID1=PFD", "DocumentTypeDescription1=Process flow diagram",
                                               "DocumentTypeExtension1=pfd", "DocumentTypesCount=1"}));
    s.AddDocumentType(" PID ", "Piping", "pid");
    EXPECT_EQ(s.DocumentTypesCount(), 2);
    EXPECT_EQ(s.DocumentTypeID(1), "PFD");
    EXPECT_EQ(s.DocumentTypeID(2), "PID");  // read back trimmed
    EXPECT_EQ(s.DocumentTypeDescription(2), "Piping");
    EXPECT_EQ(s.DocumentTypeExtension(1), "pfd");
    // Reading past the end is no failure; it gives the default "0".
    EXPECT_EQ(s.DocumentTypeID(3), "0");
    EXPECT_EQ(Writes().back()["value"], "2");

    // The largest int32_t: adding one overflows, which is failure number 6, the same number a too
    // large timeout text gives. The sum is formed before the first text is written, so the journal
    // shows no writes.
    PutLong(DM, "DocumentTypesCount", 0x7FFFFFFF);
    TheJournal().Clear();
    s.AddDocumentType("X", "Y", "Z");
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0]["procedure"], "AddDocumentType");
    EXPECT_EQ(Reports()[0]["number"], "6");
    EXPECT_TRUE(Writes().empty());
}

// The limit includes the terminating zero. 254 characters plus the zero make 255 bytes and are
// read whole; 255 characters make 256 bytes and give "Columns" without a report. Length 0 shows
// that a stored empty text is a value and does not fall back to the default.
TEST_F(SettingsTest, ATextOf255BytesOrMoreReadsAsTheDefault) {
    for (size_t length : {0u, 1u, 253u, 254u, 255u, 300u}) {
        const std::string stored(length, 'v');
        PutText(SL, "Default Library", stored);
        const std::string expected = length < 255 ? stored : "Columns";
        EXPECT_EQ(s.SymbolLibraryDefaultLibrary(), expected) << length;
    }
    EXPECT_TRUE(Reports().empty());
}

// Saving a number first looks at the size of the value already there. "abcd" with its zero takes 5
// bytes, more than the 4 of a number, so the save returns ERROR_MORE_DATA and leaves the text;
// "abc" takes exactly 4 and is replaced. Saving a text has no such limit.
TEST_F(SettingsTest, ANumberIsNotWrittenOverALongerTextButATextReplacesANumber) {
    struct Case {
        const char* what;
        std::function<void()> seed;
        std::function<int32_t()> save;
        int32_t rc;
        bool written;
    } cases[] = {
        {"number over a 5-byte text", [&] { PutText(MF, "v", "abcd"); }, [] { return SaveRegistryLong(HKEY_CURRENT_USER, MF, "v", 7); },
         reg::ERROR_MORE_DATA, false},
        {"number over a 4-byte text", [&] { PutText(MF, "v", "abc"); }, [] { return SaveRegistryLong(HKEY_CURRENT_USER, MF, "v", 7); },
         reg::ERROR_SUCCESS, true},
        {"number over a number", [&] { PutLong(MF, "v", 1); }, [] { return SaveRegistryLong(HKEY_CURRENT_USER, MF, "v", 7); },
         reg::ERROR_SUCCESS, true},
        {"text over a number", [&] { PutLong(MF, "v", 1); }, [] { return SaveRegistryString(HKEY_CURRENT_USER, MF, "v", "seven"); },
         reg::ERROR_SUCCESS, true},
        {"text over a long text", [&] { PutText(MF, "v", std::string(300, 'x')); },
         [] { return SaveRegistryString(HKEY_CURRENT_USER, MF, "v", "seven"); }, reg::ERROR_SUCCESS, true},
    };
    for (const auto& c : cases) {
        // The cases share the value name "v", so each seed replaces what the case before it left
        // behind.
        c.seed();
        TheJournal().Clear();
        EXPECT_EQ(c.save(), c.rc) << c.what;
        EXPECT_EQ(Writes().size(), c.written ? 1u : 0u) << c.what;
    }
    // Through the settings: the number setting keeps the text, which it cannot read.
    PutText(MF, "LastTab", "three");
    TheJournal().Clear();
    // "three" with its zero takes 6 bytes, so the number is not written. The setter returns
    // nothing and reports nothing; a caller can notice this only by reading the value back.
    s.SetModifyFieldFormLastTab(3);
    EXPECT_TRUE(Writes().empty());
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(s.ModifyFieldFormLastTab(), 0);
    std::string text;
    EXPECT_TRUE(GetRegistryString(HKEY_CURRENT_USER, MF, text, "LastTab"));
    EXPECT_EQ(text, "three");
    EXPECT_EQ(registry->OpenKeys(), 0u);
}

// Two booleans given the same text can differ. AllowAllDocumentTypes tests for the word "true" and
// treats anything else as false, so "1" and "-1" are false. StockpileVisible converts the text, so
// a nonzero number is true, while "yes" and an empty text are a type mismatch.
TEST_F(SettingsTest, AllowAllDocumentTypesComparesTextWhileStockpileVisibleConvertsIt) {
    struct Case {
        const char* stored;
        bool allowAll;
        bool visible;
        bool visibleReported;
    } cases[] = {
        {"true", true, true, false},   {"TRUE", true, true, false},   {" True ", true, true, false},
        {"False", false, false, false}, {"yes", false, false, true},  {"1", false, true, false},
        {"0", false, false, false},     {"-1", false, true, false},   {"", false, false, true},
    };
    for (const auto& c : cases) {
        PutText(DM, "AllowAllDocumentTypes", c.stored);
        PutText(SP, "Visible", c.stored);
        TheJournal().Clear();
        EXPECT_EQ(s.AllowAllDocumentTypes(), c.allowAll) << '"' << c.stored << '"';
        EXPECT_TRUE(Reports().empty()) << '"' << c.stored << '"';
        // After a failed conversion the result is false, the neutral value, and not the default
        // true that a missing value would give.
        EXPECT_EQ(s.StockpileVisible(), c.visible) << '"' << c.stored << '"';
        const auto reports = Reports();
        ASSERT_EQ(reports.size(), c.visibleReported ? 1u : 0u) << '"' << c.stored << '"';
        if (c.visibleReported) {
            EXPECT_EQ(reports[0]["source"], "projOpenDocument.Settings");
            EXPECT_EQ(reports[0]["procedure"], "Get StockpileVisible");
            EXPECT_EQ(reports[0]["number"], "13");
            EXPECT_EQ(reports[0]["description"], "Type mismatch");
            // The three fields are texts joined end to end, so "4800" is no sum.
            EXPECT_EQ(reports[0]["a7"] + reports[0]["a8"] + reports[0]["a9"], "4800");
        }
    }
}

// Trimming belongs to reading a stored value, so a default is handed back exactly as the caller
// gave it, blanks included.
TEST_F(SettingsTest, StoredTextsAreTrimmedButDefaultsAreNot) {
    std::string d = "  fallback  ";
    EXPECT_EQ(s.GetKXSettingString(HKEY_CURRENT_USER, SL, "Missing", d), "  fallback  ");
    PutText(SL, "Present", "  stored value  ");
    EXPECT_EQ(s.GetKXSettingString(HKEY_CURRENT_USER, SL, "Present", d), "stored value");
    // A number where a text is expected is no text: the default is used.
    PutLong(TR, "Timeout", 20000);
    EXPECT_EQ(s.TransactionTimeOut(), 10000);
    // "Present" still holds the text stored above, and a text where a number is expected gives the
    // caller's default 42.
    int32_t def = 42;
    EXPECT_EQ(s.GetKXSettingLong(HKEY_CURRENT_USER, SL, "Present", def), 42);
}

// The timeout is converted from text after trimming, and a fraction is accepted: "2.5" gives 2. A
// text that cannot be converted gives 0 with a report, not the default 10000, which applies when
// no text can be read. "99999999999" is a number but exceeds 2147483647, so it reports 6 where
// "soon" reports 13.
TEST_F(SettingsTest, TransactionTimeOutConvertsItsText) {
    struct Case {
        const char* stored;
        int32_t expected;
        const char* reportedNumber;  // nullptr: no report
    } cases[] = {{"20000", 20000, nullptr}, {" 15 ", 15, nullptr}, {"2.5", 2, nullptr},
                 {"soon", 0, "13"},         {"99999999999", 0, "6"}};
    for (const auto& c : cases) {
        PutText(TR, "Timeout", c.stored);
        TheJournal().Clear();
        EXPECT_EQ(s.TransactionTimeOut(), c.expected) << c.stored;
        const auto reports = Reports();
        ASSERT_EQ(reports.size(), c.reportedNumber ? 1u : 0u) << c.stored;
        if (c.reportedNumber) {
            EXPECT_EQ(reports[0]["procedure"], "Get TransactionTimeOut");
            EXPECT_EQ(reports[0]["number"], c.reportedNumber);
        }
    }
}

// The stored path is used as a search pattern and is returned unchanged if it finds at least one
// file. The fallback is not checked in the same way: "/opt/ru380/Symbols" is returned although
// this test does not create it.
TEST_F(SettingsTest, SymbolsPathFallsBackWhenTheStoredPatternFindsNoFiles) {
    reference::TempFolder dir, empty;
    std::ofstream(dir.File("pump.sym")) << "x";
    // A folder is not a file for this search: "sub" contains nothing, and the case below that
    // names it falls back.
    std::filesystem::create_directory(dir.File("sub"));
    struct Case {
        std::string stored;
        std::string expected;
    } cases[] = {
        {dir.Path() + "\\*.sym", dir.Path() + "\\*.sym"},
        {dir.Path() + "\\*.none", "/opt/ru380/Symbols"},
        // A folder followed by a separator lists its files; the folder name alone finds none.
        {dir.Path() + "\\", dir.Path() + "\\"},
        {dir.Path() + "/", dir.Path() + "/"},
        {dir.Path(), "/opt/ru380/Symbols"},
        {empty.Path() + "\\", "/opt/ru380/Symbols"},
        {dir.File("sub") + "\\", "/opt/ru380/Symbols"},  // holds only a folder
        {"/no/such/folder\\", "/opt/ru380/Symbols"},
        {"   ", "/opt/ru380/Symbols"},
    };
    for (const auto& c : cases) {
        PutText(SL, "Symbols Path", c.stored);
        EXPECT_EQ(s.SymbolLibrarySymbolsPath(), c.expected) << c.stored;
    }
    EXPECT_TRUE(Reports().empty());
}

// The fallback from user to machine works differently for the two kinds of value. For the login
// name the existence of the user's key decides, even if it holds no "User"; for the broker host
// and port the single value decides.
TEST_F(SettingsTest, ProductKeyIsReadUnderTheUserFirstAndTheMachineSecond) {
    const std::string pk = Settings::ProductKeyPath();
    PutText(pk, "User", "machine-user", HKEY_LOCAL_MACHINE);
    PutText(pk, "BrokerHost", "lm-host", HKEY_LOCAL_MACHINE);
    PutText(pk, "BrokerPort", "7001", HKEY_LOCAL_MACHINE);
    EXPECT_EQ(s.LastLoginUserName(), "machine-user");
    EXPECT_EQ(s.DefaultBrokerHost(), "lm-host");
    EXPECT_EQ(s.DefaultBrokerPort(), 7001);

    // The user's key exists without "User": the name is empty, the machine is not asked.
    PutKey(HKEY_CURRENT_USER, pk);
    EXPECT_EQ(s.LastLoginUserName(), "");
    // The broker values still fall through to the machine's.
    EXPECT_EQ(s.DefaultBrokerHost(), "lm-host");
    EXPECT_EQ(s.DefaultBrokerPort(), 7001);

    // The host comes back with its blanks, unlike the settings read through GetKXSettingString,
    // which are trimmed.
    PutText(pk, "BrokerHost", " cu-host ");
    PutText(pk, "BrokerPort", "http");
    EXPECT_EQ(s.DefaultBrokerHost(), " cu-host ");
    EXPECT_EQ(s.DefaultBrokerPort(), 7001);  // not numeric under the user: the machine's counts
    PutText(pk, "BrokerPort", "7002");
    EXPECT_EQ(s.DefaultBrokerPort(), 7002);
    // With no numeric text under either root the port is -1, the same as when nothing is stored.
    PutText(pk, "BrokerPort", "x");
    PutText(pk, "BrokerPort", "none", HKEY_LOCAL_MACHINE);
    EXPECT_EQ(s.DefaultBrokerPort(), -1);
    EXPECT_EQ(registry->OpenKeys(), 0u);
}

// The text is numeric, so it is not skipped the way "http" is, but it does not fit an int32_t. The
// getter has no trap, so the Failure reaches the caller: there is no -1 and no report.
TEST_F(SettingsTest, ProductKeyGettersPassTheirFailuresOn) {
    const std::string pk = Settings::ProductKeyPath();
    PutText(pk, "BrokerPort", "99999999999");
    EXPECT_THROW(s.DefaultBrokerPort(), Failure);
    EXPECT_TRUE(Reports().empty());
}

// The broker setters report without attempting a write. Their source is "KXSettings" instead of
// kFailureSource and the number is 0, so whoever filters reports by source has to know both names.
TEST_F(SettingsTest, BrokerLetsReportNotImplementedAndWriteNothing) {
    s.SetDefaultBrokerHost("h");
    s.SetDefaultBrokerPort(1);
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(reports[i]["source"], "KXSettings");
        EXPECT_EQ(reports[i]["description"], "Not Implemented");
        EXPECT_EQ(reports[i]["number"], "0");
        EXPECT_EQ(reports[i]["helpFile"], "");
        EXPECT_EQ(reports[i]["helpContext"], "0");
    }
    EXPECT_EQ(reports[0]["procedure"], "Property Let DefaultBrokerHost");
    EXPECT_EQ(reports[1]["procedure"], "Property Let DefaultBrokerPort");
    EXPECT_TRUE(Writes().empty());
}

// Reads and writes treat the same broken registry differently. A read counts as "nothing stored"
// and quietly gives the default; a write that raises a failure is reported, since the user's
// change would otherwise be lost unnoticed.
TEST_F(SettingsTest, ReadFailuresGiveDefaultsWhileWriteFailuresAreReported) {
    host::InstallRegistry({});  // no registry: every use fails with 91
    EXPECT_EQ(s.StockpileHeight(), 150);
    EXPECT_EQ(s.SymbolLibraryDefaultLibrary(), "Columns");
    EXPECT_EQ(s.LastLoginUserName(), "");
    EXPECT_TRUE(Reports().empty());
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* procedure;
    } cases[] = {
        {"write", [&] { s.SetStockpileHeight(1); }, "SaveKXSettingLong"},
        {"text write", [&] { s.SetGapBarVisible(true); }, "SaveKXSettingString"},
    };
    for (const auto& c : cases) {
        TheJournal().Clear();
        host::InstallRegistry({});  // no registry: every use fails with 91
        c.call();
        // Puts the registry back right after the call, so that the failure covers the setter
        // alone.
        host::InstallRegistry(registry);
        const auto reports = Reports();
        ASSERT_EQ(reports.size(), 1u) << c.what;
        // The trap closest to the failure reports it, so the journal names the shared save
        // function and not the property that was set.
        EXPECT_EQ(reports[0]["procedure"], c.procedure) << c.what;
        EXPECT_EQ(reports[0]["source"], "projOpenDocument.Settings") << c.what;
        EXPECT_EQ(reports[0]["number"], "91") << c.what;
    }

    // A failure with help information passes it on.
    reference::TheFaults().FailCall(1, Failure(-2147024891, "Registry", "Access is denied.", "reg.hlp", 77));
    s.SetModifyFieldFormExpanded(true);
    const auto reports = Reports();
    ASSERT_FALSE(reports.empty());
    // The journal still holds the report from the last table case, so back() picks the newest one.
    EXPECT_EQ(reports.back()["procedure"], "SaveKXSettingString");
    EXPECT_EQ(reports.back()["description"], "Access is denied.");
    EXPECT_EQ(reports.back()["helpFile"], "reg.hlp");
    EXPECT_EQ(reports.back()["helpContext"], "77");
    EXPECT_EQ(reports.back()["number"], "-2147024891");
}

// A registry that answers a write with an error code differs from one that raises a failure: the
// save returns false, and nothing is reported or journalled as written. Callers of the property
// setters get no sign of it.
TEST_F(SettingsTest, AFailedWriteIsNoFailure) {
    auto user = std::make_shared<reference::MemoryRegistryStore>(true);
    // One store serves as both roots. The fixture's registry member still points to the old
    // registry, so the Put helpers would not reach this one.
    host::InstallRegistry(MakeRef<reference::ReferenceRegistry>(user, user));
    s.SetStockpileHeight(300);
    EXPECT_FALSE(s.SaveKXSettingString(HKEY_CURRENT_USER, SP, "Visible", "True"));
    EXPECT_TRUE(Reports().empty());
    EXPECT_TRUE(Writes().empty());
    // The 300 was not stored, so the default comes back.
    EXPECT_EQ(s.StockpileHeight(), 150);
}

// Repeats the same round of calls with a fault placed at a different call in each run, so the
// failure strikes at successive points inside the trapped members. The round covers text, number
// and boolean settings, the document type list and the symbols path.
TEST_F(SettingsTest, NoFaultLetsAFailureOutOfATrappedMember) {
    const auto round = [&] {
        Settings t;
        t.AddDocumentType("A", "B", "C");
        t.DocumentTypeID(1);
        t.SetAllowAllDocumentTypes(true);
        t.AllowAllDocumentTypes();
        t.SetStockpileVisible(false);
        t.StockpileVisible();
        t.SetSymbolLibrarySymbolsPath("x");
        t.SymbolLibrarySymbolsPath();
        t.TransactionTimeOut();
        t.SetModifyFieldFormLastTab(1);
        t.ModifyFieldFormLastTab();
        t.SetLastLoginUserName("u");
    };
    const auto result = reference::Sweep([&](uint64_t n) {
        // A fresh registry makes the runs follow the same sequence of calls. With a kept one the
        // document type count would grow from run to run, and call n would no longer mean the same
        // step.
        registry = reference::MakeMemoryRegistry();
        host::InstallRegistry(registry);
        EXPECT_NO_THROW(round()) << "fault at call " << n;
        // These two getters may throw a Failure, so they stay outside round(), where
        // EXPECT_NO_THROW would reject it. Another kind of exception is not caught here.
        try {
            Settings().LastLoginUserName();
            Settings().DefaultBrokerPort();
        } catch (const Failure&) {
            // No trap: passing the failure on is their behaviour.
        }
    });
    // Guards against a sweep that ends early and would pass without having reached most of the
    // calls.
    EXPECT_GT(result.runs, 30u);
}

}  // namespace
}  // namespace ru380labels
