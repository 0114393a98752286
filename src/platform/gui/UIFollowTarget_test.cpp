// A UI marker following a moving world object through a game camera and a UI camera.
#include "platform/gui/UIFollowTarget.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "UITestScene.h"

using namespace engine;
using namespace gui;
using gui::testing::UITestScene;

namespace {

class UIFollowTargetTest : public qbtest::EngineTest {};

// Moves its object along a line every frame.
struct Walker : Behaviour {
    Vector3 velocity{0, 0, 0};
    void update() override { transform()->setPosition(transform()->position() + velocity); }
};

TEST_F(UIFollowTargetTest, MarkerTracksAMovingObjectThroughTwoCameras) {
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
    follow->onChange += [&](bool v) { visibility.push_back(v); };

    for (int frame = 0; frame < 60; ++frame) {
        step();
        SCOPED_TRACE(frame);
        Vector2 heroOnScreen(gameCam->worldToScreenPoint(hero->transform()->position()));
        Vector2 markerOnScreen = scene.screenOf(marker->transform());
        // Within the rounding to whole UI pixels.
        EXPECT_NEAR(markerOnScreen.x, heroOnScreen.x, 0.51f);
        EXPECT_NEAR(markerOnScreen.y, heroOnScreen.y, 0.51f);
    }
    // The cameras were found by the layers they render.
    EXPECT_EQ(follow->gameCamera.get(), gameCam);
    EXPECT_EQ(follow->uiCamera.get(), scene.camera);
    EXPECT_EQ(visibility, std::vector<bool>{true});
    EXPECT_TRUE(follow->isVisible());

    // Behind the camera: the marker's children go off until it comes back into view.
    hero->getComponent<Walker>()->velocity = {0, 0, 0};
    hero->transform()->setPosition({0, 0, -20});
    step();
    EXPECT_FALSE(follow->targetInView());
    EXPECT_FALSE(marker->transform()->getChild(0)->gameObject()->activeSelf());
    hero->transform()->setPosition({1, 0, 3});
    step();
    EXPECT_TRUE(marker->transform()->getChild(0)->gameObject()->activeSelf());
    EXPECT_EQ(visibility, (std::vector<bool>{true, false, true}));
}

TEST_F(UIFollowTargetTest, DestroyedTargetLeavesTheMarkerAloneOrTakesItAlong) {
    UITestScene scene;
    auto* camGo = GameObject::create("Main Camera");
    auto* gameCam = camGo->addComponent<Camera>();
    gameCam->cullingMask = 1u << 0;
    auto* hero = GameObject::create("Hero");
    hero->transform()->setPosition({0, 0, 10});
    auto* marker = UITestScene::node("Marker", scene.root->transform());
    auto* follow = marker->addComponent<UIFollowTarget>();
    follow->target = hero->transform();
    step();
    Vector3 kept = marker->transform()->position();
    destroy(hero);
    step(2);
    EXPECT_EQ(marker->transform()->position(), kept);
    EXPECT_TRUE(marker->isAlive());
    auto* hero2 = GameObject::create("Hero2");
    follow->target = hero2->transform();
    follow->destroyWithTarget = true;
    Ref<GameObject> markerRef(marker);
    step();
    destroy(hero2);
    step(2);
    EXPECT_EQ(markerRef, nullptr);
}

}  // namespace
