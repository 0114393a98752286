#pragma once
// A zone ("tbl_zone"): the layout of a battle board's floor tiles and its two side walls,
// stored as JSON text, and the parser that turns it into cells.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/GridData.h"
#include "foundation/DataModelBase.h"
#include "foundation/IntRect.h"

using GridRows = std::vector<std::vector<GridData>>;

// The parsed layout, handed from the battle's start to the zone view, the board and input.
struct ZoneLayout {
    GridRows zoneData;      // floor rows, outer by x, inner by z
    IntRect activeZone;     // the square active rectangle and its disabled cells
    GridRows layer0XYData;  // first wall
    GridRows layer0YZdata;  // second wall
};

class Zone : public DataModelBase {
public:
    enum class ZoneType : int32_t {
        WoodLand = 1,
        IceLand = 2,
        FireLand = 3,
        ThunderLand = 4,
        Forest = 5,
        Dungeon = 6,
        Temple = 7,
    };

    int zone_id = 0;
    std::string name;
    int type = 0;
    std::string data;

    ZoneType real_type = static_cast<ZoneType>(0);
    int activeZoneCount = 0;  // active floor cells, counted by the parser

    void init(bool forceInit) override;
    // Parses `data`. A layout that is not valid JSON, lacks a key or a floor cell, or holds
    // a value of the wrong kind is logged and gives none (activeZoneCount then stays 0).
    // A text parsed before is not parsed again: the layout is a copy of the first parse's.
    std::shared_ptr<ZoneLayout> getParsedZoneDataDict();

    // The zone row of the content with that id, initialised; none when there is none. The
    // row is shared and read again only when the zones' database file changes.
    static std::shared_ptr<Zone> fromContent(int zoneId);

    static const MemberTable<Zone>& members();

private:
    std::shared_ptr<ZoneLayout> parseZoneData();
};
