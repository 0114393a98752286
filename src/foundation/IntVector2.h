#pragma once
// An integer grid point: x is the column, z the row. Its key text "x|z" (for example
// "3|-1") keys the board's cell maps.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "foundation/MemberTable.h"

struct IntVector2 {
    int32_t x = 0;
    int32_t z = 0;

    IntVector2() = default;
    IntVector2(int32_t x_, int32_t z_) : x(x_), z(z_) {}
    // From a key text. A key that neither begins nor ends with a digit raises
    // InvalidOperationException("Input - key:" + key + " is not a valid key."); a part that
    // does not parse raises "Value is not a int."; a key without "|" raises
    // IndexOutOfRangeException.
    explicit IntVector2(std::string_view key);

    std::string toKey() const { return std::to_string(x) + "|" + std::to_string(z); }

    friend IntVector2 operator+(IntVector2 a, IntVector2 b) { return {wrap(a.x, b.x, 1), wrap(a.z, b.z, 1)}; }
    friend IntVector2 operator-(IntVector2 a, IntVector2 b) { return {wrap(a.x, b.x, -1), wrap(a.z, b.z, -1)}; }
    IntVector2 operator-() const { return {wrap(0, x, -1), wrap(0, z, -1)}; }
    friend bool operator==(IntVector2 a, IntVector2 b) { return a.x == b.x && a.z == b.z; }
    friend bool operator!=(IntVector2 a, IntVector2 b) { return !(a == b); }

    // x * 17 + z in wrapping 32-bit arithmetic.
    static const MemberTable<IntVector2>& members() {
        static const MemberTable<IntVector2> table =
            MemberTable<IntVector2>("IntVector2").field("x", &IntVector2::x).field("z", &IntVector2::z);
        return table;
    }

    int32_t hashCode() const {
        return static_cast<int32_t>(static_cast<uint32_t>(x) * 17u + static_cast<uint32_t>(z));
    }

private:
    // 32-bit arithmetic that wraps instead of overflowing.
    static int32_t wrap(int32_t a, int32_t b, int sign) {
        uint32_t r = sign > 0 ? static_cast<uint32_t>(a) + static_cast<uint32_t>(b)
                              : static_cast<uint32_t>(a) - static_cast<uint32_t>(b);
        return static_cast<int32_t>(r);
    }
};

template <>
struct std::hash<IntVector2> {
    size_t operator()(const IntVector2& v) const noexcept { return static_cast<size_t>(static_cast<uint32_t>(v.hashCode())); }
};
