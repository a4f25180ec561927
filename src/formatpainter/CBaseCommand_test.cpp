/*
 * Exercises CBaseCommand inside a started painter command on a simulated host, not on a context
 * built by hand. The tests cover which fields give a source format, which graphics become fields,
 * where the update window lands and how failures are reported. The reporting test injects failures
 * by call number, so it relies on the order of the host calls.
 */
#include "RU380Labels/formatpainter/CBaseCommand.h"

#include <gtest/gtest.h>

#include "RU380Labels/reference_host/testing/PainterTestWorld.h"
#include "RU380Labels/ui/Form.h"

namespace ru380labels {
namespace {
// A namespace of its own, so that sources built together with this one cannot collide with it.
namespace c_base_command_test {

using namespace paintertest;

class ContextTest : public PainterTest {
protected:
    // Starting the command here means that each test finds a context ready behind Form().
    ContextTest() { Start(); }
    CBaseCommand& Context() { return *Form().Context(); }
    Ref<host::SmartTextField> FieldOf(const std::string& name) {
        // A named variable is needed because FieldFromGraphic takes a non-const reference and may
        // overwrite it.
        Ref<host::DrawingObject> graphic = world.Box(name);
        return Context().FieldFromGraphic(graphic);
    }
};

TEST_F(ContextTest, SourceOnlyFromTypesWithAFormat) {
    // Both the stored and the edited format are emptied, so the Boolean row gets "" whichever of
    // the two the field reads.
    world.host.RecordOf(Ref<RefDrawingObject>(world.a))->fields["BOOL"]->Stored().format = "";
    world.host.RecordOf(Ref<RefDrawingObject>(world.a))->fields["BOOL"]->Edit().format = "";
    const struct {
        const char* field;
        bool taken;
        const char* format;  // the source afterwards
        int32_t dataType;
    } cases[] = {
        {"A.REAL", true, "0.0", 5},      {"A.STR", false, "0.0", 5},  {"A.INT", true, "#,##0", 3},
        {"A.ENUM", false, "#,##0", 3},   {"A.DATE", true, "dd.mm.yyyy", 7},
        {"A.BOOL", true, "", 11},  // an empty format is copied too
    };
    // The rows share one context and their order matters: a refused row expects what the row
    // before it left. A.STR still shows "0.0" and 5 from A.REAL, and A.ENUM still shows "#,##0"
    // and 3 from A.INT.
    for (const auto& c : cases) {
        auto field = FieldOf(c.field);
        ASSERT_TRUE(field) << c.field;
        EXPECT_EQ(Context().SetSource(field), c.taken) << c.field;
        EXPECT_EQ(Context().SourceFormat(), c.format) << c.field;
        EXPECT_EQ(Context().SourceDataType(), c.dataType) << c.field;
    }
}

TEST_F(ContextTest, FieldFromGraphicTakesValueFieldsOnly) {
    Ref<host::DrawingObject> nothing;
    EXPECT_TRUE(Context().FieldFromGraphic(nothing).IsNothing());
    for (const char* none : {"A.REAL_U", "A.note"}) EXPECT_TRUE(FieldOf(none).IsNothing()) << none;
    auto field = FieldOf("B.R2");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->Id(), "R2");

    Ref<host::DrawingObject> symbol = world.b;
    try {
        // The cast raises before any field is created, and with no trap on the way the failure
        // arrives here unreported.
        Context().FieldFromGraphic(symbol);
        ADD_FAILURE() << "a symbol is no text box";
    } catch (const Failure& f) {
        EXPECT_EQ(f.Number(), err::TypeMismatch);
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(ContextTest, TheWindowIsPlacedNearTheCursorAndInsideTheScreen) {
    // Screen 1920 x 1080 pixels at 15 twips each; the window is 1785 x 585 twips.
    const struct {
        host::Point cursor;
        float left, top;
    } cases[] = {
        {{100, 200}, 1500, 3000},
        {{3, 5}, 120, 120},
        {{1900, 1070}, 28800 - 1785 - 120, 16200 - 585 - 120},
        {{1800, 1040}, 27000, 15600},  // ends exactly at the screen's edges: stays
    };
    auto field = FieldOf("B.R1");
    Context().SetSource(field);
    // In the third row 1900 * 15 = 28500, and adding 1785 passes 28800, so Left becomes 26895.
    // Likewise 1070 * 15 = 16050 plus 585 passes 16200, so Top becomes 15495.
    for (const auto& c : cases) {
        host.platform->cursor = c.cursor;
        float left = -1, top = -1;
        // The position has to be read while the window is up, since UpdateSingleField destroys its
        // form on return. A result of -1 would mean that this hook never ran.
        host.platform->onDoEvents = [&] {
            left = ui::Form::ActiveForm()->Left();
            top = ui::Form::ActiveForm()->Top();
        };
        Context().UpdateSingleField(field);
        EXPECT_EQ(left, c.left) << c.cursor.x;
        EXPECT_EQ(top, c.top) << c.cursor.y;
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(ContextTest, UpdatesReportUnderTheirOwnNames) {
    auto field = FieldOf("B.R1");
    Context().SetSource(field);
    TheFaults().FailCall(1);  // placing the window asks the screen first
    Context().UpdateSingleField(field);
    auto graphics = Ref<host::DrawingObjects>(MakeRef<RefObjectList>());
    // Counting starts again here. The list is counted before any window is placed, so Count is the
    // call that fails.
    TheFaults().FailCall(1);
    Context().UpdateMultipleFields(graphics);
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0]["procedure"], "UpdateSingleField");
    EXPECT_EQ(reports[0]["source"], "Platform.TwipsPerPixelX");
    EXPECT_EQ(reports[1]["procedure"], "UpdateMultipleFields");
    EXPECT_EQ(reports[1]["source"], "DrawingObjects.Count");
    EXPECT_TRUE(TheJournal().OfKind("StatusBar").empty());

    TheFaults().FailCall(1);
    // The control really says true, so the false below can only come from the failed read.
    basic->Control()->done = true;
    EXPECT_FALSE(Context().Done());
    EXPECT_EQ(Reports().back()["procedure"], "CBaseCommand::Done");
    // The trap for Done names a source of its own, which replaces that of the failure; the two
    // update traps name none and keep it.
    EXPECT_EQ(Reports().back()["source"], "CBaseCommand");
}

}  // namespace c_base_command_test
}  // namespace
}  // namespace ru380labels
