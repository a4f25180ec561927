/*
 * Plays a scripted user against the selectors, the reason prompt and the client call, and checks
 * the error display through the journal. A dialog test creates its object by class name, queues
 * steps for the window that will open, and only then calls Show or Invoke, because that call plays
 * the steps and returns the outcome. A step the dialog cannot carry out is counted in
 * ScriptFailures, and the script goes on with the next one.
 */
#include "RU380Labels/reference_host/Clients.h"

#include <gtest/gtest.h>

#include "RU380Labels/host/Platform.h"
#include "RU380Labels/reference_host/testing/HostTest.h"

namespace ru380labels::reference {
namespace {

// GoogleTest builds a new fixture for each test, so the constructor seeds this data afresh every
// time. The ids and counts expected below depend on it, so a change to the seed has to be followed
// through the tests.
class ClientsTest : public HostTest {
protected:
    ClientsTest() {
        host.server->cases = {{1, "Design"}, {2, "Normal"}, {3, "Winter"}};
        host.server->unitSets = {"SI", "Imperial"};
        // The two reasons differ in kind, which lets a test see the filter at work. With ids 4 and
        // 9 the next id is 10, which tells "one above the highest" apart from a mere count of
        // reasons.
        host.server->reasons = {{4, "Hold", "Awaiting vendor data"}, {9, "Revision", "Client comment"}};
        services = host.server->dataServices;
    }
    // Only queues the step, so it has to run before the Show or Invoke that is to consume it.
    // Steps are kept per window, and play in the order they were queued.
    void User(const char* window, const std::string& action, const std::string& value) {
        host.platform->Queue(window, UserStep{action, "", value});
    }
    template <class T>
    Ref<T> Create(const char* className) {
        return host::CreateObject<T>(className);
    }
    Ref<host::DataServices> services;
};

TEST_F(ClientsTest, CaseSelectorChoosesOneOrSeveralCases) {
    auto single = Create<host::CaseSelector>(host::kCaseSelectorClass);
    User(kCaseSelectorWindow, "choose", "Design");
    // A case can be named by its text or by its id: this step picks case 1, the next one picks
    // case 3.
    User(kCaseSelectorWindow, "choose", "3");
    User(kCaseSelectorWindow, "press", "OK");
    EXPECT_TRUE(single->Show(services, 0));
    ASSERT_EQ(single->SelectedCount(), 1);
    EXPECT_EQ(single->SelectedCaseId(1), 3) << "without MultiSelect a choice replaces the last";
    EXPECT_EQ(single->CaseCount(), 3) << "Show loads the cases when LoadCases was not called";

    auto multi = Create<host::CaseSelector>(host::kCaseSelectorClass);
    multi->MultiSelect(true);
    // Case 2 starts out selected, so choosing 1 adds to it. The result keeps the order of
    // selection, 2 then 1, and is not sorted by id. The Enter key confirms as OK does.
    multi->UseInitialCase(true);
    multi->InitialCaseId(2);
    User(kCaseSelectorWindow, "choose", "1");
    User(kCaseSelectorWindow, "key", "Enter");
    EXPECT_TRUE(multi->Show(services, 0));
    ASSERT_EQ(multi->SelectedCount(), 2);
    EXPECT_EQ(multi->SelectedCaseId(1), 2);
    EXPECT_EQ(multi->SelectedCaseId(2), 1);
    EXPECT_FALSE(host.platform->ScriptFailed());
}

TEST_F(ClientsTest, CaseSelectorCancelDropsTheChoice) {
    // Three ways to leave without confirming. Case 1 is preselected, so a count of 0 proves that
    // leaving clears an existing choice.
    for (const char* how : {"press Cancel", "close", "key Escape"}) {
        auto selector = Create<host::CaseSelector>(host::kCaseSelectorClass);
        selector->UseInitialCase(true);
        selector->InitialCaseId(1);
        const std::string h = how;
        const auto blank = h.find(' ');
        // Splits at the first blank: "press Cancel" gives action "press" and value "Cancel", while
        // "close" has no blank and goes in whole with an empty value.
        User(kCaseSelectorWindow, h.substr(0, blank), blank == std::string::npos ? "" : h.substr(blank + 1));
        EXPECT_FALSE(selector->Show(services, 0)) << how;
        EXPECT_EQ(selector->SelectedCount(), 0) << how;
        EXPECT_THROW(selector->SelectedCaseId(1), Failure) << how;
    }
    EXPECT_FALSE(host.platform->ScriptFailed());
}

TEST_F(ClientsTest, CaseSelectorRefusesWhatAUserCouldNotDo) {
    auto selector = Create<host::CaseSelector>(host::kCaseSelectorClass);
    selector->UseInitialCase(true);
    selector->InitialCaseId(42);  // no such case: nothing is preselected
    // This step and the next two are refused: OK with nothing selected, a case that does not
    // exist, and an action the window does not know. Cancel then ends the dialog, without which
    // Show would have no valid answer.
    User(kCaseSelectorWindow, "press", "OK");
    User(kCaseSelectorWindow, "choose", "Summer");
    User(kCaseSelectorWindow, "tick", "x");
    User(kCaseSelectorWindow, "press", "Cancel");
    EXPECT_FALSE(selector->Show(services, 0));
    EXPECT_EQ(host.platform->ScriptFailures().size(), 3u);
    // Positions count from 1 and there are three cases, so 4 is just past the end.
    EXPECT_THROW(selector->CaseId(4), Failure);
    EXPECT_THROW(selector->LoadCases(Ref<host::DataServices>()), Failure);
}

TEST_F(ClientsTest, UnitSetSelectorAnswersTheChosenNameOrNothing) {
    auto selector = Create<host::UnitSetSelector>(host::kUnitSetSelectorClass);
    User(kUnitSetSelectorWindow, "choose", "Imperial");
    User(kUnitSetSelectorWindow, "press", "OK");
    EXPECT_TRUE(selector->Show(services, 0));
    EXPECT_EQ(selector->SelectedName(1), "Imperial");
    // The same selector is shown again after a successful choice, so the empty name below shows
    // that Cancel also wipes the answer of the earlier Show.
    User(kUnitSetSelectorWindow, "choose", "SI");
    User(kUnitSetSelectorWindow, "press", "Cancel");
    EXPECT_FALSE(selector->Show(services, 0));
    EXPECT_EQ(selector->SelectedName(1), "");
    User(kUnitSetSelectorWindow, "choose", "cgs");
    User(kUnitSetSelectorWindow, "close", "");
    selector->Show(services, 0);
    EXPECT_EQ(host.platform->ScriptFailures().size(), 1u);
}

// Only a registered choice runs: a name from a server reply cannot start anything else.
TEST_F(ClientsTest, ClientCallRunsOnlyARegisteredChoice) {
    TheClientChoices(host).Register("PickPump", AskingClientChoice("PickPump"));
    // The handler writes here by reference, which lets the test see that Invoke passed the number
    // through.
    int32_t seenNumber = 0;
    TheClientChoices(host).Register("Fixed", [&](int32_t number, const Ref<host::DataServices>&, int64_t, int32_t) {
        seenNumber = number;
        return std::string("F-1");
    });
    auto call = Create<host::ClientCall>(host::kClientCallClass);
    User(kClientCallWindow, "type", "P-101A");
    User(kClientCallWindow, "press", "OK");
    EXPECT_EQ(call->Invoke("PickPump", 7, services, 300, -1), "P-101A");
    // The journal keeps its values as text, hence "7" and "-1" for numbers that went in as
    // integers.
    const auto e = TheJournal().OfKind("ClientCall").at(0);
    EXPECT_EQ(e["name"], "PickPump");
    EXPECT_EQ(e["number"], "7");
    EXPECT_EQ(e["flags"], "-1");
    EXPECT_EQ(e["registered"], "yes");
    EXPECT_EQ(TheJournal().OfKind("ShowModal").at(0)["caption"], "PickPump");
    User(kClientCallWindow, "type", "P-102");
    User(kClientCallWindow, "press", "Cancel");
    EXPECT_EQ(call->Invoke("PickPump", 7, services, 300, -1), "");
    EXPECT_EQ(call->Invoke("Fixed", 12, services, 300, -1), "F-1");
    EXPECT_EQ(seenNumber, 12);

    // Counted after the calls that were meant to open windows, so any growth from here on comes
    // from the unregistered names.
    const size_t shown = TheJournal().OfKind("ShowModal").size();
    // "pickpump" differs from the registered name only in case, so the lookup is exact. A refused
    // call still leaves a journal entry, marked "no".
    for (const char* name : {"pickpump", "Unknown", "", "/bin/sh -c rm"}) {
        EXPECT_EQ(call->Invoke(name, 1, services, 300, -1), "") << name;
        EXPECT_EQ(TheJournal().OfKind("ClientCall").back()["registered"], "no");
    }
    EXPECT_EQ(TheJournal().OfKind("ShowModal").size(), shown) << "an unknown name opens nothing";
}

TEST_F(ClientsTest, ReasonPromptOffersStoredReasonsOfItsKindAndStoresNewOnes) {
    auto prompt = Create<host::ReasonPrompt>(host::kReasonPromptClass);
    prompt->Kind("Hold");
    User(kReasonPromptWindow, "choose", "Client comment");  // a reason of another kind
    User(kReasonPromptWindow, "choose", "Awaiting vendor data");
    User(kReasonPromptWindow, "press", "OK");
    EXPECT_TRUE(prompt->Show(services, 0));
    EXPECT_EQ(host.platform->ScriptFailures().size(), 1u);
    EXPECT_FALSE(prompt->IsNew());
    EXPECT_TRUE(prompt->ReasonId() == Variant(int32_t{4}));
    EXPECT_EQ(prompt->Text(), "Awaiting vendor data");

    User(kReasonPromptWindow, "type", "Pending hazop");
    User(kReasonPromptWindow, "press", "OK");
    EXPECT_TRUE(prompt->Show(services, 0));
    EXPECT_TRUE(prompt->IsNew());
    // Typed text has no id until Store gives it one, so the id is Empty here and not 0.
    EXPECT_TRUE(prompt->ReasonId().IsEmpty());
    // Show alone stores nothing; the caller passes the category and text on to Store. The id is
    // counted over reasons of all kinds: the highest is 9, under another kind, so the new one gets
    // 10, not 5.
    const Variant id = prompt->Store(services, prompt->Category(), prompt->Text(), Variant());
    EXPECT_TRUE(id == Variant(int32_t{10})) << "the next id after every stored one";
    ASSERT_EQ(host.server->reasons.size(), 3u);
    EXPECT_EQ(host.server->reasons.back().category, "Hold");
    EXPECT_EQ(host.server->reasons.back().text, "Pending hazop");
    EXPECT_EQ(TheJournal().OfKind("ReasonStored").at(0)["id"], "10");
    // Text made only of blanks counts as no reason.
    EXPECT_THROW(prompt->Store(services, Variant("Hold"), "  ", Variant()), Failure);
}

TEST_F(ClientsTest, ReasonPromptNeedsAReasonForOK) {
    auto prompt = Create<host::ReasonPrompt>(host::kReasonPromptClass);
    prompt->Kind("Hold");
    // Refused because nothing is chosen or typed, and the prompt stays open for the steps that
    // follow.
    User(kReasonPromptWindow, "press", "OK");
    User(kReasonPromptWindow, "type", "half-typed");
    User(kReasonPromptWindow, "press", "Cancel");
    EXPECT_FALSE(prompt->Show(services, 0));
    EXPECT_EQ(host.platform->ScriptFailures().size(), 1u);
    EXPECT_EQ(prompt->Text(), "");
    EXPECT_FALSE(prompt->IsNew());
}

TEST_F(ClientsTest, ErrorDisplayRecordsEachMessage) {
    auto display = Create<host::ErrorDisplay>(host::kErrorDisplayClass);
    // No steps are queued here: the call returns without a scripted user, and the journal is the
    // only trace to check.
    display->Show("Locked by J. Smith", "Brevane Ostrel (Server)", Variant(), 5001);
    const auto e = TheJournal().OfKind("ErrorDisplay").at(0);
    EXPECT_EQ(e["text"], "Locked by J. Smith");
    EXPECT_EQ(e["heading"], "Brevane Ostrel (Server)");
    EXPECT_EQ(e["owner"], "5001");
}

}  // namespace
}  // namespace ru380labels::reference
