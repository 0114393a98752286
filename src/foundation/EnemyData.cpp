/*
 * Maps field names to the members of EnemyData, on top of the table inherited from DataModelBase,
 * in one table that callers share by reference.
 */
#include "foundation/EnemyData.h"

void EnemyData::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
}

const MemberTable<EnemyData>& EnemyData::members() {
    using C = EnemyData;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls do no work.
    static const MemberTable<C> table = MemberTable<C>("EnemyData")
        .inherit(DataModelBase::members())
        .field("enemy_id", &C::enemy_id)
        .field("element", &C::element)
        .field("hp", &C::hp)
        .field("attack", &C::attack)
        .field("critical", &C::critical)
        .field("countdown", &C::countdown)
        .field("level", &C::level)
        .field("display_size", &C::display_size)
        .field("race", &C::race)
        .field("type", &C::type)
        .field("passive_skill", &C::passive_skill)
        .field("defense", &C::defense)
        .field("critical_chance", &C::critical_chance)
        .field("name", &C::name)
        .field("asset_key", &C::asset_key);
    return table;
}
