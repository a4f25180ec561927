#pragma once
// The reference host's client objects of the data services: error display, case and unit-set
// selectors, client call and reason prompt. The selectors, the client call and the reason prompt
// are modal windows answered by the scripted user (ReferencePlatform::Queue), under these window
// names and with these actions:
//
//   "CaseSelector"     choose <case id or name> (adds to the choice when MultiSelect is on,
//                      replaces it otherwise), clear (drops the choice), press OK | Cancel.
//                      OK needs a chosen case. Cancel drops the choice.
//   "UnitSetSelector"  choose <unit-set name>, clear, press OK | Cancel. OK needs a choice.
//   "ClientCall"       type <text>, press OK | Cancel. OK answers the text, Cancel nothing.
//                      (shown by a client-side choice made with AskingClientChoice)
//   "ReasonPrompt"     type <text> (a new reason), choose <id or text of a stored reason of the
//                      prompt's kind>, press OK | Cancel. OK needs a reason.
//
// Everywhere "close" (title bar) and "key" Escape count as Cancel, "key" Enter as OK; the button
// may be named as the control or as the value. An action a window cannot take raises a failure,
// which the platform records as a script failure, and the window stays open.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "RU380Labels/host/ClientObjects.h"
#include "RU380Labels/reference_host/DataServer.h"

namespace ru380labels::reference {

class ReferenceHost;

inline constexpr const char* kCaseSelectorWindow = "CaseSelector";
inline constexpr const char* kUnitSetSelectorWindow = "UnitSetSelector";
inline constexpr const char* kClientCallWindow = "ClientCall";
inline constexpr const char* kReasonPromptWindow = "ReasonPrompt";

// Records each message in the journal ("ErrorDisplay": text, heading, owner) and returns.
class RefErrorDisplay : public host::ErrorDisplay {
public:
    void Show(const std::string& text, const std::string& heading, const Variant& details, int64_t ownerHwnd) override;
};

// The case selector keeps its user's last settings: a new one starts with the preselection and
// multi-select that the one before it was given, until they are written anew. The title is not kept.
struct CaseSelectorSettings {
    bool useInitial = false, multiSelect = false;
    int32_t initial = 0;
};

class RefCaseSelector : public host::CaseSelector {
public:
    RefCaseSelector(std::weak_ptr<RefDataServer> server, std::shared_ptr<CaseSelectorSettings> last)
        : server_(std::move(server)), last_(std::move(last)), useInitial_(last_->useInitial),
          multiSelect_(last_->multiSelect), initial_(last_->initial) {}
    void LoadCases(const Ref<host::DataServices>& services) override;
    int32_t CaseCount() override;
    int32_t CaseId(int32_t index) override;
    std::string CaseName(int32_t index) override;
    void UseInitialCase(bool value) override;
    void InitialCaseId(int32_t value) override;
    void MultiSelect(bool value) override;
    void Title(const std::string& value) override;
    // Loads the cases first when LoadCases was not called.
    bool Show(const Ref<host::DataServices>& services, int64_t ownerHwnd) override;
    int32_t SelectedCount() override;
    int32_t SelectedCaseId(int32_t index) override;

private:
    std::weak_ptr<RefDataServer> server_;
    std::shared_ptr<CaseSelectorSettings> last_;
    std::optional<std::vector<CaseInfo>> cases_;
    bool useInitial_, multiSelect_;
    int32_t initial_;
    std::string title_ = "Select Case";
    std::vector<int32_t> selected_;
    void Load(const Ref<host::DataServices>& services);
    const CaseInfo& At(int32_t index, const char* member) const;
};

class RefUnitSetSelector : public host::UnitSetSelector {
public:
    explicit RefUnitSetSelector(std::weak_ptr<RefDataServer> server) : server_(std::move(server)) {}
    void MultiSelect(bool value) override;
    bool Show(const Ref<host::DataServices>& services, int64_t ownerHwnd) override;
    // The name of a chosen unit set; the empty text beyond the choice (after a Cancel, say),
    // which the diagram service takes as "leave the unit set as it is".
    std::string SelectedName(int32_t index) override;

private:
    std::weak_ptr<RefDataServer> server_;
    bool multiSelect_ = false;
    std::vector<std::string> selected_;
};

// A client-side choice a server reply may name: given the reply's number, the data services, the
// owner window and the flags, it answers the chosen value ("" for none).
using ClientChoice =
    std::function<std::string(int32_t number, const Ref<host::DataServices>& services, int64_t owner, int32_t flags)>;

// The choices registered with the host, by exact name. Only these can ever run.
struct ClientChoices {
    std::map<std::string, ClientChoice> byName;
    void Register(const std::string& name, ClientChoice choice) { byName[name] = std::move(choice); }
};

// A choice that asks the scripted user in the "ClientCall" window, captioned with its name.
ClientChoice AskingClientChoice(const std::string& name);

// Journals each invocation ("ClientCall": name, number, flags, registered) and runs the registered
// choice of that name; a name nobody registered answers the empty text and runs nothing.
class RefClientCall : public host::ClientCall {
public:
    explicit RefClientCall(std::weak_ptr<ClientChoices> choices) : choices_(std::move(choices)) {}
    std::string Invoke(const std::string& name, int32_t number, const Ref<host::DataServices>& services,
                       int64_t ownerHwnd, int32_t flags) override;

private:
    std::weak_ptr<ClientChoices> choices_;
};

// The host's registry of client-side choices (made by InstallClientClasses).
ClientChoices& TheClientChoices(ReferenceHost& host);

class RefReasonPrompt : public host::ReasonPrompt {
public:
    explicit RefReasonPrompt(std::weak_ptr<RefDataServer> server) : server_(std::move(server)) {}
    void Kind(const std::string& value) override;
    bool Show(const Ref<host::DataServices>& services, int64_t ownerHwnd) override;
    std::string Text() override;
    bool IsNew() override;
    Variant Category() override;  // the prompt's kind
    Variant ReasonId() override;  // Empty for a new reason not yet stored
    // Creates the reason on the data server with the next free id ("ReasonStored" in the journal).
    Variant Store(const Ref<host::DataServices>& services, const Variant& category, const std::string& text,
                  const Variant& missing) override;

private:
    std::weak_ptr<RefDataServer> server_;
    std::string kind_, text_;
    bool isNew_ = false;
    std::optional<int32_t> reasonId_;
};

}  // namespace ru380labels::reference
