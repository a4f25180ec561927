// Texts and numbers from anywhere through the value conversions and the date reader. The input
// is one text; its first bytes are also read as a double and as calendar parts. What must hold:
// a conversion answers or raises one of its documented numbers; a value written as text reads
// back as the same value; a date made from its parts gives those parts back.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "RU380Labels/base/Failure.h"
#include "RU380Labels/base/Variant.h"
#include "Check.h"

namespace {

using namespace ru380labels;

// Runs a conversion; false when it raised, which it may only do with type mismatch, overflow or
// invalid use of null.
bool Converts(const char* what, const std::string& input, const std::function<void()>& convert) {
    try {
        convert();
        return true;
    } catch (const Failure& f) {
        const int32_t n = f.Number();
        FUZZ_REQUIRE(n == err::TypeMismatch || n == err::Overflow || n == err::InvalidUseOfNull,
                     std::string(what) + " of \"" + input + "\" raised " + std::to_string(n) + " " + f.Description());
        return false;
    }
}

void Text(const std::string& text) {
    const Variant v(text);
    int16_t i = 0;
    if (Converts("CInt", text, [&] { i = CInt(v); }))
        FUZZ_REQUIRE(CInt(Variant(CStr(Variant(i)))) == i, text);
    int32_t l = 0;
    if (Converts("CLng", text, [&] { l = CLng(v); }))
        FUZZ_REQUIRE(CLng(Variant(CStr(Variant(l)))) == l, text);
    bool b = false;
    if (Converts("CBool", text, [&] { b = CBool(v); })) FUZZ_REQUIRE(CBool(Variant(CStr(Variant(b)))) == b, text);
    double d = 0;
    if (Converts("CDbl", text, [&] { d = CDbl(v); })) {
        double parsed = 0;
        FUZZ_REQUIRE(TryParseDouble(text, parsed) && parsed == d && std::isfinite(d), text);
    }
    Date date;
    if (Converts("CDate", text, [&] { date = CDate(v); })) {
        // The text of a date reads back as that date to the second.
        const std::string written = CStr(Variant(date));
        Date back;
        FUZZ_REQUIRE(TryParseDate(written, back), text + " -> " + written);
        FUZZ_REQUIRE(FormatDate(back) == written, text + " -> " + written + " -> " + FormatDate(back));
    }
    Date parsed;
    if (TryParseDate(text, parsed)) {
        FUZZ_REQUIRE(InDateRange(parsed.serial), text);
        Date back;
        FUZZ_REQUIRE(TryParseDate(FormatDate(parsed), back) && back == parsed, text + " -> " + FormatDate(parsed));
        FUZZ_REQUIRE(CDate(v) == parsed, text);
    }
    FUZZ_REQUIRE(CStr(v) == text, text);
}

void Number(double d, const std::string& input) {
    const Variant v(d);
    const std::string text = CStr(v);
    FUZZ_REQUIRE(text == FormatDouble(d), input);
    if (std::isfinite(d)) {
        double back = 0;
        // Fifteen significant digits: writing the value read back gives the same text.
        FUZZ_REQUIRE(TryParseDouble(text, back), text);
        FUZZ_REQUIRE(FormatDouble(back) == text, text + " -> " + FormatDouble(back));
    }
    int32_t l = 0;
    if (Converts("CLng", text, [&] { l = CLng(v); })) FUZZ_REQUIRE(std::fabs(d - l) <= 0.5, text);
    int16_t i = 0;
    if (Converts("CInt", text, [&] { i = CInt(v); })) FUZZ_REQUIRE(i == l, text);
    Date date;
    if (Converts("CDate", text, [&] { date = CDate(v); })) {
        FUZZ_REQUIRE(InDateRange(d) && date.serial == d, text);
        Date back;
        FUZZ_REQUIRE(TryParseDate(FormatDate(date), back), text + " -> " + FormatDate(date));
        FUZZ_REQUIRE(FormatDate(back) == FormatDate(date), text + " -> " + FormatDate(date));
    } else {
        FUZZ_REQUIRE(!InDateRange(d), text);
    }
}

void Parts(int year, int month, int day, int hour, int minute, int second) {
    const std::string parts = std::to_string(year) + " " + std::to_string(month) + " " + std::to_string(day) + " " +
                              std::to_string(hour) + " " + std::to_string(minute) + " " + std::to_string(second);
    Date d;
    try {
        d = MakeDate(year, month, day, hour, minute, second);
    } catch (const Failure& f) {
        FUZZ_REQUIRE(f.Number() == err::Overflow || f.Number() == err::InvalidProcedureCall, parts);
        FUZZ_REQUIRE((f.Number() == err::Overflow) == (year < kMinDateYear || year > kMaxDateYear), parts);
        return;
    }
    int y, mo, dd, h, mi, s;
    CivilOf(d, y, mo, dd, h, mi, s);
    FUZZ_REQUIRE(y == year && mo == month && dd == day && h == hour && mi == minute && s == second, parts);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Text(text);
    if (size >= sizeof(double)) {
        double d;
        std::memcpy(&d, data, sizeof d);
        Number(d, text);
    }
    if (size >= 7) {
        const auto part = [&](size_t i, int range, int low) { return static_cast<int>(data[i]) % range + low; };
        const int year = static_cast<int>(static_cast<uint16_t>(data[0] | data[1] << 8)) % 10200 - 100;
        Parts(year, part(2, 14, 0), part(3, 33, 0), part(4, 25, 0), part(5, 61, 0), part(6, 61, 0));
    }
    return 0;
}
