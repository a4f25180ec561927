/*
 * Checks how a field record hands out its state, in two independent tests. The first builds one
 * value record and one units record, reads each through its own accessors, then expects a failure
 * from the other kind's. The second takes a single record through a change, an apply and a dropped
 * change, so its steps rely on the state the earlier ones left.
 */
#include <gtest/gtest.h>

#include <functional>

#include "RU380Labels/base/Failure.h"
#include "RU380Labels/reference_host/DataServer.h"

namespace ru380labels::reference {
namespace {

// A record answers for its own kind only: the other kind's state raises 91, stored or edited.
TEST(FieldRecord, AnswersForItsOwnKindAndRaises91ForTheOther) {
    FieldState f;
    f.id = "PDES";
    UnitsFieldState u;
    u.id = "PDES_U";
    const auto value = RefFieldRecord::Make(f, {});
    const auto units = RefFieldRecord::Make(u, {});
    EXPECT_FALSE(value->IsUnits());
    EXPECT_TRUE(units->IsUnits());
    EXPECT_EQ(value->Stored().id, "PDES");
    EXPECT_EQ(units->EditedUnits().id, "PDES_U");
    // A missing failure is noted without stopping the test, so the remaining calls are still
    // checked. An exception that is not a Failure is not caught here and fails the test.
    const auto raises = [](const std::function<void()>& call, const std::string& description) {
        try {
            call();
            ADD_FAILURE() << "no failure: " << description;
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.Number(), err::ObjectNotSet);
            EXPECT_EQ(failure.Description(), description);
        }
    };
    raises([&] { (void)value->StoredUnits(); }, "The field record has no units field state");
    raises([&] { (void)value->EditUnits(); }, "The field record has no units field state");
    raises([&] { (void)units->Edited(); }, "The field record has no value field state");
    raises([&] { (void)units->Stored(); }, "The field record has no value field state");
    EXPECT_FALSE(units->Editing()) << "a failed edit makes no copy";
    EXPECT_EQ(value->Describe(), "label ? field PDES");
}

// An edit copies the stored state once, numbered; a commit moves it in, a fresh start drops it.
TEST(FieldRecord, EditsACopyThatApplyKeepsAndBeginEditDrops) {
    FieldState f;
    f.values["1"] = Variant(1.5);
    const auto record = RefFieldRecord::Make(f, {});
    EXPECT_FALSE(record->Editing());
    // Comparing addresses shows that both calls give the same object, which an equal copy would
    // not.
    EXPECT_EQ(&record->Edited(), &record->Stored()) << "no copy before a change";
    record->Edit().values["1"] = Variant(2.5);
    // Kept so that the later checks are relative and need no particular starting number.
    const uint64_t first = record->EditNumber();
    record->Edit().format = "0.0";
    EXPECT_EQ(record->EditNumber(), first) << "one copy for the whole edit";
    EXPECT_TRUE(record->Stored().values.at("1") == Variant(1.5));
    EXPECT_TRUE(record->Edited().values.at("1") == Variant(2.5));
    record->Apply();
    EXPECT_FALSE(record->Editing());
    EXPECT_TRUE(record->Stored().values.at("1") == Variant(2.5));
    EXPECT_EQ(record->Stored().format, "0.0");
    record->Edit().format = "0.00";
    EXPECT_EQ(record->EditNumber(), first + 1);
    record->BeginEdit();
    EXPECT_EQ(record->Edited().format, "0.0") << "the dropped edit is gone";
}

}  // namespace
}  // namespace ru380labels::reference
