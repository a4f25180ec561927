// Settings read and written through the on-disk registry, against raw SQLite statements kept
// prepared on a store file of the same shape: a point read of the same row, and an upsert in
// its own immediate transaction with the same journal and synchronisation. Writes are measured
// twice: on the disk, where each is bound by its flushes, and with both stores on tmpfs, where a
// flush costs nothing and what is left is the work of the store and of SQLite; there also against
// the raw probe read and upsert that a settings write comes down to.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "RU380Labels/host/Platform.h"
#include "RU380Labels/reference_host/Journal.h"
#include "RU380Labels/reference_host/ReferencePlatform.h"
#include "RU380Labels/reference_host/registry/ReferenceRegistry.h"
#include "RU380Labels/reference_host/registry/SqliteRegistryStore.h"
#include "RU380Labels/settings/Settings.h"

namespace {

using namespace ru380labels;
namespace fs = std::filesystem;

std::string Folded(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Two store files in a scratch folder: one behind the settings, one for the raw statements.
struct Stores {
    fs::path folder;
    Ref<reference::ReferenceRegistry> registry;
    sqlite3* raw = nullptr;
    sqlite3_stmt *read = nullptr, *begin = nullptr, *upsert = nullptr, *commit = nullptr;
    Settings settings;

    explicit Stores(const fs::path& parent) {
        folder = parent / ("ru380_settings_bench_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        auto platform = MakeRef<reference::ReferencePlatform>();
        host::InstallPlatform(platform);
        registry = reference::MakeDiskRegistry((folder / "settings.db").string());
        host::InstallRegistry(registry);
        settings.SetStockpileHeight(150);
        {
            // The raw file is made by the store itself, so its tables and header are the same.
            reference::SqliteRegistryStore shape((folder / "raw.db").string(), reference::SqliteRegistryStore::Mode::Create);
            bool created = false;
            shape.CreateKey(Settings::kStockpileKey, created);
        }
        Check(sqlite3_open_v2((folder / "raw.db").c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr));
        sqlite3_busy_timeout(raw, reference::SqliteRegistryStore::kBusyTimeoutMs);
        Check(sqlite3_exec(raw, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr));
        Prepare("SELECT type, data FROM reg_values WHERE key = ?1 AND folded_name = ?2", read);
        Prepare("BEGIN IMMEDIATE", begin);
        Prepare("INSERT INTO reg_values (key, folded_name, name, type, data) VALUES (?1, ?2, ?3, ?4, ?5)"
                " ON CONFLICT (key, folded_name) DO UPDATE SET type = excluded.type, data = excluded.data",
                upsert);
        Prepare("COMMIT", commit);
        RawWrite(150);
    }
    ~Stores() {
        for (auto* s : {read, begin, upsert, commit}) sqlite3_finalize(s);
        sqlite3_close(raw);
        host::InstallRegistry({});
        registry.Release();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    void Check(int rc) {
        if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
            throw std::runtime_error(std::string("raw store: ") + sqlite3_errstr(rc));
    }
    void Prepare(const char* sql, sqlite3_stmt*& stmt) { Check(sqlite3_prepare_v2(raw, sql, -1, &stmt, nullptr)); }

    int32_t RawRead() {
        const std::string key = Folded(Settings::kStockpileKey), name = "height";
        sqlite3_bind_text(read, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(read, 2, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        int32_t value = -1;
        if (sqlite3_step(read) == SQLITE_ROW && sqlite3_column_int64(read, 0) == host::reg::REG_DWORD) {
            const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(read, 1));
            const std::vector<uint8_t> data(bytes, bytes + sqlite3_column_bytes(read, 1));
            if (data.size() == 4) value = data[0] | data[1] << 8 | data[2] << 16 | data[3] << 24;
        }
        sqlite3_reset(read);
        return value;
    }

    void RawWrite(int32_t value) {
        const std::string key = Folded(Settings::kStockpileKey), folded = "height", name = "Height";
        const auto u = static_cast<uint32_t>(value);
        const std::vector<uint8_t> data{uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
        Check(sqlite3_step(begin));
        sqlite3_reset(begin);
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(upsert, 2, folded.data(), static_cast<int>(folded.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(upsert, 3, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(upsert, 4, host::reg::REG_DWORD);
        sqlite3_bind_blob(upsert, 5, data.data(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
        Check(sqlite3_step(upsert));
        sqlite3_reset(upsert);
        Check(sqlite3_step(commit));
        sqlite3_reset(commit);
    }
};

Stores& TheStores() {
    static Stores stores(fs::temp_directory_path());
    host::InstallRegistry(stores.registry);
    return stores;
}

constexpr const char* kTmpfs = "/dev/shm";

bool TmpfsAvailable() {
    struct statfs info {};
    constexpr long kTmpfsMagic = 0x01021994;
    return ::statfs(kTmpfs, &info) == 0 && static_cast<long>(info.f_type) == kTmpfsMagic;
}

Stores* TheTmpfsStores() {
    if (!TmpfsAvailable()) return nullptr;
    static Stores stores(kTmpfs);
    host::InstallRegistry(stores.registry);
    return &stores;
}

void BM_Settings_Read(benchmark::State& state) {
    auto& s = TheStores();
    for (auto _ : state) benchmark::DoNotOptimize(s.settings.StockpileHeight());
    if (s.settings.StockpileHeight() != 150) state.SkipWithError("the setting did not read back");
}

void BM_Settings_RawRead(benchmark::State& state) {
    auto& s = TheStores();
    for (auto _ : state) benchmark::DoNotOptimize(s.RawRead());
    if (s.RawRead() != 150) state.SkipWithError("the raw row did not read back");
}

void SettingsWrite(benchmark::State& state, Stores& s) {
    int32_t value = 150;
    size_t n = 0;
    for (auto _ : state) {
        s.settings.SetStockpileHeight(value ^= 1);
        // Every write is journalled; keep the journal from growing without bound.
        if (++n % 4096 == 0) reference::TheJournal().Clear();
    }
    reference::TheJournal().Clear();
    s.settings.SetStockpileHeight(150);
    if (s.settings.StockpileHeight() != 150) state.SkipWithError("the setting was not written");
}

void RawWrite(benchmark::State& state, Stores& s) {
    int32_t value = 150;
    for (auto _ : state) s.RawWrite(value ^= 1);
    s.RawWrite(150);
    if (s.RawRead() != 150) state.SkipWithError("the raw row was not written");
}

// What a settings write asks of the store: a probe of the value (its answer decides whether to
// write), then the upsert; each of the two is a transaction with its own file lock.
void RawProbeWrite(benchmark::State& state, Stores& s) {
    int32_t value = 150;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.RawRead());
        s.RawWrite(value ^= 1);
    }
    s.RawWrite(150);
}

void BM_Settings_WriteDisk(benchmark::State& state) { SettingsWrite(state, TheStores()); }
void BM_Settings_RawWriteDisk(benchmark::State& state) { RawWrite(state, TheStores()); }

void BM_Settings_Write(benchmark::State& state) {
    if (auto* s = TheTmpfsStores()) return SettingsWrite(state, *s);
    state.SkipWithError("no tmpfs at /dev/shm");
}
void BM_Settings_RawWrite(benchmark::State& state) {
    if (auto* s = TheTmpfsStores()) return RawWrite(state, *s);
    state.SkipWithError("no tmpfs at /dev/shm");
}
void BM_Settings_RawProbeWrite(benchmark::State& state) {
    if (auto* s = TheTmpfsStores()) return RawProbeWrite(state, *s);
    state.SkipWithError("no tmpfs at /dev/shm");
}

}  // namespace

BENCHMARK(BM_Settings_Read)->UseRealTime();
BENCHMARK(BM_Settings_RawRead)->UseRealTime();
BENCHMARK(BM_Settings_Write)->UseRealTime();
BENCHMARK(BM_Settings_RawWrite)->UseRealTime();
BENCHMARK(BM_Settings_RawProbeWrite)->UseRealTime();
BENCHMARK(BM_Settings_WriteDisk)->UseRealTime();
BENCHMARK(BM_Settings_RawWriteDisk)->UseRealTime();
