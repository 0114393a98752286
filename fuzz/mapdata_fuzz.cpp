// Map data: the game-start reply's "map_data" (districts with their enemies, links, and the
// boss districts' zone keys and minion pools) through the map's and the boss zones'
// parsing, then, on a map that reads, the walk's grid point of every node and link, the
// battle route search, each zone's walk from its
// boss district, a boss move from every zone district, a minion fight and a boss fight's
// divided enemies.
//
// Input: the "map_data" member's JSON text. It is part of a server reply, which the reply
// reader holds in memory whole; the run bounds it with libFuzzer's -max_len. Every route
// entry is a district of the map, and a boss stays inside its zone.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "battle/BattleRoute.h"
#include "battle/InGameData.h"
#include "map/BossZone.h"
#include "map/District.h"
#include "map/Map.h"
#include "map/MapWalk.h"
#include "foundation/ObjectExtensions.h"
#include "platform/engine/Random.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qbfuzz::resetEngine();
    qbfuzz::battleContent();  // the enemy rows the districts name
    engine::Random::rules().seed(1);
    auto map = qbfuzz::readMap(data, size);
    if (!map) return 0;
    // The walk's layout: every node's and link's grid point, computed from its key.
    if (!MapWalk::mapSizeFits(map->map_size)) qbfuzz::fail("a map of size " + std::to_string(map->map_size) + " was read");
    auto place = [&](int64_t key) {
        if (const auto point = MapWalk::gridPoint(key, map->map_size))
            if (!std::isfinite(point->x) || !std::isfinite(point->y)) qbfuzz::fail("a grid point is not finite");
    };
    for (const auto& [key, district] : map->districtDict) {
        int id = 0;
        if (!district || !ObjectExtensions::tryParseInt32(key, id)) continue;
        place(MapWalk::districtGridKey(id, map->map_size));
        MapWalk::districtDepth(id, map->map_size);
    }
    for (const auto& [key, link] : map->linkDict) {
        int p = 0, q = 0;
        if (!MapWalk::parseLinkKey(key, p, q)) continue;
        place(MapWalk::linkGridKey(p, q, map->map_size));
        MapWalk::linkDepth(p, q, map->map_size);
    }
    if (!BattleRoute::unusableMapReason(*map).empty()) return 0;

    InGameData run;
    run.map = map;
    run.currentDistrictId = map->start_district_id;
    for (bool tutorial : {false, true})
        for (int32_t id : BattleRoute::generateBattleRoute(run, tutorial, 0.5f))
            if (!map->GetDistrict(std::to_string(id))) qbfuzz::fail("the route enters district " + std::to_string(id) + ", which the map lacks");

    for (const auto& zone : map->bossZoneList) {
        if (!zone || zone->bossZoneDistrictList.empty()) continue;
        std::vector<std::shared_ptr<District>> walk;
        map->getBossZoneDistrictFromHead(zone->bossZoneDistrictList.front(), walk);
        for (const auto& district : zone->bossZoneDistrictList) {
            if (!district) continue;
            zone->bossMoveToNextRandomDistrict(*district);
            if (!zone->containsDistrict(zone->currentBossDistrictId))
                qbfuzz::fail("the boss moved to district " + std::to_string(zone->currentBossDistrictId) +
                             ", outside its zone");
        }
        try {
            zone->GetRamdomMinionsEnemyDataList();
        } catch (const std::exception&) {
            // a formation character that is not a digit: the minion fight's failure
        }
        zone->bossInGameEnemyListCopyWithDividedHp();
    }
    return 0;
}
