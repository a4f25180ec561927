// Loading plants of 1,000 to 100,000 labels (four text boxes each, as scripts/make-plant writes
// them): the time per label stays flat when loading is linear in the labels.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>
#include <string>

#include "RU380Labels/reference_host/PlantFile.h"

namespace {

using namespace ru380labels::reference;

std::string PlantText(int labels) {
    const int sheets = labels / 500 > 0 ? labels / 500 : 1;
    std::string t = R"({"title": "Generated", "cases": [{"id": 1, "name": "Design"}], "documents": [)"
                    R"({"name": "PID-1", "id": "DOC-1", "defaultCase": "1", "sheets": [)";
    for (int s = 0; s < sheets; ++s) {
        t += (s ? ",{" : "{") + std::string(R"("name": "Sheet)") + std::to_string(s + 1) + R"(", "labels": [)";
        for (int i = s; i < labels; i += sheets) {
            const std::string n = std::to_string(i);
            t += (i == s ? "" : ",") + std::string(R"({"name":"L)") + n + R"(","serverId":"LBL-)" + n + R"(","at":[)" +
                 std::to_string(i % 400) + "," + std::to_string(i / 400) +
                 R"(],"textBoxes":[{"field":{"id":"TAG","dataType":8,"value":"T-)" + n +
                 R"("}},{"field":{"id":"FLOW","dataType":5,"value":)" + std::to_string(i * 0.5) +
                 R"(,"format":"0.0","unitsFieldId":"FLOW_U"}},{"units":{"id":"FLOW_U","units":"m3/h","unitsList":["m3/h","l/s"]}},{"text":"Line"}]})";
        }
        t += "]}";
    }
    return t + "]}]}";
}

void PerLabel(benchmark::State& state, int labels) {
    state.SetItemsProcessed(state.iterations() * labels);
    state.counters["us_per_label"] =
        benchmark::Counter(labels * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The load alone: a fresh host is made, and the loaded one released, outside the timing. Each load
// starts on a heap handed back to the system, as a run's load does at every size: without it a small
// plant's loads reuse the pages of the one before, and a large plant's one load per run pays for
// fresh pages alone.
void BM_LoadPlant(benchmark::State& state) {
    const int labels = static_cast<int>(state.range(0));
    const std::string text = PlantText(labels);
    auto host = std::make_unique<ReferenceHost>();
    malloc_trim(0);
    for (auto _ : state) {
        LoadPlantText(*host, text, "bench.json");
        benchmark::DoNotOptimize(host->server->itemRecords.size());
        state.PauseTiming();
        host.reset();
        host = std::make_unique<ReferenceHost>();
        malloc_trim(0);
        state.ResumeTiming();
    }
    PerLabel(state, labels);
}
// Two seconds at each size, so that the largest plant is loaded more than once in a run.
BENCHMARK(BM_LoadPlant)->RangeMultiplier(10)->Range(1000, 100000)->MinTime(2)->Unit(benchmark::kMillisecond);

// A fresh host made, loaded and released, as a run of labelhost does it, on a heap handed back to
// the system as above.
void BM_LoadAndReleasePlant(benchmark::State& state) {
    const int labels = static_cast<int>(state.range(0));
    const std::string text = PlantText(labels);
    malloc_trim(0);
    for (auto _ : state) {
        {
            ReferenceHost host;
            LoadPlantText(host, text, "bench.json");
            benchmark::DoNotOptimize(host.server->itemRecords.size());
        }
        state.PauseTiming();
        malloc_trim(0);
        state.ResumeTiming();
    }
    PerLabel(state, labels);
}
BENCHMARK(BM_LoadAndReleasePlant)->RangeMultiplier(10)->Range(1000, 100000)->MinTime(2)->Unit(benchmark::kMillisecond);

}  // namespace
