/*
 * Drives the two case queries against the reference host, whose server offers cases 3, 7 and 12.
 * User steps are queued before a query runs, the selector consumes them, and the checks then read
 * the returned text, the journal of what the selector showed and the failure reports. One helper
 * swaps the selector's class for a factory that throws, which shows how each query reports a
 * failure.
 */
#include "RU380Labels/labelcommands/OstrelQuery.h"

#include <gtest/gtest.h>

#include "RU380Labels/host/ClientObjects.h"
#include "RU380Labels/reference_host/Clients.h"
#include "RU380Labels/reference_host/testing/HostTest.h"

namespace ru380labels {
namespace {

using reference::TheJournal;
using reference::UserStep;

class OstrelQueryTest : public reference::HostTest {
protected:
    OstrelQueryTest() {
        // The blanks around Winter are there for GetCaseName, which must trim the stored name as
        // well as the id.
        host.server->cases = {{3, "Design"}, {7, "  Winter  "}, {12, "Start-up"}};
        services = host.server->dataServices;
    }
    void User(const std::string& action, const std::string& value) {
        host.platform->Queue(reference::kCaseSelectorWindow, UserStep{action, "", value});
    }
    int SelectorsCreated() {
        int n = 0;
        // The comparison adds 1 or 0, so n counts only the selectors among the objects created.
        for (const auto& e : TheJournal().OfKind("CreateObject")) n += e["class"] == host::kCaseSelectorClass;
        return n;
    }
    void FailSelectorCreation() {
        host.platform->RegisterClass(host::kCaseSelectorClass, []() -> Ref<IObject> {
            throw Failure(429, "KXSelectors", "Cannot create the case selector", "selectors.chm", 77);
        });
    }
    Ref<host::DataServices> services;
};

// The selector remembers its last use, so each call must set both the preselection and single
// selection itself: another tool left it on multi-select with case 12 preselected.
TEST_F(OstrelQueryTest, SelectACasePreselectsOnlyACaseNumber) {
    {
        auto other = host::CreateObject<host::CaseSelector>(host::kCaseSelectorClass);
        other->MultiSelect(true);
        other->InitialCaseId(12);
        other->UseInitialCase(true);
    }
    struct Case {
        const char* current;
        const char* preselected;  // the selector's initial case, "" for none
    };
    // "99999999999" is all digits but exceeds 2147483647, so the conversion fails and nothing is
    // preselected; " 12 " still converts to 12 despite its blanks.
    for (const auto& c :
         std::vector<Case>{{"", ""}, {"7", "7"}, {"   ", ""}, {"winter", ""}, {"99999999999", ""}, {" 12 ", "12"}}) {
        TheJournal().Clear();
        // Design is chosen in every row, so the answer stays "3" and only the preselection varies.
        User("choose", "Design");
        User("press", "OK");
        EXPECT_EQ(SelectACase(services, c.current, 900), "3") << c.current;
        const auto shown = TheJournal().OfKind("CaseSelector");
        ASSERT_EQ(shown.size(), 1u) << c.current;
        EXPECT_EQ(shown[0]["initialCase"], c.preselected) << c.current;
        EXPECT_EQ(shown[0]["multiSelect"], "False") << c.current;
        EXPECT_EQ(TheJournal().OfKind("ShowModal").at(0)["owner"], "900");
        EXPECT_TRUE(Reports().empty()) << c.current;
    }
    EXPECT_FALSE(host.platform->ScriptFailed());
}

TEST_F(OstrelQueryTest, SelectACaseAnswersThePreselectedCaseOnOK) {
    // No case is chosen by hand, so the 7 can only come from the preselection.
    User("press", "OK");
    EXPECT_EQ(SelectACase(services, "7", 0), "7");
}

TEST_F(OstrelQueryTest, SelectACaseAnswersNothingWhenNoCaseIsChosen) {
    User("choose", "12");
    User("press", "Cancel");
    EXPECT_EQ(SelectACase(services, "7", 0), "");
    User("close", "");
    EXPECT_EQ(SelectACase(services, "", 0), "");
    EXPECT_TRUE(Reports().empty());
    EXPECT_FALSE(host.platform->ScriptFailed());
}

// What Show answers is not consulted: a case the selector reports as chosen is the result.
TEST_F(OstrelQueryTest, SelectACaseTakesTheChoiceWhateverShowAnswers) {
    class Unconfirming : public reference::RefCaseSelector {
    public:
        using RefCaseSelector::RefCaseSelector;
        // Makes the normal selection first and then denies it, so a query that relied on the
        // answer would return "" instead of "12".
        bool Show(const Ref<host::DataServices>& s, int64_t owner) override {
            RefCaseSelector::Show(s, owner);
            return false;
        }
    };
    host.platform->RegisterClass(host::kCaseSelectorClass, [this] {
        return Ref<IObject>(MakeRef<Unconfirming>(host.server.shared(), std::make_shared<reference::CaseSelectorSettings>()));
    });
    User("choose", "12");
    User("press", "OK");
    EXPECT_EQ(SelectACase(services, "", 0), "12");
    EXPECT_TRUE(Reports().empty());
}

TEST_F(OstrelQueryTest, SelectACaseReportsUnderItsOwnSource) {
    FailSelectorCreation();
    EXPECT_EQ(SelectACase(services, "7", 0), "");
    ASSERT_EQ(Reports().size(), 1u);
    const auto r = Reports()[0];
    EXPECT_EQ(r["source"], "SelectACase");
    EXPECT_EQ(r["procedure"], "SelectACase");
    EXPECT_EQ(r["description"], "Cannot create the case selector");
    EXPECT_EQ(r["helpFile"], "selectors.chm");
    // The failure carried context 77; the trap's FileOnly help keeps the file and reports the
    // context as 0.
    EXPECT_EQ(r["helpContext"], "0");
    EXPECT_EQ(r["number"], "429");
}

TEST_F(OstrelQueryTest, GetCaseNameComparesWithoutBlanks) {
    struct Case {
        const char* id;
        const char* name;
    };
    // "03" finds nothing because ids are compared as text, and the all-blank id is searched for as
    // an empty text that no case number equals.
    for (const auto& c :
         std::vector<Case>{{"3", "Design"}, {" 7 ", "Winter"}, {"12", "Start-up"}, {"5", ""}, {"   ", ""}, {"03", ""}})
        EXPECT_EQ(GetCaseName(c.id, services), c.name) << '"' << c.id << '"';
    EXPECT_TRUE(Reports().empty());
}

TEST_F(OstrelQueryTest, GetCaseNameOfTheEmptyIdLoadsNothing) {
    EXPECT_EQ(GetCaseName("", services), "");
    EXPECT_EQ(SelectorsCreated(), 0);
    // A second query with a real id proves the counter works, so the 0 above means the early
    // return came before a selector was created.
    GetCaseName("3", services);
    EXPECT_EQ(SelectorsCreated(), 1);
}

TEST_F(OstrelQueryTest, GetCaseNameReportsWithTheFailuresSource) {
    FailSelectorCreation();
    EXPECT_EQ(GetCaseName("3", services), "");
    ASSERT_EQ(Reports().size(), 1u);
    const auto r = Reports()[0];
    // This trap names no source, so the failure's own KXSelectors comes through, unlike in
    // SelectACase.
    EXPECT_EQ(r["source"], "KXSelectors");
    EXPECT_EQ(r["procedure"], "GetCaseName");
    EXPECT_EQ(r["helpFile"], "selectors.chm");
    EXPECT_EQ(r["helpContext"], "0");
    EXPECT_EQ(r["number"], "429");
}

}  // namespace
}  // namespace ru380labels
