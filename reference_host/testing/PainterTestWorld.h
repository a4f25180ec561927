#pragma once
// A small drawing for the Format Painter tests: one document, two labels with fields of every
// data type, a units field and a plain text box, and the command driven as the editor drives it.
#include <memory>
#include <string>

#include "RU380Labels/composition/CommandClasses.h"
#include "RU380Labels/formatpainter/frmFormatPaint.h"
#include "RU380Labels/host/SmartText.h"
#include "RU380Labels/reference_host/testing/HostTest.h"

namespace ru380labels::paintertest {

using namespace reference;

inline FieldState Field(const std::string& id, int16_t dataType, const Variant& value, const std::string& format) {
    FieldState f;
    f.id = id;
    f.name = id + " name";
    f.dataType = dataType;
    f.values["1"] = value;
    f.format = format;
    return f;
}

struct World {
    explicit World(ReferenceHost& h) : host(h) {
        document = host.AddDocument("D1", "DOC-1");
        sheet = host.AddSheet(document, "Sheet 1");
        host.AddWindow(document, 0);
        host.RecordOf(document)->defaultCase = "1";
        // Label A at x 0..40: the sources. Label B at x 100..140: the targets. Rows 6 apart.
        a = host.AddLabel(sheet, "A", "LBL-A");
        Row(a, Field("REAL", host::datatype::Real, 12.345, "0.0"), 0);
        Row(a, Field("INT", host::datatype::Integer, int32_t{125000}, "#,##0"), 1);
        Row(a, Field("DATE", host::datatype::Date, "2026-03-15", "dd.mm.yyyy"), 2);
        Row(a, Field("BOOL", host::datatype::Boolean, true, "Yes/No"), 3);
        Row(a, Field("STR", host::datatype::String, "P4711", ""), 4);
        Row(a, Field("ENUM", host::datatype::Enumeration, "Standby", ""), 5);
        UnitsFieldState u;
        u.id = "REAL_U";
        u.name = "REAL_U name";
        u.units = "bar";
        host.AddUnitsTextBox(a, u, {0, -36, 40, 5});
        host.AddTextBox(a, sheet, "A.note", "Pump", {0, -42, 40, 5});
        b = host.AddLabel(sheet, "B", "LBL-B");
        Row(b, Field("R1", host::datatype::Real, 1.5, "0.000"), 0, 100);
        Row(b, Field("R2", host::datatype::Real, 2.25, ""), 1, 100);
        Row(b, Field("I1", host::datatype::Integer, int32_t{7}, "0"), 2, 100);
        u.id = "R1_U";
        u.name = "R1_U name";
        host.AddUnitsTextBox(b, u, {100, -18, 40, 5});
        host.AddTextBox(b, sheet, "B.note", "Exchanger", {100, -24, 40, 5});
        host.RenderDocument(document);
    }
    void Row(const Ref<RefSymbol>& label, const FieldState& f, int row, double x = 0) {
        host.AddFieldTextBox(label, f, {x, -6.0 * row, 40, 5});
    }
    Ref<RefTextBox> Box(const std::string& name) const { return TryCastRef<RefTextBox>(host.app->FindObject(name)); }
    // The stored format of a field of label A or B ("B.R1").
    std::string StoredFormat(const std::string& name) const {
        const auto tb = Box(name);
        const auto label = host.RecordOf(Ref<RefDrawingObject>(tb->ParentObject()));
        return label->fields[name.substr(name.find('.') + 1)]->Stored().format;
    }

    ReferenceHost& host;
    Ref<RefDocument> document;
    Ref<RefSheet> sheet;
    Ref<RefSymbol> a, b;
};

// The command as the editor holds it.
class PainterTest : public HostTest {
protected:
    PainterTest() : world(host) { TheJournal().Clear(); }

    // Creates the command, hands it its command object and raises Initialize (and Activate).
    void Start(bool activate = true) {
        command = CreateCommand("RU380Labels.FormatPainter");
        basic = host.NewBasicCommand("FormatPainter");
        Ref<IObject> basicCmd = basic;
        command->Command_Initialize(basicCmd);
        basic->Control()->RaiseInitialize();
        if (activate) basic->Control()->RaiseActivate();
    }
    frmFormatPaint& Form() { return dynamic_cast<frmFormatPaint&>(command->Form()); }

    host::MouseEventArgs At(const std::string& object, double x = 0, double y = 0, int16_t button = 1) {
        host::MouseEventArgs e;
        e.Button = button;
        e.X = x;
        e.Y = y;
        e.Window = host.app->ActiveRefWindow();
        if (!object.empty()) e.Graphic = host.app->FindObject(object);
        return e;
    }
    void Up(const std::string& object, int16_t button = 1) { basic->Mouse()->Raise("MouseUp", At(object, 0, 0, button)); }
    void Drag(double x, double y, int32_t state, int16_t button = 1) {
        basic->Mouse()->Raise("MouseDrag", At("", x, y, button), state);
    }
    bool Validate(const std::string& object) {
        bool valid = true;
        basic->Mouse()->RaiseLocateValidation("MoveLocateValidation", host.app->FindObject(object), valid);
        return valid;
    }

    World world;
    std::unique_ptr<Command> command;
    Ref<RefBasicCommand> basic;
};

}  // namespace ru380labels::paintertest
