#include "board/Grid.h"

#include "board/BoardObjects.h"
#include "board/TileHelper.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/ObjectExtensions.h"
#include "platform/engine/Layers.h"

std::vector<std::shared_ptr<TileData>> Grid::loadTileList() {
    auto rows = DatabaseGManager::GetInstance()->getDataFromDB<TileData>(DatabaseGManager::QueryEnum::GetTileList);
    for (auto& r : rows) r->init(false);
    return rows;
}

void Grid::init(const GridData& gridData, std::shared_ptr<TileData> tileData) {
    if (!tileData) {
        DebugHelper::LogError("TileData == null, tileId:" + std::to_string(gridData.tileId));
        auto all = loadTileList();
        if (!all.empty()) tileData = all.front();
    }
    _gridData = gridData;
    _tileData = tileData;
    _coordinate = IntVector2(gridData.x, gridData.z);
    transform()->setLocalPosition({float(gridData.x), 0, float(gridData.z)});

    if (_tileData && textureSwitcher) {
        const std::string& key = _tileData->asset_key;
        const size_t cut = key.rfind('_');
        int number = -1;
        if (cut == std::string::npos || !ObjectExtensions::tryParseInt32(std::string_view(key).substr(cut + 1), number))
            DebugHelper::LogWarning("Grid.init: the tile asset key \"" + key + "\" does not end with a number");
        textureSwitcher->setTexture("Atlas/zone/" + TileHelper::TileAtlas::getAtlasNameByTileId(number), key + ".png");
    }
    if (gridBody) gridBody->setLocalEulerAngles({-90.0f, float(gridData.rotation), 0});
    if (hitDetector) {
        engine::Transform* h = hitDetector->transform();
        h->gameObject()->setActive(gridData.active == 1);
        h->setLocalPosition({0, 0.25f, 0});
        h->setLocalScale({1, 1, 5});
    }
    if (diceMask) BoardObjects::setLayerRecursively(diceMask.get(), engine::Layers::nameToLayer("Dice"));
}

void Grid::setAsKeyGrid() {
    if (textureSwitcher) textureSwitcher->setTexture("Atlas/zone/tile_key", "tile_key.png");
}
