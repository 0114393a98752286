/*
 * Ties a level and its exp to a curve through exp_type, all as plain columns, so init has no
 * derived field to fill.
 */
#pragma once
// One level of a hero experience curve ("tbl_hero_level").
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/DataModelBase.h"

class HeroLevelData : public DataModelBase {
public:
    int hero_level_id = 0;
    int exp_type = 0;
    int level = 0;
    int exp = 0;
    std::string extra;

    void init(bool forceInit) override;

    static const MemberTable<HeroLevelData>& members();
};
