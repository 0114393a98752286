/*
 * Exercises the zone controller, and the decorations that stand on its tiles, in an engine that
 * the fixture fills with a small content database, a main camera and a tile template. A test
 * describes a layout as JSON, turns it into a ZoneLayout with parse(), passes it to build() and
 * then inspects single tiles through tile() or whole boards through the parent list. The tile
 * parents outlive their controller, so a later controller can meet an earlier board; the take-over
 * test relies on this and clears boards by hand between its runs. Destruction is checked after
 * step(), once the engine has carried it out.
 */
#include "board/ZoneController.h"

#include <gtest/gtest.h>

#include <functional>

#include "battle/view/UIController.h"
#include "board/BoardTestKit_test.h"
#include "board/DecorationController.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/QB_Setting.h"
#include "foundation/UIAtlasManager.h"
#include "platform/engine/Layers.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/gui/UIAtlas.h"
#include "platform/gui/UIRoot.h"
#include "ContentBuilder.h"
#include "EngineFixture.h"

namespace {

// Gives each test a controller that has a template but no tiles yet. The zone pointer is a plain
// one that build() and tile() go through, so a test that replaces the controller must assign the
// new one here before it uses these helpers again.
class ZoneControllerTest : public qbtest::EngineTest {
protected:
    ZoneController* zone = nullptr;
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        qbtest::ContentBuilder content(tempDir() + "/db");
        // The order of the rows matters: 175 comes first, and the fallback test expects a cell
        // with an unknown tile id to get exactly this row. 300 is the tile of the first wall cell,
        // and 150 serves as a second floor tile for changed layouts.
        content.rows("tbl_tile", {{{"tile_id", 175}, {"type", 1}, {"asset_key", "tile_field_175"}},
                                  {{"tile_id", 300}, {"type", 2}, {"asset_key", "tile_ice_300"}},
                                  {{"tile_id", 150}, {"type", 1}, {"asset_key", "tile_forest_150"}}});
        // Row 12 leads to a sprite that the decoration test registers; row 13 names one that no
        // atlas there holds. The size and centre of row 12 are the source of the pixel values
        // checked at the end of that test.
        content.rows("tbl_decoration",
                     {{{"decoration_id", 12}, {"type", 1}, {"centerX", 4}, {"centerY", 10}, {"height", 21}, {"width", 15},
                       {"asset_key", "tree"}},
                      {{"decoration_id", 13}, {"type", 1}, {"centerX", 0}, {"centerY", 0}, {"height", 5}, {"width", 5},
                       {"asset_key", "nothing"}}});
        // The database is a shared instance, so it has to be pointed at this test's own files
        // before a board is built; otherwise the tile rows would come from whatever content it was
        // last given.
        auto* db = DatabaseGManager::GetInstance();
        db->savingPath_db = content.folder();
        db->SetDBFileNames(content.fileNames());
        auto* camGo = engine::GameObject::create("Main Camera");
        camGo->setTag("MainCamera");
        // The camera hangs over the middle of the default six by six floor, whose cells run from 0
        // to 5 on both axes: (0 + 5) / 2 = 2.5. Turned by 90 degrees about x, it looks straight
        // down.
        camGo->transform()->setPosition({2.5f, 10, 2.5f});
        camGo->transform()->setEulerAngles({90, 0, 0});
        auto* cam = camGo->addComponent<engine::Camera>();
        cam->orthographic = true;
        auto* ctl = engine::GameObject::create("ZoneController");
        zone = ctl->addComponent<ZoneController>();
        zone->gridTemplate = boardtest::tileTemplate();
    }
    // Goes through the JSON text, as a zone row from the database does, and not straight from the
    // Value. The Zone is local and ends here; the layout lives on through the shared pointer, but
    // counts kept on the Zone, such as activeZoneCount, are gone. The result is null when the text
    // cannot be read.
    std::shared_ptr<ZoneLayout> parse(const Value& j) {
        Zone z;
        z.data = j.dump();
        return z.getParsedZoneDataDict();
    }
    // Keeps the order the controller is used in: init with the layout first, then the tiles from
    // the same layout. Returns the tiles that carry a decoration, in the order in which they were
    // appended. Calling it twice on one controller refreshes the board.
    std::vector<Grid*> build(const ZoneLayout& layout, int type = 1) {
        zone->init(layout);
        std::vector<Grid*> deco;
        zone->generateGameZone(layout, type, deco);
        return deco;
    }
    // Looks a floor tile up by its cell and gives nullptr for a cell that has none. Wall tiles are
    // not reached this way; they are found as children of the second and third parent.
    Grid* tile(int x, int z) {
        auto it = zone->__Tuto__grids().find(IntVector2(x, z).toKey());
        return it == zone->__Tuto__grids().end() ? nullptr : it->second.get();
    }
};

TEST_F(ZoneControllerTest, BuildsFloorTilesAndBothWalls) {
    auto layout = parse(boardtest::layoutJson({}));
    ASSERT_TRUE(layout);
    build(*layout);
    // 6 * 6 floor cells. The 24 wall tiles are not in this map, which holds floor tiles by cell
    // key; they are counted below as 12 children under each wall parent.
    EXPECT_EQ(zone->__Tuto__grids().size(), 36u);
    const auto& parents = zone->gridParentList();
    ASSERT_EQ(parents.size(), 3u);
    EXPECT_EQ(parents[0]->name(), "Grids");
    EXPECT_EQ(parents[0]->transform()->position(), engine::Vector3(0, -0.5f, 0));
    EXPECT_EQ(parents[1]->name(), "Grids_XY");
    EXPECT_EQ(parents[1]->transform()->position(), engine::Vector3(-5, -3.001f, -5.5001f));
    EXPECT_TRUE(engine::math::sameRotation(parents[1]->transform()->rotation(), engine::math::euler(-90, 0, 0)));
    EXPECT_EQ(parents[2]->name(), "Grids_YZ");
    EXPECT_TRUE(engine::math::sameRotation(parents[2]->transform()->rotation(), engine::math::euler(-90, -90, 0)));
    EXPECT_EQ(parents[1]->transform()->childCount(), 12);
    EXPECT_EQ(parents[2]->transform()->childCount(), 12);
    // Being in the scene that is not unloaded is what lets the tiles outlast a scene change, and
    // so what makes taking over a board possible at all.
    for (auto& p : parents) EXPECT_EQ(p->scene(), engine::SceneManager::kDontDestroyOnLoad);

    Grid* g = tile(2, 4);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->transform()->position(), engine::Vector3(2, -0.5f, 4));
    EXPECT_EQ(g->textureSwitcher->atlasPath, "Atlas/zone/field/field_0");
    EXPECT_EQ(g->textureSwitcher->frameName, "tile_field_175.png");
    EXPECT_TRUE(engine::math::sameRotation(g->gridBody->localRotation(), engine::math::euler(-90, 0, 0)));
    EXPECT_EQ(g->diceMask->getChild(0)->gameObject()->layer(), engine::Layers::nameToLayer("Dice"));
    EXPECT_EQ(g->hitDetector->transform()->localPosition(), engine::Vector3(0, 0.25f, 0));
    EXPECT_EQ(g->hitDetector->transform()->localScale(), engine::Vector3(1, 1, 5));
    // A wall tile shows its own tile row.
    Grid* wall = parents[1]->transform()->getChild(0)->gameObject()->getComponent<Grid>();
    // The first child is the wall's first cell, which carries tile id 300. The number also selects
    // the atlas, so a wall of ice tiles can stand beside a floor of field tiles.
    EXPECT_EQ(wall->textureSwitcher->frameName, "tile_ice_300.png");
    EXPECT_EQ(wall->textureSwitcher->atlasPath, "Atlas/zone/ice/ice_0");

    // Building again reuses: the walls stay, the floor tiles are the same objects.
    Grid* before = tile(0, 0);
    build(*layout);
    EXPECT_EQ(tile(0, 0), before);
    EXPECT_EQ(zone->gridParentList().size(), 3u);
    EXPECT_EQ(parents[1]->transform()->childCount(), 12);
    // The count is still 36 + 24 = 60 after the second build. A build that took new tiles from the
    // pool without using the present ones would show up here as a higher number.
    EXPECT_EQ(engine::ObjectPool::find("InGame")->spawnedCount("Grid"), 36 + 24);
}

// What a board shows: each tile parent and every tile under it, field by field.
std::string describeBoard(const ZoneController& zone) {
    std::string out;
    auto vec = [](const engine::Vector3& v) {
        return std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z);
    };
    for (const auto& p : zone.gridParentList()) {
        // The list holds references that turn false when their object is destroyed. A dead parent
        // gets a line of its own instead of being followed, so that it shows as a difference.
        if (!p) {
            out += "dead parent\n";
            continue;
        }
        engine::Transform* pt = p->transform();
        out += p->name() + (p->activeSelf() ? " on " : " off ") + vec(pt->position()) + " " + vec(pt->eulerAngles()) +
               " children " + std::to_string(pt->childCount()) + "\n";
        for (int i = 0; i < pt->childCount(); ++i) {
            engine::Transform* t = pt->getChild(i);
            const Grid* g = t->gameObject()->getComponent<Grid>();
            out += "  " + t->gameObject()->name() + (t->gameObject()->activeSelf() ? " on " : " off ") +
                   vec(t->localPosition()) + " " + vec(t->localEulerAngles()) + " " + vec(t->localScale()) +
                   " children " + std::to_string(t->childCount());
            // The Grid fields are added only where the component exists; any other child still
            // gets its name, transform and child count, so a foreign object under a parent changes
            // the text as well.
            if (g) {
                const GridData& d = g->gridData();
                out += " cell " + std::to_string(d.x) + "," + std::to_string(d.z) + " tile " + std::to_string(d.tileId) +
                       " rot " + std::to_string(d.rotation) + " active " + std::to_string(d.active) + " deco " +
                       std::to_string(d.decoId) + " scale " + std::to_string(d.scaleX) + " row " +
                       (g->tileData() ? g->tileData()->asset_key : "none") + " texture " +
                       g->textureSwitcher->atlasPath + "/" + g->textureSwitcher->frameName + " body " +
                       vec(g->gridBody->localEulerAngles()) + " hit " +
                       (g->hitDetector->gameObject()->activeSelf() ? "on " : "off ") +
                       vec(g->hitDetector->transform()->localPosition()) + " " +
                       vec(g->hitDetector->transform()->localScale()) + " mask layer " +
                       std::to_string(g->diceMask->gameObject()->layer());
            }
            out += "\n";
        }
    }
    return out;
}

// Hidden objects have to be counted too: the board that the earlier fight leaves behind has been
// switched off by hideGrids, and it is the second "Grids" that the take-over test looks for.
size_t liveObjectsNamed(const std::string& name) {
    size_t n = 0;
    for (engine::GameObject* go : engine::allObjects(true))
        if (go->name() == name) ++n;
    return n;
}

// The next fight's zone (a new controller in a new scene) takes over the last fight's tiles,
// which outlive their scene, only when it would build exactly those tiles; whatever the last
// fight left on them, the board it shows is the board a fresh build shows.
TEST_F(ZoneControllerTest, TheNextFightsZoneTakesOverTheLastBoardOnlyWhereItWouldBuildTheSame) {
    const Value base = boardtest::layoutJson({});
    struct Case {
        const char* what;
        std::function<void(Value&)> change;
        bool takenOver;
    };
    // The cases fall into two groups. Changes to what a cell holds (tile, turn, active flag,
    // decoration) keep the set of cells, so the old tiles can be refreshed and are taken over.
    // Changes to which cells exist, or to the size of a wall, need other tiles and lead to a new
    // board.
    const Case cases[] = {
        {"the same zone", [](Value&) {}, true},
        {"another floor tile", [](Value& j) { j["layer0Data"]["2"]["3"]["tileId"] = 150; }, true},
        {"a turned floor tile", [](Value& j) { j["layer0Data"]["1"]["1"]["rotate"] = 270; }, true},
        {"a cell switched off", [](Value& j) { j["layer0Data"]["4"]["4"]["active"] = 0; }, true},
        {"a decoration", [](Value& j) { j["layer0Data"]["0"]["5"]["decoId"] = 12; }, true},
        {"another wall tile", [](Value& j) { j["layer0XYData"][1][2]["tileId"] = 175; }, true},
        {"a turned wall tile", [](Value& j) { j["layer0YZData"][0][0]["rotate"] = 90; }, true},
        {"a smaller floor", [](Value& j) { j = boardtest::layoutJson({0, 5, 0, 5, 5}); }, false},
        {"a floor a row shorter", [](Value& j) { j = boardtest::layoutJson({0, 6, 0, 5, 5}); }, false},
        {"a shorter wall", [](Value& j) { j["layer0XYData"].erase(2); }, false},
    };
    // Stands for the next scene's controller. It is stored in the fixture's zone, so build() and
    // tile() work on the new one from here on.
    auto newController = [this] {
        zone = engine::GameObject::create("ZoneController")->addComponent<ZoneController>();
        zone->gridTemplate = boardtest::tileTemplate();
    };
    // Boards have to be destroyed by name, because they do not go away with their controller. The
    // step lets the destruction happen before the next build looks for a kept board. The zone
    // pointer is not cleared, so newController() must follow before zone is used again.
    auto dropEveryBoard = [&] {
        for (engine::GameObject* go : engine::allObjects(true))
            if (go->name() == "Grids" || go->name() == "Grids_XY" || go->name() == "Grids_YZ") engine::destroy(go);
        if (zone) engine::destroy(zone->gameObject());
        step();
    };
    // The tiles handed on for decorations, by cell.
    auto decorated = [](const std::vector<Grid*>& tiles) {
        std::vector<std::string> cells;
        for (const Grid* g : tiles) cells.push_back(g ? g->coordinate().toKey() : "none");
        return cells;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Value next = base;
        c.change(next);
        // The board a fresh build of the next zone shows.
        dropEveryBoard();
        newController();
        const std::vector<std::string> freshDecorated = decorated(build(*parse(next)));
        const std::string fresh = describeBoard(*zone);
        // The reference board must be gone before the first fight is built, or that fight could
        // itself take over tiles and start from the board it is to be measured against.
        dropEveryBoard();

        // A fight on the first zone, which leaves its key tile shown and its tiles hidden as the
        // win's scene change does, then the next fight's scene.
        newController();
        build(*parse(base));
        Grid* firstTile = tile(0, 0);
        ASSERT_TRUE(firstTile);
        // This and the hiding below leave traces that describeBoard would show: the key texture on
        // cell (2, 2) and parents that are switched off. The next build has to undo both to match
        // the fresh text.
        tile(2, 2)->setAsKeyGrid();
        zone->hideGrids();
        // Only the controller goes; the tile parents stay alive, hidden, for the next controller
        // to find.
        engine::destroy(zone->gameObject());
        step();
        newController();
        EXPECT_EQ(decorated(build(*parse(next))), freshDecorated);
        EXPECT_EQ(describeBoard(*zone), fresh);
        // Identity tells the two outcomes apart, as the boards read the same either way. When the
        // board is not taken over, the old tile is still alive under its hidden parent, so a new
        // tile cannot have got the same address by chance.
        EXPECT_EQ(tile(0, 0) == firstTile, c.takenOver);
        EXPECT_EQ(liveObjectsNamed("Grids"), c.takenOver ? 1u : 2u);
    }
    // A fight that left anything under a tile (or took anything from one) keeps its board.
    for (int extra : {+1, -1}) {
        SCOPED_TRACE(extra);
        dropEveryBoard();
        newController();
        build(*parse(base));
        const std::string fresh = describeBoard(*zone);
        Grid* firstTile = tile(0, 0);
        // Both runs change the number of children below cell (1, 1): one more object under the
        // tile, or its dice mask removed at once. That is enough to keep the whole board from
        // being reused, cell (0, 0) included.
        if (extra > 0) engine::GameObject::create("left behind", tile(1, 1)->transform());
        else engine::destroyImmediate(tile(1, 1)->diceMask->gameObject());
        engine::destroy(zone->gameObject());
        step();
        newController();
        build(*parse(base));
        EXPECT_NE(tile(0, 0), firstTile);
        // Turning the touched board down is not enough; the new one must also read like the
        // untouched first build, with no trace of the added or missing child.
        EXPECT_EQ(describeBoard(*zone), fresh);
    }
}

TEST_F(ZoneControllerTest, MissingTileRowFallsBackToTheFirstRow) {
    Value j = boardtest::layoutJson({});
    j["layer0Data"]["1"]["1"]["tileId"] = 999;
    auto layout = parse(j);
    build(*layout);
    EXPECT_TRUE(logs.contains("TileData == null, tileId:999"));
    Grid* g = tile(1, 1);
    ASSERT_TRUE(g && g->tileData());
    EXPECT_EQ(g->tileData()->tile_id, 175);
    // The cell keeps the id from the layout although the tile shows the first row's data, so
    // gridData().tileId and tileData()->tile_id may differ after a fallback.
    EXPECT_EQ(g->gridData().tileId, 999);
    EXPECT_EQ(g->textureSwitcher->frameName, "tile_field_175.png");
}

TEST_F(ZoneControllerTest, OnlyActiveOneCellsGetATouchTarget) {
    boardtest::LayoutShape shape;
    // With 2 as the flag of the ordinary cells, the test separates two readings of "active": the
    // layout count takes any such cell, while the touch target needs exactly 1. Cell (0, 0) is
    // off, and cell (3, 3) is set to 1 below.
    shape.active = 2;
    shape.inactive = {{0, 0}};
    Value j = boardtest::layoutJson(shape);
    j["layer0Data"]["3"]["3"]["active"] = 1;
    auto layout = parse(j);
    // A Zone of its own is parsed here because parse() gives back the layout alone, and the count
    // sits on the Zone. 36 cells less the one switched off make 35.
    Zone z;
    z.data = j.dump();
    z.getParsedZoneDataDict();
    EXPECT_EQ(z.activeZoneCount, 35);  // 2 counts as active in the layout
    build(*layout);
    EXPECT_FALSE(tile(0, 0)->hitDetector->gameObject()->activeSelf());
    EXPECT_FALSE(tile(1, 2)->hitDetector->gameObject()->activeSelf());  // active 2
    EXPECT_TRUE(tile(3, 3)->hitDetector->gameObject()->activeSelf());
}

TEST_F(ZoneControllerTest, BoardCentreForEvenAndOddSides) {
    auto six = parse(boardtest::layoutJson({}));
    // Asked before any build: without tiles the answer is the zero vector and not a failure.
    EXPECT_EQ(zone->getZoneCentreWorldPosInGameCamera(), engine::Vector3(0));  // no tiles yet
    build(*six);
    // With an even side the centre falls between tiles: (0 + 5) / 2 = 2.5. The height is that of
    // the floor, -0.5.
    EXPECT_EQ(zone->getZoneCentreWorldPosInGameCamera(), engine::Vector3(2.5f, -0.5f, 2.5f));

    // A second controller starts without tiles, so the six by six board cannot affect the result.
    // build() works on the fixture's zone, hence the calls by hand. Five cells run from 0 to 4,
    // which puts the centre on the middle tile, at 2.
    auto* other = engine::GameObject::create("Zone5")->addComponent<ZoneController>();
    other->gridTemplate = boardtest::tileTemplate();
    boardtest::LayoutShape shape;
    shape.mapWidth = shape.mapHeight = shape.activezone = 5;
    auto five = parse(boardtest::layoutJson(shape));
    other->init(*five);
    std::vector<Grid*> deco;
    other->generateGameZone(*five, 1, deco);
    EXPECT_EQ(other->getZoneCentreWorldPosInGameCamera(), engine::Vector3(2, -0.5f, 2));
}

TEST_F(ZoneControllerTest, KeyCellIsNeverDrawnOnADisabledCell) {
    boardtest::LayoutShape shape;
    // The first cell, one in the middle and the last cell are switched off, so a draw that goes
    // wrong at either end of the range would be noticed. 33 of the 36 cells remain to be drawn.
    shape.inactive = {{0, 0}, {2, 3}, {5, 5}};
    auto layout = parse(boardtest::layoutJson(shape));
    build(*layout);
    for (int i = 0; i < 40; ++i) {
        engine::Random::script({double(i)});  // every index, and some beyond the list
        IntVector2 key = zone->generateKeyGrid({-1, -1});
        // Contains is false for a disabled cell as well as for one outside the rectangle, so this
        // one check covers both.
        EXPECT_TRUE(zone->activeZone().Contains(key)) << key.toKey();
    }
    // Cell (2, 3) still shows its floor texture after 40 draws, which confirms from the tile's
    // side that it was not made the key.
    EXPECT_EQ(tile(2, 3)->textureSwitcher->frameName, "tile_field_175.png");
    // A saved key is used as given, disabled or not.
    EXPECT_EQ(zone->generateKeyGrid({2, 3}), IntVector2(2, 3));
    EXPECT_EQ(tile(2, 3)->textureSwitcher->atlasPath, "Atlas/zone/tile_key");
    EXPECT_EQ(tile(2, 3)->textureSwitcher->frameName, "tile_key.png");
    zone->setKeyGridToNormal({2, 3});
    EXPECT_EQ(tile(2, 3)->textureSwitcher->frameName, "tile_field_175.png");
}

TEST_F(ZoneControllerTest, ZoneWithoutActiveCellsGivesNoKeyInsteadOfHanging) {
    boardtest::LayoutShape shape;
    shape.mapWidth = shape.mapHeight = shape.activezone = 2;
    shape.inactive = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    auto layout = parse(boardtest::layoutJson(shape));
    build(*layout);
    // The value that asks for a draw comes back unchanged, so after a draw (-1, -1) means that
    // there is no key cell.
    EXPECT_EQ(zone->generateKeyGrid({-1, -1}), IntVector2(-1, -1));
    EXPECT_TRUE(logs.contains("no active cell for the key"));
}

TEST_F(ZoneControllerTest, AmbientEffectByZoneType) {
    auto* rootGo = engine::GameObject::create("UI Root");
    rootGo->addComponent<gui::UIRoot>();
    const std::pair<int, const char*> types[] = {{1, "0158"}, {2, "0159"}, {3, "0160"}, {4, "0161"},
                                                 {5, "0162"}, {6, "0163"}, {7, "0164"}};
    // The effects are registered before the first build, since generateGameZone spawns them while
    // it builds. The UI root exists by then too, because the effect is attached to it.
    for (auto [type, digits] : types) boardtest::registerEffect(digits, 1.0f);
    auto layout = parse(boardtest::layoutJson({}));
    for (auto [type, digits] : types) {
        build(*layout, type);
        auto* pool = engine::ObjectPool::find("FX");
        ASSERT_TRUE(pool);
        EXPECT_EQ(pool->spawnedCount(std::string("Template_GFX_") + digits), 1) << type;
        engine::GameObject* fx = engine::GameObject::find(std::string("Template_GFX_") + digits);
        ASSERT_TRUE(fx);
        EXPECT_EQ(fx->transform()->parent(), rootGo->transform());
        EXPECT_EQ(fx->layer(), engine::Layers::nameToLayer("FX_Beyond"));
    }
    // Types 0 and 8 lie just outside the known 1 to 7. The child count is compared with its
    // earlier value and not with zero, as effects of the builds above may still hang under the
    // root.
    const int before = static_cast<int>(rootGo->transform()->childCount());
    build(*layout, 0);
    build(*layout, 8);
    EXPECT_EQ(static_cast<int>(rootGo->transform()->childCount()), before);
}

TEST_F(ZoneControllerTest, PreloadedTilesAreUsedFirstAndResetPutsThemBack) {
    // Registers the scene that loadGridAsync brings in. Its holder carries three switched-off
    // tiles, one fewer than the board below needs, so the build must empty the holder and then
    // turn to the pool.
    engine::SceneManager::registerScene("GridAssetScene", [](const engine::Scene&) {
        auto* holder = engine::GameObject::create("Grid Preload");
        for (int i = 0; i < 3; ++i) {
            auto* t = boardtest::tileTemplate()->instantiate(holder->transform());
            t->setActive(false);
        }
    });
    auto handle = zone->startRoutine(zone->loadGridAsync());
    // The routine needs several engine steps at most; the limit makes a load that does not end
    // fail the test instead of blocking it.
    ASSERT_TRUE(stepUntil([&] { return handle.isDone(); }, 10));
    ASSERT_TRUE(zone->preloadGrids);
    engine::Transform* holder = zone->preloadGrids.get();
    boardtest::LayoutShape shape;
    // Two by two cells and no wall rows make a board of exactly four tiles.
    shape.mapWidth = shape.mapHeight = shape.activezone = 2;
    shape.wallRows = 0;
    build(*parse(boardtest::layoutJson(shape)));
    EXPECT_EQ(holder->childCount(), 0);
    EXPECT_EQ(engine::ObjectPool::find("InGame")->spawnedCount("Grid"), 1);  // 3 preloaded + 1
    zone->resetAllGrids();
    EXPECT_TRUE(logs.contains("resetAllGrids"));
    // The holder ends with four tiles although it began with three: the tile that came from the
    // pool is put there as well, switched off like the others.
    EXPECT_EQ(holder->childCount(), 4);
    for (auto* c : holder->children()) EXPECT_FALSE(c->gameObject()->activeSelf());
    EXPECT_TRUE(zone->__Tuto__grids().empty());
    EXPECT_TRUE(zone->gridParentList().empty());
}

TEST_F(ZoneControllerTest, HideAndDestroy) {
    build(*parse(boardtest::layoutJson({})));
    // A copy, because the controller and its list do not survive destroyAllGrids, while the
    // references are still needed to see that the parents are dead.
    auto parents = zone->gridParentList();
    zone->hideGrids();
    for (auto& p : parents) EXPECT_FALSE(p->activeSelf());
    zone->destroyAllGrids();
    step();
    for (auto& p : parents) EXPECT_FALSE(p);
    // destroyAllGrids takes the controller with it, so a pointer to it must not be used after the
    // next step.
    EXPECT_EQ(engine::findObjectOfType<ZoneController>(true), nullptr);
}

// Uses the same fixture, since decorations need a built board to stand on; the separate name sets
// these tests apart in the results.
class DecorationTest : public ZoneControllerTest {};

TEST_F(DecorationTest, DecorationsStandOnTheirTilesMirroredWhenAsked) {
    auto* atlasGo = engine::GameObject::create("props");
    auto* atlas = atlasGo->addComponent<gui::UIAtlas>();
    gui::UISpriteData sprite;
    // The sprite name is formed from the decoration row's asset key: "tree" becomes "#tree-props".
    // Row 13 would need "#nothing-props", which is left out on purpose.
    sprite.name = "#tree-props";
    atlas->addSprite(sprite);
    QuorvelBrevint::UIAtlasManager::GetInstance()->SaveAtlas("props", atlas);
    auto* ui = engine::GameObject::create("UIController")->addComponent<NullUIController>();
    auto* anchorParent = engine::GameObject::create("Anchors");
    ui->anchorParent = anchorParent->transform();
    auto* heroCam = engine::GameObject::create("HeroCamera")->addComponent<engine::Camera>();
    ui->heroCamera = heroCam;
    auto* panelGo = engine::GameObject::create("DecoPanel");
    auto* decoCtl = engine::GameObject::create("DecorationController")->addComponent<DecorationController>();
    decoCtl->decorationPanel = panelGo->addComponent<gui::UIPanel>();
    decoCtl->decoContainerTemplate = engine::PoolTemplate::fromFactory("DecoContainer", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("DecoContainer", parent);
        auto* c = go->addComponent<DecorationContainer>();
        c->decoSprite = engine::GameObject::create("Sprite", go->transform())->addComponent<gui::UISprite>();
        c->followTarget = go->addComponent<gui::UIFollowTarget>();
        // Starts switched off, so that finding it enabled after the step proves that the
        // controller did it.
        c->followTarget->setEnabled(false);
        return go;
    });

    Value j = boardtest::layoutJson({});
    j["layer0Data"]["1"]["2"]["decoId"] = 12;
    j["layer0Data"]["1"]["2"]["scaleX"] = -1;
    j["layer0Data"]["4"]["0"]["decoId"] = 13;  // a sprite no atlas holds
    j["layer0Data"]["4"]["1"]["decoId"] = -3;  // none
    auto decoTiles = build(*parse(j));
    // Cells (1, 2) and (4, 0) count. The negative id on (4, 1) means no decoration, while an id
    // whose sprite is missing still hands its tile on.
    ASSERT_EQ(decoTiles.size(), 2u);
    decoCtl->init(decoTiles);

    auto containers = engine::findObjectsOfType<DecorationContainer>(true);
    ASSERT_EQ(containers.size(), 2u);
    DecorationContainer* tree = nullptr;
    DecorationContainer* empty = nullptr;
    // Sorts the two containers by sprite name, as the search promises no order. The conditional
    // picks which of the two pointers is assigned.
    for (auto* c : containers) (c->decoSprite->spriteName() == "#tree-props" ? tree : empty) = c;
    ASSERT_TRUE(tree && empty);
    EXPECT_EQ(tree->transform()->parent(), panelGo->transform());
    // The row's size is tripled: 15 * 3 = 45 wide and 21 * 3 = 63 high.
    EXPECT_EQ(tree->decoSprite->width(), 45);
    EXPECT_EQ(tree->decoSprite->height(), 63);
    EXPECT_EQ(tree->decoSprite->flip(), gui::UISprite::Flip::Horizontally);
    // The row's centre (4, 10) is raised by half the scaled height, 63 / 2 = 31.5, so y is 41.5.
    // The mirroring does not change the sign of x.
    EXPECT_EQ(tree->decoSprite->transform()->localPosition(), engine::Vector3(4, 10 + 31.5f, 0));
    EXPECT_EQ(tree->decoSprite->depth(), DecorationController::depthAt(engine::Vector3(1, -0.5f, 2)));
    EXPECT_FALSE(empty->decoSprite->gameObject()->activeSelf());
    EXPECT_FALSE(tree->gameObject()->activeSelf());  // shown after a frame

    engine::Transform* anchor = anchorParent->transform()->find("Anchor_DecoContainer");
    ASSERT_TRUE(anchor);
    // The anchor is shifted from its tile by half a cell on both floor axes: (1, -0.5, 2) becomes
    // (1.5, -0.5, 1.5).
    EXPECT_EQ(anchor->position(), engine::Vector3(1.5f, -0.5f, 1.5f));
    step();
    EXPECT_TRUE(tree->gameObject()->activeSelf());
    EXPECT_TRUE(tree->followTarget->enabled());
    EXPECT_EQ(tree->followTarget->uiCamera.get(), heroCam);
    EXPECT_EQ(tree->followTarget->gameCamera.get(), engine::Camera::main());
    // One anchor for each container, the one without a sprite included.
    EXPECT_EQ(anchorParent->transform()->childCount(), 2);
}

}  // namespace
