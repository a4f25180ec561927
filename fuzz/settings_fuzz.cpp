// Registry values, key paths and value names from anywhere through the settings. The input is
// one step a line, its fields separated by "|":
//   raw|KEY|NAME|KIND|VALUE          a raw value, as `labelhost settings raw` writes it
//   number|N|VALUE                   number setting N written and read back
//   boolean|N|VALUE                  Boolean setting N ("True" or anything else)
//   text|N|VALUE                     text setting N (0 the default library, 1 the last user)
//   save|ROOT|PATH|NAME|KIND|VALUE   a value saved anywhere (ROOT HKCU or HKLM, KIND sz or dword),
//                                    read back with path and name in the other letter case
//   document|ID|DESCRIPTION|EXTENSION  a document type added and read back
//   read|INDEX                       every setting read
// A PATH or KEY of the form @N names the settings' own key N. What must hold: a setting reads back what was written (texts trimmed, up to what the
// reader has room for), nothing is written where a save says it failed, reads of any stored
// value never fail, and no key handle is left open.
#include <cstddef>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "RU380Labels/base/Failure.h"
#include "RU380Labels/base/Text.h"
#include "RU380Labels/commands/ErrorReporting.h"
#include "Check.h"
#include "RU380Labels/reference_host/Journal.h"
#include "RU380Labels/reference_host/ReferenceHost.h"
#include "RU380Labels/reference_host/registry/RawValues.h"
#include "RU380Labels/settings/RegistryTools.h"
#include "RU380Labels/settings/Settings.h"

namespace {

using namespace ru380labels;
namespace reg = host::reg;

struct NumberSetting {
    int32_t (Settings::*get)();
    void (Settings::*set)(int32_t);
    const char* path;
    const char* name;
};
const NumberSetting kNumbers[] = {
    {&Settings::RefreshRate, &Settings::SetRefreshRate, Settings::kStockpileKey, "RefreshRate"},
    {&Settings::StockpileHeight, &Settings::SetStockpileHeight, Settings::kStockpileKey, "Height"},
    {&Settings::SymbolLibraryWidth, &Settings::SetSymbolLibraryWidth, Settings::kSymbolLibraryKey, "Width"},
    {&Settings::SymbolLibrarySeparatorTop, &Settings::SetSymbolLibrarySeparatorTop, Settings::kSymbolLibraryKey,
     "Separator Top"},
    {&Settings::ModifyFieldFormLastTab, &Settings::SetModifyFieldFormLastTab, Settings::kModifyFieldFormKey, "LastTab"},
};

struct BooleanSetting {
    bool (Settings::*get)();
    void (Settings::*set)(bool);
};
const BooleanSetting kBooleans[] = {
    {&Settings::StockpileVisible, &Settings::SetStockpileVisible},
    {&Settings::SymbolLibraryVisible, &Settings::SetSymbolLibraryVisible},
    {&Settings::GapBarVisible, &Settings::SetGapBarVisible},
    {&Settings::ModifyFieldFormExpanded, &Settings::SetModifyFieldFormExpanded},
    {&Settings::AllowAllDocumentTypes, &Settings::SetAllowAllDocumentTypes},
    {&Settings::AllowAllDocumentStatii, &Settings::SetAllowAllDocumentStatii},
};

// Where the settings keep their values, so that raw values and saves land on them.
const char* const kPaths[] = {Settings::kApplicationKey,    Settings::kDocumentManagerKey, Settings::kStockpileKey,
                              Settings::kSymbolLibraryKey,  Settings::kGappingKey,         Settings::kTransactionsKey,
                              Settings::kModifyFieldFormKey};

// The fields of a step; a missing one is empty.
struct Step {
    std::vector<std::string> fields;
    std::string operator[](size_t i) const { return i < fields.size() ? fields[i] : std::string(); }
};

int64_t Number(const std::string& text) {
    int64_t n = 0;
    std::from_chars(text.data(), text.data() + text.size(), n);
    return n;
}

template <class T, size_t N>
const T& Pick(const T (&table)[N], const std::string& index) {
    return table[static_cast<uint64_t>(Number(index)) % N];
}

// "@N": the settings' own key N (the product key after the others).
std::string Path(const std::string& text) {
    if (text.size() < 2 || text[0] != '@') return text;
    const auto n = static_cast<uint64_t>(Number(text.substr(1))) % (std::size(kPaths) + 1);
    return n == std::size(kPaths) ? Settings::ProductKeyPath() : kPaths[n];
}

// Letter case changed, which key paths and value names do not regard.
std::string Recased(const std::string& s, bool upper) { return upper ? UCase(s) : LCase(s); }

// What a text reader gives for a stored text: up to its first zero byte, when the text and its
// terminating zero fit the reader's room.
bool Fits(const std::string& value) { return value.size() + 1 <= kStringBufferBytes; }
std::string UpToZero(const std::string& value) { return value.substr(0, value.find('\0')); }

size_t Writes() { return reference::TheJournal().OfKind("RegistryWrite").size(); }

// The value at the place answers "more data" to a room of four bytes: too long for a number.
bool HoldsMoreThanFourBytes(host::HKEY root, const std::string& path, const std::string& name) {
    ScopedRegistryKey key(OpenRegistryKey(root, path, 0, reg::KEY_QUERY_VALUE));
    if (!key.IsOpen()) return false;
    uint32_t type = 0, room = 4;
    std::vector<uint8_t> data;
    return host::Registry()->RegQueryValueExA(key.Key(), name, type, data, room) == reg::ERROR_MORE_DATA;
}

void RawValue(reference::ReferenceHost& host, const Step& step) {
    const std::string key = step[1].size() > 1 && step[1][0] == '@' ? "HKEY_CURRENT_USER\\" + Path(step[1]) : step[1];
    const std::string name = step[2], text = step[4];
    host::HKEY root;
    std::string path;
    uint32_t type;
    std::vector<uint8_t> data;
    std::string why;
    if (!reference::SplitRootPath(key, root, path) || !reference::ParseValueKind(step[3], type) ||
        !reference::EncodeValueText(type, text, data, why))
        return;
    if (type == reg::REG_SZ) FUZZ_REQUIRE(data.size() == text.size() + 1 && data.back() == 0, text);
    if (type == reg::REG_DWORD) FUZZ_REQUIRE(data.size() == 4, text);
    host.registry->WriteRaw(root, path, name, type, data);
}

void NumberRoundTrip(Settings& s, const Step& step) {
    const NumberSetting& n = Pick(kNumbers, step[1]);
    const auto value = static_cast<int32_t>(Number(step[2]));
    const size_t before = Writes();
    (s.*n.set)(value);
    if (Writes() > before)
        FUZZ_REQUIRE((s.*n.get)() == value, std::string(n.name) + " " + std::to_string(value));
    else  // a number is only refused over a longer value
        FUZZ_REQUIRE(HoldsMoreThanFourBytes(host::HKEY_CURRENT_USER, n.path, n.name), n.name);
}

void BooleanRoundTrip(Settings& s, const Step& step) {
    const BooleanSetting& b = Pick(kBooleans, step[1]);
    const bool value = step[2] == "True";
    (s.*b.set)(value);
    FUZZ_REQUIRE((s.*b.get)() == value, step[2]);
}

void TextRoundTrip(Settings& s, const Step& step) {
    const std::string value = step[2];
    if (Number(step[1]) % 2 == 0) {
        s.SetSymbolLibraryDefaultLibrary(value);
        const std::string read = s.SymbolLibraryDefaultLibrary();
        FUZZ_REQUIRE(read == (Fits(value) ? Trim(UpToZero(value)) : "Columns"), value + " -> " + read);
    } else {
        s.SetLastLoginUserName(value);
        const std::string read = s.LastLoginUserName();
        FUZZ_REQUIRE(read == (Fits(value) ? UpToZero(value) : ""), value + " -> " + read);
    }
}

void SaveAnywhere(Settings& s, const Step& step) {
    const host::HKEY root = step[1] == "HKLM" ? host::HKEY_LOCAL_MACHINE : host::HKEY_CURRENT_USER;
    const std::string path = Path(step[2]), name = step[3];
    // Read back in the other letter case, which key paths and value names do not regard.
    const bool upper = path != UCase(path);
    const std::string where = path + " / " + name;
    const size_t before = Writes();
    if (step[4] == "dword") {
        const auto value = static_cast<int32_t>(Number(step[5]));
        const bool saved = s.SaveKXSettingLong(root, path, name, value);
        FUZZ_REQUIRE(saved == (Writes() > before), where);
        int32_t fallback = value == 7 ? 8 : 7;
        const int32_t read = s.GetKXSettingLong(root, Recased(path, upper), Recased(name, !upper), fallback);
        if (saved) FUZZ_REQUIRE(read == value, where + ": " + std::to_string(value) + " -> " + std::to_string(read));
    } else {
        const std::string value = step[5];
        const bool saved = s.SaveKXSettingString(root, path, name, value);
        FUZZ_REQUIRE(saved == (Writes() > before), where);
        std::string fallback = "(none)";
        const std::string read = s.GetKXSettingString(root, Recased(path, upper), Recased(name, !upper), fallback);
        if (saved)
            FUZZ_REQUIRE(read == (Fits(value) ? Trim(UpToZero(value)) : "(none)"), where + ": " + value + " -> " + read);
    }
}

void AddDocumentType(Settings& s, const Step& step) {
    const std::string id = step[1], description = step[2], extension = step[3];
    const int32_t count = s.DocumentTypesCount();
    s.AddDocumentType(id, description, extension);
    if (count < 0 || count >= INT16_MAX || s.DocumentTypesCount() != count + 1) return;
    const auto index = static_cast<int16_t>(count + 1);
    FUZZ_REQUIRE(s.DocumentTypeID(index) == (Fits(id) ? Trim(UpToZero(id)) : "0"), id);
    FUZZ_REQUIRE(s.DocumentTypeDescription(index) == (Fits(description) ? Trim(UpToZero(description)) : ""), description);
    FUZZ_REQUIRE(s.DocumentTypeExtension(index) == (Fits(extension) ? Trim(UpToZero(extension)) : ""), extension);
}

// Whatever is stored, every setting reads without failing; the three without a trap may raise
// to their caller, and only as the value conversions do.
void ReadEverything(Settings& s, const Step& step) {
    for (const auto& n : kNumbers) (s.*n.get)();
    for (const auto& b : kBooleans) (s.*b.get)();
    s.DocumentTypesCount();
    const auto index = static_cast<int16_t>(Number(step[1]));
    s.DocumentTypeID(index);
    s.DocumentTypeDescription(index);
    s.DocumentTypeExtension(index);
    s.SymbolLibrarySymbolsPath();
    s.SymbolLibraryDefaultLibrary();
    s.TransactionTimeOut();
    try {
        s.LastLoginUserName();
        s.DefaultBrokerHost();
        const int32_t port = s.DefaultBrokerPort();
        (void)port;
    } catch (const Failure& f) {
        FUZZ_REQUIRE(f.Number() == err::Overflow || f.Number() == err::TypeMismatch,
                     std::to_string(f.Number()) + " " + f.Description());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    UnloadErrorService();
    reference::TheJournal().Clear();
    {
        reference::ReferenceHost host;
        FUZZ_REQUIRE(host.registry, "the host has its own memory registry");
        Settings settings;
        const std::string_view input(reinterpret_cast<const char*>(data), size);
        for (size_t at = 0; at < input.size();) {
            const size_t end = std::min(input.find('\n', at), input.size());
            Step step;
            for (size_t f = at; f <= end;) {
                const size_t bar = std::min(input.find('|', f), end);
                step.fields.emplace_back(input.substr(f, bar - f));
                f = bar + 1;
            }
            at = end + 1;
            const std::string op = step[0];
            if (op == "raw") RawValue(host, step);
            else if (op == "number") NumberRoundTrip(settings, step);
            else if (op == "boolean") BooleanRoundTrip(settings, step);
            else if (op == "text") TextRoundTrip(settings, step);
            else if (op == "save") SaveAnywhere(settings, step);
            else if (op == "document") AddDocumentType(settings, step);
            else if (op == "read") ReadEverything(settings, step);
            FUZZ_REQUIRE(host.registry->OpenKeys() == 0, "a key handle was left open");
        }
    }
    UnloadErrorService();
    reference::TheJournal().Clear();
    return 0;
}
