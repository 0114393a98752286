/*
 * Lists the row's columns after the inherited ones; init derives nothing and only makes the base
 * class's initiated check.
 */
#include "foundation/HeroLevelData.h"

void HeroLevelData::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
}

const MemberTable<HeroLevelData>& HeroLevelData::members() {
    using C = HeroLevelData;
    // Built on the first call and shared by later ones.
    static const MemberTable<C> table = MemberTable<C>("HeroLevelData")
        .inherit(DataModelBase::members())
        .field("hero_level_id", &C::hero_level_id)
        .field("exp_type", &C::exp_type)
        .field("level", &C::level)
        .field("exp", &C::exp)
        .field("extra", &C::extra);
    return table;
}
