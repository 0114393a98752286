#pragma once
// A mission map row ("tbl_map"), and the graph the game-start reply fills in: districts,
// links, boss zones, the map reward, the coin pool and the explored share. The whole
// object, graph included, is saved with the run state.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/DataModelBase.h"
#include "foundation/OrderedMap.h"

class District;
class BossZone;
class Link;
class Reward;

class Map : public DataModelBase {
public:
    int map_id = 0;
    int theme_id = 0;
    int difficulty = 0;
    int x = 0;
    int y = 0;
    std::string path;
    std::string requirement;
    std::string name;
    std::string display_reward;
    int display_enemy_id = 0;
    int turn_limit = 0;
    std::string turn_limit_reward;
    std::string dialog;
    std::string continue_requirement;

    int map_size = 0;
    int start_district_id = 0;
    std::vector<int> end_district_id_List;
    std::vector<std::shared_ptr<BossZone>> bossZoneList;
    std::shared_ptr<Reward> mapReward;
    int mapCoin = 0;
    int continueReuireCredits = -1;
    // The districts by their id as decimal text, in the map data's order.
    OrderedMap<std::string, std::shared_ptr<District>> districtDict;
    // The links by their two district ids joined by "|".
    OrderedMap<std::string, std::shared_ptr<Link>> linkDict;
    // The explored share in percent (0 to 100): the MapExploration file's number type.
    float exploration = 0;
    Value leaveMap_DialogDataList = Value::array();
    // The story dialog rows shown before the mission's first turn; none when the map has none.
    std::shared_ptr<Value> enterMap_DialogDataList;

    void init(bool forceInit) override;

    // Builds the graph from the game-start reply's "map_data" (enemy rows read in one batch
    // query); throws on a missing required key or a value that does not convert.
    void parsingMapData(const Value& mapDataDict, const Value& allSkillDataDict);
    void parsingMapRewardAndCoinPool(const Value& mapRewardDict, int coinPool);
    std::shared_ptr<District> GetDistrict(const std::string& key) const;
    // The connected boss and bosszone districts from a boss district, depth first.
    void getBossZoneDistrictFromHead(const std::shared_ptr<District>& currentDistrict,
                                     std::vector<std::shared_ptr<District>>& list) const;

    static const MemberTable<Map>& members();
};
