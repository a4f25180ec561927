/*
 * Reads and writes the editor's preferences in the Windows registry through one class of typed
 * properties. The class has no data members, so separate Settings objects share whatever the
 * registry holds, and a value set through one is visible through another. The property pairs
 * differ mainly in key, value name and default; the private Get and Let helpers take exactly
 * these, along with the procedure name for a failure report. Callers that need some other key or
 * value name can use the public KXSetting functions.
 */
#pragma once
// The editor's user settings, each a typed property with its own registry location, value name
// and default. Every member but the three product-key getters reports its own failures and then
// gives the neutral value.
#include <cstdint>
#include <string>

#include "RU380Labels/Export.h"
#include "RU380Labels/base/Failure.h"
#include "RU380Labels/host/Registry.h"

namespace ru380labels {

class RU380LABELS_API Settings {
public:
    // Locations below HKEY_CURRENT_USER.
    static constexpr const char* kApplicationKey = "Software\\Rerivadivu\\Applications\\BrevaneOstrel380PFD.Application";
    // These paths repeat kApplicationKey in full instead of building on it, so a change to the
    // application key must be made in each of them.
    static constexpr const char* kDocumentManagerKey =
        "Software\\Rerivadivu\\Applications\\BrevaneOstrel380PFD.Application\\Environments\\Sketch\\DocumentManager";
    static constexpr const char* kStockpileKey =
        "Software\\Rerivadivu\\Applications\\BrevaneOstrel380PFD.Application\\Environments\\Sketch\\Stockpile";
    static constexpr const char* kSymbolLibraryKey =
        "Software\\Rerivadivu\\Applications\\BrevaneOstrel380PFD.Application\\Environments\\Sketch\\Symbol Library";
    static constexpr const char* kGappingKey =
        "Software\\Rerivadivu\\Applications\\BrevaneOstrel380PFD.Application\\Environments\\Sketch\\Gapping";
    static constexpr const char* kTransactionsKey =
        "Software\\Rerivadivu\\Applications\\BrevaneOstrel380PFD.Application\\Environments\\Sketch\\Transactions";
    static constexpr const char* kModifyFieldFormKey =
        "Software\\Rerivadivu\\Applications\\BrevaneOstrel380PFD.Application\\Environments\\Sketch\\Forms\\ModifyField";
    // The product family's key, read under HKEY_CURRENT_USER first and HKEY_LOCAL_MACHINE second.
    static std::string ProductKeyPath();

    // Appears as the source in the reports of trapped failures; the two broker setters report
    // under a different source.
    static constexpr const char* kFailureSource = "projOpenDocument.Settings";

    // Also the highest valid index, because the list is numbered from 1.
    int32_t DocumentTypesCount();
    // The index becomes part of the value name, so 2 reads "DocumentTypeID2". An index without an
    // entry gives "0", while the description and extension give an empty text.
    std::string DocumentTypeID(int16_t intIndex);
    std::string DocumentTypeDescription(int16_t intIndex);
    std::string DocumentTypeExtension(int16_t intIndex);
    // Writes the three texts under count + 1 and the new count last. A count of 0x7FFFFFFF cannot
    // grow, which is reported before anything is written.
    void AddDocumentType(const std::string& strDocTypeID, const std::string& strDocTypeDesc,
                         const std::string& strDocTypeExtension);

    // Compares the stored text with "true", ignoring case and outer blanks, so "1" and "yes" both
    // give false without a report.
    bool AllowAllDocumentTypes();
    void SetAllowAllDocumentTypes(bool bNewValue);
    bool AllowAllDocumentStatii();
    void SetAllowAllDocumentStatii(bool bNewValue);

    int32_t RefreshRate();
    void SetRefreshRate(int32_t lNewValue);
    bool StockpileVisible();
    void SetStockpileVisible(bool bNewValue);
    int32_t StockpileHeight();
    void SetStockpileHeight(int32_t lNewValue);

    int32_t SymbolLibraryWidth();
    void SetSymbolLibraryWidth(int32_t lNewValue);
    int32_t SymbolLibrarySeparatorTop();
    void SetSymbolLibrarySeparatorTop(int32_t lNewValue);
    // A stored path counts only if it finds files; otherwise the Symbols folder below the
    // component folder is returned.
    std::string SymbolLibrarySymbolsPath();
    void SetSymbolLibrarySymbolsPath(const std::string& sNewValue);
    bool SymbolLibraryVisible();
    void SetSymbolLibraryVisible(bool bNewValue);
    std::string SymbolLibraryDefaultLibrary();
    void SetSymbolLibraryDefaultLibrary(const std::string& sNewValue);

    bool GapBarVisible();
    void SetGapBarVisible(bool bNewValue);

    // Kept as text, so a stored REG_DWORD is passed over and 10000 is returned.
    int32_t TransactionTimeOut();

    int32_t ModifyFieldFormLastTab();
    void SetModifyFieldFormLastTab(int32_t lNewValue);
    bool ModifyFieldFormExpanded();
    void SetModifyFieldFormExpanded(bool bNewValue);

    // No trap: their failures go to the caller.
    std::string LastLoginUserName();
    void SetLastLoginUserName(const std::string& sNewValue);
    std::string DefaultBrokerHost();
    int32_t DefaultBrokerPort();
    // Not supported: each reports "Not Implemented" and writes nothing.
    void SetDefaultBrokerHost(const std::string& sNewValue);
    void SetDefaultBrokerPort(int32_t lNewValue);

    // A write the registry refuses gives false without a report.
    bool SaveKXSettingLong(host::HKEY hKey, const std::string& sPath, const std::string& sValueName, int32_t lValue);
    bool SaveKXSettingString(host::HKEY hKey, const std::string& sPath, const std::string& sValueName,
                             const std::string& sValue);
    int32_t GetKXSettingLong(host::HKEY hKey, const std::string& sPath, const std::string& sValueName,
                             int32_t& lDefault);
    std::string GetKXSettingString(host::HKEY hKey, const std::string& sPath, const std::string& sValueName,
                                   std::string& sDefault);

    void ReportSettingsFailure(const char* procedure, const Failure& failure);

private:
    // Has no body here, so it can be used only where its definition is visible.
    template <class T, class Steps>
    T Trapping(const char* procedure, Steps&& steps);
    int32_t GetLong(const char* procedure, const char* path, const char* name, int32_t defaultValue);
    std::string GetText(const char* procedure, const char* path, const std::string& name, const char* defaultValue);
    bool GetBoolean(const char* procedure, const char* path, const char* name, const char* defaultValue);
    void LetLong(const char* procedure, const char* path, const char* name, int32_t value);
    void LetText(const char* procedure, const char* path, const char* name, const std::string& value);
    void LetBoolean(const char* procedure, const char* path, const char* name, bool value);
};

}  // namespace ru380labels
