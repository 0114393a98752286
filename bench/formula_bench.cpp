// Evaluating a compiled damage formula (the attacker-and-target one, the longest the battle
// runs per hit), and the same arithmetic through the decimal type alone.
#include <benchmark/benchmark.h>

#include <string>

#include "foundation/Decimal.h"
#include "foundation/FormulaEvaluator.h"

namespace {

// Each of the thirteen names has to match one declared in setUp and given a value in the timing
// loop. With that loop's numbers the block factor is 1.5 + 0.5 * 0.5 = 1.75, and the attack sum of
// the first round is 1234.5 + 321.7 = 1556.2.
const char* kFormula =
    "Max(1, FTI( Max(1, FTI( FTI( Max(1, FTI( FTI( Max(1, FTI( FTI( FTI( (Max(0,basicAtk) + Max(0,criticalAtk)) "
    "* angryAtkMultiplier) * (sameElementBlockMultiplier + (diffElementBlockMultiplier * (float)0.5)) ) * "
    "finalDamageMultiplier ) ) * elementFactor ) * ((float)1 - defenseFactor) ) ) * angryDamageMultiplier ) * "
    "elementProtectionFactor + elementProtectionValue) ) * allProtectionFactor + allProtectionValue) )";

// Both formula benchmarks call this before they compile, so the functions and the variable types
// are already known to the evaluator when it meets kFormula.
void setUp(FormulaEvaluator& ev) {
    ev.registerFTI();
    ev.registerMax();
    ev.registerPow();
    for (const char* f : {"basicAtk", "criticalAtk", "angryAtkMultiplier", "sameElementBlockMultiplier",
                          "diffElementBlockMultiplier", "finalDamageMultiplier", "elementFactor", "defenseFactor",
                          "angryDamageMultiplier", "elementProtectionFactor", "allProtectionFactor"})
        ev.declareVariable(f, FormulaType::Float);
    // The two flat additions are whole numbers, so the loop hands them over with setInt and the
    // eleven factors with setFloat.
    ev.declareVariable("elementProtectionValue", FormulaType::Int);
    ev.declareVariable("allProtectionValue", FormulaType::Int);
}

void BM_DamageFormula(benchmark::State& state) {
    FormulaEvaluator ev;
    setUp(ev);
    // Compiled once outside the loop: the figure holds the setting of variables and the
    // evaluation, not the parsing.
    auto formula = ev.compile(kFormula);
    float atk = 1234.5f;
    for (auto _ : state) {
        ev.setFloat("basicAtk", atk);
        ev.setFloat("criticalAtk", 321.7f);
        ev.setFloat("angryAtkMultiplier", 1.0f);
        ev.setFloat("sameElementBlockMultiplier", 1.5f);
        ev.setFloat("diffElementBlockMultiplier", 0.5f);
        ev.setFloat("finalDamageMultiplier", 1.1f);
        ev.setFloat("elementFactor", 1.5f);
        ev.setFloat("defenseFactor", 0.33f);
        ev.setFloat("angryDamageMultiplier", 1.2f);
        ev.setFloat("elementProtectionFactor", 0.9f);
        ev.setInt("elementProtectionValue", -5);
        ev.setFloat("allProtectionFactor", 0.95f);
        ev.setInt("allProtectionValue", 0);
        auto r = ev.evaluate(formula);
        benchmark::DoNotOptimize(r);
        // A new attack value each round keeps the evaluation from being repeated on identical
        // input.
        atk += 1.0f;
    }
}
BENCHMARK(BM_DamageFormula);

void BM_CompileDamageFormula(benchmark::State& state) {
    FormulaEvaluator ev;
    setUp(ev);
    // The evaluator is kept between rounds, so its registrations and declarations stay out of the
    // figure.
    for (auto _ : state) benchmark::DoNotOptimize(ev.compile(kFormula));
}
BENCHMARK(BM_CompileDamageFormula);

void BM_DecimalProduct(benchmark::State& state) {
    float a = 1234.5f, b = 0.67f;
    for (auto _ : state) {
        // One round is two conversions from float, one product and one conversion back.
        float r = (*Decimal::fromFloat(a) * *Decimal::fromFloat(b)).toFloat();
        benchmark::DoNotOptimize(r);
        a += 1.0f;
    }
}
BENCHMARK(BM_DecimalProduct);

}  // namespace

BENCHMARK_MAIN();
