#include "battle/InGameControllerBase.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "battle/BattleFlow.h"
#include "battle/GameController.h"
#include "board/ZoneController.h"
#include "foundation/QB_Setting.h"

namespace {

class InGameControllerBaseTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
    }
};

TEST_F(InGameControllerBaseTest, FindsTheOneInstanceAndForgetsADestroyedOne) {
    EXPECT_EQ(GameController::GetInstance(), nullptr);
    EXPECT_TRUE(logs.contains("[Singleton] An instance of GameController is needed in the scene."));
    auto* first = engine::GameObject::create("Game")->addComponent<GameController>();
    EXPECT_EQ(GameController::GetInstance(), first);
    engine::destroy(first->gameObject());
    step();
    auto* second = engine::GameObject::create("Game2")->addComponent<GameController>();
    EXPECT_EQ(GameController::GetInstance(), second);
}

TEST_F(InGameControllerBaseTest, TwoInstancesAreReported) {
    auto* a = engine::GameObject::create("A")->addComponent<GameController>();
    engine::GameObject::create("B")->addComponent<GameController>();
    EXPECT_EQ(GameController::GetInstance(), a);
    EXPECT_TRUE(logs.contains("there should never be more than 1 singleton!"));
    EXPECT_EQ(GameController::GetInstance(), a);  // the cached one, reported on the first use only
    EXPECT_EQ(logs.count("there should never be more than 1 singleton!"), 1);
}

TEST_F(InGameControllerBaseTest, ASceneWithoutTheControllerReportsItAtEveryCall) {
    EXPECT_EQ(GameController::GetInstance(), nullptr);
    EXPECT_EQ(GameController::GetInstance(), nullptr);
    EXPECT_EQ(logs.count("[Singleton] An instance of GameController is needed in the scene.",
                         engine::LogLevel::Error),
              2);
}

// The flow's zone view comes from the cache the battle's start fills: it must still be the
// living one, none once it is destroyed, and the next scene's after that.
TEST_F(InGameControllerBaseTest, TheFlowsZoneViewIsTheLivingOneAndNoneWithoutAnErrorOnceGone) {
    EXPECT_EQ(BattleFlow::existingZone(), nullptr);
    auto* first = engine::GameObject::create("Zone")->addComponent<ZoneController>();
    EXPECT_EQ(BattleFlow::existingZone(), first);
    EXPECT_EQ(ZoneController::GetInstance(), first);
    engine::destroy(first->gameObject());
    step();
    EXPECT_EQ(BattleFlow::existingZone(), nullptr);
    auto* second = engine::GameObject::create("Zone2")->addComponent<ZoneController>();
    EXPECT_EQ(BattleFlow::existingZone(), second);
    EXPECT_EQ(ZoneController::GetInstance(), second);
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), 0);
}

}  // namespace
