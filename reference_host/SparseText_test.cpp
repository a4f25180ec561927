#include "RU380Labels/reference_host/SparseText.h"

#include <gtest/gtest.h>

namespace ru380labels::reference {
namespace {

TEST(SparseText, ReadsAsTheTextItHoldsAndTakesNoTextWhenEmpty) {
    SparseText t;
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(t.str(), "");
    t = "Hold for review";
    const std::string& read = t;
    EXPECT_EQ(read, "Hold for review");
    SparseText copy = t;
    t = "";
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(copy, "Hold for review") << "a copy owns its text";
    EXPECT_EQ(copy, std::string("Hold for review"));
}

// Empty and Null read back as they were written: a field's issued value is Null when a plant names
// none, and the issued value a dialog shows differs for the two.
TEST(SparseVariant, ReadsAsTheValueItHoldsAndKeepsNullApartFromEmpty) {
    SparseVariant v;
    EXPECT_TRUE(v.get().IsEmpty());
    v = Variant(Null{});
    EXPECT_TRUE(v.get().IsNull());
    v = Variant(2.5);
    SparseVariant copy = v;
    v = Variant();
    EXPECT_TRUE(v.get().IsEmpty());
    EXPECT_TRUE(copy == Variant(2.5)) << "a copy owns its value";
    SparseVariant moved = std::move(copy);
    EXPECT_TRUE(moved == Variant(2.5));
    moved = Variant("text");
    const Variant& read = moved;
    EXPECT_EQ(read.AsString(), "text");
    EXPECT_FALSE(SparseVariant(Variant(Null{})) == SparseVariant());
}

TEST(SparseList, ReadsAsTheListItHolds) {
    SparseList l;
    EXPECT_TRUE(l.empty());
    l.push_back("A");
    l.push_back("B");
    SparseList copy = l;
    l = {};
    EXPECT_TRUE(l.empty());
    EXPECT_EQ(copy.get(), (std::vector<std::string>{"A", "B"}));
    std::string all;
    for (const auto& s : copy) all += s;
    EXPECT_EQ(all, "AB");
    copy = std::vector<std::string>{"C"};
    EXPECT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy[0], "C");
}

}  // namespace
}  // namespace ru380labels::reference
