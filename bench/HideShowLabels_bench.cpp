// Hide Labels and Show Labels over 10 to 100,000 selected or hidden labels, each against the same
// request built and answered directly on the reference objects; and the hidden-labels window
// filled from a list in which every label is hidden on two documents (so every second entry is a
// duplicate id), against the same rows kept in a hash map and sorted once.
#include <algorithm>
#include <pugixml.hpp>
#include <sstream>
#include <unordered_map>

#include "RU380Labels/base/Text.h"
#include "CommandBench.h"
#include "RU380Labels/reference_host/DiagramService.h"

namespace {

using namespace ru380labels;
using namespace ru380labels::bench;

void HideAllDirectly(LabelWorld& w, bool hidden) {
    for (const auto& record : w.host.server->itemRecords) {
        if (hidden)
            record->hiddenOn.insert("DOC-1");
        else
            record->hiddenOn.clear();
    }
    w.host.ApplyVisibility();
}

bool AllHidden(LabelWorld& w, bool hidden) {
    for (const auto& label : w.labels)
        if (w.host.IsHidden(label) != hidden) return false;
    return true;
}

std::string Serialised(const pugi::xml_document& doc) {
    std::ostringstream os;
    doc.save(os, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return os.str();
}

std::string Call(LabelWorld& w, const char* method, const std::string& request) {
    return InstalledDiagramService(w.host)->Handle(method, request);
}

// Runs `timed` once per iteration on a world whose labels were all visible (hide) or all hidden
// (show) before it, and checks that it left them the other way.
template <class Timed>
void VisibilityRun(benchmark::State& state, bool hide, Timed&& timed) {
    const int labels = static_cast<int>(state.range(0));
    auto& w = WorldOf(labels);
    JournalMute mute;
    w.SelectAll();
    HideAllDirectly(w, !hide);
    for (auto _ : state) {
        timed(w);
        state.PauseTiming();
        const bool ok = AllHidden(w, hide);
        HideAllDirectly(w, !hide);
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("the labels were not hidden or shown");
            break;
        }
    }
    HideAllDirectly(w, false);
    PerItem(state, "us_per_label", labels, 1e-6);
}

void BM_HideLabels(benchmark::State& state) {
    VisibilityRun(state, true, [](LabelWorld& w) { RunCommand(w.host, "RU380Labels.HideLabels"); });
}

// The request the command sends, built from the selection's records, answered by the same service.
void BM_HideLabelsDirect(benchmark::State& state) {
    VisibilityRun(state, true, [](LabelWorld& w) {
        pugi::xml_document doc;
        auto root = doc.append_child("HideLabels");
        root.append_attribute("DocumentId").set_value(w.host.RecordOf(w.document)->id.c_str());
        for (const auto& object : w.host.app->selectSet->items) {
            const auto record = TryCastRef<RefItemRecord>(w.host.server->objectMap->Find(object.Identity()));
            if (record && record->kind == host::kKindLabel)
                root.append_child("Label").append_attribute("ServerReference").set_value(record->serverId.c_str());
        }
        benchmark::DoNotOptimize(Call(w, "DwgAppDiagram::HideLabels", Serialised(doc)));
    });
}

void BM_ShowLabels(benchmark::State& state) {
    VisibilityRun(state, false, [](LabelWorld& w) { RunCommand(w.host, "RU380Labels.ShowLabels"); });
}

// One row of the list as the window keeps it.
struct Row {
    std::string id, type, attachedTo, documents;
};

// The rows of the window: one per id, a duplicate id adding its document, sorted by the object
// each label belongs to without regard to letter case, ties in the order they came.
std::vector<Row> DirectRows(const pugi::xml_node& list) {
    std::vector<Row> rows;
    std::unordered_map<std::string, size_t> byId;
    for (const auto& e : list.children()) {
        const std::string id = e.attribute("LabelSymbolId").value();
        const auto [it, added] = byId.emplace(id, rows.size());
        const auto name = e.attribute("Name");
        if (!added) {
            if (name) rows[it->second].documents += std::string(", ") + name.value();
            continue;
        }
        rows.push_back({id, e.attribute("TemplateName").value(), e.attribute("AttachedTo").value(), name.value()});
    }
    std::vector<std::pair<std::string, size_t>> order;
    order.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) order.emplace_back(LCase(rows[i].attachedTo), i);
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    for (const auto& [text, i] : order) sorted.push_back(std::move(rows[i]));
    return sorted;
}

// The list asked for, read into the rows, every row sent back to be shown.
void BM_ShowLabelsDirect(benchmark::State& state) {
    VisibilityRun(state, false, [](LabelWorld& w) {
        const std::string id = w.host.RecordOf(w.document)->id;
        const std::string reply = Call(w, "DwgAppDiagram::ListHiddenLabels", "<ListHiddenLabels DocumentId=\"" + id + "\"/>");
        pugi::xml_document list;
        list.load_buffer(reply.data(), reply.size());
        pugi::xml_document doc;
        auto root = doc.append_child("ShowLabels");
        root.append_attribute("DocumentId").set_value(id.c_str());
        for (const auto& row : DirectRows(list.document_element()))
            root.append_child("Label").append_attribute("ServerReference").set_value(row.id.c_str());
        benchmark::DoNotOptimize(Call(w, "DwgAppDiagram::ShowLabels", Serialised(doc)));
    });
}

// The entries of a hidden-labels list in which each of `rows` labels is hidden on two documents,
// listed label by label as the data server lists them.
struct Entry {
    std::string id;
    Variant type, document, attachedTo;
};

const std::vector<Entry>& EntriesOf(int rows) {
    static std::vector<Entry> entries;
    if (entries.size() != 2 * static_cast<size_t>(rows)) {
        entries.clear();
        for (int i = 0; i < rows; ++i) {
            const Variant type(std::string(i % 3 ? "Pressure" : "Flow"));
            const Variant attached = i % 10 ? Variant("PT-" + std::to_string((i * 7919) % (rows / 2 + 1))) : Variant(Null{});
            for (const char* document : {"PID-1", "PID-2"})
                entries.push_back({"LBL-" + std::to_string(i), type, Variant(std::string(document)), attached});
        }
    }
    return entries;
}

void BM_HiddenLabelsWindow(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    auto& w = WorldOf(10);
    JournalMute mute;
    const auto& entries = EntriesOf(rows);
    size_t selected = 0;
    for (auto _ : state) {
        frmHiddenLabels window;
        for (auto e : entries) window.AddLabel(e.id, e.type, e.document, e.attachedTo);
        window.Show(true, 0);
        selected = window.Selections().size();
        window.Unload();
    }
    if (selected != static_cast<size_t>(rows)) state.SkipWithError("the window did not list every label once");
    (void)w;
    PerItem(state, "us_per_row", rows, 1e-6);
}

void BM_HiddenLabelsWindowDirect(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    const auto& entries = EntriesOf(rows);
    size_t selected = 0;
    for (auto _ : state) {
        std::vector<Row> list;
        std::unordered_map<std::string, size_t> byId;
        for (auto e : entries) {
            const std::string key = "\"" + e.id;
            const auto [it, added] = byId.emplace(key, list.size());
            if (!added) {
                if (!e.document.IsNull()) list[it->second].documents += ", " + CStr(e.document);
                continue;
            }
            list.push_back({key, CStr(e.type), e.attachedTo.IsNull() ? std::string() : CStr(e.attachedTo),
                            e.document.IsNull() ? std::string() : CStr(e.document)});
        }
        std::vector<std::pair<std::string, size_t>> order;
        order.reserve(list.size());
        for (size_t i = 0; i < list.size(); ++i) order.emplace_back(LCase(list[i].attachedTo), i);
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::string> selections;
        selections.reserve(order.size());
        for (const auto& [text, i] : order) selections.push_back(list[i].id.substr(1));
        selected = selections.size();
        benchmark::DoNotOptimize(selections.data());
    }
    if (selected != static_cast<size_t>(rows)) state.SkipWithError("the rows were not one per label");
    PerItem(state, "us_per_row", rows, 1e-6);
}

}  // namespace

BENCHMARK(BM_HideLabels)->RangeMultiplier(10)->Range(10, 100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HideLabelsDirect)->RangeMultiplier(10)->Range(10, 100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShowLabels)->RangeMultiplier(10)->Range(10, 100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShowLabelsDirect)->RangeMultiplier(10)->Range(10, 100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HiddenLabelsWindow)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HiddenLabelsWindowDirect)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
