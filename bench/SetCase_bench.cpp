// Set Case over 1,000 to 100,000 selected labels, against the same batch made directly on the
// reference records: each label given the case and added to one batch, the batch committed.
#include "CommandBench.h"
#include "RU380Labels/reference_host/Clients.h"

namespace {

using namespace ru380labels;
using namespace ru380labels::bench;

// Each run gives every label the other of two cases, so every run changes them all.
template <class Timed>
void CaseRun(benchmark::State& state, Timed&& timed) {
    const int labels = static_cast<int>(state.range(0));
    auto& w = WorldOf(labels);
    JournalMute mute;
    w.SelectAll();
    bool second = false;
    for (auto _ : state) {
        second = !second;
        timed(w, second ? "2" : "3");
    }
    for (const auto& label : w.labels)
        if (w.host.RecordOf(label)->caseId != (second ? "2" : "3")) {
            state.SkipWithError("a label did not get the case");
            break;
        }
    PerItem(state, "us_per_label", labels, 1e-6);
}

void BM_SetCase(benchmark::State& state) {
    CaseRun(state, [](LabelWorld& w, const char* caseId) {
        w.platform->Queue(kCaseSelectorWindow, UserStep{"choose", "", caseId});
        w.platform->Queue(kCaseSelectorWindow, UserStep{"press", "", "OK"});
        RunCommand(w.host, "RU380Labels.CaseSelect");
    });
}

void BM_SetCaseDirect(benchmark::State& state) {
    CaseRun(state, [](LabelWorld& w, const char* caseId) {
        const auto document = w.host.RecordOf(w.document);
        document->Begin();
        for (const auto& object : w.host.app->selectSet->items) {
            const auto record = TryCastRef<RefItemRecord>(w.host.server->objectMap->Find(object.Identity()));
            if (!record || record->kind != host::kKindLabel) continue;
            record->SetCase(caseId);
            Variant unused;
            document->AddChange(record, unused);
        }
        document->Commit();
    });
}

}  // namespace

BENCHMARK(BM_SetCase)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetCaseDirect)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);
