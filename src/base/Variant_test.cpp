/*
 * Pins down the conversions, comparison and text forms of Variant, along with the Text helpers.
 * Most tests walk a table of inputs and expected results, and Convert turns a raised Failure into
 * plain data so that good and failing inputs can share a table. One test switches the whole
 * process to another locale through ProcessLocale, which must restore it so that other tests are
 * not affected.
 */
#include "RU380Labels/base/Variant.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <locale>
#include <string>

#include "RU380Labels/base/Text.h"

namespace ru380labels {
namespace {

// The outcome of a conversion: the value it gives, or the number it raises.
template <class T>
struct Outcome {
    bool raised = false;
    int32_t number = 0;
    T value{};
};

// Runs f and records either its value or the number of the Failure it raised; other exceptions
// pass through. When nothing is raised the number stays 0, so comparing it with an error number
// also fails for a call that wrongly succeeded.
template <class T>
Outcome<T> Convert(const std::function<T()>& f) {
    Outcome<T> o;
    try {
        o.value = f();
    } catch (const Failure& e) {
        o.raised = true;
        o.number = e.Number();
    }
    return o;
}

// The expected value is not looked at when raises is nonzero.
struct BoolCase {
    Variant in;
    bool expected;
    int32_t raises;  // 0: no failure
};

// CBool first compares trimmed text with True and False, ignoring case, and otherwise reads it as
// a number. An empty text is no number and raises 13, whereas an Empty value counts as 0 and gives
// false.
TEST(VariantConversion, ToBoolean) {
    const BoolCase cases[] = {
        {Variant(), false, 0},
        {Variant(int16_t{0}), false, 0},
        {Variant(int32_t{-1}), true, 0},
        {Variant(0.25), true, 0},
        {Variant(true), true, 0},
        {Variant("True"), true, 0},
        {Variant("tRUE"), true, 0},
        {Variant("FALSE"), false, 0},
        {Variant("0"), false, 0},
        {Variant("-1"), true, 0},
        {Variant(" 2.5 "), true, 0},
        {Variant("yes"), false, err::TypeMismatch},
        {Variant(""), false, err::TypeMismatch},
        {Variant(Null{}), false, err::InvalidUseOfNull},
    };
    for (const auto& c : cases) {
        const auto o = Convert<bool>([&] { return CBool(c.in); });
        // Describe can label the Null case, where CStr would raise.
        SCOPED_TRACE(Describe(c.in));
        EXPECT_EQ(o.raised, c.raises != 0);
        if (c.raises) EXPECT_EQ(o.number, c.raises);
        else EXPECT_EQ(o.value, c.expected);
    }
}

// Doubles are written with at most fifteen significant digits, so 0.1 + 0.2, stored as
// 0.30000000000000004, comes out as 0.3. The 1899-12-30 case is day 0, leaving only the time of
// day in the serial: 47109 / 86400.
TEST(VariantConversion, ToText) {
    const std::pair<Variant, std::string> cases[] = {
        {Variant(), ""},
        {Variant(true), "True"},
        {Variant(false), "False"},
        {Variant(int16_t{-7}), "-7"},
        {Variant(int32_t{123456}), "123456"},
        {Variant(2.5), "2.5"},
        {Variant(0.1 + 0.2), "0.3"},
        {Variant(100.0), "100"},
        {Variant(1.0 / 3.0), "0.333333333333333"},
        {Variant(1e20), "1E+20"},
        {Variant(MakeDate(2024, 2, 29)), "2024-02-29"},
        {Variant(MakeDate(1899, 12, 30, 13, 5, 9)), "1899-12-30T13:05:09"},
        {Variant("text"), "text"},
    };
    for (const auto& [in, expected] : cases) EXPECT_EQ(CStr(in), expected) << Describe(in);
    EXPECT_EQ(Convert<std::string>([] { return CStr(Variant(Null{})); }).number, err::InvalidUseOfNull);
}

// An exact half goes to the even neighbour: 2.5 becomes 2 * round(1.25) = 2. Rounding comes before
// the range check, so 32767.5 becomes 32768, which overflows CInt but fits CLng.
TEST(VariantConversion, ToIntegersRoundHalfToEvenAndOverflow) {
    struct Case {
        Variant in;
        int32_t asInt;   // INT32_MIN: CInt overflows
        int32_t asLong;  // INT32_MIN: CLng overflows
    };
    // As the overflow marker, this value cannot also be listed as a genuine CLng result.
    const int32_t ovf = INT32_MIN;
    const Case cases[] = {
        {Variant(0.5), 0, 0},       {Variant(1.5), 2, 2},           {Variant(2.5), 2, 2},
        {Variant(-2.5), -2, -2},    {Variant(2.6), 3, 3},           {Variant("3.5"), 4, 4},
        {Variant(true), -1, -1},    {Variant(), 0, 0},              {Variant(32767.0), 32767, 32767},
        {Variant(32767.5), ovf, 32768}, {Variant(-32768.0), -32768, -32768}, {Variant(-32769.0), ovf, -32769},
        {Variant(2147483648.0), ovf, ovf}, {Variant(int32_t{40000}), ovf, 40000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Describe(c.in));
        const auto i = Convert<int16_t>([&] { return CInt(c.in); });
        const auto l = Convert<int32_t>([&] { return CLng(c.in); });
        if (c.asInt == ovf) EXPECT_EQ(i.number, err::Overflow);
        else EXPECT_EQ(i.value, c.asInt);
        if (c.asLong == ovf) EXPECT_EQ(l.number, err::Overflow);
        else EXPECT_EQ(l.value, c.asLong);
    }
    EXPECT_EQ(Convert<int16_t>([] { return CInt(Variant("abc")); }).number, err::TypeMismatch);
    EXPECT_EQ(Convert<int32_t>([] { return CLng(Variant(Null{})); }).number, err::InvalidUseOfNull);
}

TEST(VariantConversion, ToDoubleAndDate) {
    EXPECT_DOUBLE_EQ(CDbl(Variant("1.25e2")), 125.0);
    EXPECT_DOUBLE_EQ(CDbl(Variant(" -0.5 ")), -0.5);
    EXPECT_DOUBLE_EQ(CDbl(Variant()), 0.0);
    // The comma, like the x in the next text, is refused by the character check before any
    // parsing.
    EXPECT_EQ(Convert<double>([] { return CDbl(Variant("1,5")); }).number, err::TypeMismatch);
    EXPECT_EQ(Convert<double>([] { return CDbl(Variant("0x10")); }).number, err::TypeMismatch);
    // A text too large for a double counts as not numeric, so it raises 13 rather than 6.
    EXPECT_EQ(Convert<double>([] { return CDbl(Variant("1E+309")); }).number, err::TypeMismatch);
    // The text of a number below the normal range reads back; one below every double reads as 0.
    for (const double tiny : {2.15286806086294E-312, -4.94065645841247E-324, 2.2250738585072E-308})
        EXPECT_EQ(CDbl(Variant(CStr(Variant(tiny)))), tiny) << CStr(Variant(tiny));
    // The order of magnitude decides between zero and refusal: here it is 1 - 0 - 1 - 400 = -400,
    // and a negative one gives zero.
    EXPECT_EQ(CDbl(Variant("1E-400")), 0.0);
    EXPECT_TRUE(std::signbit(CDbl(Variant("-1E-400"))));
    // One integer digit and four leading zeros give 1 - 4 - 1 - 320 = -324, so this reads as zero
    // too.
    EXPECT_EQ(CDbl(Variant("0.0001e-320")), 0.0);
    EXPECT_EQ(CDbl(Variant("+1.5")), 1.5);
    // In "1000e306" the order is 4 - 0 - 1 + 306 = 309, too large although the exponent alone
    // would fit. The others are malformed: "1e", for instance, leaves its e unread, and a plus is
    // dropped only when no minus follows.
    for (const char* bad : {"1E+400", "1000e306", "+-1", "++1", "+", ".", "1e", "1.2.3", "-"})
        EXPECT_EQ(Convert<double>([&] { return CDbl(Variant(bad)); }).number, err::TypeMismatch) << bad;
    // Rounded to fifteen digits, the largest double would become 1.79769313486232E+308, which no
    // longer reads back. FormatDouble caps the text instead, and reading and writing it again must
    // leave it unchanged.
    for (const double huge : {1.7976931348623157E+308, -1.7976931348623153E+308, 1.79769313486231E+308}) {
        EXPECT_EQ(CStr(Variant(huge)), huge > 0 ? "1.79769313486231E+308" : "-1.79769313486231E+308");
        EXPECT_EQ(CStr(Variant(CDbl(Variant(CStr(Variant(huge)))))), CStr(Variant(huge)));
    }
    EXPECT_EQ(CStr(Variant(1.7976931348623E+308)), "1.7976931348623E+308");

    EXPECT_EQ(CDate(Variant("2023-07-04")), MakeDate(2023, 7, 4));
    EXPECT_EQ(CDate(Variant("2023-07-04T10:30:00")), MakeDate(2023, 7, 4, 10, 30, 0));
    EXPECT_EQ(CDate(Variant("2023-07-04 10:30")), MakeDate(2023, 7, 4, 10, 30, 0));
    // A number is taken as a day count from 1899-12-30, so 2 is the first day of 1900.
    EXPECT_EQ(CDate(Variant(2.0)), (Date{2.0}));
    EXPECT_EQ(FormatDate(Date{2.0}), "1900-01-01");
    // CDate tries each text as a date and then as a number, and raises 13 when both fail. That
    // holds for "0099-12-31" as well: its year is refused by the parser, before MakeDate could
    // raise 6.
    for (const char* bad : {"2023-02-30", "2023-13-01", "04/07/2023", "2023-07-04T25:00", "tomorrow",
                            "2024-01-01T-1:-5:-9", "2024- 1- 1", "2024-1-1", "+024-01-01", "2024-01-01T1:05",
                            "2024-01-01T10:05:", "2024-01-01T10:05:1", "2024-01-01T 1:05", "0099-12-31"})
        EXPECT_EQ(Convert<Date>([&] { return CDate(Variant(bad)); }).number, err::TypeMismatch) << bad;
    EXPECT_EQ(CDate(Variant(" 2024-01-01T10:05:09 ")), MakeDate(2024, 1, 1, 10, 5, 9));
}

// Sets the process's C and C++ locales, as an editor that loads the component does, and puts
// both back when it goes.
class ProcessLocale {
public:
    // The current name is copied into a string at once, since a later setlocale call may overwrite
    // the buffer it returns.
    explicit ProcessLocale(const char* name) : before_(std::setlocale(LC_ALL, nullptr)) {
        // A failed setlocale changes nothing, so there is nothing to put back.
        if (!std::setlocale(LC_ALL, name)) return;
        try {
            std::locale::global(std::locale(name));
            set_ = true;
        } catch (const std::runtime_error&) {
            // The C locale has already changed by now, so it is restored here; set_ stays false
            // and the destructor does nothing.
            std::setlocale(LC_ALL, before_.c_str());
        }
    }
    ~ProcessLocale() {
        if (!set_) return;
        // Setting a named global C++ locale also sets the C locale, so the C locale has to be
        // restored last.
        std::locale::global(globalBefore_);
        std::setlocale(LC_ALL, before_.c_str());
    }
    // A copy would restore the locales a second time, possibly in the middle of another test.
    ProcessLocale(const ProcessLocale&) = delete;
    ProcessLocale& operator=(const ProcessLocale&) = delete;
    bool Set() const { return set_; }

private:
    std::string before_;
    // Default construction takes the global locale of that moment, which is before the constructor
    // body replaces it.
    std::locale globalBefore_;
    bool set_ = false;
};

TEST(VariantConversion, NumbersIgnoreAProcessLocaleWithADecimalComma) {
    // Stays in force until the test returns, on the skip and failure paths too.
    const ProcessLocale german("de_DE.UTF-8");
    // A missing locale fails the run on CI, so the check cannot silently drop out there, but only
    // skips elsewhere.
    if (!german.Set()) {
        if (std::getenv("CI")) FAIL() << "CI must have the locale de_DE.UTF-8: scripts/install-deps generates it";
        GTEST_SKIP() << "the locale de_DE.UTF-8 is not generated on this machine (scripts/install-deps generates it)";
    }
    // The locale is really in force: the C library would write a comma.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    const struct {
        double number;
        const char* text;
    } cases[] = {
        {1.5, "1.5"},          {-2.25, "-2.25"},      {1234567.125, "1234567.125"},
        {0.1 + 0.2, "0.3"},    {1e-5, "1E-5"},        {-1.5e300, "-1.5E+300"},
        {123456789012345000.0, "1.23456789012345E+17"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CStr(Variant(c.number)), c.text);
        // The text of 0.1 + 0.2 reads back as 0.3, a neighbouring double, so the comparison has to
        // allow a few units in the last place.
        EXPECT_DOUBLE_EQ(CDbl(Variant(std::string(c.text))), c.number) << c.text;
    }
    EXPECT_EQ(CDbl(Variant(CStr(Variant(2.25)))), 2.25);
    EXPECT_EQ(CDbl(Variant("+.5")), 0.5);
    // The point is read as a decimal point, and the half then rounds to the even 1234.
    EXPECT_EQ(CLng(Variant("1234.5")), 1234);
    EXPECT_EQ(CStr(Variant(int32_t{1234567})), "1234567");
    EXPECT_EQ(Convert<double>([] { return CDbl(Variant("1,5")); }).number, err::TypeMismatch);
}

// The date type holds the years 100 to 9999; a number or text outside them is refused wherever a
// date is made or read, never turned into a year of many digits.
TEST(VariantConversion, DatesOutsideTheTypesYearsOverflow) {
    struct Case {
        std::function<Date()> make;
        const char* text;  // the date's text, nullptr when it overflows (6)
    };
    // The day counts sit on both sides of each limit: -657434 is the first day accepted and
    // -657435 is refused. NaN fails every range comparison and so overflows too. The text "1e300"
    // is no date but is a number, which is why it raises 6 and not 13.
    const Case cases[] = {
        {[] { return CDate(Variant(1e300)); }, nullptr},
        {[] { return CDate(Variant(-1e300)); }, nullptr},
        {[] { return CDate(Variant("1e300")); }, nullptr},
        {[] { return CDate(Variant(std::nan(""))); }, nullptr},
        {[] { return CDate(Variant(-657435.0)); }, nullptr},
        {[] { return CDate(Variant(2958466.0)); }, nullptr},
        {[] { return CDate(Variant(-657434.0)); }, "0100-01-01"},
        {[] { return CDate(Variant(2958465.5)); }, "9999-12-31T12:00:00"},
        {[] { return MakeDate(10000, 1, 1); }, nullptr},
        {[] { return MakeDate(99, 12, 31); }, nullptr},
        {[] { return MakeDate(9999, 12, 31, 23, 59, 59); }, "9999-12-31T23:59:59"},
        {[] { return Date{1e300}; }, nullptr},  // made by hand: refused when it is read
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        // Formatting happens inside Convert, so a failure counts whether it comes from making the
        // date or from reading it.
        const auto o = Convert<std::string>([&] { return FormatDate(c.make()); });
        if (c.text) {
            EXPECT_FALSE(o.raised) << i;
            EXPECT_EQ(o.value, c.text) << i;
        } else {
            EXPECT_EQ(o.number, err::Overflow) << i;
        }
    }
    // The year is checked first and passes here, so the missing day raises 5 instead of 6.
    EXPECT_EQ(Convert<Date>([] { return MakeDate(2023, 2, 30); }).number, err::InvalidProcedureCall);
}

// VarEqual settles Null first, so not even two Nulls are equal. Numbers compare by value across
// types, with True as -1, but a text never equals a number, even "1" and 1.
TEST(VariantConversion, ClassicEquality) {
    struct Case {
        Variant a, b;
        bool equal;
    };
    const Case cases[] = {
        {Variant(), Variant(int16_t{0}), true},
        {Variant(), Variant(""), true},
        {Variant(), Variant(false), true},
        {Variant(), Variant(), true},
        {Variant(), Variant("x"), false},
        {Variant(Null{}), Variant(Null{}), false},
        {Variant(Null{}), Variant(), false},
        {Variant(int16_t{1}), Variant(1.0), true},
        {Variant(true), Variant(int32_t{-1}), true},
        {Variant("1"), Variant(int32_t{1}), false},
        {Variant("abc"), Variant("ABC"), false},
    };
    for (const auto& c : cases) EXPECT_EQ(VarEqual(c.a, c.b), c.equal) << Describe(c.a) << " vs " << Describe(c.b);
}

// The tab and the line breaks survive trimming because only spaces count as blanks. A lone line
// feed does not separate entries, so "b\nc" stays whole, and the closing CR LF adds an empty last
// entry.
TEST(Text, BlanksOnlyAndCrLfLists) {
    EXPECT_EQ(Trim("  a b \t "), "a b \t");
    EXPECT_EQ(Trim("\r\n x \r\n"), "\r\n x \r\n");
    EXPECT_EQ(LTrim("  x "), "x ");
    EXPECT_EQ(RTrim("  x "), "  x");
    EXPECT_EQ(UCase("abcÄz"), "ABCÄZ");
    EXPECT_TRUE(EqualsNoCase("UnitsField", "unitsfield"));
    EXPECT_EQ(SplitCrLf(""), std::vector<std::string>{});
    EXPECT_EQ(SplitCrLf("a\r\nb\nc\r\n"), (std::vector<std::string>{"a", "b\nc", ""}));
    EXPECT_EQ(JoinCrLf({"a", "", "b"}), "a\r\n\r\nb");
}

}  // namespace
}  // namespace ru380labels
