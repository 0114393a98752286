#pragma once
// The seeded mission of the headless battle runner, set up whole for a tool or a
// benchmark (no GoogleTest): a loopback game server answering the mission, the content
// written under a folder, the client's settings pointed at the server.
//
//     qbtest::SeededMission mission(folder);
//     mission.prepare(7);                     // fresh engine, store, content, replies
//     BattleRunner runner(options);
//     BattleRunner::Result r = runner.run(mission.start());
#include <cstdint>
#include <memory>
#include <string>

#include "battle/BattleRunner.h"

namespace qbtest {

class BattleFixture;
class GameServer;

class SeededMission {
public:
    explicit SeededMission(std::string folder);
    ~SeededMission();
    SeededMission(const SeededMission&) = delete;
    SeededMission& operator=(const SeededMission&) = delete;

    // The player's team: the seeded strong one, the weak one (loses), or the strong one with
    // a twentieth of its attack (wins a long mission).
    enum class Team { Strong, Weak, LowAttack };

    // A fresh engine (settings, scenes, objects), model store and loading overlay; the
    // persistent data under the folder; the content; the server's replies for the seed.
    void prepare(uint32_t seed, bool weakTeam = false);
    void prepare(uint32_t seed, Team team);
    // A new start of the application: no pending save, a fresh engine, model store and
    // loading overlay, and the persistent data and cache under the folder (the engine's reset
    // puts shared default folders back, which tests running at the same time would share).
    static void restartApplication(const std::string& folder);
    // The player and the mission as the runner takes them.
    static BattleRunner::Start start(int credit = 100);
    GameServer& server() { return *server_; }

private:
    std::string folder_;
    std::unique_ptr<GameServer> server_;
    std::unique_ptr<BattleFixture> fixture_;
};

}  // namespace qbtest
