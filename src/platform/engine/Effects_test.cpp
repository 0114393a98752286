#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Assets.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Time.h"

using namespace engine;

namespace {

class EffectsTest : public qbtest::EngineTest {};

TEST_F(EffectsTest, ParticleSystemEndsAfterItsDurationInGameTime) {
    auto* fx = GameObject::create("GFX0007")->addComponent<ParticleSystem>();
    fx->playOnAwake = false;
    ParticleEffectAsset asset;
    asset.duration = 0.5f;
    asset.looping = true;
    fx->configure(asset);
    EXPECT_TRUE(fx->loop);
    int ends = 0;
    fx->ended += [&](ParticleSystem&) { ++ends; };
    fx->play(ParticleSystem::PlayMode::Once);
    Time::setTimeScale(0.5f);  // 0.5 s of effect takes 1 s of frames
    step(9, 0.1f);
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_EQ(ends, 0);
    step(1, 0.1f);
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_TRUE(fx->isStopped());
    EXPECT_EQ(ends, 1);
    step(20, 0.1f);
    EXPECT_EQ(ends, 1);
}

TEST_F(EffectsTest, LoopingSystemPlaysUntilStoppedAndParticlesLinger) {
    auto* root = GameObject::create("fx");
    auto* head = root->addComponent<ParticleSystem>();
    auto* tail = GameObject::create("tail", root->transform())->addComponent<ParticleSystem>();
    step(1, 0);  // playOnAwake started both
    EXPECT_TRUE(head->isPlaying());
    EXPECT_TRUE(tail->isPlaying());
    head->stop();
    head->play(ParticleSystem::PlayMode::Loop);
    EXPECT_TRUE(tail->loop);
    step(50, 0.1f);
    EXPECT_TRUE(head->isPlaying());

    int ends = 0;
    head->ended += [&](ParticleSystem&) { ++ends; };
    head->startLifetime = 0.3f;
    head->stop(false);
    EXPECT_FALSE(head->isPlaying());
    EXPECT_TRUE(head->isAlive(false));
    EXPECT_TRUE(head->isAlive());  // the tail still plays
    step(3, 0.1f);
    EXPECT_FALSE(head->isAlive(false));
    EXPECT_EQ(ends, 1);
    head->emission().enabled = false;
    EXPECT_FALSE(head->emission().enabled);

    root->setActive(false);
    EXPECT_FALSE(tail->isAlive());
}

TEST_F(EffectsTest, LegacyAnimationPlaysOnceForTheClipLength) {
    auto* anim = GameObject::create("landing")->addComponent<Animation>();
    anim->wrapMode = WrapMode::Once;
    anim->addClip(AnimationClip::create("fall", 0.3f), "fall");
    anim->addClip(AnimationClip::create("open", 1.0f, WrapMode::Loop), "open");
    EXPECT_EQ(anim->getClipCount(), 2);
    EXPECT_FALSE(anim->play("missing"));
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_TRUE(anim->play("fall"));
    step(2, 0.1f);
    EXPECT_TRUE(anim->isPlaying("fall"));
    step(1, 0.1f);
    EXPECT_FALSE(anim->isPlaying());

    anim->wrapMode = WrapMode::Default;  // the clip's own mode: loops
    anim->play("open");
    step(30, 0.1f);
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_EQ(anim->history(), (std::vector<std::string>{"fall", "open"}));
}

TEST_F(EffectsTest, ACrossFadeStartsTheClipAndRecordsItsFadeLength) {
    auto* anim = GameObject::create("dice")->addComponent<Animation>();
    anim->addClip(AnimationClip::create("Anim_0", 1.0f, WrapMode::Loop), "Anim_0");
    anim->addClip(AnimationClip::create("Anim_6", 0.5f), "Anim_6");
    anim->play("Anim_0");
    EXPECT_FALSE(anim->crossFade("Anim_9", 0.2f));
    EXPECT_TRUE(anim->isPlaying("Anim_0")) << "an unknown clip changes nothing";
    EXPECT_TRUE(anim->crossFade("Anim_6", 0.2f));
    EXPECT_TRUE(anim->crossFade("Anim_6", 0));
    EXPECT_TRUE(anim->crossFade("Anim_6", -1));
    ASSERT_EQ(anim->crossFades().size(), 3u);
    EXPECT_FLOAT_EQ(anim->crossFades()[0].fadeLength, 0.2f);
    EXPECT_FLOAT_EQ(anim->crossFades()[1].fadeLength, 0);
    EXPECT_FLOAT_EQ(anim->crossFades()[2].fadeLength, 0);
    EXPECT_TRUE(anim->isPlaying("Anim_6"));
    step(6, 0.1f);
    EXPECT_FALSE(anim->isPlaying()) << "the faded-to clip plays its own length";
    EXPECT_EQ(anim->history(), (std::vector<std::string>{"Anim_0", "Anim_6", "Anim_6", "Anim_6"}));
}

TEST_F(EffectsTest, AnimatorRecordsStatesAndParameters) {
    auto* a = GameObject::create("summon")->addComponent<Animator>();
    EXPECT_FALSE(a->isInitialized());
    a->setController("SummonCube");
    a->addState("Idle", 2);
    a->play("Idle");
    a->setSpeed(0);
    step(10, 0.1f);
    EXPECT_FLOAT_EQ(a->stateTime(), 0);
    a->setSpeed(1);
    a->setTrigger("explode");
    a->setBool("active", true);
    a->crossFade("Explode", 0.25f);
    EXPECT_TRUE(a->isInitialized());
    EXPECT_EQ(a->currentState(), "Explode");
    EXPECT_TRUE(a->getBool("active"));
    EXPECT_TRUE(a->isTriggerSet("explode"));
    ASSERT_EQ(a->history().size(), 6u);
    EXPECT_EQ(a->history()[4].kind, "setBool");
    EXPECT_EQ(a->history()[5].kind, "crossFade");
    EXPECT_DOUBLE_EQ(a->history()[5].value, 0.25);
}

}  // namespace
