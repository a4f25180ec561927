#include "RU380Labels/reference_host/SharedText.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>


namespace ru380labels::reference {
namespace {

TEST(SharedText, KeepsEachTextOnceAndFreesItWithItsLastHolder) {
    const size_t before = SharedText::Distinct();
    SharedText a("PDES-shared-text-test"), b(std::string("PDES-shared-text-test"));
    EXPECT_EQ(SharedText::Distinct(), before + 1);
    EXPECT_EQ(a, b) << "one copy for both";
    EXPECT_EQ(a.c_str(), b.c_str());
    SharedText c = a;
    a = "other-shared-text-test";
    EXPECT_EQ(SharedText::Distinct(), before + 2);
    EXPECT_EQ(c, "PDES-shared-text-test");
    EXPECT_EQ(a, std::string("other-shared-text-test"));
    b = SharedText();
    c = "";
    EXPECT_TRUE(c.empty());
    EXPECT_EQ(c.str(), "");
    EXPECT_EQ(SharedText::Distinct(), before + 1) << "the last holder of PDES-shared-text-test let go";
    a = std::string();
    EXPECT_EQ(SharedText::Distinct(), before);
}

TEST(SharedText, ReadsAsTheTextItHolds) {
    const SharedText t("bar");
    const std::string& read = t;
    EXPECT_EQ(read, "bar");
    EXPECT_EQ(t + "/s", "bar/s");
    EXPECT_EQ("1 " + t, "1 bar");
    EXPECT_EQ(std::string("in ") + t, "in bar");
    const std::string longer = false ? std::string("x") : t;  // meets a std::string as the std::string
    EXPECT_EQ(longer, "bar");
    EXPECT_FALSE(t == "ba");
    EXPECT_TRUE(SharedText("a") < SharedText("b"));
}

// Labels are made and dropped on more than one thread (labelhost's server): the count of each text
// stays exact, and nothing is freed while it is held or kept after it is let go.
TEST(SharedText, CountsExactlyAcrossThreads) {
    const size_t before = SharedText::Distinct();
    const SharedText held("held-across-threads");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 2000; ++i) {
                SharedText a("held-across-threads"), b("dropped-across-threads");
                SharedText c = b;
                b = a;
                EXPECT_EQ(c, "dropped-across-threads");
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(held, "held-across-threads");
    EXPECT_EQ(SharedText::Distinct(), before + 1);
}

}  // namespace
}  // namespace ru380labels::reference
