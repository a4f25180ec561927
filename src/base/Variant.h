#pragma once
// The tagged value that crosses the host and data-server interfaces, with the classic conversions.
#include <cstdint>
#include <string>
#include <variant>

#include "RU380Labels/Export.h"
#include "RU380Labels/base/Ref.h"

namespace ru380labels {

// A date as a day count from 1899-12-30, the fraction being the time of day. The type holds the
// years 100 to 9999: a date outside them is refused (6) wherever one is made or read.
inline constexpr int kMinDateYear = 100, kMaxDateYear = 9999;
inline constexpr double kMinDateSerial = -657434;  // 100-01-01
inline constexpr double kMaxDateSerial = 2958465;  // 9999-12-31
// Within the years the type holds, a time of day that rounds to the next day's midnight included out.
inline bool InDateRange(double serial) {
    return serial >= kMinDateSerial && serial < kMaxDateSerial + 86399.5 / 86400.0;
}
struct RU380LABELS_API Date {
    double serial = 0;
    friend bool operator==(const Date&, const Date&) = default;
};

struct RU380LABELS_API Empty {
    friend bool operator==(Empty, Empty) { return true; }
};
struct RU380LABELS_API Null {
    friend bool operator==(Null, Null) { return true; }
};

enum class VarType { Empty, Null, Boolean, Integer, Long, Double, Date, String, Object };

class RU380LABELS_API Variant {
public:
    Variant() = default;
    Variant(Empty) {}
    Variant(Null v) : v_(v) {}
    Variant(bool b) : v_(b) {}
    Variant(int16_t i) : v_(i) {}
    Variant(int32_t i) : v_(i) {}
    Variant(double d) : v_(d) {}
    Variant(Date d) : v_(d) {}
    Variant(std::string s) : v_(std::move(s)) {}
    Variant(const char* s) : v_(std::string(s)) {}
    template <class T>
    Variant(const Ref<T>& o) : v_(Ref<IObject>(o)) {}

    VarType Type() const { return static_cast<VarType>(v_.index()); }
    bool IsEmpty() const { return Type() == VarType::Empty; }
    bool IsNull() const { return Type() == VarType::Null; }
    bool IsObject() const { return Type() == VarType::Object; }
    bool IsNumeric() const;  // integer, long or double

    bool AsBoolean() const { return std::get<bool>(v_); }
    int16_t AsInteger() const { return std::get<int16_t>(v_); }
    int32_t AsLong() const { return std::get<int32_t>(v_); }
    double AsDouble() const { return std::get<double>(v_); }
    Date AsDate() const { return std::get<Date>(v_); }
    const std::string& AsString() const { return std::get<std::string>(v_); }
    // The object held; Nothing for an empty value, 13 for anything else.
    Ref<IObject> AsObject() const;

    // Exact structural identity (same type, same value); see VarEqual for the classic comparison.
    friend bool operator==(const Variant& a, const Variant& b) { return a.v_ == b.v_; }

private:
    std::variant<Empty, Null, bool, int16_t, int32_t, double, Date, std::string, Ref<IObject>> v_;
};

// Conversions. A value that cannot convert raises 13, null raises 94, out of range raises 6.
RU380LABELS_API bool CBool(const Variant& v);
RU380LABELS_API std::string CStr(const Variant& v);
RU380LABELS_API int16_t CInt(const Variant& v);
RU380LABELS_API int32_t CLng(const Variant& v);
RU380LABELS_API double CDbl(const Variant& v);
RU380LABELS_API Date CDate(const Variant& v);

// Classic equality: empty equals 0, "" and False; null equals nothing, itself included.
RU380LABELS_API bool VarEqual(const Variant& a, const Variant& b);

// Number and date texts, invariant culture.
RU380LABELS_API std::string FormatDouble(double d);  // up to 15 significant digits, no trailing zeros
RU380LABELS_API std::string FormatDate(Date d);      // yyyy-mm-dd, with Thh:mm:ss when there is a time of day
RU380LABELS_API bool TryParseDouble(const std::string& text, double& out);  // blanks around allowed
// yyyy-mm-dd with an optional Thh:mm[:ss] (or a blank before the time), digits only, blanks around
// allowed; false for anything else and for a date outside the years the type holds.
RU380LABELS_API bool TryParseDate(const std::string& text, Date& out);
// Raises 6 for a year outside 100 to 9999, 5 for a day, month or time of day that does not exist.
RU380LABELS_API Date MakeDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
// The calendar date and time of day of a date (6 when out of range), seconds rounded.
RU380LABELS_API void CivilOf(Date d, int& year, int& month, int& day, int& hour, int& minute, int& second);

// A readable, typed rendering for journals and transcripts.
RU380LABELS_API std::string Describe(const Variant& v);

}  // namespace ru380labels
