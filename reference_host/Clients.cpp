/*
 * Answers the host's selector, client-call and reason-prompt interfaces with modal windows driven
 * through the platform, and its error display with a journal entry alone. A selector or reason
 * prompt drops its former answer in Show, runs a ClientWindow whose callbacks check and collect
 * the user's actions, and keeps the result for its getters to read afterwards.
 * InstallClientClasses ties it together: its factories hand each new object a weak pointer to the
 * data server or to the registry of choices, and case selectors also share their last settings.
 */
#include "RU380Labels/reference_host/Clients.h"

#include <algorithm>
#include <functional>

#include "RU380Labels/base/Text.h"
#include "RU380Labels/host/Platform.h"
#include "RU380Labels/reference_host/DiagramService.h"
#include "RU380Labels/reference_host/Faults.h"
#include "RU380Labels/reference_host/FormatControls.h"
#include "RU380Labels/reference_host/Journal.h"
#include "RU380Labels/reference_host/OptionsService.h"
#include "RU380Labels/reference_host/ReferenceHost.h"

namespace ru380labels::reference {

namespace {

// A client's modal window: it takes the actions common to all (OK, Cancel, close, keys) and hands
// the others to its owner.
class ClientWindow : public host::IModalWindow {
public:
    using Other = std::function<void(const std::string& action, const std::string& value)>;
    // Checked when OK is pressed; raises to keep the window open.
    using Confirm = std::function<void()>;

    // confirm may be null, and OK then closes without a check. other is called unguarded, so it
    // must hold a function.
    ClientWindow(std::string name, std::string caption, Other other, Confirm confirm)
        : name_(std::move(name)),
          caption_(std::move(caption)),
          other_(std::move(other)),
          confirm_(std::move(confirm)) {}

    std::string WindowName() const override { return name_; }
    std::string Caption() const override { return caption_; }
    bool IsModalOpen() const override { return open_; }
    // The button is the control, or the value when no control is given, in lower case: press with
    // control "" and value "Cancel" gives "cancel" and closes the window. The action word itself
    // must match exactly.
    void UserAction(const std::string& action, const std::string& control, const std::string& value) override {
        const std::string button = LCase(control.empty() ? value : control);
        if (action == "close" || (action == "key" && button == "escape") || (action == "press" && button == "cancel")) {
            Close(false);
        } else if ((action == "key" && button == "enter") || (action == "press" && button == "ok")) {
            // Must come before Close: when it raises, Close is not reached, so the window stays
            // open and unconfirmed.
            if (confirm_) confirm_();
            Close(true);
        } else if (action == "press" || action == "key") {
            // Unknown buttons and keys stop here, so the owner's callback never sees a press or
            // key action.
            Raise(err::InvalidProcedureCall, name_, "The window " + name_ + " has no button or key " + button);
        } else {
            other_(action, value);
        }
    }

    // Runs the platform's modal loop; answers whether the user confirmed.
    bool Run(int64_t ownerHwnd) {
        // The callbacks hold references to locals of the function that made the window, so the
        // window must not outlive that call. If the loop ends without a Close, confirmed_ is still
        // false and the result counts as a Cancel.
        host::Platform()->WindowShown(*this, true, ownerHwnd);
        host::Platform()->RunModal(*this, ownerHwnd);
        open_ = false;
        return confirmed_;
    }

private:
    std::string name_, caption_;
    Other other_;
    Confirm confirm_;
    bool open_ = true, confirmed_ = false;
    void Close(bool confirmed) {
        confirmed_ = confirmed;
        open_ = false;
    }
};

// The owners' callbacks call this before they change their selection or text, so a refused action
// leaves the answer as it was.
[[noreturn]] void CannotTake(const std::string& window, const std::string& action) {
    Raise(err::InvalidProcedureCall, window, "The window " + window + " cannot take the action \"" + action + "\"");
}

// Tests only that services were passed. The lists come from the data server the object itself
// points to; RefClientCall alone passes the services on, to the choice it runs.
void RequireServices(const Ref<host::DataServices>& services, const char* member) {
    if (services.IsNothing()) Raise(err::ObjectRequired, member, std::string(member) + " needs the data services");
}

// The objects hold the server weakly and so do not keep it alive. The pointer answered here does,
// for as long as the caller holds it.
std::shared_ptr<RefDataServer> Server(const std::weak_ptr<RefDataServer>& server, const char* member) {
    auto s = server.lock();
    if (!s) Raise(err::AutomationError, member, "The data server is gone");
    return s;
}

}  // namespace

void RefErrorDisplay::Show(const std::string& text, const std::string& heading, const Variant& details,
                           int64_t ownerHwnd) {
    FaultPoint("ErrorDisplay.Show");
    JournalFields fields{{"text", text}, {"heading", heading}, {"owner", ownerHwnd}};
    // Only an Empty value leaves the field out of the entry.
    if (!details.IsEmpty()) fields.emplace_back("details", JournalValue::Of(details));
    TheJournal().Add("ErrorDisplay", std::move(fields));
}

void RefCaseSelector::LoadCases(const Ref<host::DataServices>& services) {
    FaultPoint("CaseSelector.LoadCases");
    Load(services);
}

// Kept apart from LoadCases so that Show can load without passing the LoadCases fault point.
// Failures are still reported under the LoadCases name.
void RefCaseSelector::Load(const Ref<host::DataServices>& services) {
    RequireServices(services, "CaseSelector.LoadCases");
    // This is a copy: cases the server gains or loses later do not show up here until LoadCases is
    // called again.
    cases_ = Server(server_, "CaseSelector.LoadCases")->cases;
}

// Indexes count from 1: with three cases, 1 to 3 answer and 0 or 4 raise. Before a load every
// index raises, as nothing is loaded on demand here. member names the calling method in the
// failure.
const CaseInfo& RefCaseSelector::At(int32_t index, const char* member) const {
    if (!cases_ || index < 1 || index > static_cast<int32_t>(cases_->size())) Raise(err::SubscriptOutOfRange, member);
    return (*cases_)[static_cast<size_t>(index - 1)];
}

// Answers 0 before a load, where CaseId and CaseName raise.
int32_t RefCaseSelector::CaseCount() {
    FaultPoint("CaseSelector.CaseCount");
    return cases_ ? static_cast<int32_t>(cases_->size()) : 0;
}

int32_t RefCaseSelector::CaseId(int32_t index) {
    FaultPoint("CaseSelector.CaseId");
    return At(index, "CaseSelector.CaseId").id;
}

std::string RefCaseSelector::CaseName(int32_t index) {
    FaultPoint("CaseSelector.CaseName");
    return At(index, "CaseSelector.CaseName").name;
}

// Writing last_ as well hands the setting to selectors created later; those that already exist
// keep the values they copied when constructed. It is kept from this moment, whether or not the
// window is ever confirmed.
void RefCaseSelector::UseInitialCase(bool value) {
    FaultPoint("CaseSelector.UseInitialCase");
    useInitial_ = last_->useInitial = value;
}

void RefCaseSelector::InitialCaseId(int32_t value) {
    FaultPoint("CaseSelector.InitialCaseId");
    initial_ = last_->initial = value;
}

void RefCaseSelector::MultiSelect(bool value) {
    FaultPoint("CaseSelector.MultiSelect");
    multiSelect_ = last_->multiSelect = value;
}

void RefCaseSelector::Title(const std::string& value) {
    FaultPoint("CaseSelector.Title");
    title_ = value;
}

bool RefCaseSelector::Show(const Ref<host::DataServices>& services, int64_t ownerHwnd) {
    FaultPoint("CaseSelector.Show");
    RequireServices(services, "CaseSelector.Show");
    if (!cases_) Load(services);
    const auto& cases = *cases_;
    auto known = [&](int32_t id) {
        return std::any_of(cases.begin(), cases.end(), [&](const CaseInfo& c) { return c.id == id; });
    };
    selected_.clear();
    // An initial case that is not in the list is passed over without a failure: with cases 1 and 2
    // and initial case 7 the window opens with nothing chosen, and OK raises until a case is
    // picked.
    if (useInitial_ && known(initial_)) selected_.push_back(initial_);
    // Records the initial case that was asked for, even when it was not found in the list.
    TheJournal().Add("CaseSelector", {{"title", title_},
                                      {"initialCase", useInitial_ ? JournalValue(initial_) : JournalValue::Unset("")},
                                      {"multiSelect", multiSelect_},
                                      {"cases", cases.size()}});

    ClientWindow window(
        kCaseSelectorWindow, title_,
        [&](const std::string& action, const std::string& value) {
            if (action == "clear") {
                selected_.clear();
                return;
            }
            if (action != "choose") CannotTake(kCaseSelectorWindow, action);
            // The id is tried first, trimmed and compared as text: " 2 " finds case 2, "02" does
            // not. Only then is the untrimmed value compared with the names, so a case named "2"
            // is hidden by a case with id 2.
            const std::string wanted = Trim(value);
            auto it = std::find_if(cases.begin(), cases.end(),
                                   [&](const CaseInfo& c) { return std::to_string(c.id) == wanted; });
            if (it == cases.end())
                it = std::find_if(cases.begin(), cases.end(), [&](const CaseInfo& c) { return c.name == value; });
            if (it == cases.end()) Raise(err::InvalidProcedureCall, kCaseSelectorWindow, "No case \"" + value + "\"");
            // Follows the lookup, so that an unknown case raises while the former choice is still
            // in place.
            if (!multiSelect_) selected_.clear();
            // Keeps the order of choosing and takes each case once: with multi-select on, choosing
            // 3, 1 and 3 again gives 3, 1.
            if (std::find(selected_.begin(), selected_.end(), it->id) == selected_.end()) selected_.push_back(it->id);
        },
        [&] {
            if (selected_.empty()) Raise(err::InvalidProcedureCall, kCaseSelectorWindow, "No case is chosen");
        });
    const bool confirmed = window.Run(ownerHwnd);
    // Drops a preselected case too, so SelectedCount answers 0 after a Cancel.
    if (!confirmed) selected_.clear();
    return confirmed;
}

int32_t RefCaseSelector::SelectedCount() {
    FaultPoint("CaseSelector.SelectedCount");
    return static_cast<int32_t>(selected_.size());
}

int32_t RefCaseSelector::SelectedCaseId(int32_t index) {
    FaultPoint("CaseSelector.SelectedCaseId");
    if (index < 1 || index > static_cast<int32_t>(selected_.size()))
        Raise(err::SubscriptOutOfRange, "CaseSelector.SelectedCaseId");
    return selected_[static_cast<size_t>(index - 1)];
}

// Belongs to this object alone: unlike the case selector's, the setting is not passed on, and a
// new selector starts with single choice.
void RefUnitSetSelector::MultiSelect(bool value) {
    FaultPoint("UnitSetSelector.MultiSelect");
    multiSelect_ = value;
}

bool RefUnitSetSelector::Show(const Ref<host::DataServices>& services, int64_t ownerHwnd) {
    FaultPoint("UnitSetSelector.Show");
    RequireServices(services, "UnitSetSelector.Show");
    // A copy, so the names on offer stay the same while the window is open, whatever happens to
    // the server's list.
    const std::vector<std::string> unitSets = Server(server_, "UnitSetSelector.Show")->unitSets;
    selected_.clear();
    TheJournal().Add("UnitSetSelector",
                     {{"multiSelect", multiSelect_}, {"unitSets", unitSets.size()}});
    ClientWindow window(
        kUnitSetSelectorWindow, "Select Unit Set",
        [&](const std::string& action, const std::string& value) {
            if (action == "clear") {
                selected_.clear();
                return;
            }
            if (action != "choose") CannotTake(kUnitSetSelectorWindow, action);
            // Names must match exactly, with no trimming and no change of case. The check precedes
            // the clearing below, so a wrong name keeps the former choice.
            if (std::find(unitSets.begin(), unitSets.end(), value) == unitSets.end())
                Raise(err::InvalidProcedureCall, kUnitSetSelectorWindow, "No unit set \"" + value + "\"");
            if (!multiSelect_) selected_.clear();
            if (std::find(selected_.begin(), selected_.end(), value) == selected_.end()) selected_.push_back(value);
        },
        [&] {
            if (selected_.empty()) Raise(err::InvalidProcedureCall, kUnitSetSelectorWindow, "No unit set is chosen");
        });
    const bool confirmed = window.Run(ownerHwnd);
    if (!confirmed) selected_.clear();
    return confirmed;
}

std::string RefUnitSetSelector::SelectedName(int32_t index) {
    FaultPoint("UnitSetSelector.SelectedName");
    // Only an index below 1 raises. With one unit set chosen, index 2 answers the empty text,
    // where SelectedCaseId would raise.
    if (index < 1) Raise(err::SubscriptOutOfRange, "UnitSetSelector.SelectedName");
    return index <= static_cast<int32_t>(selected_.size()) ? selected_[static_cast<size_t>(index - 1)] : std::string();
}

// The name is captured by value because the choice is stored and run long after this call. The
// answer text is local to each run, so nothing carries over from the one before.
ClientChoice AskingClientChoice(const std::string& name) {
    return [name](int32_t, const Ref<host::DataServices>&, int64_t owner, int32_t) {
        std::string text;
        ClientWindow window(
            kClientCallWindow, name,
            [&](const std::string& action, const std::string& value) {
                if (action != "type") CannotTake(kClientCallWindow, action);
                text = value;
            },
            nullptr);
        // OK has no check here, so confirming without typing gives the same empty text as a
        // Cancel.
        return window.Run(owner) ? text : std::string();
    };
}

std::string RefClientCall::Invoke(const std::string& name, int32_t number, const Ref<host::DataServices>& services,
                                  int64_t ownerHwnd, int32_t flags) {
    FaultPoint("ClientCall.Invoke");
    RequireServices(services, "ClientCall.Invoke");
    ClientChoice choice;
    // A registry that no longer exists is treated like an unknown name rather than a failure. The
    // choice is copied out, so running it does not depend on the registry's entry staying there.
    if (const auto choices = choices_.lock()) {
        const auto it = choices->byName.find(name);
        if (it != choices->byName.end()) choice = it->second;
    }
    // Written before the choice runs, so the call is on record even if the choice raises. A name
    // registered with an empty function counts as "no".
    TheJournal().Add("ClientCall", {{"name", name},
                                    {"number", number},
                                    {"flags", flags},
                                    {"registered", choice ? "yes" : "no"}});
    // A name from a server reply can only pick one of the registered choices.
    if (!choice) return std::string();
    return choice(number, services, ownerHwnd, flags);
}

void RefReasonPrompt::Kind(const std::string& value) {
    FaultPoint("ReasonPrompt.Kind");
    kind_ = value;
}

bool RefReasonPrompt::Show(const Ref<host::DataServices>& services, int64_t ownerHwnd) {
    FaultPoint("ReasonPrompt.Show");
    RequireServices(services, "ReasonPrompt.Show");
    std::vector<ReasonInfo> offered;
    // Only reasons whose category equals the kind exactly are offered; with no kind set, those are
    // the ones with an empty category.
    for (const auto& r : Server(server_, "ReasonPrompt.Show")->reasons)
        if (r.category == kind_) offered.push_back(r);
    text_.clear();
    isNew_ = false;
    reasonId_.reset();
    ClientWindow window(
        kReasonPromptWindow, kind_ + " reason",
        [&](const std::string& action, const std::string& value) {
            // Typed text replaces an earlier pick and counts as new even when it equals a stored
            // reason, since no lookup is made.
            if (action == "type") {
                text_ = value;
                isNew_ = true;
                reasonId_.reset();
                return;
            }
            if (action != "choose") CannotTake(kReasonPromptWindow, action);
            // The id is matched first, ignoring blanks around it, then the reason's exact text. A
            // miss raises before the three fields change, so the former answer stays.
            auto it = std::find_if(offered.begin(), offered.end(),
                                   [&](const ReasonInfo& r) { return std::to_string(r.id) == Trim(value); });
            if (it == offered.end())
                it = std::find_if(offered.begin(), offered.end(), [&](const ReasonInfo& r) { return r.text == value; });
            if (it == offered.end())
                Raise(err::InvalidProcedureCall, kReasonPromptWindow, "No " + kind_ + " reason \"" + value + "\"");
            text_ = it->text;
            isNew_ = false;
            reasonId_ = it->id;
        },
        [&] {
            // Blanks alone do not count as a reason, but an accepted text is kept untrimmed.
            if (Trim(text_).empty()) Raise(err::InvalidProcedureCall, kReasonPromptWindow, "No reason is given");
        });
    if (window.Run(ownerHwnd)) return true;
    text_.clear();
    isNew_ = false;
    reasonId_.reset();
    return false;
}

std::string RefReasonPrompt::Text() {
    FaultPoint("ReasonPrompt.Text");
    return text_;
}

bool RefReasonPrompt::IsNew() {
    FaultPoint("ReasonPrompt.IsNew");
    return isNew_;
}

Variant RefReasonPrompt::Category() {
    FaultPoint("ReasonPrompt.Category");
    return Variant(kind_);
}

// Holds an id after a stored reason was chosen, or after Store was called with the prompt's own
// text.
Variant RefReasonPrompt::ReasonId() {
    FaultPoint("ReasonPrompt.ReasonId");
    return reasonId_ ? Variant(*reasonId_) : Variant();
}

Variant RefReasonPrompt::Store(const Ref<host::DataServices>& services, const Variant& category,
                               const std::string& text, const Variant& /*missing*/) {
    FaultPoint("ReasonPrompt.Store");
    RequireServices(services, "ReasonPrompt.Store");
    if (Trim(text).empty()) Raise(err::InvalidProcedureCall, "ReasonPrompt.Store", "A reason needs a text");
    // The category comes from the argument and not from the prompt's kind; Empty and Null both
    // become the empty text.
    const std::string cat = category.IsEmpty() || category.IsNull() ? std::string() : CStr(category);
    auto server = Server(server_, "ReasonPrompt.Store");
    // One above the highest id in use, so gaps are not refilled: ids 2 and 7 give 8, and an empty
    // list gives 1.
    int32_t id = 1;
    for (const auto& r : server->reasons) id = std::max(id, r.id + 1);
    server->reasons.push_back({id, cat, text});
    TheJournal().Add("ReasonStored", {{"id", id}, {"category", cat}, {"text", text}});
    // When the stored text is the one the prompt holds, the prompt now answers as for a stored
    // reason: IsNew is false and ReasonId gives the new id. Storing another text leaves the
    // prompt's answer alone.
    if (text == text_) {
        isNew_ = false;
        reasonId_ = id;
    }
    return Variant(id);
}

void InstallClientClasses(ReferenceHost& host) {
    const std::weak_ptr<RefDataServer> server = host.server.shared();
    auto& p = *host.platform;
    p.RegisterClass(host::kErrorDisplayClass, [] { return Ref<IObject>(MakeRef<RefErrorDisplay>()); });
    // The settings are made once, when the lambda is created, so all selectors from this factory
    // share them and a new installation starts from the defaults.
    p.RegisterClass(host::kCaseSelectorClass, [server, last = std::make_shared<CaseSelectorSettings>()] {
        return Ref<IObject>(MakeRef<RefCaseSelector>(server, last));
    });
    p.RegisterClass(host::kUnitSetSelectorClass,
                    [server] { return Ref<IObject>(MakeRef<RefUnitSetSelector>(server)); });
    // The server object owns the registry and the factory only watches it. Each installation puts
    // a new registry in place, dropping choices registered before.
    auto choices = std::make_shared<ClientChoices>();
    host.server->clientChoices = choices;
    p.RegisterClass(host::kClientCallClass, [weak = std::weak_ptr<ClientChoices>(choices)] {
        return Ref<IObject>(MakeRef<RefClientCall>(weak));
    });
    p.RegisterClass(host::kReasonPromptClass, [server] { return Ref<IObject>(MakeRef<RefReasonPrompt>(server)); });
    InstallDiagramService(host);
    InstallOptionsService(host);
    InstallFormatControlClasses(host);
}

// Register choices after InstallClientClasses: client calls look in the registry that call made,
// and one created here earlier would be replaced by it.
ClientChoices& TheClientChoices(ReferenceHost& host) {
    if (!host.server->clientChoices) host.server->clientChoices = std::make_shared<ClientChoices>();
    return *host.server->clientChoices;
}

}  // namespace ru380labels::reference
