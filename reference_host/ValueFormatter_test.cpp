/*
 * Drives the formatter through its public methods, mostly with tables of cases. Rows marked real
 * go to the Real methods and the others to the Integer ones. The round-trip test ties both
 * directions together, while the others check one direction or the failures. Failures are told
 * apart by number: 5 for an invalid format, 6 for overflow and 13 for text or values that cannot
 * be read.
 */
#include "RU380Labels/reference_host/ValueFormatter.h"

#include <gtest/gtest.h>

#include "RU380Labels/reference_host/testing/HostTest.h"

namespace ru380labels::reference {
namespace {

// GoogleTest builds a new fixture for each test, so f starts fresh. DataServices is not called on
// it, since formatting and reading do not use the services.
class ValueFormatterTest : public HostTest {
protected:
    ReferenceValueFormatter f;
};

TEST_F(ValueFormatterTest, FormatsNumbers) {
    // -0.04 in "0.0" rounds to zero and must lose its sign, and -12.5 in "0" goes to the even -12.
    // The text "42" shows that a value need not arrive as a number.
    const struct {
        bool real;
        Variant value;
        const char* format;
        const char* shown;
    } cases[] = {
        {false, int32_t{125000}, "#,##0", "125,000"}, {false, int32_t{-1250}, "", "-1250"},
        {false, int32_t{7}, "000", "007"},            {false, 2.5, "0", "2"},  // half to even
        {false, int32_t{5}, "0.00", "5.00"},          {false, "42", "0", "42"},
        {true, 16.0, "0.0", "16.0"},                  {true, 42.5, "0.00", "42.50"},
        {true, 3.0, "0.0#", "3.0"},                   {true, 3.25, "0.0#", "3.25"},
        {true, 1234567.891, "#,##0.00", "1,234,567.89"}, {true, 0.5, "#.##", "0.5"},
        {true, -0.04, "0.0", "0.0"},                  {true, -12.5, "0", "-12"},
        {true, 1e20, "", "1E+20"},                    {true, 42.5, " 0.0 ", "42.5"},
        {true, Null{}, "0.0", ""},                    {true, Variant(), "0.0", ""},
    };
    for (const auto& c : cases) {
        // The texts are passed although none of these formats has a "*", which proves they are
        // then left out.
        const auto shown = c.real ? f.FormatReal(c.value, "a", "b", "c", c.format)
                                  : f.FormatInteger(c.value, "a", "b", "c", c.format);
        EXPECT_EQ(shown, c.shown) << Describe(c.value) << " in " << c.format;
    }
}

TEST_F(ValueFormatterTest, ReadsBackWhatItWrote) {
    // Each format shows its value in full, as 0.125 does with three decimals; a rounded value
    // could not compare equal afterwards. The texts hold what could upset the splitting:
    // semicolons, backslashes, and blanks at either end.
    const struct {
        bool real;
        Variant value;
        std::string t1, t2, t3, format;
    } cases[] = {
        {true, 16.0, "", "", "", "0.0"},
        {true, 16.0, "approx.", "", "", "0.0*"},
        {true, 16.0, "", "max", "at 20 C", "*0.0"},
        {true, -1234.5, "a;b", "c\\d", "; ", "#,##0.0*"},
        {true, 0.125, " lead", "trail ", "  ", "0.000*"},
        {true, 42.5, "", "", "x", "*"},
        {true, 1e-7, "", "", "", ""},
        {true, 1234567.891, "", "", "", ""},
        {false, int32_t{125000}, "about", "", "", "#,##0*"},
        {false, int32_t{-7}, "", "", "", "000"},
        {false, int32_t{2147483647}, "", "", "", "#,##0"},
        {false, int32_t{5}, "", "", "", "0.00"},
        {false, Null{}, "", "", "", "0"},
    };
    for (const auto& c : cases) {
        const auto shown = c.real ? f.FormatReal(c.value, c.t1, c.t2, c.t3, c.format)
                                  : f.FormatInteger(c.value, c.t1, c.t2, c.t3, c.format);
        // The "?" differs from what any row expects, so an output that is not written is noticed.
        std::string further, t1 = "?", t2 = "?", t3 = "?";
        Variant back;
        if (c.real)
            f.UnformatReal(shown, further, t1, t2, t3, back);
        else
            f.UnformatInteger(shown, further, t1, t2, t3, back);
        EXPECT_TRUE(back == c.value) << shown << " read as " << Describe(back);
        // Without "*" the texts never reach the shown text, so they must read back empty.
        const bool texts = c.format.find('*') != std::string::npos;
        EXPECT_EQ(t1, texts ? c.t1 : "") << shown;
        EXPECT_EQ(t2, texts ? c.t2 : "") << shown;
        EXPECT_EQ(t3, texts ? c.t3 : "") << shown;
        // The further text is a format that writes the value as shown.
        if (!back.IsNull() && shown.find('E') == std::string::npos) {
            // The derived format need not equal the first one, only write the same text: 42.5 in
            // "*" reads back with "0.0*".
            const auto again = c.real ? f.FormatReal(back, t1, t2, t3, further)
                                      : f.FormatInteger(back, t1, t2, t3, further);
            EXPECT_EQ(again, shown) << "format " << further;
        }
    }
}

TEST_F(ValueFormatterTest, ShowsDescriptiveTextsAroundTheValue) {
    EXPECT_EQ(f.FormatReal(16.0, "approx.", "", "", "0.0*"), "approx.; 16.0");
    EXPECT_EQ(f.FormatReal(16.0, "", "max", "at 20 C", "0.0*"), "; 16.0; max; at 20 C");
    // Either condition alone suppresses the texts: all of them empty, or no "*" in the format.
    EXPECT_EQ(f.FormatReal(16.0, "", "", "", "0.0*"), "16.0");
    EXPECT_EQ(f.FormatReal(16.0, "approx.", "", "", "0.0"), "16.0");
}

TEST_F(ValueFormatterTest, UnreadableTextRaisesTypeMismatchNamingTheText) {
    // "approx. 16" has no ";", so all of it is taken as the number. "a; 1; b; c; d" has one part
    // too many, and 2147483648 is one above the largest 32-bit integer, hence overflow rather than
    // a mismatch.
    const struct {
        bool real;
        const char* text;
        int32_t number;
    } cases[] = {
        {true, "abc", 13},       {true, "1,2345", 13},  {true, "12,34", 13},    {true, ",123", 13},
        {true, "1.2.3", 13},     {true, "-", 13},       {true, "1e", 13},       {true, "a; 1; b; c; d", 13},
        {true, "approx. 16", 13}, {true, "1e999", 6},   {false, "1.5", 13},     {false, "2147483648", 6},
        {false, "12 kg", 13},
    };
    for (const auto& c : cases) {
        std::string further, t1, t2, t3;
        // A marker that must survive the failed read, showing that value is not assigned before
        // the text has proved readable.
        Variant value = "untouched";
        try {
            if (c.real)
                f.UnformatReal(c.text, further, t1, t2, t3, value);
            else
                f.UnformatInteger(c.text, further, t1, t2, t3, value);
            ADD_FAILURE() << c.text << " was read as " << Describe(value);
        } catch (const Failure& e) {
            EXPECT_EQ(e.Number(), c.number) << c.text;
            // The description must quote the whole text, even when only one part of it was at
            // fault.
            EXPECT_NE(e.Description().find(c.text), std::string::npos) << e.Description();
            EXPECT_TRUE(value == Variant("untouched")) << c.text;
        }
    }
}

TEST_F(ValueFormatterTest, ReadsGroupedSignedAndBlankText) {
    // Blanks around the number and a leading "+" are dropped, and text made only of blanks counts
    // as empty and gives Null.
    const struct {
        const char* text;
        Variant value;
    } cases[] = {{"1,234,567.5", 1234567.5}, {" +12.5 ", 12.5}, {".5", 0.5}, {"-0.25", -0.25}, {"", Null{}},
                 {"   ", Null{}},           {"2E+3", 2000.0}};
    for (const auto& c : cases) {
        std::string further, t1, t2, t3;
        Variant value;
        f.UnformatReal(c.text, further, t1, t2, t3, value);
        EXPECT_TRUE(value == c.value) << c.text << " read as " << Describe(value);
    }
}

TEST_F(ValueFormatterTest, FormatsDatesAndBooleans) {
    // Month, day, hour, minute and second all differ and have one digit, so a swapped part or
    // missing padding shows up.
    const Date d = MakeDate(2026, 3, 5, 8, 7, 9);
    EXPECT_EQ(f.FormatDate(d, "yyyy-mm-dd"), "2026-03-05");
    EXPECT_EQ(f.FormatDate(d, "dd/mm/yyyy hh:nn:ss"), "05/03/2026 08:07:09");
    EXPECT_EQ(f.FormatDate(d, "DD.MM.YYYY"), "05.03.2026");
    EXPECT_EQ(f.FormatDate(d, ""), "2026-03-05T08:07:09");
    EXPECT_EQ(f.FormatDate("2026-03-15", "dd mm yyyy"), "15 03 2026");
    EXPECT_EQ(f.FormatDate(MakeDate(1899, 12, 29, 18), "yyyy-mm-dd hh"), "1899-12-29 18");
    EXPECT_EQ(f.FormatDate(MakeDate(2024, 2, 29), "dd.mm.yyyy"), "29.02.2024");
    EXPECT_EQ(f.FormatDate(Null{}, "yyyy"), "");

    // Numbers and texts are converted as well: 1 counts as true and "False" as false. Null gives
    // the empty text, not the no-text.
    const struct {
        Variant value;
        const char* format;
        const char* shown;
    } booleans[] = {{true, "", "True"},      {false, "", "False"},       {true, "Yes/No", "Yes"},
                    {false, "Yes/No", "No"}, {int32_t{1}, "On/Off", "On"}, {"False", "On/Off", "Off"},
                    {Null{}, "Yes/No", ""}};
    for (const auto& b : booleans) EXPECT_EQ(f.FormatBoolean(b.value, b.format), b.shown) << b.format;
}

TEST_F(ValueFormatterTest, BadFormatsAndValuesRaiseClearFailures) {
    // Returns the number of the failure, or 0 when nothing was raised, so a missing failure shows
    // up as a plain mismatch.
    const auto number = [](auto&& call) {
        try {
            call();
        } catch (const Failure& e) {
            EXPECT_FALSE(e.Description().empty());
            return e.Number();
        }
        return 0;
    };
    EXPECT_EQ(number([&] { f.FormatReal(1.0, "", "", "", "0.0 kg"); }), 5);
    EXPECT_EQ(number([&] { f.FormatReal(1.0, "", "", "", "0.0.0"); }), 5);
    EXPECT_EQ(number([&] { f.FormatBoolean(true, "Yes"); }), 5);
    // From here on the format is valid and the value is at fault: 3e10 does not fit 32 bits, and
    // the other values cannot be converted at all.
    EXPECT_EQ(number([&] { f.FormatReal("abc", "", "", "", "0.0"); }), 13);
    EXPECT_EQ(number([&] { f.FormatInteger(3e10, "", "", "", "0"); }), 6);
    EXPECT_EQ(number([&] { f.FormatDate("yesterday", "yyyy"); }), 13);
    EXPECT_EQ(number([&] { f.FormatBoolean("maybe", "Yes/No"); }), 13);
}

}  // namespace
}  // namespace ru380labels::reference
