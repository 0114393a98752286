/*
 * Binds EnemySkillData fields to string keys, on top of the DataModelBase table.
 */
#include "foundation/EnemySkillData.h"

void EnemySkillData::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
}

const MemberTable<EnemySkillData>& EnemySkillData::members() {
    using C = EnemySkillData;
    // Built on the first call only; later calls return a reference to this same object.
    static const MemberTable<C> table = MemberTable<C>("EnemySkillData")
        .inherit(DataModelBase::members())
        .field("enemy_skill_id", &C::enemy_skill_id)
        .field("type", &C::type)
        .field("name", &C::name)
        .field("description", &C::description)
        .field("weakness", &C::weakness)
        .field("extra", &C::extra);
    return table;
}
