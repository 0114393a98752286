// The board's look-ahead and the chain-reaction simulator, per board:
//   BM_ShortestPath        one path search across a 7 x 7 board with scattered dice;
//   BM_AutoPlayPassPlan/F  planning one auto-play pass (candidates, partners, paths) on a
//                          laid 7 x 7 board with dice on about F% of the cells (0, 20, 50,
//                          80 = the content's fill, 100); target < 10 us at every fill;
//   BM_ChainSimulatorTest  one whole simulator test (full board, simulated move, refills).
#include <benchmark/benchmark.h>

#include <memory>

#include "battle/GameController.h"
#include "battle/TurnStart_GameState.h"
#include "battle/view/UIController.h"
#include "board/BoardScene.h"
#include "board/ChainReactionSimulator.h"
#include "board/DiceController.h"
#include "board/DiceHelper.h"
#include "board/InputController.h"
#include "board/Zone.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace {

// Resets the engine and silences logging, through both the sink and the debug flag, so that
// printing does not enter the timings. Each bench here calls it before it creates any object.
void quietEngine() {
    engine::Engine::resetForTests();
    engine::Log::setSink([](engine::LogLevel, const std::string&) {});
    QB_Setting::SHOW_DEBUG_LOG = false;
}

// A first board of random single-element dice on the listed share of cells, laid at once.
class BenchBoard : public DiceController {
public:
    int percent = 50;

protected:
    // Answers the first board's cells without reading the snapshot argument. Reads percent, which
    // must therefore be set before the board is laid.
    GridInfoMap initGridsInfo(const SerializableGridInfoDict*, bool) override {
        GridInfoMap map;
        const Element::Type kinds[] = {Element::Type::Fire, Element::Type::Water, Element::Type::Wood,
                                       Element::Type::Thunder};
        for (int x = _activeZone.xMin; x < _activeZone.xMax(); ++x)
            for (int z = _activeZone.zMin; z < _activeZone.zMax(); ++z) {
                // The loops walk the zone's bounding rectangle; cells of it that are not in the
                // zone get no entry at all.
                if (!_activeZone.Contains({x, z})) continue;
                GridInfo info;
                // The draw runs from 0 to 99, so a percent of 0 leaves every cell empty and 100
                // fills every one; in between, the share is only approximate.
                if (engine::Random::range(0, 100) < percent) {
                    Element e(kinds[engine::Random::range(0, 4)]);
                    // All six faces carry the same element, so a die shows that element on top
                    // whichever way it is turned.
                    auto faces = std::make_shared<Dice::FaceElementDict>();
                    for (auto f : {Dice::FaceName::Front, Dice::FaceName::Back, Dice::FaceName::Up, Dice::FaceName::Down,
                                   Dice::FaceName::Left, Dice::FaceName::Right})
                        (*faces)[f] = e;
                    info.Ready(engine::math::identity(), faces);
                }
                // An empty cell is stored too, with a GridInfo that was never made ready, which is
                // how spawnEachDices tells it from a cell awaiting its die.
                map.set(IntVector2(x, z).toKey(), info);
            }
        return map;
    }
    // Does nothing, so the board holds just the dice that initGridsInfo chose.
    void generateGridInfoMap(bool, bool) override {}
    // Puts a die on every ready cell in one go: there is no co_await in the body, so the routine
    // ends in the same resume that starts it, with no spawn delay between dice.
    engine::Routine spawnEachDices(bool, bool, float) override {
        for (int x = _activeZone.xMin; x < _activeZone.xMax(); ++x)
            for (int z = _activeZone.zMin; z < _activeZone.zMax(); ++z) {
                GridInfo* g = gridAt({x, z});
                if (!g || !g->isReady()) continue;
                if (Dice* d = spawnDice(x, z, *g)) {
                    // The cell is marked as taken only when spawnDice gave a die; on null it stays
                    // ready.
                    g->Taken(d);
                    d->stand();
                }
            }
        // Needed although nothing follows it: this keyword is what makes the function a coroutine
        // that yields an engine::Routine.
        co_return;
    }
};

// Makes planAutoPass public, so that the bench can time the planning by itself, without the rest
// of the helper's turn.
class BenchHelper : public DiceHelper {
public:
    using DiceHelper::planAutoPass;
};

void BM_ShortestPath(benchmark::State& state) {
    quietEngine();
    IntRect zone(0, 0, 7, 7);
    engine::Random::seed(3);
    std::vector<bool> blocked(49);
    // About three cells in ten are blocked, and the fixed seed draws the same obstacles for each
    // run.
    for (int i = 0; i < 49; ++i) blocked[i] = engine::Random::range(0, 100) < 30;
    // Both ends of the path are opened, index 0 for cell (0, 0) and 48 for cell (6, 6), whatever
    // the draw gave them.
    blocked[0] = blocked[48] = false;
    // Cells are numbered x * 7 + z, so (2, 3) is 17. The formula holds only for cells inside the 7
    // x 7 zone; others would read a wrong entry or run past the vector.
    auto free = [&](IntVector2 c) { return !blocked[c.x * 7 + c.z]; };
    // Lives outside the loop, so its storage can be reused from one search to the next.
    std::vector<IntVector2> path;
    for (auto _ : state) {
        bool found = DiceHelper::findShortestPath({0, 0}, {6, 6}, zone, path, free);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_ShortestPath);

void BM_AutoPlayPassPlan(benchmark::State& state) {
    quietEngine();
    engine::Random::seed(11);
    const int percent = static_cast<int>(state.range(0));
    Zone zone;
    zone.data = BoardScene::layoutJson(7).dump();
    auto layout = zone.getParsedZoneDataDict();
    // The game state and the timed loop share this one helper.
    auto helper = std::make_shared<BenchHelper>();
    auto* game = engine::GameObject::create("GameController")->addComponent<GameController>();
    game->inGameData = std::make_shared<InGameData>();
    game->gameState = std::make_shared<TurnStart_GameState>(helper);
    engine::GameObject::create("UIController")->addComponent<UIController>();
    auto* board = engine::GameObject::create("DiceController")->addComponent<BenchBoard>();
    board->percent = percent;
    board->diceTemplate = BoardScene::diceTemplate();
    // 49 allows a die on each of the 7 x 7 cells, so the limit does not cut the 100% fill short.
    board->init(*layout, {{"max_ActiveDices_Count", 49}, {"two_ElementDice_limit", 0}, {"three_ElementDice_limit", 0}});
    auto laying = board->startRoutine(board->spawnInitialDices(nullptr, false, IntVector2(-1, -1), false));
    // Steps the engine until the laying routine is over, for ten frames at most, so that laying
    // the board stays outside the timing.
    for (int i = 0; i < 10 && laying.isRunning(); ++i) engine::Engine::step(1.0f / 60, 1.0f / 60);
    for (auto _ : state) {
        auto pass = helper->planAutoPass(false, nullptr);
        benchmark::DoNotOptimize(pass.rolls.size());
    }
    // Reports the dice really on the board, since the random fill only comes near the percentage:
    // 20% of 49 cells is about 10 dice.
    state.counters["dice"] = static_cast<double>(board->activeDices_readyonly().size());
    engine::Engine::resetForTests();
}
BENCHMARK(BM_AutoPlayPassPlan)->Arg(0)->Arg(20)->Arg(50)->Arg(80)->Arg(100);

// Opens the simulator's start and its single test to the bench. The bench calls prepare once,
// before the first call of once, so the setup is not timed.
class BenchSimulator : public ChainReactionSimulator {
public:
    void prepare() { start(); }
    bool once(int i, std::string& line) { return runOneTest(i, 6, line); }
};

void BM_ChainSimulatorTest(benchmark::State& state) {
    quietEngine();
    engine::Random::seed(5);
    auto* sim = engine::GameObject::create("Simulator")->addComponent<BenchSimulator>();
    sim->prepare();
    std::string line;
    int i = 0;
    for (auto _ : state) {
        // Each iteration passes the next test number, from 0 up, while the random generator is
        // seeded only once before the loop.
        bool ok = sim->once(i++, line);
        benchmark::DoNotOptimize(ok);
    }
    engine::Engine::resetForTests();
}
BENCHMARK(BM_ChainSimulatorTest);

}  // namespace

BENCHMARK_MAIN();
