/*
 * Builds, reuses and removes the tile objects of a battle board. _gridParentList holds the floor
 * parent and the two wall parents in that order, and _grids finds floor tiles by cell key. init
 * has to come before the key and centre queries, which need its active rectangle and cameras;
 * loadGridAsync can fetch ready-made tiles before generateGameZone builds the board. The parents
 * outlive their scene, and a record shared by all controllers lets a later one take them over if
 * they still match.
 */
#include "board/ZoneController.h"

#include <cmath>

#include "battle/cutscene/FXLManager.h"
#include "battle/view/UIController.h"
#include "board/BoardObjects.h"
#include "foundation/DebugHelper.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/gui/UIRoot.h"

// Only the controller that GetInstance answers with stays; another one removes its own object.
void ZoneController::start() {
    if (GetInstance() != this) engine::destroy(gameObject());
}

void ZoneController::init(const ZoneLayout& zone) {
    // The copied rectangle still points to the layout's list of disabled cells, so a later change
    // to that list shows here too.
    _activeZone = zone.activeZone;
    gridCamera = engine::Camera::main();
    // The scene's own view controller, as its builder handed it over (a scan of every object
    // otherwise, at each fight's start).
    UIController* ui = UIController::FindInstance();
    uiCamera = ui ? ui->uiCamera : engine::Ref<engine::Camera>();
}

namespace {
// Holds the controller by reference, since it can be destroyed while the scene loads. A holder
// already present is used without loading the scene, and a controller that has one returns at
// once.
engine::Routine loadPreload(engine::Ref<ZoneController> self) {
    if (!self || self->preloadGrids) co_return;
    engine::GameObject* found = engine::GameObject::find("Grid Preload");
    if (!found) {
        auto op = engine::SceneManager::loadSceneAsync("GridAssetScene", engine::LoadSceneMode::Additive);
        if (op) {
            // Made before the wait: g++ 12 releases a co_await's lambda temporaries twice.
            engine::WaitUntil loaded([op] { return op->isDone() || op->failed(); });
            co_await loaded;
        }
        // The wait may have outlived the controller, so it is tested again before its member is
        // written.
        if (!self) co_return;
        found = engine::GameObject::find("Grid Preload");
    }
    if (found) self->preloadGrids = engine::Ref<engine::Transform>(found->transform());
    else DebugHelper::LogError("ZoneController.loadGridAsync: no \"Grid Preload\" holder of tiles");
}
}  // namespace

engine::Routine ZoneController::loadGridAsync() { return loadPreload(engine::Ref<ZoneController>(this)); }

namespace {
// The last board built: its tile parents outlive their scene, so the next fight's zone takes
// them over when they hold exactly the tiles it would build (a fresh build would leave them
// hidden for good and make the same tiles again).
struct KeptBoard {
    std::vector<engine::Ref<engine::GameObject>> parents;
    std::map<std::string, engine::Ref<Grid>> grids;
    std::string templateName;
    std::vector<size_t> objectCounts;  // per parent, itself and everything under it
};

KeptBoard& keptBoard() {
    static KeptBoard kept;
    // The static flag registers the hook once, on the first call. On an engine reset the hook
    // empties the record, so it does not carry tile references into the next run.
    static const bool hooked = (engine::Engine::addResetHook([] { keptBoard() = KeptBoard(); }), true);
    (void)hooked;
    return kept;
}

// Counts the object itself too: a parent with two childless tiles gives 3.
size_t objectsUnder(const engine::Transform* t) {
    size_t n = 1;
    for (int i = 0; i < t->childCount(); ++i) n += objectsUnder(t->getChild(i));
    return n;
}

size_t cellsOf(const GridRows& rows) {
    size_t n = 0;
    for (const auto& row : rows) n += row.size();
    return n;
}

// Every wall child a tile, as many as the layer's cells.
bool wallHolds(const engine::Transform* parent, const GridRows& rows) {
    if (static_cast<size_t>(parent->childCount()) != cellsOf(rows)) return false;
    for (int i = 0; i < parent->childCount(); ++i) {
        const engine::GameObject* tile = parent->getChild(i)->gameObject();
        if (!tile->getComponent<Grid>() || !tile->activeSelf()) return false;
    }
    return true;
}
}  // namespace

// Adopts the kept parents and tiles only after all checks have passed; a refusal leaves this
// controller unchanged. Tile ids and rotations are not compared, because generateGameZone
// initialises each adopted tile with its new cell anyway. What has to match is the set of cells,
// their order and the number of objects.
bool ZoneController::takeOverKeptBoard(const ZoneLayout& zone) {
    static_assert(sizeof(GridData) == 7 * sizeof(int32_t), "a new cell field must be checked here too");
    KeptBoard& kept = keptBoard();
    // A controller that already has tiles or parents of its own keeps to them, and a record
    // without all three parents is no use.
    if (!_gridParentList.empty() || !_grids.empty() || kept.parents.size() != 3 || !gridTemplate) return false;
    for (const auto& p : kept.parents)
        if (!p) return false;
    // A fresh build would take the holder's ready-made tiles first.
    if (preloadGrids && preloadGrids->childCount() > 0) return false;
    if (kept.templateName != gridTemplate->name()) return false;
    // A different count means that something was added or removed below a parent since the board
    // was recorded.
    for (size_t i = 0; i < 3; ++i)
        if (objectsUnder(kept.parents[i]->transform()) != kept.objectCounts[i]) return false;
    // The floor parent holds exactly the layout's cells, in its order, each under its key.
    const engine::Transform* floor = kept.parents[0]->transform();
    int at = 0;
    for (const auto& row : zone.zoneData)
        for (const GridData& cell : row) {
            if (at >= floor->childCount()) return false;
            Grid* grid = floor->getChild(at++)->gameObject()->getComponent<Grid>();
            auto it = kept.grids.find(IntVector2(cell.x, cell.z).toKey());
            if (!grid || it == kept.grids.end() || it->second.get() != grid || !grid->gameObject()->activeSelf())
                return false;
        }
    // The loop has shown that each cell has its tile. These counts rule out extras: a layout of
    // 100 cells needs exactly 100 floor children and 100 keys.
    if (at != floor->childCount() || kept.grids.size() != static_cast<size_t>(at)) return false;
    if (!wallHolds(kept.parents[1]->transform(), zone.layer0XYData) ||
        !wallHolds(kept.parents[2]->transform(), zone.layer0YZdata))
        return false;
    _gridParentList = kept.parents;
    _grids = kept.grids;
    return true;
}

// A ready-made tile stays under the holder until generateGrid moves it to its parent. That move is
// what makes the next call find another first child, so a caller must move the tile before asking
// again. With no holder or an empty one, a tile is spawned from the template.
engine::Transform* ZoneController::getGridTransform() {
    if (!preloadGrids || preloadGrids->childCount() == 0) return BoardObjects::spawn(BoardObjects::InGame, gridTemplate, nullptr);
    engine::Transform* t = preloadGrids->getChild(0);
    t->gameObject()->setActive(true);
    return t;
}

// The first match wins. An unknown id gives null, which is passed on to Grid::init as it is.
std::shared_ptr<TileData> ZoneController::findTile(const std::vector<std::shared_ptr<TileData>>& tileList, int tileId) {
    for (const auto& t : tileList)
        if (t && t->tile_id == tileId) return t;
    return nullptr;
}

// Null means that the cell has no usable tile; generateGameZone then leaves it out of both _grids
// and the decorations.
Grid* ZoneController::generateGrid(engine::Transform* parent, const GridData& cell,
                                   const std::vector<std::shared_ptr<TileData>>& tileList) {
    engine::Transform* t = getGridTransform();
    if (!t) return nullptr;
    BoardObjects::addChild(parent, t);
    Grid* grid = t->gameObject()->getComponent<Grid>();
    if (!grid) {
        DebugHelper::LogError("ZoneController.generateGrid: the tile template has no Grid");
        return nullptr;
    }
    grid->init(cell, findTile(tileList, cell.tileId));
    return grid;
}

// Appends to _gridParentList, so the order of the calls fixes the indices: 0 for the floor, 1 for
// the XY wall and 2 for the YZ wall. The reuse and take-over code relies on them.
engine::GameObject* ZoneController::makeParent(const std::string& name, const engine::Vector3& position,
                                               const engine::Vector3& euler) {
    engine::GameObject* go = engine::GameObject::create(name);
    go->transform()->setPosition(position);
    go->transform()->setEulerAngles(euler);
    engine::dontDestroyOnLoad(go);
    _gridParentList.emplace_back(go);
    return go;
}

std::string ZoneController::ambientEffectOf(int zoneType) {
    switch (static_cast<Zone::ZoneType>(zoneType)) {
        case Zone::ZoneType::WoodLand: return "GFX0158";
        case Zone::ZoneType::IceLand: return "GFX0159";
        case Zone::ZoneType::FireLand: return "GFX0160";
        case Zone::ZoneType::ThunderLand: return "GFX0161";
        case Zone::ZoneType::Forest: return "GFX0162";
        case Zone::ZoneType::Dungeon: return "GFX0163";
        case Zone::ZoneType::Temple: return "GFX0164";
    }
    // A number outside the enumeration gets no effect; generateGameZone skips the empty name.
    return "";
}

// Shows the layout in one of three ways: tiles taken over from the last board are initialised in
// place, a controller with three parents of its own looks its floor tiles up by key, and otherwise
// floor and walls are built new. Tiles whose cell has a decoId of 1 or more are appended to
// decorationGrids, which is not cleared here.
void ZoneController::generateGameZone(const ZoneLayout& zone, int zoneType, std::vector<Grid*>& decorationGrids) {
    const auto tileList = Grid::loadTileList();
    // Has to run before the parents are counted: a successful take-over fills _gridParentList with
    // three living parents, which makes reuse true below.
    const bool takenOver = takeOverKeptBoard(zone);
    // Parents that died with a scene are forgotten, so they are made again.
    std::erase_if(_gridParentList, [](const engine::Ref<engine::GameObject>& p) { return !p; });
    // hideGrids leaves the parents inactive, so a reused board has to be switched on again.
    for (auto& p : _gridParentList) p->setActive(true);
    const bool reuse = _gridParentList.size() == 3;

    engine::GameObject* floor = reuse ? _gridParentList[0].get() : makeParent("Grids", {0, -0.5f, 0}, {0, 0, 0});
    if (takenOver) {
        // The take-over found the floor's tiles in the layout's order, each the one kept under
        // its cell's key: they are shown again without asking the keys.
        int at = 0;
        for (const auto& row : zone.zoneData)
            for (const GridData& cell : row) {
                Grid* grid = floor->transform()->getChild(at++)->gameObject()->getComponent<Grid>();
                grid->init(cell, findTile(tileList, cell.tileId));
                if (cell.decoId >= 1) decorationGrids.push_back(grid);
            }
    } else {
        for (const auto& row : zone.zoneData) {
            for (const GridData& cell : row) {
                const std::string key = IntVector2(cell.x, cell.z).toKey();
                auto it = _grids.find(key);
                Grid* grid = nullptr;
                // An entry can outlive its tile, for example when the floor parent was destroyed.
                // Its reference then tests false, and a new tile replaces it under the same key.
                if (it != _grids.end() && it->second) {
                    grid = it->second.get();
                    grid->init(cell, findTile(tileList, cell.tileId));
                } else {
                    grid = generateGrid(floor->transform(), cell, tileList);
                    if (grid) _grids[key] = engine::Ref<Grid>(grid);
                }
                if (grid && cell.decoId >= 1) decorationGrids.push_back(grid);
            }
        }
    }
    // Wall tiles are made only together with new parents. A controller reusing its own parents
    // leaves its walls as they are; only a take-over initialises them again.
    if (!reuse) {
        engine::GameObject* xy = makeParent("Grids_XY", {-5, -3.001f, -5.5001f}, {-90, 0, 0});
        for (const auto& row : zone.layer0XYData)
            for (const GridData& cell : row) generateGrid(xy->transform(), cell, tileList);
        engine::GameObject* yz = makeParent("Grids_YZ", {11.5001f, -3.001f, -5}, {-90, -90, 0});
        for (const auto& row : zone.layer0YZdata)
            for (const GridData& cell : row) generateGrid(yz->transform(), cell, tileList);
    } else if (takenOver) {
        // The last fight's walls show this zone's wall cells, as new ones would.
        for (size_t w = 1; w < 3; ++w) {
            engine::Transform* parent = _gridParentList[w]->transform();
            int at = 0;
            // Relies on wallHolds, which found as many children as cells and a Grid on each, so
            // neither the index nor the component is checked here.
            for (const auto& row : w == 1 ? zone.layer0XYData : zone.layer0YZdata)
                for (const GridData& cell : row)
                    parent->getChild(at++)->gameObject()->getComponent<Grid>()->init(cell, findTile(tileList, cell.tileId));
        }
    }
    // Recorded last, when floor and walls are complete, so that the object counts describe the
    // finished board. Whatever is hung below a tile after this changes the count and makes a later
    // take-over refuse the board.
    if (_gridParentList.size() == 3) {
        KeptBoard& kept = keptBoard();
        kept.parents = _gridParentList;
        kept.grids = _grids;
        kept.templateName = gridTemplate ? gridTemplate->name() : std::string();
        kept.objectCounts.clear();
        for (const auto& p : _gridParentList) kept.objectCounts.push_back(p ? objectsUnder(p->transform()) : 0);
    }

    const std::string fx = ambientEffectOf(zoneType);
    if (!fx.empty()) {
        gui::UIRoot* root = gui::UIRoot::first();
        if (root) FXLManager::playGFX(fx, root->gameObject(), engine::Layers::nameToLayer("FX_Beyond"));
        else DebugHelper::LogWarning("ZoneController: no UI root for the ambient effect " + fx);
    }
}

// The key (-1, -1) asks for a random cell; any other key is used as given. The result is the cell
// chosen, or still (-1, -1) when no cell qualifies, so a caller can tell that nothing was drawn.
IntVector2 ZoneController::generateKeyGrid(IntVector2 key) {
    if (key == IntVector2(-1, -1)) {
        // Drawn among the active cells that have a tile, so that a zone without one cannot
        // hold the draw for ever.
        std::vector<IntVector2> candidates;
        for (int x = _activeZone.xMin; x < _activeZone.xMax(); ++x)
            for (int z = _activeZone.zMin; z < _activeZone.zMax(); ++z) {
                IntVector2 p(x, z);
                auto it = _grids.find(p.toKey());
                if (_activeZone.Contains(p) && it != _grids.end() && it->second) candidates.push_back(p);
            }
        if (candidates.empty()) {
            DebugHelper::LogError("ZoneController.generateKeyGrid: the zone has no active cell for the key");
            return key;
        }
        const int n = static_cast<int>(candidates.size());
        int i = engine::Random::range(0, n);
        // Keeps the index valid even if the draw yields its upper bound: with 5 candidates only 0
        // to 4 exist, and a 5 becomes 0.
        if (i < 0 || i >= n) i = 0;
        key = candidates[static_cast<size_t>(i)];
    }
    auto it = _grids.find(key.toKey());
    if (it != _grids.end() && it->second) it->second->setAsKeyGrid();
    else DebugHelper::LogError("ZoneController.generateKeyGrid: no tile at " + key.toKey());
    return key;
}

// Initialises the tile again from the cell and tile data it already holds, so no layout or tile
// list is needed. A key without a living tile is ignored.
void ZoneController::setKeyGridToNormal(IntVector2 key) {
    auto it = _grids.find(key.toKey());
    if (it == _grids.end() || !it->second) return;
    Grid* grid = it->second.get();
    grid->init(grid->gridData(), grid->tileData());
}

engine::Vector3 ZoneController::getZoneCentreWorldPosInGameCamera() {
    if (_grids.empty()) return {0, 0, 0};
    const float w = float(_activeZone.width), h = float(_activeZone.height);
    // Picks two cells on opposite sides of the centre, so their midpoint is right for even and odd
    // sizes. At 8 by 8 they are (4, 4) and (3, 3), with the centre at 3.5; at 9 by 9 they are (5,
    // 5) and (3, 3), with the centre on cell 4. The cells are counted from 0, not from xMin and
    // zMin.
    const IntVector2 a(int(std::ceil(w * 0.5f)), int(std::ceil(h * 0.5f)));
    const IntVector2 b(int(std::floor(w * 0.5f)) - 1, int(std::floor(h * 0.5f)) - 1);
    auto ia = _grids.find(a.toKey());
    auto ib = _grids.find(b.toKey());
    if (ia == _grids.end() || ib == _grids.end() || !ia->second || !ib->second) {
        DebugHelper::LogError("ZoneController: no tiles at the board's centre " + a.toKey() + " and " + b.toKey());
        return {0, 0, 0};
    }
    return (ia->second->transform()->position() + ib->second->transform()->position()) * 0.5f;
}

// Goes through viewport coordinates, which do not depend on the camera, so the result appears at
// the same place on the screen in the UI camera. If either camera is missing, the game position is
// returned unconverted.
engine::Vector3 ZoneController::getZoneCentreWorldPosInUICamera() {
    engine::Vector3 p = getZoneCentreWorldPosInGameCamera();
    if (!gridCamera || !uiCamera) return p;
    return uiCamera->viewportToWorldPoint(gridCamera->worldToViewportPoint(p));
}

void ZoneController::hideGrids() {
    for (auto& p : _gridParentList)
        if (p) p->setActive(false);
}

// Gives the tiles back to the preload holder, from which getGridTransform hands them out again.
// Without a holder there is nowhere to put them, so the board is left alone.
void ZoneController::resetAllGrids() {
    bool anyParent = false;
    for (auto& p : _gridParentList) anyParent = anyParent || static_cast<bool>(p);
    if (!preloadGrids || !anyParent) return;
    DebugHelper::Log("resetAllGrids");
    for (auto& p : _gridParentList) {
        if (!p) continue;
        engine::Transform* pt = p->transform();
        // Runs backwards because each move takes a child out of the list; counting up would skip
        // the one that slides into its place.
        for (int i = pt->childCount() - 1; i >= 0; --i) {
            engine::Transform* child = pt->getChild(i);
            child->setParent(preloadGrids.get(), true);
            child->gameObject()->setActive(false);
        }
        // Comes after the children have moved out, since destroying the parent would take them
        // along. The kept record's reference to it then tests false, so the board cannot be taken
        // over.
        engine::destroy(p.get());
    }
    _gridParentList.clear();
    _grids.clear();
}

// Unlike resetAllGrids, this keeps no tiles: the holder goes with its ready-made ones, and so do
// the parents. The controller's own object is destroyed last, after its members have been cleared.
void ZoneController::destroyAllGrids() {
    if (preloadGrids) engine::destroy(preloadGrids->gameObject());
    preloadGrids.reset();
    for (auto& p : _gridParentList)
        if (p) engine::destroy(p.get());
    _gridParentList.clear();
    _grids.clear();
    engine::destroy(gameObject());
}
