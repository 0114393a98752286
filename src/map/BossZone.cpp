#include "map/BossZone.h"

#include <cmath>
#include <sstream>

#include "battle/InGame_Enemy.h"
#include "foundation/Clone.h"
#include "foundation/ObjectExtensions.h"
#include "map/District.h"
#include "net/Reward.h"

bool BossZone::containsDistrict(int32_t districtId) const {
    for (const auto& d : bossZoneDistrictList)
        if (d && d->districtId == districtId) return true;
    return false;
}

std::vector<std::shared_ptr<InGame_Enemy>> BossZone::bossInGameEnemyListCopyWithDividedHp() const {
    std::vector<std::shared_ptr<InGame_Enemy>> copy;
    copy.reserve(bossInGameEnemyList.size());
    for (const auto& e : bossInGameEnemyList) copy.push_back(Clone(e));
    if (bossEnemyDataIdx < 0 || bossEnemyDataIdx >= static_cast<int32_t>(copy.size()) || !copy[bossEnemyDataIdx])
        return copy;
    if (bossHpDivideList.empty()) return copy;
    size_t division = std::min<size_t>(static_cast<size_t>(std::max(bossGetKilledCount, 0)), bossHpDivideList.size() - 1);
    auto& boss = copy[bossEnemyDataIdx];
    boss->isBoss = true;
    // The product in single precision, as the shares are stored.
    float share = static_cast<float>(boss->hp_) * bossHpDivideList[division];
    boss->hp_ = static_cast<int32_t>(std::ceil(share));
    boss->updateHpMaxAndCurrent(true);
    return copy;
}

void BossZone::parsingBossHpDivide(const Value& districtData) {
    if (!districtData.is_object()) return;
    auto it = districtData.find("boss_hp_divide");
    if (it == districtData.end() || it->is_null()) return;
    bossHpDivideList.clear();
    std::string text = ObjectExtensions::ToString(*it);
    std::stringstream pieces(text);
    std::string piece;
    while (std::getline(pieces, piece, ',')) bossHpDivideList.push_back(ObjectExtensions::ToFloat(Value(piece)));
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
