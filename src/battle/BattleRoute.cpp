/*
 * Turns a map's district graph into the ordered list of district ids for a run, and prepares the
 * run state for the battle in a district. The route is the walk from the start district, then
 * possibly a chest, the boss zone's districts and the end district. setDistrict stores the current
 * district id and picks a callback by district type; goBattle and goBossBattle look the district
 * up by that id, so it must be set before they run.
 */
#include "battle/BattleRoute.h"

#include <algorithm>
#include <deque>

#include "battle/InGameData.h"
#include "foundation/DebugHelper.h"
#include "foundation/LocalSettingData.h"
#include "foundation/QB_Setting.h"
#include "map/BossZone.h"
#include "map/District.h"
#include "map/Map.h"
#include "net/InfoController.h"
#include "platform/engine/Random.h"

namespace {

using Type = District::DistrictType;

std::shared_ptr<District> firstOfType(const Map& map, Type type) {
    for (const auto& [key, district] : map.districtDict)
        if (district && district->type == type) return district;
    return nullptr;
}

// The walk passes through districts of other types without listing them; chest, boss zone and end
// are added afterwards, each at its own place.
bool keptOnRoute(Type type) { return type == Type::start || type == Type::battle_1 || type == Type::battle_2; }

}  // namespace

// An empty result means the map can be used. generateBattleRoute relies on these checks when it
// dereferences the end district and indexes the zone's districts by division: 2 districts for 3
// divisions are refused, while 4 for 3 pass.
std::string BattleRoute::unusableMapReason(const Map& map) {
    if (!map.GetDistrict(std::to_string(map.start_district_id)))
        return "the map has no district under its start id " + std::to_string(map.start_district_id);
    if (!firstOfType(map, Type::end)) return "the map has no end district";
    for (const auto& zone : map.bossZoneList) {
        if (!zone) continue;
        if (zone->bossZoneDistrictList.size() < zone->bossHpDivideList.size())
            return "a boss zone has " + std::to_string(zone->bossZoneDistrictList.size()) + " districts for " +
                   std::to_string(zone->bossHpDivideList.size()) + " hit-point divisions";
    }
    return {};
}

std::shared_ptr<BossZone> BattleRoute::bossZoneOf(const Map& map, int32_t districtId) {
    for (const auto& zone : map.bossZoneList)
        if (zone && zone->containsDistrict(districtId)) return zone;
    return nullptr;
}

std::vector<int32_t> BattleRoute::generateBattleRoute(const InGameData& inGameData, bool isTuto) {
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>(false);
    return generateBattleRoute(inGameData, isTuto, settings ? settings->mapChestChance : 0.0f);
}

std::vector<int32_t> BattleRoute::generateBattleRoute(const InGameData& inGameData, bool isTuto, float mapChestChance) {
    std::vector<int32_t> route;
    if (!inGameData.map) {
        DebugHelper::LogError("generateBattleRoute: the run has no map; no route");
        return route;
    }
    const Map& map = *inGameData.map;
    // A route that would end nowhere or walk nowhere would start a battle that cannot end.
    if (std::string why = unusableMapReason(map); !why.empty()) {
        DebugHelper::LogError("generateBattleRoute: no route for map " + std::to_string(map.map_id) + ": " + why);
        return route;
    }
    auto endDistrict = firstOfType(map, Type::end);
    auto chestDistrict = firstOfType(map, Type::chest);
    auto bossDistrict = firstOfType(map, Type::boss);

    std::deque<int32_t> queue{map.start_district_id};
    std::vector<int32_t> walked;
    auto isWalked = [&walked](int32_t id) { return std::find(walked.begin(), walked.end(), id) != walked.end(); };
    while (!queue.empty()) {
        int32_t id = queue.front();
        queue.pop_front();
        // An id can be queued more than once before it is walked. If 1 leads to 2 and 3, and both
        // lead to 4, then 4 is queued twice; the second copy is dropped here and the order is 1,
        // 2, 3, 4. This also ends the walk on maps with loops.
        if (isWalked(id)) continue;
        if (auto district = map.GetDistrict(std::to_string(id))) {
            if (keptOnRoute(district->type)) route.push_back(id);
            for (int32_t next : district->neighbourDistrictId)
                if (!isWalked(next)) queue.push_back(next);
        }
        // Ids without a district are marked too, so they are not looked up again.
        walked.push_back(id);
    }

    if (chestDistrict) {
        // Drawn before the tutorial check, so a tutorial run with a chest uses up a random number
        // as well.
        float v = engine::Random::value();
        if (isTuto) {
            route.push_back(chestDistrict->districtId);
        } else if (v < mapChestChance) {
            int n = static_cast<int>(route.size());
            int index = engine::Random::range(1, n);  // 1 when n is 1
            // The lower bound of 1 keeps the first district in front: index 2 in 1, 2, 3, 4 puts
            // the chest between 2 and 3. For an empty route the clamp gives 0, which keeps the
            // insert position valid.
            index = std::clamp(index, 0, n);
            route.insert(route.begin() + index, chestDistrict->districtId);
        }
    }

    if (bossDistrict) {
        if (auto zone = bossZoneOf(map, bossDistrict->districtId)) {
            // One stop per hit-point division: with 3 divisions and 4 districts the first 3 are
            // used. A boss district outside the zones adds nothing.
            for (size_t i = 0; i < zone->bossHpDivideList.size(); ++i)
                route.push_back(zone->bossZoneDistrictList[i]->districtId);
        }
    }

    route.push_back(endDistrict->districtId);

    if (QB_Setting::SHOW_DEBUG_LOG) {
        std::string text;
        for (size_t i = 0; i < route.size(); ++i) {
            if (i) text += ',';
            text += std::to_string(route[i]);
        }
        DebugHelper::Log("Battle Route : " + text);
    }
    return route;
}

void BattleRoute::setDistrict(InGameData& inGameData, const District& district, const std::function<void()>& goBattle,
                              const std::function<void()>& goBossBattle) {
    DebugHelper::Log("onExplodeDistrict:" + std::to_string(district.districtId));
    // Written before the callbacks, which may read the current district from the run state.
    inGameData.currentDistrictId = district.districtId;
    switch (district.type) {
        case Type::battle_1:
        case Type::battle_2:
        case Type::chest:
            if (goBattle) goBattle();
            break;
        case Type::boss:
        case Type::bosszone:
            if (goBossBattle) goBossBattle();
            break;
        case Type::end:
            DebugHelper::Log("Stand on end District");
            break;
        default:
            break;
    }
}

void BattleRoute::goBattle(InGameData& inGameData) {
    DebugHelper::Log("goBattle");
    auto district = inGameData.getCurrentDistrict();
    if (!district) {
        DebugHelper::LogError("goBattle: no district " + std::to_string(inGameData.currentDistrictId) + " on the map");
        return;
    }
    inGameData.currentBossZone = nullptr;
    // A district without an enemy list gives an empty one, which replaces the enemies of the
    // previous battle. The list is copied but holds shared pointers, so the battle works on the
    // district's own enemies.
    inGameData.inGameEnemyList = district->inGameEnemyList.value_or(std::vector<std::shared_ptr<InGame_Enemy>>{});
    if (inGameData.globalSkillEffectData) inGameData.globalSkillEffectData->checkedInGame = false;
}

void BattleRoute::goBossBattle(InGameData& inGameData) {
    DebugHelper::Log("goBossBattle");
    auto district = inGameData.getCurrentDistrict();
    if (!district || !inGameData.map) {
        DebugHelper::LogError("goBossBattle: no district " + std::to_string(inGameData.currentDistrictId) + " on the map");
        return;
    }
    inGameData.currentBossZone = bossZoneOf(*inGameData.map, district->districtId);
    auto zone = inGameData.currentBossZone;
    if (!zone) {
        DebugHelper::LogError("goBossBattle: the district " + std::to_string(district->districtId) +
                              " is in no boss zone");
        return;
    }
    // With the boss already dead the zone stays current, but the enemy list and fightingWithBoss
    // are left as they were.
    if (zone->isBossDead()) return;
    zone->fightingWithBoss = true;
    inGameData.inGameEnemyList = zone->bossInGameEnemyListCopyWithDividedHp();
    if (inGameData.globalSkillEffectData) inGameData.globalSkillEffectData->checkedInGame = false;
}
