#include "heroes/talents/TalentAwakeChance.h"

#include <cmath>
#include <cstdio>

namespace TalentAwakeChance {

float finalSuccessRate(float failureRate, int creditBonus, float startRate) {
    // The product is kept as a float before rounding: the half-way test is on its exact
    // single-precision value (0.0125 gives 12.5 and so 12, 0.0135 gives 13.5 and so 14).
    volatile float product = startRate * 1000.0f;
    const float tenths = std::nearbyint(static_cast<float>(product));
    return failureRate + (static_cast<float>(creditBonus) + tenths / 10.0f);
}

int creditBonus(double shop) {
    return static_cast<int>(std::nearbyint(shop * 100.0));
}

int enhanceCount(int option, float finalRate) {
    if (option == 1) return 10;
    if (option == 2) return static_cast<int>(std::ceil(100.0f - finalRate));
    return 1;
}

std::string F1(double value) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.1f", value);
    return buf;
}

}  // namespace TalentAwakeChance
