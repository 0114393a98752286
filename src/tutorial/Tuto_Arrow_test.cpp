/*
 * Drives the arrow's two looping motions in stepped game time and compares scale, height and
 * sprite name with tables worked out by hand. The fixture builds the arrow template afresh for
 * each test; run() then advances time and takes a sample every tenth of a second. Both motions
 * repeat after one second: Click shrinks for half of it and holds for the other half, Point goes
 * down and comes back up. Later tests interrupt, deactivate, destroy or wrongly restart a loop and
 * check what is left running.
 */
#include "tutorial/Tuto_Arrow.h"

#include <gtest/gtest.h>

#include <cmath>

#include "EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UISprite.h"
#include "platform/tween/Tweens.h"
#include "tutorial/Tuto_Templates.h"

namespace {

// The raw pointers are borrowed from the hierarchy under root, so they must not be used once a
// test has destroyed it.
class TutoArrowTest : public qbtest::EngineTest {
  protected:
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        root = engine::GameObject::create("TutoArrow");
        Tuto_Templates::buildArrow(root);
        pulse = root->getComponentInChildren<Tuto_Arrow>(true);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use pulse and
        // arrow without checking them again.
        ASSERT_TRUE(pulse);
        arrow = pulse->arrow.get();
        ASSERT_TRUE(arrow);
    }
    std::string image() const { return pulse->sprite() ? pulse->sprite()->spriteName() : "<none>"; }
    // The loop is looked up by the arrow transform as its tween id, so this says nothing about
    // tweens on other objects.
    bool tweening() const { return tween::Tweens::isTweening(tween::TweenId(arrow)); }

    // Every 0.1 s for `tenths` steps of game time, stepped at dt: the scale, the height and
    // the image.
    struct Sample {
        float scale, y;
        std::string image;
    };
    std::vector<Sample> run(int tenths, float dt) {
        std::vector<Sample> out;
        // Rounding matters: 0.1f is slightly more than 0.1, so 0.1 / dt falls just under 1 and
        // truncation would give no frames at all. For 1/60 it gives 6 instead of 5.
        const int frames = static_cast<int>(std::lround(0.1 / dt));
        for (int i = 0; i < tenths; ++i) {
            step(frames, dt);
            out.push_back({arrow->localScale().x, arrow->localPosition().y, image()});
        }
        return out;
    }
    engine::GameObject* root = nullptr;
    Tuto_Arrow* pulse = nullptr;
    engine::Transform* arrow = nullptr;
};

TEST_F(TutoArrowTest, ClickShrinksFromTwoToOneThenShowsThePressedImageAndStartsAgain) {
    pulse->startShake(Tuto_Arrow::ArrowType::Click);
    EXPECT_EQ(arrow->localScale(), engine::Vector3(2, 2, 2));
    EXPECT_EQ(image(), "finger_3_1");
    EXPECT_TRUE(tweening());
    auto s = run(15, 1.0f / 60);
    // The scale loses 0.2 per sample and reaches 1 at 0.5 s, where the image changes. It holds
    // until 1.0 s, when the tenth sample already shows the restart at 2 with the first image.
    const float scale[] = {1.8f, 1.6f, 1.4f, 1.2f, 1.0f, 1, 1, 1, 1, 2, 1.8f, 1.6f, 1.4f, 1.2f, 1.0f};
    const char* img[] = {"finger_3_1", "finger_3_1", "finger_3_1", "finger_3_1", "finger_3_2",
                         "finger_3_2", "finger_3_2", "finger_3_2", "finger_3_2", "finger_3_1",
                         "finger_3_1", "finger_3_1", "finger_3_1", "finger_3_1", "finger_3_2"};
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(0.1 * (i + 1));
        EXPECT_NEAR(s[i].scale, scale[i], 1e-3);
        EXPECT_EQ(s[i].image, img[i]);
    }
}

TEST_F(TutoArrowTest, PointBobsSixtyDownAndUpFromThirty) {
    // Turns the sprite first, so that the rotation check below proves that Point resets it.
    pulse->sprite()->transform()->setLocalEulerAngles(engine::Vector3(0, 0, 90));
    pulse->startShake(Tuto_Arrow::ArrowType::Point);
    EXPECT_EQ(image(), "DemoFinger");
    EXPECT_EQ(arrow->localPosition(), engine::Vector3(0, 30, 0));
    EXPECT_TRUE(engine::math::sameRotation(pulse->sprite()->transform()->localRotation(),
                                           engine::math::euler(0, 0, 0)));
    auto s = run(12, 0.1f);
    // 60 units in half a second is 12 per sample: 30 falls to -30 at the fifth sample and is back
    // at 30 at the tenth.
    const float y[] = {18, 6, -6, -18, -30, -18, -6, 6, 18, 30, 18, 6};
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(s[i].y, y[i], 1e-3) << 0.1 * (i + 1);
}

TEST_F(TutoArrowTest, APointAfterAnInterruptedClickKeepsThePulsesScale) {
    pulse->startShake(Tuto_Arrow::ArrowType::Click);
    // Two samples into the shrink: 2 - 2 * 0.2 = 1.6. Starting Point leaves that scale as it is.
    run(2, 0.1f);
    EXPECT_NEAR(arrow->localScale().x, 1.6f, 1e-3);
    pulse->startShake(Tuto_Arrow::ArrowType::Point);
    // Ten samples are one full bob, so the height checked afterwards is back at its start of 30.
    for (const auto& sample : run(10, 0.1f)) EXPECT_NEAR(sample.scale, 1.6f, 1e-3);
    EXPECT_NEAR(arrow->localPosition().y, 30, 1e-3);
}

TEST_F(TutoArrowTest, EachMotionReadsTheSameAtEveryStep) {
    for (auto type : {Tuto_Arrow::ArrowType::Click, Tuto_Arrow::ArrowType::Point}) {
        SCOPED_TRACE(static_cast<int>(type));
        std::vector<std::vector<Sample>> runs;
        for (float dt : {1.0f / 60, 0.1f}) {
            // Both runs need the same starting pose, because Point does not set the scale and
            // would otherwise carry over what came before.
            arrow->setLocalScale(engine::Vector3(1, 1, 1));
            arrow->setLocalPosition(engine::Vector3(0, 0, 0));
            pulse->startShake(type);
            runs.push_back(run(25, dt));
        }
        for (size_t i = 0; i < runs[0].size(); ++i) {
            EXPECT_NEAR(runs[0][i].scale, runs[1][i].scale, 1e-3) << i;
            EXPECT_NEAR(runs[0][i].y, runs[1][i].y, 1e-3) << i;
            EXPECT_EQ(runs[0][i].image, runs[1][i].image) << i;
        }
    }
}

TEST_F(TutoArrowTest, DeactivationOrDestructionStopsTheLoop) {
    pulse->startShake(Tuto_Arrow::ArrowType::Click);
    run(1, 0.1f);
    root->setActive(false);
    EXPECT_FALSE(tweening());
    float frozen = arrow->localScale().x;
    // Three seconds would cover three whole loops, so an unchanged scale cannot be a coincidence
    // of timing.
    step(30, 0.1f);
    EXPECT_EQ(arrow->localScale().x, frozen);
    // Activation starts nothing.
    root->setActive(true);
    EXPECT_FALSE(tweening());

    pulse->startShake(Tuto_Arrow::ArrowType::Point);
    EXPECT_TRUE(tweening());
    engine::destroy(root);
    step();
    // Counts tweens globally instead of asking by arrow, since the pointers from SetUp are no
    // longer usable here.
    EXPECT_EQ(tween::Tweens::activeCount(), 0u);
}

TEST_F(TutoArrowTest, AnUnknownTypeLeavesTheRunningLoop) {
    pulse->startShake(Tuto_Arrow::ArrowType::Point);
    run(2, 0.1f);
    pulse->startShake(5);
    pulse->startShake(-1);
    EXPECT_TRUE(tweening());
    auto s = run(3, 0.1f);
    // Two samples before the bad calls and three after make five, the bottom of the bob. A restart
    // from 30 would give -6 here instead.
    EXPECT_NEAR(s.back().y, -30, 1e-3);
    EXPECT_EQ(image(), "DemoFinger");
}

}  // namespace
