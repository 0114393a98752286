/*
 * Maps the level model to its named fields and, on init, parses the extra text into extraDict.
 */
#include "foundation/Level.h"

void Level::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
    // An extraDict that is already set is kept, not parsed again.
    if (!extraDict) extraDict = parseJsonObject(extra);
}

const MemberTable<Level>& Level::members() {
    using C = Level;
    static const MemberTable<C> table = MemberTable<C>("Level")
        .inherit(DataModelBase::members())
        .field("level_id", &C::level_id)
        .field("level", &C::level)
        .field("exp", &C::exp)
        .field("base_energy", &C::base_energy)
        .field("extra", &C::extra)
        .field("extraDict", &C::extraDict);
    return table;
}
