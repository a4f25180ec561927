#include "RU380Labels/commands/ErrorReporting.h"

#include "RU380Labels/reference_host/testing/HostTest.h"

namespace ru380labels {
namespace {

using reference::HostTest;
using reference::TheJournal;

class ErrorReportingTest : public HostTest {};

Failure Sample() { return Failure(1234, "SampleSource", "Something broke", "sample.hlp", 77); }

TEST_F(ErrorReportingTest, OneServiceCreatedAtFirstUseAndKept) {
    EXPECT_TRUE(TheJournal().OfKind("CreateObject").empty());
    Report(Trap{"First::Proc"}, Sample());
    Trace("a trace line");
    Report(Trap{"Second::Proc"}, Sample());
    const auto creations = TheJournal().OfKind("CreateObject");
    ASSERT_EQ(creations.size(), 1u);
    EXPECT_EQ(creations[0]["class"], host::kErrorServiceClass);
    EXPECT_EQ(Reports().size(), 2u);
    ASSERT_EQ(TheJournal().OfKind("Trace").size(), 1u);
    EXPECT_EQ(TheJournal().OfKind("Trace")[0]["text"], "a trace line");
}

TEST_F(ErrorReportingTest, ArgumentSetsOfTheTrapVariants) {
    struct Case {
        Trap trap;
        const char* source;
        const char* helpFile;
        const char* helpContext;
        const char* number;
    };
    const Case cases[] = {
        {Trap{"Std"}, "SampleSource", "", "0", "1234"},
        {Trap{"Help", Trap::Help::FromFailure}, "SampleSource", "sample.hlp", "77", "1234"},
        {Trap{"FileOnly", Trap::Help::FileOnly}, "SampleSource", "sample.hlp", "0", "1234"},
        {Trap{"Fixed", Trap::Help::None, "CBaseCommand"}, "CBaseCommand", "", "0", "1234"},
        {Trap{"Zero", Trap::Help::None, nullptr, true}, "SampleSource", "", "0", "0"},
    };
    for (const auto& c : cases) {
        TheJournal().Clear();
        EXPECT_FALSE(Trapped(c.trap, [] { throw Sample(); }));
        const auto r = Reports();
        ASSERT_EQ(r.size(), 1u) << c.trap.procedure;
        EXPECT_EQ(r[0]["source"], c.source);
        EXPECT_EQ(r[0]["description"], "Something broke");
        EXPECT_EQ(r[0]["helpFile"], c.helpFile);
        EXPECT_EQ(r[0]["helpContext"], c.helpContext);
        EXPECT_EQ(r[0]["number"], c.number);
        EXPECT_EQ(r[0]["procedure"], c.trap.procedure);
        EXPECT_EQ(r[0]["a7"], "48");
        EXPECT_EQ(r[0]["a8"], "0");
        EXPECT_EQ(r[0]["a9"], "0");
    }
}

TEST_F(ErrorReportingTest, ConditionsAndLibraryExceptions) {
    ReportCondition("KXSettings", "Not Implemented", 0, "Property Let DefaultBrokerHost");
    EXPECT_FALSE(Trapped(Trap{"Lib"}, [] { throw std::runtime_error("vector too long"); }));
    int after = 0;
    EXPECT_TRUE(Trapped(Trap{"Fine"}, [&] { after = 1; }));
    const auto r = Reports();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].Text(),
              "ReportError: source=KXSettings, description=Not Implemented, helpFile=, helpContext=0, number=0, "
              "procedure=Property Let DefaultBrokerHost, a7=48, a8=0, a9=0");
    EXPECT_EQ(r[1]["description"], "vector too long");
    EXPECT_EQ(r[1]["procedure"], "Lib");
    EXPECT_EQ(after, 1);
}

TEST_F(ErrorReportingTest, FailureOfTheServiceItselfGoesToTheCaller) {
    host.platform->RegisterClass(host::kErrorServiceClass, [] () -> Ref<IObject> {
        Raise(429, "Platform", "cannot create the error service");
    });
    EXPECT_THROW(Trapped(Trap{"P"}, [] { throw Sample(); }), Failure);
}

}  // namespace
}  // namespace ru380labels
