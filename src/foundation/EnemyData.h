/*
 * Holds one enemy's plain values: numbers start at zero and strings empty until something fills
 * them. It overrides init() from DataModelBase and declares members(), a MemberTable accessor
 * typed to this class.
 */
#pragma once
// An enemy ("tbl_enemy").
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/DataModelBase.h"

class EnemyData : public DataModelBase {
public:
    int enemy_id = 0;
    int element = 0;
    int hp = 0;
    int attack = 0;
    int critical = 0;
    int countdown = 0;
    int level = 0;
    int display_size = 0;
    int race = 0;
    int type = 0;
    int passive_skill = 0;
    float defense = 0;
    float critical_chance = 0;
    std::string name;
    std::string asset_key;

    void init(bool forceInit) override;

    static const MemberTable<EnemyData>& members();
};
