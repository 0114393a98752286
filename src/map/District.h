#pragma once
// One district (node) of a mission map's graph, as the game-start reply's map data gives
// it: its kind, neighbours, rewards, the fight's enemies and board limits, and what
// arriving there does.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/MemberTable.h"
#include "foundation/Value.h"

class EnemyData;
class InGame_Enemy;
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

    std::shared_ptr<Reward> districtReward;
    std::shared_ptr<Reward> chestReward;
    float maxDicePercentage = 0;    // share of the active cells that may hold a die
    int32_t two_ElementDice_limit = 0;  // 0 or less: no two-element dice
    int32_t three_ElementDice_limit = 0;
    int32_t districtId = 0;
    DistrictType type = DistrictType::vacant;
    std::vector<int32_t> neighbourDistrictId;  // in the map data's order
    int32_t zone_id = 0;
    std::optional<std::vector<std::shared_ptr<InGame_Enemy>>> inGameEnemyList;
    int32_t coinChanged = 0;
    float hpChangedPercentage = 0;
    int32_t activeSkillCDMinus = 0;
    int32_t display_enemy_id = 0;
    int32_t display_item_id = 0;
    std::string ground_image;
    int32_t ground_imageCenterX = 0;
    int32_t ground_imageCenterY = 0;

    // Fills the district from its object; throws on a missing required key or a value that
    // does not convert.
    void parsingJsonData(const Value& districtData, const std::vector<std::shared_ptr<EnemyData>>& allEnemyData,
                         const Value& allSkillDataDict);
    // The district's "enemy" object and its boss minion "pool" list, each none when absent.
    // A map key that gives the share of a board's active cells that may hold a die: a number
    // from 0 to 1. Any other value (1e9 dice on a board, a negative share) leaves a board that
    // cannot be played, so it is a content error (FormatException naming the key).
    static float readDiceShare(const Value& value, const char* key);
    static void tryGetTempEnemyDictAndPoolList(const Value& districtData, std::optional<Value>& tempEnemyDict,
                                               std::optional<Value>& poolList);

    static const MemberTable<District>& members();
};
