// The data store's cost: a commit of one field and Set Case over 10,000 labels with every commit
// kept in SQLite, each against the same SQLite writes made directly (one transaction of the same
// rows and texts on a file of the same layout, prepared statements, full sync); and loading a
// plant of 100,000 labels with 100,000 stored changes laid over it, against loading it alone.
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "CommandBench.h"
#include "RU380Labels/reference_host/Clients.h"
#include "RU380Labels/reference_host/DataStore.h"
#include "RU380Labels/reference_host/PlantFile.h"

namespace {

using namespace ru380labels;
using namespace ru380labels::bench;

// A scratch folder for the benchmark's files, removed at the end.
struct Scratch {
    std::string path;
    Scratch() {
        // mkdtemp overwrites the six X's in place, so the pattern must be a writable array;
        // afterwards it holds the folder's real name.
        char pattern[] = "/tmp/ru380-bench-store-XXXXXX";
        path = mkdtemp(pattern) ? pattern : "/tmp";
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string File(const std::string& name) const { return path + "/" + name; }
};

Scratch& TheScratch() {
    // Made on the first call and destroyed after main returns, so the folder outlasts the worlds
    // and connections the benchmarks keep in local variables.
    static Scratch scratch;
    return scratch;
}

// A world of its own with a store attached, so that the other benchmarks' worlds keep none.
struct StoredWorld {
    std::unique_ptr<LabelWorld> world;
    std::string file;
    // The old file goes first: the library may call a benchmark function several times to settle
    // its iteration count, and each call must start from an empty store. The store is attached
    // last, once the world's labels exist.
    explicit StoredWorld(int labels, const std::string& name) : file(TheScratch().File(name)) {
        std::filesystem::remove(file);
        world = std::make_unique<LabelWorld>(labels);
        AttachDataStore(world->host, file);
    }
};

// The same writes made directly: a file of the data store's layout, its statements prepared once.
class DirectWrites {
public:
    explicit DirectWrites(const std::string& file) {
        // DataStore itself creates the tables, so the layout cannot drift from the one it uses.
        // Its inner scope closes it before the plain connection opens, which has no
        // SQLITE_OPEN_CREATE and so needs the file to exist.
        std::filesystem::remove(file);
        { DataStore made(file); }
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        // The synchronous setting belongs to a connection, not to the file, so it has to be given
        // here whatever the store set on its own.
        sqlite3_exec(db_, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        Prepare(begin_, "BEGIN IMMEDIATE");
        Prepare(commit_, "COMMIT");
        // The first write of a key inserts its row and later ones overwrite it, so the table does
        // not grow with the iterations. The conflict clause needs a unique key over exactly these
        // three columns.
        Prepare(field_, "INSERT INTO fields (label, field, units, state) VALUES (?1, ?2, 0, ?3)"
                        " ON CONFLICT (label, field, units) DO UPDATE SET state = excluded.state");
        Prepare(case_, "INSERT INTO cases (label, case_id) VALUES (?1, ?2)"
                       " ON CONFLICT (label) DO UPDATE SET case_id = excluded.case_id");
    }
    ~DirectWrites() {
        // Statements go before the connection: sqlite3_close refuses to close while one is still
        // unfinalized. Finalizing a null statement does nothing.
        for (auto* s : {begin_, commit_, field_, case_}) sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    void Begin() { Step(begin_); }
    void Commit() { Step(commit_); }
    void Field(const std::string& label, const std::string& field, const std::string& state) {
        Bind(field_, 1, label);
        Bind(field_, 2, field);
        Bind(field_, 3, state);
        Step(field_);
    }
    void Case(const std::string& label, const std::string& caseId) {
        Bind(case_, 1, label);
        Bind(case_, 2, caseId);
        Step(case_);
    }

private:
    void Prepare(sqlite3_stmt*& s, const char* sql) { sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr); }
    static void Bind(sqlite3_stmt* s, int i, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so a caller may pass a temporary, as
        // BM_DirectWritesOfOneField does with its encoded field.
        sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    static void Step(sqlite3_stmt* s) {
        sqlite3_step(s);
        // A stepped statement takes no new bindings until it is reset. The reset keeps the old
        // bindings, which is why Field and Case bind every parameter each time.
        sqlite3_reset(s);
    }
    sqlite3* db_ = nullptr;
    sqlite3_stmt *begin_ = nullptr, *commit_ = nullptr, *field_ = nullptr, *case_ = nullptr;
};

void BM_KeptCommitOfOneField(benchmark::State& state) {
    StoredWorld w(100, "field.db");
    JournalMute mute;
    auto& host = w.world->host;
    const auto document = host.RecordOf(w.world->document);
    const auto field = host.RecordOf(w.world->labels[7])->fields.begin()->second;
    double value = 0;
    for (auto _ : state) {
        document->Begin();
        // The value goes 1, 2, 3 and so on, so each commit carries a text different from the one
        // before. Edit comes between Begin and AddChange, so the change is handed over with the
        // new value already in place.
        field->Edit().values["1"] = Variant(value += 1);
        Variant unused;
        document->AddChange(field, unused);
        document->Commit();
    }
    if (!(field->Stored().values.at("1") == Variant(value))) state.SkipWithError("the field did not get the value");
}

void BM_DirectWritesOfOneField(benchmark::State& state) {
    DirectWrites direct(TheScratch().File("direct-field.db"));
    FieldState f = PressureField(7);
    double value = 0;
    for (auto _ : state) {
        f.values["1"] = Variant(value += 1);
        direct.Begin();
        // The encoding is done inside the timed loop, so the figure covers making the text as well
        // as writing it.
        direct.Field("LBL-7", f.id, EncodeKeptField(f));
        direct.Commit();
    }
}

// Shared by the runs with and without a store, so both are timed over the same selection and the
// same sequence of cases. `timed` gets the id of the case to set.
template <class Timed>
void CaseRun(benchmark::State& state, LabelWorld& w, Timed&& timed) {
    JournalMute mute;
    w.Use();
    w.SelectAll();
    bool second = false;
    for (auto _ : state) {
        // The first pass sets case 2, the next case 3, and so on in turn, so every pass really
        // changes every label instead of setting a case it already has.
        second = !second;
        timed(second ? "2" : "3");
    }
    // `second` still holds the last pass's choice: after an odd number of passes every label must
    // have case 2, after an even number case 3.
    for (const auto& label : w.labels)
        if (w.host.RecordOf(label)->caseId != (second ? "2" : "3")) {
            state.SkipWithError("a label did not get the case");
            break;
        }
    // With 10,000 labels and a measured 50 ms a pass, the counter shows 0.05 s / (10,000 * 1e-6) =
    // 5 microseconds per label.
    PerItem(state, "us_per_label", static_cast<double>(w.labels.size()), 1e-6);
}

void BM_KeptSetCase(benchmark::State& state) {
    StoredWorld w(static_cast<int>(state.range(0)), "setcase.db");
    auto& world = *w.world;
    CaseRun(state, world, [&](const char* caseId) {
        // Both steps must be queued before the command runs, because its window is answered inside
        // RunCommand, and in this order: the case is chosen, then OK pressed.
        world.platform->Queue(kCaseSelectorWindow, UserStep{"choose", "", caseId});
        world.platform->Queue(kCaseSelectorWindow, UserStep{"press", "", "OK"});
        RunCommand(world.host, "RU380Labels.CaseSelect");
    });
}

// The command without a store, on a world of the same size: what the store adds is the difference.
void BM_SetCaseInMemory(benchmark::State& state) {
    // A new world rather than the shared one of WorldOf, so this run starts from the same state as
    // the stored one.
    LabelWorld world(static_cast<int>(state.range(0)));
    CaseRun(state, world, [&](const char* caseId) {
        world.platform->Queue(kCaseSelectorWindow, UserStep{"choose", "", caseId});
        world.platform->Queue(kCaseSelectorWindow, UserStep{"press", "", "OK"});
        RunCommand(world.host, "RU380Labels.CaseSelect");
    });
}

void BM_DirectWritesOfCases(benchmark::State& state) {
    const int labels = static_cast<int>(state.range(0));
    DirectWrites direct(TheScratch().File("direct-cases.db"));
    std::vector<std::string> ids;
    // The ids match those LabelWorld gives its labels, and are built ahead so that the loop times
    // only the writes.
    for (int i = 0; i < labels; ++i) ids.push_back("LBL-" + std::to_string(i));
    bool second = false;
    for (auto _ : state) {
        second = !second;
        direct.Begin();
        // All rows share one transaction, so the cost of a commit is spread over all the labels.
        for (const auto& id : ids) direct.Case(id, second ? "2" : "3");
        direct.Commit();
    }
    PerItem(state, "us_per_label", labels, 1e-6);
}

// The plant of PlantLoad_bench's shape: labels of a tag, a real value with its units and a text.
std::string PlantText(int labels) {
    std::string t = R"({"title": "Generated", "cases": [{"id": 1, "name": "Design"}], "documents": [)"
                    R"({"name": "PID-1", "id": "DOC-1", "defaultCase": "1", "sheets": [{"name": "Sheet1", "labels": [)";
    for (int i = 0; i < labels; ++i) {
        const std::string n = std::to_string(i);
        // Labels lie 400 to a row: label 1234 is at 34, 3 with a FLOW value of 617. The
        // std::string wrapper is needed because two string literals cannot be joined with +.
        t += (i ? "," : "") + std::string(R"({"name":"L)") + n + R"(","serverId":"LBL-)" + n + R"(","at":[)" +
             std::to_string(i % 400) + "," + std::to_string(i / 400) +
             R"(],"textBoxes":[{"field":{"id":"TAG","dataType":8,"value":"T-)" + n +
             R"("}},{"field":{"id":"FLOW","dataType":5,"value":)" + std::to_string(i * 0.5) +
             R"(,"format":"0.0","unitsFieldId":"FLOW_U"}},{"units":{"id":"FLOW_U","units":"m3/h","unitsList":["m3/h","l/s"]}},{"text":"Line"}]})";
    }
    // Closes, from the inside out, the labels, the sheet, the sheets, the document, the documents
    // and the plant.
    return t + "]}]}]}";
}

constexpr int kLoadLabels = 100000;

void BM_LoadPlantAlone(benchmark::State& state) {
    const std::string text = PlantText(kLoadLabels);
    for (auto _ : state) {
        // The host is made and released within the timing here and in the run with stored changes,
        // so that cost cancels out when the two are compared.
        ReferenceHost host;
        LoadPlantText(host, text, "bench.json");
        benchmark::DoNotOptimize(host.server->itemRecords.size());
    }
}

// Every label's value field changed once: 100,000 stored changes.
void BM_LoadPlantWithStoredChanges(benchmark::State& state) {
    const std::string text = PlantText(kLoadLabels);
    const std::string file = TheScratch().File("load.db");
    std::filesystem::remove(file);
    {
        JournalMute mute;
        ReferenceHost host;
        LoadPlantText(host, text, "bench.json");
        AttachDataStore(host, file);
        const auto document = host.server->FindDocumentRecord("DOC-1");
        document->Begin();
        for (const auto& record : host.server->itemRecords) {
            // Only label 3 is generated with 1.5 already (3 * 0.5); its change is added like the
            // others, and the count below expects it too.
            record->fields.find("FLOW")->second->Edit().values["1"] = Variant(1.5);
            Variant unused;
            document->AddChange(record->fields.find("FLOW")->second, unused);
        }
        document->Commit();
        // Counting through a second DataStore reads what reached the file. An error set here,
        // before the loop, keeps the loop from running at all.
        if (DataStore(file).Count() != kLoadLabels) state.SkipWithError("the changes were not all stored");
    }
    for (auto _ : state) {
        ReferenceHost host;
        LoadPlantText(host, text, "bench.json");
        // Attached after the load, since the stored changes are laid over records that must
        // already exist.
        AttachDataStore(host, file);
        benchmark::DoNotOptimize(host.server->itemRecords.size());
    }
}

}  // namespace

BENCHMARK(BM_KeptCommitOfOneField)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectWritesOfOneField)->Unit(benchmark::kMillisecond);
// The argument arrives as state.range(0), the number of labels; the three case benchmarks must
// share it for their us_per_label to be comparable.
BENCHMARK(BM_KeptSetCase)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetCaseInMemory)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectWritesOfCases)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPlantAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPlantWithStoredChanges)->Unit(benchmark::kMillisecond);
