// The first scripted battle, headless (null presenters), at a device's frame (1/60 s), played
// by the automatic tutorial player through the battle runner from the canned start:
//   BM_FirstScriptedBattle/0   at the normal pace;
//   BM_FirstScriptedBattle/1   at the instant pace (every display wait zero-length).
// Counters: game_s_per_wall_s (game seconds played per wall second), ms_per_battle, game_s
// and frames per battle. Each iteration prepares a fresh engine and content outside the
// timing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "BattleFixture.h"
#include "BattleFixtureMission.h"
#include "BenchFolder.h"
#include "GameServer.h"
#include "TutorialFixture.h"
#include "battle/BattleRunner.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/Log.h"
#include "shell/TipsPopupController.h"
#include "tutorial/battle/TutorialBattleRun.h"

namespace {

std::string tutoBenchFolder() {
    return qbbench::processFolder("tutorial-battle");
}

void BM_FirstScriptedBattle(benchmark::State& state) {
    const std::string folder = tutoBenchFolder();
    qbtest::GameServer server;
    std::unique_ptr<qbtest::TutorialFixture> fixture;
    BattleRunner::Options options;
    options.step = 1.0f / 60.0f;
    options.presentation = BattleRunner::Presentation::Null;
    options.instantPace = state.range(0) != 0;
    double gameSeconds = 0, wallSeconds = 0;
    long frames = 0;
    int battles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        qbtest::SeededMission::restartApplication(folder);
        fixture.reset();
        fixture = std::make_unique<qbtest::TutorialFixture>(folder + "/content");
        qbtest::BattleFixture::pointClientAt(server);
        server.clear();
        server.reply("u/c", qbtest::GameServer::ok(qbtest::GameServer::success()));
        server.reply("*", qbtest::GameServer::ok(qbtest::GameServer::success()));
        TipsPopupController::registerTemplate(1);
        engine::Log::setSink([](engine::LogLevel, const std::string&) {});
        QB_Setting::SHOW_DEBUG_LOG = false;
        BattleRunner::Start player;
        player.playerInfo = qbtest::BattleFixture::playerInfo(100);
        player.playerInfo["us"]["tutor_step"] = 0;
        player.teamId = 3;
        TutorialBattleRun::Start start;
        start.cannedReply = qbtest::TutorialFixture::firstBattleStartReply();
        start.districtId = qbtest::TutorialFixture::kFirstBattleDistrictId;
        start.teamId = 3;
        BattleRunner runner(options);
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        BattleRunner::Result r = TutorialBattleRun::run(runner, player, start);
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!r.ok) {
            state.SkipWithError(("the scripted battle failed: " + r.error).c_str());
            break;
        }
        gameSeconds += r.gameSeconds;
        frames += r.frames;
        ++battles;
    }
    if (battles > 0 && wallSeconds > 0) {
        state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
        state.counters["ms_per_battle"] = 1000.0 * wallSeconds / battles;
        state.counters["game_s"] = gameSeconds / battles;
        state.counters["frames"] = static_cast<double>(frames) / battles;
    }
}
BENCHMARK(BM_FirstScriptedBattle)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
