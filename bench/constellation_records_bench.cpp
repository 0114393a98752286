// The system stars: merging an "st" reply into the stored list (every star named again, as
// the star map's three-hourly refresh does), both a reply that changes nothing and one that
// changes every star (each star's extraction count moves on), and the deep copy of the stored
// list that every star-map opening makes. Each should grow linearly with the number of stars
// (the 4 000-star time at most 2.2 times the 2 000-star one).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>

#include "net/InfoController.h"
#include "net/ResponseParserHelper.h"
#include "net/StarData.h"

namespace {

Value constellationBenchStar(int id, int round = 0) {
    return Value{{"star_id", id},
                 {"constellation_id", 1 + id % 12},
                 {"type", 1},
                 {"rate", 1 + id % 3},
                 {"x", id % 360},
                 {"y", id % 90},
                 {"reward_chip_rate", 1 + id % 5},
                 {"requirement", {{"power", 3}}},
                 {"reward", {{"item", {{std::to_string(500 + id % 7), 1}}}}},
                 {"extract_count", (id + round) % 4},
                 {"extract_limit", 4},
                 {"extra", nullptr},
                 {"valid_from", "2026-01-01 00:00:00"},
                 {"valid_to", "2027-01-01 00:00:00"}};
}

Value constellationBenchReply(int stars, int round = 0) {
    Value list = Value::array();
    for (int i = 1; i <= stars; ++i) list.push_back(constellationBenchStar(i, round));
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

// Two replies taken in turn: each merge changes every stored star.
void BM_MergeSystemStarsAllChanged(benchmark::State& state) {
    int stars = static_cast<int>(state.range(0));
    storeConstellationBenchStars(stars);
    const Value replies[2] = {constellationBenchReply(stars, 1), constellationBenchReply(stars, 0)};
    Value again;
    int64_t round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        again = replies[round++ % 2];
        state.ResumeTiming();
        // The store lets the replaced list go inside the merge, as it does in the client.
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
BENCHMARK(BM_MergeSystemStarsAllChanged)->Arg(2000)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyStoredStars)->Arg(2000)->Unit(benchmark::kMicrosecond);

// glibc hands the top of its heap back to the system once 128 KiB there is free, and faults it
// in again page by page at the next request. A merge that changes every star makes thousands
// of records while the last list's go: at 4 000 stars the freed top passed the threshold and
// each merge paid the page faults again (2.4 times the 2 000-star time, against 2.1 with the
// heap kept). Fixed thresholds give every figure here the heap of a client that has been
// running a while, as the reply decode's benchmark does.
int main(int argc, char** argv) {
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);  // glibc's largest
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
