/*
 * Compares the serialized text of sample values with exact literals, so a change in key order,
 * escaping or number form fails a case. Most cases are rows of one table checked by a single loop,
 * with objects built through a small helper. Numbers that JSON cannot express and the round trip
 * through Value::parse have tests of their own.
 */
#include "net/JsonWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "foundation/ObjectExtensions.h"

namespace {

struct Case {
    const char* name;
    Value value;
    std::string expected;
};

// Keys are assigned one at a time, so they take the order of the list, which the z, a, m row
// depends on. Since v starts as an object, an empty list gives {} and a repeated key keeps its
// last value.
Value obj(std::initializer_list<std::pair<std::string, Value>> entries) {
    Value v = Value::object();
    for (auto& [k, x] : entries) v[k] = x;
    return v;
}

TEST(JsonWriter, Table) {
    const Case cases[] = {
        {"empty object", Value::object(), "{}"},
        {"empty list", Value::array(), "[]"},
        {"null", Value(nullptr), "null"},
        {"booleans", Value::array({true, false}), "[true,false]"},
        {"insertion order, no white space", obj({{"z", 1}, {"a", 2}, {"m", "x"}}), R"({"z":1,"a":2,"m":"x"})"},
        {"nested i block", obj({{"i", obj({{"us", Value::array()}, {"st", obj({{"type", 1}})}})}}),
         R"({"i":{"us":[],"st":{"type":1}}})"},
        {"quote and backslash", Value("a\"b\\c"), R"("a\"b\\c")"},
        {"short escapes", Value("\b\f\n\r\t"), R"("\b\f\n\r\t")"},
        {"other controls and DEL", Value(std::string("\x01\x0b\x1f\x7f", 4)), R"("\u0001\u000b\u001f\u007f")"},
        {"slash is not escaped", Value("a/b"), R"("a/b")"},
        {"printable ASCII as is", Value(" ~{}[]:,"), R"(" ~{}[]:,")"},
        {"non-ASCII as lower-case \\u", Value("\xc3\xa9\xe6\x97\xa5"), R"("\u00e9\u65e5")"},
        {"beyond the BMP as two surrogates", Value("\xf0\x9f\x98\x80"), R"("\ud83d\ude00")"},
        {"invalid UTF-8 byte as U+FFFD", Value(std::string("a\xff" "b")), R"("a\ufffdb")"},
        {"truncated sequence", Value(std::string("\xe6\x97")), R"("\ufffd\ufffd")"},
        {"overlong form refused", Value(std::string("\xc0\xaf")), R"("\ufffd\ufffd")"},
        {"escaped surrogate in UTF-8 refused", Value(std::string("\xed\xa0\x80")), R"("\ufffd\ufffd\ufffd")"},
        {"negative timestamp", obj({{"ts", int64_t{-1234567890123}}}), R"({"ts":-1234567890123})"},
        {"64-bit extremes", Value::array({INT64_MIN, UINT64_MAX}), "[-9223372036854775808,18446744073709551615]"},
        {"double shortest form", Value::array({0.1, 2.0, -3.5, 1e21, 1.5e-7}), "[0.1,2,-3.5,1e+21,1.5e-07]"},
        {"float kept as its own digits", Value(ObjectExtensions::floatAsDouble(0.1f)), "0.1"},
        {"keys are escaped too", obj({{"k\xc3\xa9y\"", 1}}), R"({"k\u00e9y\"":1})"},
        {"list of objects", Value::array({obj({{"a", 1}}), obj({})}), R"([{"a":1},{}])"},
    };
    for (const auto& c : cases) EXPECT_EQ(JsonWriter::Serialize(c.value), c.expected) << c.name;
}

// JSON has no literal for these three, so quoting them keeps the output parseable.
TEST(JsonWriter, NonFiniteNumbersBecomeTheirTextAsStrings) {
    EXPECT_EQ(JsonWriter::Serialize(Value::array({std::nan(""), INFINITY, -INFINITY})), R"(["NaN","Infinity","-Infinity"])");
}

TEST(JsonWriter, ParsesBackToTheSameValue) {
    Value v = obj({{"name", "Zo\xc3\xab \"Q\"\n"}, {"ids", Value::array({1, 2, 3})}, {"x", 0.25}});
    EXPECT_EQ(Value::parse(JsonWriter::Serialize(v)), v);
}

}  // namespace
