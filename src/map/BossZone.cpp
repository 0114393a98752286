/*
 * Builds a boss zone from map data, then supplies its fights and moves its boss. Setup reads the
 * boss district's enemies, hit-point shares, reward, minion pool and dice limits into the zone's
 * fields. A boss fight then takes copied enemies with one share applied, selected by the count of
 * boss kills, and a won fight sends the boss to a neighbour inside the zone. Minion fights draw a
 * formation and then fill its digits from pickers grouped by display size. The zone's enemies are
 * shared with the district, so fights work on clones.
 */
#include "map/BossZone.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "battle/InGame_Enemy.h"
#include "foundation/Clone.h"
#include "foundation/DebugHelper.h"
#include "foundation/DialogData.h"
#include "foundation/EnemyData.h"
#include "foundation/Exceptions.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/QB_Setting.h"
#include "map/District.h"
#include "net/Reward.h"
#include "platform/engine/Random.h"

namespace {

// A value that is not an object, a missing key and a JSON null all give a null pointer, so an
// explicit null in the data keeps the field's default. The result points into dict and is valid
// only as long as dict is.
const Value* optionalKey(const Value& dict, const char* key) {
    if (!dict.is_object()) return nullptr;
    auto it = dict.find(key);
    return it == dict.end() || it->is_null() ? nullptr : &*it;
}

const Value& requiredKey(const Value& dict, const char* key, const char* what) {
    const Value* v = optionalKey(dict, key);
    if (!v) throw KeyNotFoundException(std::string(what) + " lacks \"" + key + "\".");
    return *v;
}

// Each limit is written only when its own key is present. For {"3": 2} three becomes 2 and two
// keeps the value it had, which is 0 in a new zone.
void readColorDiceMax(const Value& d, const char* key, int32_t& two, int32_t& three) {
    const Value* v = optionalKey(d, key);
    if (!v || !v->is_object()) return;
    if (const Value* t = optionalKey(*v, "2")) two = ObjectExtensions::ToInt(*t);
    if (const Value* t = optionalKey(*v, "3")) three = ObjectExtensions::ToInt(*t);
}

// The first row with this id wins, and null rows are skipped.
std::shared_ptr<EnemyData> enemyRowOf(const std::vector<std::shared_ptr<EnemyData>>& rows, int32_t enemyId) {
    for (const auto& e : rows)
        if (e && e->enemy_id == enemyId) return e;
    return nullptr;
}

}  // namespace

bool BossZone::containsDistrict(int32_t districtId) const {
    for (const auto& d : bossZoneDistrictList)
        if (d && d->districtId == districtId) return true;
    return false;
}

// The order of the steps matters: the enemies are loaded before the boss position is looked up
// among them, and the shares and districts are both in place before their counts are compared. An
// exception partway leaves the fields read so far filled in.
void BossZone::initWithDistrict(const std::shared_ptr<District>& source_d, const Value& districtData,
                                std::vector<std::shared_ptr<District>> districtList,
                                const std::vector<std::shared_ptr<EnemyData>>& allEnemyData,
                                const Value& allSkillDataDict) {
    using OE = ObjectExtensions;
    if (!source_d) throw ArgumentNullException("source_d");
    currentBossDistrictId = source_d->districtId;
    // The list is a new vector, but its pointers are the district's own enemies. A change to one
    // of them would show in the district too.
    bossInGameEnemyList = source_d->inGameEnemyList ? *source_d->inGameEnemyList
                                                    : std::vector<std::shared_ptr<InGame_Enemy>>{};
    // Without this key bossEnemyDataIdx keeps its value, 0 in a new zone, so the first enemy is
    // the boss.
    if (const Value* v = optionalKey(districtData, "boss_position")) initBossEnemyIdxFromBossPosition(OE::ToString(*v));

    // The fallback is set first, so it remains when no enemy has the district's display id.
    displayAssetKey = QB_Setting::unknownHero_assetKey;
    for (const auto& e : bossInGameEnemyList)
        if (e && e->enemy_id == source_d->display_enemy_id) {
            displayAssetKey = e->asset_key;
            break;
        }

    if (const Value* v = optionalKey(districtData, "boss_rate")) bossRate = OE::ToInt(*v);
    if (const Value* v = optionalKey(districtData, "boss_zone_id")) bossZoneId = OE::ToInt(*v);
    if (const Value* v = optionalKey(districtData, "boss_minion_zone_id")) minionsZoneId = OE::ToInt(*v);
    if (const Value* v = optionalKey(districtData, "boss_fail_retry")) bossGuessFailLimit = OE::ToInt(*v);
    // Unlike the optional keys around it, the hit-point shares are required, and this call throws
    // without them.
    parsingBossHpDivide(districtData);
    // The reward gets its own copy of the data, so it does not depend on how long districtData
    // lives.
    if (const Value* v = optionalKey(districtData, "boss_reward")) bossReward = std::make_shared<Reward>(std::make_shared<Value>(*v));
    if (const Value* v = optionalKey(districtData, "boss_minion_pool")) parsingBossMinionDict(*v, allEnemyData, allSkillDataDict);

    if (const Value* v = optionalKey(districtData, "boss_total_dice_max"))
        boss_maxDicePercentage = District::readDiceShare(*v, "boss_total_dice_max");
    if (const Value* v = optionalKey(districtData, "boss_minion_total_dice_max"))
        boss_minion_maxDicePercentage = District::readDiceShare(*v, "boss_minion_total_dice_max");
    readColorDiceMax(districtData, "boss_color_dice_max", boss_two_ElementDice_limit, boss_three_ElementDice_limit);
    readColorDiceMax(districtData, "boss_minion_color_dice_max", boss_minion_two_ElementDice_limit,
                     boss_minion_three_ElementDice_limit);

    bossZoneDistrictList = std::move(districtList);
    // With several shares the boss outlives its first defeat, yet a zone of one district gives it
    // nowhere to escape to. This is only logged and the zone is kept.
    if (bossHpDivideList.size() > 1 && bossZoneDistrictList.size() <= 1)
        DebugHelper::LogError("Data Error: boss hp divide count > bossZone size");
}

// Turns a board position into an index of the enemy list. With enemies at positions 2 and 4, "4"
// gives index 1. A position nobody holds, such as "5", is logged and gives index 0.
void BossZone::initBossEnemyIdxFromBossPosition(const std::string& positionKey) {
    const int32_t position = ObjectExtensions::ToInt(Value(positionKey));
    int32_t idx = -1;
    for (size_t i = 0; i < bossInGameEnemyList.size(); ++i) {
        const auto& e = bossInGameEnemyList[i];
        if (e && static_cast<int32_t>(e->pos) == position) {
            idx = static_cast<int32_t>(i);
            break;
        }
    }
    if (idx == -1) {
        DebugHelper::LogError("Boss Idx == -1. Maybe position key not valid: " + positionKey);
        idx = 0;
    }
    bossEnemyDataIdx = idx;
}

// The pool and the formations are read independently. Each picker is created only when its key is
// present, so an absent key leaves the optional empty, while an empty list gives a picker with
// nothing in it. The drawing methods check for both.
void BossZone::parsingBossMinionDict(const Value& minionDict, const std::vector<std::shared_ptr<EnemyData>>& allEnemyData,
                                     const Value& allSkillDataDict) {
    using OE = ObjectExtensions;
    if (!minionDict.is_object()) throw FormatException("\"boss_minion_pool\" is not an object.");
    if (const Value* pool = optionalKey(minionDict, "pool")) {
        if (!pool->is_array()) throw FormatException("The boss minion \"pool\" is not a list.");
        enemyWeightPickers.emplace();
        for (const auto& entry : *pool) {
            const int32_t weight = OE::ToInt(requiredKey(entry, "_w", "A boss minion entry"));
            const Value& enemy = requiredKey(entry, "_v", "A boss minion entry");
            const int32_t enemyId = OE::ToInt(requiredKey(enemy, "enemy_id", "A boss minion"));
            auto row = enemyRowOf(allEnemyData, enemyId);
            if (!row) throw KeyNotFoundException("The boss minion " + std::to_string(enemyId) + " has no content row.");
            // The minion is built from its content row and its own entry, with an empty position
            // text, because a formation assigns the position later.
            auto minion = InGame_Enemy::createFrom(*row, enemy, "", allSkillDataDict);
            (*enemyWeightPickers)[minion->display_size].Add(weight, minion);
        }
    }
    if (const Value* formats = optionalKey(minionDict, "enemy_format")) {
        if (!formats->is_array()) throw FormatException("The boss minion \"enemy_format\" is not a list.");
        enemyFormatWeightPicker.emplace();
        for (const auto& entry : *formats) {
            const int32_t weight = OE::ToInt(requiredKey(entry, "_w", "A minion formation"));
            enemyFormatWeightPicker->Add(weight, OE::ToString(requiredKey(entry, "_v", "A minion formation")));
        }
    }
}

// Every call starts again from the zone's full hit points, so the shares do not compound. A boss
// of 1000 with shares 0.5, 0.3 and 0.2 fights with 500, then 300, then 200.
std::vector<std::shared_ptr<InGame_Enemy>> BossZone::bossInGameEnemyListCopyWithDividedHp() const {
    std::vector<std::shared_ptr<InGame_Enemy>> copy;
    copy.reserve(bossInGameEnemyList.size());
    for (const auto& e : bossInGameEnemyList) copy.push_back(Clone(e));
    // An index outside the list, or one that names a null entry, returns the plain copies with no
    // enemy marked as boss here.
    if (bossEnemyDataIdx < 0 || bossEnemyDataIdx >= static_cast<int32_t>(copy.size()) || !copy[bossEnemyDataIdx])
        return copy;
    if (bossHpDivideList.empty()) return copy;
    // The kill count is held to a valid share: with three shares, 0 kills gives index 0, 3 kills
    // gives index 2 and a negative count gives index 0. The empty list has to be ruled out before
    // this line, since size() - 1 would wrap round.
    size_t division = std::min<size_t>(static_cast<size_t>(std::max(bossGetKilledCount, 0)), bossHpDivideList.size() - 1);
    auto& boss = copy[bossEnemyDataIdx];
    boss->isBoss = true;
    // The product in single precision, as the shares are stored, rounded up and held within
    // 32 bits as the battle model holds every product.
    float share = static_cast<float>(boss->hp_) * bossHpDivideList[division];
    boss->hp_ = InGame_Character::roundToInt(std::ceil(share));
    // This follows the change of hp_ because the maximum and current values are derived from it.
    boss->updateHpMaxAndCurrent(true);
    return copy;
}

// Candidates keep the neighbour order of the map data, so a given draw always names the same
// district for the same data. Neighbours 11, 99, 12 and 1 in a zone of 10, 11, 13 and 12 leave the
// candidates 11 and 12.
void BossZone::bossMoveToNextRandomDistrict(const District& currentDistrict) {
    std::vector<int32_t> candidates;
    for (int32_t id : currentDistrict.neighbourDistrictId)
        if (containsDistrict(id)) candidates.push_back(id);
    if (candidates.empty()) {
        // Zone data gives every zone district a zone neighbour; should one lack it, the
        // boss stays where it stands rather than leaving the zone, and the fight's
        // district still counts as the last guess (the walk offers guesses from there).
        DebugHelper::LogError("BossZone Bug: not enough space for boss escape!");
        previousGuessDistrictId = currentDistrict.districtId;
        return;
    }
    const int i = engine::Random::rules().range(0, static_cast<int>(candidates.size()));
    // The clamp keeps the index inside the list whatever number the generator returns.
    const int32_t next = candidates[static_cast<size_t>(std::clamp(i, 0, static_cast<int>(candidates.size()) - 1))];
    DebugHelper::Log("NexBossDistrictId: " + std::to_string(next));
    currentBossDistrictId = next;
    previousGuessDistrictId = currentDistrict.districtId;
}

// The result is the pool's own object, not a copy, so a caller must clone it before a fight
// changes it.
std::shared_ptr<InGame_Enemy> BossZone::GetRandomMinionWithSize(int32_t displaySize) const {
    if (!enemyWeightPickers) return nullptr;
    auto it = enemyWeightPickers->find(displaySize);
    if (it == enemyWeightPickers->end() || it->second.weightedElements.empty()) return nullptr;
    return it->second.GetRandomElement();
}

// The digit at index i fills position i + 1. "10201" puts a size 1 minion at 1, a size 2 at 3 and
// a size 1 at 5. A zero, or a size the pool lacks, leaves its position empty and takes no draw.
std::vector<std::shared_ptr<InGame_Enemy>> BossZone::GetRamdomMinionsEnemyDataList() {
    std::vector<std::shared_ptr<InGame_Enemy>> result;
    if (!enemyFormatWeightPicker || enemyFormatWeightPicker->weightedElements.empty()) {
        DebugHelper::LogError("BossZone " + std::to_string(currentBossDistrictId) + ": no minion formation to pick from.");
        return result;
    }
    const std::string formation = enemyFormatWeightPicker->GetRandomElement();
    DebugHelper::Log("Random Minion Format: " + formation);
    for (size_t i = 0; i < formation.size(); ++i) {
        const char c = formation[i];
        if (c < '0' || c > '9')
            throw FormatException("The minion formation \"" + formation + "\" holds a character that is not a digit.");
        const int32_t size = c - '0';
        if (size == 0) continue;
        auto minion = GetRandomMinionWithSize(size);
        if (!minion) continue;
        // The position is set before cloning so that the copy carries it. Only the clone enters
        // the list, so the same minion drawn twice becomes two separate enemies.
        minion->pos = static_cast<InGame_Character::Enemy_Pos>(static_cast<int32_t>(i) + 1);
        result.push_back(Clone(minion));
    }
    return result;
}

// Splits the text at commas into one share per boss fight, replacing earlier shares. "0.5,0.3,0.2"
// therefore makes a boss that must be beaten three times.
void BossZone::parsingBossHpDivide(const Value& districtData) {
    const Value& shares = requiredKey(districtData, "boss_hp_divide", "A boss district");
    bossHpDivideList.clear();
    std::string text = ObjectExtensions::ToString(shares);
    std::stringstream pieces(text);
    std::string piece;
    while (std::getline(pieces, piece, ',')) {
        const float s = ObjectExtensions::ToFloat(Value(piece));
        // A share of none or less leaves a boss dead before its fight, a share beyond any
        // float a boss no hit can reach: the zone could not be played.
        if (!(s > 0.0f && std::isfinite(s)))
            throw FormatException("A boss district's \"boss_hp_divide\" share \"" + piece + "\" is not a positive number.");
        bossHpDivideList.push_back(s);
    }
    // Empty text yields no piece and so never reaches the check in the loop. An empty list would
    // make isBossDead() true with no kill at all.
    if (bossHpDivideList.empty()) throw FormatException("A boss district's \"boss_hp_divide\" holds no share.");
}

// The table is built once, on the first call, and shared afterwards. Every data member of the zone
// has an entry, so a new member needs one too if it is to be kept with the others.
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
            .field("enemyWeightPickers", &C::enemyWeightPickers)
            .field("enemyFormatWeightPicker", &C::enemyFormatWeightPicker)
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
