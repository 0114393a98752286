/*
 * Drives the delay component and Rotate through simulated frames of fixed length, so each
 * expectation follows from the number of steps times the step length. The cases cover overlapping
 * delays, callback lifetime, a scene change and rotation speed.
 */
#include "foundation/DelayHelper.h"

#include <gtest/gtest.h>

#include <memory>

#include "EngineFixture.h"
#include "foundation/Rotate.h"
#include "platform/engine/SceneManager.h"

namespace {

struct Request : DelayCallBack {
    int calls = 0;
    void delayCallBack() override { ++calls; }
};

class DelayHelperTest : public qbtest::EngineTest {};

TEST_F(DelayHelperTest, TwoPendingRetriesEachRunOnce) {
    auto first = std::make_shared<Request>();
    auto second = std::make_shared<Request>();
    DelayHelper::instance()->delay(first, 2.0f);
    step(5, 0.1f);
    DelayHelper::instance()->delay(second, 2.0f);
    EXPECT_EQ(DelayHelper::instance()->pendingCount(), 2u);
    // 5 + 15 steps of 0.1 make 2.0 seconds for the first request, but only 1.5 for the second, so
    // just the first is due.
    step(15, 0.1f);
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(second->calls, 0);
    step(5, 0.1f);
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(second->calls, 1);
    EXPECT_EQ(DelayHelper::instance()->pendingCount(), 0u);
}

TEST_F(DelayHelperTest, CallbackIsKeptAliveUntilItRuns) {
    std::weak_ptr<Request> watch;
    {
        // Goes out of scope before the delay ends, leaving the scheduled closure as the only
        // owner.
        auto r = std::make_shared<Request>();
        watch = r;
        DelayHelper::instance()->delay(r, 0.5f);
    }
    EXPECT_FALSE(watch.expired());
    step(6, 0.1f);
    EXPECT_TRUE(watch.expired());  // ran and released
}

TEST_F(DelayHelperTest, SceneChangeCancelsAndAFreshHelperIsMade) {
    engine::SceneManager::registerScene("Next", [](const engine::Scene&) {});
    DelayHelper* first = DelayHelper::instance();
    EXPECT_EQ(first->gameObject()->name(), "DelayHelper");
    EXPECT_EQ(DelayHelper::instance(), first);
    auto r = std::make_shared<Request>();
    first->delay(r, 0.5f);
    engine::SceneManager::loadScene("Next");
    // One second is twice the 0.5 delay, so a call that had survived the scene change would show
    // in the count.
    step(10, 0.1f);
    EXPECT_EQ(r->calls, 0);
    DelayHelper* second = DelayHelper::instance();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isAlive());
    second->delay(r, 0.1f);
    step(2, 0.1f);
    EXPECT_EQ(r->calls, 1);
}

TEST_F(DelayHelperTest, RotateSpinsByDegreesPerSecond) {
    auto* go = engine::GameObject::create("spinner");
    auto* rot = go->addComponent<Rotate>();
    // With the other two axes at zero, the y angle alone shows the speed: 90 degrees times 0.5
    // seconds is 45.
    rot->RotX = 0;
    rot->RotZ = 0;
    rot->RotY = 90;
    step(1, 0.5f);  // start runs the first frame; update turns it as well
    float y = go->transform()->localEulerAngles().y;
    EXPECT_NEAR(y, 45.0f, 0.01f);
    step(1, 0.5f);
    EXPECT_NEAR(go->transform()->localEulerAngles().y, 90.0f, 0.01f);
}

}  // namespace
