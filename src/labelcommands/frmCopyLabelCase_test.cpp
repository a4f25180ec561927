/*
 * Runs the copy command against a reference host and judges it by what the host's journal
 * recorded: messages, selectors shown, service calls, reports and the ending. The tests arrange
 * labels and queue the user's answers before Run, since the selector takes them while the command
 * is running. Sent reads the request back and Stored looks into the label's record, so both the
 * request and its effect can be checked. Where a test loops over cases, it clears the journal and
 * restores the shared labels first.
 */
#include "RU380Labels/labelcommands/frmCopyLabelCase.h"

#include <pugixml.hpp>

#include "RU380Labels/reference_host/testing/LabelCommandTest.h"
#include "RU380Labels/reference_host/DiagramService.h"

namespace ru380labels {
namespace {
// A namespace of its own, so that sources built together with this one cannot collide with it.
namespace frm_copy_label_case_test {

using namespace labelcommandstest;

constexpr const char* kCopy = "RU380Labels.CopyLabelCase";
constexpr const char* kTitle = "Brevane Ostrel - Copy Label Case: ";

class CopyLabelCaseTest : public LabelCommandTest {
protected:
    // The parameters of the one copy request sent, read back from the request.
    std::vector<std::pair<std::string, std::string>> Sent() {
        // The count is checked with EXPECT and an early return, because the ASSERT macros can only
        // be used in functions that return void.
        const auto calls = TheJournal().OfKind("ServiceCall");
        EXPECT_EQ(calls.size(), 1u);
        if (calls.empty()) return {};
        EXPECT_EQ(calls[0]["component"], "DEREVOVIzez.Main");
        EXPECT_EQ(calls[0]["method"], "DwgAppDiagram::CopyLabelCase");
        EXPECT_EQ(calls[0]["mode"], "0");
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_string(calls[0]["request"].c_str()));
        EXPECT_STREQ(doc.document_element().name(), "CopyLabelCase");
        std::vector<std::pair<std::string, std::string>> r;
        // Attributes are read in document order, so comparing the result also fixes the order of
        // the parameters.
        for (const auto& a : doc.document_element().attributes()) r.emplace_back(a.name(), a.value());
        return r;
    }
    // Looks up the value that the label's PRES field holds for one case. A case without a value
    // gives an empty Variant instead of failing.
    Variant Stored(const Ref<RefSymbol>& label, const std::string& caseId) {
        const auto field = TryCastRef<RefFieldRecord>(Record(label)->FieldRecord("PRES"));
        const auto it = field->Stored().values.find(caseId);
        return it == field->Stored().values.end() ? Variant() : it->second;
    }
};

TEST_F(CopyLabelCaseTest, CopiesTheValuesOfTheShownCaseToTheChosenOne) {
    Record(labels[1])->caseId = "2";
    host.Select({labels[1]});
    // The case is chosen by its name here; the request below must carry its id, 4.
    ChooseCase("Winter");
    EXPECT_FALSE(Run(kCopy));
    EXPECT_EQ(Sent(), (std::vector<std::pair<std::string, std::string>>{
                          {"DocumentId", "DOC-1"}, {"LabelSymbolId", "LBL-B"}, {"FromCaseId", "2"}, {"ToCaseId", "4"}}));
    const auto shown = TheJournal().OfKind("CaseSelector");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]["title"], "Copy: Select Destination Case");
    EXPECT_EQ(shown[0]["initialCase"], "2");
    EXPECT_EQ(shown[0]["multiSelect"], "False");
    // The selector must be owned by the editor's main window, whose handle the command passes to
    // Show.
    EXPECT_EQ(TheJournal().OfKind("ShowModal").at(0)["owner"], std::to_string(host.app->mainHwnd));
    // The data server copied the values; the label still shows its own case.
    EXPECT_TRUE(Stored(labels[1], "4") == Variant(20.0));
    // Copying to case 4 must not switch the label to it: it still shows case 2.
    EXPECT_EQ(Record(labels[1])->caseId, "2");
    EXPECT_TRUE(TheJournal().OfKind("Batch.Begin").empty());
    EXPECT_TRUE(Reports().empty());
    EXPECT_TRUE(Messages().empty());
    ExpectEndedWithDoneOnly();
}

TEST_F(CopyLabelCaseTest, OnlyACaseNumberIsPreselectedAndTheShownCaseIsTheSource) {
    // What is preselected and what is sent as the source are separate expectations, because they
    // come from different members of the label.
    struct Case {
        const char* caseId;
        const char* preselected;
        const char* from;  // the case the label shows
        bool rejected;     // by the data server, which has no such case
    };
    // The selector remembers its last use, so each case without a number follows one with.
    const Case cases[] = {
        {" 3 ", "3", " 3 ", false},
        {"", "", "1", false},  // no case of its own: the document's
        {" 3 ", "3", " 3 ", false},
        {"   ", "", "1", false},
        {" 3 ", "3", " 3 ", false},
        {"winter", "", "winter", true},
        {" 3 ", "3", " 3 ", false},
        {"99999999999", "", "99999999999", true},
    };
    // The rows share one label and one host, so a number left over from the row before would show
    // up as a wrong initialCase.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caseId);
        TheJournal().Clear();
        // For " 3 " the selector gets the plain number 3, while the request keeps the blanks
        // around it. 99999999999 has digits only but exceeds 32 bits, and is treated like a word.
        Record(labels[0])->caseId = c.caseId;
        host.Select({labels[0]});
        ChooseCase("2");
        EXPECT_FALSE(Run(kCopy));
        EXPECT_EQ(TheJournal().OfKind("CaseSelector").at(0)["initialCase"], c.preselected);
        const auto sent = Sent();
        // The size must be certain before the index below is used; entry 2 is FromCaseId, the
        // third parameter sent.
        ASSERT_EQ(sent.size(), 4u);
        EXPECT_EQ(sent[2].second, c.from);
        // An id that is no number is no failure of the command's own; only the server may refuse it.
        std::vector<std::string> procedures;
        for (const auto& r : Reports()) procedures.push_back(r["procedure"]);
        // "winter" and 99999999999 reach the server and come back as one failure from ExecuteCopy.
        // A report from CopyLabelCase would mean that the command had stumbled over the id itself.
        EXPECT_EQ(procedures, c.rejected ? std::vector<std::string>{"ExecuteCopy"} : std::vector<std::string>{});
        ExpectEndedWithDoneOnly();
    }
}

TEST_F(CopyLabelCaseTest, WithoutASingleLabelTheCommandSaysWhatItNeeds) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* message;
    };
    // The rows follow the order of the checks in Initialize. The last two have a count of 2, which
    // is refused before the kind of the objects is looked at, so a label with a text box gets the
    // same message as two labels.
    const Case cases[] = {
        {"no active document", [this] { host.app->activeDocument = {}; },
         "A document must be active before this command can operate"},
        {"no select set", [this] { host.app->selectSet = {}; },
         "A label must be selected before this command can operate"},
        {"nothing selected", [this] { host.Select({}); }, "A label must be selected before this command can operate"},
        {"a text box", [this] { host.Select({FieldBox(labels[0])}); },
         "A label must be selected before this command can operate"},
        {"a symbol without a record", [this] { host.Select({host.AddSymbol(sheet, "X", "", -1)}); },
         "A label must be selected before this command can operate"},
        {"two labels", [this] { host.Select({labels[0], labels[1]}); },
         "The current selection must be a single label before this command can operate"},
        {"a label and a text box", [this] { host.Select({labels[0], looseText}); },
         "The current selection must be a single label before this command can operate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TheJournal().Clear();
        // Earlier rows take away the active document or the select set, so both are put back
        // before a label is selected. The row's own arrangement comes last and overrides this
        // valid start.
        host.app->selectSet = MakeRef<RefSelectSet>();
        host.Activate(document);
        host.Select({labels[0]});
        c.arrange();
        EXPECT_FALSE(Run(kCopy));
        // One message exactly: a check that did not return would let a later one add a second
        // message or open the selector.
        EXPECT_EQ(Messages(), std::vector<std::string>{std::string(kTitle) + c.message});
        EXPECT_EQ(TheJournal().OfKind("MsgBox").at(0)["style"], "64");
        EXPECT_TRUE(TheJournal().OfKind("CaseSelector").empty());
        EXPECT_TRUE(TheJournal().OfKind("ServiceCall").empty());
        EXPECT_TRUE(Reports().empty());
        ExpectEndedWithDoneOnly();
    }
}

TEST_F(CopyLabelCaseTest, NothingIsSentForALabelThatCannotBeCopiedOrWhenTheUserCancels) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool selectorShown;
    };
    // The first row stops before a selector is created, the other two after it was shown. The
    // cancelled row picks case 2 first, to prove that a choice is dropped when Cancel follows; the
    // comma runs its two steps from left to right.
    const Case cases[] = {
        {"a label that is not editable", [this] { Record(labels[0])->editable = false; }, false},
        {"cancelled", [this] { User(kCaseSelectorWindow, "choose", "2"), User(kCaseSelectorWindow, "press", "Cancel"); },
         true},
        {"closed", [this] { User(kCaseSelectorWindow, "close"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TheJournal().Clear();
        // The first row makes this label read-only for the command, which would keep the selector
        // from showing in the later rows.
        Record(labels[0])->editable = true;
        host.Select({labels[0]});
        c.arrange();
        EXPECT_FALSE(Run(kCopy));
        EXPECT_EQ(TheJournal().OfKind("CaseSelector").size(), c.selectorShown ? 1u : 0u);
        EXPECT_TRUE(TheJournal().OfKind("ServiceCall").empty());
        // Neither an uneditable label nor a cancelled selector is explained to the user; the
        // command just ends.
        EXPECT_TRUE(Messages().empty());
        EXPECT_TRUE(Reports().empty());
        ExpectEndedWithDoneOnly();
    }
}

TEST_F(CopyLabelCaseTest, ARejectedCopyIsReportedOnceAndShownUnderTheServerTitle) {
    // The text stored for this method becomes the description of the failure that the call raises.
    InstalledDiagramService(host)->rejections["DwgAppDiagram::CopyLabelCase"] = "Case 3 is frozen";
    host.Select({labels[0]});
    ChooseCase("3");
    EXPECT_FALSE(Run(kCopy));
    const auto reports = Reports();
    // A second report would mean that the failure had also escaped to the trap of CopyLabelCase.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]["procedure"], "ExecuteCopy");
    EXPECT_EQ(reports[0]["description"], "Case 3 is frozen");
    EXPECT_EQ(reports[0]["source"], "DEREVOVIzez.Main");
    EXPECT_EQ(reports[0]["helpFile"], "");
    EXPECT_EQ(reports[0]["helpContext"], "0");
    const auto shown = TheJournal().OfKind("ErrorDisplay");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]["text"], "Case 3 is frozen");
    EXPECT_EQ(shown[0]["heading"], "Brevane Ostrel (Server)");
    // Owned by the data server's application window, the selector by the editor's.
    EXPECT_EQ(shown[0]["owner"], std::to_string(host.serverApplication->windowHandle));
    // The two handles must differ, or the owner checks around this line could not tell one window
    // from the other.
    EXPECT_NE(host.serverApplication->windowHandle, host.app->mainHwnd);
    EXPECT_EQ(TheJournal().OfKind("ShowModal").at(0)["owner"], std::to_string(host.app->mainHwnd));
    // The report comes before the display, so the failure is already recorded when the user sees
    // it, and the command ends last.
    EXPECT_EQ(KindsAmong({"ServiceRejected", "ReportError", "ErrorDisplay", "Done"}),
              (std::vector<std::string>{"ServiceRejected", "ReportError", "ErrorDisplay", "Done"}));
    // Case 3 keeps its own value of 30.0, so the refused request has copied nothing.
    EXPECT_TRUE(Stored(labels[0], "3") == Variant(30.0));
    ExpectEndedWithDoneOnly();
}

TEST_F(CopyLabelCaseTest, TheErrorDisplaysHeadingIsReadBeforeItsOwner) {
    InstalledDiagramService(host)->rejections["DwgAppDiagram::CopyLabelCase"] = "refused";
    host.Select({labels[0]});
    ChooseCase("3");
    TheFaults().CountMembers(true);
    // The first read of Application fails, which is the one ExecuteCopy makes to find the owner of
    // the error display.
    TheFaults().FailMemberCall("IKXDwgApp.Application", 1, Failure(91, "Ostrel", "No application"));
    EXPECT_FALSE(Run(kCopy));
    // One call of Title proves the order: had the owner been read first, the failure would have
    // come before the heading and the count would be 0.
    EXPECT_EQ(TheFaults().CallsOf("IKXDwgApp.Title"), 1u);
    std::vector<std::string> procedures;
    for (const auto& r : Reports()) procedures.push_back(r["procedure"]);
    // ExecuteCopy reports the refusal, then the failing owner leaves its catch block and is
    // reported by the trap of CopyLabelCase.
    EXPECT_EQ(procedures, (std::vector<std::string>{"ExecuteCopy", "CopyLabelCase"}));
    EXPECT_TRUE(TheJournal().OfKind("ErrorDisplay").empty());
    TheFaults().CountMembers(false);
}

// The command does not look at the document's read-only state. The selector is shown and the
// request is sent as usual, and the refusal comes back as a failure of the call.
TEST_F(CopyLabelCaseTest, OnAReadOnlyDocumentTheServerRefusesTheCopy) {
    host.RecordOf(document)->readOnly = true;
    host.Select({labels[0]});
    ChooseCase("2");
    EXPECT_FALSE(Run(kCopy));
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0]["procedure"], "ExecuteCopy");
    EXPECT_EQ(TheJournal().OfKind("ErrorDisplay").at(0)["text"], "The document PID-1 is read-only");
    // The destination still holds its old 20.0.
    EXPECT_TRUE(Stored(labels[0], "2") == Variant(20.0));
    ExpectEndedWithDoneOnly();
}

TEST_F(CopyLabelCaseTest, HostileIdsTravelIntactAndTheCopyHappens) {
    // Quotes, angle brackets, outer blanks and non-ASCII letters would break a request put
    // together without escaping. The literal &amp; in the second id shows whether text is escaped
    // exactly once: unescaped, it would read back as a bare ampersand.
    const std::string docId = " D\"1' <&> ]]> ü ";
    const std::string serverId = "L'\"<2>&amp; ]]>\u00e9\u4e2d ";
    host.RecordOf(document)->id = docId;
    Record(labels[2])->serverId = serverId;
    host.Select({labels[2]});
    ChooseCase("2");
    EXPECT_FALSE(Run(kCopy));
    EXPECT_EQ(Sent(), (std::vector<std::pair<std::string, std::string>>{
                          {"DocumentId", docId}, {"LabelSymbolId", serverId}, {"FromCaseId", "1"}, {"ToCaseId", "2"}}));
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(TheJournal().OfKind("ServiceReply").size(), 1u);
    // The value 10.0 of case 1 has arrived in case 2, so the server found document and label under
    // these ids.
    EXPECT_TRUE(Stored(labels[2], "2") == Variant(10.0));
}

// A symbol whose record serves as an item but not as a label.
class ItemOnlyRecord : public host::ItemRecord {
public:
    int32_t Kind() override { return 5; }
    std::string ServerId() override { return "X"; }
    Ref<IObject> Graphic() override { return {}; }
    bool IsEditable() override { return true; }
};

TEST_F(CopyLabelCaseTest, FailuresAreReportedUnderTheirProcedureAndTheCommandEnds) {
    auto symbol = host.AddSymbol(sheet, "S", "", -1);
    // With this record the symbol passes the checks for type and for a missing record, and fails
    // at the cast to a label.
    host.server->objectMap->Add(symbol, MakeRef<ItemOnlyRecord>());
    host.Select({symbol});
    EXPECT_FALSE(Run(kCopy));
    ASSERT_EQ(Reports().size(), 1u);
    // The cast is made before CopyLabelCase is called, so the report carries the name of the outer
    // stage.
    EXPECT_EQ(Reports()[0]["procedure"], "igCommand1_Initialize");
    EXPECT_EQ(Reports()[0]["number"], "13");
    ExpectEndedWithDoneOnly();

    // The error display failing too: the copy's own trap reports it.
    TheJournal().Clear();
    UnloadErrorService();
    InstalledDiagramService(host)->rejections["DwgAppDiagram::CopyLabelCase"] = "refused";
    // Creating the display throws inside the catch block of ExecuteCopy, after the refusal has
    // been reported. That gives two reports, the inner one first.
    host.platform->RegisterClass(host::kErrorDisplayClass, []() -> Ref<IObject> {
        throw Failure(429, "KXClient", "No error display");
    });
    host.Select({labels[0]});
    ChooseCase("2");
    EXPECT_FALSE(Run(kCopy));
    std::vector<std::string> procedures;
    for (const auto& r : Reports()) procedures.push_back(r["procedure"]);
    EXPECT_EQ(procedures, (std::vector<std::string>{"ExecuteCopy", "CopyLabelCase"}));
    ExpectEndedWithDoneOnly();
}

TEST_F(CopyLabelCaseTest, EveryFailingCallStillEndsTheCommand) {
    // The listed names are the three traps of the command. Whichever call fails, at most one error
    // display may appear.
    const auto runs = SweepCommand(
        kCopy,
        [&] {
            host.Select({labels[0]});
            ChooseCase("3");
        },
        {"igCommand1_Initialize", "CopyLabelCase", "ExecuteCopy"},
        [&](const std::string&) { EXPECT_LE(TheJournal().OfKind("ErrorDisplay").size(), 1u); });
    // A sweep that reached few calls would prove little, so a lower bound is set on the number of
    // runs.
    EXPECT_GT(runs, 20u);
}

}  // namespace frm_copy_label_case_test
}  // namespace
}  // namespace ru380labels
