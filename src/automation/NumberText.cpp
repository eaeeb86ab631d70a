/*
 * Converts numbers to text and back using the decimal separator from TFormatSettings. Doubles are
 * printed with %G, then their exponent and trailing fraction zeros are trimmed. Currency values
 * are 64-bit integers scaled by 10 000, printed as an integer part and a trimmed fraction. Parsing
 * first normalises the text through normalise, which trims blanks and turns sign, digits,
 * separator and exponent into ASCII with '.'. Integers are then read with from_chars, doubles
 * through readDecimal, and currency by exact decimal digit arithmetic with round-half-to-even.
 */
#include "automation/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "automation/Text.h"

namespace fr {

std::u16string floatToText(double value, const TFormatSettings& fs, int digits) {
    if (std::isnan(value)) return u"NAN";
    if (std::isinf(value)) return value > 0 ? u"INF" : u"-INF";
    char buf[64];
    // digits is the number of significant digits, and %G picks fixed or exponent form: 1e20 with
    // 15 digits gives "1E+20".
    std::snprintf(buf, sizeof buf, "%.*G", digits, value);
    std::string s = buf;
    // "1E+20" -> "1E20", "1E-05" -> "1E-5"
    auto e = s.find('E');
    std::string mant = e == std::string::npos ? s : s.substr(0, e);
    std::string exp;
    if (e != std::string::npos) {
        std::string x = s.substr(e + 1);
        bool neg = !x.empty() && x[0] == '-';
        // Skips the sign and any leading zeros but always keeps the last digit: "-05" gives "E-5",
        // "+20" gives "E20", and "+00" gives "E0".
        size_t k = (!x.empty() && (x[0] == '-' || x[0] == '+')) ? 1 : 0;
        while (k + 1 < x.size() && x[k] == '0') ++k;
        exp = std::string("E") + (neg ? "-" : "") + x.substr(k);
    }
    // Zeros are trimmed only after a point, so "100" keeps its zeros while "2.50" becomes "2.5",
    // and "2." loses its bare point.
    if (mant.find('.') != std::string::npos) {
        while (!mant.empty() && mant.back() == '0') mant.pop_back();
        if (!mant.empty() && mant.back() == '.') mant.pop_back();
    }
    std::u16string out;
    for (char c : mant + exp) out.push_back(c == '.' ? fs.DecimalSeparator : static_cast<char16_t>(c));
    // A negative zero loses its sign. (Erased rather than assigned "0": g++ 12 inlines that
    // assignment into a copy it wrongly reports as overlapping, -Wrestrict.)
    if (out == u"-0") out.erase(0, 1);
    return out;
}

std::u16string currencyToText(int64_t scaled, const TFormatSettings& fs) {
    bool neg = scaled < 0;
    // The magnitude is taken in unsigned arithmetic so that INT64_MIN, which has no positive
    // int64_t, still converts.
    uint64_t a = neg ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
    std::string s = std::to_string(a / 10000);
    uint64_t frac = a % 10000;
    std::u16string out = neg ? u"-" : u"";
    out += utf8ToUtf16(s);
    if (frac) {
        char buf[8];
        // The fraction is padded to four digits before its trailing zeros go. For example, 15 000
        // gives "1" then "5000" then "5", so "1,5". Also, -5 gives "-0,0005".
        std::snprintf(buf, sizeof buf, "%04u", static_cast<unsigned>(frac));
        std::string f = buf;
        while (!f.empty() && f.back() == '0') f.pop_back();
        out.push_back(fs.DecimalSeparator);
        out += utf8ToUtf16(f);
    }
    return out;
}

namespace {
// Blanks around are allowed; returns the ASCII form with '.' as separator, or false.
bool normalise(std::u16string_view text, char16_t sep, std::string& out, bool allowFraction) {
    // Only the space character counts as a blank, not tabs or other spacing.
    size_t b = 0, e = text.size();
    while (b < e && text[b] == u' ') ++b;
    while (e > b && text[e - 1] == u' ') --e;
    if (b == e) return false;
    out.clear();
    size_t i = b;
    if (text[i] == u'+' || text[i] == u'-') out.push_back(static_cast<char>(text[i++]));
    size_t digits = 0;
    while (i < e && text[i] >= u'0' && text[i] <= u'9') out.push_back(static_cast<char>(text[i++])), ++digits;
    // Integer parsing passes allowFraction false, so a separator or exponent there leaves text
    // unconsumed and fails.
    if (allowFraction && i < e && text[i] == sep) {
        out.push_back('.');
        ++i;
        while (i < e && text[i] >= u'0' && text[i] <= u'9') out.push_back(static_cast<char>(text[i++])), ++digits;
    }
    // Digits on either side of the separator count, so "5," and ",5" are accepted but a lone
    // separator is not.
    if (digits == 0) return false;
    if (allowFraction && i < e && (text[i] == u'e' || text[i] == u'E')) {
        out.push_back('e');
        ++i;
        if (i < e && (text[i] == u'+' || text[i] == u'-')) out.push_back(static_cast<char>(text[i++]));
        size_t ed = 0;
        while (i < e && text[i] >= u'0' && text[i] <= u'9') out.push_back(static_cast<char>(text[i++])), ++ed;
        if (ed == 0) return false;
    }
    // Anything left after the number, such as a second separator, makes the whole text invalid.
    return i == e;
}
}  // namespace

bool tryTextToInt64(std::u16string_view text, int64_t& out) {
    std::string s;
    if (!normalise(text, 0, s, false)) return false;
    // A leading '+' is skipped because from_chars does not accept one; an out-of-range value fails
    // via ec.
    const char* first = s.data() + (s[0] == '+' ? 1 : 0);
    auto r = std::from_chars(first, s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Reads only '.' as the point. It counts every digit in seen but stores digits without leading
// zeros. For example, "0.050" gives seen 4, digits "50" and exp10 -3.
NumberParse readDecimal(std::string_view text, double& out) {
    size_t i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::string digits;  // without leading zeros; the value is digits * 10^exp10
    long long exp10 = 0;
    size_t seen = 0;
    for (bool afterPoint = false; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !afterPoint) {
            afterPoint = true;
            continue;
        }
        if (c < '0' || c > '9') break;
        ++seen;
        if (afterPoint) --exp10;
        if (c != '0' || !digits.empty()) digits.push_back(c);
    }
    // A lone sign or point, or empty text, is not a number.
    if (seen == 0) return NumberParse::NotANumber;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        const bool minus = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (i == text.size()) return NumberParse::NotANumber;
        long long e = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            if (e < 1000000000) e = e * 10 + (text[i] - '0');  // far beyond any double's range already
        exp10 += minus ? -e : e;
    }
    if (i != text.size()) return NumberParse::NotANumber;
    // All digits zero: the result is a zero keeping the text's sign, with no strtod call.
    if (digits.empty()) {
        out = negative ? -0.0 : 0.0;
        return NumberParse::Ok;
    }
    // No point left for the locale to read: "12.5" is read as "125e-1".
    const std::string plain = (negative ? "-" : "") + digits + "e" + std::to_string(exp10);
    const double v = std::strtod(plain.c_str(), nullptr);
    // Nonzero digits that strtod rounds to zero underflowed; that case is reported as Overflow,
    // like infinity.
    if (std::isinf(v) || v == 0) return NumberParse::Overflow;
    out = v;
    return NumberParse::Ok;
}

bool tryTextToDouble(std::u16string_view text, const TFormatSettings& fs, double& out) {
    std::string s;
    if (!normalise(text, fs.DecimalSeparator, s, true)) return false;
    // Overflow and NotANumber alike come back as false here.
    return readDecimal(s, out) == NumberParse::Ok;
}

NumberParse tryTextToCurrency(std::u16string_view text, const TFormatSettings& fs, int64_t& scaled) {
    std::string s;
    if (!normalise(text, fs.DecimalSeparator, s, true)) return NumberParse::NotANumber;
    size_t i = 0;
    bool neg = false;
    if (s[i] == '+' || s[i] == '-') neg = s[i++] == '-';
    std::string digits;
    long exp10 = 0;  // value = digits * 10^exp10
    bool afterPoint = false;
    for (; i < s.size() && s[i] != 'e'; ++i) {
        if (s[i] == '.') { afterPoint = true; continue; }
        digits.push_back(s[i]);
        if (afterPoint) --exp10;
    }
    if (i < s.size()) {
        long e = 0;
        // Skips the 'e' and an optional '+' that from_chars would reject; normalise has ensured at
        // least one exponent digit follows.
        auto r = std::from_chars(s.data() + i + 1 + (s[i + 1] == '+'), s.data() + s.size(), e);
        if (r.ec != std::errc()) return NumberParse::Overflow;
        exp10 += e;
    }
    // Scale by 10^4, keep the digits beyond for rounding half to even.
    exp10 += 4;
    size_t lead = digits.find_first_not_of('0');
    if (lead == std::string::npos) { scaled = 0; return NumberParse::Ok; }
    digits = digits.substr(lead);
    std::string intPart, rest;
    if (exp10 >= 0) {
        if (digits.size() + static_cast<size_t>(exp10) > 19) return NumberParse::Overflow;
        // "12,5" gives digits "125" and exp10 -1+4=3, so intPart "125000", that is 12.5 scaled.
        intPart = digits + std::string(static_cast<size_t>(exp10), '0');
    } else {
        long cut = static_cast<long>(digits.size()) + exp10;
        // Digits past the scale go to rest for rounding. "0,00015" gives digits "15", exp10 -1,
        // cut 1, intPart "1", rest "5"; that is a tie and 1 is odd, so the result is 2. "0,00005"
        // stays 0, an even tie.
        if (cut <= 0) { intPart = "0"; rest = std::string(static_cast<size_t>(-cut), '0') + digits; }
        else { intPart = digits.substr(0, static_cast<size_t>(cut)); rest = digits.substr(static_cast<size_t>(cut)); }
    }
    if (intPart.size() > 19) return NumberParse::Overflow;
    // At most 19 digits: below 10^19, which fits an unsigned 64-bit integer.
    uint64_t v = 0;
    for (char c : intPart) v = v * 10 + static_cast<unsigned>(c - '0');
    if (!rest.empty()) {
        // A first dropped digit above 5, or a 5 with any nonzero digit after it, rounds up; a bare
        // 5 rounds to even.
        bool above = rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
        bool tie = rest[0] == '5' && !above;
        if (above || (tie && (v & 1))) ++v;
    }
    // A negative value may reach one past INT64_MAX, because INT64_MIN is representable.
    uint64_t limit = neg ? static_cast<uint64_t>(INT64_MAX) + 1 : static_cast<uint64_t>(INT64_MAX);
    if (v > limit) return NumberParse::Overflow;
    scaled = neg ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
    return NumberParse::Ok;
}

}  // namespace fr
