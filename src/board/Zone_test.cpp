/*
 * Checks how a zone row's JSON text becomes a layout, how zone and tile rows follow the content
 * files, and which atlas a tile number leads to. The layout tests change one thing in a valid
 * JSON, wrap it in a Zone with zoneOf() and compare the parsed cells, the active rectangle and
 * activeZoneCount, which the parse sets on the Zone itself. The database tests write a content
 * folder, point a database at its files and read rows back, in part through lookups that remember
 * rows and must drop them when the file changes.
 */
#include "board/Zone.h"

#include <gtest/gtest.h>

#include "board/BoardTestKit_test.h"
#include "board/Grid.h"
#include "board/TileHelper.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/QB_Setting.h"
#include "ContentBuilder.h"
#include "EngineFixture.h"

namespace {

class ZoneTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
    }
};

// The zone id is the same for any layout passed in, so two zones made here differ in their text
// alone. The test on repeated reads depends on this.
Zone zoneOf(const Value& layout) {
    Zone z;
    z.zone_id = 7;
    z.data = layout.dump();
    return z;
}

TEST_F(ZoneTest, FloorCellsTurnAQuarterLessAndInactiveCellsAreListedInOrder) {
    boardtest::LayoutShape shape;
    // Listed in the reverse of the expected order, so the check below shows that the order comes
    // from walking the cells by x, then z, and not from the input.
    shape.inactive = {{4, 1}, {1, 5}};
    Value j = boardtest::layoutJson(shape);
    // A quarter less than 0 gives -90: the result is not wrapped to 270. The untouched cells have
    // 90 in the text and come out as 0.
    j["layer0Data"]["2"]["3"]["rotate"] = 0;
    j["layer0Data"]["2"]["3"]["scaleX"] = -1;
    j["layer0Data"]["2"]["3"]["decoId"] = 12;
    Zone zone = zoneOf(j);
    auto layout = zone.getParsedZoneDataDict();
    ASSERT_TRUE(layout);
    EXPECT_EQ(zone.activeZoneCount, 34);
    // Rows are indexed by x and cells within a row by z. Index and coordinate agree here because
    // this floor starts at 0.
    ASSERT_EQ(layout->zoneData.size(), 6u);
    ASSERT_EQ(layout->zoneData[0].size(), 6u);
    const GridData& plain = layout->zoneData[0][0];
    EXPECT_EQ(plain.rotation, 0);  // "rotate" 90
    EXPECT_EQ(plain.scaleX, 0);    // no "scaleX": not mirrored
    const GridData& turned = layout->zoneData[2][3];
    EXPECT_EQ(turned.x, 2);
    EXPECT_EQ(turned.z, 3);
    EXPECT_EQ(turned.rotation, -90);
    EXPECT_EQ(turned.scaleX, -1);
    EXPECT_EQ(turned.decoId, 12);
    EXPECT_EQ(turned.tileId, 175);
    ASSERT_TRUE(layout->activeZone.disabledArea);
    const std::vector<IntVector2> expected = {{1, 5}, {4, 1}};  // x, then z
    EXPECT_EQ(*layout->activeZone.disabledArea, expected);
    // (4, 1) lies inside the rectangle and is refused because it is in the disabled list; its
    // neighbour (4, 2) is accepted.
    EXPECT_FALSE(layout->activeZone.Contains({4, 1}));
    EXPECT_TRUE(layout->activeZone.Contains({4, 2}));

    // A second parse counts afresh.
    ASSERT_TRUE(zone.getParsedZoneDataDict());
    EXPECT_EQ(zone.activeZoneCount, 34);
}

TEST_F(ZoneTest, ALayoutReadAgainIsTheFirstReadsInACopyOfItsOwnAndAnotherTextIsReadAfresh) {
    boardtest::LayoutShape shape;
    shape.inactive = {{4, 1}};
    Value j = boardtest::layoutJson(shape);
    Zone first = zoneOf(j);
    auto a = first.getParsedZoneDataDict();
    ASSERT_TRUE(a && a->activeZone.disabledArea);
    // The caller changes its layout, as the board and its input do with the disabled cells.
    a->activeZone.disabledArea->push_back({0, 0});
    a->zoneData[0][0].tileId = 1;

    Zone second = zoneOf(j);  // the next fight's row of the same zone
    auto b = second.getParsedZoneDataDict();
    ASSERT_TRUE(b && b->activeZone.disabledArea);
    EXPECT_NE(a.get(), b.get());
    // The disabled list sits behind a pointer of its own, so copying the layout member by member
    // would still share it. It has to be copied as well.
    EXPECT_NE(a->activeZone.disabledArea.get(), b->activeZone.disabledArea.get());
    EXPECT_EQ(*b->activeZone.disabledArea, (std::vector<IntVector2>{{4, 1}}));
    EXPECT_EQ(b->zoneData[0][0].tileId, 175);
    // The count must also be set on a Zone whose text was read before: 36 cells less one.
    EXPECT_EQ(second.activeZoneCount, 35);

    // The same zone id with other content: its own layout.
    j["layer0Data"]["0"]["0"]["tileId"] = 176;
    // Switching off a second cell lowers the count from 35 to 34 and puts (2, 2) ahead of (4, 1)
    // in the list, which a layout remembered by zone id would miss.
    j["layer0Data"]["2"]["2"]["active"] = 0;
    Zone changed = zoneOf(j);
    auto c = changed.getParsedZoneDataDict();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->zoneData[0][0].tileId, 176);
    EXPECT_EQ(changed.activeZoneCount, 34);
    EXPECT_EQ(*c->activeZone.disabledArea, (std::vector<IntVector2>{{2, 2}, {4, 1}}));
}

TEST_F(ZoneTest, ActiveRectangleComesFromActivezoneWhateverTheMapSize) {
    boardtest::LayoutShape shape;
    shape.mapWidth = 6;
    shape.mapHeight = 7;
    // Smaller than the map on both sides, so the rectangle cannot have been taken from the map
    // size.
    shape.activezone = 5;
    Zone zone = zoneOf(boardtest::layoutJson(shape));
    auto layout = zone.getParsedZoneDataDict();
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->activeZone.xMin, 0);
    EXPECT_EQ(layout->activeZone.zMin, 0);
    EXPECT_EQ(layout->activeZone.width, 5);
    EXPECT_EQ(layout->activeZone.height, 5);
    EXPECT_EQ(layout->zoneData.size(), 7u);     // x rows
    EXPECT_EQ(layout->zoneData[0].size(), 6u);  // z cells
    // 6 * 7 = 42: the count covers the active cells of the whole floor, also those outside the
    // five by five rectangle.
    EXPECT_EQ(zone.activeZoneCount, 42);
}

TEST_F(ZoneTest, FloorStartsAtTheLayoutsOffsets) {
    boardtest::LayoutShape shape;
    // The names run across the axes: startX moves z and startY moves x.
    shape.startX = 1;  // first z
    shape.startY = 2;  // first x
    Zone zone = zoneOf(boardtest::layoutJson(shape));
    auto layout = zone.getParsedZoneDataDict();
    ASSERT_TRUE(layout);
    // The map size acts as an end and not as a length: x runs from 2 to 5, four rows, and z from 1
    // to 5, five cells. Index 0 therefore stands for cell (2, 1), so code that needs a coordinate
    // must read it from the cell.
    ASSERT_EQ(layout->zoneData.size(), 4u);
    EXPECT_EQ(layout->zoneData[0][0].x, 2);
    EXPECT_EQ(layout->zoneData[0][0].z, 1);
    EXPECT_EQ(layout->zoneData[0].size(), 5u);
}

TEST_F(ZoneTest, WallRowsDescendInDepthAndKeepTheirRotation) {
    boardtest::LayoutShape shape;
    shape.wallRows = 3;
    shape.wallWidth = 4;
    Zone zone = zoneOf(boardtest::layoutJson(shape));
    auto layout = zone.getParsedZoneDataDict();
    ASSERT_TRUE(layout);
    for (const GridRows* wall : {&layout->layer0XYData, &layout->layer0YZdata}) {
        ASSERT_EQ(wall->size(), 3u);
        for (int r = 0; r < 3; ++r) {
            ASSERT_EQ((*wall)[r].size(), 4u);
            for (int i = 0; i < 4; ++i) {
                const GridData& c = (*wall)[r][i];
                // With three rows, row 0 has depth 2 and row 2 has depth 0.
                EXPECT_EQ(c.z, 2 - r);
                EXPECT_EQ(c.x, i);
                // Wall cells keep the angle of the text; the quarter turn taken off floor cells
                // does not apply to them.
                EXPECT_EQ(c.rotation, 180);
                EXPECT_EQ(c.tileId, 300 + i);
                EXPECT_EQ(c.active, 0);
            }
        }
    }
}

TEST_F(ZoneTest, BrokenLayoutsAreLoggedAndGiveNoLayout) {
    const Value good = boardtest::layoutJson({});
    Value missingKey = good;
    missingKey.erase("activezone");
    Value missingCell = good;
    missingCell["layer0Data"]["3"].erase("2");
    // Each text breaks at another stage: the JSON itself, a missing top-level key, a hole in the
    // floor, a wall that is a number, and a tile id that is a word.
    Value wrongKind = good;
    wrongKind["layer0XYData"] = 5;
    Value badNumber = good;
    badNumber["layer0Data"]["0"]["0"]["tileId"] = "tile";
    const std::string cases[] = {"{not json", missingKey.dump(), missingCell.dump(), wrongKind.dump(), badNumber.dump()};
    for (const std::string& data : cases) {
        // Emptied for each case, so that the message found below belongs to this text.
        logs.clear();
        Zone zone;
        zone.zone_id = 9;
        zone.data = data;
        EXPECT_EQ(zone.getParsedZoneDataDict(), nullptr) << data.substr(0, 40);
        // In the case with the hole, 3 * 6 + 2 = 20 complete cells come before the missing one in
        // x, z order. A count of 0 shows that a failed read leaves no partial count behind.
        EXPECT_EQ(zone.activeZoneCount, 0);
        EXPECT_TRUE(logs.contains("Zone 9: the layout cannot be read")) << logs.dump();
    }
}

TEST_F(ZoneTest, ZoneRowIsReadFromTheContentDatabase) {
    qbtest::ContentBuilder content(tempDir() + "/db");
    // The layout is stored as text inside the row, so it is parsed later, when
    // getParsedZoneDataDict is called, and not by the query.
    content.rows("tbl_zone", {{{"zone_id", 3}, {"name", "Cave"}, {"type", 6}, {"data", boardtest::layoutJson({}).dump()}}});
    // A database of its own is enough here, as the query is called on it directly; the tests below
    // set up the shared instance that the static lookups use.
    DatabaseGManager db;
    db.savingPath_db = content.folder();
    db.SetDBFileNames(content.fileNames());
    auto rows = db.getDataFromDB<Zone>(DatabaseGManager::QueryEnum::GetZoneByZoneId, {DBParam(3)});
    ASSERT_EQ(rows.size(), 1u);
    rows[0]->init(false);
    EXPECT_EQ(rows[0]->real_type, Zone::ZoneType::Dungeon);
    EXPECT_EQ(rows[0]->name, "Cave");
    auto layout = rows[0]->getParsedZoneDataDict();
    ASSERT_TRUE(layout);
    EXPECT_EQ(rows[0]->activeZoneCount, 36);
}

// The fight's start takes its zone row from Zone::fromContent, which keeps the rows of the
// file they were read from: a new content (another file) must give its own rows.
TEST_F(ZoneTest, ZoneRowsFollowTheContentFileTheyCameFrom) {
    qbtest::ContentBuilder content(tempDir() + "/db");
    auto* db = DatabaseGManager::GetInstance();
    db->savingPath_db = content.folder();
    auto zoneRow = [](int id, const char* name, int type) {
        return Value{{"zone_id", id}, {"name", name}, {"type", type}, {"data", boardtest::layoutJson({}).dump()}};
    };
    struct Step {
        std::vector<Value> rows;  // the zone table of this step's content
        int asked;
        const char* name;  // nullptr: no such zone
        Zone::ZoneType type;
    };
    // The order of the steps matters. The second asks for an id that its content lacks, the third
    // gives id 3 other values, and the last goes back to a content without id 4 right after that
    // id was found, so a row kept from the earlier file would show.
    const Step steps[] = {
        {{zoneRow(3, "Cave", 6)}, 3, "Cave", Zone::ZoneType::Dungeon},
        {{zoneRow(3, "Cave", 6)}, 4, nullptr, {}},
        // The same zone in a changed content: a new file, so a new row.
        {{zoneRow(3, "Lake", 2), zoneRow(4, "Hall", 7)}, 3, "Lake", Zone::ZoneType::IceLand},
        {{zoneRow(3, "Lake", 2), zoneRow(4, "Hall", 7)}, 4, "Hall", Zone::ZoneType::Temple},
        {{zoneRow(3, "Cave", 6)}, 4, nullptr, {}},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        content.rows("tbl_zone", step.rows);
        // The names are set again after the rows are written, because the changed content is in
        // another file and the database would otherwise go on reading the earlier one.
        db->SetDBFileNames(content.fileNames());
        std::shared_ptr<Zone> zone = Zone::fromContent(step.asked);
        if (!step.name) {
            EXPECT_EQ(zone, nullptr) << "step " << i;
            continue;
        }
        ASSERT_TRUE(zone) << "step " << i;
        EXPECT_EQ(zone->zone_id, step.asked) << "step " << i;
        EXPECT_EQ(zone->name, step.name) << "step " << i;
        EXPECT_EQ(zone->real_type, step.type) << "step " << i;
        // Asked again from the same file, it is the row already read.
        EXPECT_EQ(Zone::fromContent(step.asked), zone) << "step " << i;
    }
}

// Every board's build asks for all tiles; they follow the tiles' file in the same way.
TEST_F(ZoneTest, TileRowsFollowTheContentFileTheyCameFrom) {
    qbtest::ContentBuilder content(tempDir() + "/db");
    auto* db = DatabaseGManager::GetInstance();
    db->savingPath_db = content.folder();
    using Tiles = std::vector<std::pair<int, std::string>>;
    // Covers a changed key under the same id, an added row, and a content in which both earlier
    // ids are gone.
    const Tiles contents[] = {
        {{175, "tile_field_175"}},
        {{175, "tile_field_176"}, {300, "tile_ice_300"}},
        {{150, "tile_forest_150"}},
    };
    for (size_t i = 0; i < std::size(contents); ++i) {
        std::vector<Value> rows;
        for (const auto& [id, key] : contents[i]) rows.push_back(Value{{"tile_id", id}, {"type", 1}, {"asset_key", key}});
        content.rows("tbl_tile", rows);
        db->SetDBFileNames(content.fileNames());
        // The first pass reads after the file has changed, the second repeats the request on the
        // same file; both must give the full list in the same order.
        for (int ask = 0; ask < 2; ++ask) {
            Tiles read;
            // A null row is recorded as -1 with an empty key, so it appears as a mismatch instead
            // of stopping the test.
            for (const auto& t : Grid::loadTileList()) read.emplace_back(t ? t->tile_id : -1, t ? t->asset_key : "");
            EXPECT_EQ(read, contents[i]) << "content " << i << ", read " << ask;
        }
    }
}

TEST(TileAtlasTest, AtlasByTileNumber) {
    // The groups are not one block of numbers each, so neighbours are tested where the atlas
    // changes: 253 is dungeon and 254 ice, 435 thunder and 436 palace, 303 field between ice 300
    // and fire 304. The invalid id -1 gives the field atlas.
    const std::pair<int, const char*> cases[] = {
        {175, "field/field_0"},   {19, "field/field_0"},       {49, "field/field_0"},     {150, "forest/forest_0"},
        {190, "forest/forest_0"}, {182, "forest/forest_0"},    {500, "field/field_0"},    {376, "ice/ice_0"},
        {254, "ice/ice_0"},       {272, "ice/ice_0"},          {300, "ice/ice_0"},        {304, "fire/fire_0"},
        {98, "fire/fire_0"},      {122, "fire/fire_0"},        {388, "thunder/thunder_0"}, {435, "thunder/thunder_0"},
        {194, "dungeon/dungeon_0"}, {253, "dungeon/dungeon_0"}, {330, "dungeon/dungeon_0"}, {436, "palace/palace_0"},
        {488, "palace/palace_0"}, {-1, "field/field_0"},       {303, "field/field_0"}};
    for (auto [id, name] : cases) EXPECT_EQ(TileHelper::TileAtlas::getAtlasNameByTileId(id), name) << id;
}

}  // namespace
