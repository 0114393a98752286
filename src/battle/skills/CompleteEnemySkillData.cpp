/*
 * Builds the table that ties the field names of an enemy skill entry to its members, on top of the
 * entries inherited from DataModelBase.
 */
#include "battle/skills/CompleteEnemySkillData.h"

const MemberTable<CompleteEnemySkillData>& CompleteEnemySkillData::members() {
    // Built once, on the first call, then shared. The names are plain strings, so renaming a
    // member does not rename its entry.
    static const MemberTable<CompleteEnemySkillData> table =
        MemberTable<CompleteEnemySkillData>("CompleteEnemySkillData")
            .inherit(DataModelBase::members())
            .field("skill_id", &CompleteEnemySkillData::skill_id)
            .field("skillName", &CompleteEnemySkillData::skillName)
            .field("enemySkillDataList", &CompleteEnemySkillData::enemySkillDataList)
            .field("priority", &CompleteEnemySkillData::priority)
            .field("asset_key", &CompleteEnemySkillData::asset_key)
            .field("soundAssetBundleInfo_activeSkill", &CompleteEnemySkillData::soundAssetBundleInfo_activeSkill)
            .field("totalTriggered", &CompleteEnemySkillData::totalTriggered)
            .field("lastTriggeredTurn", &CompleteEnemySkillData::lastTriggeredTurn);
    return table;
}
