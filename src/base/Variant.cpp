#include "base/Variant.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cctype>

#include "base/Text.h"

namespace ru380labels {

namespace {

// Days from 1970-01-01 for a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp + (mp < 10 ? 3 : -9);
    y += m <= 2;
}

constexpr int64_t kSerialEpoch = -25569;  // 1899-12-30 in days from 1970-01-01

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
        if (TryParseDouble(v.AsString(), n)) return Date{n};
        Mismatch();
    }
    if (v.Type() == VarType::Boolean) Mismatch();
    return Date{NumberOf(v)};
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
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15G", d);
    // %G leaves no trailing zeros but writes the exponent with a padded width ("1E+05"): drop the padding.
    std::string out;
    const char* e = std::strchr(buf, 'E');
    if (!e) return buf;
    out.assign(buf, static_cast<size_t>(e - buf));
    out += 'E';
    const char* p = e + 1;
    out += (*p == '-') ? '-' : '+';
    if (*p == '-' || *p == '+') ++p;
    while (*p == '0' && p[1] != '\0') ++p;
    out += p;
    return out;
}

Date MakeDate(int year, int month, int day, int hour, int minute, int second) {
    const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kSerialEpoch;
    const double frac = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    return Date{static_cast<double>(days) + frac};
}

std::string FormatDate(Date d) {
    const double whole = std::floor(d.serial);
    int64_t secs = std::llround((d.serial - whole) * 86400.0);
    int64_t days = static_cast<int64_t>(whole);
    if (secs >= 86400) {
        secs -= 86400;
        ++days;
    }
    int64_t y;
    unsigned m, dd;
    CivilFromDays(days + kSerialEpoch, y, m, dd);
    char buf[96];
    if (secs == 0)
        std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", static_cast<long long>(y), m, dd);
    else
        std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02lld:%02lld:%02lld", static_cast<long long>(y), m, dd,
                      static_cast<long long>(secs / 3600), static_cast<long long>(secs / 60 % 60),
                      static_cast<long long>(secs % 60));
    return buf;
}

bool TryParseDouble(const std::string& text, double& out) {
    const std::string t = Trim(text);
    if (t.empty()) return false;
    for (char c : t)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    errno = 0;
    char* end = nullptr;
    const double d = std::strtod(t.c_str(), &end);
    if (end != t.c_str() + t.size() || errno == ERANGE) return false;
    out = d;
    return true;
}

bool TryParseDate(const std::string& text, Date& out) {
    const std::string t = Trim(text);
    int y, mo, d, h = 0, mi = 0, s = 0, n = 0;
    if (std::sscanf(t.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &n) != 3 || n != 10) return false;
    if (t.size() > 10) {
        int n2 = 0;
        const char sep = t[10];
        if (sep != 'T' && sep != ' ') return false;
        if (std::sscanf(t.c_str() + 11, "%2d:%2d%n", &h, &mi, &n2) != 2) return false;
        size_t pos = 11 + static_cast<size_t>(n2);
        if (pos < t.size() && t[pos] == ':') {
            int n3 = 0;
            if (std::sscanf(t.c_str() + pos + 1, "%2d%n", &s, &n3) != 1) return false;
            pos += 1 + static_cast<size_t>(n3);
        }
        if (pos != t.size()) return false;
        if (h > 23 || mi > 59 || s > 59) return false;
    }
    if (mo < 1 || mo > 12 || d < 1) return false;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > kDays[mo - 1] + (mo == 2 && leap ? 1 : 0)) return false;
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
