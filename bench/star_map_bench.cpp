// The star map's own frame with 500 spawned and 200 waiting stars, nothing expiring or
// spawning (target: 20 us and no heap allocation, counted below), and the spawning of the
// 500 stars of a manual-star reply with warm pools (target: 10 us a star).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "constellation/SelectConstellationLayer.h"
#include "constellation/UI_ConstellationStarNode.h"
#include "net/StarData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/gui/UIRoot.h"

namespace {
// Counts calls to the replaced global operator new below, from whatever part of the program makes
// them. Relaxed order is enough, since only the difference between two totals is read and no other
// data is published through the counter.
std::atomic<uint64_t> starMapBenchAllocations{0};
}

// Replaces the allocator for the whole program, so container growth and make_shared are counted
// too. The default array form calls this one and is counted with it; the over-aligned forms are
// not. malloc(0) may return null, so a zero size asks for one byte and null keeps meaning failure.
void* operator new(std::size_t n) {
    starMapBenchAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Both delete forms must end in free, because the memory came from malloc.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int64_t kStarMapBenchNow = 1'800'000'000;

// Builds star i with a validity window given as offsets from the fixed now. The remainders spread
// the stars without randomness, x in -180..179 and y in -80..79: i = 10 gives id 11, rate 2, x =
// 370 % 360 - 180 = -170 and y = 110 - 80 = 30.
std::shared_ptr<StarData> starMapBenchStar(int i, int64_t from, int64_t to) {
    auto s = std::make_shared<StarData>();
    s->starId = i + 1;
    s->constellationId = 3;
    s->rate = 1 + i % 3;
    s->x = (i * 37) % 360 - 180;
    s->y = (i * 11) % 160 - 80;
    s->validFrom = kStarMapBenchNow + from;
    s->validTo = kStarMapBenchNow + to;
    s->extract_limit = 4;
    return s;
}

SelectConstellationLayer* starMapBenchScreen() {
    engine::Engine::resetForTests();
    engine::Log::setSink([](engine::LogLevel, const std::string&) {});
    // The clock takes the star time multiplied by 1000. Holding it fixed means no star's window
    // opens or closes while a benchmark runs.
    engine::Clock::setFixed(kStarMapBenchNow * 1000, 0);
    engine::GameObject::create("UI Root")->addComponent<gui::UIRoot>();
    engine::GameObject* go = engine::GameObject::create("SelectConstellationLayer");
    SelectConstellationLayer::buildTemplate(go);
    auto* map = go->getComponent<SelectConstellationLayer>();
    map->constellationId = 3;
    map->createSky();
    engine::Engine::step(1.0f / 60);
    return map;
}

void BM_StarMapFrame(benchmark::State& state) {
    SelectConstellationLayer* map = starMapBenchScreen();
    for (int i = 0; i < 500; ++i) map->starDataList.push_back(starMapBenchStar(i, -3600, 86400));
    // Numbering goes on at 500, so these get ids 501 to 700 and do not collide with the first
    // group. Their window opens 86400 after now.
    for (int i = 0; i < 200; ++i) map->starDataList.push_back(starMapBenchStar(500 + i, 86400, 2 * 86400));
    map->GenerateConstellationStars();
    map->update();  // the first label text
    // Read after the warm-up update, so what the first frame allocates stays out of the count.
    uint64_t before = starMapBenchAllocations.load();
    for (auto _ : state) map->update();
    uint64_t allocations = starMapBenchAllocations.load() - before;
    state.counters["stars"] = static_cast<double>(map->starList.size());
    state.counters["waiting"] = static_cast<double>(map->remainStarDataList.size());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    engine::Engine::resetForTests();
}
BENCHMARK(BM_StarMapFrame);

void BM_StarMapSpawnReplyStars(benchmark::State& state) {
    SelectConstellationLayer* map = starMapBenchScreen();
    for (int i = 0; i < 500; ++i) map->starDataList.push_back(starMapBenchStar(i, -3600, 86400));
    map->GenerateConstellationStars();
    map->removeStar();  // the pool now holds 500 nodes
    for (auto _ : state) {
        // starDataList is filled once above, so each pass spawns from the same 500 records.
        // Clearing the waiting list first keeps entries from piling up between passes.
        map->remainStarDataList.clear();
        map->GenerateConstellationStars();
        // Handing the nodes back is kept out of the timing but must happen in each pass, or the
        // next one would find the pool empty.
        state.PauseTiming();
        map->removeStar();
        state.ResumeTiming();
    }
    // Counting stars, not passes, makes the reported rate comparable with the target: 10 us a star
    // is 100,000 items a second, or 5 ms a pass.
    state.SetItemsProcessed(state.iterations() * 500);
    engine::Engine::resetForTests();
}
BENCHMARK(BM_StarMapSpawnReplyStars);

}  // namespace

BENCHMARK_MAIN();
