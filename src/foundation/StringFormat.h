#pragma once
// Composite formatting as the game's texts are written: "{index[,alignment][:format]}",
// "{{" and "}}" for braces.
//
//   StringFormat::format("Talent{0:D3}", 7)            -> "Talent007"
//   StringFormat::format("{0,10}|{1,-4}|", "ab", 5)    -> "        ab|5   |"
//   StringFormat::format("{0:n0} coins", 1234567)      -> "1,234,567 coins"
//
// Numbers take the standard formats D, X/x, F, N, P, E, G, R (with a precision digit
// count) and custom patterns of '0', '#', '.', ',', '%' and literal text ("0.", "0.0",
// "00", "#,##0"). Rounding is half away from zero on 15 significant digits (7 for
// floats). Everything is culture-independent: '.' decimal point, ',' group separator,
// "n%" for percentages. Booleans give "True"/"False", null gives "", dates take the
// date patterns of DateTime. A malformed format or a missing argument raises
// FormatException.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "foundation/DateTime.h"
#include "foundation/Value.h"

class FormatArg {
public:
    enum class Kind { Null, Int, UInt, Double, Float, Bool, String, Date };

    FormatArg() = default;
    FormatArg(std::nullptr_t) {}
    FormatArg(bool b) : kind_(Kind::Bool), i_(b) {}
    FormatArg(const char* s) : kind_(s ? Kind::String : Kind::Null), s_(s ? s : "") {}
    FormatArg(std::string s) : kind_(Kind::String), s_(std::move(s)) {}
    FormatArg(std::string_view s) : kind_(Kind::String), s_(s) {}
    FormatArg(float f) : kind_(Kind::Float), d_(f) {}
    FormatArg(double d) : kind_(Kind::Double), d_(d) {}
    FormatArg(const DateTime& t) : kind_(Kind::Date), t_(t) {}
    FormatArg(const Value& v);
    template <typename T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && std::is_signed_v<T>)
    FormatArg(T v) : kind_(Kind::Int), i_(v), bits_(sizeof(T) * 8) {}
    template <typename T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && std::is_unsigned_v<T>)
    FormatArg(T v) : kind_(Kind::UInt), u_(v), bits_(sizeof(T) * 8) {}
    template <typename T>
        requires std::is_enum_v<T>
    FormatArg(T v) : FormatArg(static_cast<std::underlying_type_t<T>>(v)) {}

    Kind kind() const { return kind_; }
    // The argument formatted with a format string ("" for the default text form).
    std::string toString(std::string_view format) const;

private:
    Kind kind_ = Kind::Null;
    int64_t i_ = 0;
    uint64_t u_ = 0;
    double d_ = 0;
    int bits_ = 64;
    std::string s_;
    DateTime t_;
};

class StringFormat {
public:
    template <typename... Args>
    static std::string format(std::string_view fmt, const Args&... args) {
        return formatList(fmt, std::vector<FormatArg>{FormatArg(args)...});
    }
    static std::string formatList(std::string_view fmt, const std::vector<FormatArg>& args);
    // One value with one format string, as value.ToString(format) does.
    static std::string toString(const FormatArg& value, std::string_view format) { return value.toString(format); }
};
