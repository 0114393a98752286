#pragma once
// Which sprite atlas holds a floor tile, by the number at the end of its asset key.
#include <string>

class TileHelper {
public:
    class TileAtlas {
    public:
        static std::string getAtlasNameByTileId(int tileId);
    };
};
