#pragma once
// The districts a map's boss moves between, and the boss fight's progress.
#include <cstdint>
#include <memory>
#include <vector>

class District;
class Reward;

class BossZone {
public:
    std::vector<std::shared_ptr<District>> bossZoneDistrictList;  // ordered
    std::vector<float> bossHpDivideList;
    bool fightingWithBoss = false;
    int32_t guessBossFailCount = 0;
    int32_t bossGetKilledCount = 0;
    std::shared_ptr<Reward> bossReward;

    // The boss has been killed as many times as there are hit-point divisions.
    bool isBossDead() const { return bossGetKilledCount >= static_cast<int32_t>(bossHpDivideList.size()); }
};
