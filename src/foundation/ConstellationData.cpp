/*
 * Binds the columns of a constellation row to its members through one static table, built on the
 * first call; init derives nothing and only marks the row initiated.
 */
#include "foundation/ConstellationData.h"

void ConstellationData::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
}

const MemberTable<ConstellationData>& ConstellationData::members() {
    using C = ConstellationData;
    static const MemberTable<C> table = MemberTable<C>("ConstellationData")
        .inherit(DataModelBase::members())
        .field("constellation_id", &C::constellation_id)
        .field("name", &C::name)
        .field("x", &C::x)
        .field("y", &C::y)
        .field("extra", &C::extra);
    return table;
}
