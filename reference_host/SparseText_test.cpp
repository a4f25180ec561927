/*
 * Checks that a SparseText reads like the string it holds, becomes empty again when assigned "",
 * and that a copy keeps its text after the source is cleared.
 */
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

}  // namespace
}  // namespace ru380labels::reference
