// The battle's block-touch panel during a board lesson, with taps through the engine's input:
// a touch on the board reaches the board under the panel, a tap on a button of the battle's
// interface elsewhere reaches nothing.
#include <gtest/gtest.h>

#include "board/BoardInputKit_test.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITestScene.h"
#include "tutorial/Tuto_ArrowHelper.h"
#include "tutorial/Tuto_BlockTouch.h"
#include "tutorial/Tuto_Templates.h"

namespace {

using boardinput::BoardInputTest;

class TutoBoardPanelTouchTest : public BoardInputTest {
protected:
    // The interface over the board: a UI root away from the board (its camera meets none of
    // the board's colliders, as the layers keep them apart in the battle) with one button.
    void buildInterface() {
        engine::GameObject* rootGo = engine::GameObject::create("UI Root");
        rootGo->transform()->setPosition({1000, 1000, 0});
        uiRoot = rootGo->addComponent<gui::UIRoot>();
        uiCamera = gui::testing::UITestScene::addCamera(rootGo->transform());
        engine::GameObject* hud = engine::GameObject::create("HUD", rootGo->transform());
        hud->addComponent<gui::UIPanel>()->setDepth(10);
        menuButton = engine::GameObject::create("MenuButton", hud->transform());
        menuButton->transform()->setLocalPosition({-560, 300, 0});
        menuButton->addComponent<gui::UISprite>()->setDimensions(100, 80);
        menuButton->addComponent<engine::BoxCollider>()->size = {100, 80, 1};
        menuButton->addComponent<gui::UIButton>()->onClick.push_back(gui::EventDelegate([this] { ++menuPresses; }));
        Tuto_Templates::registerTemplates();
    }
    engine::Vector2 menuPoint() const {
        return engine::Vector2(uiCamera->worldToScreenPoint(menuButton->transform()->position()));
    }
    void tapMenu() {
        gui::testing::UITestScene::tapAt(menuPoint(), [this] { step(); });
    }
    // A touch on the cell: whether the board took it (its cursor shows there).
    bool boardTakes(int x, int z) {
        touchDown(float(x), float(z));
        const bool took = input->touching() && input->indicator()->coordinate == IntVector2(x, z);
        lift();
        step(5);
        return took;
    }
    gui::UIRoot* uiRoot = nullptr;
    engine::Camera* uiCamera = nullptr;
    engine::GameObject* menuButton = nullptr;
    int menuPresses = 0;
};

TEST_P(TutoBoardPanelTouchTest, UnderTheLessonsPanelTheBoardTakesItsTouchAndTheInterfaceNone) {
    build(5, {{{2, 2}, E::Fire}, {{3, 3}, E::Water}});
    buildInterface();
    ASSERT_FALSE(Tuto_BlockTouch::landsOnBoard(menuPoint().x, menuPoint().y)) << "the button lies off the board";
    tapMenu();
    ASSERT_EQ(menuPresses, 1) << "with no lesson on, the button answers";
    ASSERT_TRUE(boardTakes(2, 2));

    for (const char* tag : {"4.1", "4.2", "362", "362_1"}) {
        SCOPED_TRACE(tag);
        menuPresses = 0;
        engine::Transform* panel = Tuto_ArrowHelper::showBlackOrArrowPanel(tag, true, true);
        ASSERT_NE(panel, nullptr);
        step(10);
        tapMenu();
        EXPECT_EQ(menuPresses, 0) << "the interface under the lesson's panel";
        EXPECT_TRUE(boardTakes(2, 2)) << "the lesson's board";
        EXPECT_TRUE(boardTakes(3, 3));
        tapMenu();
        EXPECT_EQ(menuPresses, 0) << "a tap on the board does not open the way for the next one";
        Tuto_ArrowHelper::hideBlackOrArrowPanel(nullptr);
        step(60);
        tapMenu();
        EXPECT_EQ(menuPresses, 1) << "once the panel is gone the button answers again";
    }
}

INSTANTIATE_TEST_SUITE_P(Headless, TutoBoardPanelTouchTest, ::testing::Values(boardui::UIKind::Null));

}  // namespace
