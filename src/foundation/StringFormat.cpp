/*
 * Parses composite format strings and turns the arguments into text. formatList copies literal
 * text and, for each item, calls FormatArg::toString and pads the result to the requested width.
 * toString chooses by kind and format: a known standard letter leads to fixed, exponent,
 * hexadecimal or general text, and other numeric formats go to customText. The fixed, exponent and
 * custom paths share Dec, which holds decimal digits and the place of the point, so that rounding
 * works on digits in one place. A FormatException leaves no partial output.
 */
#include "foundation/StringFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "foundation/Exceptions.h"
#include "foundation/ObjectExtensions.h"

namespace {

const char* const kBadFormat = "Input string was not in a correct format.";

// A decimal number: 0.digits x 10^exp, digits without trailing zeros ("" is zero).
struct Dec {
    bool neg = false;
    std::string digits;
    int exp = 0;

    bool isZero() const { return digits.empty(); }
    // Restores the normal form after digits change. Zeros at the end go without touching exp,
    // while each zero dropped at the front lowers it by one: "050" with exp 3 becomes "5" with exp
    // 2, still 50. Zero ends as no digits, which isZero() relies on.
    void trim() {
        while (!digits.empty() && digits.back() == '0') digits.pop_back();
        size_t lead = 0;
        while (lead < digits.size() && digits[lead] == '0') ++lead;
        digits.erase(0, lead);
        exp -= static_cast<int>(lead);
        if (digits.empty()) exp = 0;
    }
    // Rounds half away from zero to this many digits after the point.
    void roundTo(int decimals) {
        // The number of leading digits that survive: 2.25 to one place is "225" with exp 1, so two
        // stay and the third, '5', rounds them up to "23".
        int keep = exp + decimals;
        if (keep >= static_cast<int>(digits.size())) return;
        // Here the value is below a tenth of the last place, as 0.04 is at no decimals. With keep
        // at 0 the first digit still decides, so 0.5 becomes 1.
        if (keep < 0) {
            digits.clear();
            exp = 0;
            return;
        }
        bool up = digits[static_cast<size_t>(keep)] >= '5';
        digits.resize(static_cast<size_t>(keep));
        if (up) {
            // The carry turns nines into zeros on its way left. If it runs off the front, a 1 is
            // added and exp grows: 999.96 to one place goes from "9999" to "10000" with exp 4.
            int i = keep - 1;
            while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
            if (i < 0) {
                digits.insert(digits.begin(), '1');
                ++exp;
            } else {
                ++digits[static_cast<size_t>(i)];
            }
        }
        trim();
    }
    // Places outside the stored digits read as '0', which gives back the zeros that trim()
    // removed: "12" with exp 4 prints as 1200.
    char digitAt(int i) const { return i >= 0 && i < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(i)] : '0'; }
    std::string integerPart() const {
        std::string s;
        for (int i = 0; i < exp; ++i) s += digitAt(i);
        return s;  // "" when below 1
    }
    std::string fraction(int decimals) const {
        std::string s;
        for (int i = 0; i < decimals; ++i) s += digitAt(exp + i);
        return s;
    }
};

// The value must be finite, since the text is split at the 'e' of printf's exponent form. Cutting
// to 15 digits first removes binary noise: 1.005 is stored slightly lower, yet comes out as
// 1.00500000000000 and later rounds to 1.01.
Dec fromDouble(double d, int significant) {
    Dec r;
    r.neg = std::signbit(d) && d != 0;
    if (d == 0) return r;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, std::fabs(d));
    std::string s = buf;
    size_t e = s.find('e');
    for (size_t i = 0; i < e; ++i)
        if (s[i] != '.') r.digits += s[i];
    // printf puts one digit before the point and Dec none, hence the extra 1: 1234.5 has the
    // printed exponent +03 and gets exp 4.
    r.exp = std::atoi(s.c_str() + e + 1) + 1;
    r.trim();
    return r;
}

Dec fromUnsigned(uint64_t u, bool neg) {
    Dec r;
    r.neg = neg;
    r.digits = std::to_string(u);
    r.exp = static_cast<int>(r.digits.size());
    r.trim();
    return r;
}

std::string group(const std::string& intPart) {
    std::string out;
    int n = static_cast<int>(intPart.size());
    for (int i = 0; i < n; ++i) {
        out += intPart[static_cast<size_t>(i)];
        int left = n - 1 - i;
        // The comma depends on the digits still to come: in 1234567 it follows the 1 (six left)
        // and the 4 (three left).
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return out;
}

std::string fixedText(Dec d, int decimals, bool grouping) {
    d.roundTo(decimals);
    std::string ip = d.integerPart();
    if (ip.empty()) ip.push_back('0');
    std::string s = grouping ? group(ip) : ip;
    if (decimals > 0) s.append(".").append(d.fraction(decimals));
    // The sign is decided after rounding, so -0.4 at no decimals shows 0 and not -0.
    return d.neg && !d.isZero() ? std::string("-").append(s) : s;
}

std::string exponentText(Dec d, int decimals, char e) {
    if (d.isZero()) {
        std::string z = "0";
        if (decimals > 0) z.append(".").append(static_cast<size_t>(decimals), '0');
        return z.append(1, e).append("+000");
    }
    // One digit stands before the point, so m keeps the digits with exp 1 and exp10 takes the
    // rest: 12345 has exp 5 and gives 1.23E+004 at two places.
    int exp10 = d.exp - 1;
    Dec m = d;
    m.exp = 1;
    m.roundTo(decimals);
    if (m.exp > 1) ++exp10;  // rounding carried into a new digit
    // 9.996 at two places has become 10 with exp 2; going back to 1 prints 1.00, as exp10 already
    // holds the factor of ten.
    m.exp = 1;
    std::string s = m.integerPart();
    if (decimals > 0) s.append(".").append(m.fraction(decimals));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%c%c%03d", e, exp10 < 0 ? '-' : '+', exp10 < 0 ? -exp10 : exp10);
    return std::string(d.neg ? "-" : "").append(s).append(buf);
}

// A custom pattern such as "0.", "0.0", "00", "#,##0", "0%", " 0".
std::string customText(Dec d, std::string_view pattern) {
    // Sections: positive;negative;zero.
    std::vector<std::string> sections(1);
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        // Escapes and quoted text are copied with their marks, so a ';' inside them does not split
        // the pattern; the second pass below removes the marks.
        if (c == '\\' && i + 1 < pattern.size()) {
            sections.back() += c;
            sections.back() += pattern[++i];
        } else if (c == '\'' || c == '"') {
            size_t j = pattern.find(c, i + 1);
            if (j == std::string_view::npos) j = pattern.size() - 1;
            sections.back() += pattern.substr(i, j - i + 1);
            i = j;
        } else if (c == ';') {
            sections.emplace_back();
        } else {
            sections.back() += c;
        }
    }
    std::string sec = sections[0];
    bool explicitNegative = false;
    // A negative section brings its own sign, so -5 with "0;(0)" gives (5). An empty one leaves
    // the first section in use, with a minus.
    if (d.neg && sections.size() > 1 && !sections[1].empty()) {
        sec = sections[1];
        explicitNegative = true;
    }

    std::string prefix, suffix;
    int intZeros = 0, intPlaces = 0, decZeros = 0, decPlaces = 0;
    bool seenPoint = false, seenDigit = false, grouping = false, percent = false;
    for (size_t i = 0; i < sec.size(); ++i) {
        char c = sec[i];
        std::string lit;
        if (c == '0' || c == '#') {
            if (seenPoint) {
                ++decPlaces;
                // Ends as the place of the last '0' after the point, the fewest decimals shown:
                // "0.0#" keeps one and allows two.
                if (c == '0') decZeros = decPlaces;
            } else {
                ++intPlaces;
                // After the first '0', a '#' counts as a required place too, so "0##" pads to
                // three digits.
                if (c == '0' || intZeros > 0) ++intZeros;
            }
            seenDigit = true;
            continue;
        }
        if (c == '.') {
            if (!seenPoint) seenPoint = true;
            continue;
        }
        if (c == ',') {
            if (!seenPoint && seenDigit && i + 1 < sec.size() && (sec[i + 1] == '0' || sec[i + 1] == '#')) grouping = true;
            continue;
        }
        if (c == '%') {
            percent = true;
            lit = "%";
        } else if (c == '\\' && i + 1 < sec.size()) {
            lit = sec[++i];
        } else if (c == '\'' || c == '"') {
            size_t j = sec.find(c, i + 1);
            if (j == std::string::npos) j = sec.size();
            lit = sec.substr(i + 1, j - i - 1);
            i = j;
        } else {
            lit = std::string(1, c);
        }
        (seenDigit ? suffix : prefix) += lit;
    }
    if (!seenDigit) return prefix + suffix;  // no placeholder: the literal text
    // Moving the point two places multiplies by 100 and has to come before rounding: 0.256 with
    // "0%" becomes 25.6, then 26.
    if (percent) d.exp += d.isZero() ? 0 : 2;
    // Rounding comes before the zero test, so 0.2 with "+#;-#;nil" takes the third section. That
    // section holds no further split, so the recursion goes one level deep.
    d.roundTo(decPlaces);
    // A third section is the text of a value that shows as zero.
    if (d.isZero() && sections.size() > 2 && !sections[2].empty()) return customText(Dec{}, sections[2]);
    std::string ip = d.integerPart();
    while (static_cast<int>(ip.size()) < intZeros) ip.insert(ip.begin(), '0');
    if (grouping) ip = group(ip);
    // Zeros past the required places are then cut: 3.0 with "0.##" loses both, and the point with
    // them.
    std::string frac = d.fraction(decPlaces);
    while (static_cast<int>(frac.size()) > decZeros && frac.back() == '0') frac.pop_back();
    std::string number = ip;
    if (!frac.empty()) number.append(".").append(frac);
    if (number.empty() && intPlaces == 0 && decPlaces == 0) number.push_back('0');
    bool sign = d.neg && !d.isZero() && !explicitNegative;
    return std::string(sign ? "-" : "").append(prefix).append(number).append(suffix);
}

// Splits "F2" into its letter and precision; false for a custom pattern.
bool standard(std::string_view f, char& letter, int& precision) {
    if (f.empty() || !((f[0] >= 'A' && f[0] <= 'Z') || (f[0] >= 'a' && f[0] <= 'z'))) return false;
    if (f.size() > 3) return false;
    // Stays -1 when no digits follow, so that callers can tell "F" (their default) from "F0".
    precision = -1;
    if (f.size() > 1) {
        int p = 0;
        for (size_t i = 1; i < f.size(); ++i) {
            if (f[i] < '0' || f[i] > '9') return false;
            p = p * 10 + (f[i] - '0');
        }
        precision = p;
    }
    letter = f[0];
    return true;
}

std::string hexText(uint64_t u, int precision, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string s;
    do {
        s.insert(s.begin(), digits[u & 15]);
        u >>= 4;
    } while (u);
    while (static_cast<int>(s.size()) < precision) s.insert(s.begin(), '0');
    return s;
}

std::string shortest(double d, bool isFloat) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    // A float has to be converted as a float to get the shortest digits that read back as it: 0.1f
    // gives 0.1, not 0.10000000149011612.
    auto r = isFloat ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(d)) : std::to_chars(buf, buf + sizeof buf, d);
    std::string s(buf, r.ptr);
    size_t e = s.find('e');
    if (e != std::string::npos) {  // 1e+20 -> 1E+20, 1e-07 -> 1E-07
        std::string mant = s.substr(0, e), ex = s.substr(e + 1);
        char sign = ex[0] == '-' ? '-' : '+';
        if (ex[0] == '-' || ex[0] == '+') ex.erase(0, 1);
        while (ex.size() < 2) ex.insert(ex.begin(), '0');
        s = mant + "E" + sign + ex;
    }
    return s;
}

// Alignment counts UTF-16 code units, as the texts' own lengths do.
int utf16Length(const std::string& s) {
    int n = 0;
    for (unsigned char c : s) {
        // Continuation bytes add nothing; a lead byte from 0xF0 up starts a character that takes a
        // surrogate pair, hence two units.
        if ((c & 0xC0) == 0x80) continue;
        n += c >= 0xF0 ? 2 : 1;
    }
    return n;
}

}  // namespace

FormatArg::FormatArg(const Value& v) {
    switch (v.type()) {
        case Value::value_t::null: kind_ = Kind::Null; break;
        case Value::value_t::boolean: kind_ = Kind::Bool; i_ = v.get<bool>(); break;
        // bits_ stays 64 here, so a negative integer from a Value prints sixteen hexadecimal
        // digits where an int prints eight.
        case Value::value_t::number_integer: kind_ = Kind::Int; i_ = v.get<int64_t>(); break;
        case Value::value_t::number_unsigned: kind_ = Kind::UInt; u_ = v.get<uint64_t>(); break;
        case Value::value_t::number_float: kind_ = Kind::Double; d_ = v.get<double>(); break;
        default: kind_ = Kind::String; s_ = ObjectExtensions::ToString(v); break;
    }
}

std::string FormatArg::toString(std::string_view format) const {
    switch (kind_) {
        case Kind::Null: return "";
        case Kind::Bool: return i_ ? "True" : "False";
        case Kind::String: return s_;
        case Kind::Date: return t_.toString(format);
        default: break;
    }
    const bool integral = kind_ == Kind::Int || kind_ == Kind::UInt;
    const bool isFloat = kind_ == Kind::Float;
    const int significant = isFloat ? 7 : 15;
    auto dec = [&]() {
        // Negated as unsigned, because the smallest int64_t has no positive counterpart.
        if (kind_ == Kind::Int) return fromUnsigned(i_ < 0 ? 0 - static_cast<uint64_t>(i_) : static_cast<uint64_t>(i_), i_ < 0);
        if (kind_ == Kind::UInt) return fromUnsigned(u_, false);
        return fromDouble(d_, significant);
    };
    auto integerText = [&]() { return kind_ == Kind::Int ? std::to_string(i_) : std::to_string(u_); };
    // Has to precede any use of dec(), which needs a finite value.
    if (!integral && !std::isfinite(d_)) return std::isnan(d_) ? "NaN" : (d_ > 0 ? "Infinity" : "-Infinity");

    char letter = 0;
    int precision = -1;
    if (format.empty()) return integral ? integerText() : (isFloat ? ObjectExtensions::ToString(static_cast<float>(d_)) : ObjectExtensions::ToString(d_));
    if (!standard(format, letter, precision)) return customText(dec(), format);
    switch (letter) {
        case 'D':
        case 'd': {
            if (!integral) throw FormatException("Format specifier was invalid.");
            Dec d = dec();
            // Padding counts digits without the sign, so -7 with D3 is -007.
            std::string s = d.isZero() ? "0" : d.integerPart();
            while (static_cast<int>(s.size()) < precision) s.insert(s.begin(), '0');
            return std::string(d.neg ? "-" : "").append(s);
        }
        case 'X':
        case 'x': {
            if (!integral) throw FormatException("Format specifier was invalid.");
            uint64_t u = kind_ == Kind::UInt ? u_ : static_cast<uint64_t>(i_);
            // A negative value arrives sign-extended to 64 bits, and the mask cuts it to the
            // argument's own width: an int of -1 gives ffffffff. The test avoids a shift by 64,
            // which is undefined.
            if (bits_ < 64) u &= (uint64_t{1} << bits_) - 1;
            return hexText(u, precision, letter == 'X');
        }
        case 'F':
        case 'f': return fixedText(dec(), precision < 0 ? 2 : precision, false);
        case 'N':
        case 'n': return fixedText(dec(), precision < 0 ? 2 : precision, true);
        case 'P':
        case 'p': {
            Dec d = dec();
            if (!d.isZero()) d.exp += 2;
            return fixedText(d, precision < 0 ? 2 : precision, true) + "%";
        }
        case 'E':
        case 'e': return exponentText(dec(), precision < 0 ? 6 : precision, letter);
        case 'G':
        case 'g': {
            if (integral && precision <= 0) return integerText();
            int p = precision <= 0 ? significant : precision;
            double v = integral ? (kind_ == Kind::Int ? static_cast<double>(i_) : static_cast<double>(u_)) : d_;
            if (v == 0) return "0";
            char buf[64];
            std::snprintf(buf, sizeof buf, letter == 'G' ? "%.*G" : "%.*g", p, v);
            return buf;
        }
        case 'R':
        case 'r': return integral ? integerText() : shortest(d_, isFloat);
        // An unknown letter is treated as a custom pattern, so without placeholders it comes out
        // as literal text.
        default: return customText(dec(), format);
    }
}

std::string StringFormat::formatList(std::string_view fmt, const std::vector<FormatArg>& args) {
    std::string out;
    size_t i = 0;
    while (i < fmt.size()) {
        char c = fmt[i];
        if (c == '}') {
            if (i + 1 < fmt.size() && fmt[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            throw FormatException(kBadFormat);
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < fmt.size() && fmt[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        ++i;
        size_t index = 0;
        int digits = 0;
        while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
            index = index * 10 + static_cast<size_t>(fmt[i++] - '0');
            // Six digits at most keep index, and width below, far from overflow.
            if (++digits > 6) throw FormatException(kBadFormat);
        }
        if (digits == 0) throw FormatException(kBadFormat);
        while (i < fmt.size() && fmt[i] == ' ') ++i;
        int width = 0;
        bool left = false;
        if (i < fmt.size() && fmt[i] == ',') {
            ++i;
            while (i < fmt.size() && fmt[i] == ' ') ++i;
            if (i < fmt.size() && fmt[i] == '-') {
                left = true;
                ++i;
            }
            int wd = 0;
            while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9') {
                width = width * 10 + (fmt[i++] - '0');
                if (++wd > 6) throw FormatException(kBadFormat);
            }
            if (wd == 0) throw FormatException(kBadFormat);
            while (i < fmt.size() && fmt[i] == ' ') ++i;
        }
        std::string itemFormat;
        if (i < fmt.size() && fmt[i] == ':') {
            ++i;
            // The first '}' ends the item, so "{{{0}}}" reads as an escaped brace, the item and
            // another escaped brace.
            while (i < fmt.size() && fmt[i] != '}') {
                if (fmt[i] == '{') throw FormatException(kBadFormat);
                itemFormat += fmt[i++];
            }
        }
        if (i >= fmt.size() || fmt[i] != '}') throw FormatException(kBadFormat);
        ++i;
        // Checked once the whole item has been read, so a malformed item is reported as such even
        // if its index is too large.
        if (index >= args.size())
            throw FormatException("Index (zero based) must be greater than or equal to zero and less than the size of the argument list.");
        std::string text = args[index].toString(itemFormat);
        int length = utf16Length(text);
        if (length < width) {
            std::string padding(static_cast<size_t>(width - length), ' ');
            text = left ? text + padding : padding + text;
        }
        out += text;
    }
    return out;
}
