/*
 * Turns values into shown text and reads such text back. On the way out, a number format is first
 * parsed into a NumberPattern, the digits are written from it, and WithTexts joins the descriptive
 * texts around them. On the way back, SplitShown undoes that joining, ParseNumber reads the value
 * part and notes how it was written, and ShownFormat builds a format from those notes. Escape and
 * SplitShown must stay in step, as must the placeholders that ShownFormat writes and
 * ParseNumberPattern accepts. The helpers keep no state between calls.
 */
#include "RU380Labels/reference_host/ValueFormatter.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "RU380Labels/base/Text.h"
#include "RU380Labels/reference_host/Faults.h"

namespace ru380labels::reference {

namespace {

constexpr const char* kFormatterSource = "ValueFormatter";

// Callers pass the whole shown text rather than the piece that failed, so the message quotes
// everything that was to be read.
[[noreturn]] void Unreadable(const std::string& text, const std::string& why) {
    Raise(err::TypeMismatch, kFormatterSource, "\"" + text + "\" cannot be read: " + why);
}

[[noreturn]] void InvalidFormat(const std::string& format, const std::string& why) {
    Raise(err::InvalidProcedureCall, kFormatterSource, "Invalid format \"" + format + "\": " + why);
}

// The formatters test this before they convert, so CLng, CDbl, CDate and CBool are not called here
// with Null or Empty.
bool IsUndefined(const Variant& v) { return v.IsNull() || v.IsEmpty(); }

// What a number format asks for. general stays true while the format holds nothing but blanks and
// "*", so "*" alone means the general form with texts.
struct NumberPattern {
    bool general = true;
    bool grouping = false;
    bool descriptive = false;
    int minInt = 1;
    int minDec = 0;
    int maxDec = 0;
};

// Counts placeholders on each side of the point: "#,##0.0#" gives grouping, minInt 1, minDec 1 and
// maxDec 2. A "#" before the point only ends the general form.
NumberPattern ParseNumberPattern(const std::string& format) {
    NumberPattern p;
    bool afterPoint = false;
    int zerosBefore = 0;
    for (char c : format) {
        switch (c) {
        case ' ': break;
        case '*': p.descriptive = true; break;
        case '0':
            p.general = false;
            if (afterPoint) {
                ++p.minDec;
                ++p.maxDec;
            } else {
                ++zerosBefore;
            }
            break;
        case '#':
            p.general = false;
            if (afterPoint) ++p.maxDec;
            break;
        case ',':
            if (afterPoint) InvalidFormat(format, "\",\" after the decimal point");
            p.general = false;
            p.grouping = true;
            break;
        case '.':
            if (afterPoint) InvalidFormat(format, "a second decimal point");
            p.general = false;
            afterPoint = true;
            break;
        default: InvalidFormat(format, std::string("\"") + c + "\" is no number placeholder");
        }
    }
    // FormatNumber sizes its buffer on this limit, so raise both together.
    if (p.maxDec > 15) InvalidFormat(format, "more than 15 decimals");
    // One digit before the point is the least even without a "0" there, so 0.5 in "#.##" shows as
    // "0.5".
    p.minInt = zerosBefore > 1 ? zerosBefore : 1;
    return p;
}

// Expects bare digits, without sign or point. A comma goes in wherever the digits still to come
// are a multiple of three: in "125000" that is at i = 3, giving "125,000".
std::string Group(const std::string& digits) {
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// Writes maxDec decimals first and then strips trailing zeros down to minDec: 3 in "0.0#" is
// written as "3.00" and cut to "3.0".
std::string FormatNumber(double d, const NumberPattern& p) {
    if (!std::isfinite(d)) Raise(err::Overflow, kFormatterSource, "A number that is not finite cannot be shown in a format");
    // The largest double has 309 digits before the point; with a sign, the point and 15 decimals
    // that makes 326 characters.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, p.maxDec);
    if (r.ec != std::errc()) Raise(err::Overflow, kFormatterSource, "The number is too large to show");
    std::string s(buf, r.ptr);
    bool negative = false;
    // The sign is set aside so that padding and grouping work on digits alone: -7 in "000" becomes
    // "-007", not "0-7".
    if (!s.empty() && s[0] == '-') {
        negative = true;
        s.erase(0, 1);
    }
    std::string intPart = s, decPart;
    if (const auto dot = s.find('.'); dot != std::string::npos) {
        intPart = s.substr(0, dot);
        decPart = s.substr(dot + 1);
    }
    while (static_cast<int>(decPart.size()) > p.minDec && decPart.back() == '0') decPart.pop_back();
    while (static_cast<int>(intPart.size()) < p.minInt) intPart.insert(0, 1, '0');
    // A value that shows as zero shows without a sign.
    if (intPart.find_first_not_of('0') == std::string::npos && decPart.find_first_not_of('0') == std::string::npos)
        negative = false;
    std::string out = negative ? "-" : "";
    out += p.grouping ? Group(intPart) : intPart;
    // Tested after the zeros are stripped, so 3 in "0.#" shows as "3" with no point left hanging.
    if (!decPart.empty()) out += "." + decPart;
    return out;
}

// Marks the characters that SplitShown would otherwise take for a separator or an escape: "a;b"
// becomes "a\;b".
std::string Escape(const std::string& t) {
    std::string out;
    for (char c : t) {
        if (c == '\\' || c == ';') out += '\\';
        out += c;
    }
    return out;
}

std::string WithTexts(const std::string& number, const std::string& t1, const std::string& t2, const std::string& t3,
                      bool descriptive) {
    // With no texts the value must stand alone, because SplitShown takes a single part as the
    // number.
    if (!descriptive || (t1.empty() && t2.empty() && t3.empty())) return number;
    // The first two parts stay even when text1 is empty, since the second part is what is read as
    // the value. An empty text2 also stays when text3 follows: 42.5 with only text3 "x" gives ";
    // 42.5; ; x".
    std::vector<std::string> parts{Escape(t1), number, Escape(t2), Escape(t3)};
    while (parts.size() > 2 && parts.back().empty()) parts.pop_back();
    std::string out = parts[0];
    for (size_t i = 1; i < parts.size(); ++i) out += "; " + parts[i];
    return out;
}

// The unescaped pieces of a shown text. descriptive is set when at least one separator was found,
// and makes ShownFormat add "*".
struct ShownParts {
    std::string number, text1, text2, text3;
    bool descriptive = false;
};

ShownParts SplitShown(const std::string& text) {
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A backslash is an escape only before "\" or ";". Anywhere else, as in a typed "c\d", it
        // is kept as plain text.
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == ';')) {
            parts.back() += text[++i];
        } else if (c == ';') {
            parts.emplace_back();
            if (i + 1 < text.size() && text[i + 1] == ' ') ++i;  // the blank belongs to the separator
        } else {
            parts.back() += c;
        }
    }
    ShownParts s;
    if (parts.size() == 1) {
        s.number = parts[0];
        return s;
    }
    if (parts.size() > 4) Unreadable(text, "more than three descriptive texts");
    s.descriptive = true;
    s.text1 = parts[0];
    s.number = parts[1];
    if (parts.size() > 2) s.text2 = parts[2];
    if (parts.size() > 3) s.text3 = parts[3];
    return s;
}

// The value together with the traits of its notation that ShownFormat needs to write it the same
// way again.
struct ReadNumber {
    bool undefined = false;
    double value = 0;
    bool grouping = false;
    bool exponent = false;
    int decimals = 0;
    int paddedDigits = 0;  // digits before the point when the text pads them with zeros
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// sign? digits (groups of three after ","s)? ("." digits)? (e sign? digits)?
ReadNumber ParseNumber(const std::string& whole, const std::string& part) {
    ReadNumber r;
    const std::string t = Trim(part);
    if (t.empty()) {
        r.undefined = true;
        return r;
    }
    size_t i = 0;
    // Collects the number in the form from_chars accepts, which allows neither a leading "+" nor
    // commas; both are therefore left out.
    std::string clean;
    if (t[i] == '+' || t[i] == '-') {
        if (t[i] == '-') clean += '-';
        ++i;
    }
    // groupLen counts the digits since the last comma and groups the commas so far. The first
    // group may have one to three digits, later ones exactly three.
    size_t groupLen = 0, groups = 0, intDigits = 0;
    for (; i < t.size() && (IsDigit(t[i]) || t[i] == ','); ++i) {
        if (t[i] == ',') {
            if ((groups == 0 && (groupLen == 0 || groupLen > 3)) || (groups > 0 && groupLen != 3))
                Unreadable(whole, "the thousands are not grouped by three");
            ++groups;
            groupLen = 0;
            r.grouping = true;
        } else {
            clean += t[i];
            ++groupLen;
            ++intDigits;
        }
    }
    // The last group has no comma after it to trigger the check in the loop: "1,2345" ends with
    // four digits and "12,34" with two, so both raise here.
    if (groups > 0 && groupLen != 3) Unreadable(whole, "the thousands are not grouped by three");
    const size_t firstDigit = clean.empty() || clean[0] != '-' ? 0 : 1;
    // A zero in front of further digits is padding: "007" gives 3, while "0" and "0.5" give none.
    if (intDigits > 1 && clean[firstDigit] == '0') r.paddedDigits = static_cast<int>(intDigits);
    if (i < t.size() && t[i] == '.') {
        clean += t[i++];
        for (; i < t.size() && IsDigit(t[i]); ++i, ++r.decimals) clean += t[i];
    }
    // Digits on one side of the point are enough, so ".5" passes, but "-" and "." do not.
    if (intDigits == 0 && r.decimals == 0) Unreadable(whole, "it holds no number");
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        r.exponent = true;
        clean += t[i++];
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) clean += t[i++];
        const size_t start = i;
        for (; i < t.size() && IsDigit(t[i]); ++i) clean += t[i];
        if (i == start) Unreadable(whole, "the exponent has no digits");
    }
    // Catches whatever follows a readable number, such as the unit in "12 kg" or the second point
    // in "1.2.3".
    if (i != t.size()) Unreadable(whole, "it is not a number");
    const auto res = std::from_chars(clean.data(), clean.data() + clean.size(), r.value);
    if (res.ec == std::errc::result_out_of_range) Raise(err::Overflow, kFormatterSource, "\"" + whole + "\" is too large a number");
    if (res.ec != std::errc() || res.ptr != clean.data() + clean.size()) Unreadable(whole, "it is not a number");
    return r;
}

// "007" gives "000" and "1,234.50" gives "#,##0.00". Each decimal becomes a "0", so trailing zeros
// come back too. No placeholder can express an exponent, so such a number gets the general form.
std::string ShownFormat(const ReadNumber& r, bool descriptive) {
    if (r.undefined || r.exponent) return descriptive ? "*" : "";
    const std::string zeros(static_cast<size_t>(r.paddedDigits > 1 ? r.paddedDigits : 1), '0');
    std::string f = r.grouping ? "#,##" + zeros : zeros;
    if (r.decimals > 0) f += "." + std::string(static_cast<size_t>(r.decimals), '0');
    return descriptive ? f + "*" : f;
}

struct Civil {
    int64_t year;
    int month, day, hour, minute, second;
};

Civil CivilOf(Date date) {
    int y, m, d, h, mi, s;
    ru380labels::CivilOf(date, y, m, d, h, mi, s);
    return {y, m, d, h, mi, s};
}

// The width counts digits only and the minus comes on top: -5 with width 4 gives "-0005".
std::string Padded(int64_t n, size_t width) {
    std::string s = std::to_string(n < 0 ? -n : n);
    while (s.size() < width) s.insert(0, 1, '0');
    return n < 0 ? "-" + s : s;
}

}  // namespace

void ReferenceValueFormatter::DataServices(const Ref<host::DataServices>& value) {
    FaultPoint("ValueFormatter.DataServices");
    services = value;
}

std::string ReferenceValueFormatter::FormatInteger(const Variant& value, const std::string& text1,
                                                   const std::string& text2, const std::string& text3,
                                                   const std::string& format) {
    FaultPoint("ValueFormatter.FormatInteger");
    // Parsed before the value is looked at, so an invalid format raises even for a Null value.
    const auto p = ParseNumberPattern(format);
    if (IsUndefined(value)) return {};
    // The value becomes a whole number before the format applies, so decimals in the format only
    // add zeros: 5 in "0.00" gives "5.00".
    const int32_t n = CLng(value);
    return WithTexts(p.general ? std::to_string(n) : FormatNumber(n, p), text1, text2, text3, p.descriptive);
}

std::string ReferenceValueFormatter::FormatReal(const Variant& value, const std::string& text1,
                                                const std::string& text2, const std::string& text3,
                                                const std::string& format) {
    FaultPoint("ValueFormatter.FormatReal");
    const auto p = ParseNumberPattern(format);
    if (IsUndefined(value)) return {};
    const double d = CDbl(value);
    return WithTexts(p.general ? FormatDouble(d) : FormatNumber(d, p), text1, text2, text3, p.descriptive);
}

std::string ReferenceValueFormatter::FormatDate(const Variant& value, const std::string& format) {
    FaultPoint("ValueFormatter.FormatDate");
    if (IsUndefined(value)) return {};
    const Date date = CDate(value);
    if (format.empty()) return ru380labels::FormatDate(date);
    const Civil c = CivilOf(date);
    std::string out;
    // Scans from the left and copies a character that starts no token. Tokens cannot be quoted, so
    // "mm" inside a word is replaced as well, and minutes need "nn" because "mm" is the month.
    for (size_t i = 0; i < format.size();) {
        const auto token = [&](const char* t) {
            const size_t n = std::char_traits<char>::length(t);
            return format.size() - i >= n && EqualsNoCase(std::string_view(format).substr(i, n), t);
        };
        if (token("yyyy")) {
            out += Padded(c.year, 4);
            i += 4;
        } else if (token("mm") || token("dd") || token("hh") || token("nn") || token("ss")) {
            // Setting bit 0x20 makes an ASCII capital lower case, so "MM" selects the month just
            // as "mm" does.
            const char k = static_cast<char>(format[i] | 0x20);
            const int v = k == 'm' ? c.month : k == 'd' ? c.day : k == 'h' ? c.hour : k == 'n' ? c.minute : c.second;
            out += Padded(v, 2);
            i += 2;
        } else {
            out += format[i++];
        }
    }
    return out;
}

std::string ReferenceValueFormatter::FormatBoolean(const Variant& value, const std::string& format) {
    FaultPoint("ValueFormatter.FormatBoolean");
    std::string yes = "True", no = "False";
    if (!format.empty()) {
        // Only the first "/" splits: "a/b/c" gives "a" for true and "b/c" for false.
        const auto slash = format.find('/');
        if (slash == std::string::npos) InvalidFormat(format, "a Boolean format is yes-text/no-text");
        yes = format.substr(0, slash);
        no = format.substr(slash + 1);
    }
    if (IsUndefined(value)) return {};
    return CBool(value) ? yes : no;
}

void ReferenceValueFormatter::UnformatInteger(const std::string& text, std::string& shownFormat, std::string& text1,
                                              std::string& text2, std::string& text3, Variant& value) {
    FaultPoint("ValueFormatter.UnformatInteger");
    const auto parts = SplitShown(text);
    const auto r = ParseNumber(text, parts.number);
    // Built up locally and handed out at the end, so text that cannot be read leaves the caller's
    // variables as they were.
    Variant result = Null{};
    if (!r.undefined) {
        // Decimals that are all zero are accepted, so "5.00" reads as 5 while "1.5" raises.
        if (r.value != std::trunc(r.value)) Unreadable(text, "it is not a whole number");
        // The range must be checked on the double, since casting a value outside it to int32_t is
        // undefined behaviour.
        if (!(r.value >= -2147483648.0 && r.value <= 2147483647.0))
            Raise(err::Overflow, kFormatterSource, "\"" + text + "\" is outside the range of whole numbers");
        result = static_cast<int32_t>(r.value);
    }
    shownFormat = ShownFormat(r, parts.descriptive);
    text1 = parts.text1;
    text2 = parts.text2;
    text3 = parts.text3;
    value = result;
}

void ReferenceValueFormatter::UnformatReal(const std::string& text, std::string& shownFormat, std::string& text1,
                                           std::string& text2, std::string& text3, Variant& value) {
    FaultPoint("ValueFormatter.UnformatReal");
    const auto parts = SplitShown(text);
    const auto r = ParseNumber(text, parts.number);
    // Both parsing steps are done by now, so unreadable text has raised before an output is
    // written.
    shownFormat = ShownFormat(r, parts.descriptive);
    text1 = parts.text1;
    text2 = parts.text2;
    text3 = parts.text3;
    value = r.undefined ? Variant(Null{}) : Variant(r.value);
}

}  // namespace ru380labels::reference
