#include "foundation/SummonChipData.h"

void SummonChipData::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
}

const MemberTable<SummonChipData>& SummonChipData::members() {
    using C = SummonChipData;
    static const MemberTable<C> table = MemberTable<C>("SummonChipData")
        .inherit(DataModelBase::members())
        .field("hero_summon_id", &C::hero_summon_id)
        .field("type", &C::type)
        .field("hero_id", &C::hero_id)
        .field("requirement", &C::requirement)
        .field("reward", &C::reward)
        .field("extra", &C::extra)
        .field("valid_from", &C::valid_from)
        .field("valid_to", &C::valid_to);
    return table;
}
