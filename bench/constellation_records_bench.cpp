// The system stars: merging an "st" reply into the stored list (every star named again, as
// the star map's three-hourly refresh does), and the deep copy of the stored list that
// every star-map opening makes. Both should grow linearly with the number of stars.
#include <benchmark/benchmark.h>

#include <string>

#include "net/InfoController.h"
#include "net/ResponseParserHelper.h"
#include "net/StarData.h"

namespace {

Value constellationBenchStar(int id) {
    return Value{{"star_id", id},
                 {"constellation_id", 1 + id % 12},
                 {"type", 1},
                 {"rate", 1 + id % 3},
                 {"x", id % 360},
                 {"y", id % 90},
                 {"reward_chip_rate", 1 + id % 5},
                 {"requirement", {{"power", 3}}},
                 {"reward", {{"item", {{std::to_string(500 + id % 7), 1}}}}},
                 {"extract_count", id % 4},
                 {"extract_limit", 4},
                 {"extra", nullptr},
                 {"valid_from", "2026-01-01 00:00:00"},
                 {"valid_to", "2027-01-01 00:00:00"}};
}

Value constellationBenchReply(int stars) {
    Value list = Value::array();
    for (int i = 1; i <= stars; ++i) list.push_back(constellationBenchStar(i));
    return Value{{"st", list}};
}

void storeConstellationBenchStars(int stars) {
    InfoController::GetInstance()->resetInstanceInfo<ModelList<StarData>>();
    Value first = constellationBenchReply(stars);
    ResponseParserHelper::updateSystemStarData(first);
}

void BM_MergeSystemStars(benchmark::State& state) {
    int stars = static_cast<int>(state.range(0));
    storeConstellationBenchStars(stars);
    const Value reply = constellationBenchReply(stars);
    Value again;
    for (auto _ : state) {
        state.PauseTiming();
        // The parser moves the elements out, so each round parses a fresh reply; the last
        // round's reply is freed here too, outside the measured merge.
        again = reply;
        state.ResumeTiming();
        auto list = ResponseParserHelper::updateSystemStarData(again);
        benchmark::DoNotOptimize(list);
    }
    state.SetItemsProcessed(state.iterations() * stars);
}

void BM_CopyStoredStars(benchmark::State& state) {
    int stars = static_cast<int>(state.range(0));
    storeConstellationBenchStars(stars);
    for (auto _ : state) {
        auto copy = InfoController::GetInstance()->getInstanceInfo<ModelList<StarData>>(true);
        benchmark::DoNotOptimize(copy);
    }
    state.SetItemsProcessed(state.iterations() * stars);
}

}  // namespace

BENCHMARK(BM_MergeSystemStars)->Arg(2000)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyStoredStars)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
