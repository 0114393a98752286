/*
 * Numbers enter from integers, floats, doubles or text and become a 128-bit mantissa with a
 * decimal exponent. The private constructor normalizes each computed result to at most 36 digits
 * without trailing zeros, and the arithmetic counts on that bound to keep its intermediate
 * products inside 128 bits. Digits that no longer fit collapse into a sticky unit, so comparison,
 * rounding and cutting still see which side of a boundary the value lies on. Conversions back to
 * binary go through decimal text, and integers come from splitting the mantissa at the decimal
 * point.
 */
#include "foundation/Decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace {

using Wide = Decimal::Wide;

constexpr int kMaxDigits = 36;     // kept significant digits of a stored mantissa
constexpr int kPowerCount = 39;    // 10^0 .. 10^38 fit a signed 128-bit integer

constexpr std::array<Wide, kPowerCount> makePowers() {
    std::array<Wide, kPowerCount> p{};
    Wide v = 1;
    for (int i = 0; i < kPowerCount; ++i) {
        p[static_cast<size_t>(i)] = v;
        // The last round must not multiply: 10^39 overflows a signed 128-bit integer.
        if (i + 1 < kPowerCount) v *= 10;
    }
    return p;
}
constexpr std::array<Wide, kPowerCount> kPow10 = makePowers();

Wide pow10(int n) { return kPow10[static_cast<size_t>(n)]; }

Wide absWide(Wide v) { return v < 0 ? -v : v; }

// Counts decimal digits regardless of sign; zero counts as one digit.
int digitCount(Wide v) {
    v = absWide(v);
    if (v <= static_cast<Wide>(UINT64_MAX)) {
        // 64-bit compares are much cheaper than 128-bit ones on the hot path.
        uint64_t u = static_cast<uint64_t>(v);
        int n = 1;
        uint64_t p = 10;
        while (n < 20 && u >= p) {
            ++n;
            // 10^19 is the largest power of ten in 64 bits, so p stops there and a larger u leaves
            // the loop with n = 20.
            if (n < 20) p *= 10;
        }
        return n;
    }
    // Values beyond UINT64_MAX have at least 20 digits, so counting can start there.
    int n = 20;
    while (n < kPowerCount && v >= pow10(n)) ++n;
    return n;
}

std::string wideToDigits(Wide v) {
    // v >= 0
    if (v <= static_cast<Wide>(UINT64_MAX)) {
        char buf[24];
        auto res = std::to_chars(buf, buf + sizeof buf, static_cast<uint64_t>(v));
        return std::string(buf, static_cast<size_t>(res.ptr - buf));
    }
    std::string s;
    while (v > 0) {
        s.push_back(static_cast<char>('0' + static_cast<int>(v % 10)));
        v /= 10;
    }
    std::reverse(s.begin(), s.end());
    return s;
}

// Drops low digits so that at most maxDigits remain; a dropped non-zero part becomes one
// sticky unit in the new lowest place, so later roundings still see "a little more".
void shrink(Wide& m, int& e, int maxDigits) {
    int n = digitCount(m);
    if (m == 0 || n <= maxDigits) return;
    // One of the maxDigits places is reserved for the sticky unit. With maxDigits 3, 12345 has n =
    // 5 and k = 3, so q = 12, r = 345, and the result is 121 with the exponent raised by 2.
    int k = n - (maxDigits - 1);
    Wide q = m / pow10(k);
    Wide r = m % pow10(k);
    m = q * 10 + (r != 0 ? (m < 0 ? -1 : 1) : 0);
    e += k - 1;
}

}  // namespace

Decimal::Decimal(Wide mantissa, int exponent) : mantissa_(mantissa), exponent_(exponent) { normalize(); }

void Decimal::normalize() {
    // Zero needs its own exit: it is divisible by ten forever, so the loops below would not end.
    // Exponent 0 also gives it a single representation.
    if (mantissa_ == 0) {
        exponent_ = 0;
        return;
    }
    shrink(mantissa_, exponent_, kMaxDigits);
    Wide a = absWide(mantissa_);
    if (a <= static_cast<Wide>(UINT64_MAX)) {
        uint64_t u = static_cast<uint64_t>(a);
        // Stripping zeros makes the form unique, which operator== depends on: 1500 with exponent 0
        // becomes 15 with exponent 2.
        while (u % 10 == 0) {
            u /= 10;
            ++exponent_;
        }
        mantissa_ = mantissa_ < 0 ? -static_cast<Wide>(u) : static_cast<Wide>(u);
        return;
    }
    while (mantissa_ % 10 == 0) {
        mantissa_ /= 10;
        ++exponent_;
    }
}

Decimal Decimal::fromInt(std::int64_t value) { return Decimal(static_cast<Wide>(value), 0); }

std::optional<Decimal> Decimal::fromFloat(float value) {
    if (!std::isfinite(value)) return std::nullopt;
    // Formulas meet the same few operands (factors, attacks) over and over: the last
    // conversion of each float, by its exact bits, is kept per thread.
    struct Slot {
        std::uint32_t bits = 0;
        bool filled = false;
        Decimal decimal;
    };
    static constexpr int kSlotBits = 9;
    thread_local std::array<Slot, size_t{1} << kSlotBits> slots{};
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    // The top 9 bits of the product give an index from 0 to 511. Floats that share a slot
    // overwrite each other, so the stored bits must match before the slot is used.
    Slot& slot = slots[(bits * 0x9E3779B1u) >> (32 - kSlotBits)];
    if (slot.filled && slot.bits == bits) return slot.decimal;
    char buf[64];
    // Scientific form has one digit before the point, so six after it make seven. 1234.5678f
    // prints as 1.234568e+03, which parses to 1234568 with exponent -3.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, kFloatDigits - 1);
    if (res.ec != std::errc()) return std::nullopt;
    auto parsed = parse(std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
    if (parsed) slot = {bits, true, *parsed};
    return parsed;
}

std::optional<Decimal> Decimal::fromDouble(double value, int significantDigits) {
    if (!std::isfinite(value)) return std::nullopt;
    // An out-of-range digit count is pulled to the nearest limit rather than refused.
    significantDigits = std::clamp(significantDigits, 1, 17);
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, significantDigits - 1);
    if (res.ec != std::errc()) return std::nullopt;
    return parse(std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
}

std::optional<Decimal> Decimal::parse(std::string_view text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    Wide m = 0;
    int e = 0;
    bool sticky = false;
    int digits = 0;
    bool seenPoint = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c == '.') {
            if (seenPoint) return std::nullopt;
            seenPoint = true;
            continue;
        }
        if (c < '0' || c > '9') break;
        ++digits;
        int d = c - '0';
        // The test comes before the multiplication, so m can reach 37 digits. That leaves room for
        // the sticky digit appended later, as 38 digits still fit.
        if (m < pow10(kMaxDigits)) {
            m = m * 10 + d;
            if (seenPoint) --e;
        } else {
            // Further digits only move the point or set the sticky unit.
            if (d != 0) sticky = true;
            if (!seenPoint) ++e;
        }
    }
    if (digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool expNegative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            expNegative = text[i] == '-';
            ++i;
        }
        long exp = 0;
        int expDigits = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            // Growth stops once the exponent reaches 100000, so a long digit run cannot overflow;
            // such exponents are then refused.
            if (exp < 100000) exp = exp * 10 + (text[i] - '0');
            ++expDigits;
        }
        if (expDigits == 0 || exp >= 100000) return std::nullopt;
        e += static_cast<int>(expNegative ? -exp : exp);
    }
    // Whatever is left over, such as a trailing space or letter, makes the whole text invalid.
    if (i != text.size()) return std::nullopt;
    if (sticky) {
        m = m * 10 + 1;
        --e;
    }
    return Decimal(negative ? -m : m, e);
}

Decimal operator+(const Decimal& x, const Decimal& y) {
    if (x.mantissa_ == 0) return y;
    if (y.mantissa_ == 0) return x;
    const Decimal& a = x.exponent_ >= y.exponent_ ? x : y;  // the one with the higher exponent
    const Decimal& b = x.exponent_ >= y.exponent_ ? y : x;
    int gap = a.exponent_ - b.exponent_;
    int aDigits = digitCount(a.mantissa_);
    // Up to 37 digits the scaled a plus b fits in 128 bits, so the sum is exact. For 5 + 0.25 the
    // gap is 2, giving 5 * 100 + 25 = 525 with exponent -2.
    if (aDigits + gap <= 37) {
        return Decimal(a.mantissa_ * pow10(gap) + b.mantissa_, b.exponent_);
    }
    // b lies far below a's digits: scale a to 37 digits, cut b at that place plus one sticky place.
    int s = kMaxDigits - aDigits;  // >= 0
    int t = a.exponent_ - s;       // lowest exact place
    // The extra power of ten opens the sticky place under a. For 5 + 1e-40, s = 35 and t = -35, so
    // am is 5 * 10^36, b shrinks to the unit 1, and the sum has exponent -36.
    Wide am = a.mantissa_ * pow10(s + 1);
    int d = t - b.exponent_;  // > 0
    Wide bq = 0;
    Wide br = b.mantissa_;
    // When d is beyond the power table, b's 36 digits all lie below the cut, so b survives only as
    // the sticky unit.
    if (d < kPowerCount) {
        bq = b.mantissa_ / pow10(d);
        br = b.mantissa_ % pow10(d);
    }
    Wide bm = bq * 10 + (br != 0 ? (b.mantissa_ < 0 ? -1 : 1) : 0);
    return Decimal(am + bm, t - 1);
}

Decimal Decimal::operator-() const {
    Decimal r = *this;
    r.mantissa_ = -r.mantissa_;
    return r;
}

Decimal operator-(const Decimal& a, const Decimal& b) { return a + (-b); }

Decimal operator*(const Decimal& x, const Decimal& y) {
    Wide am = x.mantissa_, bm = y.mantissa_;
    int ae = x.exponent_, be = y.exponent_;
    // Factors with n and m digits give at most n + m digits. Beyond 37 the longer factors are cut
    // to 18 digits each, so the product cannot exceed 36.
    if (digitCount(am) + digitCount(bm) > 37) {
        shrink(am, ae, 18);
        shrink(bm, be, 18);
    }
    return Decimal(am * bm, ae + be);
}

std::optional<Decimal> Decimal::divide(const Decimal& a, const Decimal& b) {
    if (b.mantissa_ == 0) return std::nullopt;
    if (a.mantissa_ == 0) return Decimal();
    Wide bm = absWide(b.mantissa_);
    int be = b.exponent_;
    // An 18-digit divisor under a 37-digit dividend leaves at least 19 digits in the quotient. The
    // sticky place appended below brings it to 38 at most, which still fits.
    shrink(bm, be, 18);
    Wide am = absWide(a.mantissa_);
    int k = 37 - digitCount(am);
    am *= pow10(k);
    Wide q = am / bm;
    Wide r = am % bm;
    Wide m = q * 10 + (r != 0 ? 1 : 0);
    bool negative = (a.mantissa_ < 0) != (b.mantissa_ < 0);
    // For -7 / 2, k is 36 and m is 35 * 10^36; exponent -37 then gives 3.5, and the sign is put
    // back last.
    return Decimal(negative ? -m : m, a.exponent_ - k - be - 1);
}

namespace {

template <typename T>
T toBinary(Wide mantissa, int exponent) {
    if (mantissa == 0) return T(0);
    // Handing exact decimal text to from_chars leaves a single rounding, directly to the target
    // type.
    std::string text = wideToDigits(absWide(mantissa)) + "e" + std::to_string(exponent);
    T value{};
    auto res = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // Overflow and underflow report the same error, so the position of the leading digit tells
        // them apart: 1e40 gives 41 and infinity, 1e-60 gives -59 and zero.
        int top = digitCount(mantissa) + exponent;
        value = top > 0 ? std::numeric_limits<T>::infinity() : T(0);
    }
    return mantissa < 0 ? -value : value;
}

}  // namespace

float Decimal::toFloat() const { return toBinary<float>(mantissa_, exponent_); }

double Decimal::toDouble() const { return toBinary<double>(mantissa_, exponent_); }

std::optional<Wide> Decimal::integerPart(bool& hadFraction) const {
    hadFraction = false;
    if (exponent_ >= 0) {
        if (mantissa_ != 0 && digitCount(mantissa_) + exponent_ > 38) return std::nullopt;
        return mantissa_ * pow10(exponent_);
    }
    int places = -exponent_;
    // A mantissa of at most 36 digits with 39 or more decimal places is below 1, and the power
    // table ends at 10^38.
    if (places >= kPowerCount) {
        hadFraction = mantissa_ != 0;
        return Wide(0);
    }
    hadFraction = mantissa_ % pow10(places) != 0;
    return mantissa_ / pow10(places);
}

std::optional<std::int32_t> Decimal::truncateToInt32() const {
    bool frac = false;
    auto q = integerPart(frac);
    if (!q || *q < std::numeric_limits<std::int32_t>::min() || *q > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*q);
}

std::optional<std::int32_t> Decimal::floorToInt32() const {
    bool frac = false;
    auto q = integerPart(frac);
    if (!q) return std::nullopt;
    Wide v = *q;
    // Integer division cuts toward zero, so a negative value with a fraction needs one step down:
    // -5.5 gives -5, then -6. The range check has to follow this step.
    if (frac && mantissa_ < 0) v -= 1;
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(v);
}

std::string Decimal::toString() const {
    std::string digits = wideToDigits(absWide(mantissa_));
    std::string out = mantissa_ < 0 ? "-" : "";
    if (exponent_ >= 0) {
        out += digits;
        if (mantissa_ != 0) out.append(static_cast<size_t>(exponent_), '0');
        return out;
    }
    size_t places = static_cast<size_t>(-exponent_);
    if (digits.size() > places) {
        out += digits.substr(0, digits.size() - places);
        out += '.';
        out += digits.substr(digits.size() - places);
    } else {
        out += "0.";
        // Zeros fill the gap between the point and the first digit: mantissa 67 with three places
        // prints as 0.067.
        out.append(places - digits.size(), '0');
        out += digits;
    }
    return out;
}

bool operator==(const Decimal& a, const Decimal& b) {
    return a.mantissa_ == b.mantissa_ && a.exponent_ == b.exponent_;
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
    // The sign of the difference works across unequal exponents, and the sticky unit keeps a far
    // smaller operand from vanishing.
    int s = (a - b).sign();
    if (s < 0) return std::strong_ordering::less;
    if (s > 0) return std::strong_ordering::greater;
    return std::strong_ordering::equal;
}
