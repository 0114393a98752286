#pragma once
// The battle route of a regular mission: the map's graph turned once into the ordered
// list of districts fought one after the other, and what entering a district of it does.
//
// The battle controller owns these operations as its own virtual ones and forwards here
// with its run state; setDistrict calls back into the controller's goBattle and
// goBossBattle, so a subclass of the controller sees them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class BossZone;
class District;
class InGameData;
class Map;

class BattleRoute {
public:
    // Empty when the map data can give a route; otherwise the reason: no district under
    // the start id, no end district, or a boss zone with fewer districts than hit-point
    // divisions.
    static std::string unusableMapReason(const Map& map);

    // The route over the run state's map: the fight districts in breadth-first order from
    // the start, a chest district when drawn (always, last of them, in the tutorial), one
    // entry per boss division, then the end district. Draws the chest's chance value from
    // the rules' stream whenever the map has a chest district, then its index only when it
    // is inserted. Changes nothing. Map data that cannot give a route is logged as an
    // error and gives an empty route.
    static std::vector<int32_t> generateBattleRoute(const InGameData& inGameData, bool isTuto, float mapChestChance);
    // The same with the chest chance of the stored game settings (0 when none are stored).
    static std::vector<int32_t> generateBattleRoute(const InGameData& inGameData, bool isTuto);

    // Records the district as current and prepares its fight through the given calls:
    // battle and chest districts fight their own enemies, boss and boss-zone districts the
    // boss; the end and every other type change only the current district.
    static void setDistrict(InGameData& inGameData, const District& district, const std::function<void()>& goBattle,
                            const std::function<void()>& goBossBattle);
    // The current district's enemies become the fight's enemies.
    static void goBattle(InGameData& inGameData);
    // The current boss zone's boss, with its hit points divided for the current division,
    // becomes the fight's enemy; a dead boss leaves the fight as it is.
    static void goBossBattle(InGameData& inGameData);

    // The first boss zone of the map whose districts hold the district; none without one.
    static std::shared_ptr<BossZone> bossZoneOf(const Map& map, int32_t districtId);
};
