/*
 * Runs the Set Case command on the reference host and checks what it leaves behind: the cases on
 * the label records, the order of journal entries, the messages, the failure reports and the way
 * the command ended. A test arranges the records and the selection and queues the user's answer to
 * the selector before the run, because the command goes from start to end in one call. Run is
 * expected to answer false even when a step failed, since failures are trapped and reported inside
 * the command.
 */
#include "RU380Labels/labelcommands/frmCaseSelect.h"

#include "RU380Labels/reference_host/testing/LabelCommandTest.h"

namespace ru380labels {
namespace {
// A namespace of its own, so that sources built together with this one cannot collide with it.
namespace frm_case_select_test {

using namespace labelcommandstest;

constexpr const char* kSetCase = "RU380Labels.CaseSelect";
// Messages() joins the box's title and text with a colon, so this also checks the title, built
// from the server's title and " - Set Case".
constexpr const char* kNoLabels = "Brevane Ostrel - Set Case: There are no labels in the current selection";

class SetCaseTest : public LabelCommandTest {
protected:
    std::vector<std::string> Cases() {
        std::vector<std::string> r;
        // Reads all the labels, not just the selected ones, so a change to an unselected label
        // shows too.
        for (const auto& l : labels) r.push_back(Record(l)->caseId);
        return r;
    }
};

TEST_F(SetCaseTest, TheSelectorPreselectsTheCaseTheLabelsShare) {
    struct Case {
        std::vector<std::string> ids;
        const char* preselected;
        uint64_t read;  // the labels whose case was read
    };
    const Case cases[] = {
        {{"2", " 2", "2 "}, "2", 3},  // ids compared without their blanks
        {{"2", "3", "2"}, "", 2},     // no common case: the walk stops at the first that differs
        {{"3", "3", "2"}, "", 3},
        {{"x", "x", "x"}, "", 3},     // a common id that is no number
        {{"", "", ""}, "", 3},        // no case of their own
        {{" 4 ", "4", "4"}, "4", 3},
    };
    for (const auto& c : cases) {
        TheJournal().Clear();
        // Only SetCaseOfCurrentSelection reads CaseId; the earlier search for a label looks at the
        // record's kind. The count therefore tells how far that one walk went: for "2", "3", "2"
        // it is 2.
        TheFaults().CountMembers(true);
        for (size_t i = 0; i < labels.size(); ++i) Record(labels[i])->caseId = c.ids[i];
        host.Select({labels[0], labels[1], labels[2]});
        User(kCaseSelectorWindow, "press", "Cancel");
        EXPECT_FALSE(Run(kSetCase));
        const auto shown = TheJournal().OfKind("CaseSelector");
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]["initialCase"], c.preselected) << c.ids[0] << "," << c.ids[1] << "," << c.ids[2];
        EXPECT_EQ(TheFaults().CallsOf("LabelRecord.CaseId"), c.read) << c.ids[0] << "," << c.ids[1];
        EXPECT_EQ(TheJournal().OfKind("ShowModal").at(0)["owner"], "0");
        EXPECT_TRUE(Reports().empty());
    }
    TheFaults().CountMembers(false);
}

TEST_F(SetCaseTest, TheChosenCaseReachesEveryLabelInOneBatchAndIsShown) {
    Record(labels[0])->caseId = "2";
    Record(labels[1])->caseId = "3";
    host.Select({labels[0], labels[1]});
    // The ids 2 and 3 differ, Winter is case 4, and the third label is not selected, so the cases
    // end as 4, 4 and empty.
    ChooseCase("Winter");
    EXPECT_FALSE(Run(kSetCase));
    EXPECT_EQ(Cases(), (std::vector<std::string>{"4", "4", ""}));
    // The batch opens before the selector appears, and each label's SetCase is journalled before
    // its AddChange.
    EXPECT_EQ(KindsAmong({"CaseSelector", "Batch.Begin", "SetCase", "Batch.AddChange", "Batch.Commit", "Done"}),
              (std::vector<std::string>{"Batch.Begin", "CaseSelector", "SetCase", "Batch.AddChange", "SetCase",
                                        "Batch.AddChange", "Batch.Commit", "Done"}));
    EXPECT_EQ(TheJournal().OfKind("Batch.Commit").at(0)["changes"], "2");
    ExpectEndedWithDoneOnly();
    EXPECT_TRUE(Reports().empty());
    EXPECT_TRUE(Messages().empty());

    // Case 2 of the first label becomes case 3 on the drawing: its field shows that case's value.
    Record(labels[0])->caseId = "2";
    // Rendered once so the field starts from case 2's value, 20; the test does not render again,
    // so the 30 below has to come from running the command.
    host.RenderDocument(document);
    EXPECT_EQ(FieldBox(labels[0])->text, "20");
    host.Select({labels[0]});
    ChooseCase("3");
    Run(kSetCase);
    EXPECT_EQ(FieldBox(labels[0])->text, "30");
}

TEST_F(SetCaseTest, OnlyTheLabelsOfAMixedSelectionChange) {
    host.Select({labels[0], equipment, looseText, labels[2]});
    ChooseCase("2");
    EXPECT_FALSE(Run(kSetCase));
    EXPECT_EQ(Cases(), (std::vector<std::string>{"2", "", "2"}));
    EXPECT_EQ(Record(equipment)->caseId, "");
    EXPECT_EQ(TheJournal().OfKind("Batch.Commit").at(0)["changes"], "2");
    // The loose text box has no record: each walk that reaches it reports that its kind cannot be read.
    const auto reports = Reports();
    // The search for a label stops at labels[0], so only the walk for the shared case and the walk
    // that assigns reach the text box: two reports. The equipment has a record of another kind and
    // is skipped without one.
    ASSERT_EQ(reports.size(), 2u);
    for (const auto& r : reports) {
        EXPECT_EQ(r["procedure"], "cmdSetCase::GuardLabel");
        EXPECT_EQ(r["number"], "91");
    }
    ExpectEndedWithDoneOnly();
}

TEST_F(SetCaseTest, CancellingCommitsAnEmptyBatch) {
    // Closing the selector yields an empty choice, which skips the assigning walk but not the
    // Commit, since the batch was already open.
    host.Select({labels[0], labels[1]});
    User(kCaseSelectorWindow, "choose", "3");
    User(kCaseSelectorWindow, "close");
    EXPECT_FALSE(Run(kSetCase));
    EXPECT_EQ(Cases(), (std::vector<std::string>{"", "", ""}));
    EXPECT_TRUE(TheJournal().OfKind("SetCase").empty());
    EXPECT_EQ(KindsAmong({"Batch.Begin", "Batch.Commit"}), (std::vector<std::string>{"Batch.Begin", "Batch.Commit"}));
    EXPECT_EQ(TheJournal().OfKind("Batch.Commit").at(0)["changes"], "0");
    ExpectEndedWithDoneOnly();
}

TEST_F(SetCaseTest, NothingToChangeEndsWithTheMessageOrSilently) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* message;  // "" for none
    };
    const Case cases[] = {
        {"no select set", [this] { host.app->selectSet = {}; }, kNoLabels},
        {"an empty selection", [this] { host.Select({}); }, kNoLabels},
        {"no label selected", [this] { host.Select({equipment}); }, kNoLabels},
        {"no active document", [this] { host.app->activeDocument = {}; }, ""},
        {"a document without a record",
         [this] { host.Activate(MakeRef<RefDocument>()); }, ""},
        {"a document that is not shared", [this] { host.RecordOf(document)->shared = false; }, ""},
        {"a read-only document", [this] { host.RecordOf(document)->readOnly = true; },
         "Brevane Ostrel - Set Case: The current document is read only, the command cannot change the case of the "
         "selected labels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TheJournal().Clear();
        // Each row starts again from a state the command would accept, because an earlier row may
        // have removed the select set, the active document or the shared flag. Only then does
        // arrange break one thing.
        host.app->selectSet = MakeRef<RefSelectSet>();
        host.Select({labels[0]});
        host.Activate(document);
        host.RecordOf(document)->shared = true;
        host.RecordOf(document)->readOnly = false;
        c.arrange();
        EXPECT_FALSE(Run(kSetCase));
        EXPECT_EQ(Messages(), *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
        if (*c.message) {
            // 64 is the information icon; the OK-only button style adds 0.
            EXPECT_EQ(TheJournal().OfKind("MsgBox").at(0)["style"], "64");
        }
        EXPECT_TRUE(TheJournal().OfKind("CaseSelector").empty());
        EXPECT_TRUE(TheJournal().OfKind("Batch.Begin").empty());
        EXPECT_TRUE(Reports().empty());
        ExpectEndedWithDoneOnly();
    }
}

// A label whose record refuses a new case.
class StubbornLabel : public RefItemRecord {
public:
    void SetCase(const std::string&) override { Raise(-2147217900, "RU380DataServer", "The label is locked"); }
};

TEST_F(SetCaseTest, AFailureMidwayKeepsTheLabelsChangedSoFarAndStillCommits) {
    auto stubborn = MakeRef<StubbornLabel>();
    stubborn->serverId = "LBL-S";
    auto symbol = host.AddSymbol(sheet, "S", "", -1);
    host.server->objectMap->Add(symbol, stubborn);
    // The order matters: labels[0] is changed and registered, the symbol's record raises, and
    // labels[1] is never reached. That gives cases 2, empty, empty and a batch with 1 change.
    host.Select({labels[0], symbol, labels[1]});
    ChooseCase("2");
    EXPECT_FALSE(Run(kSetCase));
    EXPECT_EQ(Cases(), (std::vector<std::string>{"2", "", ""}));
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["procedure"], "cmdSetCase:SetCaseofSelectedLabels");
    EXPECT_EQ(reports[0]["description"], "The label is locked");
    EXPECT_EQ(TheJournal().OfKind("Batch.Commit").at(0)["changes"], "1");
    ExpectEndedWithDoneOnly();
}

TEST_F(SetCaseTest, FailuresAreReportedUnderEachProceduresName) {
    // A record that is no document record fails the command's own steps.
    host.server->objectMap->Add(document, MakeRef<RefItemRecord>());
    host.Select({labels[0]});
    EXPECT_FALSE(Run(kSetCase));
    // The cast to a document record raises 13 before Begin, so the one report comes from
    // Initialize's own trap.
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0]["procedure"], "igCommand1_Initialize");
    EXPECT_EQ(Reports()[0]["number"], "13");
    ExpectEndedWithDoneOnly();
}

TEST_F(SetCaseTest, EveryFailingCallStillEndsTheCommandAndClosesAnOpenedBatch) {
    const auto runs = SweepCommand(
        kSetCase,
        [&] {
            // The records are put back before a run, as an earlier one may already have given them
            // case 3.
            for (const auto& l : labels) {
                Record(l)->caseId = "2";
                Record(l)->caseEdited = false;
            }
            host.Select({labels[0], looseText, labels[1]});
            ChooseCase("3");
        },
        {"igCommand1_Initialize", "cmdCaseSelect::SetCaseOfCurrentSelection ", "cmdSetCase:SetCaseofSelectedLabels",
         "cmdSetCase:LabelsInCurrentSelection", "cmdSetCase::GuardLabel", "SelectACase"},
        [&](const std::string& failed) {
            // A run that recorded no Begin has no batch to close, and a run whose Commit is the
            // failing call cannot be held to a completed one.
            if (!TheJournal().OfKind("Batch.Begin").empty() && failed != "DocumentTransaction.Commit") {
                EXPECT_EQ(TheJournal().OfKind("Batch.Commit").size(), 1u) << failed;
            }
        });
    // Guards against a sweep that ends early and so checks next to nothing.
    EXPECT_GT(runs, 20u);
}

TEST_F(SetCaseTest, ClosingTheFormFromItsWindowMenuEndsOnTheHostApplicationObject) {
    command = CreateCommand(kSetCase);
    basic = host.NewBasicCommand(kSetCase);
    Ref<IObject> basicCmd = basic;
    command->Command_Initialize(basicCmd);
    // Initialize is never raised here, so the form has not fetched its own application reference;
    // the journal is cleared so that just the closing is compared.
    TheJournal().Clear();
    command->Form().Unload(ui::unload::FormControlMenu);
    EXPECT_EQ(KindsAmong({"Interactive", "Done"}), (std::vector<std::string>{"Interactive", "Done"}));
    EXPECT_EQ(TheJournal().OfKind("Interactive").at(0)["on"], "HostApplication");
}

}  // namespace frm_case_select_test
}  // namespace
}  // namespace ru380labels
