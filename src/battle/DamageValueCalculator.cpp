/*
 * Runs each formula as a chain of FormulaValue steps in which a failing step throws Failure, and
 * guarded turns that into a logged 0 at the public entry points. The getDamageValue functions read
 * their sources into an Inputs and hand it to the static function of the same formula. The damage
 * on a target starts from the attack value, so includeTargetValue goes through
 * notIncludeTargetValue first. Both keep their results in thread_local tables, so threads share
 * nothing and need no lock, while the state formula is computed anew on each call.
 */
#include "battle/DamageValueCalculator.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <stdexcept>

#include "foundation/DebugHelper.h"
#include "foundation/FormulaEvaluator.h"

namespace {

using V = FormulaValue;

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The message comes by reference because fti passes e to convert and to this function in one
// argument list; the text is read only after convert has run.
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
// Stops NaN and infinity before they enter the arithmetic. The message names no input; the dump in
// the log shows which one it was.
V f(float x) {
    if (!std::isfinite(x)) throw Failure("a value is not finite");
    return V::ofFloat(x);
}
V i(int32_t x) { return V::ofInt(x); }

// FTI: the greatest integer not above a float argument (an int argument becomes a float first).
V fti(V a) {
    std::string e;
    V x = checked(FormulaMath::convert(a, FormulaType::Float, e), e);
    // Rounds down, not toward zero: -2.5 gives -3, where a plain cast would give -2.
    double d = std::floor(static_cast<double>(x.f));
    // The range is tested before the cast, which is undefined for a value outside int32_t. A
    // double holds both limits exactly, and the negated form also rejects NaN.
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
// The result is an int whatever the arguments were, so fractions are lost here: basicAtk 100.6 and
// criticalAtk 20.7 enter the sum as 100 and 20.
V maxOf(V a, V b) { return V::ofInt(std::max(asIntParameter(a), asIntParameter(b))); }

// Example: basicAtk 100, criticalAtk 20 and an angry multiplier of 1.5 give a = 180; block
// multipliers of 2 (same) and 1 (different, counted half) give b = 180 * 2.5 = 450; a final
// multiplier of 0.5 gives 225. Only the last step is raised to 1, so a and b may be 0 on the way.
V computeNotIncludeTarget(const DamageValueCalculator::Inputs& in) {
    V a = fti(mul(add(maxOf(i(0), f(in.basicAtk)), maxOf(i(0), f(in.criticalAtk))), f(in.angryAtkMultiplier)));
    V b = fti(mul(a, add(f(in.sameElementBlockMultiplier), mul(f(in.diffElementBlockMultiplier), V::ofFloat(0.5f)))));
    return maxOf(i(1), fti(mul(b, f(in.finalDamageMultiplier))));
}

// The last results of a formula, kept per thread by the exact bits of its inputs. A failure
// throws before anything is kept, so it is computed (and logged) each time.
template <std::size_t N, int SlotBits>
class KeptResults {
public:
    using Key = std::array<std::uint32_t, N>;

    // Each key has exactly one slot, and a new result overwrites whatever was there. The compute
    // callback must return an int value, since only v.i is kept; both formulas end in maxOf, which
    // ensures it.
    template <typename Compute>
    V get(const Key& key, Compute&& compute) {
        std::uint32_t h = 2166136261u;
        for (std::uint32_t k : key) h = (h ^ k) * 16777619u;
        // The multiplications carry differences upward, so the index is taken from the top bits:
        // with SlotBits 10 the shift by 22 leaves 0 to 1023.
        Slot& slot = slots_[h >> (32 - SlotBits)];
        // The whole key is compared, so two inputs that share a slot cost a new computation but
        // cannot give a wrong value. The filled flag keeps a fresh slot from passing as a result
        // of 0.
        if (slot.filled && slot.key == key) return V::ofInt(slot.value);
        V v = compute();
        slot = {key, true, v.i};
        return v;
    }

private:
    struct Slot {
        Key key{};
        bool filled = false;
        std::int32_t value = 0;
    };
    std::array<Slot, std::size_t{1} << SlotBits> slots_{};
};

// The bits of N four-byte inputs (floats and 32-bit integers), in order.
template <std::size_t N>
std::array<std::uint32_t, N> bitsOf(std::initializer_list<const void*> inputs) {
    // Callers pass exactly N pointers, each to a four-byte object, since the loop checks neither.
    // Comparing bits means that 0.0f and -0.0f count as different inputs, which costs one more
    // computation.
    std::array<std::uint32_t, N> key{};
    std::size_t k = 0;
    for (const void* p : inputs) std::memcpy(&key[k++], p, 4);
    return key;
}

// Every combo shows each hero's attack again from mostly the same inputs. 1024 slots (32 KiB
// a thread): a mission's labels bring a few hundred input sets, which 64 slots evicted from
// each other, computing almost half of the lookups again.
V notIncludeTargetValue(const DamageValueCalculator::Inputs& in) {
    thread_local KeptResults<6, 10> kept;
    // The key must hold every input that computeNotIncludeTarget reads. One left out would bring
    // back the result of an older value of it.
    const auto key = bitsOf<6>({&in.basicAtk, &in.criticalAtk, &in.angryAtkMultiplier, &in.sameElementBlockMultiplier,
                                &in.diffElementBlockMultiplier, &in.finalDamageMultiplier});
    return kept.get(key, [&] { return computeNotIncludeTarget(in); });
}

// Example: n = 400 with elementFactor 1.5 gives c = 600, defenseFactor 0.25 gives d = 450, an
// angry multiplier of 1 leaves 450, element protection of 0.5 and -25 gives 200, and neutral
// all-protection keeps 200. Each step is floored before the next, so reordering the factors can
// change the result.
V computeIncludeTarget(V n, const DamageValueCalculator::Inputs& in) {
    V c = fti(mul(n, f(in.elementFactor)));
    // With a defenseFactor of 1 or more the product is zero or negative; the hit goes on as 1, so
    // the later factors still have something to work on.
    V d = maxOf(i(1), fti(mul(c, sub(V::ofFloat(1.0f), f(in.defenseFactor)))));
    V e = fti(mul(d, f(in.angryDamageMultiplier)));
    V ff = maxOf(i(1), fti(add(mul(e, f(in.elementProtectionFactor)), i(in.elementProtectionValue))));
    return maxOf(i(1), fti(add(mul(ff, f(in.allProtectionFactor)), i(in.allProtectionValue))));
}

// The damage on a target is kept the same way, by the attack value and the exact bits of the
// seven target inputs: the same hits come back turn after turn.
V includeTargetValue(const DamageValueCalculator::Inputs& in) {
    const V n = notIncludeTargetValue(in);
    thread_local KeptResults<8, 9> kept;
    // The attack value stands in for the six attack inputs, so different attackers that reach the
    // same value share a result. A slot is 40 bytes, 20 KiB a thread for the 512 slots.
    const auto key = bitsOf<8>({&n.i, &in.elementFactor, &in.defenseFactor, &in.angryDamageMultiplier,
                                &in.elementProtectionFactor, &in.elementProtectionValue, &in.allProtectionFactor,
                                &in.allProtectionValue});
    return kept.get(key, [&] { return computeIncludeTarget(n, in); });
}

std::string dump(const DamageValueCalculator::Inputs& in) {
    // Uses ofFloat and not f, because f throws on a value that is not finite, and a throw from
    // inside guarded's handler would escape it.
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
    // Only Failure is caught; another exception passes through to the caller. The dump is built
    // only on this path, so a successful call pays nothing for it.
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

// A failure in the attack part is also logged under this formula's name, because the attack value
// is computed inside the same guarded call.
int32_t DamageValueCalculator::includeTarget(const Inputs& in) {
    return guarded(in, "including the target", [&] { return includeTargetValue(in); });
}

int32_t DamageValueCalculator::forState(const Inputs& in) {
    return guarded(in, "of a state", [&] {
        // The fraction is kept until the single fti at the end: 50 * 0.5 * 1.5 = 37.5, plus 10 is
        // 47.5, giving 47. Unlike in the attack formula, basicAtk is neither cut to an int nor
        // raised to 0 first.
        V x = mul(mul(f(in.basicAtk), f(in.allProtectionFactor)), f(in.angryDamageMultiplier));
        return maxOf(i(1), fti(add(x, i(in.allProtectionValue))));
    });
}

// The sources are called here, outside guarded, so an exception thrown by one, or by calling an
// empty std::function, reaches the caller instead of becoming 0.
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
    // A field not set here would silently keep its default, so a new formula input has to be added
    // here as well as in the dump and the cache key.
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
    // The fields left at their defaults are not read by forState, but they do appear in the log
    // when it fails.
    Inputs in;
    in.basicAtk = basicAtk();
    in.angryDamageMultiplier = angryDamageMultiplier();
    in.allProtectionFactor = allProtectionFactor();
    in.allProtectionValue = allProtectionValue();
    return forState(in);
}
