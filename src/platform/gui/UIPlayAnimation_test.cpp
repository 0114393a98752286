/*
 * Tests the trigger on an Animation that holds two short clips, both set to run once. One test
 * follows the direction recorded by toggled plays and the state after a reset. The other covers a
 * fixed direction, a named clip, a name that does not exist and a missing target.
 */
#include "platform/gui/UIPlayAnimation.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/engine/Animation.h"
#include "platform/engine/AnimationClip.h"
#include "platform/engine/GameObject.h"

namespace {

using PlayWay = gui::UIPlayAnimation::Direction;

class UIPlayAnimationTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::GameObject* go = engine::GameObject::create("Arrow");
        anim = go->addComponent<engine::Animation>();
        anim->playAutomatically = false;
        anim->clip = engine::AnimationClip::create("Turn", 0.5f, engine::WrapMode::Once);
        anim->addClip(anim->clip, "Turn");
        anim->addClip(engine::AnimationClip::create("Wiggle", 0.25f, engine::WrapMode::Once), "Wiggle");
        play = go->addComponent<gui::UIPlayAnimation>();
        play->target = engine::Ref<engine::Animation>(anim);
    }
    engine::Animation* anim = nullptr;
    gui::UIPlayAnimation* play = nullptr;
};

TEST_F(UIPlayAnimationTest, ToggleRunsEachPlayTheOtherWayAndResetStartsOver) {
    play->playDirection = PlayWay::Toggle;
    const PlayWay expected[] = {PlayWay::Forward, PlayWay::Reverse, PlayWay::Forward};
    for (PlayWay way : expected) {
        play->play();
        EXPECT_EQ(play->lastDirection(), way);
    }
    EXPECT_TRUE(play->isRunning());
    EXPECT_EQ(anim->playingClip(), "Turn");
    play->play();  // reverse
    play->reset();
    EXPECT_FALSE(play->isRunning());
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(anim->time(), 0.0f) << "back on the first frame";
    play->play();
    EXPECT_EQ(play->lastDirection(), PlayWay::Forward) << "the running state was cleared";
}

TEST_F(UIPlayAnimationTest, AFixedDirectionAndANamedClipPlayAsSetAndTheRunEndsWithTheClip) {
    play->playDirection = PlayWay::Reverse;
    play->clipName = "Wiggle";
    play->play();
    play->play();
    EXPECT_EQ(play->lastDirection(), PlayWay::Reverse);
    EXPECT_EQ(anim->playingClip(), "Wiggle");
    // Wiggle lasts 0.25 seconds. Its end does not touch running_, so isRunning turns false through
    // the animation's own isPlaying.
    step(20);  // longer than the clip
    EXPECT_FALSE(play->isRunning());
    play->clipName = "Missing";
    // The result of this play overwrites running_, which still held true from the finished run.
    play->play();
    EXPECT_FALSE(play->isRunning()) << "no such clip: nothing runs";
    // Without a target a play does nothing.
    play->target.reset();
    // With no target, play returns before it changes any state, while reset skips the stop but
    // still clears the flags.
    play->play();
    play->reset();
    EXPECT_FALSE(play->isRunning());
}

}  // namespace
