/*
 * Checks how text boxes are told apart as value fields and units fields. Boxes are built in memory
 * with chosen attributes, or with no set, and passed to the recognition functions; the tests then
 * compare the answer, the identifier handed back and the reports written. Host failures are
 * injected by call number, so those tests depend on the exact order in which the lookup calls the
 * host.
 */
#include "RU380Labels/fields/MKXFields.h"

#include <gtest/gtest.h>

#include "RU380Labels/reference_host/testing/HostTest.h"

namespace ru380labels {
namespace {
// A namespace of its own, so that sources built together with this one cannot collide with it.
namespace m_k_x_fields_test {

using namespace reference;

class MKXFieldsTest : public HostTest {
protected:
    Ref<RefTextBox> TextBoxWith(const std::map<std::string, Variant>& attributes, bool withSet = true) {
        auto tb = MakeRef<RefTextBox>();
        // Without the set the lookup yields Nothing, and reading the filter from Nothing fails and
        // counts as "neither".
        if (withSet) tb->EnsureAttributeSet("_SmartText")->values = attributes;
        return tb;
    }
};

TEST_F(MKXFieldsTest, RecognisesFieldsAndUnitsFieldsByExactItemFilter) {
    struct Case {
        const char* what;
        bool withSet;
        std::map<std::string, Variant> attributes;
        bool field, units;
        std::string id;
    } cases[] = {
        {"value field", true, {{"ItemFilter", "Field"}, {"Id", "PDES"}}, true, false, "PDES"},
        {"units field", true, {{"ItemFilter", "UnitsField"}, {"Id", "PDES_U"}}, false, true, "PDES_U"},
        {"no attribute set", false, {}, false, false, ""},
        {"letter case differs", true, {{"ItemFilter", "field"}, {"Id", "PDES"}}, false, false, ""},
        {"units letter case differs", true, {{"ItemFilter", "unitsfield"}, {"Id", "U"}}, false, false, ""},
        {"trailing blank", true, {{"ItemFilter", "Field "}, {"Id", "PDES"}}, false, false, ""},
        {"no ItemFilter", true, {{"Id", "PDES"}}, false, false, ""},
        {"numeric ItemFilter", true, {{"ItemFilter", int32_t{1}}, {"Id", "PDES"}}, false, false, ""},
        {"null ItemFilter", true, {{"ItemFilter", Null{}}, {"Id", "PDES"}}, false, false, ""},
        {"field without Id", true, {{"ItemFilter", "Field"}}, true, false, ""},
        {"numeric Id", true, {{"ItemFilter", "Field"}, {"Id", int32_t{7}}}, true, false, "7"},
        {"null Id", true, {{"ItemFilter", "Field"}, {"Id", Null{}}}, true, false, ""},
    };
    for (const auto& c : cases) {
        const auto tb = TextBoxWith(c.attributes, c.withSet);
        // Both start as "stale", so a row that expects "" proves that the call cleared the string
        // instead of leaving it alone.
        std::string id = "stale", unitsId = "stale";
        EXPECT_EQ(IsField(tb, id), c.field) << c.what;
        EXPECT_EQ(IsUnitsField(tb, unitsId), c.units) << c.what;
        // The identifier is taken from the call that should recognise the box. For a box that is
        // neither, this line compares `unitsId` with "" and the check below does the same for
        // `id`.
        EXPECT_EQ(c.field ? id : unitsId, c.id) << c.what;
        if (!c.field) {
            EXPECT_EQ(id, "") << c.what;
        }
    }
    EXPECT_TRUE(Reports().empty());
}

TEST_F(MKXFieldsTest, AttributeSetChecksAnswerFalseForNothing) {
    // An empty reference raises inside ItemFilterIs, whose catch turns the failure into false
    // without a report.
    EXPECT_FALSE(IsFieldAttributeSet({}));
    EXPECT_FALSE(IsUnitsFieldAttributeSet({}));
    EXPECT_TRUE(Reports().empty());
}

TEST_F(MKXFieldsTest, AttributeSetLookupReportsItsFailureWithHelpAndAnswersNothing) {
    const auto tb = TextBoxWith({{"ItemFilter", "Field"}, {"Id", "X"}});
    TheFaults().FailCall(1);  // IsAttributeSetPresent
    EXPECT_TRUE(SmartTextAttributeSet(tb).IsNothing());
    TheFaults().Disarm();
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0]["procedure"], "CKXField::SmartTextAttributeSet");
    EXPECT_EQ(Reports()[0]["helpFile"], "reference.hlp");
    EXPECT_EQ(Reports()[0]["helpContext"], "1001");

    // Nothing in place of a drawing object is a failure too, reported once.
    TheJournal().Clear();
    // The journal was cleared just before, so the count of one belongs to this call alone.
    EXPECT_TRUE(SmartTextAttributeSet({}).IsNothing());
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0]["number"], "91");
}

TEST_F(MKXFieldsTest, FailureReadingIdLeavesAFieldWithAnEmptyIdentifier) {
    const auto tb = TextBoxWith({{"ItemFilter", "Field"}, {"Id", "PDES"}});
    // Calls: IsAttributeSetPresent, AttributeSets, AttributeSets.Item, Item(ItemFilter), Value, Item(Id).
    TheFaults().FailCall(6);
    std::string id = "stale";
    // The sixth call comes after the filter has matched, so the box is already recognised; IsKind
    // emptied `id` at its start and ignores the failed read.
    EXPECT_TRUE(IsField(tb, id));
    // Guards the call count: if the lookup gained or lost a host call, the failure would strike
    // another member and show up here.
    EXPECT_EQ(TheFaults().ReachedMember(), "AttributeSet.Item");
    EXPECT_EQ(id, "");
    EXPECT_TRUE(Reports().empty());
}

}  // namespace m_k_x_fields_test
}  // namespace
}  // namespace ru380labels
