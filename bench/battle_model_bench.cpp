// Save plus restore of a full run state (5 heroes, 5 enemies, a 9x9 board snapshot) and the
// three damage formulas.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "BattleBuilder.h"
#include "battle/DamageValueCalculator.h"
#include "foundation/SerializationHelper.h"

namespace {

// Builds a new run state on each call, but the builder is static: both save benches share it, and
// it outlives every run state they hold.
std::shared_ptr<InGameData> fullRunState() {
    static std::unique_ptr<qbtest::BattleBuilder> builder;
    if (!builder) {
        // The process id keeps the folders of two runs at the same time apart.
        auto dir = std::filesystem::temp_directory_path() / ("battle_model_bench_" + std::to_string(::getpid()));
        builder = std::make_unique<qbtest::BattleBuilder>(dir.string());
    }
    using Pos = UserHeroTeam::JobRoll;
    // Numbers 1 and 2 are used twice, so the second use of each passes a userHeroId of its own, 9
    // and 10, to keep the team's five heroes distinct.
    auto heroes = builder->team({builder->hero(1, {}, Pos::Leader), builder->hero(2, {}, Pos::Member_1),
                                 builder->hero(3, {}, Pos::Member_2), builder->hero(1, {.userHeroId = 9}, Pos::Member_3),
                                 builder->hero(2, {.userHeroId = 10}, Pos::Friend)});
    std::vector<std::shared_ptr<InGame_Enemy>> enemies;
    // Odd positions get enemy 2001 and even ones 2002: three of the first and two of the second.
    for (int p = 1; p <= 5; ++p) enemies.push_back(builder->enemy(p % 2 ? 2001 : 2002, p));
    auto run = builder->runState(heroes, enemies);
    run->serializableGridInfoDict = std::make_shared<InGameData::GridSnapshot>();
    // Fills 81 cells, keyed "0|0" to "8|8", each with an entry of its own rather than one shared
    // object, so the save has to write them all.
    for (int x = 0; x < 9; ++x)
        for (int z = 0; z < 9; ++z)
            (*run->serializableGridInfoDict)[std::to_string(x) + "|" + std::to_string(z)] =
                std::make_shared<GridInfoForSerialization>();
    // The key is the hero object itself, taken from the same team the run state was built with.
    run->heroActiveSkillUsedCountDict = std::make_shared<InGameData::SkillUseDict>();
    (*run->heroActiveSkillUsedCountDict)[heroes[0]] = 2;
    return run;
}

void BM_SaveAndRestoreRunState(benchmark::State& state) {
    auto run = fullRunState();
    size_t bytes = 0;
    for (auto _ : state) {
        auto encoded = SerializationHelper::encode(*run);
        // Decodes the text just encoded, so the time covers both directions; subtracting
        // BM_SaveRunState leaves roughly the cost of the restore.
        auto back = SerializationHelper::decode<InGameData>(encoded);
        bytes = encoded.size();
        benchmark::DoNotOptimize(back);
    }
    // A plain value, not a rate: the encoded size of one save, the same run state being encoded in
    // every iteration.
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveAndRestoreRunState)->Unit(benchmark::kMicrosecond);

// The save alone: what a battle pays after each active skill and each round end.
void BM_SaveRunState(benchmark::State& state) {
    // The state is built before the loop, so only the encoding is timed.
    auto run = fullRunState();
    size_t bytes = 0;
    for (auto _ : state) {
        auto encoded = SerializationHelper::encode(*run);
        bytes = encoded.size();
        benchmark::DoNotOptimize(encoded);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveRunState)->Unit(benchmark::kMicrosecond);

// One set of inputs for the three formulas, so their timings can be compared. No multiplier or
// factor is 0 or 1, so none of them cancels the result or drops out of it.
DamageValueCalculator::Inputs inputs() {
    DamageValueCalculator::Inputs in;
    in.basicAtk = 1234.5f;
    in.criticalAtk = 210;
    in.sameElementBlockMultiplier = 1.35f;
    in.diffElementBlockMultiplier = 0.6f;
    in.finalDamageMultiplier = 1.1f;
    in.elementFactor = 1.5f;
    in.defenseFactor = 0.2f;
    in.angryDamageMultiplier = 1.2f;
    in.elementProtectionFactor = 0.9f;
    in.allProtectionFactor = 0.95f;
    in.allProtectionValue = -10;
    return in;
}

void BM_DamageNotIncludingTarget(benchmark::State& state) {
    auto in = inputs();
    // DoNotOptimize keeps the compiler from discarding a result that nothing else reads.
    for (auto _ : state) benchmark::DoNotOptimize(DamageValueCalculator::notIncludeTarget(in));
}
BENCHMARK(BM_DamageNotIncludingTarget);

void BM_DamageIncludingTarget(benchmark::State& state) {
    auto in = inputs();
    for (auto _ : state) benchmark::DoNotOptimize(DamageValueCalculator::includeTarget(in));
}
BENCHMARK(BM_DamageIncludingTarget);

void BM_DamageOfAState(benchmark::State& state) {
    auto in = inputs();
    for (auto _ : state) benchmark::DoNotOptimize(DamageValueCalculator::forState(in));
}
BENCHMARK(BM_DamageOfAState);

}  // namespace

BENCHMARK_MAIN();
