/*
 * Pins down how CaseValues orders and looks up its entries: keys compare as text, a write to a
 * known key replaces its value, and operator[] inserts where find, count and at only look. The
 * second test repeats this with std::string, SharedText and std::string_view keys.
 */
#include "RU380Labels/reference_host/CaseValues.h"

#include <gtest/gtest.h>

namespace ru380labels::reference {
namespace {

// The values read back in case order whatever order they were written in, as the printed plant
// and the server-state lines list them.
TEST(CaseValues, KeepCaseOrderAndAnswerLikeAMap) {
    CaseValues v{{"3", 30.0}, {"1", 10.0}};
    v["2"] = 20.0;
    v["10"] = 100.0;
    v["1"] = 11.0;
    std::string order;
    for (const auto& [c, value] : v) order += c + "=" + CStr(value) + " ";
    // As text "10" comes before "2". The second write to "1" replaced 10 with 11, so four entries
    // remain.
    EXPECT_EQ(order, "1=11 10=100 2=20 3=30 ");
    EXPECT_EQ(v.size(), 4u);
    EXPECT_TRUE(v.find("4") == v.end());
    EXPECT_TRUE(v.find("") == v.end());
    EXPECT_EQ(v.count("10"), 1u);
    EXPECT_THROW(v.at("4"), std::out_of_range);
    const CaseValues copy = v;
    EXPECT_TRUE(copy == v);
    // This bare read inserts an Empty value under "4", so at no longer throws for it.
    v["4"];
    EXPECT_FALSE(copy == v) << "an entry made by reading is an entry";
    EXPECT_TRUE(v.at("4").IsEmpty());
}

TEST(CaseValues, KeepCaseOrderAndAnswerLikeAMapWhateverTheKeyIsGivenAs) {
    CaseValues v{{"3", 30.0}, {"1", 10.0}};
    v[std::string("2")] = 20.0;
    v[SharedText("10")] = 100.0;
    v[std::string_view("1")] = 11.0;
    std::string order;
    for (const auto& [c, value] : v) order += c + "=" + CStr(value) + " ";
    EXPECT_EQ(order, "1=11 10=100 2=20 3=30 ");
    EXPECT_EQ(v.count(SharedText("2")), 1u);
    EXPECT_EQ(v.count(std::string("4")), 0u);
    EXPECT_THROW(v.at(SharedText("4")), std::out_of_range);
}

}  // namespace
}  // namespace ru380labels::reference
