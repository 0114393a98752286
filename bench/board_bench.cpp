// One clearing pass of a full board: the block search over every die (the flood fill
// the turn end runs) and the refill plan for the cells the blocks free; and the block
// search alone, to show the two parts apart.
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "board/DiceBoardKit_test.h"
#include "board/DiceController.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"

namespace {

using T = Element::Type;

class BenchBoard : public DiceController {
public:
    // Finds the blocks as the turn end does; answers the number of dice they hold.
    int findBlocks(ComboList& blocks) {
        blocks = findComboBlocks();
        int dice = 0;
        for (const auto& b : blocks) dice += static_cast<int>(b.size());
        return dice;
    }
    // Frees the blocks' cells and takes their dice off the board, plans their refill, then
    // puts the board back as it was. (The harness finds cells by their point, as the board
    // does, keeps the full list of dice aside while the plan runs and restores only the cells
    // the pass changed, so that its own share of the timing stays small. Every die is alive:
    // an empty handle in the full list is a survivor's place.)
    void refillAndRestore(const ComboList& blocks) {
        for (const auto& b : blocks)
            for (const auto& d : b) _gridInfoDict.find(d->coordinate)->Free();
        // The survivors are moved (not copied) into the board's list and back into their places.
        std::swap(_activeDices, _full);
        _activeDices.clear();
        for (auto& d : _full)
            if (!_gridInfoDict.find(d->coordinate)->isFree()) _activeDices.push_back(std::move(d));
        generateGridInfoMap(false, true);
        auto survivor = _activeDices.begin();
        for (auto& d : _full)
            if (!d) d = std::move(*survivor++);
        std::swap(_activeDices, _full);
        for (auto& [key, g] : _gridInfoDict) {
            (void)key;
            if (g.isReady()) g.Free();
        }
        for (const auto& b : blocks)
            for (const auto& d : b) _gridInfoDict.find(d->coordinate)->Taken(d.get());
    }

private:
    std::vector<engine::Ref<Dice>> _full;
};

// Runs the pass (or, with searchOnly, its block search alone) on a full side x side board.
void boardBenchRunPass(benchmark::State& state, bool searchOnly) {
    const int side = static_cast<int>(state.range(0));
    engine::Engine::resetForTests();
    QB_Setting::SHOW_DEBUG_LOG = false;
    engine::Random::seed(7);
    {
        boardtest::BoardKit<BenchBoard> kit;
        kit.init(side, side, side * side);
        // A full board of random one-element tops: blocks of every size appear.
        std::vector<boardtest::LaidDie> dice;
        const T tops[] = {T::Fire, T::Water, T::Wood, T::Thunder, T::Heart};
        for (int x = 0; x < side; ++x)
            for (int z = 0; z < side; ++z) dice.push_back({{x, z}, tops[engine::Random::range(0, 5)]});
        engine::RoutineHandle laying =
            kit.board->startRoutine(kit.board->spawnInitialDices(boardtest::snapshotOf(dice), false, {-1, -1}, true));
        for (int i = 0; i < 200 && !laying.isDone(); ++i) engine::Engine::step(0.01f);
        DiceController::ComboList blocks;
        int cleared = 0;
        for (auto _ : state) {
            cleared = kit.board->findBlocks(blocks);
            if (!searchOnly) kit.board->refillAndRestore(blocks);
        }
        state.counters["dice"] = side * side;
        state.counters["cleared"] = cleared;
    }
    engine::Engine::resetForTests();
}

void BM_ClearingPassOnAFullBoard(benchmark::State& state) { boardBenchRunPass(state, false); }
BENCHMARK(BM_ClearingPassOnAFullBoard)->Arg(5)->Arg(7)->Arg(9);

void BM_BlockSearchOnAFullBoard(benchmark::State& state) { boardBenchRunPass(state, true); }
BENCHMARK(BM_BlockSearchOnAFullBoard)->Arg(7)->Arg(9);

}  // namespace

BENCHMARK_MAIN();
