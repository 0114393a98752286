// A marker following an object that walks across a perspective game camera's view,
// placed through the UI camera of a UI root at the screen's pixel scale.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "UITestScene.h"
#include "platform/gui/UIFollowTarget.h"

using namespace engine;
using namespace gui;
using gui::testing::UITestScene;

namespace {

class FollowTrackingTest : public qbtest::EngineTest {};

// Moves its object along a line every frame.
struct Walker : Behaviour {
    Vector3 velocity{0, 0, 0};
    void update() override { transform()->setPosition(transform()->position() + velocity); }
};

TEST_F(FollowTrackingTest, MarkerStaysOverAWalkingObjectFrameByFrame) {
    UITestScene scene;
    auto* camGo = GameObject::create("Main Camera");
    camGo->setTag("MainCamera");
    camGo->transform()->setPosition({0, 6, -12});
    camGo->transform()->setEulerAngles({25, 0, 0});
    auto* gameCam = camGo->addComponent<Camera>();
    gameCam->cullingMask = 1u << 0;  // the world on "Default"
    gameCam->depth = -1;

    auto* hero = GameObject::create("Hero");
    hero->transform()->setPosition({-3, 0, 2});
    hero->addComponent<Walker>()->velocity = {0.1f, 0, 0.05f};

    auto* marker = UITestScene::node("Marker", scene.root->transform());
    UITestScene::widget("icon", marker->transform(), {0, 0}, 40, 40);
    auto* follow = marker->addComponent<UIFollowTarget>();
    follow->target = hero->transform();
    std::vector<bool> visibility;
    follow->onChange = [&](bool v) { visibility.push_back(v); };

    for (int frame = 0; frame < 60; ++frame) {
        step();
        SCOPED_TRACE(frame);
        Vector2 heroOnScreen(gameCam->worldToScreenPoint(hero->transform()->position()));
        Vector2 markerOnScreen = scene.screenOf(marker->transform());
        EXPECT_NEAR(markerOnScreen.x, heroOnScreen.x, 0.01f);
        EXPECT_NEAR(markerOnScreen.y, heroOnScreen.y, 0.01f);
    }
    EXPECT_EQ(follow->gameCamera.get(), gameCam);
    EXPECT_EQ(follow->uiCamera.get(), scene.camera);

    // Behind the camera: the marker's children go off until it comes back into view.
    hero->getComponent<Walker>()->velocity = {0, 0, 0};
    hero->transform()->setPosition({0, 0, -20});
    step();
    EXPECT_FALSE(marker->transform()->getChild(0)->gameObject()->activeSelf());
    hero->transform()->setPosition({1, 0, 3});
    step();
    EXPECT_TRUE(marker->transform()->getChild(0)->gameObject()->activeSelf());
    EXPECT_EQ(visibility, (std::vector<bool>{true, false, true}));
}

}  // namespace
