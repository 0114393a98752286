#include "board/BoardTouch.h"

#include <gtest/gtest.h>

#include <set>

#include "BoardInputKit_test.h"
#include "board/Indicator.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Screen.h"

namespace {

using boardinput::BoardInputTest;
using QuorvelBrevint::Direction;
using E = Element::Type;

class BoardTouchTest : public BoardInputTest {
protected:
    bool onScreen(engine::Vector2 p) const {
        return p.x >= 0 && p.y >= 0 && p.x < engine::Screen::width() && p.y < engine::Screen::height();
    }
    // The first touch target a ray through the point meets, as the board reads it.
    Grid* cellAt(engine::Vector2 p) const {
        for (const auto& hit : engine::Physics::raycastAll(camera->screenPointToRay({p.x, p.y, 0}), InputController::c_rayLength))
            if (hit.gameObject() && hit.gameObject()->name() == "HitDetector")
                return hit.transform()->parent()->gameObject()->getComponent<Grid>();
        return nullptr;
    }
};

TEST_P(BoardTouchTest, EveryActiveCellIsTouchableWhereATouchCatchesIt) {
    const std::vector<IntVector2> off = {{1, 0}, {4, 4}};
    build(5, {{{2, 2}, E::Fire}, {{0, 4}, E::Water}}, off);
    const BoardTouch::CellPoints cells = BoardTouch::touchableCells();
    std::set<std::pair<int, int>> expected;
    for (int x = 0; x < 5; ++x)
        for (int z = 0; z < 5; ++z)
            if (std::find(off.begin(), off.end(), IntVector2(x, z)) == off.end()) expected.insert({x, z});
    std::set<std::pair<int, int>> got;
    for (const auto& [cell, at] : cells) got.insert(cell);
    EXPECT_EQ(got, expected);
    // The board's own reading of a touch there: the cursor shows on that cell and catches its die.
    for (const auto& [cell, at] : cells) {
        finger = at;
        engine::Input::injectTouch(engine::TouchPhase::Began, finger);
        step();
        ASSERT_TRUE(input->touching()) << cell.first << "," << cell.second;
        EXPECT_EQ(input->indicator()->coordinate, IntVector2(cell.first, cell.second));
        EXPECT_EQ(input->indicator()->catchingDice.get(), diceAt(cell.first, cell.second));
        lift();
    }
}

TEST_P(BoardTouchTest, CellsOffTheScreenAreNotTouchableAndHalfShownOnesAreTouchedOnTheScreen) {
    build(5, {{{2, 2}, E::Fire}});
    // The view slid right until the screen's left edge cuts the second column right of its
    // middle: the first column is wholly off the screen, the second shows its right part.
    engine::Vector3 view = camera->transform()->position();
    view.x = 1.2f + camera->orthographicSize * camera->aspect();
    camera->transform()->setPosition(view);
    ASSERT_LT(screen(0.5f, 2).x, 0);
    ASSERT_LT(screen(1, 2).x, 0);
    ASSERT_GT(screen(1.45f, 2).x, 0);
    const BoardTouch::CellPoints cells = BoardTouch::touchableCells();
    for (int z = 0; z < 5; ++z) {
        EXPECT_EQ(cells.count({0, z}), 0u) << z;
        EXPECT_EQ(cells.count({1, z}), 1u) << z;
    }
    EXPECT_EQ(cells.size(), 20u);
    for (const auto& [cell, at] : cells) {
        EXPECT_TRUE(onScreen(at)) << cell.first << "," << cell.second << " at " << at.x << "," << at.y;
        Grid* read = cellAt(at);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->coordinate(), IntVector2(cell.first, cell.second));
    }
}

TEST_P(BoardTouchTest, EachSidePointStepsTheCursorOnceTowardsItsSide) {
    // The cursor walks over empty cells past dice, which grow the sides towards them, and
    // turns, which grows the side it turned to.
    build(5, {{{0, 2}, E::Fire}, {{1, 3}, E::Water}, {{3, 1}, E::Wood}, {{3, 3}, E::Thunder}, {{2, 4}, E::Heart}});
    const BoardTouch::CellPoints cells = BoardTouch::touchableCells();
    ASSERT_EQ(cells.count({1, 1}), 1u);
    finger = cells.at({1, 1});
    engine::Input::injectTouch(engine::TouchPhase::Began, finger);
    step();
    ASSERT_TRUE(input->touching());
    ASSERT_EQ(input->indicator()->coordinate, IntVector2(1, 1));
    const Direction front(Direction::front), back(Direction::back), left(Direction::left), right(Direction::right);
    const std::vector<Direction> walk = {front, right, right, right, back, back, left, left,
                                         front, front, front, back, left, back, left, back};
    std::set<float> sizes;
    Indicator* cursor = input->indicator();
    for (size_t i = 0; i < walk.size(); ++i) {
        const IntVector2 from = cursor->coordinate;
        for (auto* side : {cursor->mc_front.get(), cursor->mc_back.get(), cursor->mc_left.get(), cursor->mc_right.get()})
            sizes.insert(side->transform()->localScale().x);
        ASSERT_TRUE(BoardTouch::sidePoint(*cursor, walk[i], finger)) << "step " << i;
        EXPECT_TRUE(onScreen(finger));
        engine::Input::injectTouch(engine::TouchPhase::Moved, finger);
        step(3);
        ASSERT_EQ(cursor->coordinate, from + walk[i].dirVector()) << "step " << i;
        ASSERT_TRUE(board->getTakenDice(cursor->coordinate) == nullptr) << "the walk must stay on empty cells";
    }
    EXPECT_GE(sizes.size(), 3u) << "the walk must meet the small, the grown and the big sides";
    lift();
}

TEST_P(BoardTouchTest, ASidePointAvoidsWhatTheBoardWouldReadAsASecondStepOrAsTheBody) {
    build(5, {});
    finger = BoardTouch::touchableCells().at({2, 2});
    engine::Input::injectTouch(engine::TouchPhase::Began, finger);
    step();
    Indicator* cursor = input->indicator();
    ASSERT_EQ(cursor->coordinate, IntVector2(2, 2));
    // Where the front side's point would be, a small collider the board reads as a step
    // left; then one the board reads as the body, which holds the step back.
    engine::Vector3 lo, hi;
    ASSERT_TRUE(cursor->mc_front->bounds(lo, hi));
    for (const char* name : {"goLeft", "body"}) {
        auto* decoy = engine::GameObject::create(name);
        decoy->transform()->setPosition((lo + hi) * 0.5f + engine::Vector3(0, 0.5f, 0));
        decoy->addComponent<engine::BoxCollider>()->size = {0.08f, 0.01f, 0.08f};
        const IntVector2 from = cursor->coordinate;
        ASSERT_TRUE(BoardTouch::sidePoint(*cursor, Direction(Direction::front), finger)) << name;
        engine::Input::injectTouch(engine::TouchPhase::Moved, finger);
        step(3);
        EXPECT_EQ(cursor->coordinate, from + IntVector2(0, 1)) << name;
        engine::destroyImmediate(decoy);
    }
    lift();
}

TEST_P(BoardTouchTest, NothingIsFoundForAColliderThatIsOffOrWithoutACamera) {
    build(3, {{{1, 1}, E::Fire}});
    Indicator* cursor = input->indicator();
    engine::Vector2 at;
    // The sides only take part while the cursor shows (the finger is down).
    EXPECT_FALSE(BoardTouch::sidePoint(*cursor, Direction(Direction::front), at));
    const BoardTouch::CellPoints cells = BoardTouch::touchableCells();
    ASSERT_EQ(cells.size(), 9u);
    camera->gameObject()->setActive(false);
    ASSERT_EQ(engine::Camera::main(), nullptr);
    EXPECT_TRUE(BoardTouch::touchableCells().empty());
}

INSTANTIATE_TEST_SUITE_P(BothUIControllers, BoardTouchTest, ::testing::Values(boardui::UIKind::Null, boardui::UIKind::Real),
                         boardui::nameOf);

}  // namespace
