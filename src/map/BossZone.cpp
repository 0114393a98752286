#include "map/BossZone.h"

#include <cmath>
#include <sstream>

#include "battle/InGame_Enemy.h"
#include "foundation/Clone.h"
#include "foundation/DebugHelper.h"
#include "foundation/ObjectExtensions.h"
#include "map/District.h"
#include "net/Reward.h"
#include "platform/engine/Random.h"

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

void BossZone::bossMoveToNextRandomDistrict(const District& currentDistrict) {
    std::vector<int32_t> candidates;
    for (int32_t id : currentDistrict.neighbourDistrictId)
        for (const auto& d : bossZoneDistrictList)
            if (d && d->districtId == id) {
                candidates.push_back(id);
                break;
            }
    if (candidates.empty()) {
        DebugHelper::LogError("BossZone Bug: not enough space for boss escape!");
        return;
    }
    int32_t picked = candidates[static_cast<size_t>(engine::Random::rules().range(0, static_cast<int>(candidates.size())))];
    DebugHelper::Log("NexBossDistrictId: " + std::to_string(picked));
    currentBossDistrictId = picked;
    previousGuessDistrictId = currentDistrict.districtId;
}
