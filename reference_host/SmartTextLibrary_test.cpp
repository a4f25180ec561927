/*
 * Binds value and units fields to the text boxes of one label and checks what they read, write and
 * draw. A setter changes only the edited state of the label's field record; Transmit carries that
 * state into the stored one and redraws the box, so the tests compare the two states before and
 * after it. Several tests bind a second field object to the same box to see whether an edit is
 * still pending. The last two check the displayed text, first from options set by hand, then from
 * the server's settings.
 */
#include "RU380Labels/reference_host/SmartTextLibrary.h"

#include <gtest/gtest.h>

#include "RU380Labels/fields/Labels.h"
#include "RU380Labels/reference_host/ValueFormatter.h"
#include "RU380Labels/reference_host/testing/HostTest.h"

namespace ru380labels::reference {
namespace {

// One label carries a value field P and the units field P_U it refers to, each with its own text
// box. gtest builds a new fixture object for every test, so a test may change these members
// without disturbing the next.
class SmartTextLibraryTest : public HostTest {
protected:
    SmartTextLibraryTest() {
        document = host.AddDocument("D1", "DOC-1");
        sheet = host.AddSheet(document, "Sheet 1");
        // The label gets no case of its own here, so its values are read for this default case
        // until a test sets caseId.
        host.RecordOf(document)->defaultCase = "1";
        label = host.AddLabel(sheet, "L1", "LBL-L1");
        FieldState f;
        f.id = "P";
        f.dataType = host::datatype::Real;
        // The two cases hold different values, so a read from the wrong case shows up as 12.5
        // instead of 16.0.
        f.values = {{"1", 16.0}, {"2", 12.5}};
        f.format = "0.0";
        f.unitsFieldId = "P_U";
        fieldBox = host.AddFieldTextBox(label, f, {});
        UnitsFieldState u;
        u.id = "P_U";
        u.units = "bar";
        unitsBox = host.AddUnitsTextBox(label, u, {});
        record = host.RecordOf(label);
    }
    Ref<RefFieldRecord> Field() { return record->fields["P"]; }
    Ref<host::SmartTextField> NewField() {
        return host::CreateObject<host::SmartTextField>(host::kSmartTextFieldClass);
    }
    // The flag says which kind of field the id names: false for a value field such as P, true for
    // a units field such as P_U.
    void Transmit(bool units, std::string id) { TransmitChange(host.app, host.server, record, units, id); }

    Ref<RefDocument> document;
    Ref<RefSheet> sheet;
    Ref<RefSymbol> label;
    Ref<RefTextBox> fieldBox, unitsBox;
    Ref<RefItemRecord> record;
};

TEST_F(SmartTextLibraryTest, ValueSetAndTransmittedIsStoredAndRedrawn) {
    // Without this option the hold would still be stored on commit, but the redrawn text would
    // lack its marker.
    host.server->settings["Label_DisplayHeldFlag"] = true;
    auto field = NewField();
    ASSERT_TRUE(field->Attach(fieldBox));
    EXPECT_TRUE(VarEqual(field->Value(), 16.0));
    field->Value(20.0);
    field->Hold(true);
    EXPECT_TRUE(VarEqual(Field()->Stored().values["1"], 16.0));  // not before the commit
    Transmit(false, "P");
    EXPECT_TRUE(Reports().empty());
    EXPECT_TRUE(VarEqual(Field()->Stored().values["1"], 20.0));
    EXPECT_TRUE(Field()->Stored().hold);
    // The format 0.0 turns 20.0 into "20.0"; one blank and the held marker follow, giving "20.0
    // [H]".
    EXPECT_EQ(fieldBox->text, std::string("20.0 ") + kHeldMarker);
    const auto sets = TheJournal().OfKind("SmartText.Set");
    // One entry for each of the two setter calls, in call order. The entries are fetched before
    // the units are written, so that write cannot change the count.
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0]["member"], "Value");
    EXPECT_EQ(sets[0]["field"], "label LBL-L1 field P");

    auto units = host::CreateObject<host::SmartTextUnitsField>(host::kSmartTextUnitsFieldClass);
    ASSERT_TRUE(units->Attach(unitsBox));
    units->Units("kPa");
    Transmit(true, "P_U");
    EXPECT_EQ(record->unitsFields["P_U"]->StoredUnits().units, "kPa");
    EXPECT_EQ(unitsBox->text, "kPa");
}

TEST_F(SmartTextLibraryTest, ValueIsTheOneOfTheLabelsCase) {
    auto field = NewField();
    ASSERT_TRUE(field->Attach(fieldBox));
    EXPECT_TRUE(VarEqual(field->Value(), 16.0));
    // The field stays attached while the case changes: the getter picks the case at each call, not
    // once when attaching.
    record->caseId = "2";
    EXPECT_TRUE(VarEqual(field->Value(), 12.5));
    record->caseId = "3";
    EXPECT_TRUE(field->Value().IsNull());
    // Case 3 has no entry yet, which is why it read as Null. Setting it adds an entry and must
    // leave the value of case 1 alone.
    field->Value(1.5);
    EXPECT_TRUE(VarEqual(Field()->Edit().values["3"], 1.5));
    EXPECT_TRUE(VarEqual(Field()->Edit().values["1"], 16.0));
}

TEST_F(SmartTextLibraryTest, PendingEditSurvivesDetachButNotAStoredStateThatMovedOn) {
    auto writer = NewField();
    ASSERT_TRUE(writer->Attach(fieldBox));
    writer->Value(20.0);
    // Only the binding ends here. The writer object must stay alive until the transmission, since
    // an edit whose writer is gone is dropped at the next attach.
    writer->Detach();
    // Another field object bound meanwhile sees the pending edit, and attaching does not undo it.
    auto reader = NewField();
    ASSERT_TRUE(reader->Attach(fieldBox));
    EXPECT_TRUE(VarEqual(reader->Value(), 20.0));
    reader->Detach();
    Transmit(false, "P");
    EXPECT_TRUE(VarEqual(Field()->Stored().values["1"], 20.0));

    // An edit never transmitted, then the server changes the record: the stale edit is dropped.
    ASSERT_TRUE(writer->Attach(fieldBox));
    writer->Value(99.0);
    writer->Detach();
    // Changes the stored state behind the library's back, as the server would. The edit began when
    // 20.0 was stored; 30.0 no longer matches that, so the next attach discards 99.0.
    Field()->Stored().values["1"] = 30.0;
    ASSERT_TRUE(reader->Attach(fieldBox));
    EXPECT_TRUE(VarEqual(reader->Value(), 30.0));
    // Transmitting after the drop shows that 99.0 is gone from the record too, not just hidden
    // from the reader.
    Transmit(false, "P");
    EXPECT_TRUE(VarEqual(Field()->Stored().values["1"], 30.0));

    // An edit whose field object is gone without transmitting it is dropped too.
    {
        auto abandoned = NewField();
        ASSERT_TRUE(abandoned->Attach(fieldBox));
        abandoned->Value(77.0);
    }
    ASSERT_TRUE(reader->Attach(fieldBox));
    EXPECT_TRUE(VarEqual(reader->Value(), 30.0));
    EXPECT_TRUE(VarEqual(Field()->Edit().values["1"], 30.0));

    // Without an edit of ours, attaching always starts from the stored state.
    Field()->Edit().values["1"] = 55.0;
    // The 55.0 was put on the record directly, not by a setter, so no field object vouches for it
    // and attaching discards it.
    ASSERT_TRUE(reader->Attach(fieldBox));
    EXPECT_TRUE(VarEqual(reader->Value(), 30.0));
}

// A record keeps a second copy only from the first change of an edit until it is committed or
// dropped; reading, refreshing and drawing never make one.
TEST_F(SmartTextLibraryTest, OnlyAChangedRecordHoldsAnEditedCopy) {
    host::LabelDisplayOptions options;
    Ref<host::ValueFormatter> formatter = MakeRef<ReferenceValueFormatter>();
    auto field = NewField();
    ASSERT_TRUE(field->Attach(fieldBox));
    field->Refresh(options, formatter);
    EXPECT_TRUE(VarEqual(field->Value(), 16.0));
    // Drawing goes through the units record as well, which is why both records are checked for a
    // copy below.
    host.renderTextBox(unitsBox);
    EXPECT_FALSE(Field()->Editing());
    EXPECT_FALSE(record->unitsFields["P_U"]->Editing());

    field->Value(20.0);
    EXPECT_TRUE(Field()->Editing());
    EXPECT_TRUE(VarEqual(Field()->Stored().values["1"], 16.0));
    Transmit(false, "P");
    EXPECT_FALSE(Field()->Editing()) << "the commit takes the copy over";
    EXPECT_TRUE(VarEqual(Field()->Stored().values["1"], 20.0));

    // The same field object edits again after its commit: a new edit, pending like the first.
    field->Value(21.0);
    auto reader = NewField();
    ASSERT_TRUE(reader->Attach(fieldBox));
    EXPECT_TRUE(VarEqual(reader->Value(), 21.0));

    // A dropped batch leaves the stored state and the pending edit as they were.
    EditorCall call;
    const auto batch = host.RecordOf(document);
    Variant unused;
    batch->Begin();
    batch->AddChange(Field(), unused);
    batch->DropBatch("test");
    EXPECT_TRUE(VarEqual(Field()->Stored().values["1"], 20.0));
    // The release has to come before the attach: while the writer lives, its 21.0 is still pending
    // and the reader would see that instead of 20.0.
    field.Release();
    ASSERT_TRUE(reader->Attach(fieldBox));
    EXPECT_TRUE(VarEqual(reader->Value(), 20.0)) << "its writer is gone: the edit is dropped";
    EXPECT_FALSE(Field()->Editing());
}

TEST_F(SmartTextLibraryTest, AttachAnswersFalseWhenTheFieldCannotBeFound) {
    auto noSet = host.AddTextBox(label, sheet, "plain", "x", {});
    // Its attributes name a valid field, so the missing label is the one thing that can make the
    // attach fail.
    auto loose = host.AddTextBox({}, sheet, "loose", "x", {});
    loose->EnsureAttributeSet("_SmartText")->values = {{"ItemFilter", "Field"}, {"Id", "P"}};
    auto unknown = host.AddTextBox(label, sheet, "unknown", "x", {});
    unknown->EnsureAttributeSet("_SmartText")->values = {{"ItemFilter", "Field"}, {"Id", "NOPE"}};
    auto noId = host.AddTextBox(label, sheet, "noId", "x", {});
    noId->EnsureAttributeSet("_SmartText")->values = {{"ItemFilter", "Field"}};
    // Unlike the loose box, this one does have a label, but one without a record, so a different
    // reason is expected.
    auto orphanLabel = host.AddSymbol(sheet, "orphan", "", -1);
    auto orphan = host.AddTextBox(orphanLabel, sheet, "orphanBox", "x", {});
    orphan->EnsureAttributeSet("_SmartText")->values = {{"ItemFilter", "Field"}, {"Id", "P"}};
    const struct {
        Ref<RefTextBox> box;
        const char* reason;
    } cases[] = {{noSet, "no \"_SmartText\" attributes"}, {loose, "no label holding it"},
                 {unknown, "no field \"NOPE\" on label LBL-L1"}, {noId, "no field identifier"},
                 {orphan, "no record for its label"}, {unitsBox, "not a value field"}, {{}, "no text box"}};
    auto field = NewField();
    for (const auto& c : cases) {
        TheJournal().Clear();
        // Binding to a good box first gives the failing attach something to let go of; otherwise
        // the checks for a detached field would prove nothing.
        ASSERT_TRUE(field->Attach(fieldBox));
        EXPECT_FALSE(field->Attach(c.box)) << c.reason;
        const auto failed = TheJournal().OfKind("SmartText.AttachFailed");
        ASSERT_EQ(failed.size(), 1u) << c.reason;
        EXPECT_EQ(failed[0]["reason"], c.reason);
        // No longer bound to the previous text box either.
        EXPECT_TRUE(field->TextBox().IsNothing());
        EXPECT_THROW(field->Value(), Failure);
    }
    auto units = host::CreateObject<host::SmartTextUnitsField>(host::kSmartTextUnitsFieldClass);
    EXPECT_FALSE(units->Attach(fieldBox));
    try {
        // Refreshing a detached field raises an error instead of quietly doing nothing.
        units->Refresh();
        FAIL() << "refreshed while detached";
    } catch (const Failure& f) {
        EXPECT_EQ(f.Number(), err::ObjectNotSet);
    }
}

TEST_F(SmartTextLibraryTest, DisplayTextFollowsTheOptions) {
    ReferenceValueFormatter formatter;
    const auto on = host::kVariantTrue;
    FieldState real;
    real.dataType = host::datatype::Real;
    real.format = "0.0";
    // Copied after the type and format are set, so the secure and flagged fields format 16.0 just
    // as the plain one does.
    FieldState secure = real;
    secure.secure = true;
    FieldState flagged = real;
    flagged.hold = flagged.locked = flagged.secure = flagged.derived = flagged.caseDifferent = true;
    FieldState text;
    text.dataType = host::datatype::String;
    FieldState date;
    date.dataType = host::datatype::Date;
    date.format = "dd.mm.yyyy";
    FieldState boolean;
    boolean.dataType = host::datatype::Boolean;
    boolean.format = "Yes/No";
    host::LabelDisplayOptions none, undefined, secureValues, allFlags, some;
    undefined.DisplayUndefinedValue = on;
    secureValues.DisplaySecureValues = on;
    allFlags.DisplaySecureValues = allFlags.DisplayHeldFlag = allFlags.DisplayLockedFlag = on;
    allFlags.DisplaySecureFlag = allFlags.DisplayDerivedFlag = allFlags.DisplayCaseDifferentFlag = on;
    some.DisplayLockedFlag = some.DisplayDerivedFlag = on;
    const std::string all = std::string(kHeldMarker) + kLockedMarker + kSecureMarker + kDerivedMarker +
                            kCaseDifferentMarker;
    // The rows hold references to the fields and options above, which must outlive the table.
    // Secrecy is decided before undefinedness: a secure Null with undefined values displayed gives
    // "***", not "<undefined>". The blank before the markers appears only after some text, so a
    // Null that shows nothing yields the bare markers, while a hidden value gives "*** [L][D]".
    const struct {
        const char* what;
        const FieldState& field;
        Variant value;
        const host::LabelDisplayOptions& options;
        std::string shown;
    } cases[] = {
        {"real", real, 16.0, none, "16.0"},
        {"null hidden", real, Null{}, none, ""},
        {"empty shown as undefined", real, Variant(), undefined, kUndefinedText},
        {"secure hidden", secure, 16.0, none, kHiddenSecureText},
        {"secure null hidden", secure, Null{}, undefined, kHiddenSecureText},
        {"secure shown", secure, 16.0, secureValues, "16.0"},
        {"every flag", flagged, 16.0, allFlags, "16.0 " + all},
        {"some flags", flagged, 16.0, some, std::string("***") + " " + kLockedMarker + kDerivedMarker},
        {"flags without a value", flagged, Null{}, allFlags, all},
        {"flags off", flagged, 16.0, secureValues, "16.0"},
        {"text", text, "Crude pre-heat", none, "Crude pre-heat"},
        {"date", date, MakeDate(2026, 3, 15), none, "15.03.2026"},
        {"boolean", boolean, false, none, "No"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FieldDisplayText(c.field, c.value, c.options, formatter), c.shown) << c.what;
}

TEST_F(SmartTextLibraryTest, RedrawReadsTheDisplaySettingsByTheTruthRules) {
    // Set on the stored state directly, so the drawing below needs no field object and no
    // transmission.
    Field()->Stored().hold = Field()->Stored().locked = Field()->Stored().derived = true;
    Field()->Stored().values["1"] = Null{};
    auto& s = host.server->settings;
    s["Label_DisplayUndefinedValue"] = "True";
    s["Label_DisplayHeldFlag"] = int32_t{1};
    s["Label_DisplayLockedFlag"] = "rubbish";
    s["Label_DisplayDerivedFlag"] = "0";
    host.renderTextBox(fieldBox);
    // The record is also locked and derived, but "rubbish" does not convert and "0" is false, so
    // only the held marker appears. The undefined text counts as shown text, hence the blank after
    // it.
    EXPECT_EQ(fieldBox->text, std::string(kUndefinedText) + " " + kHeldMarker);
    const auto o = DisplayOptionsFromSettings(*host.server);
    // The text "True" and the number 1 both come out as the same true value, whatever form the
    // setting had.
    EXPECT_EQ(o.DisplayUndefinedValue, host::kVariantTrue);
    EXPECT_EQ(o.DisplayHeldFlag, host::kVariantTrue);
    EXPECT_EQ(o.DisplayLockedFlag, host::kVariantFalse);
    // This test never sets the secure option, and it reads as false.
    EXPECT_EQ(o.DisplaySecureValues, host::kVariantFalse);
}

}  // namespace
}  // namespace ru380labels::reference
