// Zone layouts: the JSON text of a zone's floor and walls ("tbl_zone" data) through the
// zone's init and its layout parser.
//
// Input: the layout text as stored in the content.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "board/Zone.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qbfuzz::resetEngine();
    Zone zone;
    zone.zone_id = 1;
    zone.type = 1;
    zone.data.assign(reinterpret_cast<const char*>(data), size);
    zone.init(true);
    auto layout = zone.getParsedZoneDataDict();
    if (!layout) return 0;
    // Every cell the parser handed out is one the board may index.
    long cells = 0;
    for (const auto* rows : {&layout->zoneData, &layout->layer0XYData, &layout->layer0YZdata})
        for (const auto& row : *rows) cells += static_cast<long>(row.size());
    if (zone.activeZoneCount < 0 || zone.activeZoneCount > cells) {
        std::fprintf(stderr, "%d active cells counted in a layout of %ld\n", zone.activeZoneCount, cells);
        std::abort();
    }
    return 0;
}
