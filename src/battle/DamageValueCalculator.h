#pragma once
// The three damage formulas of a battle: the attack value before the target (shown on the
// heroes and the base of a spread attack), the damage on a target, and the damage of a
// state (poison). Computed step by step with the decimal number rules of the formula
// arithmetic (FormulaMath): a float operand enters as its value to seven significant
// digits, each sum and product is exact and then becomes the nearest float. Every result
// is at least 1; a failure (a value that is not finite, an overflow) is logged with the
// inputs and gives 0.
#include <cstdint>
#include <functional>
#include <string>

class DamageValueCalculator {
public:
    // The inputs by the names the formulas give them. Each is read once per evaluation.
    struct Inputs {
        float basicAtk = 0;
        float criticalAtk = 0;
        float angryAtkMultiplier = 1;
        float sameElementBlockMultiplier = 1;
        float diffElementBlockMultiplier = 0;
        float finalDamageMultiplier = 1;
        float elementFactor = 1;
        float defenseFactor = 0;
        float angryDamageMultiplier = 1;
        float elementProtectionFactor = 1;
        int32_t elementProtectionValue = 0;
        float allProtectionFactor = 1;
        int32_t allProtectionValue = 0;
    };
    template <typename T>
    using Source = std::function<T()>;

    void init() { initiated_ = true; }
    bool initiated() const { return initiated_; }

    int32_t getDamageValue_Not_include_target(const Source<float>& basicAtk, const Source<float>& criticalAtk,
                                              const Source<float>& angryAtkMultiplier,
                                              const Source<float>& sameElementBlockMultiplier,
                                              const Source<float>& diffElementBlockMultiplier,
                                              const Source<float>& finalDamageMultiplier);
    int32_t getDamageValue_include_target(const Source<float>& basicAtk, const Source<float>& criticalAtk,
                                          const Source<float>& angryAtkMultiplier,
                                          const Source<float>& sameElementBlockMultiplier,
                                          const Source<float>& diffElementBlockMultiplier,
                                          const Source<float>& finalDamageMultiplier, const Source<float>& elementFactor,
                                          const Source<float>& defenseFactor, const Source<float>& angryDamageMultiplier,
                                          const Source<float>& elementProtectionFactor,
                                          const Source<int32_t>& elementProtectionValue,
                                          const Source<float>& allProtectionFactor,
                                          const Source<int32_t>& allProtectionValue);
    int32_t getDamageValue_For_State(const Source<float>& basicAtk, const Source<float>& angryDamageMultiplier,
                                     const Source<float>& allProtectionFactor, const Source<int32_t>& allProtectionValue);

    // The same on plain values.
    static int32_t notIncludeTarget(const Inputs& in);
    static int32_t includeTarget(const Inputs& in);
    static int32_t forState(const Inputs& in);

private:
    bool initiated_ = false;
};
