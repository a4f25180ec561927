/*
 * Checks the data store against the reference host: what is committed must be found again by a new
 * host that loads the same sample plant and attaches the same file. The encoding tests need no
 * file and turn a field state into text and back. The others build on a fixture that holds a
 * loaded host and a temporary folder, commit through a document's batch or the diagram service,
 * then start a second host on the file and compare. Failures are injected by call number, and the
 * last two tests fork real processes to kill a writer and to let two write at once.
 */
#include "RU380Labels/reference_host/DataStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
#include <random>

#include "RU380Labels/reference_host/DiagramService.h"
#include "RU380Labels/reference_host/PlantFile.h"
#include "RU380Labels/reference_host/registry/RegistryTestSupport.h"
#include "RU380Labels/reference_host/registry/SqliteRegistryStore.h"
#include "RU380Labels/reference_host/testing/HostTest.h"

namespace ru380labels::reference {
namespace {

// The tests rely on labels, fields, cases and values of this sample plant, so a change to it can
// break the expected numbers below.
const std::string kPlant = std::string(RU380_SOURCE_DIR) + "/samples/plant.json";

// Reads in binary so that two results can be compared byte for byte. A file that cannot be opened
// reads as an empty string.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Goes to the file past the DataStore, to plant rows or settings the store would not write itself.
// sqlite3_open makes a missing file, which is how the foreign database below comes about.
// ASSERT_EQ needs a function returning void, and a failed one leaves only this helper, not the
// calling test.
void Sql(const std::string& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Turns an expected Failure into its description for comparing with the full message. Other
// exception types pass through and fail the test, and the closing text makes a comparison fail
// when nothing was raised.
std::string FailureOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Failure& e) {
        return e.Description();
    }
    return "(no failure)";
}

// Encodes a field, decodes it onto a fresh state and compares member by member, once for each kind
// of value.
TEST(DataStoreEncoding, EveryValueAFieldCanHoldReadsBackAsTheVeryValue) {
    // Mixes what text formats tend to trip over: quotes, markup, the end of a CDATA section,
    // characters of two to four bytes, control characters. The NUL is appended as a string of
    // length 1, because a NUL inside the literal would end the conversion from a char pointer and
    // lose the rest.
    const std::string hostile = "\"quoted\" <b>markup</b> ]]> &amp; Ünïcødé ✓ 𝄞 \t\r\n" + std::string(1, '\0') + "after NUL";
    // The type counts as much as the number: an int32 7, an int16 7 and a real 7 must each come
    // back as what they were. 0.1 + 0.2 is not the double 0.3 and needs 17 digits to be read back
    // exactly.
    const Variant values[] = {
        Variant(),
        Variant(Null{}),
        Variant(true),
        Variant(false),
        Variant(int16_t{-32768}),
        Variant(int32_t{2147483647}),
        Variant(int32_t{7}),  // told apart from the int16 7 and the real 7
        Variant(int16_t{7}),
        Variant(7.0),
        Variant(0.1 + 0.2),
        Variant(-0.0),
        Variant(std::numeric_limits<double>::denorm_min()),
        Variant(1e308),
        Variant(std::numeric_limits<double>::infinity()),
        Variant(MakeDate(2026, 12, 25, 9, 15, 0)),
        Variant(std::string()),
        Variant(hostile),
        Variant(std::string(100000, 'x')),
    };
    for (const auto& v : values) {
        FieldState f;
        f.id = "F";
        f.values = {{"1", v}, {"2", Variant("other")}};
        f.format = "0.00 \"bar\"";
        f.descriptive1 = hostile;
        f.descriptive3 = "third";
        f.options = "a\r\nb";
        f.secure = true;
        f.hold = true;
        f.holdText = hostile;
        // The same value travels through a second member, so the typed encoding is checked outside
        // the values by case too.
        f.holdReasonId = v;
        FieldState back;
        back.id = "F";
        // The encoded text does not carry the name. Decoding lays the kept members over the state
        // it is given and must leave this one as it is.
        back.name = "kept from the plant";
        DecodeKeptField(EncodeKeptField(f), back);
        // Cut short because one of the values is 100000 characters long.
        SCOPED_TRACE(EncodeKeptField(f).substr(0, 200));
        EXPECT_TRUE(back.values.at("1") == v);
        EXPECT_TRUE(back.holdReasonId == v);
        EXPECT_TRUE(back.values.at("2") == Variant("other"));
        EXPECT_EQ(back.format, f.format);
        EXPECT_EQ(back.descriptive1, hostile);
        // Left unset above: an empty text between two filled ones must not take over a neighbour's
        // content.
        EXPECT_EQ(back.descriptive2, "");
        EXPECT_EQ(back.descriptive3, "third");
        EXPECT_EQ(back.options, "a\r\nb");
        EXPECT_EQ(back.holdText, hostile);
        EXPECT_TRUE(back.secure && back.hold && !back.locked);
        EXPECT_EQ(back.name, "kept from the plant");  // not a member an edit changes
    }
    // A NaN has no equal; it must stay a NaN all the same.
    FieldState f;
    f.values = {{"1", Variant(std::nan(""))}};
    FieldState back;
    DecodeKeptField(EncodeKeptField(f), back);
    EXPECT_TRUE(std::isnan(back.values.at("1").AsDouble()));
}

TEST(DataStoreEncoding, WhatCannotBeStoredOrReadIsRefusedByName) {
    FieldState bad;
    bad.id = "PDES";
    // The byte 0xFF occurs in no UTF-8 text. The refusal has to come on encoding and name the
    // field by its id.
    bad.values = {{"1", Variant(std::string("\xff\xfe"))}};
    EXPECT_EQ(FailureOf([&] { EncodeKeptField(bad); }), "field PDES holds a text that is not UTF-8 and cannot be stored");

    FieldState good;
    const std::string kept = EncodeKeptField(good);
    // Each text has one fault, and the whole message is compared. 3000000000 is above the 32-bit
    // limit of 2147483647 and 40000 above the 16-bit limit of 32767, so both count as malformed
    // instead of wrapping. A real must be written as text, so the bare number 1.5 is refused, and
    // so is "1.5x" for its trailing letter.
    const struct {
        std::string text, why;
    } cases[] = {
        {"{", "a stored field cannot be read: [json.exception.parse_error.101] parse error at line 1, column 2: "
              "syntax error while parsing object key - unexpected end of input; expected string literal"},
        {"[]", "a stored field cannot be read: it has no values"},
        {R"({"values": {"1": ["double", "1.5x"]}})", "a stored field cannot be read: \"1.5x\" is not a real number"},
        {R"({"values": {"1": ["long", 3000000000]}})", "a stored field cannot be read: a value of type \"long\" is malformed"},
        {R"({"values": {"1": ["int16", 40000]}})", "a stored field cannot be read: a value of type \"int16\" is malformed"},
        {R"({"values": {"1": ["object"]}})", "a stored field cannot be read: a value of type \"object\" is malformed"},
        {R"({"values": {"1": ["double", 1.5]}})", "a stored field cannot be read: a real number is not written as text"},
        {R"({"values": {"1": 5}})", "a stored field cannot be read: a value is not [type, value]"},
        {R"({"values": {}})", "a stored field cannot be read: it has no format"},
    };
    for (const auto& c : cases) {
        FieldState f;
        // The state starts with a value that has to survive the refusal. The last case shows why:
        // its empty values are well formed and only the format is missing, so a decoder that
        // assigned members as it read would already have emptied this map.
        f.values = {{"1", Variant(1.0)}};
        EXPECT_EQ(FailureOf([&] { DecodeKeptField(c.text, f); }), c.why) << c.text;
        EXPECT_TRUE(f.values.at("1") == Variant(1.0)) << "a field read in part was changed: " << c.text;
    }
}

// Loads the sample plant into the host but attaches no store, so each test chooses when, and
// whether, its commits begin to reach the file.
class DataStoreTest : public HostTest {
protected:
    DataStoreTest() { LoadPlantFile(host, kPlant); }

    Ref<RefItemRecord> Label(const std::string& id) { return host.server->FindItemRecord(id); }
    // The label and the field must exist in the sample plant, as neither lookup is checked.
    Ref<RefFieldRecord> Field(const std::string& label, const std::string& id) { return Label(label)->fields.find(id)->second; }
    Ref<RefDocumentRecord> Document() { return host.server->FindDocumentRecord("DOC-0104"); }

    // One batch on the sample plant's document: the values given to the fields, then committed.
    void Commit(const std::vector<std::tuple<std::string, std::string, Variant>>& values) {
        const auto doc = Document();
        doc->Begin();
        for (const auto& [label, field, value] : values) {
            auto f = Field(label, field);
            // Changes the working copy only; Stored() keeps the old value until the commit
            // succeeds. The value goes under the label's case in force, which in the sample plant
            // is "1" for LBL-P4711 and "2" for LBL-H1007.
            f->Edit().values[Label(label)->EffectiveCase()] = value;
            Variant unused;
            doc->AddChange(f, unused);
        }
        doc->Commit();
    }

    // The host of a new start on the same file.
    struct Restart {
        // The plant has to be loaded first, because the stored changes are laid over it. The host
        // is a new one, so whatever differs from the plant afterwards can only have come from the
        // file.
        explicit Restart(const std::string& file) {
            LoadPlantFile(host, kPlant);
            stale = AttachDataStore(host, file);
        }
        ReferenceHost host;
        std::vector<std::string> stale;
        Variant Value(const std::string& label, const std::string& field) {
            const auto l = host.server->FindItemRecord(label);
            // The case in force may itself come from the store, so a kept case changes which value
            // is read here.
            return l->fields.find(field)->second->Stored().values.at(l->EffectiveCase());
        }
    };

    TempFolder folder;
    // Built from the folder, which must therefore stay declared before it.
    std::string file = folder.File("plant.db");
};

// Writes one change of each stored kind, by batch and by service request, and then looks for all
// of them in a new host.
TEST_F(DataStoreTest, CommitsCasesVisibilityAndUnitSetsAreThereAfterANewStart) {
    EXPECT_TRUE(AttachDataStore(host, file).empty());
    Commit({{"LBL-P4711", "PDES", Variant(17.5)}, {"LBL-H1007", "SERVICE", Variant("Standby")}});
    // A label in a batch brings its case and its edited fields, units fields included.
    const auto label = Label("LBL-P4711");
    // The edits are made before the batch begins. Adding the label below is what takes its new
    // case and its edited fields into the batch.
    label->SetCase("3");
    label->unitsFields.find("PDES_U")->second->EditUnits().units = "kPa";
    Field("LBL-P4711", "POWER")->Edit().hold = false;
    Document()->Begin();
    Variant unused;
    Document()->AddChange(label, unused);
    Document()->Commit();
    const auto service = InstalledDiagramService(host);
    service->Handle("DwgAppDiagram::HideLabels", R"(<HideLabels DocumentId="DOC-0104"><Label ServerReference="LBL-H1007"/></HideLabels>)");
    service->Handle("DwgAppDiagram::DiagramUnitSet", R"(<DiagramUnitSet DocumentId="DOC-0104" Name="US Customary"/>)");
    // The first commit put "Standby" into case 2, the case in force for LBL-H1007, so after this
    // copy case 3 must hold it as well.
    service->Handle("DwgAppDiagram::CopyLabelCase",
                    R"(<CopyLabelCase DocumentId="DOC-0104" LabelSymbolId="LBL-H1007" FromCaseId="2" ToCaseId="3"/>)");

    Restart again(file);
    EXPECT_TRUE(again.stale.empty());
    const auto p = again.host.server->FindItemRecord("LBL-P4711");
    EXPECT_EQ(p->caseId, "3");
    // Committed while the label was still in case 1; the later change to case 3 must leave the
    // value where it was.
    EXPECT_TRUE(p->fields.find("PDES")->second->Stored().values.at("1") == Variant(17.5));
    EXPECT_TRUE(p->fields.find("PDES")->second->Stored().values.at("2") == Variant(12.5));  // untouched cases stay
    EXPECT_EQ(p->unitsFields.find("PDES_U")->second->StoredUnits().units, "kPa");
    EXPECT_FALSE(p->fields.find("POWER")->second->Stored().hold);
    // Only the hold flag was edited, so the text that belongs to it has to remain.
    EXPECT_EQ(p->fields.find("POWER")->second->Stored().holdText, "Awaiting vendor data");
    const auto h = again.host.server->FindItemRecord("LBL-H1007");
    EXPECT_EQ(h->hiddenOn, std::set<std::string>{"DOC-0104"});
    EXPECT_TRUE(h->fields.find("SERVICE")->second->Stored().values.at("3") == Variant("Standby"));
    EXPECT_EQ(again.host.server->FindDocumentRecord("DOC-0104")->unitSet, "US Customary");
    // The drawing shows the kept data, and the hidden label is not drawn.
    const auto symbol = std::dynamic_pointer_cast<RefSymbol>(h->graphic.lock());
    EXPECT_TRUE(symbol->hidden);
    for (const auto& c : std::dynamic_pointer_cast<RefSymbol>(p->graphic.lock())->Children())
        if (auto tb = TryCastRef<RefTextBox>(c); tb && tb->name == "P4711 tag.PDES_U") {
            EXPECT_EQ(tb->text, "kPa");
        }

    // Shown again, it stays shown over the plant's own "hidden" from then on.
    InstalledDiagramService(again.host)->Handle("DwgAppDiagram::ShowLabels",
                                                R"(<ShowLabels DocumentId="DOC-0104"><Label ServerReference="LBL-H1007"/></ShowLabels>)");
    Restart third(file);
    EXPECT_TRUE(third.host.server->FindItemRecord("LBL-H1007")->hiddenOn.empty());
}

// A commit that cannot be written must leave three things alone: the bytes of the file, the stored
// data in memory, and what a new start reads.
TEST_F(DataStoreTest, AFailedCommitLeavesTheFileAndTheServerAsTheyWere) {
    AttachDataStore(host, file);
    Commit({{"LBL-P4711", "PDES", Variant(20.0)}});
    // Taken after a first successful commit, so that the file already holds a row the failing
    // batch would replace.
    const std::string before = FileBytes(file);
    // The second row of the batch fails, after the first was written inside the transaction.
    TheFaults().FailMemberCall("DataStore.WriteField", 2, Failure(-2147217900, "DataStore", "disk gone"));
    // Emptied so that the kinds compared below are those of the failing batch alone.
    TheJournal().Clear();
    EXPECT_EQ(FailureOf([&] { Commit({{"LBL-P4711", "PDES", Variant(30.0)}, {"LBL-H1007", "AREA", Variant(50.0)}}); }),
              "disk gone");
    TheFaults().Disarm();
    EXPECT_EQ(FileBytes(file), before);
    EXPECT_EQ(TheJournal().Kinds(), (std::vector<std::string>{"Batch.Begin", "Batch.AddChange", "Batch.AddChange",
                                                              "Batch.Commit", "Batch.Failed"}));
    EXPECT_EQ(TheJournal().OfKind("Batch.Failed").at(0).Text(), "Batch.Failed: document=PID-C01V04, changes=2, why=disk gone");
    EXPECT_TRUE(Field("LBL-P4711", "PDES")->Stored().values.at("1") == Variant(20.0));
    EXPECT_TRUE(Field("LBL-H1007", "AREA")->Stored().values.at("2") == Variant(42.5));
    // Counts the first commit only; the failed one must not be added.
    EXPECT_EQ(Document()->commits, 1);
    // A request of the diagram service that cannot be kept is rejected and changes nothing either.
    TheFaults().FailMemberCall("DataStore.WriteField", 1, Failure(-2147217900, "DataStore", "disk gone"));
    EXPECT_EQ(FailureOf([&] {
                  InstalledDiagramService(host)->Handle(
                      "DwgAppDiagram::CopyLabelCase",
                      R"(<CopyLabelCase DocumentId="DOC-0104" LabelSymbolId="LBL-P4711" FromCaseId="1" ToCaseId="3"/>)");
              }),
              "disk gone");
    TheFaults().Disarm();
    // Case 1 holds 20 by now, so a copy that had gone through would have put 20 into case 3. It
    // still holds the plant's 10.
    EXPECT_TRUE(Field("LBL-P4711", "PDES")->Stored().values.at("3") == Variant(10.0));
    EXPECT_EQ(FileBytes(file), before);
    Restart again(file);
    EXPECT_TRUE(again.Value("LBL-P4711", "PDES") == Variant(20.0));
    EXPECT_TRUE(again.Value("LBL-H1007", "AREA") == Variant(42.5));
}

TEST_F(DataStoreTest, ChangesForWhatThePlantNoLongerHasAreNamedAndKept) {
    AttachDataStore(host, file);
    Commit({{"LBL-P4711", "PDES", Variant(20.0)}});
    // Rows for a label, fields and a document the plant lacks, next to the one real commit. The
    // third column of the fields table tells a units field (1) from a value field (0), as the
    // expected lines show.
    Sql(file,
        "INSERT INTO fields VALUES ('LBL-GONE', 'TAG', 0, '{}'), ('LBL-P4711', 'NOFIELD', 0, '{}'),"
        " ('LBL-P4711', 'PDES_X', 1, '{}');"
        "INSERT INTO cases VALUES ('LBL-GONE', '2'); INSERT INTO visibility VALUES ('LBL-P4711', 'DOC-GONE', 1);"
        "INSERT INTO unit_sets VALUES ('DOC-GONE', 'SI')");
    // The order is part of what is checked: fields and units fields first, then cases, visibility
    // and unit sets.
    const std::vector<std::string> stale = {
        "label \"LBL-GONE\" field \"TAG\"",
        "label \"LBL-P4711\" field \"NOFIELD\"",
        "label \"LBL-P4711\" units field \"PDES_X\"",
        "the case of label \"LBL-GONE\"",
        "label \"LBL-P4711\" shown or hidden on document \"DOC-GONE\"",
        "the unit set of document \"DOC-GONE\"",
    };
    Restart again(file);
    EXPECT_EQ(again.stale, stale);
    EXPECT_TRUE(again.Value("LBL-P4711", "PDES") == Variant(20.0));
    // Seven is the committed PDES, the three stray field rows, and one stray row each for case,
    // visibility and unit set. Loading has removed none of them.
    EXPECT_EQ(DataStore(file).Count(), 7u);
    // A further start names the same lines again, since they stay in the file.
    EXPECT_EQ(Restart(file).stale, stale);
}

TEST_F(DataStoreTest, AFileThatIsNoDataStoreOfThisLayoutIsRefusedAndLeftAlone) {
    // Compares the bytes before and after the attempt, so a store that set up its tables before
    // looking at the file would be caught.
    const auto refused = [&](const std::string& path) {
        const std::string before = FileBytes(path);
        const std::string why = FailureOf([&] { DataStore store(path); });
        EXPECT_EQ(FileBytes(path), before) << path;
        return why;
    };
    const std::string foreign = folder.File("foreign.db");
    Sql(foreign, "CREATE TABLE songs (title TEXT)");
    EXPECT_EQ(refused(foreign), "The data store " + foreign +
                                    " cannot be used: it is a database of another kind, not a data store. The file was left unchanged.");
    const std::string settings = folder.File("settings.db");
    // A valid SQLite file written by this program's own settings store; it must be told apart from
    // a data store just like a stranger's.
    SqliteRegistryStore(settings, SqliteRegistryStore::Mode::Create);
    EXPECT_EQ(refused(settings), "The data store " + settings +
                                     " cannot be used: it is a database of another kind, not a data store. The file was left unchanged.");
    const std::string newer = folder.File("newer.db");
    DataStore{newer};
    // One above the layout this program writes, which is 1.
    Sql(newer, "PRAGMA user_version=2");
    EXPECT_EQ(refused(newer), "The data store " + newer +
                                  " cannot be used: it has layout version 2, newer than this program's (1). The file was left unchanged.");
    const std::string text = folder.File("notes.txt");
    // The temporary stream is flushed and closed at the end of the statement, before the file is
    // read and opened below.
    std::ofstream(text) << "not a database at all, but long enough to have a header of sorts............ ";
    EXPECT_EQ(refused(text), "The data store " + text +
                                 " cannot be used: setting up failed: file is not a database. The file was left unchanged.");
    // A folder has no bytes to compare, so only the message is checked here.
    EXPECT_EQ(FailureOf([&] { DataStore store(folder.Path()); }),
              "The data store " + folder.Path() + " cannot be used: it is not a regular file. The file was left unchanged.");
    EXPECT_EQ(FailureOf([] { DataStore store(""); }), "The data store  cannot be used: no file was given. The file was left unchanged.");
    if (::geteuid() != 0) {  // the superuser writes a file whatever its mode
        const std::string locked = folder.File("locked.db");
        DataStore{locked};
        ::chmod(locked.c_str(), 0444);
        EXPECT_EQ(refused(locked), "The data store " + locked +
                                       " cannot be used: it cannot be written (Permission denied). The file was left unchanged.");
    }
    // A new file in a folder not there yet: both are made.
    EXPECT_EQ(DataStore(folder.File("new/folder/plant.db")).Count(), 0u);
}

// Commits in a child process killed with SIGKILL at a random point: after each kill the file is
// intact, holds every commit the child had reported done, and each commit whole.
TEST_F(DataStoreTest, AProcessKilledDuringCommitsLosesNoAcknowledgedCommitAndLeavesTheFileIntact) {
    { DataStore{file}; }
    // The fixed seed repeats the same draws in each run; where a kill lands still depends on the
    // timing of the processes.
    std::mt19937 random(2612);
    const std::vector<std::string> labels = {"LBL-P4711", "LBL-H1007", "LBL-V4752", "LBL-PI4750"};
    int last = 0;  // the number of the last commit acknowledged by any child
    for (int kill = 0; kill < 40; ++kill) {
        int ack[2];
        ASSERT_EQ(::pipe(ack), 0);
        // The numbering goes on across the children, so a higher number means a later commit
        // whichever child made it.
        const int first = last + 1;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ack[0]);
            // The child builds a host of its own and opens the store after the fork, because an
            // SQLite connection must not be carried across one.
            ReferenceHost h;
            LoadPlantFile(h, kPlant);
            AttachDataStore(h, file);
            const auto doc = h.server->FindDocumentRecord("DOC-0104");
            // Has no end of its own: the child runs until it is killed, or leaves when it cannot
            // report.
            for (int n = first;; ++n) {
                // Each commit gives every label the commit's number as its case and as a value.
                doc->Begin();
                for (const auto& id : labels) {
                    const auto l = h.server->FindItemRecord(id);
                    // Neighbouring commits differ in the case: number 5 gives case 3, number 6
                    // gives case 1. A label with the case of one commit and the value of another
                    // would therefore show.
                    l->SetCase(std::to_string(n % 3 + 1));
                    // The key "n" is none of the plant's cases, so the number overwrites no real
                    // value.
                    l->fields.begin()->second->Edit().values["n"] = Variant(int32_t{n});
                    Variant unused;
                    doc->AddChange(l, unused);
                }
                doc->Commit();
                // Reported only after Commit has returned, which is what makes the commit
                // acknowledged. _exit ends the child without running the test framework's copy in
                // it.
                if (::write(ack[1], &n, sizeof n) != sizeof n) ::_exit(1);
            }
        }
        ::close(ack[1]);
        // Draws 0 to 5. The parent has closed its own writing end, so a read returns once the
        // child is gone instead of waiting for ever.
        const int wanted = static_cast<int>(random() % 6);  // 0: killed before its first acknowledgement
        int got = 0, n = 0;
        while (got < wanted && ::read(ack[0], &n, sizeof n) == sizeof n) ++got, last = n;
        // A pause of random length after an acknowledgement lands the kill anywhere in a commit.
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(random() % 8000);
        // Spins because a sleep may overrun by more than the pause itself, which is under 8
        // milliseconds.
        while (std::chrono::steady_clock::now() < until) {
        }
        ::kill(child, SIGKILL);
        // The child is reaped before the pipe is drained, so nothing can be added any more and
        // last ends as the final number it reported.
        int status = 0;
        ::waitpid(child, &status, 0);
        while (::read(ack[0], &n, sizeof n) == sizeof n) last = n;
        ::close(ack[0]);
        // An exit of its own would mean a failed commit or report, and the round would say nothing
        // about kills.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself in round " << kill;

        Restart after(file);  // refuses a damaged file
        // Taken from the first label; the others must hold the same number. 0 stands for no commit
        // kept yet, and then there is no case to compare either.
        int kept = 0;
        for (const auto& id : labels) {
            const auto l = after.host.server->FindItemRecord(id);
            const auto& values = l->fields.begin()->second->Stored().values;
            const int v = values.count("n") ? values.at("n").AsLong() : 0;
            if (id == labels.front()) kept = v;
            EXPECT_EQ(v, kept) << "a commit kept in part, round " << kill;
            if (kept) {
                EXPECT_EQ(l->caseId, std::to_string(kept % 3 + 1)) << id;
            }
        }
        // May be greater: a child killed between the end of a commit and its report leaves a
        // number nobody was told of.
        EXPECT_GE(kept, last) << "an acknowledged commit was lost in round " << kill;
        // Moves past such an unreported commit, so that the next child does not use its number
        // again.
        last = std::max(last, kept);
    }
    // More commits than rounds, so the kills did meet working writers.
    EXPECT_GT(last, 40);
}

TEST_F(DataStoreTest, TwoProcessesCommitToOneFileAndNeitherLosesACommit) {
    { DataStore{file}; }
    // Returns the child's id in the parent; the child itself does not return but ends with _exit.
    // The store made above is already closed, so no connection crosses the fork.
    const auto writer = [&](const std::string& label, const std::string& field) {
        const pid_t child = ::fork();
        if (child != 0) return child;
        int code = 0;
        // An exception must not unwind into the child's copy of the test framework. It becomes
        // exit code 1, which the parent checks.
        try {
            ReferenceHost h;
            LoadPlantFile(h, kPlant);
            AttachDataStore(h, file);
            const auto doc = h.server->FindDocumentRecord("DOC-0104");
            // Each process edits a field of a different label and loaded its plant before the
            // other's commits, so a store that wrote more than the changed field could undo the
            // other's work.
            const auto f = h.server->FindItemRecord(label)->fields.find(field)->second;
            for (int n = 1; n <= 60; ++n) {
                doc->Begin();
                f->Edit().values["count"] = Variant(int32_t{n});
                Variant unused;
                doc->AddChange(f, unused);
                doc->Commit();
            }
        } catch (...) {
            code = 1;
        }
        ::_exit(code);
    };
    const pid_t a = writer("LBL-P4711", "PDES"), b = writer("LBL-H1007", "AREA");
    for (const pid_t child : {a, b}) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Both counters must stand at 60, the last number each loop commits.
    Restart after(file);
    EXPECT_TRUE(after.host.server->FindItemRecord("LBL-P4711")->fields.find("PDES")->second->Stored().values.at("count") ==
                Variant(int32_t{60}));
    EXPECT_TRUE(after.host.server->FindItemRecord("LBL-H1007")->fields.find("AREA")->second->Stored().values.at("count") ==
                Variant(int32_t{60}));
}

}  // namespace
}  // namespace ru380labels::reference
