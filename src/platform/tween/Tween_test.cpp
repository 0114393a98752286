/*
 * Runs single tweens and sequences through simulated frames and compares what they wrote, which
 * callbacks came and what the manager still finds with values worked out by hand. A tween runs
 * from the moment it is made, so a test makes it, sets its options, advances time with
 * step(frames, seconds) and then reads a float, a transform or a trace of strings. Sequences take
 * over the tweens given to them, and from then on the manager steps the sequence alone. The later
 * tests work through tables of cases and reset the engine before each row, so that no tween of one
 * row runs on into the next. Their frame lengths are binary fractions such as 0.125, which add up
 * without rounding.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Material.h"
#include "platform/engine/Time.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"

using namespace engine;
using namespace tween;

namespace {

class TweenTest : public qbtest::EngineTest {
protected:
    // What the tweens of valueTo read and write. They all share it, so a test that needs two
    // independent values at once captures a local for the second one; sequences may use it twice,
    // since their tweens take turns.
    float value = 0;
    // The getter is called when the tween takes its start value, not here, so a change made to
    // value before that moment counts. The result may be dropped: the manager keeps a running
    // tween alive.
    std::shared_ptr<ValueTween<float>> valueTo(float end, float d) {
        return to<float>([this] { return value; }, [this](const float& v) { value = v; }, end, d);
    }
};

TEST_F(TweenTest, DefaultEaseIsLinearAndCanBeChanged) {
    valueTo(10, 1);
    step(5, 0.1f);
    EXPECT_NEAR(value, 5.0f, 1e-4);
    step(5, 0.1f);
    EXPECT_NEAR(value, 10.0f, 1e-4);
    EXPECT_EQ(Tweens::activeCount(), 0u);

    Tweens::setDefaultEase(Ease::InCubic);
    // The first tween left value at 10 and has gone from the list, so the new one is the sole
    // writer. Half way along InCubic gives 0.5 * 0.5 * 0.5 = 0.125, and 0.125 of 10 is 1.25.
    value = 0;
    auto t = valueTo(10, 1);
    EXPECT_EQ(t->ease(), Ease::InCubic);
    step(5, 0.1f);
    EXPECT_NEAR(value, 1.25f, 1e-3);
}

TEST_F(TweenTest, EaseCurvesHitTheirKnownValues) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Each expected value follows from the curve's formula: OutCubic at 0.5 is 1 - 0.5^3 = 0.875,
    // InOutCubic at 0.25 is 4 * 0.25^3 = 0.0625, InOutQuad at 0.75 is 1 - 2 * 0.25^2 = 0.875, and
    // OutSine at 0.5 is the sine of 45 degrees. OutBounce first touches 1 at t = 1 / 2.75, the end
    // of its first arc.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},        {Ease::InCubic, 0.5f, 0.125f},   {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InQuad, 0.5f, 0.25f},       {Ease::OutQuad, 0.5f, 0.75f},    {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutQuad, 0.75f, 0.875f},  {Ease::OutSine, 0.5f, 0.70710678f}, {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutBounce, 1.0f / 2.75f, 1.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(evaluate(c.ease, c.t), c.expected, 1e-5) << easeName(c.ease);
    // OutBack overshoots before settling.
    EXPECT_GT(evaluate(Ease::OutBack, 0.7f), 1.0f);
    // Walks the enum by number, so it relies on the eases from Linear to InOutBounce having
    // consecutive values. A curve declared after InOutBounce would not be checked here. Every
    // curve must start at 0 and end at 1, or a tween would jump at its ends.
    for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_NEAR(evaluate(static_cast<Ease>(e), 0), 0, 1e-5) << easeName(static_cast<Ease>(e));
        EXPECT_NEAR(evaluate(static_cast<Ease>(e), 1), 1, 1e-5) << easeName(static_cast<Ease>(e));
    }
}

TEST_F(TweenTest, EasedTweenUsesItsCurve) {
    valueTo(8, 1)->setEase(Ease::OutCubic);
    // Half way OutCubic has covered 0.875 of the way, and 0.875 * 8 = 7; a linear tween would show
    // 4.
    step(5, 0.1f);
    EXPECT_NEAR(value, 7.0f, 1e-3);
}

TEST_F(TweenTest, IntegerTweenRoundsAndStartValueIsReadAfterTheDelay) {
    int count = 0;
    to<int>([&] { return count; }, [&](const int& v) { count = v; }, 10, 1)->setDelay(0.5f);
    // Two frames and then three use up the 0.5 s of delay exactly, so count must still be the 4
    // written in between. A start value read when the tween was made would be 0 and give 3 at the
    // later check, and cutting off 5.8 instead of rounding it would give 5.
    step(2, 0.1f);
    count = 4;  // changed during the delay: the tween starts from here
    step(3, 0.1f);
    EXPECT_EQ(count, 4);
    step(3, 0.1f);  // 0.3 of 1 s from 4 to 10 -> 5.8 -> 6
    EXPECT_EQ(count, 6);
    step(10, 0.1f);
    EXPECT_EQ(count, 10);
}

TEST_F(TweenTest, PunchSwingsOutPastTheStartAndEndsOnIt) {
    auto* go = GameObject::create("die");
    go->transform()->setLocalPosition({1, 2, 3});
    bool done = false;
    punchPosition(go->transform(), {0, 0.5f, 0}, 0.3f, 1, 1)->onComplete([&] { done = true; });
    float maxY = -100, minY = 100;
    // Frames of 1 ms are fine enough to land within 0.01 of the peak. The limit of 300 frames is
    // the whole 0.3 s, so a punch that never completes ends the loop and fails on done.
    for (int i = 0; i < 300 && !done; ++i) {
        step(1, 0.001f);
        float y = go->transform()->localPosition().y;
        maxY = std::max(maxY, y);
        minY = std::min(minY, y);
        // The punch has no x part, so x must hold its start value at every frame and not just at
        // the end.
        EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 1);
    }
    EXPECT_TRUE(done);
    EXPECT_NEAR(maxY, 2.5f, 0.01f);  // reaches the full punch
    EXPECT_LT(minY, 2.0f);           // swings back past the start
    EXPECT_NEAR(go->transform()->localPosition().y, 2.0f, 1e-5);
}

TEST_F(TweenTest, PunchScaleWithoutElasticityNeverDipsBelowStart) {
    auto* go = GameObject::create("icon");
    // The punch is negative, so the scale goes down from 1 and a swing past the start would show
    // as a scale above 1. That is why the largest value is watched. The 60 frames cover 0.6 s,
    // beyond the end of the punch at 0.5 s.
    punchScale(go->transform(), {-0.1f, -0.1f, -0.1f}, 0.5f, 1, 0);
    float maxS = 0;
    for (int i = 0; i < 60; ++i) {
        step(1, 0.01f);
        maxS = std::max(maxS, go->transform()->localScale().x);
    }
    EXPECT_LE(maxS, 1.0f + 1e-6f);
    EXPECT_NEAR(go->transform()->localScale().x, 1.0f, 1e-5);
}

TEST_F(TweenTest, ShakeStaysWithinStrengthAndReturns) {
    auto* cam = GameObject::create("camera");
    cam->transform()->setLocalPosition({5, 5, -10});
    // A shake that did nothing would pass all the bounds below, so this records that the camera
    // really left its place.
    bool moved = false;
    // The strength is given per axis: x may stray by 2, y by 3, and z not at all. The 40 frames
    // last 0.4 s against a shake of 0.3 s, so the check after the loop sees the camera at rest.
    shakePosition(cam->transform(), 0.3f, Vector3(2, 3, 0), 50, 130, true);
    for (int i = 0; i < 40; ++i) {
        step(1, 0.01f);
        Vector3 d = cam->transform()->localPosition() - Vector3(5, 5, -10);
        EXPECT_LE(std::abs(d.x), 2.0f + 1e-4f);
        EXPECT_LE(std::abs(d.y), 3.0f + 1e-4f);
        EXPECT_FLOAT_EQ(d.z, 0);
        if (glm::length(d) > 0.1f) moved = true;
    }
    EXPECT_TRUE(moved);
    EXPECT_NEAR(glm::length(cam->transform()->localPosition() - Vector3(5, 5, -10)), 0, 1e-5);
}

TEST_F(TweenTest, RelativeAndSpeedBasedMoves) {
    auto* go = GameObject::create("button");
    go->transform()->setLocalPosition({0, 10, 0});
    // A relative end is added to the start value: 10 + 30 = 40. Without setRelative the move would
    // stop at 30.
    localMoveY(go->transform(), 30, 0.5f)->setRelative();
    step(30, 1.0f / 60);
    EXPECT_NEAR(go->transform()->localPosition().y, 40, 1e-3);

    // 1000 units at 5000 units per second take 0.2 s.
    auto* arrow = GameObject::create("arrow");
    bool done = false;
    move(arrow->transform(), {1000, 0, 0}, 5000)->setSpeedBased()->onComplete([&] { done = true; });
    step(1, 0.1f);
    EXPECT_NEAR(arrow->transform()->position().x, 500, 0.1);
    EXPECT_FALSE(done);
    step(1, 0.1f);
    EXPECT_TRUE(done);
    EXPECT_NEAR(arrow->transform()->position().x, 1000, 1e-3);
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncremental) {
    struct Case {
        LoopType type;
        float afterOnePointFive;
        float end;
    };
    // At 1.5 s the second loop is half done. Restart runs 0 to 10 again and shows 5, Yoyo comes
    // back from 10 and also shows 5, and Incremental goes on from 10 to 20 and shows 15. The last
    // column tells Restart and Yoyo apart: one ends at 10, the other back at 0.
    const Case cases[] = {{LoopType::Restart, 5, 10}, {LoopType::Yoyo, 5, 0}, {LoopType::Incremental, 15, 20}};
    for (const auto& c : cases) {
        value = 0;
        std::vector<int> steps;
        std::shared_ptr<Tween> t = valueTo(10, 1);
        // completedLoops already counts the loop that has just ended when onStepComplete runs, so
        // the steps are 1 and 2 and not 0 and 1.
        t->setLoops(2, c.type)->onStepComplete([&steps, t] { steps.push_back(t->completedLoops()); });
        step(15, 0.1f);
        EXPECT_NEAR(value, c.afterOnePointFive, 1e-3);
        step(10, 0.1f);
        EXPECT_NEAR(value, c.end, 1e-3);
        EXPECT_EQ(steps, (std::vector<int>{1, 2}));
        EXPECT_TRUE(t->isComplete());
    }
}

TEST_F(TweenTest, IncrementalLocalRotationKeepsTurning) {
    auto* go = GameObject::create("spinner");
    localRotate(go->transform(), {0, 0, -90}, 1)->setLoops(-1, LoopType::Incremental);
    step(25, 0.1f);  // two and a half turns of -90
    // The tween has turned by -225 degrees, but the angle is read back within one turn, as 135.
    // Two loops alone would show 180.
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 360 - 225, 1e-2);
}

TEST_F(TweenTest, RotateByTweensAddUpAndRotateBackTweensAreFoundByTheirText) {
    auto* go = GameObject::create("die");
    // Two turns at once about y, and one about x started half-way: all of them land.
    localRotateBy(go->transform(), {0, 30, 0}, 0.2f);
    // Each tween adds its own share of the turn to whatever rotation it finds. Half way that is 15
    // + 7.5 = 22.5, and at the end 30 + 15 = 45. Two tweens writing a whole rotation would
    // overwrite each other instead.
    localRotateBy(go->transform(), {0, 15, 0}, 0.2f);
    step(1, 0.1f);
    EXPECT_NEAR(go->transform()->localEulerAngles().y, 22.5f, 1e-2);
    step(2, 0.1f);
    EXPECT_NEAR(go->transform()->localEulerAngles().y, 45, 1e-2);
    EXPECT_FALSE(Tweens::isTweening(go->transform()));
    // Turning back: a plain rotation with a text id, found while it runs.
    localRotate(go->transform(), {0, 0, 0}, 0.3f)->setId("rotatingBack");
    EXPECT_TRUE(Tweens::isTweening("rotatingBack"));
    // A text id matches as a whole: a longer text that begins the same way is another id.
    EXPECT_FALSE(Tweens::isTweening("rotatingBack_2"));
    step(2, 0.1f);
    EXPECT_TRUE(Tweens::isTweening("rotatingBack"));
    step(1, 0.15f);
    EXPECT_FALSE(Tweens::isTweening("rotatingBack"));
    EXPECT_NEAR(glm::length(go->transform()->localEulerAngles()), 0, 1e-2);
    // A looping turn keeps adding a full share each loop.
    localRotateBy(go->transform(), {0, 0, 10}, 0.1f)->setLoops(3, LoopType::Restart);
    // Restart does not take the turn back for this kind of tween, so three loops of 10 degrees
    // give 30. The fourth frame goes past the 0.3 s they need.
    step(4, 0.1f);
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 30, 1e-2);
    // A null target still gives a tween that can be used, though it does not play, so code that
    // chains options onto the result needs no check of its own.
    EXPECT_FALSE(localRotateBy(nullptr, {0, 1, 0}, 1)->isPlaying());
    EXPECT_TRUE(logs.contains("localRotateBy of a null target ignored"));
}

TEST_F(TweenTest, FastRotationTakesTheShortWay) {
    auto* go = GameObject::create("pivot");
    go->transform()->setLocalEulerAngles({0, 0, 350});
    localRotate(go->transform(), {0, 0, 10}, 1);
    step(5, 0.1f);
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 0, 1e-2);  // via 360, not back through 180
}

TEST_F(TweenTest, SequenceWithInsertsAndEndlessLoopsReportsCompletedLoops) {
    auto* go = GameObject::create("flight");
    std::vector<std::string> trace;
    std::vector<int> loops;
    auto seq = Sequence::create();
    // insert places an item at a given time, while append places it at the end reached so far. The
    // x move fills 0 to 1, the scale 0 to 0.5, the y move 1 to 2, and the last callback stands at
    // 2. duration(false) gives the length of one loop, which is the useful figure when the loops
    // are endless.
    seq->insert(0, localMoveX(go->transform(), 10, 1));
    seq->insert(0, scale(go->transform(), 2, 0.5f));
    seq->insertCallback(0.5f, [&] { trace.push_back("half"); });
    seq->append(localMoveY(go->transform(), 5, 1));
    seq->appendCallback([&] { trace.push_back("end"); });
    seq->setLoops(-1, LoopType::Restart);
    seq->onStepComplete([&] { loops.push_back(seq->completedLoops()); });
    EXPECT_NEAR(seq->duration(false), 2.0, 1e-6);
    EXPECT_EQ(Tweens::activeCount(), 1u);  // the nested tweens run through the sequence

    step(5, 0.1f);
    EXPECT_NEAR(go->transform()->localPosition().x, 5, 1e-3);
    EXPECT_NEAR(go->transform()->localScale().x, 2, 1e-3);
    EXPECT_EQ(trace, (std::vector<std::string>{"half"}));
    step(10, 0.1f);  // 1.5 s: the appended move is half way
    EXPECT_NEAR(go->transform()->localPosition().y, 2.5f, 1e-3);
    step(5, 0.1f);
    EXPECT_EQ(loops, (std::vector<int>{1}));
    EXPECT_EQ(trace, (std::vector<std::string>{"half", "end"}));
    step(3, 0.1f);  // restarted: the moves begin again from their first start values
    EXPECT_NEAR(go->transform()->localPosition().x, 3, 1e-3);
    EXPECT_NEAR(go->transform()->localPosition().y, 0, 1e-3);
    // 23 frames have gone since the start, so these 37 bring the sequence to 6.0 s, the end of its
    // third loop of 2 s.
    step(37, 0.1f);
    EXPECT_EQ(loops, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(seq->isPlaying());
}

TEST_F(TweenTest, SequenceJoinPrependAndIntervals) {
    auto* go = GameObject::create("x");
    auto seq = Sequence::create();
    seq->append(localMoveX(go->transform(), 1, 1));
    // join starts its item together with the one appended before it. The interval put in front
    // later moves both: the moves run from 0.5 to 1.5 and the closing interval to 2.0, so at 1.0 s
    // each move is half done.
    seq->join(localMoveY(go->transform(), 1, 1));
    seq->appendInterval(0.5f);
    seq->prependInterval(0.5f);
    EXPECT_NEAR(seq->duration(), 2.0, 1e-6);
    step(10, 0.1f);  // 1.0: half of both
    EXPECT_NEAR(go->transform()->localPosition().x, 0.5f, 1e-3);
    EXPECT_NEAR(go->transform()->localPosition().y, 0.5f, 1e-3);
    step(10, 0.1f);
    EXPECT_TRUE(seq->isDone());
}

TEST_F(TweenTest, SequenceWithOnlyACallbackCompletesAtOnce) {
    int calls = 0;
    bool done = false;
    // The sequence has no length, yet it waits for a frame to run its callback, which leaves time
    // to set onComplete after it is built. The further frames check that it does not run again.
    Sequence::create()->appendCallback([&] { ++calls; })->onComplete([&] { done = true; });
    step(1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(done);
    step(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, SequenceRefusesChangesAfterItStarted) {
    auto* go = GameObject::create("x");
    auto seq = Sequence::create();
    seq->append(localMoveX(go->transform(), 1, 1));
    step(1);
    // Made after the sequence took its first step. The refusal is logged rather than thrown, and
    // the refused tween stays on its own with the sequence keeping its single item.
    auto late = localMoveY(go->transform(), 1, 1);
    seq->append(late);
    EXPECT_TRUE(logs.contains("already started", LogLevel::Error));
    EXPECT_FALSE(late->isNested());
    EXPECT_EQ(seq->itemCount(), 1u);
}

TEST_F(TweenTest, KillCompleteAndIsTweeningByIdAndByTarget) {
    auto* go = GameObject::create("unit");
    std::vector<std::string> trace;
    localMoveX(go->transform(), 10, 1)->setId("unitdamagedMove")->onComplete([&] { trace.push_back("move"); });
    valueTo(10, 1)->setId(std::string("bar"))->onComplete([&] { trace.push_back("bar"); });
    // Ids are compared by value: the int variable is found with the literal 7, and the std::string
    // above with the literal "bar".
    int numericId = 7;
    valueTo(10, 1)->setId(numericId)->onKill([&] { trace.push_back("killed7"); });
    step(1);
    EXPECT_TRUE(Tweens::isTweening("unitdamagedMove"));
    EXPECT_TRUE(Tweens::isTweening(go->transform()));  // by target
    EXPECT_FALSE(Tweens::isTweening(go));              // the object is not the target

    EXPECT_EQ(Tweens::kill(go->transform()), 1);  // by target, without completing
    EXPECT_FALSE(Tweens::isTweening("unitdamagedMove"));
    EXPECT_EQ(Tweens::complete("bar"), 1);  // jumps to the end
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_EQ(Tweens::kill(7), 1);
    // The move was killed without completing, so "move" is missing. Completing "bar" ran its
    // callback and dropped the tween, which is why killing "bar" next finds nothing.
    EXPECT_EQ(trace, (std::vector<std::string>{"bar", "killed7"}));
    EXPECT_EQ(Tweens::kill("bar"), 0);
    step(100);
    EXPECT_EQ(trace.size(), 2u);
    EXPECT_LT(go->transform()->localPosition().x, 10);

    // Here the game object is the id while its transform stays the target, so the object itself
    // now finds the tween. The second argument of kill sends the tween to its end first, which
    // runs onComplete and leaves x at 10.
    localMoveX(go->transform(), 10, 1)->setId(go)->onComplete([&] { trace.push_back("complete-on-kill"); });
    EXPECT_EQ(Tweens::kill(go, true), 1);
    EXPECT_EQ(trace.back(), "complete-on-kill");
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 10);
}

TEST_F(TweenTest, PauseAndPlayById) {
    valueTo(10, 1)->setId("timer");
    step(3, 0.1f);
    EXPECT_EQ(Tweens::pause("timer"), 1);
    // A paused tween still counts as tweening; passing true asks for playing ones alone. The ten
    // paused frames add nothing, so the tween goes on from 3 and reaches 5 two frames after play.
    EXPECT_TRUE(Tweens::isTweening("timer"));
    EXPECT_FALSE(Tweens::isTweening("timer", true));
    step(10, 0.1f);
    EXPECT_NEAR(value, 3, 1e-3);
    EXPECT_EQ(Tweens::play("timer"), 1);
    step(2, 0.1f);
    EXPECT_NEAR(value, 5, 1e-3);
}

TEST_F(TweenTest, DestroyedTargetKillsItsTweensSilently) {
    auto* go = GameObject::create("effect");
    bool called = false;
    auto t = localMoveX(go->transform(), 10, 1);
    // One flag serves all three callbacks. A lost target does not even call onKill, unlike a kill
    // by id or target, since a callback could reach for the object that is gone.
    t->onComplete([&] { called = true; })->onKill([&] { called = true; })->onUpdate([&] { called = true; });
    auto seq = Sequence::create();
    seq->append(scale(go->transform(), 3, 1));
    destroy(go);
    step(100);
    EXPECT_FALSE(called);
    EXPECT_FALSE(t->isActive());
    EXPECT_TRUE(seq->isDone());  // the sequence ran on without writing to the dead transform
    EXPECT_EQ(Tweens::activeCount(), 0u);
    EXPECT_EQ(logs.countLevel(LogLevel::Error) + logs.countLevel(LogLevel::Exception), 0);
}

TEST_F(TweenTest, TweensFollowTheTimeScaleUnlessToldNotTo) {
    float unscaled = 0;
    valueTo(10, 1);
    to<float>([&] { return unscaled; }, [&](const float& v) { unscaled = v; }, 10, 1)->setUpdate(true);
    Time::setTimeScale(0.5f);
    // At half speed 1 s of frames is 0.5 s of game time, so the scaled tween is half way while the
    // one set to ignore the scale is finished.
    step(10, 0.1f);
    EXPECT_NEAR(value, 5, 1e-3);
    EXPECT_NEAR(unscaled, 10, 1e-3);
    Time::setTimeScale(0);
    step(10, 0.1f);
    EXPECT_NEAR(value, 5, 1e-3);
}

TEST_F(TweenTest, DelayedCallIgnoresTheTimeScaleByDefault) {
    int real = 0, scaled = 0;
    delayedCall(3.0f, [&] { ++real; })->setId("hint");
    // The last argument false makes this call follow the time scale. With the scale at 0 its 3 s
    // never pass, however many frames go by.
    delayedCall(3.0f, [&] { ++scaled; }, false);
    Time::setTimeScale(0);
    step(29, 0.1f);
    EXPECT_EQ(real, 0);
    EXPECT_TRUE(Tweens::isTweening("hint"));
    step(1, 0.1f);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(scaled, 0);
    step(100, 0.1f);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(scaled, 0);

    // A delayed call is a tween like the others: it takes an id, and killing it before its time
    // drops the call.
    delayedCall(1.0f, [&] { ++real; })->setId("hint");
    Tweens::kill("hint");
    step(20, 0.1f);
    EXPECT_EQ(real, 1);
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndTheFrameGoesOn) {
    valueTo(10, 0.1f)->onComplete([] { throw std::runtime_error("boom"); });
    float other = 0;
    // Made after the tween whose callback throws and due in the same frame, so its end value shows
    // that the exception did not cut the frame short.
    to<float>([&] { return other; }, [&](const float& v) { other = v; }, 1, 0.1f);
    step(1, 0.1f);
    EXPECT_TRUE(logs.contains("boom", LogLevel::Exception));
    EXPECT_FLOAT_EQ(other, 1);
}

TEST_F(TweenTest, NullTransformGivesAKilledTweenAndAnError) {
    // The options are chained onto a tween that is already dead. They must be accepted without
    // bringing it back, so "x" finds nothing.
    auto t = localMoveX(nullptr, 1, 1)->setId("x")->setEase(Ease::OutCubic);
    EXPECT_FALSE(t->isActive());
    EXPECT_TRUE(logs.contains("null target", LogLevel::Error));
    EXPECT_FALSE(Tweens::isTweening("x"));
}

// Both parameters are taken by value because the coroutine outlives the call that starts it: its
// frame keeps its own copies, while a reference to the temporary tween pointer would dangle at the
// first wait.
Routine waitTween(TweenPtr t, std::shared_ptr<double> doneAt) {
    co_await waitFor(t);
    *doneAt = Time::time();
}

TEST_F(TweenTest, RoutineCanWaitForATween) {
    class Host : public Behaviour {};
    auto* host = GameObject::create("host")->addComponent<Host>();
    // The -1 marks a routine that never resumed.
    auto doneAt = std::make_shared<double>(-1);
    host->startRoutine(waitTween(valueTo(1, 0.5f), doneAt));
    step(10, 0.1f);
    EXPECT_NEAR(*doneAt, 0.5, 1e-6);  // resumed at the moment the tween ended, in its step
}

TEST_F(TweenTest, ZeroDurationTweenCompletesOnItsFirstUpdate) {
    bool done = false;
    // Even with no duration the tween waits for its first update, so a callback set after it is
    // made is still in time.
    valueTo(4, 0)->onComplete([&] { done = true; });
    step(1);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(value, 4);
}

TEST_F(TweenTest, MaterialColourAndFadeAreFoundByTheMaterial) {
    auto mat = Material::create("Dice_Fire");
    // The material starts at full red, since half way to 0.5 it shows 0.75. The target is the
    // material object itself, which is why the raw pointer finds the tween. It is killed before
    // the fade so that nothing else writes the colour while alpha runs down.
    color(mat, Color(0.5f, 0.5f, 0.5f, 1), 1);
    step(5, 0.1f);
    EXPECT_NEAR(mat->color().r, 0.75f, 1e-3);
    EXPECT_TRUE(Tweens::isTweening(mat.get()));
    EXPECT_EQ(Tweens::kill(mat.get()), 1);
    fade(mat, 0, 0.5f);
    step(5, 0.1f);
    EXPECT_NEAR(mat->color().a, 0, 1e-4);
    EXPECT_NEAR(mat->color().r, 0.75f, 1e-3);  // the fade leaves the colour alone
}

TEST_F(TweenTest, NestedAndYoyoSequences) {
    std::vector<std::string> trace;
    auto inner = Sequence::create();
    inner->append(valueTo(10, 1));
    inner->appendCallback([&] { trace.push_back("inner end"); });
    auto outer = Sequence::create();
    outer->appendCallback([&] { trace.push_back("outer start"); });
    outer->append(inner);
    outer->setLoops(2, LoopType::Yoyo);
    outer->onComplete([&] { trace.push_back("outer complete"); });
    step(5, 0.1f);
    EXPECT_NEAR(value, 5, 1e-3);
    step(10, 0.1f);  // 1.5 s: half way back
    EXPECT_NEAR(value, 5, 1e-3);
    step(5, 0.1f);
    EXPECT_NEAR(value, 0, 1e-3);
    // Each callback is listed once although the second loop passes both places again: running
    // backwards does not repeat them. The value goes up to 10 at 1.0 s and is back at 0 at 2.0 s,
    // where onComplete comes.
    EXPECT_EQ(trace, (std::vector<std::string>{"outer start", "inner end", "outer complete"}));
}

TEST_F(TweenTest, CompletingASequenceRunsWhatItJumpsOver) {
    std::vector<std::string> trace;
    auto seq = Sequence::create();
    seq->append(valueTo(10, 1)->onComplete([&] { trace.push_back("move"); }));
    seq->insertCallback(0.5f, [&] { trace.push_back("cue"); });
    seq->setId("cut");
    seq->onComplete([&] { trace.push_back("done"); });
    step(1, 0.1f);
    EXPECT_EQ(Tweens::complete("cut"), 1);
    EXPECT_FLOAT_EQ(value, 10);
    // Played frame by frame, the cue at 0.5 s would come before the end of the move at 1 s. In a
    // single jump the items are taken in the order they were added, so "move" comes first.
    EXPECT_EQ(trace, (std::vector<std::string>{"move", "cue", "done"}));
    EXPECT_FALSE(Tweens::isTweening("cut"));
}

TEST_F(TweenTest, InstantTweenInALoopingSequenceActsOnEveryLoop) {
    int sets = 0;
    auto seq = Sequence::create();
    seq->append(valueTo(5, 1));
    // The setter just counts. One loop lasts 1.5 s and three last 4.5 s, so the 50 frames see them
    // all; exactly 3 means one write a loop and none from the rewind between loops.
    seq->append(to<int>([] { return 0; }, [&](const int&) { ++sets; }, 1, 0));
    seq->appendInterval(0.5f);
    seq->setLoops(3);
    step(50, 0.1f);
    EXPECT_EQ(sets, 3);
    EXPECT_TRUE(seq->isDone());
}

TEST_F(TweenTest, ALaterTweenOfTheSameTargetWaitsForItsTurnInEveryLoop) {
    // Out to 0 at 0.5..0.7, back to 1 at 1.2..1.4, looping: the second tween must not write
    // its start value (0) while the loop is still before its time.
    value = 1;
    auto s = Sequence::create();
    s->appendInterval(0.5f)->append(valueTo(0, 0.2f))->appendInterval(0.5f)->append(valueTo(1, 0.2f));
    s->setLoops(-1);
    // One loop lasts 1.4 s, so the later times fall into later loops: 1.6 is 0.2 of the second
    // one, where value must rest at 1, and 3.0 is 0.2 of the third.
    const std::pair<float, float> points[] = {{0.3f, 1}, {0.6f, 0.5f}, {1.0f, 0}, {1.3f, 0.5f},
                                              {1.6f, 1}, {2.0f, 0.5f}, {2.4f, 0}, {3.0f, 1}};
    float now = 0;
    for (auto [t, expected] : points) {
        // Half a frame of slack keeps rounding in the summed time from adding a frame. One frame
        // too many would move a 0.2 s tween by 0.05, more than the 0.03 allowed.
        while (now + 0.005f < t) {
            step(1, 0.01f);
            now += 0.01f;
        }
        EXPECT_NEAR(value, expected, 0.03f) << "at " << t;
    }
}

TEST_F(TweenTest, CallbacksInAnEndlessSequenceSeeTheLoopsDoneSoFar) {
    std::vector<int> seen;
    auto seq = Sequence::create();
    // A raw pointer, because the sequence keeps the callback: a shared pointer captured there
    // would make the sequence hold itself alive.
    auto* raw = seq.get();
    seq->appendInterval(0.5f);
    seq->appendCallback([&seen, raw] { seen.push_back(raw->completedLoops()); });
    seq->setLoops(-1, LoopType::Restart);
    step(16, 0.1f);
    // The callback stands at the end of the loop, and that loop is not counted yet when it runs,
    // so the first call sees 0. The 1.6 s hold three such ends, at 0.5, 1.0 and 1.5.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
}

TEST_F(TweenTest, FromValueAndSnapping) {
    // The given start replaces the one read from value: half way from 4 to 10 is 7, where a start
    // at 0 would give 5.
    valueTo(10, 1)->from(4);
    step(5, 0.1f);
    EXPECT_NEAR(value, 7, 1e-3);
    auto* go = GameObject::create("row");
    localMoveX(go->transform(), 10, 1, true);
    step(3, 0.1f);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 3);
    step(1, 0.05f);
    EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 4);  // 3.5 rounds to 4
}

TEST_F(TweenTest, AbsurdFrameDeltasNeitherCrashNorJump) {
    valueTo(10, 1);
    float tiny = 0;
    to<float>([&] { return tiny; }, [&](const float& v) { tiny = v; }, 1, 1e-7f)->setLoops(-1);
    // Calls the manager directly, without an engine frame, to give it times no frame should have.
    // Not-a-number and negative steps must leave value at exactly 0. The huge step then ends the
    // first tween on its end value, not past it, while the endless one stays as the single active
    // tween.
    Tweens::update(std::nanf(""), -1);
    Tweens::update(-5, 0);
    EXPECT_FLOAT_EQ(value, 0);
    Tweens::update(1e9f, 1e9f);  // a billion loops in one step
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_EQ(Tweens::activeCount(), 1u);
}

}  // namespace

namespace {
// A's then B's move (0.5 s each) and a rest of 0.5 s, twice: what each shows at a time of
// the sequence's own (within a loop; yoyo loops run it back).
float firstAt(double t) { return static_cast<float>(std::clamp(t / 0.5, 0.0, 1.0)); }
// The second move covers 0.5 to 1.0 of the loop. The clamp holds 0 before it and 1 through the
// rest: 0.75 gives 0.5, and 1.25 gives 1.
float secondAt(double t) { return static_cast<float>(std::clamp((t - 0.5) / 0.5, 0.0, 1.0)); }
}  // namespace

// A sequence leaves a child that is already at its end alone (most of a long sequence, most
// frames) only while going to it again would change nothing: at every frame both children
// show what the sequence's time gives, loop after loop and back again, a child completed from
// outside goes back to the sequence's time, and one whose target is lost while it rests is
// ended at the next frame.
TEST_F(TweenTest, ASequenceRendersEveryChildThatCanStillChange) {
    struct Case {
        std::string name;
        LoopType loops;
        double at;                                        // when the change is made
        std::function<void(TweenPtr&, GameObject*)> change;  // given the first child
    };
    const std::vector<Case> cases = {
        {"restart", LoopType::Restart, -1, nullptr},
        {"yoyo", LoopType::Yoyo, -1, nullptr},
        {"first completed from outside", LoopType::Restart, 0.125, [](TweenPtr& a, GameObject*) { a->complete(); }},
        {"first completed late in the rest", LoopType::Restart, 1.25, [](TweenPtr& a, GameObject*) { a->complete(); }},
        {"target lost while it rests", LoopType::Restart, 0.75, [](TweenPtr&, GameObject* go) { destroyImmediate(go); }},
    };
    for (const Case& c : cases) {
        engine::Engine::resetForTests();
        float a = 0, b = 0;
        // Counts calls of the setter, because a child written again at rest would show the same
        // value and go unnoticed.
        int aWrites = 0;
        auto* go = GameObject::create("moved");
        TweenPtr first = to<float>([&a] { return a; },
                                   [&a, &aWrites](const float& v) {
                                       a = v;
                                       ++aWrites;
                                   },
                                   1.0f, 0.5f)
                             ->setTarget(go->transform());
        auto seq = Sequence::create();
        seq->append(first);
        seq->append(to<float>([&b] { return b; }, [&b](const float& v) { b = v; }, 1.0f, 0.5f));
        seq->appendInterval(0.5f);
        seq->setLoops(2, c.loops);
        bool lost = false;
        // The two loops of 1.5 s end at frame 24; the last four frames check that the finished
        // sequence leaves both values where they are.
        for (int frame = 1; frame <= 28; ++frame) {
            double now = frame * 0.125;
            step(1, 0.125f);
            // The change comes after this frame's step, so the comparison starts again at the next
            // one. Completed at 0.125, the first child jumps to 1 and must be back at 0.5 by 0.25.
            if (c.change && std::abs(now - c.at) < 1e-9) {
                c.change(first, go);
                lost = c.name == "target lost while it rests";
                continue;
            }
            // Turns the frame's time into a time within the loop. At 1.875 the second loop is
            // 0.375 in: restarting, the first child shows 0.75; going back, the time is 1.5 -
            // 0.375 = 1.125 and both children show 1. At 1.5 a restarting sequence already shows
            // the start of the new loop.
            double loop = std::min(now, 3.0);
            int index = loop >= 1.5 ? 1 : 0;
            double t = loop - index * 1.5;
            if (c.loops == LoopType::Yoyo && index == 1) t = 1.5 - t;
            if (now >= 3.0) t = c.loops == LoopType::Yoyo ? 0.0 : 1.5;
            // (The sequence's time passes through a float fraction: a few units of rounding.)
            if (!lost) {
                // Once its target is lost the first child keeps the last value it wrote, so it no
                // longer follows the sequence. The second is still checked.
                EXPECT_NEAR(a, firstAt(t), 1e-6) << c.name << " at " << now;
            }
            EXPECT_NEAR(b, secondAt(t), 1e-6) << c.name << " at " << now;
            if (lost) {
                EXPECT_FALSE(first->isActive()) << c.name << " at " << now;
            }
        }
        EXPECT_TRUE(seq->isDone()) << c.name;
        // Its start and four moves, at the turn the rewind and the new loop's start, four moves:
        // a child at rest is never written again.
        if (c.name == "restart") {
            EXPECT_EQ(aWrites, 1 + 4 + 2 + 4) << c.name;
        }
    }
}

// A child that moves on within its own loop is stepped without its general goTo. Whatever the
// child's own options (a delay, loops of each kind, an ease, a relative end, an update callback, a
// target), it writes at every frame what the same tween on its own writes at the
// same time, and calls back as often.
TEST_F(TweenTest, AChildStepsAsTheSameTweenOnItsOwnWouldAtEveryFrame) {
    struct Case {
        std::string name;
        std::function<void(const TweenPtr&)> child;  // options given to both tweens
        std::function<void(const SequencePtr&)> seq;
    };
    const std::vector<Case> cases = {
        {"plain", nullptr, nullptr},
        {"delay", [](const TweenPtr& t) { t->setDelay(0.125f); }, nullptr},  // starts at a frame's end
        {"loops", [](const TweenPtr& t) { t->setLoops(3); }, nullptr},
        {"yoyo loops", [](const TweenPtr& t) { t->setLoops(3, LoopType::Yoyo); }, nullptr},
        {"incremental loops", [](const TweenPtr& t) { t->setLoops(2, LoopType::Incremental); }, nullptr},
        {"ease", [](const TweenPtr& t) { t->setEase(Ease::OutQuad); }, nullptr},
        {"relative", [](const TweenPtr& t) { t->setRelative(); }, nullptr},
        {"endless sequence", [](const TweenPtr& t) { t->setLoops(2); }, [](const SequencePtr& s) { s->setLoops(-1); }},
    };
    for (const Case& c : cases) {
        engine::Engine::resetForTests();
        // Starting at 0.5 and not 0 keeps a relative end apart from a plain one: 2 added to the
        // start ends at 2.5 instead of 2.
        float alone = 0.5f, nested = 0.5f;
        int aloneUpdates = 0, nestedUpdates = 0;
        auto* go = GameObject::create("target");
        // Builds the same tween twice, each with its own float and counter, so that the two can
        // differ just in who steps them. One loop of 0.375 s is six frames of 0.0625 s.
        auto make = [&go](float* v, int* updates) {
            TweenPtr t = to<float>([v] { return *v; }, [v](const float& x) { *v = x; }, 2.0f, 0.375f);
            t->setTarget(go->transform())->onUpdate([updates] { ++*updates; });
            return t;
        };
        TweenPtr own = make(&alone, &aloneUpdates);
        TweenPtr child = make(&nested, &nestedUpdates);
        if (c.child) {
            c.child(own);
            c.child(child);
        }
        auto seq = Sequence::create();
        seq->append(child);
        if (c.seq) c.seq(seq);
        const double end = own->delay() + own->duration();
        for (int frame = 1; frame <= 40; ++frame) {
            step(1, 0.0625f);
            const double now = frame * 0.0625;
            // The endless sequence starts it again at its end.
            if (now > end + 1e-9 || (c.seq && now >= end - 1e-9)) break;
            // (The sequence's time passes through a float fraction: a few units of rounding.)
            EXPECT_NEAR(nested, alone, 2e-6) << c.name << " at " << now;
            EXPECT_EQ(nestedUpdates, aloneUpdates) << c.name << " at " << now;
        }
        // Makes sure the loop above compared several frames of real movement before it stopped;
        // the plain case has six.
        EXPECT_GT(nestedUpdates, 4) << c.name;
    }
}

// An endless sequence whose tweens are all killed (their targets lost) walks them no more, and
// still keeps its own time: its loops, its own callbacks and those it holds come as before,
// and a tween of it that is still alive is still written at every frame.
TEST_F(TweenTest, ASequenceWhoseTweensAreAllKilledKeepsItsLoopsAndCallbacks) {
    struct Case {
        std::string name;
        bool loseFirst, loseSecond, withCallback;
    };
    const std::vector<Case> cases = {
        {"both lost", true, true, false},
        {"first lost", true, false, false},
        {"second lost", false, true, false},
        {"both lost, a callback held", true, true, true},
    };
    for (const Case& c : cases) {
        engine::Engine::resetForTests();
        auto* first = GameObject::create("first");
        auto* second = GameObject::create("second");
        float a = 0, b = 0;
        int aWrites = 0, bWrites = 0, held = 0, steps = 0;
        auto seq = Sequence::create();
        seq->append(to<float>([&a] { return a; },
                              [&a, &aWrites](const float& v) {
                                  a = v;
                                  ++aWrites;
                              },
                              1.0f, 0.25f)
                        ->setTarget(first->transform()));
        seq->append(to<float>([&b] { return b; },
                              [&b, &bWrites](const float& v) {
                                  b = v;
                                  ++bWrites;
                              },
                              1.0f, 0.25f)
                        ->setTarget(second->transform()));
        if (c.withCallback) seq->insertCallback(0.125f, [&held] { ++held; });
        seq->setLoops(-1)->onStepComplete([&steps] { ++steps; });
        // Five frames are 0.625 s and a loop is 0.5 s long, so one loop is complete and the second
        // is 0.125 s in when the targets go.
        step(5, 0.125f);  // into the second loop
        if (c.loseFirst) destroyImmediate(first);
        if (c.loseSecond) destroyImmediate(second);
        for (int loop = 1; loop <= 3; ++loop) {
            // Counts are taken afresh before each span of four frames, which is exactly one loop.
            // The span thus ends one loop and holds one call of the callback at 0.125, and a live
            // child must have written in it.
            const int aBefore = aWrites, bBefore = bWrites, heldBefore = held;
            step(4, 0.125f);
            EXPECT_EQ(seq->completedLoops(), loop + 1) << c.name;
            EXPECT_EQ(steps, loop + 1) << c.name;
            EXPECT_EQ(aWrites > aBefore, !c.loseFirst) << c.name << " loop " << loop;
            EXPECT_EQ(bWrites > bBefore, !c.loseSecond) << c.name << " loop " << loop;
            EXPECT_EQ(held - heldBefore, c.withCallback ? 1 : 0) << c.name << " loop " << loop;
        }
        EXPECT_TRUE(seq->isPlaying()) << c.name;
    }
}

// A tween that stands still (paused, or complete and kept) is passed over by each frame, but
// not once its target is lost: the next frame ends it, silently, and it is found no more.
TEST_F(TweenTest, AStillTweenWhoseTargetIsLostEndsAtTheNextFrame) {
    struct Case {
        std::string name;
        std::function<void(const TweenPtr&)> still;
    };
    const std::vector<Case> cases = {
        {"paused", [](const TweenPtr& t) { t->pause(); }},
        {"complete and kept",
         [](const TweenPtr& t) {
             // Has to come before complete: a tween that is dropped on completion would be gone
             // before its target is lost.
             t->setAutoKill(false);
             t->complete();
         }},
    };
    for (const Case& c : cases) {
        engine::Engine::resetForTests();
        auto* go = GameObject::create("moved");
        bool called = false;
        TweenPtr t = localMoveX(go->transform(), 10, 1);
        step(1, 0.25f);
        c.still(t);
        t->onKill([&called] { called = true; });
        // Two frames with the target still there show that standing still does not end the tween
        // by itself.
        step(2, 0.25f);
        ASSERT_TRUE(t->isActive()) << c.name;
        EXPECT_EQ(Tweens::find(TweenId(go->transform())).size(), 1u) << c.name;
        // The key is made while the transform still exists, because go must not be used once it is
        // destroyed. The lookup after the next frame needs the same key.
        const TweenId target(go->transform());
        destroyImmediate(go);
        EXPECT_TRUE(t->isActive()) << c.name;  // until the next frame
        step(1, 0.25f);
        EXPECT_FALSE(t->isActive()) << c.name;
        EXPECT_TRUE(Tweens::find(target).empty()) << c.name;
        EXPECT_FALSE(called) << c.name;
    }
}
