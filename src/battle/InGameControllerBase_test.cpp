#include "battle/InGameControllerBase.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "battle/BattleFlow.h"
#include "battle/BattleScene.h"
#include "battle/GameController.h"
#include "battle/skills/SkillSys_Controller.h"
#include "battle/view/CharacterController.h"
#include "battle/view/UIController.h"
#include "board/DecorationController.h"
#include "board/DiceController.h"
#include "board/InputController.h"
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

// Every controller a built scene hands over is the one answered, each scene's own: the
// parts of a scene that is gone are never answered after the next one is built.
TEST_F(InGameControllerBaseTest, ABuiltSceneAnswersItsOwnControllersAndTheNextSceneItsOwn) {
    auto check = [](const BattleScene::Parts& p) {
        EXPECT_EQ(GameController::GetInstance(), p.controller);
        EXPECT_EQ(UIController::GetInstance(), p.ui);
        EXPECT_EQ(CharacterController::GetInstance(), p.characters);
        EXPECT_EQ(ZoneController::GetInstance(), p.zones);
        EXPECT_EQ(DiceController::GetInstance(), p.dice);
        EXPECT_EQ(InputController::GetInstance(), p.input);
        EXPECT_EQ(DecorationController::GetInstance(), p.decorations);
        EXPECT_EQ(SkillSys_Controller::GetInstance(), p.skills);
    };
    for (int scene = 0; scene < 2; ++scene) {
        SCOPED_TRACE(scene);
        BattleScene::Parts parts = BattleScene::build(BattleScene::PresenterKind::Null, {}, false);
        check(parts);
        for (engine::GameObject* go : engine::allObjects(true))
            if (!go->transform()->parent()) engine::destroy(go);
        step();
    }
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), 0);
}

// A living controller cached before the scene is built stays the answer, as a scan would
// have left it.
TEST_F(InGameControllerBaseTest, ALivingCachedControllerStaysTheAnswerAfterASceneIsBuilt) {
    auto* earlier = engine::GameObject::create("Earlier")->addComponent<GameController>();
    EXPECT_EQ(GameController::GetInstance(), earlier);
    BattleScene::Parts parts = BattleScene::build(BattleScene::PresenterKind::Null, {}, false);
    EXPECT_NE(parts.controller, earlier);
    EXPECT_EQ(GameController::GetInstance(), earlier);
}

}  // namespace
