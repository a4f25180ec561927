/*
 * Runs the double-click command on a reference drawing and checks which field's dialog opens, that
 * event handling is off only around the edit, and that Done is reported at the end. A test selects
 * objects, places the cursor by model coordinates and starts the command; the dialog calls and
 * their order are then read from the journal. The last test repeats the command with a failure at
 * a different outside call each time.
 */
#include "RU380Labels/fieldedit/frmDblClickLabelHandler.h"

#include <gtest/gtest.h>

#include <set>

#include "RU380Labels/reference_host/testing/FieldEditTestWorld.h"

namespace ru380labels::fieldedittest {
namespace {

class DoubleClickTest : public FieldEditTest {
protected:
    // The cursor over model point (x, y): window pixel (4x, 800 - 4y), plus the window's screen origin.
    void CursorAt(double x, double y) {
        host::Point client;
        // The reverse of the command's own conversion. Model point (25, 22.5) becomes window pixel
        // (100, 710), to which the window's screen origin is added.
        window->PixelOf(x, y, client.x, client.y);
        host.platform->cursor = host.platform->ScreenPointOf(window->hwnd, client);
    }
    void DoubleClick() {
        // Without this, Edited would also count the dialog of an earlier double-click in the same
        // test.
        TheJournal().Clear();
        Start("RU380Labels.DoubleClick");
    }
    // Names the text box handed to the dialog, or gives "" when no dialog was made. More than one
    // dialog for a double-click fails the test.
    std::string Edited() {
        const auto calls = DialogCalls();
        if (calls.empty()) return "";
        EXPECT_EQ(calls.size(), 1u);
        return calls[0]["textBox"];
    }
};

TEST_F(DoubleClickTest, EditsTheFieldUnderTheCursorAndOnlySaysDone) {
    const auto equipment = host.AddSymbol(sheet, "P1", "EQ-1", 1);
    // The box spans 200 to 230 by 100 to 105, so the later point (210, 102) does hit a field and
    // only the record's kind can turn it down.
    host.AddFieldTextBox(equipment, Field("F", "Flow"), {200, 100, 30, 5});
    struct Case {
        const char* what;
        std::vector<Ref<RefDrawingObject>> selection;
        double x, y;
        const char* edited;
    };
    // An empty last column means that no dialog may open. The corner row shows that a point on the
    // edge of a box counts as inside.
    const Case cases[] = {
        {"a value field", {label}, 25, 22.5, "L1.PDES"},
        {"a units field", {label}, 45, 22, "L1.PDES_U"},
        {"the corner of a field", {label}, 10, 10, "L1.TDES"},
        {"a plain text box of the label", {label}, 15, 32, ""},
        {"the label off its text boxes", {label}, 150, 150, ""},
        {"a symbol whose record is no label", {equipment}, 210, 102, ""},
        {"a text box, no symbol, selected", {pressure}, 25, 22.5, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.Select(c.selection);
        CursorAt(c.x, c.y);
        DoubleClick();
        EXPECT_EQ(Edited(), c.edited);
        if (*c.edited) {
            const auto call = DialogCalls()[0];
            EXPECT_EQ(call["label"], "LBL-1");
            EXPECT_EQ(call["x"], std::to_string(host.platform->cursor.x));  // the cursor's screen pixels
            EXPECT_EQ(call["y"], std::to_string(host.platform->cursor.y));
            EXPECT_EQ(call["server"] + call["application"], "yesyes");
            // Event handling appears twice, off before the dialog and on after its unload, with
            // Done as the final step.
            EXPECT_EQ(KindsAmong({"EventHandling", "FieldDialog.Show", "FieldDialog.Unload", "Done"}),
                      (std::vector<std::string>{"EventHandling", "FieldDialog.Show", "FieldDialog.Unload",
                                                "EventHandling", "Done"}));
            EXPECT_EQ(TheJournal().OfKind("FieldDialog.Show")[0]["owner"], "0");
            EXPECT_TRUE(host.server->eventHandling->enabled);
        } else {
            // Without a field the command must not touch event handling at all.
            EXPECT_TRUE(TheJournal().OfKind("EventHandling").empty());
        }
        EXPECT_EQ(KindsAmong({"Interactive", "Done"}), (std::vector<std::string>{"Done"}));
        EXPECT_TRUE(Done());
        // A selection that does not fit is an ordinary outcome and leaves no report.
        EXPECT_EQ(Procedures(), "");
    }
}

TEST_F(DoubleClickTest, OverlappingFieldsGoToTheFirstInTheLabel) {
    // The overlay spans 20 to 50 by 21 to 26 and comes after the existing fields in the label, so
    // it wins only where no earlier field lies.
    host.AddFieldTextBox(label, Field("OVER", "Overlay"), {20, 21, 30, 5});
    host.Select({label});
    CursorAt(25, 22.5);  // inside L1.PDES and L1.OVER
    DoubleClick();
    EXPECT_EQ(Edited(), "L1.PDES");
    CursorAt(45, 25.5);  // inside L1.OVER only (the units field ends at 25)
    DoubleClick();
    EXPECT_EQ(Edited(), "L1.OVER");
}

TEST_F(DoubleClickTest, EmptySelectionIsReportedAndTheCommandStillEnds) {
    // Item(1) of an empty selection fails inside GetSmartLabel, which reports it and returns null;
    // the command then ends without a dialog.
    host.Select({});
    DoubleClick();
    EXPECT_EQ(Procedures(), "GetSmartLabel");
    EXPECT_EQ(Reports()[0]["number"], "9");
    EXPECT_TRUE(DialogCalls().empty());
    EXPECT_TRUE(Done());
}

TEST_F(DoubleClickTest, OnAWindowOfAnotherKindOnlyTheModelOriginIsFound) {
    // Any type other than the sheet window's makes the conversion stop at (0, 0), wherever the
    // cursor is.
    window->type = 12;
    host.Select({label});
    CursorAt(25, 22.5);
    DoubleClick();
    EXPECT_EQ(Edited(), "");
    EXPECT_EQ(Procedures(), "");
    // Spans -1 to 1 both ways and so holds the origin. The cursor has not moved, which shows that
    // its position plays no part here.
    host.AddFieldTextBox(label, Field("ORIGIN", "At the origin"), {-1, -1, 2, 2});
    DoubleClick();
    EXPECT_EQ(Edited(), "L1.ORIGIN");
}

TEST_F(DoubleClickTest, DialogThatDeclinesIsUnloadedAndNeverShown) {
    // Makes the dialog's Initialise answer false; the dialog still has to be unloaded once and
    // event handling switched on again.
    dialogAnswers = false;
    host.Select({label});
    CursorAt(25, 22.5);
    DoubleClick();
    EXPECT_EQ(Edited(), "L1.PDES");
    EXPECT_EQ(TheJournal().OfKind("FieldDialog.Unload").size(), 1u);
    EXPECT_TRUE(TheJournal().OfKind("FieldDialog.Show").empty());
    EXPECT_TRUE(host.server->eventHandling->enabled);
    EXPECT_TRUE(Done());
}

// Every call the command makes outside fails once: each failure is reported under the procedure
// that met it (the conversion with its help file), nothing reaches the editor, the event handling
// is switched on again, every dialog is unloaded, and Done is always the last word.
TEST_F(DoubleClickTest, FaultSweep) {
    // The procedures a report may name, whichever call fails; any other name fails the run.
    const std::set<std::string> names = {"frmDblClickLabelHandler::igCommand1_Initialize", "GetSmartLabel",
                                         "ScreenToModel", "EditField", "CKXField::SmartTextAttributeSet"};
    // The first function prepares a run, the second carries out run n and checks what it left
    // behind.
    const auto result = Sweep(
        [&] {
            CursorAt(45, 22);  // the units field, after the value fields in the walk
            FreshStart("RU380Labels.DoubleClick", {label});
        },
        [&](uint64_t n) {
            EXPECT_NO_THROW(basic->Control()->RaiseInitialize()) << "run " << n;
            const std::string member = TheFaults().ReachedMember();
            for (const auto& r : Reports()) {
                EXPECT_TRUE(names.count(r["procedure"])) << r.Text();
                if (r["procedure"] == "ScreenToModel") {
                    EXPECT_EQ(r["helpFile"], "reference.hlp");
                    EXPECT_NE(r["helpContext"], "0");
                }
            }
            // When Done itself is the failing call, it cannot be expected in the journal.
            if (member != "CommandControl.Done") {
                EXPECT_TRUE(Done()) << "run " << n;
                EXPECT_EQ(TheJournal().Kinds().back(), "Done") << "run " << n;
            }
            // Equal counts mean that each dialog that was initialised was also unloaded, including
            // those whose Initialise or show failed.
            EXPECT_EQ(TheJournal().OfKind("FieldDialog.Initialise").size(),
                      TheJournal().OfKind("FieldDialog.Unload").size());
            // Left out when the failure hits the switching itself, as the flag may then stay off.
            if (member != "EventHandling.SetEnabled" && member != "IKXDwgApp.EventHandling") {
                EXPECT_TRUE(host.server->eventHandling->enabled) << "run " << n << " " << member;
            }
            command.reset();
        });
    // Guards against a sweep that ends early and so proves little.
    EXPECT_GT(result.runs, 20u);
}

}  // namespace
}  // namespace ru380labels::fieldedittest
