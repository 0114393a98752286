#include "board/GridInfo.h"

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
    const engine::Vector3 turns[] = {{0, 90, 0}, {0, -90, 0}, {90, 0, 0}, {0, 0, -90}, {90, 270, 0}, {270, 90, 180}};
    for (const auto& e : turns) {
        auto map = std::make_shared<Dice::FaceElementDict>(boardtest::faces(T::Fire, T::Water, T::Heart));
        GridInfo cell;
        cell.Ready(euler(e), map);
        auto saved = cell.toSerializableObj();
        ASSERT_TRUE(saved->sv3);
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
        ASSERT_TRUE(restored.faceElementDict());
        EXPECT_EQ(restored.faceElementDict()->at(Dice::FaceName::Front).type(), T::Water);
        EXPECT_EQ(restored.faceElementDict()->at(Dice::FaceName::Right).type(), T::Heart);
    }
}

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

TEST_F(GridInfoTest, SavedCellWithoutAnglesKeepsNoRotation) {
    GridInfoForSerialization g;
    g.state = Grid_State::Taken;
    GridInfo cell(g);
    EXPECT_TRUE(cell.isTaken());
    EXPECT_EQ(cell.dice(), nullptr);
    EXPECT_TRUE(sameRotation(cell.localRotation(), engine::math::identity()));
}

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
    EXPECT_EQ(GridInfo().getNumOfElementOfDice(), 0);
}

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
    engine::destroy(dice->gameObject());
    EXPECT_EQ(cell.dice(), nullptr);
}

}  // namespace
