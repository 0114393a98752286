// The whole seeded mission, headless (null presenters), played by the battle runner's
// automatic player against the loopback game server:
//   BM_SeededMission/60   at a device's frame (1/60 s), the default step;
//   BM_SeededMission/10   at 0.1 s frames.
// Counters: game_s_per_wall_s (game seconds played per wall second, target >= 10000 at the
// default step), frames and turns per mission, server_wait_ms (wall time a mission spends
// waiting for the game server's replies: the game start's TLS handshake and reply, the game end). Each iteration prepares a fresh engine and
// content outside the timing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "BattleFixtureMission.h"
#include "LoopbackServer.h"
#include "battle/BattleRunner.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/Log.h"

namespace {

std::string benchFolder(const char* name) {
    // The loopback server answers without its delayed-acknowledgement stall (40 ms a reply),
    // which is the test host's and not the client's (as in battle_view_bench).
    qbtest::HttpsTestHost::setRepliesWithoutDelay(true);
    return (std::filesystem::temp_directory_path() / (std::string("qb-bench-") + name)).string();
}

void BM_SeededMission(benchmark::State& state) {
    qbtest::SeededMission mission(benchFolder("battle"));
    BattleRunner::Options options;
    options.step = 1.0f / static_cast<float>(state.range(0));
    double gameSeconds = 0, wallSeconds = 0, serverWaitSeconds = 0;
    long frames = 0;
    int turns = 0, missions = 0;
    for (auto _ : state) {
        state.PauseTiming();
        mission.prepare(7);
        engine::Log::setSink([](engine::LogLevel, const std::string&) {});
        QB_Setting::SHOW_DEBUG_LOG = false;
        BattleRunner runner(options);
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        BattleRunner::Result r = runner.run(mission.start());
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!r.ok) {
            state.SkipWithError(("the mission failed: " + r.error).c_str());
            break;
        }
        gameSeconds += r.gameSeconds;
        serverWaitSeconds += r.serverWaitWallSeconds;
        frames += r.frames;
        turns += r.turnCount;
        ++missions;
    }
    if (missions > 0 && wallSeconds > 0) {
        state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
        state.counters["ms_per_mission"] = 1000.0 * wallSeconds / missions;
        state.counters["frames"] = static_cast<double>(frames) / missions;
        state.counters["turns"] = static_cast<double>(turns) / missions;
        state.counters["game_s"] = gameSeconds / missions;
        state.counters["server_wait_ms"] = 1000.0 * serverWaitSeconds / missions;
    }
}
BENCHMARK(BM_SeededMission)->Arg(60)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
