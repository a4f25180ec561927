/*
 * Lists the user settings, writes one of them through Settings, or writes a raw registry value.
 * The command line is sorted into one of these three forms before a store is opened. Listing and
 * setting install the opened registry for the life of a Settings object and share one table that
 * ties a setting's name to its registry value, getter and setter; a raw write goes straight to the
 * registry. Errors that Settings reports, and the proof that a write took place, are read from the
 * process-wide journal, from the size it had before the calls.
 */
#include "labelhost/SettingsCommand.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <functional>

#include "RU380Labels/base/Text.h"
#include "RU380Labels/base/Variant.h"
#include "RU380Labels/host/Platform.h"
#include "RU380Labels/host/Registry.h"
#include "RU380Labels/reference_host/Journal.h"
#include "RU380Labels/reference_host/ReferencePlatform.h"
#include "RU380Labels/reference_host/registry/RawValues.h"
#include "RU380Labels/reference_host/registry/ReferenceRegistry.h"
#include "RU380Labels/settings/RegistryTools.h"
#include "RU380Labels/settings/Settings.h"

namespace ru380labels::labelhost {

namespace {
namespace reg = host::reg;
using reference::TheJournal;

// How the value is kept in the registry, which decides the reader that Stored asks and the check
// that Set makes. It can differ from how the value is shown: TransactionTimeOut is Text here,
// though its getter gives a number.
enum class Kind { Number, Boolean, Text };

// One row of the settings table. name is what the user types and the listing prints, valueName is
// the name inside the registry key: StockpileHeight is kept as "Height".
struct Entry {
    const char* name;
    Kind kind;
    std::string path;
    const char* valueName;
    bool productKey = false;  // read under HKEY_CURRENT_USER, then HKEY_LOCAL_MACHINE
    std::function<std::string(Settings&)> get;
    std::function<void(Settings&, const std::string&)> set;  // empty: cannot be set
};

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }
std::string Num(int32_t n) { return std::to_string(n); }
std::string Bool(bool b) { return b ? "True" : "False"; }

// The whole text must be the number: from_chars stops at the first character it cannot use, so
// "12x" leaves p before end and is refused. It takes no leading blank or plus sign, and
// 99999999999 gives an out-of-range error instead of a cut value.
bool ParseNumber(const std::string& text, int32_t& out) {
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && !text.empty();
}

// CBool throws on a text it cannot convert; the throw becomes false here and out keeps its old
// value.
bool ParseBoolean(const std::string& text, bool& out) {
    try {
        out = CBool(Variant(text));
        return true;
    } catch (...) {
        return false;
    }
}

// The property name makes the label and both calls: NUMBER(StockpileHeight, sp, "Height") gives
// the name "StockpileHeight", s.StockpileHeight() and s.SetStockpileHeight(n). The setter does not
// look at the result of ParseNumber, so the text must be checked beforehand, as Set does; an
// unchecked "tall" would be written as 0.
#define NUMBER(prop, path, value)                                                         \
    Entry {                                                                               \
        #prop, Kind::Number, path, value, false, [](Settings& s) { return Num(s.prop()); }, \
            [](Settings& s, const std::string& v) { int32_t n = 0; ParseNumber(v, n); s.Set##prop(n); } \
    }
// Same pattern, and the same need for a checked text: one that does not parse would be written as
// False.
#define BOOLEAN(prop, path, value)                                                          \
    Entry {                                                                                 \
        #prop, Kind::Boolean, path, value, false, [](Settings& s) { return Bool(s.prop()); }, \
            [](Settings& s, const std::string& v) { bool b = false; ParseBoolean(v, b); s.Set##prop(b); } \
    }
// The getter adds quotes for display, while the setter passes the text on without them.
#define TEXT(prop, path, value)                                                               \
    Entry {                                                                                   \
        #prop, Kind::Text, path, value, false, [](Settings& s) { return Quoted(s.prop()); }, \
            [](Settings& s, const std::string& v) { s.Set##prop(v); }                        \
    }

// Builds the table anew on each call; its order is the order of the listing. Rows written out in
// full are those the macros do not fit: an empty setter marks a read-only setting, and true marks
// one that is also looked for under HKEY_LOCAL_MACHINE. A new row needs the Kind that matches how
// its value is stored, or the listing would call a stored value a default.
std::vector<Entry> Entries() {
    const std::string dm = Settings::kDocumentManagerKey, sp = Settings::kStockpileKey, sl = Settings::kSymbolLibraryKey,
                      gp = Settings::kGappingKey, tr = Settings::kTransactionsKey, mf = Settings::kModifyFieldFormKey,
                      pk = Settings::ProductKeyPath();
    return {
        Entry{"DocumentTypesCount", Kind::Number, dm, "DocumentTypesCount", false,
              [](Settings& s) { return Num(s.DocumentTypesCount()); }, {}},
        BOOLEAN(AllowAllDocumentTypes, dm, "AllowAllDocumentTypes"),
        BOOLEAN(AllowAllDocumentStatii, dm, "AllowAllDocumentStatii"),
        NUMBER(RefreshRate, sp, "RefreshRate"),
        BOOLEAN(StockpileVisible, sp, "Visible"),
        NUMBER(StockpileHeight, sp, "Height"),
        NUMBER(SymbolLibraryWidth, sl, "Width"),
        NUMBER(SymbolLibrarySeparatorTop, sl, "Separator Top"),
        TEXT(SymbolLibrarySymbolsPath, sl, "Symbols Path"),
        BOOLEAN(SymbolLibraryVisible, sl, "visible"),
        TEXT(SymbolLibraryDefaultLibrary, sl, "Default Library"),
        BOOLEAN(GapBarVisible, gp, "Visible"),
        Entry{"TransactionTimeOut", Kind::Text, tr, "Timeout", false,
              [](Settings& s) { return Num(s.TransactionTimeOut()); }, {}},
        NUMBER(ModifyFieldFormLastTab, mf, "LastTab"),
        BOOLEAN(ModifyFieldFormExpanded, mf, "Expanded"),
        Entry{"LastLoginUserName", Kind::Text, pk, "User", true, [](Settings& s) { return Quoted(s.LastLoginUserName()); },
              [](Settings& s, const std::string& v) { s.SetLastLoginUserName(v); }},
        Entry{"DefaultBrokerHost", Kind::Text, pk, "BrokerHost", true,
              [](Settings& s) { return Quoted(s.DefaultBrokerHost()); }, {}},
        Entry{"DefaultBrokerPort", Kind::Text, pk, "BrokerPort", true,
              [](Settings& s) { return Num(s.DefaultBrokerPort()); }, {}},
    };
}
#undef NUMBER
#undef BOOLEAN
#undef TEXT

// Whether the settings find a value of the right kind in the store, rather than their default.
bool Stored(Kind kind, host::HKEY root, const std::string& path, const std::string& valueName) {
    // Numbers are asked for as a long, booleans and texts as a string. A value of another kind
    // does not count: RefreshRate kept as REG_SZ "30" is listed as default.
    if (kind == Kind::Number) {
        int32_t n = 0;
        return GetRegistryLong(root, path, n, valueName);
    }
    std::string t;
    return GetRegistryString(root, path, t, valueName);
}

// The machine's value counts as stored too, but just for product key settings and after the user's
// own was not found.
bool Stored(const Entry& e) {
    if (Stored(e.kind, host::HKEY_CURRENT_USER, e.path, e.valueName)) return true;
    return e.productKey && Stored(e.kind, host::HKEY_LOCAL_MACHINE, e.path, e.valueName);
}

// Copies the errors reported since the given journal size to err. The journal outlives a single
// command, so the caller takes the size before its first call into Settings; otherwise older
// reports would be shown again.
void ShowReports(size_t since, std::ostream& err) {
    const auto& entries = TheJournal().Entries();
    for (size_t i = since; i < entries.size(); ++i)
        if (entries[i].kind == "ReportError")
            err << "labelhost: settings: " << entries[i]["procedure"] << " reported: " << entries[i]["description"]
                << " (" << entries[i]["number"] << ")\n";
}

// Installs what the command runs on, and puts back what was there before.
class Installation {
public:
    // The initializers save the current platform and registry before the body replaces them. A
    // platform that is already installed is kept, the registry is replaced in either case.
    explicit Installation(Ref<host::IRegistry> registry) : platform_(host::Platform()), registry_(host::Registry()) {
        if (platform_.IsNothing()) host::InstallPlatform(MakeRef<reference::ReferencePlatform>());
        host::InstallRegistry(std::move(registry));
    }
    // Runs on an exception as well, so a failed command does not leave its registry installed.
    ~Installation() {
        host::InstallRegistry(registry_);
        host::InstallPlatform(platform_);
    }
    // A copy would put the old registry and platform back a second time, at the end of its own
    // life.
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

private:
    Ref<host::IPlatform> platform_;
    Ref<host::IRegistry> registry_;
};

// Prints a line per setting with its value and origin, and the document types right after their
// count. Answers 1 if a getter threw; errors that were just reported go to err and leave the
// result at 0.
int List(Settings& settings, std::ostream& out, std::ostream& err) {
    const size_t mark = TheJournal().Size();
    int rc = 0;
    for (const auto& e : Entries()) {
        try {
            out << e.name << " = " << e.get(settings) << " (" << (Stored(e) ? "stored" : "default") << ")\n";
        } catch (...) {
            const Failure f = CurrentFailure();
            err << "labelhost: settings: " << e.name << " cannot be read: " << f.Description() << " (" << f.Number()
                << ")\n";
            rc = 1;
        }
        if (std::string(e.name) == "DocumentTypesCount") {
            // The index is an int16_t, so a count of 40000 is cut to 32767. A count of zero or
            // less gives no rounds.
            const int32_t count = std::min<int32_t>(settings.DocumentTypesCount(), INT16_MAX);
            const std::string dm = Settings::kDocumentManagerKey;
            for (int16_t i = 1; i >= 1 && i <= count; ++i) {
                const std::string n = std::to_string(i);
                // The number is part of the value name: for the third type the lookup asks for
                // "DocumentTypeID3".
                const auto state = [&](const char* name) {
                    return Stored(Kind::Text, host::HKEY_CURRENT_USER, dm, name + n) ? "stored" : "default";
                };
                out << "DocumentTypeID(" << n << ") = " << Quoted(settings.DocumentTypeID(i)) << " ("
                    << state("DocumentTypeID") << ")\n";
                out << "DocumentTypeDescription(" << n << ") = " << Quoted(settings.DocumentTypeDescription(i)) << " ("
                    << state("DocumentTypeDescription") << ")\n";
                out << "DocumentTypeExtension(" << n << ") = " << Quoted(settings.DocumentTypeExtension(i)) << " ("
                    << state("DocumentTypeExtension") << ")\n";
                // Leaves before ++i would go past the top of int16_t.
                if (i == INT16_MAX) break;
            }
        }
    }
    ShowReports(mark, err);
    return rc;
}

// Checks the name, then that it can be set, then the text against the setting's kind, and writes
// after that. A refused request therefore changes nothing in the store.
int Set(Settings& settings, reference::ReferenceRegistry& registry, const std::string& name, const std::string& value,
        std::ostream& out, std::ostream& err) {
    const auto entries = Entries();
    const auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return name == e.name; });
    if (it == entries.end()) {
        err << "labelhost: settings: there is no setting named " << Quoted(name) << "\n";
        return 1;
    }
    if (!it->set) {
        err << "labelhost: settings: " << name << " is read-only and cannot be set\n";
        return 1;
    }
    // n and b serve the checks alone; the setter parses the text again.
    int32_t n = 0;
    bool b = false;
    if (it->kind == Kind::Number && !ParseNumber(value, n)) {
        err << "labelhost: settings: " << name << " takes a whole number from -2147483648 to 2147483647, not "
            << Quoted(value) << "\n";
        return 1;
    }
    // The settings read a text through a buffer of kStringBufferBytes with its terminating zero.
    if (it->kind == Kind::Text && value.size() >= kStringBufferBytes) {
        // With a buffer of 255 bytes, a text of 254 is the longest accepted.
        err << "labelhost: settings: " << name << " takes a text of at most " << kStringBufferBytes - 1
            << " bytes (a longer one is not read back), not one of " << value.size() << " bytes\n";
        return 1;
    }
    if (it->kind == Kind::Boolean && !ParseBoolean(value, b)) {
        err << "labelhost: settings: " << name << " takes True or False, not " << Quoted(value) << "\n";
        return 1;
    }
    // The setter returns nothing, so success is judged by a RegistryWrite entry for this value
    // name that was added after the mark. The name is compared without regard to letter case, as
    // registry names are.
    const size_t mark = TheJournal().Size();
    it->set(settings, value);
    bool written = false;
    const auto& journal = TheJournal().Entries();
    for (size_t i = mark; i < journal.size(); ++i)
        if (journal[i].kind == "RegistryWrite" && EqualsNoCase(journal[i]["name"], it->valueName)) written = true;
    ShowReports(mark, err);
    if (!written) {
        const std::string why = registry.LastError().empty() ? "the registry refused the value" : registry.LastError();
        err << "labelhost: settings: " << name << " was not written: " << why << "\n";
        return 1;
    }
    // The value is read back through the getter, so the user sees what the settings make of it:
    // "true" is echoed as True.
    out << name << " = " << it->get(settings) << "\n";
    return 0;
}
// Writes one value as it is, of any kind, for trying the settings on values they did not write.
int Raw(reference::ReferenceRegistry& registry, const std::vector<std::string>& args, bool bytes, std::ostream& out,
        std::ostream& err) {
    // args holds "raw", KEY, NAME, KIND and VALUE; the caller has checked that there are five.
    const std::string& key = args[1];
    const std::string& name = args[2];
    host::HKEY root = 0;
    std::string path;
    uint32_t type = 0;
    std::vector<uint8_t> data;
    std::string why;
    if (!reference::SplitRootPath(key, root, path)) {
        err << "labelhost: settings: " << Quoted(key) << " does not start with HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE\n";
        return 1;
    }
    if (!reference::ParseValueKind(args[3], type)) {
        err << "labelhost: settings: " << Quoted(args[3])
            << " is no value kind (REG_SZ, REG_DWORD, REG_BINARY, another REG_ name or a number)\n";
        return 1;
    }
    // With bytes the hex text becomes the data as it stands, whatever length the kind normally
    // has: REG_DWORD with "010203" gives three bytes. Without it the text is encoded for the kind,
    // so "321" gives four, and why receives the reason for a refusal.
    if (bytes ? !reference::ParseHexBytes(args[4], data) : !reference::EncodeValueText(type, args[4], data, why)) {
        err << "labelhost: settings: the value takes " << (bytes ? "bytes written in hex, such as \"0a ff 10\"" : why)
            << ", not " << Quoted(args[4]) << "\n";
        return 1;
    }
    if (registry.WriteRaw(root, path, name, type, data) != reg::ERROR_SUCCESS) {
        err << "labelhost: settings: " << name << " was not written: " << registry.LastError() << "\n";
        return 1;
    }
    out << host::RootName(root) << "\\" << path << " " << Quoted(name) << " written (" << data.size() << " bytes)\n";
    // The write has succeeded, so this is a note on out and the result stays 0.
    if (type == reg::REG_SZ && data.size() >= kStringBufferBytes)
        out << "The settings read a text of " << kStringBufferBytes << " bytes or more as their default.\n";
    return 0;
}
}  // namespace

int RunSettingsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    static const char* usage =
        "usage: labelhost settings [--store FILE] [set NAME VALUE | raw KEY NAME KIND VALUE [--bytes]]\n";
    std::string storeFile;
    std::vector<std::string> rest;
    bool bytes = false;
    // Options may stand before, between or after the other words, which keep their order in rest.
    // A second --store replaces the first.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--bytes") {
            bytes = true;
        } else if (args[i] == "--store") {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                err << "labelhost: settings: --store needs a file\n" << usage;
                return 2;
            }
            storeFile = args[++i];
        } else {
            rest.push_back(args[i]);
        }
    }
    // The number of words and the first word choose the form: none lists, three with "set" write a
    // setting, five with "raw" write a value. --bytes belongs to raw and is refused with the other
    // two.
    const bool listing = rest.empty();
    const bool raw = rest.size() == 5 && rest[0] == "raw";
    if ((!listing && !raw && !(rest.size() == 3 && rest[0] == "set")) || (bytes && !raw)) {
        err << usage;
        return 2;
    }

    // A store named on the command line is made only in a folder that exists: a mistyped folder is
    // no place for the user's settings.
    if (!storeFile.empty()) {
        // "nodir/x.db" has the parent "nodir", which must exist. A bare "x.db" has an empty parent
        // and means the current folder, so it is not checked. With ec, is_directory answers false
        // on an error instead of throwing.
        const std::filesystem::path folder = std::filesystem::path(storeFile).parent_path();
        std::error_code ec;
        if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
            err << "labelhost: settings: " << storeFile << ": the folder " << folder.string() << " does not exist\n";
            return 1;
        }
    }
    Ref<reference::ReferenceRegistry> registry;
    try {
        // A listing only reads: a store that does not exist yet lists the defaults and is not made.
        registry = reference::MakeDiskRegistry(storeFile, {}, listing);
    } catch (...) {
        err << "labelhost: settings: " << CurrentFailure().Description() << "\n";
        return 1;
    }
    // Works on the registry object directly, so nothing is installed for it.
    if (raw) return Raw(*registry, rest, bytes, out, err);
    // Must come before settings: locals are destroyed in reverse order, so the registry stays
    // installed until settings is gone.
    Installation installed(registry);
    Settings settings;
    return listing ? List(settings, out, err) : Set(settings, *registry, rest[1], rest[2], out, err);
}

}  // namespace ru380labels::labelhost
