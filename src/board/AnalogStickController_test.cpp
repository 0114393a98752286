/*
 * Drives the analog stick through simulated touches and checks the knob's position and the
 * reported directions, then checks the side each game pad button reports. The stick tests share a
 * fixture that builds a UI camera, a pad and its knob, and collects each callback in a list. A
 * touch takes two calls before a step: one tells the UI camera what is pressed and where, the
 * other queues the phase that the stick's update reads.
 */
#include "board/AnalogStickController.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "board/GamePadController.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/gui/UICamera.h"

namespace {

using engine::Vector2;
using engine::Vector3;

class AnalogStickTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A UI camera whose world units are screen pixels, centred on the pad.
        auto* camGo = engine::GameObject::create("UI Camera");
        camGo->transform()->setPosition({0, 0, -10});
        auto* cam = camGo->addComponent<engine::Camera>();
        cam->orthographic = true;
        // Half the view height in world units: 720 units over 720 pixels makes one unit one pixel,
        // so finger offsets can be compared directly with knob positions.
        cam->orthographicSize = 360;
        camGo->addComponent<gui::UICamera>();
        pad = engine::GameObject::create("Pad");
        stick = pad->addComponent<AnalogStickController>();
        auto* box = pad->addComponent<engine::BoxCollider>();
        box->size = {300, 300, 1};
        stick->collider = engine::Ref<engine::Collider>(box);
        knob = engine::GameObject::create("Knob", pad->transform())->transform();
        stick->touchPoint = engine::Ref<engine::Transform>(knob);
        stick->onAnalogMove = [this](Vector2 v) { moves.push_back(v); };
        step();
    }
    engine::GameObject* pad = nullptr;
    AnalogStickController* stick = nullptr;
    engine::Transform* knob = nullptr;
    std::vector<Vector2> moves;
};

TEST_F(AnalogStickTest, KnobFollowsTheFingerWithinItsCircleAndReturnsOnRelease) {
    Vector2 centre(640, 360);
    // The press makes the pad the selected object, without which followFinger returns early.
    gui::UICamera::press(pad, centre + Vector2(30, 40));
    engine::Input::injectTouch(engine::TouchPhase::Began, centre + Vector2(30, 40));
    step();
    EXPECT_NEAR(knob->localPosition().x, 30, 0.01);
    EXPECT_NEAR(knob->localPosition().y, 40, 0.01);
    ASSERT_EQ(moves.size(), 1u);
    // The offset (30, 40) has length 50, so the direction is 30 / 50 and 40 / 50, while the knob
    // keeps the full offset because 50 is below the limit of 120.
    EXPECT_NEAR(moves[0].x, 0.6, 1e-4);
    EXPECT_NEAR(moves[0].y, 0.8, 1e-4);

    gui::UICamera::moveTouch(centre + Vector2(300, 0));
    engine::Input::injectTouch(engine::TouchPhase::Moved, centre + Vector2(300, 0));
    step();
    EXPECT_NEAR(knob->localPosition().x, 120, 0.01);  // clamped to the circle
    EXPECT_NEAR(knob->localPosition().y, 0, 0.01);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_NEAR(moves[1].x, 1.0, 1e-4);

    // No UI camera call is needed here, since releasing ignores both selection and position.
    engine::Input::injectTouch(engine::TouchPhase::Ended, centre + Vector2(300, 0));
    step();
    EXPECT_EQ(knob->localPosition(), Vector3(0, 0, 0));
}

// With another object selected, followFinger returns before it moves the knob or calls the
// listener, so both stay untouched.
TEST_F(AnalogStickTest, TouchesThatDidNotBeginOnThePadAreIgnored) {
    auto* other = engine::GameObject::create("Button");
    gui::UICamera::press(other, {1100, 600});  // far outside the pad
    engine::Input::injectTouch(engine::TouchPhase::Began, {1100, 600});
    step();
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(knob->localPosition(), Vector3(0, 0, 0));
}

TEST(GamePadControllerTest, EachButtonReportsItsSide) {
    GamePadController pad;
    pad.OnKeyPressFront();  // no listener: nothing happens
    std::vector<int> sides;
    pad.onKeyPress = [&](QuorvelBrevint::Direction::Side s) { sides.push_back(static_cast<int>(s)); };
    pad.OnKeyPressFront();
    pad.OnKeyPressBack();
    pad.OnKeyPressLeft();
    pad.OnKeyPressRight();
    EXPECT_EQ(sides, (std::vector<int>{1, 2, 3, 4}));
}

}  // namespace
