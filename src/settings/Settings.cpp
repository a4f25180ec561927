/*
 * Gives the program's settings as typed properties kept in the registry. A property names its key,
 * value and default and goes, mostly through a shape such as GetLong or LetText, to the KXSetting
 * accessors, which call the registry functions. Trapping wraps these steps: a thrown failure is
 * reported and the caller gets an empty result. Booleans are stored as texts. The product key is
 * handled apart: login name, broker host and port are looked up under the current user first and
 * the local machine after.
 */
#include "RU380Labels/settings/Settings.h"

#include "RU380Labels/base/Text.h"
#include "RU380Labels/base/Variant.h"
#include "RU380Labels/commands/ErrorReporting.h"
#include "RU380Labels/host/Platform.h"
#include "RU380Labels/settings/RegistryTools.h"

namespace ru380labels {

namespace reg = host::reg;

namespace {
// The setters write these two texts; GetBoolean reads them back through CBool, the AllowAll
// properties by comparing with TRUE.
std::string BooleanText(bool b) { return b ? "True" : "False"; }

// Reads a value of the product key under one root; false when the key does not open or the
// value cannot be read.
bool ReadProductValue(host::HKEY root, const std::string& name, bool& keyOpened, std::string& text) {
    text.clear();
    ScopedRegistryKey key(OpenRegistryKey(root, Settings::ProductKeyPath(), 0, reg::KEY_READ));
    keyOpened = key.IsOpen();
    if (!keyOpened) return false;
    // The opened key serves as the root here, so the path below it is empty.
    const bool read = GetRegistryString(key.Key(), "", text, name);
    key.Close();
    return read;
}

bool IsNumericText(const std::string& text) {
    double d = 0;
    return TryParseDouble(text, d);
}
}  // namespace

std::string Settings::ProductKeyPath() { return std::string("SOFTWARE\\Brevane\\Calvori") + "\\" + "38.0"; }

void Settings::ReportSettingsFailure(const char* procedure, const Failure& failure) {
    Report(Trap{procedure, Trap::Help::FromFailure, kFailureSource}, failure);
}

// A thrown failure is reported and answered with T{}, that is false, 0 or an empty text, not with
// the setting's default. Traps nest: GetLong traps around GetKXSettingLong, so a failure inside
// the accessor is reported there, under the accessor's name, and the outer trap sees an ordinary
// result.
template <class T, class Steps>
T Settings::Trapping(const char* procedure, Steps&& steps) {
    try {
        return steps();
    } catch (...) {
        ReportSettingsFailure(procedure, CurrentFailure());
        return T{};
    }
}

// The typed accessors.

bool Settings::SaveKXSettingLong(host::HKEY hKey, const std::string& sPath, const std::string& sValueName,
                                 int32_t lValue) {
    // A result code other than success becomes false without a report; only exceptions reach the
    // trap. A longer value already stored under the name is such a case, since SaveRegistryLong
    // does not write over it.
    return Trapping<bool>("SaveKXSettingLong",
                          [&] { return SaveRegistryLong(hKey, sPath, sValueName, lValue) == reg::ERROR_SUCCESS; });
}

bool Settings::SaveKXSettingString(host::HKEY hKey, const std::string& sPath, const std::string& sValueName,
                                   const std::string& sValue) {
    return Trapping<bool>("SaveKXSettingString",
                          [&] { return SaveRegistryString(hKey, sPath, sValueName, sValue) == reg::ERROR_SUCCESS; });
}

// The default stands in whenever GetRegistryLong answers false: no key, no value, or a value of
// another type. A text "150" stored here therefore reads as the default.
int32_t Settings::GetKXSettingLong(host::HKEY hKey, const std::string& sPath, const std::string& sValueName,
                                   int32_t& lDefault) {
    return Trapping<int32_t>("GetKXSettingLong", [&] {
        int32_t value = 0;
        return GetRegistryLong(hKey, sPath, value, sValueName) ? value : lDefault;
    });
}

// A stored text is trimmed, the default is not. An empty stored text counts as read and comes back
// empty; one too long for the reader's 255 bytes gives the default.
std::string Settings::GetKXSettingString(host::HKEY hKey, const std::string& sPath, const std::string& sValueName,
                                         std::string& sDefault) {
    return Trapping<std::string>("GetKXSettingString", [&] {
        std::string value;
        return GetRegistryString(hKey, sPath, value, sValueName) ? Trim(value) : sDefault;
    });
}

// Shapes of the properties.

int32_t Settings::GetLong(const char* procedure, const char* path, const char* name, int32_t defaultValue) {
    return Trapping<int32_t>(procedure, [&] { return GetKXSettingLong(host::HKEY_CURRENT_USER, path, name, defaultValue); });
}

std::string Settings::GetText(const char* procedure, const char* path, const std::string& name,
                              const char* defaultValue) {
    return Trapping<std::string>(procedure, [&] {
        std::string d = defaultValue;
        return GetKXSettingString(host::HKEY_CURRENT_USER, path, name, d);
    });
}

// The default takes the same way through CBool as a stored text, so it has to be one CBool can
// convert. If a conversion throws, the answer is false, even where the default is "true".
bool Settings::GetBoolean(const char* procedure, const char* path, const char* name, const char* defaultValue) {
    return Trapping<bool>(procedure, [&] {
        std::string d = defaultValue;
        return CBool(Variant(GetKXSettingString(host::HKEY_CURRENT_USER, path, name, d)));
    });
}

void Settings::LetLong(const char* procedure, const char* path, const char* name, int32_t value) {
    Trapping<bool>(procedure, [&] { return SaveKXSettingLong(host::HKEY_CURRENT_USER, path, name, value); });
}

void Settings::LetText(const char* procedure, const char* path, const char* name, const std::string& value) {
    Trapping<bool>(procedure, [&] { return SaveKXSettingString(host::HKEY_CURRENT_USER, path, name, value); });
}

void Settings::LetBoolean(const char* procedure, const char* path, const char* name, bool value) {
    LetText(procedure, path, name, BooleanText(value));
}

// Document manager.

int32_t Settings::DocumentTypesCount() {
    return GetLong("DocumentTypesCount", kDocumentManagerKey, "DocumentTypesCount", 0);
}

// The index becomes part of the value's name and is not checked against the count. AddDocumentType
// numbers from 1, so a count of 2 means DocumentTypeID1 and DocumentTypeID2; a missing id reads as
// "0".
std::string Settings::DocumentTypeID(int16_t intIndex) {
    return GetText("Get DocumentTypeID", kDocumentManagerKey, "DocumentTypeID" + std::to_string(intIndex), "0");
}

std::string Settings::DocumentTypeDescription(int16_t intIndex) {
    return GetText("Get DocumentTypeDescription", kDocumentManagerKey,
                   "DocumentTypeDescription" + std::to_string(intIndex), "");
}

std::string Settings::DocumentTypeExtension(int16_t intIndex) {
    return GetText("Get DocumentTypeExtension", kDocumentManagerKey, "DocumentTypeExtension" + std::to_string(intIndex),
                   "");
}

void Settings::AddDocumentType(const std::string& strDocTypeID, const std::string& strDocTypeDesc,
                               const std::string& strDocTypeExtension) {
    Trapping<bool>("AddDocumentType", [&] {
        const int32_t n = DocumentTypesCount();
        // n + 1 would overflow a signed number. The failure goes to the trap before anything is
        // written.
        if (n == INT32_MAX) Raise(err::Overflow);
        const std::string next = std::to_string(n + 1);
        const auto cu = host::HKEY_CURRENT_USER;
        SaveKXSettingString(cu, kDocumentManagerKey, "DocumentTypeID" + next, strDocTypeID);
        SaveKXSettingString(cu, kDocumentManagerKey, "DocumentTypeDescription" + next, strDocTypeDesc);
        SaveKXSettingString(cu, kDocumentManagerKey, "DocumentTypeExtension" + next, strDocTypeExtension);
        // The count goes last, so a reader that runs up to it does not meet a number whose texts
        // are still to be written. From a count of 2, the texts ending in 3 are saved first, then
        // the count 3.
        return SaveKXSettingLong(cu, kDocumentManagerKey, "DocumentTypesCount", n + 1);
    });
}

// Compared as text, not through CBool: "true" in any case is true, while another text, such as "1"
// or an empty one, is false without a conversion failure. A missing value counts as true.
bool Settings::AllowAllDocumentTypes() {
    return Trapping<bool>("Get AllowAllDocumentTypes", [&] {
        std::string d = "True";
        return UCase(GetKXSettingString(host::HKEY_CURRENT_USER, kDocumentManagerKey, "AllowAllDocumentTypes", d)) ==
               "TRUE";
    });
}

void Settings::SetAllowAllDocumentTypes(bool bNewValue) {
    LetBoolean("Let AllowAllDocumentTypes", kDocumentManagerKey, "AllowAllDocumentTypes", bNewValue);
}

bool Settings::AllowAllDocumentStatii() {
    return Trapping<bool>("Get AllowAllDocumentStatii", [&] {
        std::string d = "True";
        return UCase(GetKXSettingString(host::HKEY_CURRENT_USER, kDocumentManagerKey, "AllowAllDocumentStatii", d)) ==
               "TRUE";
    });
}

void Settings::SetAllowAllDocumentStatii(bool bNewValue) {
    LetBoolean("Let AllowAllDocumentStatii", kDocumentManagerKey, "AllowAllDocumentStatii", bNewValue);
}

// Stockpile.

int32_t Settings::RefreshRate() { return GetLong("Get RefreshRate", kStockpileKey, "RefreshRate", 0); }
void Settings::SetRefreshRate(int32_t lNewValue) { LetLong("Let RefreshRate", kStockpileKey, "RefreshRate", lNewValue); }

bool Settings::StockpileVisible() { return GetBoolean("Get StockpileVisible", kStockpileKey, "Visible", "true"); }
void Settings::SetStockpileVisible(bool bNewValue) {
    LetBoolean("Let StockpileVisible", kStockpileKey, "Visible", bNewValue);
}

int32_t Settings::StockpileHeight() { return GetLong("Get StockpileHeight", kStockpileKey, "Height", 150); }
void Settings::SetStockpileHeight(int32_t lNewValue) { LetLong("Let StockpileHeight", kStockpileKey, "Height", lNewValue); }

// Symbol library.

int32_t Settings::SymbolLibraryWidth() { return GetLong("Get SymbolLibraryWidth", kSymbolLibraryKey, "Width", 170); }
void Settings::SetSymbolLibraryWidth(int32_t lNewValue) {
    LetLong("Let SymbolLibraryWidth", kSymbolLibraryKey, "Width", lNewValue);
}

int32_t Settings::SymbolLibrarySeparatorTop() {
    return GetLong("Get SymbolLibrarySeparatorTop", kSymbolLibraryKey, "Separator Top", 0);
}
void Settings::SetSymbolLibrarySeparatorTop(int32_t lNewValue) {
    LetLong("Let SymbolLibrarySeparatorTop", kSymbolLibraryKey, "Separator Top", lNewValue);
}

std::string Settings::SymbolLibrarySymbolsPath() {
    return Trapping<std::string>("Get SymbolLibrarySymbolsPath", [&] {
        // Joined with the separator the host's folder is written with, so the path reads one way.
        const std::string folder = host::Platform()->ComponentFolder();
        // A folder /opt/app gives /opt/app/Symbols; one with a backslash, or with neither
        // separator, gets \Symbols.
        const bool slashes = folder.find('\\') == std::string::npos && folder.find('/') != std::string::npos;
        const std::string defaultPath = folder + (slashes ? "/Symbols" : "\\Symbols");
        std::string d = defaultPath;
        const std::string path = GetKXSettingString(host::HKEY_CURRENT_USER, kSymbolLibraryKey, "Symbols Path", d);
        // A stored path is used only while FindFiles finds something there. An empty stored text
        // comes through the accessor as it is, without the default, hence the first test.
        if (path.empty() || !host::Platform()->FindFiles(path)) return defaultPath;
        return path;
    });
}
void Settings::SetSymbolLibrarySymbolsPath(const std::string& sNewValue) {
    LetText("Let SymbolLibrarySymbolsPath", kSymbolLibraryKey, "Symbols Path", sNewValue);
}

bool Settings::SymbolLibraryVisible() {
    return GetBoolean("Get SymbolLibraryVisible", kSymbolLibraryKey, "visible", "true");
}
void Settings::SetSymbolLibraryVisible(bool bNewValue) {
    LetBoolean("Let SymbolLibraryVisible", kSymbolLibraryKey, "visible", bNewValue);
}

std::string Settings::SymbolLibraryDefaultLibrary() {
    return GetText("Get SymbolLibraryDefaultLibrary", kSymbolLibraryKey, "Default Library", "Columns");
}
void Settings::SetSymbolLibraryDefaultLibrary(const std::string& sNewValue) {
    LetText("Let SymbolLibraryDefaultLibrary", kSymbolLibraryKey, "Default Library", sNewValue);
}

// Gapping, transactions, modify field form.

bool Settings::GapBarVisible() { return GetBoolean("Get GapBarVisible", kGappingKey, "Visible", "true"); }
void Settings::SetGapBarVisible(bool bNewValue) { LetBoolean("Let GapBarVisible", kGappingKey, "Visible", bNewValue); }

// The timeout is kept as a text: a registry number under this name is not read and gives 10000. If
// CLng throws on the stored text, the failure is reported and the answer is 0.
int32_t Settings::TransactionTimeOut() {
    return Trapping<int32_t>("Get TransactionTimeOut", [&] {
        std::string d = "10000";
        return CLng(Variant(GetKXSettingString(host::HKEY_CURRENT_USER, kTransactionsKey, "Timeout", d)));
    });
}

int32_t Settings::ModifyFieldFormLastTab() {
    return GetLong("Get ModifyFieldFormLastTab", kModifyFieldFormKey, "LastTab", 0);
}
void Settings::SetModifyFieldFormLastTab(int32_t lNewValue) {
    LetLong("Let ModifyFieldLastTab", kModifyFieldFormKey, "LastTab", lNewValue);
}

bool Settings::ModifyFieldFormExpanded() {
    return GetBoolean("Get ModifyFieldFormExpanded", kModifyFieldFormKey, "Expanded", "False");
}
void Settings::SetModifyFieldFormExpanded(bool bNewValue) {
    LetBoolean("Let ModifyFieldExpanded", kModifyFieldFormKey, "Expanded", bNewValue);
}

// Product key.

std::string Settings::LastLoginUserName() {
    ScopedRegistryKey key(OpenRegistryKey(host::HKEY_CURRENT_USER, ProductKeyPath(), 0, reg::KEY_READ));
    // The local machine is asked only when the user's key does not open; an opened user key
    // without a User value gives an empty name. The handle may be overwritten here because it
    // holds no open key.
    if (!key.IsOpen()) key.Key() = OpenRegistryKey(host::HKEY_LOCAL_MACHINE, ProductKeyPath(), 0, reg::KEY_READ);
    if (!key.IsOpen()) return {};
    std::string user;
    if (!GetRegistryString(key.Key(), "", user, "User")) user.clear();
    key.Close();
    return user;
}

// Saved under the current user, the root LastLoginUserName tries first.
void Settings::SetLastLoginUserName(const std::string& sNewValue) {
    Trapping<bool>("Let LastLoginUserName",
                   [&] { return SaveKXSettingString(host::HKEY_CURRENT_USER, ProductKeyPath(), "User", sNewValue); });
}

std::string Settings::DefaultBrokerHost() {
    bool opened = false;
    std::string host;
    // Unlike the login name, the host falls back to the local machine even when just the user's
    // value is missing. A user's value that reads wins, even an empty one.
    if (ReadProductValue(host::HKEY_CURRENT_USER, "BrokerHost", opened, host)) return host;
    // The result needs no check: ReadProductValue clears the text first, so a failing read leaves
    // the host empty.
    ReadProductValue(host::HKEY_LOCAL_MACHINE, "BrokerHost", opened, host);
    return host;
}

// The port is kept as a text, and a root counts only if its text is a number: with "abc" under the
// user and "1234" under the machine the answer is 1234.
int32_t Settings::DefaultBrokerPort() {
    bool opened = false;
    std::string port;
    if (ReadProductValue(host::HKEY_CURRENT_USER, "BrokerPort", opened, port) && IsNumericText(port))
        return CLng(Variant(port));
    if (ReadProductValue(host::HKEY_LOCAL_MACHINE, "BrokerPort", opened, port) && IsNumericText(port))
        return CLng(Variant(port));
    // Neither root holds a numeric port; -1 lies outside the range of port numbers.
    return -1;
}

void Settings::SetDefaultBrokerHost(const std::string& /*sNewValue*/) {
    ReportCondition("KXSettings", "Not Implemented", 0, "Property Let DefaultBrokerHost");
}

void Settings::SetDefaultBrokerPort(int32_t /*lNewValue*/) {
    ReportCondition("KXSettings", "Not Implemented", 0, "Property Let DefaultBrokerPort");
}

}  // namespace ru380labels
