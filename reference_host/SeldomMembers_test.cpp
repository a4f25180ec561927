#include "RU380Labels/reference_host/SeldomMembers.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "RU380Labels/reference_host/DataServer.h"

namespace ru380labels::reference {
namespace {

// The ten texts by place, so that a member reading another's place shows as a wrong text.
std::vector<std::string> Texts(const SeldomMembers& m) {
    return {m.descriptive1.str(), m.descriptive2.str(), m.descriptive3.str(), m.issued1.str(), m.issued2.str(),
            m.issued3.str(),      m.options.str(),      m.holdText.str(),     m.disciplines.str(), m.documentation.str()};
}

// What nearly every field writes (nothing, an empty text, Empty or Null) makes no block, and reads
// back as written: a field's issued value is Null when a plant names none, which a dialog shows
// apart from Empty.
TEST(SeldomMembers, WritingNothingMakesNoBlockAndNullStaysApartFromEmpty) {
    SeldomMembers m;
    m.descriptive2 = "";
    m.options = std::string();
    m.serverOptions = {};
    m.issuedValue = Variant(Null{});
    m.holdReasonId = Variant();
    EXPECT_FALSE(m.HasBlock());
    EXPECT_TRUE(m.issuedValue.get().IsNull());
    EXPECT_TRUE(m.holdReasonId.get().IsEmpty());
    EXPECT_EQ(Texts(m), std::vector<std::string>(10));
    EXPECT_TRUE(m.serverOptions.empty());

    m.holdReasonId = Variant(int32_t{5});
    EXPECT_TRUE(m.HasBlock());
    EXPECT_TRUE(m.holdReasonId == Variant(int32_t{5}));
    EXPECT_TRUE(m.issuedValue.get().IsNull()) << "the other value keeps its Null";
    m.holdReasonId = Variant(Null{});
    m.issuedValue = Variant();
    EXPECT_TRUE(m.holdReasonId.get().IsNull());
    EXPECT_TRUE(m.issuedValue.get().IsEmpty());
}

// Each member reads its own place in the block, whichever was written first.
TEST(SeldomMembers, EachMemberReadsWhatWasWrittenToIt) {
    SeldomMembers m;
    m.documentation = "doc";
    m.descriptive1 = "d1";
    m.descriptive2 = std::string("d2");
    m.descriptive3 = "d3";
    m.issued1 = "i1";
    m.issued2 = "i2";
    m.issued3 = "i3";
    m.options = "a\r\nb";
    m.holdText = "held";
    m.disciplines = "PROC";
    m.issuedValue = Variant(2.5);
    m.holdReasonId = Variant(int32_t{7});
    m.serverOptions.push_back("P-101A");
    m.serverOptions.push_back("P-101B");
    EXPECT_EQ(Texts(m), (std::vector<std::string>{"d1", "d2", "d3", "i1", "i2", "i3", "a\r\nb", "held", "PROC", "doc"}));
    EXPECT_TRUE(m.issuedValue == Variant(2.5));
    EXPECT_TRUE(m.holdReasonId == Variant(int32_t{7}));
    EXPECT_EQ(m.serverOptions.get(), (std::vector<std::string>{"P-101A", "P-101B"}));
    EXPECT_EQ(m.serverOptions[1], "P-101B");
    const std::string& read = m.holdText;
    EXPECT_EQ(read, "held");
    EXPECT_EQ(m.holdText + "!", "held!");
    m.holdText = "";
    EXPECT_TRUE(m.holdText.empty());
    EXPECT_EQ(m.disciplines, "PROC") << "emptying one text leaves the others";
}

// A copy owns its block, a copy's members read the copy, and assigning a member assigns what it
// reads, not its place; a move carries the block and leaves nothing set behind.
TEST(SeldomMembers, CopiesOwnTheirBlockAndMovesCarryIt) {
    FieldState a;
    a.holdText = "a's";
    a.issuedValue = Variant("x");
    a.serverOptions = {"A"};
    FieldState b = a;
    a.holdText = "changed";
    a.serverOptions.clear();
    EXPECT_EQ(b.holdText, "a's");
    EXPECT_EQ(b.serverOptions.size(), 1u);
    b.descriptive1 = b.holdText;
    EXPECT_EQ(b.descriptive1, "a's");
    b.issued2 = a.holdText;
    EXPECT_EQ(b.issued2, "changed");
    EXPECT_EQ(b.holdText, "a's");

    std::vector<FieldState> many(1);
    many[0].documentation = "replaced";
    many[0] = std::move(b);
    for (int i = 0; i < 40; ++i) many.emplace_back();  // moved as the vector grows
    EXPECT_EQ(many[0].holdText, "a's");
    EXPECT_TRUE(many[0].issuedValue == Variant("x"));
    EXPECT_TRUE(many[0].documentation.empty());
    EXPECT_FALSE(b.HasBlock()) << "nothing set is left behind, nor what was replaced";
    EXPECT_TRUE(b.issuedValue.get().IsEmpty());
    EXPECT_FALSE(many[40].HasBlock());

    FieldState c;
    c.issuedValue = Variant(Null{});
    a = c;
    EXPECT_FALSE(a.HasBlock());
    EXPECT_TRUE(a.issuedValue.get().IsNull());
    EXPECT_TRUE(a.holdText.empty());
}

}  // namespace
}  // namespace ru380labels::reference
