// A UI object following a world object through two cameras.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/gui/UIFollowTarget.h"

using engine::GameObject;
using namespace gui;

namespace {

class FollowTest : public qbtest::EngineTest {
protected:
    engine::Camera* camera(const std::string& name, float size, int layer) {
        auto* go = GameObject::create(name);
        go->transform()->setPosition({0, 0, -10});
        auto* c = go->addComponent<engine::Camera>();
        c->orthographic = true;
        c->orthographicSize = size;
        c->cullingMask = 1u << layer;
        return c;
    }
};

TEST_F(FollowTest, FollowsThroughBothCamerasAndHidesOutOfView) {
    engine::Camera* game = camera("game", 5, 0);   // 10 units tall
    engine::Camera* ui = camera("ui", 1, 5);       // 2 units tall
    auto* target = GameObject::create("hero");
    target->transform()->setPosition({0, 2.5f, 0});  // three quarters up the view
    auto* marker = GameObject::create("marker");
    marker->setLayer(5);
    auto* icon = GameObject::create("icon", marker->transform());
    auto* follow = marker->addComponent<UIFollowTarget>();
    follow->target = target->transform();
    std::vector<bool> changes;
    follow->onChange = [&](bool v) { changes.push_back(v); };

    step();  // start finds the cameras by layer
    EXPECT_EQ(follow->gameCamera.get(), game);
    EXPECT_EQ(follow->uiCamera.get(), ui);
    EXPECT_TRUE(follow->isVisible());
    EXPECT_NEAR(marker->transform()->position().y, 0.5f, 1e-4);
    EXPECT_NEAR(marker->transform()->position().z, 0, 1e-4);

    target->transform()->setPosition({0, 50, 0});  // far above the view
    step();
    EXPECT_FALSE(follow->isVisible());
    EXPECT_FALSE(icon->activeSelf());
    target->transform()->setPosition({0, 0, 0});
    step();
    EXPECT_TRUE(icon->activeSelf());
    EXPECT_NEAR(marker->transform()->position().y, 0, 1e-4);
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));

    // A destroyed target leaves the marker where it was.
    engine::destroy(target);
    step();
    EXPECT_NEAR(marker->transform()->position().y, 0, 1e-4);
}

}  // namespace
