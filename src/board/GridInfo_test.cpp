/*
 * Checks a board cell and the map that holds the cells. The GridInfo tests take a planned cell
 * through its saved form, in memory and through encoded bytes, count its elements, and follow its
 * state changes with a real die. The last test fills a GridInfoMap with near, far, repeated and
 * unreadable keys and compares lookup by point with lookup by text.
 */
#include "board/GridInfo.h"
#include "board/GridInfoMap.h"

#include <gtest/gtest.h>

#include "board/BoardTestKit_test.h"
#include "foundation/SerializationHelper.h"
#include "EngineFixture.h"

namespace {

using engine::math::euler;
using engine::math::sameRotation;
using T = Element::Type;

class GridInfoTest : public qbtest::EngineTest {};

TEST_F(GridInfoTest, QuarterTurnsSurviveTheSavedFormThroughTheSaveScheme) {
    // The list mixes negative angles with turns of 90 or 270 about x. At those x turns the y and z
    // angles are not unique, so the checks below compare rotations and not the angles themselves.
    const engine::Vector3 turns[] = {{0, 90, 0}, {0, -90, 0}, {90, 0, 0}, {0, 0, -90}, {90, 270, 0}, {270, 90, 180}};
    for (const auto& e : turns) {
        auto map = std::make_shared<Dice::FaceElementDict>(boardtest::faces(T::Fire, T::Water, T::Heart));
        GridInfo cell;
        cell.Ready(euler(e), map);
        auto saved = cell.toSerializableObj();
        ASSERT_TRUE(saved->sv3);
        // The range is half open: a turn of -90 has to be saved as 270, and a full turn as 0.
        for (float a : {saved->sv3->eulerX, saved->sv3->eulerY, saved->sv3->eulerZ}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
        EXPECT_EQ(saved->faceElementDict, map);  // shared, not copied

        // In memory: the same rotation and the record's own map object.
        GridInfo back(*saved);
        EXPECT_TRUE(back.isReady());
        EXPECT_TRUE(sameRotation(back.localRotation(), euler(e), 1e-4f)) << e.x << "," << e.y << "," << e.z;
        EXPECT_EQ(back.faceElementDict(), saved->faceElementDict);

        // Through the bytes of a save file.
        auto bytes = SerializationHelper::encode(*saved);
        auto decoded = SerializationHelper::decode<GridInfoForSerialization>(bytes);
        ASSERT_TRUE(decoded);
        GridInfo restored(*decoded);
        EXPECT_EQ(restored.state(), Grid_State::Ready);
        EXPECT_TRUE(sameRotation(restored.localRotation(), euler(e), 1e-4f));
        // A missing map has to stop the test here, because the lines below dereference it.
        ASSERT_TRUE(restored.faceElementDict());
        EXPECT_EQ(restored.faceElementDict()->at(Dice::FaceName::Front).type(), T::Water);
        EXPECT_EQ(restored.faceElementDict()->at(Dice::FaceName::Right).type(), T::Heart);
    }
}

// With no turn about x the angles are unique, so they can be checked one by one. The cell also has
// no face map, which must come back from the bytes as null and not as an empty map.
TEST_F(GridInfoTest, YawQuarterTurnSavesAsNinetyDegreesAboutY) {
    GridInfo cell;
    cell.Ready(euler(0, 90, 0), nullptr);
    auto saved = cell.toSerializableObj();
    EXPECT_NEAR(saved->sv3->eulerX, 0, 1e-3);
    EXPECT_NEAR(saved->sv3->eulerY, 90, 1e-3);
    EXPECT_NEAR(saved->sv3->eulerZ, 0, 1e-3);
    EXPECT_EQ(saved->faceElementDict, nullptr);
    auto decoded = SerializationHelper::decode<GridInfoForSerialization>(SerializationHelper::encode(*saved));
    ASSERT_TRUE(decoded);
    GridInfo restored(*decoded);
    EXPECT_EQ(restored.faceElementDict(), nullptr);
}

// The default saved form has neither angles nor faces. The cell takes over the Taken state, yet
// its die is null, so code that loads a board can't rely on a Taken cell having one.
TEST_F(GridInfoTest, SavedCellWithoutAnglesKeepsNoRotation) {
    GridInfoForSerialization g;
    g.state = Grid_State::Taken;
    GridInfo cell(g);
    EXPECT_TRUE(cell.isTaken());
    EXPECT_EQ(cell.dice(), nullptr);
    EXPECT_TRUE(sameRotation(cell.localRotation(), engine::math::identity()));
}

// Elements are counted once however many faces carry them: Fire, Fire, Water gives 2. The last
// case lists only three faces, so a partly filled map counts too.
TEST_F(GridInfoTest, ElementCountOfThePlannedDie) {
    struct Case {
        Dice::FaceElementDict map;
        int count;
    };
    const Case cases[] = {
        {boardtest::faces(T::Fire, T::Fire, T::Water), 2},
        {boardtest::faces(T::Fire, T::Wood, T::Water), 3},
        {boardtest::faces(T::Heart, T::Heart, T::Heart), 1},
        {{{Dice::FaceName::Up, Element(T::Chest)}, {Dice::FaceName::Down, Element(T::Chest)},
          {Dice::FaceName::Left, Element(T::Chest)}}, 1},
    };
    for (const Case& c : cases) {
        GridInfo cell;
        cell.Ready(engine::math::identity(), std::make_shared<Dice::FaceElementDict>(c.map));
        EXPECT_EQ(cell.getNumOfElementOfDice(), c.count);
    }
    // A cell that was never planned has no face map at all and counts 0.
    EXPECT_EQ(GridInfo().getNumOfElementOfDice(), 0);
}

// Free drops the die but leaves the rotation and the face map in place, which is what lets a
// refill take the old map through releaseFaceElementDict.
TEST_F(GridInfoTest, TransitionsKeepThePlanAndDropTheDie) {
    boardtest::DiceMaterials m;
    Dice* dice = boardtest::makeDice(m, nullptr);
    GridInfo cell;
    EXPECT_TRUE(cell.isFree());
    auto map = std::make_shared<Dice::FaceElementDict>(boardtest::faces(T::Fire, T::Fire, T::Fire));
    cell.Ready(euler(90, 0, 0), map);
    cell.Falling(dice);
    EXPECT_TRUE(cell.isFalling());
    EXPECT_EQ(cell.dice(), dice);
    cell.Taken(dice);
    EXPECT_TRUE(cell.isTaken());
    cell.Free();
    EXPECT_TRUE(cell.isFree());
    EXPECT_EQ(cell.dice(), nullptr);
    EXPECT_EQ(cell.faceElementDict(), map);
    EXPECT_TRUE(sameRotation(cell.localRotation(), euler(90, 0, 0)));
    // A die the engine destroyed reads as none.
    cell.Taken(dice);
    // The cell is not told about the destruction; its engine::Ref is what turns the lookup into
    // null.
    engine::destroy(dice->gameObject());
    EXPECT_EQ(cell.dice(), nullptr);
}

// The first four keys and 4|4 end up in a table over x -3 to 5 and z -4 to 4, 81 cells. Either key
// with a 100000 in it would stretch that table past 65536 cells, so those two points go to the
// hash map.
TEST_F(GridInfoTest, CellMapFindsEveryPointNearAndFarAndAPointKeepsItsFirstKey) {
    GridInfoMap map;
    // Keys in no order, negative ones, one far off the others, a point named twice, a key
    // that is no point: each found where it was put, through every growth of the table.
    const std::vector<std::pair<std::string, IntVector2>> cells = {
        {"2|3", {2, 3}}, {"0|0", {0, 0}}, {"-3|1", {-3, 1}}, {"5|-4", {5, -4}}, {"100000|-100000", {100000, -100000}},
        {"4|4", {4, 4}}, {"-100000|7", {-100000, 7}}};
    for (size_t i = 0; i < cells.size(); ++i) {
        GridInfo g;
        g.Ready(euler(engine::Vector3(0, 90.0f * static_cast<float>(i), 0)), nullptr);
        map.set(cells[i].first, g);
    }
    // As text this is a new key and gets its own entry, but the point stays with the entry that
    // named it first. The chest key has no point and can be found by text only.
    map.set("02|3", GridInfo());  // the point of "2|3" again
    map.set("chest", GridInfo());
    for (const auto& [key, point] : cells) {
        SCOPED_TRACE(key);
        // Without this check, two failed lookups would compare equal and pass.
        ASSERT_NE(map.find(point), nullptr);
        EXPECT_EQ(map.find(point), map.find(key));
    }
    EXPECT_EQ(map.find(IntVector2(2, 3)), map.find("2|3"));
    EXPECT_NE(map.find("02|3"), map.find("2|3"));
    // Three of these points lie inside the table on unfilled cells; (100000, -99999) lies outside
    // it, one step from a far point, and must miss in the hash map.
    for (IntVector2 none : {IntVector2(1, 1), IntVector2(-3, 0), IntVector2(100000, -99999), IntVector2(3, 3)})
        EXPECT_EQ(map.find(none), nullptr);
    EXPECT_EQ(map.size(), cells.size() + 2);
    EXPECT_FALSE(map.pointAt(map.size() - 1).has_value());
    // The table's bounds and the far points must go along with the entries, or an old point would
    // lead to a position that no longer exists. Adding 0|0 again shows that a fresh table starts
    // from one cell.
    map.clear();
    EXPECT_EQ(map.find(IntVector2(0, 0)), nullptr);
    map.set("0|0", GridInfo());
    EXPECT_EQ(map.find(IntVector2(0, 0)), map.find("0|0"));
}

}  // namespace
