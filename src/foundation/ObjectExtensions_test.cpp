/*
 * Pins how ObjectExtensions turns a loose Value into numbers, bools and text, and which exception
 * a refused input raises. Most tests are tables of input and expected result walked by one loop,
 * so a new case is a new row. The number cases and the text cases belong together: a double
 * converts to an integer just when its text form reads as one, so a change to ToString's digits or
 * exponent limits can move the limits of ToInt and ToInt64. Null is kept apart from bad values,
 * with its own exception type and message.
 */
#include "foundation/ObjectExtensions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "foundation/Exceptions.h"

namespace {

// One row of the ToInt table: the input in any form, and the number it must give.
struct IntCase {
    Value in;
    int32_t expected;
};

TEST(ObjectExtensionsTest, ToIntConvertsTextFormsThatParse) {
    // Whole doubles pass because their text has no fraction: 3.0 reads as "3". Blanks, tabs and
    // newlines around the digits are ignored, a leading plus is allowed, negative zero gives 0,
    // and both ends of the 32-bit range are still accepted.
    const IntCase cases[] = {
        {Value(3.0), 3},          {Value(42), 42},           {Value(" 42 "), 42},  {Value("\t-7\n"), -7},
        {Value("+5"), 5},         {Value(-2147483648LL), std::numeric_limits<int32_t>::min()},
        {Value("2147483647"), 2147483647}, {Value(-0.0), 0},  {Value(1e6), 1000000},
    };
    // The dump names the failing row, since every row is checked by this same line.
    for (const auto& c : cases) EXPECT_EQ(ObjectExtensions::ToInt(c.in), c.expected) << c.in.dump();
}

TEST(ObjectExtensionsTest, ConversionFailuresRaiseTheSpecifiedErrors) {
    struct Bad {
        Value in;
        // Holds the conversion to try, so that rows for five different target types can share one
        // table.
        std::function<void(const Value&)> convert;
        std::string message;
    };
    // The wrappers drop the converted value, as only the exception matters here.
    auto toInt = [](const Value& v) { ObjectExtensions::ToInt(v); };
    auto toInt64 = [](const Value& v) { ObjectExtensions::ToInt64(v); };
    auto toFloat = [](const Value& v) { ObjectExtensions::ToFloat(v); };
    auto toDouble = [](const Value& v) { ObjectExtensions::ToDouble(v); };
    auto toBool = [](const Value& v) { ObjectExtensions::ToBool(v); };
    // The range rows sit just past a limit: 2147483648 is one more than the largest 32-bit int,
    // and 9223372036854775808 one more than the largest 64-bit one. 1e39 is beyond a float (about
    // 3.4e38) and 1e400 beyond a double (about 1.8e308). ToInt64 reports the same "int" wording as
    // ToInt, and a number is never taken as a bool, nor a bool as a number.
    const Bad cases[] = {
        {Value(3.5), toInt, "Value is not a int."},
        {Value("3.0"), toInt, "Value is not a int."},  // a text with a fraction is no int
        {Value("2147483648"), toInt, "Value is not a int."},
        {Value(true), toInt, "Value is not a int."},
        {Value("1 2"), toInt, "Value is not a int."},
        {Value(""), toInt, "Value is not a int."},
        {Value("-"), toInt, "Value is not a int."},
        {Value::array({1}), toInt, "Value is not a int."},
        {Value("9223372036854775808"), toInt64, "Value is not a int."},
        {Value(1e15), toInt64, "Value is not a int."},  // its text form is 1E+15
        {Value("abc"), toFloat, "Value is not a float."},
        {Value("1e39"), toFloat, "Value is not a float."},
        {Value("0x10"), toDouble, "Value is not a double."},
        {Value("inf"), toDouble, "Value is not a double."},
        {Value("1e400"), toDouble, "Value is not a double."},
        {Value("."), toDouble, "Value is not a double."},
        {Value("1e"), toDouble, "Value is not a double."},
        {Value(1), toBool, "Value is not a bool."},
        {Value("yes"), toBool, "Value is not a bool."},
    };
    for (const auto& c : cases) {
        try {
            c.convert(c.in);
            // Reached only when nothing was thrown. It records the failure without leaving the
            // loop, so the later rows still run.
            ADD_FAILURE() << "no error for " << c.in.dump();
        } catch (const InvalidOperationException& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.in.dump();
        }
    }
}

TEST(ObjectExtensionsTest, NullRaisesArgumentNullForSource) {
    // Value() is null. Each conversion must refuse it with the same parameter name and message,
    // whatever the target type.
    std::function<void()> calls[] = {
        [] { ObjectExtensions::ToInt(Value()); },    [] { ObjectExtensions::ToInt64(Value()); },
        [] { ObjectExtensions::ToFloat(Value()); },  [] { ObjectExtensions::ToDouble(Value()); },
        [] { ObjectExtensions::ToBool(Value()); },
    };
    for (auto& call : calls) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const ArgumentNullException& e) {
            EXPECT_EQ(e.paramName(), "source");
            EXPECT_EQ(std::string(e.what()), "Unable to convert. The source object is null.");
        }
    }
}

TEST(ObjectExtensionsTest, OtherConversions) {
    EXPECT_EQ(ObjectExtensions::ToInt64(Value("-9223372036854775808")), std::numeric_limits<int64_t>::min());
    // The largest power of ten that still converts: 1e14 is written out in digits, while 1e15
    // turns to exponent form and is refused in the failure table above.
    EXPECT_EQ(ObjectExtensions::ToInt64(Value(1e14)), 100000000000000LL);  // 15 digits stay whole
    EXPECT_EQ(ObjectExtensions::ToInt64(Value(" 123456789012 ")), 123456789012LL);
    // Group commas are accepted in a float text.
    EXPECT_FLOAT_EQ(ObjectExtensions::ToFloat(Value("1,000.5")), 1000.5f);
    EXPECT_FLOAT_EQ(ObjectExtensions::ToFloat(Value(0.1)), 0.1f);
    EXPECT_DOUBLE_EQ(ObjectExtensions::ToDouble(Value(" -2.5e-3 ")), -0.0025);
    EXPECT_DOUBLE_EQ(ObjectExtensions::ToDouble(Value(".5")), 0.5);
    EXPECT_DOUBLE_EQ(ObjectExtensions::ToDouble(Value(7)), 7.0);
    EXPECT_TRUE(std::isinf(ObjectExtensions::ToDouble(Value("-Infinity"))));
    // NaN compares unequal even to itself, so it is tested with isnan and not by value.
    EXPECT_TRUE(std::isnan(ObjectExtensions::ToDouble(Value("NaN"))));
    EXPECT_TRUE(ObjectExtensions::ToBool(Value(" TRUE ")));
    EXPECT_TRUE(ObjectExtensions::ToBool(Value(true)));
    EXPECT_FALSE(ObjectExtensions::ToBool(Value("fAlSe")));
}

TEST(ObjectExtensionsTest, TextForms) {
    struct Case {
        Value in;
        std::string text;
    };
    // Doubles switch to exponent form at 1e15 upwards and between 0.0001 and 0.00001 downwards,
    // with at least two exponent digits. Null gives an empty text here, though the other
    // conversions throw for it. Containers give a .NET type name, not their contents.
    const Case cases[] = {
        {Value(3.0), "3"},
        {Value(3.5), "3.5"},
        {Value(-0.25), "-0.25"},
        {Value(0.1 + 0.2), "0.3"},  // 15 significant digits
        {Value(1e15), "1E+15"},
        {Value(123456789012345.0), "123456789012345"},
        {Value(1e-5), "1E-05"},
        {Value(0.0001), "0.0001"},
        {Value(true), "True"},
        {Value(false), "False"},
        {Value(-12), "-12"},
        {Value(18446744073709551615ULL), "18446744073709551615"},
        {Value("text"), "text"},
        {Value(), ""},
        {Value(std::numeric_limits<double>::infinity()), "Infinity"},
        {Value::object(), "System.Collections.Generic.Dictionary`2[System.String,System.Object]"},
        {Value::array(), "System.Collections.Generic.List`1[System.Object]"},
    };
    for (const auto& c : cases) EXPECT_EQ(ObjectExtensions::ToString(c.in), c.text) << c.in.dump();
    // The float overload keeps 7 significant digits, against 15 for a double.
    EXPECT_EQ(ObjectExtensions::ToString(1.0f / 3.0f), "0.3333333");
    EXPECT_EQ(ObjectExtensions::ToString(2.0f), "2");
}

TEST(ObjectExtensionsTest, FloatAsDoubleKeepsTheFloatsDigits) {
    // Exact comparison on purpose: plain widening of 0.1f gives about 0.10000000149, which is not
    // the double 0.1.
    EXPECT_EQ(ObjectExtensions::floatAsDouble(0.1f), 0.1);
    EXPECT_EQ(ObjectExtensions::floatAsDouble(0.07f), 0.07);
    // Eight digits must survive here, one more than ToString keeps for a float.
    EXPECT_EQ(ObjectExtensions::ToString(ObjectExtensions::floatAsDouble(0.48043656f)), "0.48043656");
    // Narrowing the result must give back the very float it came from.
    EXPECT_EQ(static_cast<float>(ObjectExtensions::floatAsDouble(0.775f)), 0.775f);
}

}  // namespace
