#pragma once
// The compact JSON text of a loose value, byte for byte as the server recomputes it when
// it checks a request signature; every nested JSON parameter of a request uses it too.
//
//   - objects in their insertion order, lists in order, no white space anywhere;
//   - strings: \" \\ \b \f \n \r \t, every other code unit below 32 or above 126 (DEL,
//     vertical tab, every non-ASCII character) as \u and four lower-case hex digits of
//     its UTF-16 code unit (a character beyond the BMP gives two escaped surrogates);
//     "/" is not escaped. Invalid UTF-8 bytes are written as U+FFFD, one per byte;
//   - integers in plain decimal, doubles in their shortest round-trip form (a 32-bit
//     float kept in a Value is the double of its shortest text, so it prints the same);
//   - true, false, null; a value of any other kind as the string of its text form.
#include <string>
#include <string_view>

#include "foundation/Value.h"

class JsonWriter {
public:
    static std::string Serialize(const Value& value);
    static void write(std::string& out, const Value& value);
    // Appends the quoted, escaped form of UTF-8 text.
    static void writeString(std::string& out, std::string_view utf8);
    // Shortest round-trip decimal text of a double ("0.1", "2", "1e+21", "-3.5").
    static std::string formatDouble(double d);
};
