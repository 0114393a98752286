#pragma once
// Battle counters (countdowns, durations, uses, turns) come from content and saves and can
// hold any 32-bit value. They step by one without overflowing: at the ends of the range they
// stay, so a duration of the least value still counts as run out instead of wrapping round
// to the greatest one.
#include <cstdint>
#include <limits>

namespace round_counters {

constexpr int32_t lessOne(int32_t v) { return v == std::numeric_limits<int32_t>::min() ? v : v - 1; }
constexpr int32_t oneMore(int32_t v) { return v == std::numeric_limits<int32_t>::max() ? v : v + 1; }
// The value with its sign turned, the least one giving the greatest (a hit of the least value
// heals by the greatest, within the range).
constexpr int32_t negated(int32_t v) { return v == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -v; }
constexpr int32_t sum(int32_t a, int32_t b) {
    const int64_t s = static_cast<int64_t>(a) + b;
    return s > std::numeric_limits<int32_t>::max()   ? std::numeric_limits<int32_t>::max()
           : s < std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::min()
                                                     : static_cast<int32_t>(s);
}
inline void countDown(int32_t& v) { v = lessOne(v); }
inline void countUp(int32_t& v) { v = oneMore(v); }

}  // namespace round_counters
