#pragma once
// The one shared uniform random source. Seedable; in tests a queue of forced results
// can be scripted: each draw takes the next forced value instead of a random one.
#include <cstdint>
#include <cstddef>
#include <deque>
#include <initializer_list>

namespace engine {

class Random {
public:
    static void seed(uint32_t seed);
    // [lo, hi): gives lo when hi <= lo.
    static int range(int lo, int hi);
    // [lo, hi], both ends included.
    static float range(float lo, float hi);
    // [0, 1], both ends included.
    static float value();

    // Forced results, taken in order by the next draws of any kind. An int draw takes
    // the forced value truncated; forced values are not clamped, so a test that forces
    // a value outside the asked range sees it (and its code under test must cope).
    static void script(std::initializer_list<double> values);
    static void pushScripted(double value);
    static size_t scriptedLeft();
    static void clearScript();
    // Number of draws made since the last reset (forced or not).
    static uint64_t draws();
    static void resetForTests(uint32_t seed = 12345);
};

}  // namespace engine
