/*
 * Computes eased fractions from closed formulas and keeps no state, so a tween may ask for any
 * point in any order, backwards too. evaluate settles both ends itself and picks a formula for
 * what lies between. The power and bounce curves share helpers: an out curve is its in curve
 * turned about the middle, 1 - f(1 - t), and an in-out curve plays the two at half size, one after
 * the other. easeName stands apart and relies on a table in the enum's order.
 */
#include "platform/tween/Ease.h"

#include <cmath>

namespace tween {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;

// Four parabolas of one steepness. 7.5625 is 2.75 squared, so the first arc reaches 1 at t = 1 /
// 2.75, and the later ones start there and dip to 0.75, 0.9375 and 0.984375 at their middles. For
// t = 0.5 the second arc applies: 7.5625 * 0.04545 squared + 0.75 = 0.765625.
float outBounce(float t) {
    const float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float power(float t, int p) {
    float r = 1;
    for (int i = 0; i < p; ++i) r *= t;
    return r;
}

float inPow(float t, int p) { return power(t, p); }
float outPow(float t, int p) { return 1 - power(1 - t, p); }
// With p = 2, t = 0.25 gives 0.5 squared / 2 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875; the
// halves meet at 0.5.
float inOutPow(float t, int p) {
    return t < 0.5f ? power(2 * t, p) / 2 : 1 - power(-2 * t + 2, p) / 2;
}

}  // namespace

float evaluate(Ease ease, float t) {
    // The ends are exact because of these two lines: the InExpo formula alone would give 2^-10 at
    // 0, and OutExpo would stop at 1 - 2^-10.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        // The global default is not looked up here, so an Unset that gets this far is simply
        // linear.
        case Ease::Unset:
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad: return inPow(t, 2);
        case Ease::OutQuad: return outPow(t, 2);
        case Ease::InOutQuad: return inOutPow(t, 2);
        case Ease::InCubic: return inPow(t, 3);
        case Ease::OutCubic: return outPow(t, 3);
        case Ease::InOutCubic: return inOutPow(t, 3);
        case Ease::InQuart: return inPow(t, 4);
        case Ease::OutQuart: return outPow(t, 4);
        case Ease::InOutQuart: return inOutPow(t, 4);
        case Ease::InQuint: return inPow(t, 5);
        case Ease::OutQuint: return outPow(t, 5);
        case Ease::InOutQuint: return inOutPow(t, 5);
        case Ease::InExpo: return std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo: return 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
        // Dips to about -0.1 near t = 0.42 before it rises.
        case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            // Each half is drawn at half height, so the constant is enlarged to keep the overshoot
            // near 0.1.
            const float c = kBack * 1.525f;
            return t < 0.5f ? (4 * t * t * ((c + 1) * 2 * t - c)) / 2
                            : ((2 * t - 2) * (2 * t - 2) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
        }
        case Ease::InElastic:
            return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3));
        case Ease::OutElastic:
            // A decaying sine with a period of 0.3 around 1: t = 0.15 gives about 1.35.
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
        case Ease::InOutElastic: {
            const float c = 2 * kPi / 4.5f;
            return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c)) / 2
                            : (std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c)) / 2 + 1;
        }
        case Ease::InBounce: return 1 - outBounce(1 - t);
        case Ease::OutBounce: return outBounce(t);
        case Ease::InOutBounce: return t < 0.5f ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
    }
    // Reached only by a value that is no enumerator.
    return t;
}

const char* easeName(Ease ease) {
    // Indexed by the enum's value, so a new curve needs its name at the same place here.
    static const char* names[] = {"Unset",      "Linear",    "InSine",     "OutSine",    "InOutSine",
                                  "InQuad",     "OutQuad",   "InOutQuad",  "InCubic",    "OutCubic",
                                  "InOutCubic", "InQuart",   "OutQuart",   "InOutQuart", "InQuint",
                                  "OutQuint",   "InOutQuint", "InExpo",    "OutExpo",    "InOutExpo",
                                  "InCirc",     "OutCirc",   "InOutCirc",  "InBack",     "OutBack",
                                  "InOutBack",  "InElastic", "OutElastic", "InOutElastic", "InBounce",
                                  "OutBounce",  "InOutBounce"};
    // A negative value turns into a huge index and so gets "?" as well.
    auto i = static_cast<size_t>(ease);
    return i < sizeof(names) / sizeof(names[0]) ? names[i] : "?";
}

}  // namespace tween
