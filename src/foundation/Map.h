#pragma once
// A mission map row ("tbl_map"). The map walk adds the graph it parses from it.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/DataModelBase.h"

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

    void init(bool forceInit) override;

    static const MemberTable<Map>& members();
};
