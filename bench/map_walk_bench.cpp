// The district walk's search: every simple path through explored districts, corner to
// corner on a fully explored N x N lattice, each district linked to its grid neighbours.
// Held to N = 5 (the largest map): at most 5 ms a search; N = 4 at most 0.2 ms; N = 6 has
// no target.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "map/District.h"
#include "map/Map.h"
#include "map/MapWalk.h"

namespace {

std::shared_ptr<Map> walkBenchLattice(int n) {
    auto map = std::make_shared<Map>();
    map->map_size = n;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const int id = r * n + c + 1;
            auto d = std::make_shared<District>();
            d->districtId = id;
            if (c + 1 < n) d->neighbourDistrictId.push_back(id + 1);
            if (r + 1 < n) d->neighbourDistrictId.push_back(id + n);
            if (c > 0) d->neighbourDistrictId.push_back(id - 1);
            if (r > 0) d->neighbourDistrictId.push_back(id - n);
            map->districtDict[std::to_string(id)] = d;
        }
    return map;
}

void BM_ShortestWalkLattice(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto map = walkBenchLattice(n);
    std::vector<int32_t> explored;
    for (int id = 1; id <= n * n; ++id) explored.push_back(id);
    size_t length = 0;
    for (auto _ : state) {
        std::vector<int> path;
        MapWalk::getShortestPathRecursively(*map, explored, 1, n * n, path);
        length = path.size();
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["walk"] = static_cast<double>(length);
}

BENCHMARK(BM_ShortestWalkLattice)->Arg(4)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
