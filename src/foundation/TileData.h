/*
 * Holds one tile row as plain fields with zero or empty defaults, exposed by name through a member
 * table.
 */
#pragma once
// A board tile ("tbl_tile").
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/DataModelBase.h"

class TileData : public DataModelBase {
public:
    int tile_id = 0;
    int type = 0;
    std::string asset_key;

    void init(bool forceInit) override;

    static const MemberTable<TileData>& members();
};
