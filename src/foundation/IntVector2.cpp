/*
 * Parses a key text into a grid point in three steps: a loose check of its ends, a split at the
 * bar, then a strict parse of each part.
 */
#include "foundation/IntVector2.h"

#include "foundation/Exceptions.h"
#include "foundation/ObjectExtensions.h"

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// "^\d|\d$": begins with a digit, or ends with one ("$" also matches before a final
// line feed).
bool looksLikeKey(std::string_view key) {
    // front and back are undefined on an empty view, so this test must come first.
    if (key.empty()) return false;
    if (isDigit(key.front()) || isDigit(key.back())) return true;
    return key.size() >= 2 && key.back() == '\n' && isDigit(key[key.size() - 2]);
}
}  // namespace

IntVector2::IntVector2(std::string_view key) {
    if (!looksLikeKey(key)) throw InvalidOperationException("Input - key:" + std::string(key) + " is not a valid key.");
    size_t bar = key.find('|');
    // Reached by a key such as "12", which passes the digit check but has no bar.
    if (bar == std::string_view::npos) throw IndexOutOfRangeException("Index was outside the bounds of the array.");
    std::string_view rest = key.substr(bar + 1);
    size_t next = rest.find('|');
    // Text after a second bar is ignored: "3|4|5" gives x 3 and z 4.
    if (next != std::string_view::npos) rest = rest.substr(0, next);
    x = ObjectExtensions::ToInt(Value(std::string(key.substr(0, bar))));
    z = ObjectExtensions::ToInt(Value(std::string(rest)));
}
