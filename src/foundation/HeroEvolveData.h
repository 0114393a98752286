#pragma once
// An evolution recipe ("tbl_hero_evolve"): the hero before and after, and its price.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/DataModelBase.h"

class HeroEvolveData : public DataModelBase {
public:
    int hero_evolve_id = 0;
    int evolve_from = 0;
    int evolve_into = 0;
    std::string requirement;

    // Derived by init.
    int cost = 0;
    std::optional<std::map<int, int>> requireItems;

    void init(bool forceInit) override;

    static const MemberTable<HeroEvolveData>& members();
};
