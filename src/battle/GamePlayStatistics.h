#pragma once
// What the player did during one mission run (all its districts): dice and blocks cleared,
// enemies killed or put into states, chests, active skills, critical hits and damage. Sent
// as JSON with every game-end request; saved and restored with the run state.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "board/Element.h"
#include "foundation/MemberTable.h"
#include "foundation/OrderedMap.h"

class GamePlayStatistics {
public:
    OrderedMap<int32_t, int32_t> dice_clear;                // element code -> dice
    OrderedMap<int32_t, int32_t> multi_element_dice_clear;  // 2 or 3 -> dice
    OrderedMap<int32_t, OrderedMap<int32_t, int32_t>> connect_dice_clear;  // element code -> size -> blocks
    OrderedMap<int32_t, int32_t> enemy_kill;                // enemy id -> kills
    int32_t enemy_exhaust = 0;
    int32_t enemy_poison = 0;
    int32_t enemy_stun = 0;
    int32_t chest_open = 0;
    int32_t active_skill_use = 0;
    int32_t critical_trigger = 0;
    int32_t max_connect_block_clear = 0;
    int64_t cumulative_damage = 0;
    OrderedMap<int32_t, int32_t> total_damage;  // damage level -> 1, highest first

    static const std::vector<int32_t>& damageLevelList();

    void diceClear(Element::Type type, int32_t sum);
    void multiElementDiceClear(int32_t numOfElement, int32_t sum);
    void connectDiceClear(Element::Type type, int32_t blockCount, int32_t sum);
    void enemyKill(int32_t enemy_id, int32_t sum);
    // Marks every damage level strictly below the best single-turn damage.
    void countTotalDamage(int32_t totalDamage);
    void reset();
    // The server's text: every value as a decimal string; the cumulative damage with its
    // check value (SHA-1 of the total's text and the request-signing salt).
    std::string ToJson() const;

    static const MemberTable<GamePlayStatistics>& members();
};
