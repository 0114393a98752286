#pragma once
// An exact decimal number: mantissa x 10^exponent. It carries the arithmetic of the damage
// and growth formulas, where a single-precision operand enters as its value rounded to
// seven significant decimal digits and each sum or product is then taken exactly, so that
// 100 * (1 - 0.33) is 67 and not the 66.99999 that binary floats give.
//
// Sums, differences and products are exact while the result fits 36 decimal digits (every
// operation on 32-bit integers and seven-digit floats does). Beyond that, and for quotients,
// the digits below the 36th are folded into one sticky digit: the value still converts to
// the right float or integer, it is just not printed in full.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Decimal {
public:
    __extension__ typedef __int128 Wide;

    // Significant decimal digits a single-precision value keeps when it enters the arithmetic.
    static constexpr int kFloatDigits = 7;

    Decimal() = default;  // zero

    static Decimal fromInt(std::int64_t value);
    // The float rounded to seven significant digits (0.29f -> 0.29, 1234.5678f -> 1234.568).
    // A value that is not finite has no decimal form.
    static std::optional<Decimal> fromFloat(float value);
    // The double's value rounded to the given number of significant digits (1..17).
    static std::optional<Decimal> fromDouble(double value, int significantDigits = 17);
    // Plain or scientific decimal text: "12", "-0.67", "1.5e3". Nothing else is accepted.
    static std::optional<Decimal> parse(std::string_view text);

    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    Decimal operator-() const;
    // The quotient to 36 significant digits (sticky below); none when the divisor is zero.
    static std::optional<Decimal> divide(const Decimal& a, const Decimal& b);

    // The nearest single-precision value (ties to even); +-infinity beyond its range.
    float toFloat() const;
    double toDouble() const;
    // Cut toward zero / rounded down; none when the integer does not fit 32 bits.
    std::optional<std::int32_t> truncateToInt32() const;
    std::optional<std::int32_t> floorToInt32() const;

    bool isZero() const { return mantissa_ == 0; }
    int sign() const { return mantissa_ < 0 ? -1 : (mantissa_ > 0 ? 1 : 0); }
    // Plain decimal text without exponent: "0.67", "-12.5", "290".
    std::string toString() const;

    friend bool operator==(const Decimal& a, const Decimal& b);
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);

private:
    Decimal(Wide mantissa, int exponent);
    void normalize();
    // Integer part, cut toward zero, as long as it fits 38 digits; with whether a fraction was cut.
    std::optional<Wide> integerPart(bool& hadFraction) const;

    Wide mantissa_ = 0;  // no trailing decimal zeros, except for zero itself
    int exponent_ = 0;   // zero has exponent 0
};
