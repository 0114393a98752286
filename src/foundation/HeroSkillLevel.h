#pragma once
// One level of a skill's level table (tbl_hero_skill_level), keyed by the skill's max_level and max_level_exp.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/DataModelBase.h"

class HeroSkillLevel : public DataModelBase {
public:
    int hero_skill_level_id = 0;
    int level = 0;
    int max_level = 0;
    int max_level_exp = 0;
    int exp = 0;
    std::string extra;

    // Derived by init.
    int skillCountdown = 0;

    void init(bool forceInit) override;

    static const MemberTable<HeroSkillLevel>& members();
};
