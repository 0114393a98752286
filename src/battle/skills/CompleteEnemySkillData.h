#pragma once
// One entry of an enemy skill pool: an enemy skill row with its skill records, the entry's
// priority, cut-scene key and sound, and how often and when it last fired.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "battle/skills/InGame_SkillData.h"
#include "foundation/DataModelBase.h"

class CompleteEnemySkillData : public DataModelBase {
public:
    int32_t skill_id = 0;  // the enemy skill id (the entry's key)
    std::string skillName;  // the row's "name", localised
    InGame_SkillData::List enemySkillDataList;
    int32_t priority = 0;  // higher wins in random selection
    std::string asset_key;  // the enemy-skill cut-scene tree
    std::optional<std::string> soundAssetBundleInfo_activeSkill;
    int32_t totalTriggered = 0;
    int32_t lastTriggeredTurn = 0;

    // Only marks the entry initialised: the pool reads it.
    void init(bool forceInit) override { (void)isInitiated(forceInit); }

    static const MemberTable<CompleteEnemySkillData>& members();
};
