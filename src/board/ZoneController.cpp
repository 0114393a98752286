#include "board/ZoneController.h"

#include <cmath>

#include "battle/cutscene/FXLManager.h"
#include "battle/view/UIController.h"
#include "board/BoardObjects.h"
#include "foundation/DebugHelper.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/gui/UIRoot.h"

void ZoneController::start() {
    if (GetInstance() != this) engine::destroy(gameObject());
}

void ZoneController::init(const ZoneLayout& zone) {
    _activeZone = zone.activeZone;
    gridCamera = engine::Camera::main();
    // The scene's own view controller, as its builder handed it over (a scan of every object
    // otherwise, at each fight's start).
    UIController* ui = UIController::FindInstance();
    uiCamera = ui ? ui->uiCamera : engine::Ref<engine::Camera>();
}

namespace {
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
        if (!self) co_return;
        found = engine::GameObject::find("Grid Preload");
    }
    if (found) self->preloadGrids = engine::Ref<engine::Transform>(found->transform());
    else DebugHelper::LogError("ZoneController.loadGridAsync: no \"Grid Preload\" holder of tiles");
}
}  // namespace

engine::Routine ZoneController::loadGridAsync() { return loadPreload(engine::Ref<ZoneController>(this)); }

engine::Transform* ZoneController::getGridTransform() {
    if (!preloadGrids || preloadGrids->childCount() == 0) return BoardObjects::spawn(BoardObjects::InGame, gridTemplate, nullptr);
    engine::Transform* t = preloadGrids->getChild(0);
    t->gameObject()->setActive(true);
    return t;
}

std::shared_ptr<TileData> ZoneController::findTile(const std::vector<std::shared_ptr<TileData>>& tileList, int tileId) {
    for (const auto& t : tileList)
        if (t && t->tile_id == tileId) return t;
    return nullptr;
}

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
    return "";
}

void ZoneController::generateGameZone(const ZoneLayout& zone, int zoneType, std::vector<Grid*>& decorationGrids) {
    const auto tileList = Grid::loadTileList();
    // Parents that died with a scene are forgotten, so they are made again.
    std::erase_if(_gridParentList, [](const engine::Ref<engine::GameObject>& p) { return !p; });
    for (auto& p : _gridParentList) p->setActive(true);
    const bool reuse = _gridParentList.size() == 3;

    engine::GameObject* floor = reuse ? _gridParentList[0].get() : makeParent("Grids", {0, -0.5f, 0}, {0, 0, 0});
    for (const auto& row : zone.zoneData) {
        for (const GridData& cell : row) {
            const std::string key = IntVector2(cell.x, cell.z).toKey();
            auto it = _grids.find(key);
            Grid* grid = nullptr;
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
    if (!reuse) {
        engine::GameObject* xy = makeParent("Grids_XY", {-5, -3.001f, -5.5001f}, {-90, 0, 0});
        for (const auto& row : zone.layer0XYData)
            for (const GridData& cell : row) generateGrid(xy->transform(), cell, tileList);
        engine::GameObject* yz = makeParent("Grids_YZ", {11.5001f, -3.001f, -5}, {-90, -90, 0});
        for (const auto& row : zone.layer0YZdata)
            for (const GridData& cell : row) generateGrid(yz->transform(), cell, tileList);
    }

    const std::string fx = ambientEffectOf(zoneType);
    if (!fx.empty()) {
        gui::UIRoot* root = gui::UIRoot::first();
        if (root) FXLManager::playGFX(fx, root->gameObject(), engine::Layers::nameToLayer("FX_Beyond"));
        else DebugHelper::LogWarning("ZoneController: no UI root for the ambient effect " + fx);
    }
}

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
        if (i < 0 || i >= n) i = 0;
        key = candidates[static_cast<size_t>(i)];
    }
    auto it = _grids.find(key.toKey());
    if (it != _grids.end() && it->second) it->second->setAsKeyGrid();
    else DebugHelper::LogError("ZoneController.generateKeyGrid: no tile at " + key.toKey());
    return key;
}

void ZoneController::setKeyGridToNormal(IntVector2 key) {
    auto it = _grids.find(key.toKey());
    if (it == _grids.end() || !it->second) return;
    Grid* grid = it->second.get();
    grid->init(grid->gridData(), grid->tileData());
}

engine::Vector3 ZoneController::getZoneCentreWorldPosInGameCamera() {
    if (_grids.empty()) return {0, 0, 0};
    const float w = float(_activeZone.width), h = float(_activeZone.height);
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

engine::Vector3 ZoneController::getZoneCentreWorldPosInUICamera() {
    engine::Vector3 p = getZoneCentreWorldPosInGameCamera();
    if (!gridCamera || !uiCamera) return p;
    return uiCamera->viewportToWorldPoint(gridCamera->worldToViewportPoint(p));
}

void ZoneController::hideGrids() {
    for (auto& p : _gridParentList)
        if (p) p->setActive(false);
}

void ZoneController::resetAllGrids() {
    bool anyParent = false;
    for (auto& p : _gridParentList) anyParent = anyParent || static_cast<bool>(p);
    if (!preloadGrids || !anyParent) return;
    DebugHelper::Log("resetAllGrids");
    for (auto& p : _gridParentList) {
        if (!p) continue;
        engine::Transform* pt = p->transform();
        for (int i = pt->childCount() - 1; i >= 0; --i) {
            engine::Transform* child = pt->getChild(i);
            child->setParent(preloadGrids.get(), true);
            child->gameObject()->setActive(false);
        }
        engine::destroy(p.get());
    }
    _gridParentList.clear();
    _grids.clear();
}

void ZoneController::destroyAllGrids() {
    if (preloadGrids) engine::destroy(preloadGrids->gameObject());
    preloadGrids.reset();
    for (auto& p : _gridParentList)
        if (p) engine::destroy(p.get());
    _gridParentList.clear();
    _grids.clear();
    engine::destroy(gameObject());
}
