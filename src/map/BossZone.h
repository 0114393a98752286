#pragma once
// A boss zone of a mission map: the districts the boss moves between, the boss fight's
// progress (hit-point shares used up, failed guesses), the minions met when a guess
// fails, and the boss and minion fights' board layouts and dice limits.
//
// Every random choice here (where the boss escapes to, the minion formation, each
// minion) comes from the rules' stream: they decide the battles.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/MemberTable.h"
#include "foundation/Value.h"
#include "foundation/WeightPicker.h"

class DialogData;
class District;
class EnemyData;
class InGame_Enemy;
class Reward;

class BossZone {
public:
    using DialogList = std::vector<std::shared_ptr<DialogData>>;
    using MinionPicker = WeightPicker<std::shared_ptr<InGame_Enemy>>;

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
    // Minions by display size; none when the boss district has no minion pool.
    std::optional<std::map<int32_t, MinionPicker>> enemyWeightPickers;
    // Formations: one digit per position from 1, each a display size (0 for empty).
    std::optional<WeightPicker<std::string>> enemyFormatWeightPicker;
    std::optional<DialogList> enterBossZone_DialogDataList;  // none when the map has none
    std::optional<DialogList> bossKilled_DialogDataList;
    float boss_maxDicePercentage = 0;
    int32_t boss_two_ElementDice_limit = 0;
    int32_t boss_three_ElementDice_limit = 0;
    float boss_minion_maxDicePercentage = 0;
    int32_t boss_minion_two_ElementDice_limit = 0;
    int32_t boss_minion_three_ElementDice_limit = 0;

    // Fills the zone from its boss district and that district's object of the map data.
    // Throws on a "boss_hp_divide" that is missing or holds a piece that is not a number,
    // a "boss_position" that is not a number, or a minion pool entry without "_w" or "_v".
    void initWithDistrict(const std::shared_ptr<District>& source_d, const Value& districtData,
                          std::vector<std::shared_ptr<District>> bossZoneDistrictList,
                          const std::vector<std::shared_ptr<EnemyData>>& allEnemyData, const Value& allSkillDataDict);
    void initBossEnemyIdxFromBossPosition(const std::string& positionKey);
    void parsingBossMinionDict(const Value& minionDict, const std::vector<std::shared_ptr<EnemyData>>& allEnemyData,
                               const Value& allSkillDataDict);

    // The boss has been killed as many times as there are hit-point divisions.
    bool isBossDead() const { return bossGetKilledCount >= static_cast<int32_t>(bossHpDivideList.size()); }
    bool isStartedThisBossZone() const {
        return static_cast<int64_t>(bossGetKilledCount) + guessBossFailCount > 0;  // saved counts may be any value
    }
    bool containsDistrict(int32_t districtId) const;
    // The enemies of the next boss fight: a deep copy of the boss district's enemies in
    // which the boss's base hit points are its share for the current division (rounded
    // up), maximum and current following in proportion. The zone's own list is unchanged.
    // Meant while the boss is not dead; after that the last share is used.
    std::vector<std::shared_ptr<InGame_Enemy>> bossInGameEnemyListCopyWithDividedHp() const;
    // After a won fight in currentDistrict: the boss goes to one of that district's
    // neighbours inside the zone, chosen uniformly (one draw). Without such a neighbour
    // the error is logged and the boss stays where it is (no draw); the fight's district
    // is still the last guess.
    void bossMoveToNextRandomDistrict(const District& currentDistrict);
    // A minion fight: a weighted formation, then for each non-zero digit a weighted
    // minion of that size, each a fresh copy at its position. Throws on a formation
    // character that is not a digit. Without formations: logged, no enemies.
    std::vector<std::shared_ptr<InGame_Enemy>> GetRamdomMinionsEnemyDataList();
    // A weighted minion of this display size (one draw), or none when the pool has none.
    std::shared_ptr<InGame_Enemy> GetRandomMinionWithSize(int32_t displaySize) const;
    // Reads "boss_hp_divide" (shares as comma-separated text) of the boss district's
    // object; throws when it is missing or a share is not a number.
    void parsingBossHpDivide(const Value& districtData);

    static const MemberTable<BossZone>& members();
};
