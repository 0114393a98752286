// The district walk's search as one tap runs it: the search graph built from the map and
// the explored list, then the walk from one corner of a fully explored N x N lattice to the
// other (each district linked to its grid neighbours, so every step is a tie the quicksort
// breaks). N = 5 is the size of the served maps; 16, 64 and 200 are far larger than any map
// and show how the cost grows with the explored districts: it should grow about as N^2 (the
// districts), not faster. The walk's length is reported as "walk" (2 N - 1).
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

BENCHMARK(BM_ShortestWalkLattice)->Arg(5)->Arg(16)->Arg(64)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
