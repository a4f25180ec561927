// Label refresh over sheets of 1,000 to 100,000 labels of two fields each (a value field and its
// units field), against a direct loop that makes the same attach, refresh and detach calls.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

#include "fields/LabelUtilities.h"
#include "host/Platform.h"
#include "reference_host/Journal.h"
#include "reference_host/ReferenceHost.h"

namespace {

using namespace ru380labels;
using namespace ru380labels::reference;

struct Sheet {
    ReferenceHost host;
    Ref<RefDocument> document;
    std::vector<Ref<RefTextBox>> fields, units;

    explicit Sheet(int labels) {
        JournalMute mute;
        document = host.AddDocument("Bench", "DOC-BENCH");
        auto sheet = host.AddSheet(document, "Sheet 1");
        host.AddWindow(document, 0);
        host.RecordOf(document)->defaultCase = "1";
        for (int i = 0; i < labels; ++i) {
            auto label = host.AddLabel(sheet, "L" + std::to_string(i), "LBL-" + std::to_string(i));
            FieldState f;
            f.id = "PDES";
            f.dataType = host::datatype::Real;
            f.values["1"] = 16.0 + i % 100;
            f.format = "#,##0.0";
            f.unitsFieldId = "PDES_U";
            f.hold = i % 7 == 0;
            fields.push_back(host.AddFieldTextBox(label, f, {}));
            UnitsFieldState u;
            u.id = "PDES_U";
            u.units = "bar";
            units.push_back(host.AddUnitsTextBox(label, u, {}));
        }
    }
};

// One sheet per size, built once and made the current host before each benchmark uses it.
Sheet& SheetOf(int labels) {
    static std::map<int, std::unique_ptr<Sheet>> sheets;
    auto& s = sheets[labels];
    if (!s) s = std::make_unique<Sheet>(labels);
    host::InstallPlatform(s->host.platform);
    return *s;
}

host::LabelDisplayOptions Options() {
    host::LabelDisplayOptions o;
    o.DisplayUndefinedValue = o.DisplayHeldFlag = o.DisplaySecureFlag = host::kVariantTrue;
    return o;
}

void PerTextBox(benchmark::State& state, size_t textBoxes) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * textBoxes));
    state.counters["ns_per_text_box"] = benchmark::Counter(
        static_cast<double>(textBoxes) * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RefreshLabels(benchmark::State& state) {
    auto& sheet = SheetOf(static_cast<int>(state.range(0)));
    auto options = Options();
    // The journal takes a fixed number of entries per call, none per text box.
    TheJournal().Clear();
    RefreshLabels(sheet.host.server, sheet.document, options);
    state.counters["journal_entries_per_call"] = static_cast<double>(TheJournal().Size());
    TheJournal().Clear();
    JournalMute mute;
    for (auto _ : state) RefreshLabels(sheet.host.server, sheet.document, options);
    PerTextBox(state, sheet.fields.size() + sheet.units.size());
}

// The same walk written directly against the reference objects: every symbol of the sheet, every
// text box in it, recognised as the refresh does (value field first, reading the item filter and
// the identifier; then units field), then the same attach, refresh and detach calls. What
// RefreshLabels costs beyond this is reaching the same objects through the host interfaces.
bool DirectIs(const RefTextBox& textBox, const char* filter, std::string& id) {
    id.clear();
    const auto set = textBox.attributeSets.find("_SmartText");
    if (set == textBox.attributeSets.end()) return false;
    const auto& values = set->second->values;
    const auto itemFilter = values.find("ItemFilter");
    if (itemFilter == values.end() || CStr(itemFilter->second) != filter) return false;
    const auto idValue = values.find("Id");
    if (idValue != values.end()) id = CStr(idValue->second);
    return true;
}

void BM_DirectLoop(benchmark::State& state) {
    auto& sheet = SheetOf(static_cast<int>(state.range(0)));
    auto options = Options();
    JournalMute mute;
    auto field = host::CreateObject<host::SmartTextField>(host::kSmartTextFieldClass);
    auto units = host::CreateObject<host::SmartTextUnitsField>(host::kSmartTextUnitsFieldClass);
    auto formatter = host::CreateObject<host::ValueFormatter>(host::kValueFormatterClass);
    const auto& objects = sheet.document->sheets[0]->objects->items;
    std::string id;
    for (auto _ : state) {
        for (const auto& object : objects) {
            const auto* symbol = dynamic_cast<const RefSymbol*>(object.get());
            if (!symbol) continue;
            for (const auto& child : symbol->Children()) {
                auto textBox = TryCastRef<RefTextBox>(child);
                if (!textBox) continue;
                if (DirectIs(*textBox, "Field", id)) {
                    field->Attach(textBox);
                    field->Refresh(options, formatter);
                    field->Detach();
                } else if (DirectIs(*textBox, "UnitsField", id)) {
                    units->Attach(textBox);
                    units->Refresh();
                    units->Detach();
                }
            }
        }
    }
    PerTextBox(state, sheet.fields.size() + sheet.units.size());
}

BENCHMARK(BM_RefreshLabels)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectLoop)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
