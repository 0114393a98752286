#pragma once
// Conversions of loose values (decoded replies, database cells, JSON columns) to typed
// numbers, and the text form each value has when it is printed or parsed.
//
// The text form follows the conventions the server data and the logs were made with:
// integers in decimal, booleans as "True"/"False", a whole double without decimals
// ("3"), other doubles with up to 15 significant digits ("3.5", "1E-05"), null as "".
// Conversions parse that text form, so the boxed double 3.0 converts to the int 3 while
// 3.5 does not. Parsing is culture-independent: '.' is the decimal point.
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/Value.h"

class ObjectExtensions {
public:
    // Raise ArgumentNullException("source", "Unable to convert. The source object is null.")
    // for a null value and InvalidOperationException("Value is not a int." / "... a float." /
    // "... a double." / "... a bool.") for a text form that does not parse.
    static int32_t ToInt(const Value& obj);
    static int64_t ToInt64(const Value& obj);
    static float ToFloat(const Value& obj);
    static double ToDouble(const Value& obj);
    static bool ToBool(const Value& obj);

    // The value's text form (see above). Objects and arrays give the loose map and list
    // type names, as their text form carries no content.
    static std::string ToString(const Value& obj);
    static std::string ToString(double d);  // up to 15 significant digits
    static std::string ToString(float f);   // up to 7 significant digits
    static std::string ToString(bool b) { return b ? "True" : "False"; }

    // A 32-bit float kept in a loose value: the double of its shortest decimal text, so
    // that writing it back gives the same digits (0.1f -> 0.1, not 0.10000000149).
    static double floatAsDouble(float f);

    // Number parsers with the platform's rules: white space around the text allowed,
    // a leading sign, no other characters. Integers: decimal digits only, out-of-range
    // values fail. Floating point: digits with ',' group separators, an optional
    // fraction and exponent, or "Infinity", "-Infinity", "NaN"; a finite text outside
    // the type's range fails. Booleans: "true"/"false" in any letter case.
    static bool tryParseInt32(std::string_view text, int32_t& out);
    static bool tryParseInt64(std::string_view text, int64_t& out);
    static bool tryParseDouble(std::string_view text, double& out);
    static bool tryParseFloat(std::string_view text, float& out);
    static bool tryParseBool(std::string_view text, bool& out);
};
