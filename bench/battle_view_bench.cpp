// The whole seeded mission with the battle's presenters, against the paced run's game
// time: the real views at the normal pace set the game time a player would sit through
// (40 frames a second); the real views at the instant pace and the headless (null)
// views play the same battle, and their wall time is compared with that game time.
//   BM_PacedGameTime     the real views at the normal pace, 1/40 s frames (the reference);
//   BM_RealInstant       the real views at the instant pace;
//   BM_Null              the null presenters.
// Counter wall_per_paced_game_s: wall seconds per second of the paced run's game time
// (target at most 1/1000 = 0.001 for the instant and the null runs); paced_game_s_per_wall_s
// is its inverse (target at least 5000 for the instant run). server_wait_ms: the wall time
// of a mission spent waiting for the game server's replies.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "BattleFixtureMission.h"
#include "BenchFolder.h"
#include "LoopbackServer.h"
#include "battle/BattleRunner.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/Log.h"

namespace {

constexpr uint32_t kSeed = 5;
double pacedGameSeconds = 0;  // the paced run's game time, measured first

struct Run {
    double wall = 0;
    double game = 0;
    double serverWait = 0;
    bool ok = false;
    std::string error;
};

Run playOnce(qbtest::SeededMission& mission, BattleRunner::Presentation p, float step) {
    mission.prepare(kSeed);
    engine::Log::setSink([](engine::LogLevel, const std::string&) {});
    QB_Setting::SHOW_DEBUG_LOG = false;
    BattleRunner::Options o;
    o.seed = kSeed;
    o.presentation = p;
    o.step = step;
    BattleRunner runner(o);
    auto t0 = std::chrono::steady_clock::now();
    BattleRunner::Result r = runner.run(qbtest::SeededMission::start());
    Run out;
    out.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    out.game = r.gameSeconds;
    out.serverWait = r.serverWaitWallSeconds;
    out.ok = r.ok;
    out.error = r.error;
    return out;
}

std::string folder() {
    // The loopback server answers without its delayed-acknowledgement stall (40 ms a reply),
    // which is the test host's and not the client's.
    qbtest::HttpsTestHost::setRepliesWithoutDelay(true);
    return qbbench::processFolder("battle-view");
}

void measurePaced(qbtest::SeededMission& mission) {
    if (pacedGameSeconds > 0) return;
    Run paced = playOnce(mission, BattleRunner::Presentation::Real, 1.0f / 40.0f);
    if (paced.ok) pacedGameSeconds = paced.game;
}

void BM_PacedGameTime(benchmark::State& state) {
    qbtest::SeededMission mission(folder());
    double wall = 0, game = 0;
    int n = 0;
    for (auto _ : state) {
        Run r = playOnce(mission, BattleRunner::Presentation::Real, 1.0f / 40.0f);
        if (!r.ok) {
            state.SkipWithError(("the paced mission failed: " + r.error).c_str());
            return;
        }
        wall += r.wall;
        game += r.game;
        ++n;
        pacedGameSeconds = r.game;
    }
    state.counters["game_s"] = game / n;
    state.counters["game_s_per_wall_s"] = game / wall;
}

void presenterRun(benchmark::State& state, BattleRunner::Presentation p) {
    qbtest::SeededMission mission(folder());
    measurePaced(mission);
    if (pacedGameSeconds <= 0) {
        state.SkipWithError("the paced reference run failed");
        return;
    }
    double wall = 0, game = 0, serverWait = 0;
    int n = 0;
    for (auto _ : state) {
        Run r = playOnce(mission, p, 1.0f / 60.0f);
        if (!r.ok) {
            state.SkipWithError(("the mission failed: " + r.error).c_str());
            return;
        }
        wall += r.wall;
        game += r.game;
        serverWait += r.serverWait;
        ++n;
    }
    state.counters["paced_game_s"] = pacedGameSeconds;
    state.counters["paced_game_s_per_wall_s"] = pacedGameSeconds / (wall / n);
    state.counters["server_wait_ms"] = 1000.0 * serverWait / n;
    state.counters["ms_per_mission"] = 1000.0 * wall / n;
    state.counters["wall_per_paced_game_s"] = (wall / n) / pacedGameSeconds;
    state.counters["game_s"] = game / n;
}

void BM_RealInstant(benchmark::State& state) { presenterRun(state, BattleRunner::Presentation::RealInstant); }
void BM_Null(benchmark::State& state) { presenterRun(state, BattleRunner::Presentation::Null); }

BENCHMARK(BM_PacedGameTime)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RealInstant)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Null)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
