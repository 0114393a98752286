#pragma once
// Builds the battle board's tiles from a parsed zone layout: the floor tiles by cell key,
// the two side walls, the key tile on which a chest die opens and the zone's ambient
// effect; answers where the board's centre is, and hides, resets or destroys the tiles.
// Tiles come from the "Grid Preload" holder of ready-made tiles first, then the pool.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/InGameControllerBase.h"
#include "board/Grid.h"
#include "board/Zone.h"
#include "foundation/IntRect.h"
#include "platform/engine/Camera.h"
#include "platform/engine/PoolTemplate.h"

class ZoneController : public InGameControllerBase<ZoneController> {
public:
    std::shared_ptr<engine::PoolTemplate> gridTemplate;  // the tile template, set in the scene
    engine::Ref<engine::Camera> gridCamera;
    engine::Ref<engine::Camera> uiCamera;
    engine::Ref<engine::Transform> preloadGrids;

    void start() override;

    virtual void init(const ZoneLayout& zone);
    virtual engine::Routine loadGridAsync();
    // Builds (or refreshes) the tiles; the floor tiles that carry a decoration are appended
    // to decorationGrids.
    virtual void generateGameZone(const ZoneLayout& zone, int zoneType, std::vector<Grid*>& decorationGrids);
    virtual Grid* generateGrid(engine::Transform* parent, const GridData& cell,
                               const std::vector<std::shared_ptr<TileData>>& tileList);
    virtual engine::Transform* getGridTransform();
    // (-1, -1) draws a key cell inside the active zone; any other key is used as given.
    virtual IntVector2 generateKeyGrid(IntVector2 key);
    virtual void setKeyGridToNormal(IntVector2 key);
    virtual engine::Vector3 getZoneCentreWorldPosInGameCamera();
    virtual engine::Vector3 getZoneCentreWorldPosInUICamera();
    virtual void resetAllGrids();
    virtual void destroyAllGrids();
    virtual void hideGrids();

    // The ambient effect of a zone type, empty for none.
    static std::string ambientEffectOf(int zoneType);

    const std::map<std::string, engine::Ref<Grid>>& __Tuto__grids() const { return _grids; }
    const IntRect& activeZone() const { return _activeZone; }
    const std::vector<engine::Ref<engine::GameObject>>& gridParentList() const { return _gridParentList; }

protected:
    static std::shared_ptr<TileData> findTile(const std::vector<std::shared_ptr<TileData>>& tileList, int tileId);
    engine::GameObject* makeParent(const std::string& name, const engine::Vector3& position,
                                   const engine::Vector3& euler);
    // Takes over the last board's tiles when they are exactly those this layout would be
    // built with (the same cells in the same order, walls of the same sizes, untouched).
    bool takeOverKeptBoard(const ZoneLayout& zone);

    IntRect _activeZone;
    std::vector<engine::Ref<engine::GameObject>> _gridParentList;  // "Grids", "Grids_XY", "Grids_YZ"
    std::map<std::string, engine::Ref<Grid>> _grids;
};
