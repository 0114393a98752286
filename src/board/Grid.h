#pragma once
// One floor or wall tile of the zone: its body turned by the cell's rotation, its touch
// target (active cells only), its dice mask, and the sprite-sheet frame it shows.
#include <memory>
#include <string>

#include "board/GridData.h"
#include "foundation/IntVector2.h"
#include "foundation/TileData.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"

// Selects a sprite-sheet atlas by path and a frame in it by name.
class TileTextureSwitcher : public engine::MonoBehaviour {
public:
    std::string atlasPath;
    std::string frameName;
    void setTexture(const std::string& path, const std::string& frame) {
        atlasPath = path;
        frameName = frame;
    }
};

class Grid : public engine::MonoBehaviour {
public:
    engine::Ref<engine::Transform> gridBody;
    engine::Ref<engine::BoxCollider> hitDetector;
    engine::Ref<engine::Transform> diceMask;
    engine::Ref<TileTextureSwitcher> textureSwitcher;

    // Shows the cell with the tile row; without a row, logs and shows the first tile row.
    virtual void init(const GridData& gridData, std::shared_ptr<TileData> tileData);
    virtual void setAsKeyGrid();

    IntVector2 coordinate() const { return _coordinate; }
    const GridData& gridData() const { return _gridData; }
    const std::shared_ptr<TileData>& tileData() const { return _tileData; }

    // Every tile row of the content (the fallback of a missing one). The rows are shared
    // and read-only; they are read again only when the tiles' database file changes.
    static std::vector<std::shared_ptr<TileData>> loadTileList();

protected:
    IntVector2 _coordinate;
    GridData _gridData;
    std::shared_ptr<TileData> _tileData;
};
