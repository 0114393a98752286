/*
 * Decimal's conversions, arithmetic, ordering and parsing are checked against exact text or the
 * expected float and integer. Two helpers build the operands: dec from text and fl from a float,
 * the latter going through the per-thread cache in fromFloat. Many cases sit on a boundary, such
 * as float ties, the 32-bit limits, or operands too far apart to share 36 digits.
 */
#include "foundation/Decimal.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// Bad text records a failure and yields zero, so the test carries on instead of dereferencing an
// empty optional.
Decimal dec(const char* text) {
    auto d = Decimal::parse(text);
    EXPECT_TRUE(d.has_value()) << text;
    return d.value_or(Decimal());
}

// Needs a finite float: value() throws when fromFloat returns none.
Decimal fl(float f) { return Decimal::fromFloat(f).value(); }

TEST(Decimal, FloatsEnterWithSevenSignificantDigits) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {0.29f, "0.29"},          {0.33f, "0.33"},       {1234.5678f, "1234.568"}, {12345678.0f, "12345680"},
        {0.1f, "0.1"},            {-5.5f, "-5.5"},       {1.2f, "1.2"},            {100.9f, "100.9"},
        {1e-30f, "0.000000000000000000000000000001"}, {0.0f, "0"},               {3.4028235e38f, "340282300000000000000000000000000000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(fl(c.value).toString(), c.text) << c.value;
    EXPECT_FALSE(Decimal::fromFloat(std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(Decimal::fromFloat(std::nanf("")));
}

// Conversions are remembered by the float's bits: many more floats than there is room
// for, met again in another order, negative zero beside zero, and another thread, each get
// the conversion of their own text.
TEST(Decimal, RememberedConversionsBelongToTheirOwnFloat) {
    // Repeats fromFloat's formatting and parsing without its cache, giving the expected value for
    // each lookup.
    auto direct = [](float f) {
        char buf[64];
        auto res = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific, Decimal::kFloatDigits - 1);
        return Decimal::parse(std::string_view(buf, static_cast<size_t>(res.ptr - buf))).value();
    };
    std::vector<float> values = {0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 0.29f, 1.5f, 1e-30f, 3.4028235e38f};
    // A fixed start value makes the bit patterns the same on each run. Over 4000 floats then
    // compete for 512 slots, which forces evictions.
    std::uint32_t bits = 12345;
    for (int i = 0; i < 4000; ++i) {
        bits = bits * 1664525u + 1013904223u;
        float f;
        std::memcpy(&f, &bits, sizeof f);
        // Random bits may form an infinity or NaN, which fl cannot take.
        if (std::isfinite(f)) values.push_back(f);
        values.push_back(static_cast<float>(i) * 0.01f);  // neighbours: near bits, near slots
    }
    for (int pass = 0; pass < 3; ++pass) {
        for (size_t k = 0; k < values.size(); ++k) {
            // The middle pass runs backwards, so it begins with the floats cached last and meets
            // hits as well as replaced slots.
            const float f = values[pass == 1 ? values.size() - 1 - k : k];
            ASSERT_EQ(fl(f), direct(f)) << f << " pass " << pass;
            ASSERT_EQ(fl(f).toString(), direct(f).toString()) << f;
        }
    }
    EXPECT_EQ(fl(-0.0f).toString(), direct(-0.0f).toString());
    int wrong = 0;
    // A new thread starts with its own empty cache. Mismatches are counted here and checked after
    // join, when the counter can be read without a race.
    std::thread other([&] {
        for (auto it = values.rbegin(); it != values.rend(); ++it)
            if (!(fl(*it) == direct(*it))) ++wrong;
    });
    other.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_FALSE(Decimal::fromFloat(std::numeric_limits<float>::infinity()));
}

TEST(Decimal, SumsAndProductsAreExact) {
    EXPECT_EQ((Decimal::fromInt(1) - fl(0.33f)).toString(), "0.67");
    EXPECT_EQ((Decimal::fromInt(1000) * fl(0.29f)).toString(), "290");
    EXPECT_EQ((Decimal::fromInt(100) * fl(1.35f)).toString(), "135");
    EXPECT_EQ((fl(144.9f) - Decimal::fromInt(10)).toString(), "134.9");
    EXPECT_EQ((dec("0.1") + dec("0.2")).toString(), "0.3");
    EXPECT_EQ((dec("-2.5") * dec("4")).toString(), "-10");
    EXPECT_EQ((dec("123456789") * dec("987654321")).toString(), "121932631112635269");
    // Plain binary arithmetic lands just below: this is what the decimal rule prevents.
    EXPECT_LT(100.0f * (1.0f - 0.33f), 67.0f);
    // The difference passes through a float and back: 0.67f re-enters as exactly 0.67, so the
    // product is 67.
    EXPECT_EQ((Decimal::fromInt(100) * fl((Decimal::fromInt(1) - fl(0.33f)).toFloat())).toString(), "67");
}

TEST(Decimal, ConvertsToTheNearestFloat) {
    EXPECT_EQ(dec("0.1").toFloat(), 0.1f);
    EXPECT_EQ(dec("0.67").toFloat(), 0.67f);
    // Floats above 2^24 are 2 apart, so 16777217 lies midway between 16777216 and 16777218.
    // Likewise 16777219 lies midway between 16777218 and 16777220.
    EXPECT_EQ(dec("16777217").toFloat(), 16777216.0f);  // tie goes to even
    EXPECT_EQ(dec("16777219").toFloat(), 16777220.0f);
    EXPECT_EQ(dec("-1e40").toFloat(), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(dec("1e-60").toFloat(), 0.0f);
    EXPECT_EQ(dec("0.1").toDouble(), 0.1);
}

// Truncation and floor differ just for negative fractions. At -2147483648.5 the cut still fits 32
// bits, while the floor is one below the minimum and gives none.
TEST(Decimal, IntegerConversions) {
    struct Case {
        const char* text;
        std::optional<int> trunc, floor;
    } cases[] = {
        {"100.9", 100, 100},          {"-5.5", -5, -6},          {"-5", -5, -5},
        {"0.0001", 0, 0},             {"-0.0001", 0, -1},        {"2147483647", 2147483647, 2147483647},
        {"2147483648", std::nullopt, std::nullopt},             {"-2147483648.5", -2147483647 - 1, std::nullopt},
        {"1e50", std::nullopt, std::nullopt},                   {"1e-50", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dec(c.text).truncateToInt32(), c.trunc) << c.text;
        EXPECT_EQ(dec(c.text).floorToInt32(), c.floor) << c.text;
    }
}

TEST(Decimal, DivisionRoundsOnceAndRefusesZero) {
    EXPECT_FALSE(Decimal::divide(dec("1"), Decimal()));
    // 1/3 never ends in decimal, so this checks that the cut quotient with its sticky digit still
    // rounds to the same float as binary division.
    EXPECT_EQ(Decimal::divide(dec("1"), dec("3"))->toFloat(), 1.0f / 3.0f);
    EXPECT_EQ(Decimal::divide(dec("1000"), dec("100"))->toString(), "10");
    EXPECT_EQ(Decimal::divide(dec("-7"), dec("2"))->toString(), "-3.5");
    EXPECT_EQ(Decimal::divide(dec("1"), dec("50"))->toFloat(), 0.02f);
    EXPECT_TRUE(Decimal::divide(Decimal(), dec("3"))->isZero());
}

TEST(Decimal, FarApartOperandsKeepTheirDirection) {
    Decimal big = dec("1e30");
    Decimal tiny = dec("1e-30");
    // The sum keeps a sticky unit at 10^-5 in place of the 1e-30, enough to order it above big but
    // too small to change the float.
    EXPECT_GT(big + tiny, big);
    EXPECT_LT(big - tiny, big);
    EXPECT_EQ((big + tiny).toFloat(), 1e30f);
    // The sticky unit decides a cut toward zero correctly.
    EXPECT_EQ((dec("5") - dec("1e-40")).truncateToInt32(), 4);
    EXPECT_EQ((dec("5") + dec("1e-40")).floorToInt32(), 5);
    EXPECT_EQ((dec("-5") + dec("1e-40")).truncateToInt32(), -4);
}

TEST(Decimal, ParseAcceptsOnlyDecimalText) {
    EXPECT_EQ(dec("1.5e3").toString(), "1500");
    EXPECT_EQ(dec("-0.0670").toString(), "-0.067");
    EXPECT_EQ(dec("+.5").toString(), "0.5");
    // Among these, "." has no digits, "1e" lacks an exponent value, "1 " has a trailing character,
    // and 1e999999 exceeds the exponent limit.
    for (const char* bad : {"", "-", ".", "1.2.3", "abc", "1e", "--1", "1 ", "0x10", "1e999999"})
        EXPECT_FALSE(Decimal::parse(bad)) << bad;
    // Both texts normalize to mantissa 5 with exponent -1, so equality holds despite the trailing
    // zero.
    EXPECT_EQ(dec("0.5"), dec("0.50"));
    EXPECT_LT(dec("-3"), dec("2"));
}

}  // namespace
