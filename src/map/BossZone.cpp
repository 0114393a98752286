#include "map/BossZone.h"

#include "battle/InGame_Enemy.h"
#include "map/District.h"
#include "net/Reward.h"

bool BossZone::containsDistrict(int32_t districtId) const {
    for (const auto& d : bossZoneDistrictList)
        if (d && d->districtId == districtId) return true;
    return false;
}

const MemberTable<BossZone>& BossZone::members() {
    using C = BossZone;
    static const MemberTable<C> table =
        MemberTable<C>("BossZone")
            .field("currentBossDistrictId", &C::currentBossDistrictId)
            .field("previousGuessDistrictId", &C::previousGuessDistrictId)
            .field("bossGetKilledCount", &C::bossGetKilledCount)
            .field("guessBossFailCount", &C::guessBossFailCount)
            .field("fightingWithBoss", &C::fightingWithBoss)
            .field("firstTimeMeetThisBoss", &C::firstTimeMeetThisBoss)
            .field("displayAssetKey", &C::displayAssetKey)
            .field("bossZoneDistrictList", &C::bossZoneDistrictList)
            .field("bossRate", &C::bossRate)
            .field("bossZoneId", &C::bossZoneId)
            .field("minionsZoneId", &C::minionsZoneId)
            .field("bossGuessFailLimit", &C::bossGuessFailLimit)
            .field("bossHpDivideList", &C::bossHpDivideList)
            .field("bossReward", &C::bossReward)
            .field("bossInGameEnemyList", &C::bossInGameEnemyList)
            .field("bossEnemyDataIdx", &C::bossEnemyDataIdx)
            .field("enterBossZone_DialogDataList", &C::enterBossZone_DialogDataList)
            .field("bossKilled_DialogDataList", &C::bossKilled_DialogDataList)
            .field("boss_maxDicePercentage", &C::boss_maxDicePercentage)
            .field("boss_two_ElementDice_limit", &C::boss_two_ElementDice_limit)
            .field("boss_three_ElementDice_limit", &C::boss_three_ElementDice_limit)
            .field("boss_minion_maxDicePercentage", &C::boss_minion_maxDicePercentage)
            .field("boss_minion_two_ElementDice_limit", &C::boss_minion_two_ElementDice_limit)
            .field("boss_minion_three_ElementDice_limit", &C::boss_minion_three_ElementDice_limit);
    return table;
}
