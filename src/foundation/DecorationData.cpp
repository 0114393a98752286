/*
 * Registers the decoration row's columns under their names, on top of the base model's, for code
 * that reads members by name.
 */
#include "foundation/DecorationData.h"

void DecorationData::init(bool forceInit) {
    // Nothing follows this guard because no field is derived from another.
    if (isInitiated(forceInit)) return;
}

const MemberTable<DecorationData>& DecorationData::members() {
    using C = DecorationData;
    static const MemberTable<C> table = MemberTable<C>("DecorationData")
        .inherit(DataModelBase::members())
        .field("decoration_id", &C::decoration_id)
        .field("type", &C::type)
        .field("centerX", &C::centerX)
        .field("centerY", &C::centerY)
        .field("height", &C::height)
        .field("width", &C::width)
        .field("asset_key", &C::asset_key);
    return table;
}
