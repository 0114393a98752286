#pragma once
// One district of a mission map's graph, as the game-start reply's map data gives it.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/Value.h"

class Reward;

class District {
public:
    enum class DistrictType : int32_t {
        vacant = 0,
        start = 1,
        end = 2,
        battle_1 = 3,
        battle_2 = 4,
        coin_add = 5,
        hp_add = 6,
        hp_minus = 7,
        status_trap = 8,
        activeSkillCountdown_minus = 9,
        chest = 10,
        boss = 11,
        next = 12,
        bosszone = 13,
        activeSkillCountdown_add = 14
    };

    int32_t districtId = 0;
    DistrictType type = DistrictType::vacant;
    std::vector<int32_t> neighbourDistrictId;  // in the map data's order
    std::shared_ptr<Reward> districtReward;
    Value inGameEnemyList = Value::array();  // the battle's enemies, filled by the battle's share
};
