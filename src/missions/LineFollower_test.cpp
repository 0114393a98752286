// The line between two objects: set once from their world positions when it starts.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "missions/LineFollower.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LineRenderer.h"

namespace {

class LineFollowerTest : public qbtest::EngineTest {};

TEST_F(LineFollowerTest, TheLineJoinsBothPointsOnceWhenItStarts) {
    auto* parent = engine::GameObject::create("Parent");
    // The parent's offset tells world from local positions: A sits at local (1, 2, 0) under (10,
    // 0, 0), so the line has to begin at (11, 2, 0).
    parent->transform()->setPosition({10, 0, 0});
    auto* a = engine::GameObject::create("A", parent->transform());
    a->transform()->setLocalPosition({1, 2, 0});
    auto* b = engine::GameObject::create("B");
    b->transform()->setPosition({-5, 7, 1});
    auto* go = engine::GameObject::create("Line");
    auto* line = go->addComponent<engine::LineRenderer>();
    auto* follower = go->addComponent<LineFollower>();
    // The points are set after the component is added and before the first step, since start runs
    // in that step and reads them only once.
    follower->Point1 = engine::Ref<engine::Transform>(a->transform());
    follower->Point2 = engine::Ref<engine::Transform>(b->transform());
    step();
    ASSERT_EQ(line->positionCount(), 2);
    EXPECT_EQ(line->getPosition(0), engine::Vector3(11, 2, 0));
    EXPECT_EQ(line->getPosition(1), engine::Vector3(-5, 7, 1));
    // Later moves leave the line where it was.
    b->transform()->setPosition({0, 0, 0});
    step(3);
    EXPECT_EQ(line->getPosition(1), engine::Vector3(-5, 7, 1));
}

TEST_F(LineFollowerTest, AMissingPointLeavesTheLineAloneWithAWarning) {
    auto* go = engine::GameObject::create("Line");
    auto* line = go->addComponent<engine::LineRenderer>();
    // Recognisable positions are put in beforehand, so a line that was wrongly rewritten would
    // show.
    line->setPositions({{1, 1, 1}, {2, 2, 2}});
    auto* follower = go->addComponent<LineFollower>();
    // Point2 stays empty while the renderer and Point1 are present, so the missing point alone has
    // to stop the line from being set.
    follower->Point1 = engine::Ref<engine::Transform>(go->transform());
    step();
    EXPECT_EQ(line->getPosition(0), engine::Vector3(1, 1, 1));
    EXPECT_TRUE(logs.contains("LineFollower: Line needs a line renderer and both points", engine::LogLevel::Warning));
}

}  // namespace
