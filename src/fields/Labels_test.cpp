/*
 * Checks quote stripping, truth values, the shared-document test and the sending of a field
 * change. The first two need no host and run over tables of inputs. The others use the reference
 * host and read its journal to see which calls were made, in what order and with what report. The
 * closing sweep fails one call per run and looks for a label left marked.
 */
#include "RU380Labels/fields/Labels.h"

#include <gtest/gtest.h>

#include <memory>

#include "RU380Labels/reference_host/testing/FieldsTestWorld.h"
#include "RU380Labels/fields/KXCnst.h"
#include "RU380Labels/reference_host/testing/HostTest.h"

namespace ru380labels {
namespace {
// A namespace of its own, so that sources built together with this one cannot collide with it.
namespace labels_test {

using namespace reference;
using fieldstest::World;

TEST(StripQuotes, RemovesOnePairOfSurroundingQuotes) {
    // Covers the edges: two quotes alone become empty, a single quote stays, doubled quotes lose
    // one pair, and quotes inside the text are kept.
    const struct {
        std::string in, out;
    } cases[] = {
        {"\"abc\"", "abc"}, {"\"\"", ""},       {"abc", "abc"},        {"\"abc", "\"abc"},   {"abc\"", "abc\""},
        {"", ""},           {"\"\"x\"\"", "\"x\""}, {"a\"b\"c", "a\"b\"c"}, {"\"", "\""},
    };
    for (const auto& c : cases) {
        // A copy, because StripQuotes changes its argument; the answer and the changed argument
        // are both compared.
        std::string text = c.in;
        EXPECT_EQ(StripQuotes(text), c.out) << c.in;
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(ParseBoolean, UsualRulesThenYesNoWords) {
    // Numbers other than zero are true, 2.5 included. An empty variant is false, and " yes" is
    // false because the word is compared with its blank.
    const struct {
        Variant value;
        bool expected;
    } cases[] = {
        {"yes", true},  {"YES", true},  {"Yes", true},   {"y", true},     {"Y", true},      {"on", true},
        {"On", true},   {int32_t{-1}, true}, {"True", true}, {"-1", true}, {2.5, true},     {true, true},
        {"no", false},  {"NO", false},  {"n", false},    {"off", false},  {"OFF", false},   {int32_t{0}, false},
        {Variant(), false}, {"maybe", false}, {" yes", false}, {"yes ", false}, {"", false}, {"False", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseBoolean(c.value), c.expected) << Describe(c.value);
}

TEST(ParseBoolean, NullGoesToTheCaller) {
    try {
        ParseBoolean(Variant(Null{}));
        FAIL() << "no failure";
    } catch (const Failure& f) {
        // The failure of the first conversion is swallowed inside ParseBoolean; this one comes
        // from turning the null into a string afterwards.
        EXPECT_EQ(f.Number(), err::InvalidUseOfNull);
    }
}

// A document record that notes which members were read.
class ProbeDocument : public host::DocumentRecord {
public:
    ProbeDocument(bool shared, std::string name) : shared_(shared), name_(std::move(name)) {}
    std::string Id() override { return "X"; }
    std::string Name() override {
        // Lets a test tell a name that was empty from a name that was never asked for.
        nameRead = true;
        return name_;
    }
    Variant Status() override { return {}; }
    bool IsShared() override { return shared_; }
    bool IsReadOnly() override { return false; }
    bool HasPrivilege(const std::string&) override { return false; }
    bool nameRead = false;

private:
    bool shared_;
    std::string name_;
};

class LabelsTest : public HostTest {};

TEST_F(LabelsTest, ValidSharedDocumentNeedsSharingAndAName) {
    const struct {
        bool shared;
        const char* name;
        bool expected, nameRead;
    } cases[] = {{true, "PID-1", true, true}, {true, "", false, true}, {false, "PID-1", false, false}};
    // The unshared document must not be asked for its name: sharing is tested first and settles
    // the answer.
    for (const auto& c : cases) {
        auto doc = MakeRef<ProbeDocument>(c.shared, c.name);
        EXPECT_EQ(IsValidSharedDocument(doc), c.expected) << c.name;
        EXPECT_EQ(doc->nameRead, c.nameRead) << c.name;
    }
    EXPECT_FALSE(IsValidSharedDocument({}));
    EXPECT_TRUE(Reports().empty());
}

TEST_F(LabelsTest, ValidSharedDocumentReportsAFailureAndAnswersFalse) {
    World world{host};
    // IsShared is call 1, so the failure strikes in the middle of the condition and the answer
    // keeps its starting value, false.
    TheFaults().FailCall(2);  // Name
    EXPECT_FALSE(IsValidSharedDocument(host.RecordOf(world.document)));
    TheFaults().Disarm();
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0]["procedure"], "IsValidSharedDocument");
    // This trap takes no help details from the failure, unlike the one in TransmitChange.
    EXPECT_EQ(Reports()[0]["helpFile"], "");
    EXPECT_EQ(Reports()[0]["helpContext"], "0");
}

class TransmitChangeTest : public HostTest {
protected:
    World world{host};
    std::pair<Ref<RefTextBox>, Ref<RefTextBox>> boxes = world.AddLabel("L1", 16.0);
    Ref<RefItemRecord> label = host.RecordOf(host.app->FindObject("L1"));
    Ref<RefDocument> other = host.AddDocument("D2", "DOC-2");

    // Taken by value so that tests can pass literals; TransmitChange wants both as modifiable
    // references.
    Variant Transmit(bool units, std::string id) {
        return TransmitChange(host.app, host.server, label, units, id);
    }
};

TEST_F(TransmitChangeTest, CommitsOneChangeOnTheActiveDocument) {
    struct Case {
        bool units;
        const char* id;
        const char* change;
    } cases[] = {{false, "P", "label LBL-L1 field P"}, {true, "P_U", "label LBL-L1 units field P_U"}};
    for (const auto& c : cases) {
        // Emptied for each case, since the checks below read the first entry of a kind and would
        // otherwise find the previous case's.
        TheJournal().Clear();
        // The label lives on D1, but D2 is the active document: its batch takes the change.
        host.Activate(other);
        // Both records are edited in each round but a round sends only one of them, so the stored
        // values are checked after the loop, when both have been sent.
        label->fields["P"]->Edit().values["1"] = 20.0;
        label->unitsFields["P_U"]->EditUnits().units = "kPa";
        EXPECT_TRUE(Transmit(c.units, c.id).IsEmpty());
        // The two Changing entries are the mark and its removal; the whole batch must lie between
        // them.
        EXPECT_EQ(KindsAmong({"Changing", "Batch.Begin", "Batch.AddChange", "Batch.Commit", "Change.Applied"}),
                  (std::vector<std::string>{"Changing", "Batch.Begin", "Batch.AddChange", "Batch.Commit",
                                            "Change.Applied", "Changing"}))
            << c.id;
        EXPECT_EQ(TheJournal().OfKind("Batch.Commit").at(0)["document"], "D2");
        EXPECT_EQ(TheJournal().OfKind("Batch.Commit").at(0)["changes"], "1");
        EXPECT_EQ(TheJournal().OfKind("Batch.AddChange").at(0)["change"], c.change);
        EXPECT_FALSE(label->changing);
        EXPECT_TRUE(Reports().empty());
    }
    EXPECT_TRUE(VarEqual(label->fields["P"]->Stored().values["1"], 20.0));
    EXPECT_EQ(label->unitsFields["P_U"]->StoredUnits().units, "kPa");
}

TEST_F(TransmitChangeTest, FailureAfterMarkingIsReportedOnceAndClearsTheMark) {
    // The active document has no record: the batch cannot be had.
    auto stray = MakeRef<RefDocument>();
    // The field is found and the label marked before the batch is looked up, so this failure comes
    // while the mark is set.
    host.app->activeDocument = stray;
    Transmit(false, "P");
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0]["procedure"], "RU380Labels::TransmitChange");
    EXPECT_EQ(Reports()[0]["number"], "91");
    EXPECT_FALSE(label->changing);
    // The trap reports first and the mark is cleared after it, so the second Changing entry
    // follows the report.
    EXPECT_EQ(KindsAmong({"Changing", "ReportError"}),
              (std::vector<std::string>{"Changing", "ReportError", "Changing"}));
}

TEST_F(TransmitChangeTest, UnknownFieldIsReportedWithHelpBeforeAnyMark) {
    // Call 1 fetches the field record, ahead of the mark. The help file and context must come
    // through unchanged, as this trap takes them from the failure.
    TheFaults().FailCall(1, Failure(9, "LabelRecord", "no such field", "labels.hlp", 77));
    Transmit(false, "P");
    TheFaults().Disarm();
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0]["helpFile"], "labels.hlp");
    EXPECT_EQ(Reports()[0]["helpContext"], "77");
    EXPECT_TRUE(TheJournal().OfKind("Changing").empty());

    TheJournal().Clear();
    // Here no fault is armed: the label has no units field of this name, and the lookup itself
    // raises 9.
    Transmit(true, "NOPE");
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0]["number"], "9");
    EXPECT_TRUE(TheJournal().OfKind("Changing").empty());
}

TEST(TransmitChangeSweep, EveryFailingCallEndsWithNoLabelMarked) {
    std::unique_ptr<ReferenceHost> h;
    std::unique_ptr<World> w;
    Ref<RefItemRecord> label;
    const auto result = Sweep(
        [&] {
            w.reset();
            // The record and the world belong to the old host, so both are let go before a new
            // host takes its place.
            label.Release();
            h = std::make_unique<ReferenceHost>();
            w = std::make_unique<World>(*h);
            w->AddLabel("L1", 16.0);
            label = h->RecordOf(h->app->FindObject("L1"));
            // An edit that is not yet stored; a completed commit is what brings 17.0 into the
            // stored values.
            label->fields["P"]->Edit().values["1"] = 17.0;
            UnloadErrorService();
            TheJournal().Clear();
        },
        [&](uint64_t n) {
            bool units = false;
            std::string id = "P";
            EXPECT_NO_THROW(TransmitChange(h->app, h->server, label, units, id)) << "run " << n;
            const std::string member = TheFaults().ReachedMember();
            EXPECT_LE(TheJournal().OfKind("ReportError").size(), 1u) << "run " << n << " at " << member;
            // Only a failing reset of the mark itself can leave it set.
            EXPECT_TRUE(!label->changing || member == "LabelRecord.Changing") << "run " << n << " at " << member;
            // If the failing call was never reached, the run went through undisturbed and the edit
            // must have been stored.
            if (!TheFaults().Reached()) {
                EXPECT_TRUE(VarEqual(label->fields["P"]->Stored().values["1"], 17.0));
            }
        });
    // Makes sure that the sweep really got through several calls and did not pass for lack of
    // runs.
    EXPECT_GT(result.runs, 5u);
    label.Release();
    w.reset();
    h.reset();
}

}  // namespace labels_test
}  // namespace
}  // namespace ru380labels
