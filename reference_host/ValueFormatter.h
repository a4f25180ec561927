#pragma once
// The reference value formatter: integers, reals, dates and Booleans written in a small format
// language and read back. Invariant culture throughout: "." is the decimal point and "," groups
// thousands, whatever the platform's locale.
//
// Numbers (FormatInteger, FormatReal):
//   ""        general form: integers plainly ("-1250"), reals with up to 15 significant digits
//             ("42.5", "1E+20").
//   "0"       a digit always shown; before the point the count is the least number of digits
//             (zero padded), after it the decimals always shown.
//   "#"       a digit shown when needed; after the point, a decimal shown only when not zero.
//   ","       anywhere before the point: thousands grouped with ",".
//   "."       the decimal point.
//   "*"       anywhere: the descriptive texts are shown with the value (below).
//   Blanks in a format are ignored; any other character makes the format invalid (number 5).
//   Reals are rounded to the decimals shown, half to even on the exact binary value; integers
//   take the value rounded half to even (6 when outside 32 bits). "0.0#" writes 3 as "3.0" and
//   3.25 as "3.25"; "#,##0" writes 125000 as "125,000".
//
// Descriptive texts. With "*" the shown text is the value alone when text1..text3 are all empty;
// otherwise text1, the value, text2 and text3 joined by "; ", trailing empty texts left out, and
// ";" and "\" inside a text written as "\;" and "\\":
//   text1 "approx.", value 16, format "0.0*"  ->  "approx.; 16.0"
//   text2 "max", text3 "at 20 C"               ->  "; 16.0; max; at 20 C"
// Without "*" the texts are not shown. Reading a text back needs no format: one part is the
// value; with several, the first is text1, the second the value, then text2 and text3 (exactly
// one blank after each ";" belongs to the separator). So UnformatX(FormatX(x, t1, t2, t3, f))
// gives back x (as far as the format's decimals show it) and, with "*", t1..t3 exactly.
// A Null or Empty value is shown as the empty text, and the empty text reads back as Null.
// The further text Unformat hands back is a format that writes the value as the text shows it.
//
// Dates (FormatDate): "yyyy" year, "mm" month, "dd" day, "hh" hour (0-23), "nn" minute, "ss"
// second, each zero padded; every other character is written as it stands. "" is ISO 8601
// ("2026-03-15", with "T08:30:00" when there is a time of day).
//
// Booleans (FormatBoolean): "yes-text/no-text", e.g. "True/False", "Yes/No", "On/Off"; "" is
// "True/False". A format without "/" is invalid (number 5).
//
// Text or values that cannot be read raise number 13 with a description naming the text.
#include <string>

#include "RU380Labels/host/ClientObjects.h"

namespace ru380labels::reference {

class ReferenceValueFormatter : public host::ValueFormatter {
public:
    void DataServices(const Ref<host::DataServices>& services) override;
    std::string FormatInteger(const Variant& value, const std::string& text1, const std::string& text2,
                              const std::string& text3, const std::string& format) override;
    std::string FormatReal(const Variant& value, const std::string& text1, const std::string& text2,
                           const std::string& text3, const std::string& format) override;
    std::string FormatDate(const Variant& value, const std::string& format) override;
    std::string FormatBoolean(const Variant& value, const std::string& format) override;
    void UnformatInteger(const std::string& text, std::string& shownFormat, std::string& text1, std::string& text2,
                         std::string& text3, Variant& value) override;
    void UnformatReal(const std::string& text, std::string& shownFormat, std::string& text1, std::string& text2,
                      std::string& text3, Variant& value) override;

    Ref<host::DataServices> services;
};

}  // namespace ru380labels::reference
