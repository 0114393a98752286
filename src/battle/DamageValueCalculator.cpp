#include "battle/DamageValueCalculator.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "foundation/DebugHelper.h"
#include "foundation/FormulaEvaluator.h"

namespace {

using V = FormulaValue;

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

V checked(std::optional<V> v, const std::string& error) {
    if (!v) throw Failure(error);
    return *v;
}

V mul(V a, V b) {
    std::string e;
    auto r = FormulaMath::multiply(a, b, e);
    return checked(r, e);
}
V add(V a, V b) {
    std::string e;
    auto r = FormulaMath::add(a, b, e);
    return checked(r, e);
}
V sub(V a, V b) {
    std::string e;
    auto r = FormulaMath::subtract(a, b, e);
    return checked(r, e);
}
V f(float x) {
    if (!std::isfinite(x)) throw Failure("a value is not finite");
    return V::ofFloat(x);
}
V i(int32_t x) { return V::ofInt(x); }

// FTI: the greatest integer not above a float argument (an int argument becomes a float first).
V fti(V a) {
    std::string e;
    V x = checked(FormulaMath::convert(a, FormulaType::Float, e), e);
    double d = std::floor(static_cast<double>(x.f));
    if (!(d >= -2147483648.0 && d <= 2147483647.0)) throw Failure("FTI: the value does not fit an integer");
    return V::ofInt(static_cast<int32_t>(d));
}

// Max of two ints; a float argument is taken to seven digits and cut toward zero.
int32_t asIntParameter(V a) {
    if (a.isInt()) return a.i;
    auto r = FormulaMath::floatToIntParameter(a.f);
    if (!r) throw Failure("Max: the value does not fit an integer");
    return *r;
}
V maxOf(V a, V b) { return V::ofInt(std::max(asIntParameter(a), asIntParameter(b))); }

V computeNotIncludeTarget(const DamageValueCalculator::Inputs& in) {
    V a = fti(mul(add(maxOf(i(0), f(in.basicAtk)), maxOf(i(0), f(in.criticalAtk))), f(in.angryAtkMultiplier)));
    V b = fti(mul(a, add(f(in.sameElementBlockMultiplier), mul(f(in.diffElementBlockMultiplier), V::ofFloat(0.5f)))));
    return maxOf(i(1), fti(mul(b, f(in.finalDamageMultiplier))));
}

// Every combo shows each hero's attack again from mostly the same inputs: the last results
// are kept per thread by the exact bits of the six inputs of the formula. A failure is not
// kept (it is logged each time).
V notIncludeTargetValue(const DamageValueCalculator::Inputs& in) {
    using Key = std::array<std::uint32_t, 6>;
    struct Slot {
        Key key{};
        bool filled = false;
        std::int32_t value = 0;
    };
    // 1024 slots (32 KiB a thread): a mission's labels bring a few hundred input sets, which
    // 64 slots evicted from each other, computing almost half of the lookups again.
    static constexpr int kSlotBits = 10;
    thread_local std::array<Slot, size_t{1} << kSlotBits> slots{};
    const float inputs[6] = {in.basicAtk,
                             in.criticalAtk,
                             in.angryAtkMultiplier,
                             in.sameElementBlockMultiplier,
                             in.diffElementBlockMultiplier,
                             in.finalDamageMultiplier};
    Key key;
    std::memcpy(key.data(), inputs, sizeof inputs);
    std::uint32_t h = 2166136261u;
    for (std::uint32_t k : key) h = (h ^ k) * 16777619u;
    Slot& slot = slots[h >> (32 - kSlotBits)];
    if (slot.filled && slot.key == key) return V::ofInt(slot.value);
    V v = computeNotIncludeTarget(in);
    slot = {key, true, v.i};
    return v;
}

V computeIncludeTarget(V n, const DamageValueCalculator::Inputs& in) {
    V c = fti(mul(n, f(in.elementFactor)));
    V d = maxOf(i(1), fti(mul(c, sub(V::ofFloat(1.0f), f(in.defenseFactor)))));
    V e = fti(mul(d, f(in.angryDamageMultiplier)));
    V ff = maxOf(i(1), fti(add(mul(e, f(in.elementProtectionFactor)), i(in.elementProtectionValue))));
    return maxOf(i(1), fti(add(mul(ff, f(in.allProtectionFactor)), i(in.allProtectionValue))));
}

// The damage on a target is kept the same way, by the attack value and the exact bits of the
// seven target inputs: the same hits come back turn after turn.
V includeTargetValue(const DamageValueCalculator::Inputs& in) {
    const V n = notIncludeTargetValue(in);
    using Key = std::array<std::uint32_t, 8>;
    struct Slot {
        Key key{};
        bool filled = false;
        std::int32_t value = 0;
    };
    static constexpr int kSlotBits = 9;
    thread_local std::array<Slot, size_t{1} << kSlotBits> slots{};
    Key key;
    std::memcpy(&key[0], &n.i, 4);
    std::memcpy(&key[1], &in.elementFactor, 4);
    std::memcpy(&key[2], &in.defenseFactor, 4);
    std::memcpy(&key[3], &in.angryDamageMultiplier, 4);
    std::memcpy(&key[4], &in.elementProtectionFactor, 4);
    std::memcpy(&key[5], &in.elementProtectionValue, 4);
    std::memcpy(&key[6], &in.allProtectionFactor, 4);
    std::memcpy(&key[7], &in.allProtectionValue, 4);
    std::uint32_t h = 2166136261u;
    for (std::uint32_t k : key) h = (h ^ k) * 16777619u;
    Slot& slot = slots[h >> (32 - kSlotBits)];
    if (slot.filled && slot.key == key) return V::ofInt(slot.value);
    V v = computeIncludeTarget(n, in);
    slot = {key, true, v.i};
    return v;
}

std::string dump(const DamageValueCalculator::Inputs& in) {
    auto t = [](float x) { return V::ofFloat(x).toString(); };
    return "basicAtk(float) = " + t(in.basicAtk) + "\ncriticalAtk(float) = " + t(in.criticalAtk) +
           "\nangryAtkMultiplier(float) = " + t(in.angryAtkMultiplier) +
           "\nsameElementBlockMultiplier(float) = " + t(in.sameElementBlockMultiplier) +
           "\ndiffElementBlockMultiplier(float) = " + t(in.diffElementBlockMultiplier) +
           "\nfinalDamageMultiplier(float) = " + t(in.finalDamageMultiplier) +
           "\nelementFactor(float) = " + t(in.elementFactor) + "\ndefenseFactor(float) = " + t(in.defenseFactor) +
           "\nangryDamageMultiplier(float) = " + t(in.angryDamageMultiplier) +
           "\nelementProtectionFactor(float) = " + t(in.elementProtectionFactor) +
           "\nelementProtectionValue(int) = " + std::to_string(in.elementProtectionValue) +
           "\nallProtectionFactor(float) = " + t(in.allProtectionFactor) +
           "\nallProtectionValue(int) = " + std::to_string(in.allProtectionValue) + "\n";
}

template <typename F>
int32_t guarded(const DamageValueCalculator::Inputs& in, const char* formula, F&& compute) {
    try {
        return compute().i;
    } catch (const Failure& e) {
        DebugHelper::LogError(std::string("Damage formula ") + formula + " failed:\n" + dump(in) + e.what());
        return 0;
    }
}

}  // namespace

int32_t DamageValueCalculator::notIncludeTarget(const Inputs& in) {
    return guarded(in, "not including the target", [&] { return notIncludeTargetValue(in); });
}

int32_t DamageValueCalculator::includeTarget(const Inputs& in) {
    return guarded(in, "including the target", [&] { return includeTargetValue(in); });
}

int32_t DamageValueCalculator::forState(const Inputs& in) {
    return guarded(in, "of a state", [&] {
        V x = mul(mul(f(in.basicAtk), f(in.allProtectionFactor)), f(in.angryDamageMultiplier));
        return maxOf(i(1), fti(add(x, i(in.allProtectionValue))));
    });
}

int32_t DamageValueCalculator::getDamageValue_Not_include_target(const Source<float>& basicAtk,
                                                                 const Source<float>& criticalAtk,
                                                                 const Source<float>& angryAtkMultiplier,
                                                                 const Source<float>& same, const Source<float>& diff,
                                                                 const Source<float>& finalDamage) {
    Inputs in;
    in.basicAtk = basicAtk();
    in.criticalAtk = criticalAtk();
    in.angryAtkMultiplier = angryAtkMultiplier();
    in.sameElementBlockMultiplier = same();
    in.diffElementBlockMultiplier = diff();
    in.finalDamageMultiplier = finalDamage();
    return notIncludeTarget(in);
}

int32_t DamageValueCalculator::getDamageValue_include_target(
    const Source<float>& basicAtk, const Source<float>& criticalAtk, const Source<float>& angryAtkMultiplier,
    const Source<float>& same, const Source<float>& diff, const Source<float>& finalDamage,
    const Source<float>& elementFactor, const Source<float>& defenseFactor, const Source<float>& angryDamage,
    const Source<float>& elementProtectionFactor, const Source<int32_t>& elementProtectionValue,
    const Source<float>& allProtectionFactor, const Source<int32_t>& allProtectionValue) {
    Inputs in;
    in.basicAtk = basicAtk();
    in.criticalAtk = criticalAtk();
    in.angryAtkMultiplier = angryAtkMultiplier();
    in.sameElementBlockMultiplier = same();
    in.diffElementBlockMultiplier = diff();
    in.finalDamageMultiplier = finalDamage();
    in.elementFactor = elementFactor();
    in.defenseFactor = defenseFactor();
    in.angryDamageMultiplier = angryDamage();
    in.elementProtectionFactor = elementProtectionFactor();
    in.elementProtectionValue = elementProtectionValue();
    in.allProtectionFactor = allProtectionFactor();
    in.allProtectionValue = allProtectionValue();
    return includeTarget(in);
}

int32_t DamageValueCalculator::getDamageValue_For_State(const Source<float>& basicAtk,
                                                        const Source<float>& angryDamageMultiplier,
                                                        const Source<float>& allProtectionFactor,
                                                        const Source<int32_t>& allProtectionValue) {
    Inputs in;
    in.basicAtk = basicAtk();
    in.angryDamageMultiplier = angryDamageMultiplier();
    in.allProtectionFactor = allProtectionFactor();
    in.allProtectionValue = allProtectionValue();
    return forState(in);
}
