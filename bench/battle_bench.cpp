// The whole seeded mission, played by the battle runner's automatic player against the
// loopback game server, in both paces of the runner:
//   BM_Mission/<mission>/<pace>/<views>
//     mission 0  the fixed mission: seed 7, the strong team; a win after 11 turns over the
//                route's five fights (12 267 frames at 1/60 s, about 204 s of game time;
//                6 359 from deadline to deadline, half of them zero-length, 205.7 s: that
//                pace stands the clock while the game end's reply is on its way and plays
//                the win's 2 s transition after it, where the fixed pace plays it, uncounted,
//                while it waits);
//     mission 1  the long mission: seed 7, the strong team with a twentieth of its attack
//                (the same hit points): a win after 32 turns (30 928 frames at 1/60 s,
//                about 515 s; 15 361 from deadline to deadline, 516.3 s);
//     pace 0     fixed frames of 1/60 s (a device's, the baseline); 1 from deadline to
//                deadline (the headless default);
//     views 0    the null presenters; 1 the real views at the instant pace.
// Counters (per mission, medians and spread over the repetitions):
//   game_s_per_client_s  game seconds played per wall second of the client's own work, the
//                        server's wait left out (targets in the deadline pace: >= 10 000 with
//                        the null presenters on both missions, >= 5 000 with the instant
//                        real views);
//   game_s_per_wall_s    the same with the server's wait in;
//   server_wait_ms       wall time waiting for the game server's replies (the game start's
//                        TLS handshake and reply, the game end's), no client work shortens;
//   client_ms            the rest of the mission's wall time;
//   frames, zero_frames  frames played, and of them the deadline pace's zero-length ones;
//   turns, game_s.
// Each iteration prepares a fresh engine and content outside the timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "BattleFixtureMission.h"
#include "BenchFolder.h"
#include "LoopbackServer.h"
#include "battle/BattleRunner.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/Log.h"

namespace {

constexpr uint32_t kSeed = 7;

std::string benchFolder(const char* name) {
    // The loopback server answers without its delayed-acknowledgement stall (40 ms a reply),
    // which is the test host's and not the client's (as in battle_view_bench).
    qbtest::HttpsTestHost::setRepliesWithoutDelay(true);
    return qbbench::processFolder(name);
}

void BM_Mission(benchmark::State& state) {
    const bool longMission = state.range(0) == 1;
    qbtest::SeededMission mission(benchFolder("battle"));
    BattleRunner::Options options;
    options.seed = kSeed;
    options.pace = state.range(1) == 1 ? BattleRunner::Pace::Deadlines : BattleRunner::Pace::FixedSteps;
    options.presentation = state.range(2) == 1 ? BattleRunner::Presentation::RealInstant : BattleRunner::Presentation::Null;
    double gameSeconds = 0, wallSeconds = 0, serverWaitSeconds = 0;
    long frames = 0, zeroFrames = 0;
    int turns = 0, missions = 0;
    for (auto _ : state) {
        state.PauseTiming();
        mission.prepare(kSeed, longMission ? qbtest::SeededMission::Team::LowAttack : qbtest::SeededMission::Team::Strong);
        engine::Log::setSink([](engine::LogLevel, const std::string&) {});
        QB_Setting::SHOW_DEBUG_LOG = false;
        BattleRunner runner(options);
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        BattleRunner::Result r = runner.run(mission.start());
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!r.ok || r.outcome != "win") {
            state.SkipWithError(("the mission failed: " + r.error + " " + r.outcome).c_str());
            break;
        }
        gameSeconds += r.gameSeconds;
        serverWaitSeconds += r.serverWaitWallSeconds;
        frames += r.frames;
        zeroFrames += r.zeroFrames;
        turns += r.turnCount;
        ++missions;
    }
    if (missions > 0 && wallSeconds > 0) {
        const double client = wallSeconds - serverWaitSeconds;
        state.counters["game_s_per_client_s"] = client > 0 ? gameSeconds / client : 0;
        state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
        state.counters["client_ms"] = 1000.0 * client / missions;
        state.counters["server_wait_ms"] = 1000.0 * serverWaitSeconds / missions;
        state.counters["frames"] = static_cast<double>(frames) / missions;
        state.counters["zero_frames"] = static_cast<double>(zeroFrames) / missions;
        state.counters["turns"] = static_cast<double>(turns) / missions;
        state.counters["game_s"] = gameSeconds / missions;
    }
}

double minOf(const std::vector<double>& v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }
double maxOf(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

BENCHMARK(BM_Mission)
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->ArgNames({"mission", "pace", "views"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", minOf)
    ->ComputeStatistics("max", maxOf)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
