#pragma once
// What the command benchmarks share: a reference host whose platform answers the hidden-labels
// window the way a user selecting every row and pressing OK does, and whose clock can run fast;
// a shared document with a sheet of labels; and the editor's way of running a one-shot command.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "RU380Labels/composition/CommandClasses.h"
#include "RU380Labels/host/Platform.h"
#include "RU380Labels/host/SmartText.h"
#include "RU380Labels/labelcommands/frmHiddenLabels.h"
#include "RU380Labels/reference_host/Controls.h"
#include "RU380Labels/reference_host/Journal.h"
#include "RU380Labels/reference_host/ReferenceHost.h"

namespace ru380labels::bench {

using namespace reference;

class BenchPlatform : public ReferencePlatform {
public:
    // Takes over the host's platform with everything registered on it.
    explicit BenchPlatform(const ReferencePlatform& base) : ReferencePlatform(base) {}

    // Every reading of a fast clock is a second after the one before, so a minimum display time
    // has always passed by the time it is checked.
    bool fastClock = false;
    uint64_t sleeps = 0;

    uint32_t GetTickCount() override {
        if (fastClock) tick += 1000;
        return ReferencePlatform::GetTickCount();
    }
    uint64_t GetTickCount64() override {
        if (fastClock) tick += 1000;
        return ReferencePlatform::GetTickCount64();
    }
    void Sleep(uint32_t milliseconds) override {
        ++sleeps;
        ReferencePlatform::Sleep(milliseconds);
    }
    // Queuing one "choose" step per row would make the scripted user, not the window, the cost:
    // each step looks its row up by text.
    void RunModal(host::IModalWindow& window, int64_t ownerHwnd) override {
        auto* hidden = dynamic_cast<frmHiddenLabels*>(&window);
        if (!hidden) return ReferencePlatform::RunModal(window, ownerHwnd);
        const int32_t rows = hidden->lstLabels.ItemCount();
        for (int32_t i = 1; i <= rows; ++i) hidden->lstLabels.Selected(i, true);
        window.UserAction("press", "cmdOK", "");
    }
};

// A label's field: a real value with its units, as on a process diagram.
inline FieldState PressureField(int i) {
    FieldState f;
    f.id = "PDES";
    f.name = "Design Pressure";
    f.dataType = host::datatype::Real;
    f.values["1"] = 16.0 + i % 100;
    f.values["2"] = 12.0 + i % 50;
    f.format = "#,##0.0";
    f.unitsFieldId = "PDES_U";
    return f;
}

// A shared document whose sheet holds `labels` labels, each a value field and its units field,
// laid out 100 to a row, every label's record with a type and the object it is attached to.
struct LabelWorld {
    ReferenceHost host;
    Ref<BenchPlatform> platform;
    Ref<RefDocument> document;
    Ref<RefSheet> sheet;
    std::vector<Ref<RefSymbol>> labels;
    std::vector<Ref<RefDrawingObject>> selection;

    explicit LabelWorld(int count) {
        JournalMute mute;
        platform = MakeRef<BenchPlatform>(*host.platform);
        host.platform = platform;
        document = host.AddDocument("PID-1", "DOC-1");
        sheet = host.AddSheet(document, "Sheet 1");
        host.AddWindow(document, 0);
        host.RecordOf(document)->defaultCase = "1";
        host.server->cases = {{1, "Design"}, {2, "Normal"}, {3, "Start-up"}};
        labels.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            const std::string n = std::to_string(i);
            auto label = host.AddLabel(sheet, "L" + n, "LBL-" + n);
            auto record = host.RecordOf(label);
            record->templateName = i % 3 ? "Pressure" : "Flow";
            // Many labels share an object, and some belong to none, so the list sorts ties.
            if (i % 10) record->attachedTo = "PT-" + std::to_string((i * 7919) % (count / 2 + 1));
            const double x = 50.0 * (i % 100), y = -20.0 * (i / 100);
            host.AddFieldTextBox(label, PressureField(i), {x, y, 30, 5});
            UnitsFieldState u;
            u.id = "PDES_U";
            u.name = "Design Pressure Units";
            u.units = "bar";
            host.AddUnitsTextBox(label, u, {x + 32, y, 10, 5});
            labels.push_back(label);
            selection.push_back(label);
        }
        Use();
    }
    // Makes this host the component's, as a host is for each command it runs.
    void Use() { host::InstallPlatform(platform); }
    void SelectAll() { host.Select(selection); }
};

// One world per size, kept while benchmarks of that size run: building 100,000 labels takes
// longer than the runs themselves. The last one outlives main on purpose: destroyed at exit, its
// host would release the registry it installed after the registry's own static is gone.
inline LabelWorld& WorldOf(int labels) {
    static auto& world = *new std::unique_ptr<LabelWorld>;
    if (!world || static_cast<int>(world->labels.size()) != labels) {
        world.reset();
        world = std::make_unique<LabelWorld>(labels);
    }
    world->Use();
    return *world;
}

// Runs a one-shot command as the editor does: create it, hand it its command object, raise
// Initialize and, once it is done, Terminate. Answers whether it ended.
inline bool RunCommand(ReferenceHost& host, const std::string& progId) {
    auto command = CreateCommand(progId);
    auto basic = host.NewBasicCommand(progId);
    Ref<IObject> basicCmd = basic;
    command->Command_Initialize(basicCmd);
    basic->Control()->RaiseInitialize();
    const bool done = basic->Control()->done;
    if (done) basic->Control()->RaiseTerminate();
    return done;
}

// Time per item in the unit the counter names.
inline void PerItem(benchmark::State& state, const char* name, double items, double unit) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * static_cast<uint64_t>(items)));
    state.counters[name] = benchmark::Counter(items * unit, benchmark::Counter::kIsIterationInvariantRate |
                                                                benchmark::Counter::kInvert);
}

}  // namespace ru380labels::bench
