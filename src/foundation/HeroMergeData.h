#pragma once
// A merge recipe ("tbl_hero_merge"): the hero it makes and the heroes, items and coins it takes.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/DataModelBase.h"

class HeroMergeData : public DataModelBase {
public:
    int hero_merge_id = 0;
    int hero_id = 0;
    std::string requirement;

    // Derived by init.
    int cost = 0;
    std::optional<std::map<int, int>> requireHeroes;
    std::optional<std::map<int, int>> requireItems;

    void init(bool forceInit) override;

    static const MemberTable<HeroMergeData>& members();
};
