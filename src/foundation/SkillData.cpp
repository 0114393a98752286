/*
 * Registers SkillData's fields by name in a member table that also takes in the one of
 * DataModelBase.
 */
#include "foundation/SkillData.h"

void SkillData::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
}

const MemberTable<SkillData>& SkillData::members() {
    using C = SkillData;
    // Built on the first call and shared afterwards; a new field of the class needs its own entry
    // here.
    static const MemberTable<C> table = MemberTable<C>("SkillData")
        .inherit(DataModelBase::members())
        .field("hero_skill_id", &C::hero_skill_id)
        .field("type", &C::type)
        .field("group", &C::group)
        .field("max_level_exp", &C::max_level_exp)
        .field("max_level", &C::max_level)
        .field("min_countdown", &C::min_countdown)
        .field("max_countdown", &C::max_countdown)
        .field("name", &C::name)
        .field("description", &C::description)
        .field("extra", &C::extra);
    return table;
}
