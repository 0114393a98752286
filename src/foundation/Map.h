#pragma once
// A mission map row ("tbl_map"), and the graph the game-start reply fills in: districts,
// boss zones, the map reward and the explored share. The graph members are run-time
// state: they are not columns and not saved.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/DataModelBase.h"

class District;
class BossZone;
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

    int start_district_id = 0;
    std::vector<int> end_district_id_List;
    // The districts by their id as decimal text, in the map data's order.
    std::vector<std::pair<std::string, std::shared_ptr<District>>> districtDict;
    std::vector<std::shared_ptr<BossZone>> bossZoneList;
    std::shared_ptr<Reward> mapReward;
    // The explored share in percent (0 to 100): the MapExploration file's number type.
    float exploration = 0;
    Value leaveMap_DialogDataList = Value::array();

    void init(bool forceInit) override;

    static const MemberTable<Map>& members();
};
