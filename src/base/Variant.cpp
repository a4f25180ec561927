#include "RU380Labels/base/Variant.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "RU380Labels/base/Text.h"

namespace ru380labels {

namespace {

[[noreturn]] void Mismatch();

// A number taken as a date: its day count must lie within the years the date type holds.
Date DateFromSerial(double serial) {
    if (!InDateRange(serial)) Raise(err::Overflow);
    return Date{serial};
}

[[noreturn]] void Mismatch() { Raise(err::TypeMismatch); }

double NumberOf(const Variant& v) {
    switch (v.Type()) {
    case VarType::Empty: return 0;
    case VarType::Null: Raise(err::InvalidUseOfNull);
    case VarType::Boolean: return v.AsBoolean() ? -1 : 0;
    case VarType::Integer: return v.AsInteger();
    case VarType::Long: return v.AsLong();
    case VarType::Double: return v.AsDouble();
    case VarType::Date: return v.AsDate().serial;
    case VarType::String: {
        double d;
        if (TryParseDouble(v.AsString(), d)) return d;
        Mismatch();
    }
    case VarType::Object: Mismatch();
    }
    Mismatch();
}

double RoundHalfEven(double d) {
    const double r = std::round(d);
    if (std::fabs(d - std::trunc(d)) == 0.5) return 2.0 * std::round(d / 2.0);
    return r;
}

}  // namespace

bool Variant::IsNumeric() const {
    const auto t = Type();
    return t == VarType::Integer || t == VarType::Long || t == VarType::Double;
}

Ref<IObject> Variant::AsObject() const {
    if (IsEmpty()) return {};
    if (!IsObject()) Mismatch();
    return std::get<Ref<IObject>>(v_);
}

bool CBool(const Variant& v) {
    if (v.Type() == VarType::Boolean) return v.AsBoolean();
    if (v.Type() == VarType::String) {
        const std::string t = Trim(v.AsString());
        if (EqualsNoCase(t, "True")) return true;
        if (EqualsNoCase(t, "False")) return false;
    }
    return NumberOf(v) != 0;
}

std::string CStr(const Variant& v) {
    switch (v.Type()) {
    case VarType::Empty: return {};
    case VarType::Null: Raise(err::InvalidUseOfNull);
    case VarType::Boolean: return v.AsBoolean() ? "True" : "False";
    case VarType::Integer: return std::to_string(v.AsInteger());
    case VarType::Long: return std::to_string(v.AsLong());
    case VarType::Double: return FormatDouble(v.AsDouble());
    case VarType::Date: return FormatDate(v.AsDate());
    case VarType::String: return v.AsString();
    case VarType::Object: Mismatch();
    }
    Mismatch();
}

int16_t CInt(const Variant& v) {
    const double r = RoundHalfEven(NumberOf(v));
    if (!(r >= -32768.0 && r <= 32767.0)) Raise(err::Overflow);
    return static_cast<int16_t>(r);
}

int32_t CLng(const Variant& v) {
    const double r = RoundHalfEven(NumberOf(v));
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) Raise(err::Overflow);
    return static_cast<int32_t>(r);
}

double CDbl(const Variant& v) { return NumberOf(v); }

Date CDate(const Variant& v) {
    if (v.Type() == VarType::Date) return v.AsDate();
    if (v.Type() == VarType::String) {
        Date d;
        if (TryParseDate(v.AsString(), d)) return d;
        double n;
        if (TryParseDouble(v.AsString(), n)) return DateFromSerial(n);
        Mismatch();
    }
    if (v.Type() == VarType::Boolean) Mismatch();
    return DateFromSerial(NumberOf(v));
}

bool VarEqual(const Variant& a, const Variant& b) {
    if (a.IsNull() || b.IsNull()) return false;
    if (a.IsEmpty() && b.IsEmpty()) return true;
    if (a.IsObject() || b.IsObject()) {
        if (a.IsObject() && b.IsObject()) return a.AsObject().Identity() == b.AsObject().Identity();
        return false;
    }
    const bool aText = a.Type() == VarType::String, bText = b.Type() == VarType::String;
    if (aText || bText) {
        if (aText && bText) return a.AsString() == b.AsString();
        if (a.IsEmpty()) return b.AsString().empty();
        if (b.IsEmpty()) return a.AsString().empty();
        return false;  // a number never equals a text
    }
    return NumberOf(a) == NumberOf(b);
}

std::string FormatDouble(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    if (d == 0) return "0";
    // Fifteen digits of the largest magnitudes round past the largest double and would not read
    // back: those are written as the largest fifteen-digit text below it.
    constexpr double kLargest15Digits = 1.79769313486231E+308;
    if (std::fabs(d) > kLargest15Digits) return d > 0 ? "1.79769313486231E+308" : "-1.79769313486231E+308";
    // Fifteen significant digits as "%.15G" writes them in the C locale; to_chars never consults
    // the locale, so a host process that set one with a decimal comma still gets "1.5".
    char buf[40];
    const char* begin = buf;
    const char* written = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 15).ptr;
    const char* e = std::find(begin, written, 'e');
    if (e == written) return std::string(begin, written);
    // The exponent without its padding ("1e+05" becomes "1E+5").
    std::string out(begin, e);
    out += 'E';
    const char* p = e + 1;
    out += *p++;  // to_chars always writes the exponent's sign
    while (*p == '0' && p + 1 != written) ++p;
    out.append(p, written);
    return out;
}

namespace {
namespace chr = std::chrono;
constexpr chr::sys_days kDateEpoch = chr::sys_days{chr::year{1899} / 12 / 30};  // day 0 of the serial count
}  // namespace

Date MakeDate(int year, int month, int day, int hour, int minute, int second) {
    if (year < kMinDateYear || year > kMaxDateYear) Raise(err::Overflow);
    const chr::year_month_day ymd{chr::year{year}, chr::month{static_cast<unsigned>(month)},
                                  chr::day{static_cast<unsigned>(day)}};
    if (!ymd.ok() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        Raise(err::InvalidProcedureCall);
    const double days = (chr::sys_days{ymd} - kDateEpoch).count();
    return Date{days + (hour * 3600.0 + minute * 60.0 + second) / 86400.0};
}

void CivilOf(Date d, int& year, int& month, int& day, int& hour, int& minute, int& second) {
    if (!InDateRange(d.serial)) Raise(err::Overflow);
    const double whole = std::floor(d.serial);
    int64_t secs = std::llround((d.serial - whole) * 86400.0);
    auto days = chr::days{static_cast<int64_t>(whole)};
    if (secs >= 86400) {
        secs -= 86400;
        days += chr::days{1};
    }
    const chr::year_month_day ymd{kDateEpoch + days};
    year = static_cast<int>(ymd.year());
    month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    hour = static_cast<int>(secs / 3600);
    minute = static_cast<int>(secs / 60 % 60);
    second = static_cast<int>(secs % 60);
}

std::string FormatDate(Date d) {
    int y, m, dd, h, mi, sec;
    CivilOf(d, y, m, dd, h, mi, sec);
    char buf[48];
    if (h == 0 && mi == 0 && sec == 0)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, dd);
    else
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", y, m, dd, h, mi, sec);
    return buf;
}

namespace {
// Whether a number text too far out for a double lies below every double rather than above them
// all: its decimal order of magnitude is negative.
bool BelowEveryDouble(std::string_view t) {
    size_t i = (t[0] == '+' || t[0] == '-') ? 1 : 0;
    int64_t integerDigits = 0, leadingZeros = 0;
    bool point = false, nonZero = false;
    for (; i < t.size() && t[i] != 'e' && t[i] != 'E'; ++i) {
        if (t[i] == '.') {
            point = true;
            continue;
        }
        if (!point) ++integerDigits;
        if (t[i] != '0') nonZero = true;
        if (!nonZero) ++leadingZeros;
    }
    int64_t exponent = 0;
    bool negative = false;
    if (i < t.size()) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
        for (; i < t.size(); ++i) exponent = std::min<int64_t>(exponent * 10 + (t[i] - '0'), 1'000'000'000);
    }
    return integerDigits - leadingZeros - 1 + (negative ? -exponent : exponent) < 0;
}
}  // namespace

bool TryParseDouble(const std::string& text, double& out) {
    const std::string t = Trim(text);
    if (t.empty()) return false;
    for (char c : t)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    // from_chars reads the point whatever the locale, but takes no leading plus.
    const char* first = t.data();
    const char* last = first + t.size();
    if (*first == '+' && first + 1 != last && first[1] != '-') ++first;
    double d = 0;
    const auto [end, ec] = std::from_chars(first, last, d);
    if (end != last) return false;
    if (ec == std::errc::result_out_of_range) {
        // Too large a number is refused; one too small for any double reads as zero, so that every
        // double written as text reads back and a tinier one keeps its nearest value.
        if (!BelowEveryDouble(t)) return false;
        d = *first == '-' ? -0.0 : 0.0;
    } else if (ec != std::errc()) {
        return false;
    }
    out = d;
    return true;
}

namespace {
// Exactly `width` decimal digits at `pos`: no sign, no blank.
bool Digits(const std::string& t, size_t pos, size_t width, int& value) {
    if (pos + width > t.size()) return false;
    value = 0;
    for (size_t i = pos; i < pos + width; ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
        value = value * 10 + (t[i] - '0');
    }
    return true;
}
}  // namespace

bool TryParseDate(const std::string& text, Date& out) {
    // yyyy-mm-dd, then optionally T or a blank and hh:mm with optional :ss, each part all digits.
    const std::string t = Trim(text);
    int y, mo, d, h = 0, mi = 0, s = 0;
    if (!Digits(t, 0, 4, y) || t.size() < 10 || t[4] != '-' || !Digits(t, 5, 2, mo) || t[7] != '-' ||
        !Digits(t, 8, 2, d))
        return false;
    if (t.size() > 10) {
        if ((t[10] != 'T' && t[10] != ' ') || !Digits(t, 11, 2, h) || t.size() < 16 || t[13] != ':' ||
            !Digits(t, 14, 2, mi))
            return false;
        if (t.size() > 16 && (t[16] != ':' || !Digits(t, 17, 2, s) || t.size() != 19)) return false;
        if (h > 23 || mi > 59 || s > 59) return false;
    }
    if (y < kMinDateYear) return false;
    if (!chr::year_month_day{chr::year{y}, chr::month{static_cast<unsigned>(mo)}, chr::day{static_cast<unsigned>(d)}}.ok())
        return false;
    out = MakeDate(y, mo, d, h, mi, s);
    return true;
}

namespace {
std::string Enclosed(char mark, const std::string& text) {
    std::string r(1, mark);
    r.append(text);
    r.push_back(mark);
    return r;
}
}  // namespace

std::string Describe(const Variant& v) {
    switch (v.Type()) {
    case VarType::Empty: return "Empty";
    case VarType::Null: return "Null";
    case VarType::String: return Enclosed('"', v.AsString());
    case VarType::Date: return Enclosed('#', FormatDate(v.AsDate()));
    case VarType::Object: return v.AsObject().IsNothing() ? "Nothing" : "<object>";
    default: return CStr(v);
    }
}

}  // namespace ru380labels
