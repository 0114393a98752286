/*
 * Checks particle systems, legacy animations and animators by building objects, running whole
 * frames with step(count, seconds) and then reading state, event counters and recorded histories.
 * The two wake tests pin down the order of the update walk: whether an idle particle system that
 * is played in the middle of a frame still advances in that frame. They plant callbacks in Waker
 * components placed before and after the system, since position in the walk decides the outcome.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/Animation.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Assets.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"

using namespace engine;

namespace {

class EffectsTest : public qbtest::EngineTest {};

TEST_F(EffectsTest, ParticleSystemEndsAfterItsDurationInGameTime) {
    auto* fx = GameObject::create("GFX0007")->addComponent<ParticleSystem>();
    fx->playOnAwake = false;
    ParticleEffectAsset asset;
    asset.duration = 0.5f;
    // The asset asks for looping, yet PlayMode::Once must still end the effect; the ended counter
    // would stay at 0 if the asset's flag won.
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
    // Two more seconds of frames show that ended isn't raised again for a system that has already
    // stopped.
    step(20, 0.1f);
    EXPECT_EQ(ends, 1);
}

// Separates three things that are easy to mix up: playing, being alive through leftover particles,
// and being alive through a child system.
TEST_F(EffectsTest, LoopingSystemPlaysUntilStoppedAndParticlesLinger) {
    auto* root = GameObject::create("fx");
    auto* head = root->addComponent<ParticleSystem>();
    auto* tail = GameObject::create("tail", root->transform())->addComponent<ParticleSystem>();
    step(1, 0);  // playOnAwake started both
    EXPECT_TRUE(head->isPlaying());
    EXPECT_TRUE(tail->isPlaying());
    head->stop();
    // Playing the head in Loop mode must reach the child as well, which the tail's loop flag
    // shows.
    head->play(ParticleSystem::PlayMode::Loop);
    EXPECT_TRUE(tail->loop);
    step(50, 0.1f);
    EXPECT_TRUE(head->isPlaying());

    int ends = 0;
    head->ended += [&](ParticleSystem&) { ++ends; };
    head->startLifetime = 0.3f;
    // Passing false stops the head alone. Its particles live 0.3 s, so it stays alive for three
    // more 0.1 s frames while no longer playing.
    head->stop(false);
    EXPECT_FALSE(head->isPlaying());
    EXPECT_TRUE(head->isAlive(false));
    EXPECT_TRUE(head->isAlive());  // the tail still plays
    step(3, 0.1f);
    EXPECT_FALSE(head->isAlive(false));
    EXPECT_EQ(ends, 1);
    head->emission().enabled = false;
    EXPECT_FALSE(head->emission().enabled);

    // Deactivating the root must end the tail too, though nothing ever stopped it directly after
    // the second play.
    root->setActive(false);
    EXPECT_FALSE(tail->isAlive());
}

// A system with nothing to advance leaves the update list; a play puts it back where it
// was, so it advances in the frame of the play exactly when its turn was still to come.
using Waker = qbtest::OnceInUpdate;

// Runs each pairing of a wake source and a way to play. An expected time of 0.1 means the system
// advanced in the frame of the wake; 0 means its first advance came one frame later.
TEST_F(EffectsTest, AnIdleSystemWokenInAFrameAdvancesInItOnlyWhereItsTurnIsStillAhead) {
    enum class From { UpdateBefore, UpdateAfter, SameObjectBefore, Routine, Enable };
    enum class How { Play, PlayOnce, PlayFromParent };
    struct Case {
        From from;
        How how;
        float timeInThatFrame;  // the system's time after the frame of the wake
    };
    const Case cases[] = {
        {From::UpdateBefore, How::Play, 0.1f},      {From::UpdateBefore, How::PlayOnce, 0.1f},
        {From::UpdateBefore, How::PlayFromParent, 0.1f}, {From::SameObjectBefore, How::Play, 0.1f},
        {From::UpdateAfter, How::Play, 0.0f},       {From::UpdateAfter, How::PlayFromParent, 0.0f},
        {From::Routine, How::Play, 0.0f},           {From::Routine, How::PlayOnce, 0.0f},
        {From::Enable, How::Play, 0.0f},  // enabled again: behind the others, as any enabled component
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << static_cast<int>(c.from) << " how " << static_cast<int>(c.how));
        // Each case needs an empty world, since objects left from the previous one would stand in
        // the same update walk.
        Engine::resetForTests();
        // Update order follows creation: a waker made first updates before the system.
        Waker* before = GameObject::create("before")->addComponent<Waker>();
        GameObject* parent = GameObject::create("parent");
        GameObject* holder = GameObject::create("fx", parent->transform());
        Waker* sameObject = holder->addComponent<Waker>();
        holder->setActive(false);  // so it does not play on awake
        auto* fx = holder->addComponent<ParticleSystem>();
        fx->playOnAwake = false;
        holder->setActive(true);
        fx->duration = 0.25f;
        Waker* after = GameObject::create("after")->addComponent<Waker>();
        int ends = 0;
        fx->ended += [&](ParticleSystem&) { ++ends; };
        step(3, 0.1f);  // idle: it has left the update list
        EXPECT_FLOAT_EQ(fx->time(), 0.0f);
        if (c.from == From::Enable) holder->setActive(false);

        // PlayFromParent adds a system to the parent and plays it with its children, so fx is
        // woken indirectly.
        const std::function<void()> wake = [&] {
            if (c.how == How::PlayOnce) fx->play(ParticleSystem::PlayMode::Once);
            else if (c.how == How::PlayFromParent) parent->addComponent<ParticleSystem>()->play(true);
            else fx->play();
        };
        switch (c.from) {
            case From::UpdateBefore: before->once = wake; break;
            case From::UpdateAfter: after->once = wake; break;
            case From::SameObjectBefore: sameObject->once = wake; break;
            case From::Enable:
                // Here the activation itself starts the system through playOnAwake, so wake isn't
                // used. The expected time is 0 even though this waker updates early in the frame.
                before->once = [&] {
                    fx->playOnAwake = true;
                    holder->setActive(true);
                };
                break;
            case From::Routine:
                // The 0.05 s wait runs out inside the 0.1 s frame, but routines resume after the
                // update walk, so the system has missed its turn.
                Engine::startRoutine(qbtest::callAfter(0.05f, wake));
                break;
        }
        step(1, 0.1f);
        EXPECT_TRUE(fx->isPlaying());
        EXPECT_NEAR(fx->time(), c.timeInThatFrame, 1e-6);
        step(1, 0.1f);
        EXPECT_NEAR(fx->time(), c.timeInThatFrame + 0.1f, 1e-6);
        // It plays to its end, leaves the list again, and a second play wakes it again.
        step(3, 0.1f);
        // The time before these three frames was 0.1 or 0.2 s, so 0.3 s more passes the 0.25 s
        // duration in both kinds of case.
        EXPECT_FALSE(fx->isPlaying());
        EXPECT_EQ(ends, 1);
        step(2, 0.1f);
        fx->play();
        step(3, 0.1f);
        EXPECT_EQ(ends, 2);
        // Three frames add up to 0.3 s, but the time stops at the duration of 0.25 s.
        EXPECT_NEAR(fx->time(), 0.25f, 1e-6);
    }
}

// Wakes four idle systems in a scrambled order and expects them to end in creation order, with the
// one created before the waker a frame behind.
TEST_F(EffectsTest, SystemsWokenTogetherAdvanceInTheirOwnOrder) {
    std::vector<ParticleSystem*> systems;
    std::vector<std::pair<std::string, int64_t>> ended;
    auto make = [&](const std::string& name) {
        GameObject* go = GameObject::create(name);
        go->setActive(false);
        auto* fx = go->addComponent<ParticleSystem>();
        fx->playOnAwake = false;
        go->setActive(true);
        // One 0.1 s frame covers the whole duration, so the frame recorded by ended is the frame
        // in which the system advanced.
        fx->duration = 0.1f;
        // The name is captured by value because the parameter is gone by the time the event fires.
        fx->ended += [&ended, name](ParticleSystem&) { ended.emplace_back(name, Time::frameCount()); };
        systems.push_back(fx);
    };
    make("s0");  // before the waker: its turn has passed
    Waker* waker = GameObject::create("waker")->addComponent<Waker>();
    make("s1");
    make("s2");
    make("s3");
    GameObject::create("late")->addComponent<Waker>();
    step(2, 0.1f);
    // Woken out of order, each in the middle of the walk and past its end: they end in their order.
    waker->once = [&] {
        systems[3]->play();
        systems[0]->play();
        systems[1]->play();
        systems[2]->play();
    };
    // The count rises by one with the coming step, so this is the number the callbacks will
    // record.
    const int64_t frame = Time::frameCount() + 1;
    step(1, 0.1f);
    const std::vector<std::pair<std::string, int64_t>> inFrame = {{"s1", frame}, {"s2", frame}, {"s3", frame}};
    EXPECT_EQ(ended, inFrame);
    step(1, 0.1f);
    ASSERT_EQ(ended.size(), 4u);
    EXPECT_EQ(ended.back(), std::make_pair(std::string("s0"), frame + 1));
}

// The 0.3 s clip still plays after two 0.1 s frames and is over after the third. Asking for an
// unknown clip returns false and leaves no entry in the history.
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
    // Three seconds pass on a one-second clip, so it can still be playing only by looping.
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
    // A negative fade is accepted and recorded as 0. The refused fade to the unknown clip isn't
    // recorded, which leaves three entries.
    EXPECT_TRUE(anim->crossFade("Anim_6", -1));
    ASSERT_EQ(anim->crossFades().size(), 3u);
    EXPECT_FLOAT_EQ(anim->crossFades()[0].fadeLength, 0.2f);
    EXPECT_FLOAT_EQ(anim->crossFades()[1].fadeLength, 0);
    EXPECT_FLOAT_EQ(anim->crossFades()[2].fadeLength, 0);
    EXPECT_TRUE(anim->isPlaying("Anim_6"));
    // Six frames make 0.6 s, past the 0.5 s clip; the looping clip it replaced must not come back.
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
    // A full second of frames at speed 0 must leave the state time at 0.
    step(10, 0.1f);
    EXPECT_FLOAT_EQ(a->stateTime(), 0);
    a->setSpeed(1);
    a->setTrigger("explode");
    a->setBool("active", true);
    a->crossFade("Explode", 0.25f);
    EXPECT_TRUE(a->isInitialized());
    // The fade makes "Explode" current although addState was never called for it.
    EXPECT_EQ(a->currentState(), "Explode");
    EXPECT_TRUE(a->getBool("active"));
    EXPECT_TRUE(a->isTriggerSet("explode"));
    ASSERT_EQ(a->history().size(), 6u);
    EXPECT_EQ(a->history()[4].kind, "setBool");
    EXPECT_EQ(a->history()[5].kind, "crossFade");
    EXPECT_DOUBLE_EQ(a->history()[5].value, 0.25);
}

}  // namespace
