#pragma once
// A hero skill ("tbl_hero_skill"); extra is the skill definition the skill engine reads.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/DataModelBase.h"

class SkillData : public DataModelBase {
public:
    int hero_skill_id = 0;
    int type = 0;
    int group = 0;
    int max_level_exp = 0;
    int max_level = 0;
    int min_countdown = 0;
    int max_countdown = 0;
    std::string name;
    std::string description;
    std::string extra;

    void init(bool forceInit) override;

    static const MemberTable<SkillData>& members();
};
