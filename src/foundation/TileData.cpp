/*
 * Builds the tile's member table once, with the base members first; init derives nothing beyond
 * the base's initiated check.
 */
#include "foundation/TileData.h"

void TileData::init(bool forceInit) {
    if (isInitiated(forceInit)) return;
}

const MemberTable<TileData>& TileData::members() {
    using C = TileData;
    static const MemberTable<C> table = MemberTable<C>("TileData")
        .inherit(DataModelBase::members())
        .field("tile_id", &C::tile_id)
        .field("type", &C::type)
        .field("asset_key", &C::asset_key);
    return table;
}
