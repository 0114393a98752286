#pragma once
// What feeding a hero costs ("tbl_hero_swallow"), per rarity and count of swallows so far.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/DataModelBase.h"

class HeroSwallowData : public DataModelBase {
public:
    int rarity = 0;
    int swallow_count = 0;
    std::string requirement;
    float ex_attack_rate = 0;
    float ex_hp_rate = 0;
    float ex_critical_rate = 0;

    // Derived by init.
    std::optional<std::map<int, int>> heroRequirementDict;
    int swallowRequireGroupQty = 0;

    void init(bool forceInit) override;

    static const MemberTable<HeroSwallowData>& members();
};
