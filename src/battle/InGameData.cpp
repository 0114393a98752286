/*
 * Answers questions about a running mission and keeps its running totals. The lookups scan the
 * hero and enemy lists or the route afresh at each call, so they follow changes to health or
 * district at once. Damage flows in two steps: hits add to the turn's and the run's totals, then
 * closing the round compares the turn with the best so far, copies the run's total to the
 * statistics and clears the turn. The reward summary and the member table read the same fields.
 */
#include "battle/InGameData.h"

#include <algorithm>
#include <cstdint>

#include "foundation/LocalSettingData.h"
#include "net/InfoController.h"

// The first hero in list order marked as leader is returned, or null when there is none, so
// callers must check the result.
std::shared_ptr<InGame_Hero> InGameData::leaderHero() const {
    for (const auto& h : inGameHeroList)
        if (h && h->pos == InGame_Character::Hero_Pos::Leader) return h;
    return nullptr;
}

// The result is a new vector in the original order that shares the enemy objects: removing an
// entry from it leaves the run's list alone, but changing an enemy changes the run's own.
std::vector<std::shared_ptr<InGame_Enemy>> InGameData::allAlivesInGameEnemyList() const {
    std::vector<std::shared_ptr<InGame_Enemy>> out;
    for (const auto& e : inGameEnemyList)
        if (e && e->currentHp() > 0) out.push_back(e);
    return out;
}

// Health is not checked, so a dead boss is still found. The dialog test below depends on that,
// since it asks for a boss whose health has run out.
std::shared_ptr<InGame_Enemy> InGameData::bossEnemyData() const {
    for (const auto& e : inGameEnemyList)
        if (e && e->isBoss) return e;
    return nullptr;
}

bool InGameData::ifBossGetkilledDialogShouldShow() const {
    if (!currentBossZone || !currentBossZone->fightingWithBoss) return false;
    auto boss = bossEnemyData();
    if (!boss || boss->currentHp() >= 1) return false;
    // The boss's health comes in parts, and the dialog waits for the last one. With three entries
    // in the list, counts 0 and 1 give 1 and 2, both below 3, so the answer is no; count 2 gives 3
    // and passes. Widening to 64 bits keeps the addition from overflowing and avoids comparing
    // signed with unsigned.
    if (static_cast<int64_t>(currentBossZone->bossGetKilledCount) + 1 <
        static_cast<int64_t>(currentBossZone->bossHpDivideList.size()))
        return false;
    if (skipped_dialog) return false;
    const auto& dialogs = currentBossZone->bossKilled_DialogDataList;
    return dialogs.has_value();
}

// Districts are looked up by their id written as text, so id 12 is asked for as "12". Without a
// map the answer is null.
std::shared_ptr<District> InGameData::getCurrentDistrict() const {
    return map ? map->GetDistrict(std::to_string(currentDistrictId)) : nullptr;
}

std::shared_ptr<District> InGameData::getNextDistrict() const {
    if (battleRoute.size() <= 1) return nullptr;
    // The search stops at the first match. For the route 3, 5, 8 the district after 5 is 8, and
    // after 8 there is none; an id listed twice continues from its first place.
    auto it = std::find(battleRoute.begin(), battleRoute.end(), currentDistrictId);
    if (it == battleRoute.end() || it + 1 == battleRoute.end()) return nullptr;
    return map ? map->GetDistrict(std::to_string(*(it + 1))) : nullptr;
}

void InGameData::recordTotalDamage(int32_t damage) {
    // The sum is made in 64 bits and then clamped, because a signed 32-bit overflow would be
    // undefined. A turn at 2147483600 that takes 100 more stops at 2147483647, while the run's
    // total below still receives the full 100.
    int64_t turn = static_cast<int64_t>(totalDamageInOneTurn) + damage;
    totalDamageInOneTurn = static_cast<int32_t>(std::clamp<int64_t>(turn, INT32_MIN, INT32_MAX));
    // A saved total may sit at either end of its range: it stays there.
    if (damage > 0 ? cumulativeDamage > INT64_MAX - damage : cumulativeDamage < INT64_MIN - damage)
        cumulativeDamage = damage > 0 ? INT64_MAX : INT64_MIN;
    else
        cumulativeDamage += damage;
}

void InGameData::updateDamageRecords() {
    // The pointer can be empty, for instance if it was cleared from outside, and the lines below
    // write through it.
    if (!statistics) statistics = std::make_shared<GamePlayStatistics>();
    // Only a strictly higher turn counts, so equalling the best does not count it again. With a
    // best of 300, a turn of 500 becomes the new best and is passed on once; a later turn of 500
    // changes nothing.
    if (totalDamageInOneTurn > highest_totalDamageInOneTurn) {
        highest_totalDamageInOneTurn = totalDamageInOneTurn;
        statistics->countTotalDamage(highest_totalDamageInOneTurn);
    }
    // This is assigned, not added: the run's total already contains the earlier rounds, and adding
    // it each round would count them again.
    statistics->cumulative_damage = cumulativeDamage;
    // The reset has to come after the comparison, otherwise the round's damage would be lost
    // before it could become a record.
    totalDamageInOneTurn = 0;
}

// A new reward is built at each call from the run's fields, and parts that are not set are
// skipped.
std::shared_ptr<Reward> InGameData::getGainedReward() const {
    auto reward = std::make_shared<Reward>();
    (*reward->rewardDict)[Reward::kCoin] = coinsCount;
    if (allDistrictGainedReward) reward->addReward(allDistrictGainedReward);
    if (allChestGainedReward) reward->addReward(allChestGainedReward);
    if (map && map->mapReward) reward->addReward(map->mapReward);
    // Until a skill has been used there is no dictionary, and this step then adds no experience
    // entry.
    if (heroActiveSkillUsedCountDict) {
        // Without the settings the multiplier stays 0: the heroes are still listed, each with 0
        // experience.
        int multiplier = 0;
        if (auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>())
            multiplier = settings->heroSkillExpMultiplier;
        Value exp = Value::object();
        for (const auto& [hero, count] : *heroActiveSkillUsedCountDict) {
            // The friend's hero is left out, so its skill uses earn no experience here.
            if (!hero || hero->pos == InGame_Character::Hero_Pos::Friend) continue;
            // Entries are keyed by the user's hero id as text. Three uses at a multiplier of 10
            // give 30; the product is made in 64 bits so that large counts do not overflow.
            exp[std::to_string(hero->userHeroId)] = static_cast<int64_t>(count) * multiplier;
        }
        (*reward->rewardDict)[Reward::kHeroActiveSkillExp] = std::move(exp);
    }
    return reward;
}

std::string InGameData::getAllCharacterStatusString(bool includeEnemy) const {
    std::string out = "*******\nAll Characters Status:\n";
    for (const auto& h : inGameHeroList)
        if (h) out += h->getStatusString() + "\n";
    // Heroes are listed even at 0 health, but enemies only while alive.
    if (includeEnemy)
        for (const auto& e : allAlivesInGameEnemyList()) out += e->getStatusString() + "\n";
    return out + "*******\n";
}

std::string InGameData::getAllCharacterDetailString(bool includeEnemy) const {
    std::string out = "################\nAll Characters Detail:\n";
    for (const auto& h : inGameHeroList)
        if (h) out += h->getDetailString() + "\n";
    if (includeEnemy)
        for (const auto& e : allAlivesInGameEnemyList()) out += e->getDetailString() + "\n";
    return out + "################\n";
}

const MemberTable<InGameData>& InGameData::members() {
    using C = InGameData;
    // Built once, at the first call, and shared afterwards. Each text is the name its field is
    // known by, so a field added to the class stays out of the table until it gets a line here.
    static const MemberTable<C> table = MemberTable<C>("InGameData")
                                            .field("userGameId", &C::userGameId)
                                            .field("missionThemeType", &C::missionThemeType)
                                            .field("team_id", &C::team_id)
                                            .field("energy", &C::energy)
                                            .field("friendAccountId", &C::friendAccountId)
                                            .field("friendHeroId", &C::friendHeroId)
                                            .field("friendHeroLevel", &C::friendHeroLevel)
                                            .field("isInGameScene", &C::isInGameScene)
                                            .field("turnRewardCount", &C::turnRewardCount)
                                            .field("chipRewardCount", &C::chipRewardCount)
                                            .field("stoneRewardCount", &C::stoneRewardCount)
                                            .field("heroRewardCount", &C::heroRewardCount)
                                            .field("coinsCount", &C::coinsCount)
                                            .field("inGameHeroList", &C::inGameHeroList)
                                            .field("inGameEnemyList", &C::inGameEnemyList)
                                            .field("lastTimeCriticalHeroCount", &C::lastTimeCriticalHeroCount)
                                            .field("map", &C::map)
                                            .field("currentDistrictId", &C::currentDistrictId)
                                            .field("exploratedDistrictIdList", &C::exploratedDistrictIdList)
                                            .field("keyCoor", &C::keyCoor)
                                            .field("isChestOpened", &C::isChestOpened)
                                            .field("chestOpenedList", &C::chestOpenedList)
                                            .field("currentBossZone", &C::currentBossZone)
                                            .field("serializableGridInfoDict", &C::serializableGridInfoDict)
                                            .field("globalSkillEffectData", &C::globalSkillEffectData)
                                            .field("currentTurn", &C::currentTurn)
                                            .field("totalTurn", &C::totalTurn)
                                            .field("firstTimeInMapScene", &C::firstTimeInMapScene)
                                            .field("firstTimeInGameScene", &C::firstTimeInGameScene)
                                            .field("skipped_dialog", &C::skipped_dialog)
                                            .field("mapSceneCharacterFacingLeft", &C::mapSceneCharacterFacingLeft)
                                            .field("bestComboBlockList", &C::bestComboBlockList)
                                            .field("best_oneElement_DiceCleared", &C::best_oneElement_DiceCleared)
                                            .field("best_twoElement_DiceCleared", &C::best_twoElement_DiceCleared)
                                            .field("best_threeElement_DiceCleared", &C::best_threeElement_DiceCleared)
                                            .field("cumulativeDamage", &C::cumulativeDamage)
                                            .field("totalDamageInOneTurn", &C::totalDamageInOneTurn)
                                            .field("highest_totalDamageInOneTurn", &C::highest_totalDamageInOneTurn)
                                            .field("continueRequireCredits", &C::continueRequireCredits)
                                            .field("allDistrictGainedReward", &C::allDistrictGainedReward)
                                            .field("allChestGainedReward", &C::allChestGainedReward)
                                            .field("heroActiveSkillUsedCountDict", &C::heroActiveSkillUsedCountDict)
                                            .field("autoMode", &C::autoMode)
                                            .field("usedAutoMode", &C::usedAutoMode)
                                            .field("statistics", &C::statistics)
                                            .field("battleRoute", &C::battleRoute);
    return table;
}
