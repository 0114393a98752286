#pragma once
// A boss zone of a mission map: the districts the boss moves between, the boss fight's
// progress (hit-point shares used up, failed guesses) and the boss and minion fights'
// board layouts and dice limits.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/MemberTable.h"
#include "foundation/Value.h"

class District;
class InGame_Enemy;
class Reward;

class BossZone {
public:
    int32_t currentBossDistrictId = 0;
    int32_t previousGuessDistrictId = 0;
    int32_t bossGetKilledCount = 0;
    int32_t guessBossFailCount = 0;
    bool fightingWithBoss = false;
    bool firstTimeMeetThisBoss = true;
    std::string displayAssetKey;
    std::vector<std::shared_ptr<District>> bossZoneDistrictList;  // boss district first
    int32_t bossRate = 0;
    int32_t bossZoneId = 0;
    int32_t minionsZoneId = 0;
    int32_t bossGuessFailLimit = 0;
    std::vector<float> bossHpDivideList;
    std::shared_ptr<Reward> bossReward;
    std::vector<std::shared_ptr<InGame_Enemy>> bossInGameEnemyList;
    int32_t bossEnemyDataIdx = 0;
    std::shared_ptr<Value> enterBossZone_DialogDataList;  // dialog rows; none when the map has none
    std::shared_ptr<Value> bossKilled_DialogDataList;
    float boss_maxDicePercentage = 0;
    int32_t boss_two_ElementDice_limit = 0;
    int32_t boss_three_ElementDice_limit = 0;
    float boss_minion_maxDicePercentage = 0;
    int32_t boss_minion_two_ElementDice_limit = 0;
    int32_t boss_minion_three_ElementDice_limit = 0;

    // The boss has been killed as many times as there are hit-point divisions.
    bool isBossDead() const { return bossGetKilledCount >= static_cast<int32_t>(bossHpDivideList.size()); }
    bool containsDistrict(int32_t districtId) const;
    // The enemies of the next boss fight: a deep copy of the boss district's enemies in
    // which the boss's base hit points are its share for the current division (rounded
    // up), maximum and current following in proportion. The zone's own list is unchanged.
    // Meant while the boss is not dead; after that the last share is used.
    std::vector<std::shared_ptr<InGame_Enemy>> bossInGameEnemyListCopyWithDividedHp() const;
    // Reads "boss_hp_divide" (shares as comma-separated text) of the boss district's
    // object, when present; throws on a share that is not a number.
    void parsingBossHpDivide(const Value& districtData);
    // The boss escapes after a won fight in the zone: to a zone district neighbouring the
    // fight's district, picked uniformly from the rules' stream (it may be the boss's
    // former district). Without such a neighbour the error is logged and the boss stays.
    void bossMoveToNextRandomDistrict(const District& currentDistrict);

    static const MemberTable<BossZone>& members();
};
