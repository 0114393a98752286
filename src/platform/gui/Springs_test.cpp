// Springs reach their targets in unscaled time.
#include "platform/gui/SpringPanel.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "UITestScene.h"
#include "platform/engine/Time.h"
#include "platform/gui/SpringMath.h"
#include "platform/gui/SpringPosition.h"

using namespace engine;
using namespace gui;

namespace {

// The fixture supplies the stepping helpers and the captured log that the tests below use.
class SpringsTest : public qbtest::EngineTest {};

// A time scale of zero leaves only unscaled time to move the card, which is what a default
// SpringPosition uses.
TEST_F(SpringsTest, SpringPositionArrivesExactlyWhileTheGameIsPaused) {
    Time::setTimeScale(0);
    auto* go = GameObject::create("card");
    go->transform()->setLocalPosition({0, 0, 0});
    int finished = 0;
    auto* sp = SpringPosition::begin(go, {300, -40, 0}, 15);
    // Assigned after begin(), which clears the slot.
    sp->onFinished = [&] {
        ++finished;
        EXPECT_EQ(SpringPosition::current(), sp);
    };
    step(10);
    // Between 100 and 300 on x, the card has clearly moved but has not arrived.
    Vector3 partWay = go->transform()->localPosition();
    EXPECT_GT(partWay.x, 100);
    EXPECT_LT(partWay.x, 300);
    EXPECT_TRUE(stepUntil([&] { return finished == 1; }, 300));
    // Exact equality holds because the last step assigns the target instead of the interpolated
    // value.
    EXPECT_EQ(go->transform()->localPosition(), Vector3(300, -40, 0));
    EXPECT_FALSE(sp->enabled());
    // Further frames must not call the callback again, since the spring disabled itself on
    // arrival.
    step(5);
    EXPECT_EQ(finished, 1);
}

// With ignoreTimeScale off, a zero delta gives springLerp a fraction of 0, so the card stays put
// until the time scale returns to 1.
TEST_F(SpringsTest, GameTimeSpringStandsStillWhilePaused) {
    Time::setTimeScale(0);
    auto* go = GameObject::create("card");
    auto* sp = SpringPosition::begin(go, {100, 0, 0}, 10);
    sp->ignoreTimeScale = false;
    step(30);
    EXPECT_EQ(go->transform()->localPosition(), Vector3(0, 0, 0));
    Time::setTimeScale(1);
    EXPECT_TRUE(stepUntil([&] { return !sp->enabled(); }, 600));
    EXPECT_EQ(go->transform()->localPosition(), Vector3(100, 0, 0));
}

// Covers the coupling of position and clip offset, then a second glide on the same component.
TEST_F(SpringsTest, SpringPanelSlidesContentUnderAFixedClipRegion) {
    Time::setTimeScale(0);
    auto* go = GameObject::create("panel");
    auto* panel = go->addComponent<UIPanel>();
    panel->setClipping(UIPanel::Clipping::SoftClip);
    int clipMoves = 0, finished = 0;
    panel->onClipMove = [&](UIPanel*) { ++clipMoves; };
    auto* sp = SpringPanel::begin(go, {-250, 0, 0}, 13);
    sp->onFinished = [&] { ++finished; };
    EXPECT_TRUE(stepUntil([&] { return finished == 1; }, 600));
    EXPECT_EQ(go->transform()->localPosition(), Vector3(-250, 0, 0));
    // The object moved by -250, so the offset gained 250; the tolerance absorbs rounding from many
    // small subtractions.
    EXPECT_NEAR(panel->clipOffset().x, 250, 1e-3);
    EXPECT_GT(clipMoves, 5);
    // Retargeting a finished spring starts it again.
    SpringPanel::begin(go, {0, 0, 0}, 13);
    // The second begin() reuses the existing component, so sp still points at the running spring;
    // its callback was cleared, hence the wait on enabled().
    EXPECT_TRUE(stepUntil([&] { return !sp->enabled(); }, 600));
    EXPECT_NEAR(panel->clipOffset().x, 0, 1e-3);
    EXPECT_EQ(SpringPanel::begin(nullptr, {0, 0, 0}, 1), nullptr);
    EXPECT_TRUE(logs.contains("SpringPanel.begin", LogLevel::Error));
}

TEST_F(SpringsTest, SpringMathIsFrameRateIndependent) {
    // One step of 0.1 s covers what ten steps of 0.01 s cover.
    float oneStep = SpringMath::springLerp(0.0f, 1.0f, 8, 0.1f);
    float tenSteps = 0;
    // The remaining fractions multiply: ten factors of e^(-0.08) make e^(-0.8), so both ways cover
    // about 0.551 of the distance.
    for (int i = 0; i < 10; ++i) tenSteps = SpringMath::springLerp(tenSteps, 1.0f, 8, 0.01f);
    EXPECT_NEAR(oneStep, tenSteps, 1e-5);
    // A dampened velocity travels velocity / strength in the long run, however sliced.
    Vector3 v(90, 0, 0), w(90, 0, 0);
    // The limit is 90 / 9 = 10 units, and after 20 seconds practically no velocity is left.
    float whole = SpringMath::springDampen(v, 9, 20).x;
    float sliced = 0;
    // 2000 slices of 0.01 s make the same 20 seconds.
    for (int i = 0; i < 2000; ++i) sliced += SpringMath::springDampen(w, 9, 0.01f).x;
    EXPECT_NEAR(whole, 10, 1e-4);
    EXPECT_NEAR(sliced, 10, 1e-3);
    EXPECT_NEAR(v.x, 0, 1e-6);
}

}  // namespace
