/*
 * Converts loose values to numbers and booleans by way of their text. Each To function rejects
 * null, takes the text from ToString and hands it to the matching tryParse function, turning a
 * failed parse into an exception. What converts therefore depends on how a value prints: a boolean
 * prints as "True" and never becomes an int. The parsers write their result only on success, so a
 * caller's default survives a failure.
 */
#include "foundation/ObjectExtensions.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>

#include "foundation/Exceptions.h"

namespace {

// The range from tab to carriage return covers codes 9 to 13. Unlike std::isspace, the result does
// not depend on the locale.
bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Zero bytes are dropped at the end only; one at the front stays and makes the parse fail. The
// result is a view into the caller's text and must not outlive it.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && (isSpace(s.back()) || s.back() == '\0')) s.remove_suffix(1);
    return s;
}

// Has to run before ToString, which turns null into "" and would make it fail as an unparsable
// text with the other exception type.
void requireSource(const Value& obj) {
    if (obj.is_null()) throw ArgumentNullException("source", "Unable to convert. The source object is null.");
}

// Parses [sign]digits into a magnitude bounded by limit; false on anything else.
bool parseInteger(std::string_view text, bool& negative, uint64_t& magnitude, uint64_t limit) {
    std::string_view s = trim(text);
    negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Catches blank text and a sign on its own.
    if (s.empty()) return false;
    uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        uint64_t d = static_cast<uint64_t>(c - '0');
        // Tests before multiplying, so v never overflows. With limit 2147483648 and v = 214748364,
        // a digit 8 gives (limit - 8) / 10 = 214748364 and passes, while a 9 gives 214748363 and
        // fails. The limit must be at least 9, or limit - d would wrap.
        if (v > (limit - d) / 10) return false;
        v = v * 10 + d;
    }
    magnitude = v;
    return true;
}

// Created once and kept for the life of the process, so parsing with it does not follow later
// setlocale calls.
locale_t cLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

// Formats with printf's %.*G (the same switch to exponent form and the same two-digit
// exponent as the platform's general format), mapping the special values.
std::string general(double d, int precision) {
    // printf's G form would write NAN and INF, which tryParseDouble does not accept.
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    // Also catches negative zero, which would otherwise print as "-0".
    if (d == 0) return "0";
    char buf[64];
    // Exponent form starts when the exponent reaches the precision: with 15 digits, 1e14 prints as
    // "100000000000000" and 1e15 as "1E+15".
    std::snprintf(buf, sizeof buf, "%.*G", precision, d);
    return buf;
}

}  // namespace

bool ObjectExtensions::tryParseInt32(std::string_view text, int32_t& out) {
    bool neg = false;
    uint64_t mag = 0;
    // One more than the maximum, because -2147483648 has a magnitude of 2147483648. The check
    // after the parse then refuses that magnitude without a minus sign.
    uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) + 1;
    if (!parseInteger(text, neg, mag, limit)) return false;
    if (!neg && mag > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
    // Negates in 64 bits, as 2147483648 does not fit an int32_t.
    out = neg ? static_cast<int32_t>(-static_cast<int64_t>(mag)) : static_cast<int32_t>(mag);
    return true;
}

bool ObjectExtensions::tryParseInt64(std::string_view text, int64_t& out) {
    bool neg = false;
    uint64_t mag = 0;
    uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1;
    if (!parseInteger(text, neg, mag, limit)) return false;
    if (!neg && mag > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
    // No wider type is at hand here, so the negation is done unsigned: for 2^63, 0 - mag wraps to
    // 2^63 again, whose bits are the minimum int64_t.
    out = neg ? static_cast<int64_t>(0 - mag) : static_cast<int64_t>(mag);
    return true;
}

bool ObjectExtensions::tryParseDouble(std::string_view text, double& out) {
    std::string_view s = trim(text);
    // The special names are matched with exact case, so "nan" and "INFINITY" fail in the grammar
    // below.
    if (s == "NaN") {
        out = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (s == "Infinity" || s == "+Infinity") {
        out = std::numeric_limits<double>::infinity();
        return true;
    }
    if (s == "-Infinity") {
        out = -std::numeric_limits<double>::infinity();
        return true;
    }
    // Validate the grammar ourselves (strtod would also take hex, "inf" and "nan"),
    // building a clean copy without group separators.
    std::string clean;
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) clean += s[i++];
    int intDigits = 0, fracDigits = 0;
    // Commas count only after a first digit, and group sizes are not checked: "1,234" and "12,34"
    // both give 1234, while ",5" fails.
    while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || (s[i] == ',' && intDigits > 0))) {
        if (s[i] != ',') {
            clean += s[i];
            ++intDigits;
        }
        ++i;
    }
    if (i < s.size() && s[i] == '.') {
        clean += s[i++];
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            clean += s[i++];
            ++fracDigits;
        }
    }
    // Accepts "5." and ".5" but not a lone point or sign.
    if (intDigits + fracDigits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        clean += s[i++];
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) clean += s[i++];
        int expDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            clean += s[i++];
            ++expDigits;
        }
        if (expDigits == 0) return false;
    }
    if (i != s.size()) return false;
    // strtod_l sets errno only on error, so an old ERANGE would otherwise be mistaken for one from
    // this call.
    errno = 0;
    char* end = nullptr;
    double v = strtod_l(clean.c_str(), &end, cLocale());
    if (end != clean.c_str() + clean.size()) return false;
    // ERANGE can also report a result too small for a double. That case passes, so "1e-400" is
    // accepted as 0.
    if (errno == ERANGE && std::isinf(v)) return false;  // too large for a double
    out = v;
    return true;
}

bool ObjectExtensions::tryParseFloat(std::string_view text, float& out) {
    double d = 0;
    if (!tryParseDouble(text, d)) return false;
    float f = static_cast<float>(d);
    // "1e39" is finite as a double but infinite as a float and fails, whereas the text "Infinity"
    // is infinite in both and passes.
    if (std::isinf(f) && !std::isinf(d)) return false;  // too large for a float
    out = f;
    return true;
}

bool ObjectExtensions::tryParseBool(std::string_view text, bool& out) {
    std::string_view s = trim(text);
    // Only the first argument is lowered, so the second must already be in lower case.
    auto equalsNoCase = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            char c = a[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != b[i]) return false;
        }
        return true;
    };
    if (equalsNoCase(s, "true")) {
        out = true;
        return true;
    }
    if (equalsNoCase(s, "false")) {
        out = false;
        return true;
    }
    return false;
}

std::string ObjectExtensions::ToString(double d) { return general(d, 15); }

// The exponent form starts earlier than for doubles: 16777216.0f has eight digits and prints as
// "1.677722E+07".
std::string ObjectExtensions::ToString(float f) { return general(static_cast<double>(f), 7); }

double ObjectExtensions::floatAsDouble(float f) {
    if (!std::isfinite(f)) return static_cast<double>(f);
    char buf[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same float. It
    // adds no terminator, so one is stored before strtod_l reads the buffer.
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    *res.ptr = '\0';
    return strtod_l(buf, nullptr, cLocale());
}

std::string ObjectExtensions::ToString(const Value& obj) {
    switch (obj.type()) {
        case Value::value_t::null:
            return "";
        case Value::value_t::boolean:
            return obj.get<bool>() ? "True" : "False";
        case Value::value_t::number_integer:
            return std::to_string(obj.get<int64_t>());
        // Kept apart from the signed case so that values above the int64_t maximum print in full.
        // ToInt64 then refuses them instead of returning a negative number.
        case Value::value_t::number_unsigned:
            return std::to_string(obj.get<uint64_t>());
        case Value::value_t::number_float:
            return ToString(obj.get<double>());
        case Value::value_t::string:
            // Strings pass through unchanged, so the string " 42 " converts to the int 42.
            return obj.get_ref<const Value::string_t&>();
        case Value::value_t::object:
            return "System.Collections.Generic.Dictionary`2[System.String,System.Object]";
        case Value::value_t::array:
            return "System.Collections.Generic.List`1[System.Object]";
        case Value::value_t::binary:
            return "System.Byte[]";
        case Value::value_t::discarded:
            break;
    }
    return "";
}

int32_t ObjectExtensions::ToInt(const Value& obj) {
    requireSource(obj);
    int32_t v = 0;
    if (!tryParseInt32(ToString(obj), v)) throw InvalidOperationException("Value is not a int.");
    return v;
}

// A double in exponent form is refused even when whole: 1e15 prints as "1E+15", which is not plain
// digits.
int64_t ObjectExtensions::ToInt64(const Value& obj) {
    requireSource(obj);
    int64_t v = 0;
    if (!tryParseInt64(ToString(obj), v)) throw InvalidOperationException("Value is not a int.");
    return v;
}

float ObjectExtensions::ToFloat(const Value& obj) {
    requireSource(obj);
    float v = 0;
    if (!tryParseFloat(ToString(obj), v)) throw InvalidOperationException("Value is not a float.");
    return v;
}

// Even a double goes through its 15-digit text, so 0.30000000000000004 comes back as 0.3.
double ObjectExtensions::ToDouble(const Value& obj) {
    requireSource(obj);
    double v = 0;
    if (!tryParseDouble(ToString(obj), v)) throw InvalidOperationException("Value is not a double.");
    return v;
}

// The numbers 1 and 0 print as digits and throw; only booleans and the strings true and false
// convert.
bool ObjectExtensions::ToBool(const Value& obj) {
    requireSource(obj);
    bool v = false;
    if (!tryParseBool(ToString(obj), v)) throw InvalidOperationException("Value is not a bool.");
    return v;
}
