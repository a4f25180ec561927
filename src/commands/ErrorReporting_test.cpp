/*
 * Checks what reaches the error service when a trapped procedure fails, by reading the journal the
 * test host keeps. The first tests drive Trapped, Report and ReportCondition directly, mostly with
 * one sample failure. The last test walks a table of real procedures: a row prepares its state,
 * plants the sample failure in one outside call where it needs one, triggers the procedure, and
 * has its complete report text compared. Faults, journal and service are reset before each row,
 * and a dialog or command left behind is torn down after it, so rows do not feed each other.
 */
#include "RU380Labels/commands/ErrorReporting.h"

#include "RU380Labels/fieldedit/CEditControlManager.h"
#include "RU380Labels/fieldedit/frmFieldDialog.h"
#include "RU380Labels/fields/LabelUtilities.h"
#include "RU380Labels/fields/Labels.h"
#include "RU380Labels/fields/MKXFields.h"
#include "RU380Labels/labelcommands/OstrelQuery.h"
#include "RU380Labels/labelcommands/frmHiddenLabels.h"
#include "RU380Labels/messaging/DwgMgmtDataServices.h"
#include "RU380Labels/reference_host/testing/FieldEditTestWorld.h"
#include "RU380Labels/reference_host/testing/HostTest.h"
#include "RU380Labels/settings/Settings.h"

namespace ru380labels {
namespace {

using reference::HostTest;
using reference::TheJournal;

class ErrorReportingTest : public HostTest {};

// Every argument has its own non-default value, so a report that drops, swaps or zeroes one of
// them differs visibly from a report that passes it on.
Failure Sample() { return Failure(1234, "SampleSource", "Something broke", "sample.hlp", 77); }

TEST_F(ErrorReportingTest, OneServiceCreatedAtFirstUseAndKept) {
    // Nothing has been reported yet, so this ties the creation to the first report rather than to
    // start-up.
    EXPECT_TRUE(TheJournal().OfKind("CreateObject").empty());
    Report(Trap{"First::Proc"}, Sample());
    Trace("a trace line");
    Report(Trap{"Second::Proc"}, Sample());
    const auto creations = TheJournal().OfKind("CreateObject");
    // An assertion that stops the test, because the next line indexes entry 0. One creation for
    // two reports and a trace shows that the service is kept between uses.
    ASSERT_EQ(creations.size(), 1u);
    EXPECT_EQ(creations[0]["class"], host::kErrorServiceClass);
    EXPECT_EQ(Reports().size(), 2u);
    ASSERT_EQ(TheJournal().OfKind("Trace").size(), 1u);
    EXPECT_EQ(TheJournal().OfKind("Trace")[0]["text"], "a trace line");
}

// Sends the same failure through each Help value, the fixed source and the zeroed number. Journal
// fields are compared as text: help context 77 must appear as "77" under FromFailure, but as "0"
// under FileOnly and None.
TEST_F(ErrorReportingTest, ArgumentSetsOfTheTrapVariants) {
    struct Case {
        Trap trap;
        const char* source;
        const char* helpFile;
        const char* helpContext;
        const char* number;
    };
    const Case cases[] = {
        {Trap{"Std"}, "SampleSource", "", "0", "1234"},
        {Trap{"Help", Trap::Help::FromFailure}, "SampleSource", "sample.hlp", "77", "1234"},
        {Trap{"FileOnly", Trap::Help::FileOnly}, "SampleSource", "sample.hlp", "0", "1234"},
        {Trap{"Fixed", Trap::Help::None, "CBaseCommand"}, "CBaseCommand", "", "0", "1234"},
        {Trap{"Zero", Trap::Help::None, nullptr, true}, "SampleSource", "", "0", "0"},
    };
    for (const auto& c : cases) {
        // Reports accumulate in the journal; without clearing, the second case would find two and
        // fail the size check.
        TheJournal().Clear();
        // The false answer shows that the failure was caught and reported instead of travelling on
        // to the caller.
        EXPECT_FALSE(Trapped(c.trap, [] { throw Sample(); }));
        const auto r = Reports();
        ASSERT_EQ(r.size(), 1u) << c.trap.procedure;
        EXPECT_EQ(r[0]["source"], c.source);
        EXPECT_EQ(r[0]["description"], "Something broke");
        EXPECT_EQ(r[0]["helpFile"], c.helpFile);
        EXPECT_EQ(r[0]["helpContext"], c.helpContext);
        EXPECT_EQ(r[0]["number"], c.number);
        EXPECT_EQ(r[0]["procedure"], c.trap.procedure);
        EXPECT_EQ(r[0]["a7"], "48");
        EXPECT_EQ(r[0]["a8"], "0");
        EXPECT_EQ(r[0]["a9"], "0");
    }
}

// Covers reports that do not start from a Failure: a condition with arguments of its own, and a
// standard exception, which CurrentFailure converts so that its what() text becomes the
// description.
TEST_F(ErrorReportingTest, ConditionsAndLibraryExceptions) {
    ReportCondition("KXSettings", "Not Implemented", 0, "Property Let DefaultBrokerHost");
    EXPECT_FALSE(Trapped(Trap{"Lib"}, [] { throw std::runtime_error("vector too long"); }));
    int after = 0;
    // Steps that run to their end must add no report, which is why the count below stays at two.
    EXPECT_TRUE(Trapped(Trap{"Fine"}, [&] { after = 1; }));
    const auto r = Reports();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].Text(),
              "ReportError: source=KXSettings, description=Not Implemented, helpFile=, helpContext=0, number=0, "
              "procedure=Property Let DefaultBrokerHost, a7=48, a8=0, a9=0");
    EXPECT_EQ(r[1]["description"], "vector too long");
    EXPECT_EQ(r[1]["procedure"], "Lib");
    EXPECT_EQ(after, 1);
}

TEST_F(ErrorReportingTest, FailureOfTheServiceItselfGoesToTheCaller) {
    // The factory raises, so the service cannot be created. That failure arises in Report, inside
    // the catch block of Trapped, where nothing catches it again, so it leaves Trapped. The test
    // relies on no service existing yet: a kept one would be reused without calling the factory.
    host.platform->RegisterClass(host::kErrorServiceClass, [] () -> Ref<IObject> {
        Raise(429, "Platform", "cannot create the error service");
    });
    EXPECT_THROW(Trapped(Trap{"P"}, [] { throw Sample(); }), Failure);
}


// ---- The report variants over the procedures that use them ----

}  // namespace
}  // namespace ru380labels

namespace ru380labels::fieldedittest {
namespace {

// A list whose loading fails, so that its OK button's hiding fails.
class UnloadableHiddenLabels : public frmHiddenLabels {
protected:
    void OnLoad() override { throw Sample(); }
};

class ValueList : public ui::Form {
public:
    ValueList() : Form("frmValueList") {
        lst.Style(ui::ComboBox::DropdownList);
        Add(lst, "lst");
        EndDesign();
    }
    ui::ComboBox lst;
};

class ReportVariantsTest : public FieldEditTest {
protected:
    // Held by the fixture so that it outlives the row that opens it. The row loop normally unloads
    // it; the destructor does so when an assertion ends the test early.
    std::unique_ptr<frmFieldDialog> dialog;
    ~ReportVariantsTest() override {
        if (dialog) dialog->Unload();
    }
    // A field dialog on a field of its own: a real value with an issued value.
    void OpenDialog() {
        FieldState f = Field("FLOW", "Flow");
        f.issuedValue = Variant(2.5);
        f.format = "0.0";
        const auto box = host.AddFieldTextBox(label, f, {60, 60, 10, 4});
        // The dialog is stored before Initialise runs, so it can still be unloaded if the planted
        // failure cuts the initialising short.
        dialog = std::make_unique<frmFieldDialog>();
        dialog->Initialise(host.server, host.app, box, host.RecordOf(label), 10, 10);
    }
};

// Every variant of a report's arguments, each over a procedure that uses it: the failure planted
// in one outside call carries a source, a number, a help file and a help context, and the report
// shows which of them the procedure passes on.
TEST_F(ReportVariantsTest, EachProcedurePassesTheArgumentsOfItsVariant) {
    using Arm = std::function<void()>;
    // One procedure, the outside call made to fail under it, and the report expected. A row's run
    // function receives arm and decides when to call it, so set-up can finish before the failure
    // is planted.
    struct Row {
        const char* procedure;
        const char* member;  // the outside call that fails; "" for a condition or a failure of our own
        uint64_t call;
        std::function<void(const Arm&)> run;
        const char* source;
        const char* description;
        const char* helpFile;
        const char* helpContext;
        const char* number;
    };
    // A function rather than a value, so the data services are fetched when a row runs, not while
    // the table is built.
    const auto services = [this] { return host.server->DataServices(); };
    // A format painter started, then one event raised with the failure planted.
    const auto painterEvent = [this](std::function<void()> raise) {
        // Copies raise, because the returned function is called long after this one has ended.
        // Arming follows Start, so a prompt shown during start-up cannot take the failure meant
        // for the event.
        return [this, raise](const Arm& arm) {
            Start("RU380Labels.FormatPainter");
            arm();
            raise();
        };
    };
    const Row rows[] = {
        // The failure's help file and help context.
        {"CKXField::SmartTextAttributeSet", "DrawingObject.IsAttributeSetPresent", 1,
         [&](const Arm& arm) {
             arm();
             std::string id;
             IsField(pressure, id);
         },
         "SampleSource", "Something broke", "sample.hlp", "77", "1234"},
        {"FindUnitsFieldByIDInInstancedLabel", "TextBox.Symbol", 1,
         [&](const Arm& arm) {
             // The field object is created and attached before arming, so only the units lookup
             // runs with the failure planted.
             const auto field = host::CreateObject<host::SmartTextField>(host::kSmartTextFieldClass);
             field->Attach(pressure);
             arm();
             FindUnitsFieldByIDInInstancedLabel(field);
         },
         "SampleSource", "Something broke", "sample.hlp", "77", "1234"},
        {"RU380Labels::TransmitChange", "DocumentTransaction.Begin", 1,
         [&](const Arm& arm) {
             arm();
             bool units = false;
             std::string id = "PDES";
             TransmitChange(host.app, host.server, host.RecordOf(label), units, id);
         },
         "SampleSource", "Something broke", "sample.hlp", "77", "1234"},
        {"frmFieldDialog::Initialise", "ValueFormatter.DataServices", 1, [&](const Arm& arm) { arm(), OpenDialog(); },
         "SampleSource", "Something broke", "sample.hlp", "77", "1234"},
        {"frmFieldDialog::Load", "LabelRecord.SourceCaseId", 1, [&](const Arm& arm) { arm(), OpenDialog(); },
         "SampleSource", "Something broke", "sample.hlp", "77", "1234"},
        {"frmFieldDialog::SizeForm", "Platform.DoEvents", 1, [&](const Arm& arm) { arm(), OpenDialog(); },
         "SampleSource", "Something broke", "sample.hlp", "77", "1234"},
        // The second call formats the format control's sample.
        {"FormattedIssuedValue", "ValueFormatter.FormatReal", 3, [&](const Arm& arm) { arm(), OpenDialog(); },
         "SampleSource", "Something broke", "sample.hlp", "77", "1234"},
        {"ScreenToModel", "SheetWindow.WindowToModel", 1,
         [&](const Arm& arm) {
             host.Select({label});
             arm();
             Start("RU380Labels.DoubleClick");
         },
         "SampleSource", "Something broke", "sample.hlp", "77", "1234"},
        // The failure's help file with help context 0.
        {"FormattedValue", "ValueFormatter.FormatReal", 1, [&](const Arm& arm) { arm(), OpenDialog(); },
         "SampleSource", "Something broke", "sample.hlp", "0", "1234"},
        {"GetCaseName", "CaseSelector.LoadCases", 1, [&](const Arm& arm) { arm(), GetCaseName("1", services()); },
         "SampleSource", "Something broke", "sample.hlp", "0", "1234"},
        // A fixed source.
        {"SelectACase", "CaseSelector.Show", 1, [&](const Arm& arm) { arm(), SelectACase(services(), "1", 0); },
         "SelectACase", "Something broke", "sample.hlp", "0", "1234"},
        {"RU380FormatPainter::igCommand1_Terminate", "RADApplication.Prompt", 1,
         painterEvent([&] { basic->Control()->RaiseTerminate(); }), "frmFormatPainter", "Something broke", "", "0",
         "1234"},
        {"CSelectSourceState::ICommandState_Activate", "RADApplication.Prompt", 1,
         painterEvent([&] { basic->Control()->RaiseActivate(); }), "CSelectSourceState", "Something broke", "", "0",
         "1234"},
        {"SaveKXSettingString", "Registry.RegSetValueExA", 1,
         [&](const Arm& arm) { arm(), Settings().SetModifyFieldFormExpanded(true); }, "projOpenDocument.Settings",
         "Something broke", "sample.hlp", "77", "1234"},
        // Error number 0.
        {"QuickCommand", "DataServices.NewDataServiceCall", 1,
         [&](const Arm& arm) {
             std::string response;
             arm();
             QuickCommand(services(), "DwgAppDiagram::ListHiddenLabels", "<ListHiddenLabels/>", response, 0,
                          "Show Labels");
         },
         "SampleSource", "Something broke", "", "0", "0"},
        {"ModifyField::Mouseup", "ObjectMap.Item", 1,
         [&](const Arm& arm) {
             // The command is started before arming, so the planted failure can strike only while
             // the mouse event is handled.
             Start("RU380Labels.ModifyField");
             arm();
             host::MouseEventArgs e;
             e.Graphic = pressure;
             e.Window = window;
             basic->Mouse()->Raise("MouseUp", e);
         },
         "SampleSource", "Something broke", "", "0", "0"},
        {"cmdOK_Click", "", 0,
         [&](const Arm&) {
             // Nothing is armed here: the form's own load step throws the sample failure, so no
             // outside call has to fail.
             UnloadableHiddenLabels list;
             list.cmdOK.Click.Raise();
         },
         "SampleSource", "Something broke", "", "0", "0"},
        // Conditions the component detects itself.
        {"Property Let DefaultBrokerHost", "", 0, [&](const Arm&) { Settings().SetDefaultBrokerHost("broker"); },
         "KXSettings", "Not Implemented", "", "0", "0"},
        {"Property Let Value", "", 0,
         [&](const Arm&) {
             ValueList form;
             CEditControlManager manager;
             manager.Initialize(nullptr, nullptr, nullptr, nullptr, &form.lst);
             // This procedure both reports and throws. The failure is caught here so that the row
             // can go on to check the report, whose number 1003 comes from the manager and not
             // from the sample.
             EXPECT_THROW(manager.SetActiveControl(eList, true, Variant("X"), {Variant("A")}), Failure);
         },
         "CEditControlManager", "Invalid Argument", "", "0", "1003"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.procedure);
        TheFaults().Disarm();
        TheJournal().Clear();
        // Each row starts without a service, so its report has to create one and cannot lean on an
        // earlier row.
        UnloadErrorService();
        // Rows with an empty member never call this function, so nothing is planted for them.
        row.run([&] { TheFaults().FailMemberCall(row.member, row.call, Sample()); });
        if (*row.member) {
            // Proves that the planted call was really made; otherwise a matching report could stem
            // from some other failure.
            EXPECT_TRUE(TheFaults().MemberReached()) << row.member;
        }
        // Disarmed before the tear-down, so a failure still waiting cannot strike during the
        // clean-up.
        TheFaults().Disarm();
        // Other procedures may report during the same row, so only reports naming this row's
        // procedure are collected, and there must be exactly one.
        std::vector<JournalEntry> mine;
        for (const auto& r : Reports())
            if (r["procedure"] == row.procedure) mine.push_back(r);
        ASSERT_EQ(mine.size(), 1u) << Procedures() << " / " << TheFaults().ReachedMember() << " / " << ::testing::PrintToString(TheJournal().Kinds());
        // Comparing the whole text also catches a wrong value in an argument the row is not about.
        // For GetCaseName it expects the sample's source, help file and number 1234, but help
        // context 0 in place of 77.
        EXPECT_EQ(mine[0].Text(), std::string("ReportError: source=") + row.source + ", description=" +
                                      row.description + ", helpFile=" + row.helpFile + ", helpContext=" +
                                      row.helpContext + ", number=" + row.number + ", procedure=" + row.procedure +
                                      ", a7=48, a8=0, a9=0");
        if (dialog) dialog->Unload();
        dialog.reset();
        if (command) {
            // Ends a command the row started before its object is released. Failures are ignored
            // because this is clean-up only, and the row's report has already been checked.
            IgnoringFailures([&] { basic->Control()->RaiseTerminate(); });
            command.reset();
        }
    }
}

}  // namespace
}  // namespace ru380labels::fieldedittest
