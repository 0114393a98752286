#pragma once
// An enemy skill ("tbl_enemy_skill"); extra is the definition the skill engine reads.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/DataModelBase.h"

class EnemySkillData : public DataModelBase {
public:
    int enemy_skill_id = 0;
    int type = 0;
    std::string name;
    std::string description;
    std::string weakness;
    std::string extra;

    void init(bool forceInit) override;

    static const MemberTable<EnemySkillData>& members();
};
