#pragma once
// The battle demo "BattleDemo": the seeded mission of the battle fixture, played to its
// end by the headless battle runner against a loopback game server in this process, one
// trace line per turn, then "BattleDemo: done". It runs in the runner's own frame loop
// (fixed game-time steps), so main starts it instead of loading it as a scene.
#include <cstdint>
#include <string>

namespace qbclient {

void registerBattleDemoScene();

struct BattleDemoOptions {
    uint32_t seed = 1;
    float step = 1.0f / 60.0f;
    std::string presenters = "null";  // null, real or instant
};
// The exit code: 0 when the mission reached the lobby, 1 otherwise.
int runBattleDemo(const BattleDemoOptions& options);

}  // namespace qbclient
