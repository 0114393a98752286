/*
 * Puts one tile of the board on show. Grid::init takes a cell and its tile row and sets position,
 * texture, body turn, touch target and dice layer, while setAsKeyGrid changes the texture alone.
 * When no row is passed, init falls back on loadTileList, whose rows are kept between calls under
 * the name of the file they came from.
 */
#include "board/Grid.h"

#include "board/BoardObjects.h"
#include "board/ContentRows.h"
#include "board/TileHelper.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/ObjectExtensions.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Layers.h"

namespace {
// The tiles of the file they were read from (every board's build asks for them all).
struct KeptTiles {
    std::string file;
    std::vector<std::shared_ptr<TileData>> rows;
};
}  // namespace

std::vector<std::shared_ptr<TileData>> Grid::loadTileList() {
    KeptTiles& kept = ContentRows::kept<KeptTiles>();
    std::string file = ContentRows::fileOf("TileData");
    // An empty file name never matches, so a call without one reads the database again.
    if (!file.empty() && file == kept.file) return kept.rows;
    auto rows = DatabaseGManager::GetInstance()->getDataFromDB<TileData>(DatabaseGManager::QueryEnum::GetTileList);
    for (auto& r : rows) r->init(false);
    // A failed read (no rows) is asked again next time.
    if (rows.empty()) file.clear();
    kept = KeptTiles{std::move(file), rows};
    return rows;
}

void Grid::init(const GridData& gridData, std::shared_ptr<TileData> tileData) {
    if (!tileData) {
        DebugHelper::LogError("TileData == null, tileId:" + std::to_string(gridData.tileId));
        // With no rows at all the tile stays null: the texture is left as it was, but the cell is
        // still placed and turned.
        auto all = loadTileList();
        if (!all.empty()) tileData = all.front();
    }
    _gridData = gridData;
    _tileData = tileData;
    _coordinate = IntVector2(gridData.x, gridData.z);
    transform()->setLocalPosition({float(gridData.x), 0, float(gridData.z)});

    if (_tileData && textureSwitcher) {
        const std::string& key = _tileData->asset_key;
        // The number follows the last underscore, so floor_a_12 gives 12. A key without an
        // underscore is refused before parsing, because npos + 1 wraps to 0 and the whole key
        // would be read. A bad key only logs a warning.
        const size_t cut = key.rfind('_');
        int number = -1;
        if (cut == std::string::npos || !ObjectExtensions::tryParseInt32(std::string_view(key).substr(cut + 1), number))
            DebugHelper::LogWarning("Grid.init: the tile asset key \"" + key + "\" does not end with a number");
        // A tile shown again with its own texture (every fight's board) builds no paths.
        static constexpr std::string_view kFolder = "Atlas/zone/", kExtension = ".png";
        const std::string atlas = TileHelper::TileAtlas::getAtlasNameByTileId(number);
        const std::string_view path = textureSwitcher->atlasPath, frame = textureSwitcher->frameName;
        // The exact lengths matter: by prefix and suffix alone, a shown frame tile_12.png would
        // pass for the key tile_1.
        const bool shown = path.size() == kFolder.size() + atlas.size() && path.starts_with(kFolder) &&
                           path.substr(kFolder.size()) == atlas && frame.size() == key.size() + kExtension.size() &&
                           frame.starts_with(key) && frame.ends_with(kExtension);
        if (!shown) textureSwitcher->setTexture(std::string(kFolder) + atlas, key + std::string(kExtension));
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

// The tile row stays as it was; a later init compares with the key texture now held and so puts
// the tile's own back.
void Grid::setAsKeyGrid() {
    if (textureSwitcher) textureSwitcher->setTexture("Atlas/zone/tile_key", "tile_key.png");
}
