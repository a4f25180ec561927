// Label refresh over sheets of 1,000 to 1,000,000 labels of two fields each (a value field and its
// units field), against a direct loop that makes the same attach, refresh and detach calls, and
// against the smart-text library's own attach, refresh and detach over a ready list of text boxes.
// Each benchmark also reports the heap bytes its sheet took per label when it was built.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "RU380Labels/fields/LabelUtilities.h"
#include "RU380Labels/host/Platform.h"
#include "RU380Labels/reference_host/Journal.h"
#include "RU380Labels/reference_host/ReferenceHost.h"

namespace {

using namespace ru380labels;
using namespace ru380labels::reference;

size_t HeapInUse() {
    const auto m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

struct Sheet {
    ReferenceHost host;
    Ref<RefDocument> document;
    // Every field text box in label order, each with whether it is a units field.
    std::vector<std::pair<Ref<RefTextBox>, bool>> textBoxes;
    double bytesPerLabel = 0;

    explicit Sheet(int labels) {
        JournalMute mute;
        document = host.AddDocument("Bench", "DOC-BENCH");
        auto sheet = host.AddSheet(document, "Sheet 1");
        host.AddWindow(document, 0);
        host.RecordOf(document)->defaultCase = "1";
        textBoxes.reserve(2 * static_cast<size_t>(labels));
        // The list is the benchmark's own: it is left out of what the sheet takes.
        const size_t before = HeapInUse();
        for (int i = 0; i < labels; ++i) {
            auto label = host.AddLabel(sheet, "L" + std::to_string(i), "LBL-" + std::to_string(i));
            FieldState f;
            f.id = "PDES";
            f.dataType = host::datatype::Real;
            f.values["1"] = 16.0 + i % 100;
            f.format = "#,##0.0";
            f.unitsFieldId = "PDES_U";
            f.hold = i % 7 == 0;
            textBoxes.emplace_back(host.AddFieldTextBox(label, f, {}), false);
            UnitsFieldState u;
            u.id = "PDES_U";
            u.units = "bar";
            textBoxes.emplace_back(host.AddUnitsTextBox(label, u, {}), true);
        }
        bytesPerLabel = static_cast<double>(HeapInUse() - before) / labels;
    }
};

// One sheet per size, built at its first use and made the current host before each use. The
// sheets outlive main on purpose: the reference host's own statics may be gone by then.
Sheet& SheetOf(int labels) {
    static auto& sheets = *new std::map<int, std::unique_ptr<Sheet>>;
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

// Times the benchmark's loop itself, so that the counter reads in nanoseconds as it is named.
class Timed {
public:
    Timed() : start_(std::chrono::steady_clock::now()) {}
    void Report(benchmark::State& state, const Sheet& sheet) const {
        const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start_;
        const auto calls = static_cast<double>(state.iterations()) * static_cast<double>(sheet.textBoxes.size());
        state.SetItemsProcessed(static_cast<int64_t>(calls));
        state.counters["ns_per_text_box"] = calls > 0 ? elapsed.count() / calls : 0;
        state.counters["bytes_per_label"] = sheet.bytesPerLabel;
    }

private:
    std::chrono::steady_clock::time_point start_;
};

void BM_RefreshLabels(benchmark::State& state) {
    auto& sheet = SheetOf(static_cast<int>(state.range(0)));
    auto options = Options();
    // The journal takes a fixed number of entries per call, none per text box.
    TheJournal().Clear();
    RefreshLabels(sheet.host.server, sheet.document, options);
    state.counters["journal_entries_per_call"] = static_cast<double>(TheJournal().Size());
    TheJournal().Clear();
    JournalMute mute;
    const Timed timed;
    for (auto _ : state) RefreshLabels(sheet.host.server, sheet.document, options);
    timed.Report(state, sheet);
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

struct LibraryObjects {
    Ref<host::SmartTextField> field = host::CreateObject<host::SmartTextField>(host::kSmartTextFieldClass);
    Ref<host::SmartTextUnitsField> units =
        host::CreateObject<host::SmartTextUnitsField>(host::kSmartTextUnitsFieldClass);
    Ref<host::ValueFormatter> formatter = host::CreateObject<host::ValueFormatter>(host::kValueFormatterClass);
};

void BM_DirectLoop(benchmark::State& state) {
    auto& sheet = SheetOf(static_cast<int>(state.range(0)));
    auto options = Options();
    JournalMute mute;
    LibraryObjects o;
    const auto& objects = sheet.document->sheets[0]->objects->items;
    std::string id;
    const Timed timed;
    for (auto _ : state) {
        for (const auto& object : objects) {
            const auto* symbol = dynamic_cast<const RefSymbol*>(object.get());
            if (!symbol) continue;
            for (const auto& child : symbol->Children()) {
                auto textBox = TryCastRef<RefTextBox>(child);
                if (!textBox) continue;
                if (DirectIs(*textBox, "Field", id)) {
                    o.field->Attach(textBox);
                    o.field->Refresh(options, o.formatter);
                    o.field->Detach();
                } else if (DirectIs(*textBox, "UnitsField", id)) {
                    o.units->Attach(textBox);
                    o.units->Refresh();
                    o.units->Detach();
                }
            }
        }
    }
    timed.Report(state, sheet);
}

// Only the library's work: attach, refresh and detach over the text boxes, found beforehand.
void BM_LibraryOnly(benchmark::State& state) {
    auto& sheet = SheetOf(static_cast<int>(state.range(0)));
    auto options = Options();
    JournalMute mute;
    LibraryObjects o;
    std::vector<std::pair<Ref<host::TextBox>, bool>> textBoxes(sheet.textBoxes.begin(), sheet.textBoxes.end());
    const Timed timed;
    for (auto _ : state) {
        for (const auto& [textBox, isUnits] : textBoxes) {
            if (isUnits) {
                o.units->Attach(textBox);
                o.units->Refresh();
                o.units->Detach();
            } else {
                o.field->Attach(textBox);
                o.field->Refresh(options, o.formatter);
                o.field->Detach();
            }
        }
    }
    timed.Report(state, sheet);
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_RefreshLabels)->Apply(Sizes);
BENCHMARK(BM_DirectLoop)->Apply(Sizes);
BENCHMARK(BM_LibraryOnly)->Apply(Sizes);

}  // namespace
