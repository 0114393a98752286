#include "board/TileHelper.h"

namespace {
bool in(int v, int lo, int hi) { return v >= lo && v <= hi; }
}  // namespace

std::string TileHelper::TileAtlas::getAtlasNameByTileId(int id) {
    // Checked in this order; the first match wins (173-181 sits inside the forest range).
    if (in(id, 173, 181) || in(id, 19, 49)) return "field/field_0";
    if (in(id, 376, 384) || in(id, 281, 302) || in(id, 272, 275) || in(id, 254, 264)) return "ice/ice_0";
    if (in(id, 304, 315) || in(id, 98, 122)) return "fire/fire_0";
    if (in(id, 388, 435)) return "thunder/thunder_0";
    if (in(id, 148, 190)) return "forest/forest_0";
    if (in(id, 194, 253) || in(id, 325, 337)) return "dungeon/dungeon_0";
    if (in(id, 436, 488)) return "palace/palace_0";
    return "field/field_0";
}
