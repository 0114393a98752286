/*
 * Compares formatted text with literal expectations: a table of single-item cases run by one loop,
 * then strings with several items, then calls that must raise FormatException. Many rows sit where
 * two rules meet, such as ties in rounding, values that round to zero, padding next to a sign, and
 * the width of the argument's type.
 */
#include "foundation/StringFormat.h"

#include <gtest/gtest.h>

#include <limits>

#include "foundation/Exceptions.h"

namespace {

// One row of the table. arg is built by FormatArg's implicit constructors, so the C++ type of the
// literal matters: -1 and int64_t{-1} print eight and sixteen hexadecimal digits.
struct Case {
    std::string format;
    FormatArg arg;
    std::string expected;
};

TEST(StringFormatTest, SingleArgumentTable) {
    const Case cases[] = {
        {"{0}", 42, "42"},
        {"{0}", 3.0, "3"},
        {"{0}", 0.1 + 0.2, "0.3"},
        {"{0}", 1.0f / 3.0f, "0.3333333"},
        {"{0}", true, "True"},
        {"{0}", nullptr, ""},
        {"{0}", Value(2.5), "2.5"},
        {"{0}", Value("txt"), "txt"},
        {"#{0}-spine", "hero_9999", "#hero_9999-spine"},
        {"{0,10}", 12, "        12"},
        {"{0,-10}|", "ab", "ab        |"},
        {"{0,3}", "long text", "long text"},
        {"{0,4}", "\xc3\xa9t\xc3\xa9", " \xc3\xa9t\xc3\xa9"},  // "été" is 3 units wide
        {"Talent{0:D3}", 7, "Talent007"},
        {"{0:D3}", -7, "-007"},
        {"{0:D}", 1234, "1234"},
        {"{0,0:x2}", 10, "0a"},
        {"{0:x2}", 255, "ff"},
        {"{0:X2}", 171, "AB"},
        {"{0:x}", -1, "ffffffff"},
        {"{0:X}", int64_t{-1}, "FFFFFFFFFFFFFFFF"},
        {"{0:x2}", uint8_t{5}, "05"},
        {"{0:F0}", 2.5, "3"},  // half away from zero
        {"{0:F0}", -2.5, "-3"},
        {"{0:F0}", 1234.4, "1234"},
        {"{0:F0}", -0.4, "0"},
        {"{0:F2}", 0.125, "0.13"},
        {"{0:F2}", 1.005, "1.01"},  // on 15 significant digits
        {"{0:F2}", 7, "7.00"},
        {"{0:F1}", 999.96, "1000.0"},
        {"{0:N0}", 1234567, "1,234,567"},
        {"{0:n0}", 999.5, "1,000"},
        {"{0:N2}", -1234.5, "-1,234.50"},
        {"{0:N0}", 0, "0"},
        {"+{0:P0}", 0.15, "+15%"},
        {"{0:P1}", 0.1234, "12.3%"},
        {"{0:E2}", 12345.0, "1.23E+004"},
        {"{0:G}", 1e20, "1E+20"},
        {"{0:R}", 0.1 + 0.2, "0.30000000000000004"},
        {"({1:0.} fps)", 0, "(0 fps)"},
        {"{0:0.}", 59.6, "60"},
        {"{0:0.0}", 2.25, "2.3"},
        {"{0:0.0}", 2.0, "2.0"},
        {"{0:0}", 4.5, "5"},
        {"{0:00}", 7, "07"},
        {"{0:00}", 123, "123"},
        {"{0: 0}", 5, " 5"},
        {"{0:#,##0}", 1234567.8, "1,234,568"},
        {"{0:#.##}", 0.5, ".5"},
        {"{0:0.##}", 3.14159, "3.14"},
        {"{0:0.##}", 3.0, "3"},
        {"{0:0%}", 0.256, "26%"},
        {"{0:0;(0)}", -5, "(5)"},
        {"{0:+#;-#;0}", 15, "+15"},
        {"{0:+#;-#;0}", -3, "-3"},
        {"{0:+#;-#;0}", 0, "0"},          // the third section is the zero's
        {"{0:+#;-#;nil}", 0.2, "nil"},    // also for a value that rounds to zero
        {"{0:0.0}", -0.04, "0.0"},
        {"{{{0}}}", 1, "{1}"},
        {"{0:yyyy-MM-dd}", DateTime(2026, 3, 4), "2026-03-04"},
        {"{0:F2}", std::numeric_limits<double>::infinity(), "Infinity"},
        {"{0:D3}", "text", "text"},  // formats do not apply to texts
    };
    for (const auto& c : cases) {
        // "{1:...}" cases put a dummy first argument in front.
        std::string got = c.format.find("{1") != std::string::npos ? StringFormat::format(c.format, 0, 59.6)
                                                                    : StringFormat::formatList(c.format, {c.arg});
        // The row that reads argument 1 is called with 0 and 59.6, so its expected text is
        // replaced here: "0." has no decimal places and 59.6 rounds to 60.
        std::string want = c.format == "({1:0.} fps)" ? "(60 fps)" : c.expected;
        // The format is added to the message because a failed row does not stop the loop, and it
        // tells which row failed.
        EXPECT_EQ(got, want) << c.format;
    }
}

TEST(StringFormatTest, SeveralArguments) {
    EXPECT_EQ(StringFormat::format("Compare Count of {0}: {1} / {2}", "zone", 3, 4), "Compare Count of zone: 3 / 4");
    EXPECT_EQ(StringFormat::format("Version: {0} {1}", "2.1.3", "P"), "Version: 2.1.3 P");
    // The colon between the two items lies outside the braces and is copied as literal text.
    EXPECT_EQ(StringFormat::format("{0:0}:{1:00}", 4, 5), "4:05");
    EXPECT_EQ(StringFormat::format("{1}{0}{1}", "a", "b"), "bab");
    EXPECT_EQ(StringFormat::format("no items"), "no items");
}

TEST(StringFormatTest, MalformedFormatsRaiseFormatException) {
    // With one argument given, "{1}" is well formed and fails on its index. The others fail in
    // parsing: a lone brace, no index digits, no width after the comma, no closing brace, or a '{'
    // inside the item format.
    const char* bad[] = {"{", "}", "{0", "{x}", "{1}", "{0,}", "{0,-}", "a}b", "{0:{}"};
    for (const char* f : bad) EXPECT_THROW(StringFormat::format(f, 1), FormatException) << f;
    // The string is well formed here; D raises because the argument is not an integer.
    EXPECT_THROW(StringFormat::format("{0:D2}", 1.5), FormatException);
}

}  // namespace
