#include "map/Map.h"

#include <algorithm>

#include "foundation/DatabaseGManager.h"
#include "foundation/EnemyData.h"
#include "foundation/Exceptions.h"
#include "foundation/ObjectExtensions.h"
#include "map/BossZone.h"
#include "map/District.h"
#include "map/Link.h"
#include "net/Reward.h"

void Map::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
}

namespace {

const Value& requiredKey(const Value& dict, const char* key) {
    auto it = dict.find(key);
    if (it == dict.end()) throw KeyNotFoundException(std::string("The map data lacks \"") + key + "\".");
    return *it;
}

}  // namespace

void Map::parsingMapData(const Value& mapDataDict, const Value& allSkillDataDict) {
    using OE = ObjectExtensions;
    if (!mapDataDict.is_object()) throw FormatException("The map data is not an object.");
    map_size = OE::ToInt(requiredKey(mapDataDict, "size"));
    start_district_id = OE::ToInt(requiredKey(mapDataDict, "start"));
    end_district_id_List.clear();
    const Value& ends = requiredKey(mapDataDict, "end");
    if (!ends.is_array()) throw FormatException("\"end\" is not a list.");
    for (const auto& e : ends) end_district_id_List.push_back(OE::ToInt(e));
    const Value& districts = requiredKey(mapDataDict, "district");
    if (!districts.is_object()) throw FormatException("\"district\" is not an object.");

    // Every enemy id once, in the order met.
    std::vector<int> ids;
    auto collect = [&](const Value& enemy) {
        if (!enemy.is_object() || !enemy.contains("enemy_id")) return;
        int id = OE::ToInt(enemy["enemy_id"]);
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    };
    for (auto it = districts.begin(); it != districts.end(); ++it) {
        std::optional<Value> enemies, pool;
        District::tryGetTempEnemyDictAndPoolList(it.value(), enemies, pool);
        if (enemies)
            for (const auto& e : *enemies) collect(e);
        if (pool)
            for (const auto& p : *pool)
                if (p.is_object() && p.contains("_v")) collect(p["_v"]);
    }
    std::vector<std::shared_ptr<EnemyData>> allEnemyData;
    if (!ids.empty()) {
        std::vector<DBParam> params(ids.begin(), ids.end());
        allEnemyData = DatabaseGManager::GetInstance()->getDataFromDB<EnemyData>(
            DatabaseGManager::QueryEnum::GetEnemyByEnemyId_Batch, params);
        for (auto& e : allEnemyData) e->init(false);
    }

    districtDict.clear();
    std::vector<std::shared_ptr<District>> bossDistricts;
    for (auto it = districts.begin(); it != districts.end(); ++it) {
        auto district = std::make_shared<District>();
        district->districtId = OE::ToInt(Value(it.key()));
        district->parsingJsonData(it.value(), allEnemyData, allSkillDataDict);
        districtDict[it.key()] = district;
        if (district->type == District::DistrictType::boss) bossDistricts.push_back(district);
    }
    // The zones' own values are read by the boss-zone set-up; here each zone gets its
    // districts, fights and board values.
    bossZoneList.clear();
    for (const auto& boss : bossDistricts) {
        auto zone = std::make_shared<BossZone>();
        getBossZoneDistrictFromHead(boss, zone->bossZoneDistrictList);
        zone->currentBossDistrictId = boss->districtId;
        if (boss->inGameEnemyList) zone->bossInGameEnemyList = *boss->inGameEnemyList;
        zone->parsingBossHpDivide(districts[std::to_string(boss->districtId)]);
        bossZoneList.push_back(std::move(zone));
    }
    linkDict.clear();
    const Value& links = requiredKey(mapDataDict, "link");
    if (!links.is_object()) throw FormatException("\"link\" is not an object.");
    for (auto it = links.begin(); it != links.end(); ++it) {
        auto link = std::make_shared<Link>();
        link->parsingJsonData(it.value());
        linkDict[it.key()] = link;
    }
}

void Map::parsingMapRewardAndCoinPool(const Value& mapRewardDict, int coinPool) {
    mapCoin = coinPool;
    mapReward = std::make_shared<Reward>(std::make_shared<Value>(mapRewardDict));
}

std::shared_ptr<District> Map::GetDistrict(const std::string& key) const {
    const auto* d = districtDict.get(key);
    return d ? *d : nullptr;
}

void Map::getBossZoneDistrictFromHead(const std::shared_ptr<District>& current,
                                      std::vector<std::shared_ptr<District>>& list) const {
    if (!current) return;
    if (current->type != District::DistrictType::boss && current->type != District::DistrictType::bosszone) return;
    if (std::find(list.begin(), list.end(), current) != list.end()) return;
    list.push_back(current);
    for (int id : current->neighbourDistrictId)
        if (auto next = GetDistrict(std::to_string(id))) getBossZoneDistrictFromHead(next, list);
}

const MemberTable<Map>& Map::members() {
    using C = Map;
    static const MemberTable<C> table = MemberTable<C>("Map")
        .inherit(DataModelBase::members())
        .field("map_id", &C::map_id)
        .field("theme_id", &C::theme_id)
        .field("difficulty", &C::difficulty)
        .field("x", &C::x)
        .field("y", &C::y)
        .field("path", &C::path)
        .field("requirement", &C::requirement)
        .field("name", &C::name)
        .field("display_reward", &C::display_reward)
        .field("display_enemy_id", &C::display_enemy_id)
        .field("turn_limit", &C::turn_limit)
        .field("turn_limit_reward", &C::turn_limit_reward)
        .field("dialog", &C::dialog)
        .field("continue_requirement", &C::continue_requirement)
        .field("map_size", &C::map_size)
        .field("start_district_id", &C::start_district_id)
        .field("end_district_id_List", &C::end_district_id_List)
        .field("bossZoneList", &C::bossZoneList)
        .field("exploration", &C::exploration)
        .field("mapReward", &C::mapReward)
        .field("mapCoin", &C::mapCoin)
        .field("continueReuireCredits", &C::continueReuireCredits)
        .field("leaveMap_DialogDataList", &C::leaveMap_DialogDataList)
        .field("districtDict", &C::districtDict)
        .field("linkDict", &C::linkDict);
    return table;
}
