// A Format Painter drag over 10,000 fields: the rectangle catches every value field of a sheet of
// 10,000 labels, and each gets the source's format. The platform's clock runs fast, so the update
// window's minimum display time has passed when it is checked and no run waits for it. Against
// the same work done directly: the sheet's text boxes walked as the fence location walks them,
// each field attached, given the format and its record handed to the document as a change.
#include "CommandBench.h"
#include "RU380Labels/host/SmartText.h"

namespace {

using namespace ru380labels;
using namespace ru380labels::bench;

constexpr int kFields = 10000;
constexpr const char* kSourceFormat = "0.000";
// The sheet's labels lie within x 0..5000 and y -2000..5; the source lies outside.
constexpr double kLeft = -10, kTop = 10, kRight = 5100, kBottom = -2100;

struct PaintWorld {
    LabelWorld world{kFields};
    Ref<RefTextBox> source;
    PaintWorld() {
        JournalMute mute;
        auto label = world.host.AddLabel(world.sheet, "SRC", "LBL-SRC");
        auto f = PressureField(0);
        f.format = kSourceFormat;
        source = world.host.AddFieldTextBox(label, f, {-400, 0, 30, 5});
    }
};

// Outlives main on purpose, as the worlds of WorldOf do.
PaintWorld& ThePaintWorld() {
    static auto& w = *new PaintWorld;
    w.world.Use();
    return w;
}

host::MouseEventArgs At(LabelWorld& w, double x, double y, const Ref<RefDrawingObject>& graphic = {}) {
    host::MouseEventArgs e;
    e.Button = 1;
    e.X = x;
    e.Y = y;
    e.Window = w.host.app->ActiveRefWindow();
    e.Graphic = graphic;
    return e;
}

// Whether every field on the sheet shows the format, read back through the field library.
bool AllPainted(LabelWorld& w) {
    auto field = host::CreateObject<host::SmartTextField>(host::kSmartTextFieldClass);
    for (const auto& label : w.labels) {
        if (!field->Attach(TryCastRef<RefTextBox>(label->Children().at(0)))) return false;
        const bool painted = field->Format() == kSourceFormat;
        field->Detach();
        if (!painted) return false;
    }
    return true;
}

void Finish(benchmark::State& state, LabelWorld& w) {
    if (!AllPainted(w)) state.SkipWithError("a field did not get the format");
    PerItem(state, "us_per_field", kFields, 1e-6);
}

void BM_FormatPainterDrag(benchmark::State& state) {
    auto& pw = ThePaintWorld();
    auto& w = pw.world;
    JournalMute mute;
    auto command = CreateCommand("RU380Labels.FormatPainter");
    auto basic = w.host.NewBasicCommand("FormatPainter");
    Ref<IObject> basicCmd = basic;
    command->Command_Initialize(basicCmd);
    basic->Control()->RaiseInitialize();
    basic->Control()->RaiseActivate();
    basic->Mouse()->Raise("MouseUp", At(w, 0, 0, pw.source));
    w.platform->fastClock = true;
    w.platform->sleeps = 0;
    for (auto _ : state) {
        basic->Mouse()->Raise("MouseDrag", At(w, kLeft, kTop), 0);
        basic->Mouse()->Raise("MouseDrag", At(w, kRight, kBottom), 2);
    }
    w.platform->fastClock = false;
    state.counters["sleeps_per_drag"] = static_cast<double>(w.platform->sleeps) / static_cast<double>(state.iterations());
    basic->Mouse()->Raise("MouseUp", [&] {
        auto e = At(w, 0, 0);
        e.Button = 2;
        return e;
    }());
    if (!basic->Control()->done) state.SkipWithError("the right button did not end the command");
    basic->Control()->RaiseTerminate();
    Finish(state, w);
}

void BM_FormatPainterDirect(benchmark::State& state) {
    auto& pw = ThePaintWorld();
    auto& w = pw.world;
    JournalMute mute;
    auto field = host::CreateObject<host::SmartTextField>(host::kSmartTextFieldClass);
    const auto document = w.host.RecordOf(w.document);
    for (auto _ : state) {
        for (const auto& object : w.sheet->objects->items) {
            const auto* symbol = dynamic_cast<const RefSymbol*>(object.get());
            if (!symbol || symbol->hidden) continue;
            const auto record = TryCastRef<RefItemRecord>(w.host.server->objectMap->Find(object.Identity()));
            for (const auto& child : symbol->Children()) {
                const auto textBox = TryCastRef<RefTextBox>(child);
                if (!textBox) continue;
                const Box& b = textBox->box;
                if (b.x < kLeft || b.x + b.width > kRight || b.y > kTop || b.y + b.height < kBottom) continue;
                if (!field->Attach(textBox)) continue;
                if (field->DataType() == host::datatype::Real) {
                    field->Format(kSourceFormat);
                    Variant unused;
                    document->AddChange(record->FieldRecord(field->Id()), unused);
                }
                field->Detach();
            }
        }
    }
    Finish(state, w);
}

}  // namespace

BENCHMARK(BM_FormatPainterDrag)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatPainterDirect)->Unit(benchmark::kMillisecond);
