/*
 * Plays one seeded battle mission from start to end outside the scene system, tracing it to
 * standard output, and turns the outcome into a return code: 2 for an unknown presenter name, 1
 * for a failed mission, otherwise 0. The mission's data is prepared and a lobby scene registered
 * before the runner starts, because the battle requests that lobby when it ends.
 */
#include "BattleDemoScene.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "BattleFixtureMission.h"
#include "battle/BattleRunner.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"

namespace qbclient {

namespace {

// An empty variable counts as unset and falls back to the temp folder, which avoids a path at the
// file system's root.
std::string demoFolder() {
    if (const char* p = std::getenv("QB_PERSISTENT_DATA_PATH"); p && *p) return std::string(p) + "/battle-demo";
    return (std::filesystem::temp_directory_path() / "qb-battle-demo").string();
}

}  // namespace

void registerBattleDemoScene() {
    engine::SceneManager::registerScene("BattleDemo", [](const engine::Scene&) {
        engine::Log::error("BattleDemo: started as a scene; run it with qb-client --scene BattleDemo");
    });
}

int runBattleDemo(const BattleDemoOptions& demo) {
    BattleRunner::Options options;
    options.seed = demo.seed;
    options.step = demo.step;
    // Checked first, so a bad name returns before any mission data is prepared.
    if (!BattleRunner::parsePresentation(demo.presenters, options.presentation)) {
        engine::Log::error("BattleDemo: unknown presenters \"" + demo.presenters + "\" (null, real or instant)");
        return 2;
    }
    options.onTraceLine = [](const std::string& line) { std::cout << "BattleDemo: " << line << "\n"; };

    qbtest::SeededMission mission(demoFolder());
    mission.prepare(demo.seed);
    // The lobby the battle asks for at its end: a stand-in with nothing in it.
    engine::SceneManager::registerScene("LobbyScene", [](const engine::Scene&) {
        engine::Log::log("BattleDemo: the lobby (a stand-in) is loaded");
    });
    std::cout << "BattleDemo: seed " << demo.seed << ", step " << demo.step << " s, "
              << BattleRunner::presentationName(options.presentation) << " presenters\n";
    // Declared after the mission, so the runner is destroyed before it.
    BattleRunner runner(options);
    BattleRunner::Result r = runner.run(qbtest::SeededMission::start());
    if (!r.ok) {
        engine::Log::error("BattleDemo: the mission failed: " + r.error);
        return 1;
    }
    // Let the requested lobby load.
    for (int i = 0; i < 600 && engine::SceneManager::activeScene().name != "LobbyScene"; ++i)
        engine::Engine::step(options.step, options.step);
    // The figures were taken when the run returned, so the lobby wait's steps, 600 at most, are
    // not among the frames.
    std::cout << "BattleDemo: done (" << r.outcome << " after " << r.turnCount << " turns, team HP " << r.teamHp
              << ", " << r.frames << " frames, " << r.gameSeconds << " s of game time, " << r.ruleDraws
              << " rule draws)\n";
    return 0;
}

}  // namespace qbclient
