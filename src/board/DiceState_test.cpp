/*
 * Runs dice through falling, landing, rolling, shaking, standing and clearing on a clock the tests
 * step by hand, and compares the board's own tweens with the library shortcuts. The timing tests
 * step frames to just short of the expected end and then just past it, which pins the moment of
 * the callback. A die's parent shows its phase: the board at rest, a pivot or an animation's
 * origin while it moves. Sound requests are recorded through a hook, so a test can also check what
 * a motion asked for.
 */
#include "board/Destroying_DiceState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "board/BoardObjects.h"
#include "board/BoardTestKit_test.h"
#include "board/DiceTweens.h"
#include "board/Falling_DiceState.h"
#include "board/Shaking_DiceState.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Layers.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/tween/Shortcuts.h"
#include "EngineFixture.h"

namespace {

using T = Element::Type;
using QuorvelBrevint::Direction;

struct Sound {
    std::string key;
    float min, max;
};

// The board object is never moved, so a die's local position under it is also its world position.
// The sound hook set in SetUp points into this object, so TearDown has to clear it.
class DiceStateTest : public qbtest::EngineTest {
protected:
    boardtest::DiceMaterials m;
    engine::GameObject* board = nullptr;
    std::vector<Sound> sounds;
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        board = engine::GameObject::create("Dices");
        BoardObjects::soundHook = [this](const std::string& k, float lo, float hi) { sounds.push_back({k, lo, hi}); };
    }
    void TearDown() override {
        BoardObjects::soundHook = nullptr;
        // This is static and outlives a test. It is let go before the engine and the object it
        // refers to are torn down.
        Shaking_DiceState::oscillatingObj.reset();
        qbtest::EngineTest::TearDown();
    }
    // The three given faces carry the same element, so the top element is the same whichever way
    // the die lies. init leaves the die 20 units above its cell.
    Dice* die(int x, int z, T top = T::Water) {
        Dice* d = boardtest::makeDice(m, board->transform());
        d->init(x, z, boardtest::faces(top, top, top), engine::math::identity());
        return d;
    }
    Dice* standing(int x, int z, T top = T::Water) {
        Dice* d = die(x, z, top);
        d->transform()->setLocalPosition({float(x), 0, float(z)});
        return d;
    }
};

TEST_F(DiceStateTest, FallTakesPointFourSecondsOrPointTwoInFeverThenTheLandingClip) {
    for (bool fever : {false, true}) {
        sounds.clear();
        const float d = fever ? 0.2f : 0.4f;
        Dice* dice = die(2, 3);
        int doneCalls = 0;
        engine::Random::presentation().script({1});  // the second landing clip, 0.5 s
        const uint64_t ruleDraws = engine::Random::rules().draws();
        dice->fall(fever, [&](Dice*) { ++doneCalls; });
        EXPECT_EQ(dice->_diceState, fever ? Dice::feverFallingState() : Dice::fallingState());
        // About 20 frames for the normal fall and 10 in fever, so both are looked at halfway. A
        // fall at even speed would be at height 10 here, below the lower bound.
        step(int(d / 0.01f) / 2, 0.01f);
        const float halfway = dice->transform()->position().y;
        EXPECT_GT(halfway, 15.0f);  // ease-in cubic: slow at first (20 * (1 - 0.125) = 17.5)
        EXPECT_LT(halfway, 18.0f);
        step(int(d / 0.01f) / 2 + 1, 0.01f);
        // Landed: the die sits at the origin of the landing animation, the clip runs.
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0].key, "#sfx_041");
        EXPECT_FLOAT_EQ(sounds[0].min, 0.9f);
        EXPECT_FLOAT_EQ(sounds[0].max, 1.1f);
        EXPECT_EQ(dice->transform()->parent()->gameObject()->name(), "origin");
        EXPECT_EQ(doneCalls, 0);
        auto* anim = dice->transform()->parent()->parent()->gameObject()->getComponent<engine::Animation>();
        ASSERT_TRUE(anim);
        EXPECT_EQ(anim->playingClip(), "land_b");
        // The clip pick is presentation: it took the scripted presentation draw and left
        // the rules' stream untouched.
        EXPECT_EQ(engine::Random::rules().draws(), ruleDraws);
        EXPECT_EQ(engine::Random::presentation().scriptedLeft(), 0u);
        EXPECT_EQ(anim->getClipCount(), 2);
        // 0.45 s of the 0.5 s clip, so the landing must still be running. The wait that follows
        // allows up to 0.2 s more for its end.
        step(45, 0.01f);
        EXPECT_EQ(doneCalls, 0);
        ASSERT_TRUE(stepUntil([&] { return doneCalls == 1; }, 20, 0.01f));
        EXPECT_EQ(dice->transform()->parent(), board->transform());
        EXPECT_EQ(dice->transform()->position(), engine::Vector3(2, 0, 3));
        // The landing object goes back to its pool when the die returns to the board; a count
        // above 0 would mean one more object held after a landing.
        EXPECT_EQ(engine::ObjectPool::find("InGame")->spawnedCount("FallAnim"), 0);
    }
}

// Dice landing together, some a few frames after others, each end on the frame their own
// clip stops (as a routine waiting for the clip would), while after its first frame a
// landing holds no routine of its own; a die put away during its clip never reports.
TEST_F(DiceStateTest, DiceLandingTogetherEachEndOnTheFrameTheirClipStops) {
    constexpr int kDice = 6;
    // The frame on which each die starts to fall: three together, one 2 frames later, two at frame
    // 5. Die 4, which is put away, starts with die 5, so die 5 shows that a neighbour dropping out
    // does not disturb the others.
    const int startAt[kDice] = {0, 0, 0, 2, 5, 5};
    std::vector<Dice*> dice;
    std::vector<int> doneOn(kDice, -1), stoppedOn(kDice, -1);
    std::vector<engine::Animation*> clips(kDice, nullptr);
    for (int k = 0; k < kDice; ++k) dice.push_back(die(k, 0));
    const size_t before = engine::Engine::runningRoutines();
    const int putAway = 4;
    bool sawShared = false;
    for (int frame = 0; frame < 200; ++frame) {
        for (int k = 0; k < kDice; ++k)
            if (startAt[k] == frame) dice[k]->fall(false, [&doneOn, k, &frame](Dice*) { doneOn[k] = frame; });
        step(1, 0.01f);
        int pastFirstFrame = 0;
        for (int k = 0; k < kDice; ++k) {
            engine::Transform* p = dice[k]->transform()->parent();
            if (!clips[k] && p && p->gameObject()->name() == "origin")
                clips[k] = p->parent()->gameObject()->getComponent<engine::Animation>();
            // Read after the step, while doneOn is written inside it: equal numbers mean that the
            // report came in the very frame in which the clip stopped.
            if (clips[k] && stoppedOn[k] < 0 && !clips[k]->isPlaying()) stoppedOn[k] = frame;
            if (clips[k] && clips[k]->isPlaying() && doneOn[k] < 0 && k != putAway) ++pastFirstFrame;
        }
        // Waits until this clip is really playing, so the die is put away during its landing and
        // not during its fall.
        if (clips[putAway] && clips[putAway]->isPlaying() && dice[putAway]->gameObject()->activeSelf())
            dice[putAway]->gameObject()->setActive(false);
        // Clips of several dice playing past their first frame: one routine looks at them all.
        if (pastFirstFrame >= 3 && engine::Engine::runningRoutines() <= before + 2) sawShared = true;
    }
    // Three clips with a waiting routine each would make at least three extra routines; at most
    // two extra show that they share one.
    EXPECT_TRUE(sawShared);
    for (int k = 0; k < kDice; ++k) {
        if (k == putAway) {
            EXPECT_EQ(doneOn[k], -1);
            continue;
        }
        ASSERT_NE(clips[k], nullptr) << k;
        EXPECT_GE(stoppedOn[k], 0) << k;
        EXPECT_EQ(doneOn[k], stoppedOn[k]) << k;
        EXPECT_EQ(dice[k]->transform()->parent(), board->transform()) << k;
        EXPECT_EQ(dice[k]->transform()->position(), engine::Vector3(float(k), 0, 0)) << k;
    }
    // Nothing left waiting once every die is down.
    EXPECT_EQ(engine::Engine::runningRoutines(), before);
}

TEST_F(DiceStateTest, RollTakesSeventyMillisecondsOneCellOver) {
    Dice* d = standing(1, 1);
    bool done = false;
    // The die's cell is advanced before the roll starts; move then carries the body over to it,
    // from x 1 to x 2.
    d->updateCoordinate(Direction(Direction::right));
    d->move([&](Dice* who) { done = who != nullptr; }, Direction(Direction::right));
    EXPECT_EQ(d->transform()->parent()->gameObject()->name(), "moveAnchor");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].key, "#sfx_041");
    // 0.06 s of 0.07 s. The centre rises while the cube tips over its bottom edge and is back at
    // height 0 only when it lies flat, so a height above 0.05 shows an unfinished turn.
    step(6, 0.01f);
    EXPECT_FALSE(done);
    EXPECT_GT(d->transform()->position().y, 0.05f);  // still over the edge
    step(3, 0.01f);  // the turn ends at 0.07 s; the routine takes it up on the next frame
    EXPECT_TRUE(done);
    EXPECT_NEAR(d->transform()->position().x, 2, 1e-4);
    EXPECT_NEAR(d->transform()->position().y, 0, 1e-4);
    EXPECT_EQ(d->transform()->parent(), board->transform());
    EXPECT_EQ(d->diceTopFace(), Dice::FaceName::Left);
}

TEST_F(DiceStateTest, ShakingHopsAndPulsesWithTheSharedPulseObject) {
    auto* pulse = engine::GameObject::create("oscillatingObj");
    Shaking_DiceState::oscillatingObj = pulse->transform();
    Dice* a = standing(0, 0);
    Dice* b = standing(1, 0);
    a->shake();
    b->shake();
    engine::Transform* pivot = a->transform()->parent();
    ASSERT_EQ(pivot->gameObject()->name(), "shakeAnchor");
    EXPECT_NEAR(pivot->position().y, -0.5f, 1e-4);  // the bottom face's centre
    float highest = -1;
    // 0.3 s, the length of the hop. The pivot rests at -0.5 and rises by 0.5, so its peak is near
    // 0; frames may step past the exact peak, hence the tolerance.
    for (int i = 0; i < 30; ++i) {
        step(1, 0.01f);
        highest = std::max(highest, pivot->localPosition().y);
    }
    EXPECT_NEAR(highest, 0.0f, 0.05f);  // the hop of half a unit
    step(5, 0.03f);
    EXPECT_NEAR(pivot->localPosition().y, -0.5f, 1e-3);  // settled
    // One write to the shared object must reach both dice on the next frame. A die of scale 2.5
    // under a pivot of 1.2 measures 3.0 in the world.
    pulse->transform()->setLocalScale(engine::Vector3(1.2f));
    step();
    EXPECT_EQ(pivot->localScale(), engine::Vector3(1.2f));
    EXPECT_EQ(b->transform()->parent()->localScale(), engine::Vector3(1.2f));
    EXPECT_NEAR(a->transform()->lossyScale().x, 3.0f, 1e-4);

    // Into a roll: scale 2.5 at once, no pivot left.
    bool rolled = false;
    a->move([&](Dice*) { rolled = true; }, Direction(Direction::front));
    EXPECT_EQ(a->transform()->localScale(), engine::Vector3(2.5f));
    // Back to standing: the scale grows back over 0.2 s.
    b->stand();
    EXPECT_EQ(b->transform()->parent(), board->transform());
    // Back under the board, the die keeps the size it had under the pivot, 1.2 * 2.5 = 3.0, and
    // shrinks from there to 2.5 instead of jumping.
    EXPECT_NEAR(b->transform()->localScale().x, 3.0f, 1e-4);
    step(10, 0.01f);
    EXPECT_GT(b->transform()->localScale().x, 2.6f);
    step(11, 0.01f);
    EXPECT_NEAR(b->transform()->localScale().x, 2.5f, 1e-4);
    EXPECT_NEAR(b->transform()->position().y, 0, 1e-4);
    EXPECT_TRUE(rolled);
    EXPECT_TRUE(engine::findObjectsOfType<LocalScaleBinding>().empty());
}

// Checking the grandparent matters: a pivot nested in the first one would multiply both scales,
// 1.2 * 1.2 instead of 1.2. The first pivot's pointer is compared but never followed, since that
// pivot may be gone.
TEST_F(DiceStateTest, ShakenAgainGetsAFreshPivot) {
    Dice* d = standing(0, 0);
    d->shake();
    engine::Transform* first = d->transform()->parent();
    d->shake();
    EXPECT_NE(d->transform()->parent(), first);
    EXPECT_EQ(d->transform()->parent()->gameObject()->name(), "shakeAnchor");
    EXPECT_EQ(d->transform()->parent()->parent(), board->transform());
}

// The id depends on the block size as well as on the element: for Water it changes between 3 and
// 4, between 4 and 6, and between 6 and 10. effectIdFor is called without a die, so no fixture is
// needed.
TEST(DestroyEffectTest, EffectByBlockSizeAndElement) {
    struct Case {
        int size;
        T top;
        const char* fx;
    };
    const Case cases[] = {
        {3, T::Water, "GFX0001"},  {4, T::Water, "GFX0113"},   {6, T::Water, "GFX0118"},   {10, T::Water, "GFX0123"},
        {1, T::Fire, "GFX0000"},   {3, T::Heart, "GFX0028"},   {5, T::Thunder, "GFX0115"}, {9, T::Wood, "GFX0119"},
        {12, T::Heart, "GFX0126"}, {7, T::Fire, "GFX0117"},    {3, T::Chest, ""},          {10, T::Other, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Destroying_DiceState::effectIdFor(c.size, c.top), c.fx) << c.size;
}

TEST_F(DiceStateTest, DestroyVanishesAtOnceAndReportsAfterTheEffect) {
    boardtest::registerEffect("0113", 0.5f);
    Dice* d = standing(2, 1);
    int done = 0;
    d->destroy([&](Dice*) { ++done; }, 4);
    EXPECT_EQ(d->transform()->localScale(), engine::Vector3(0));
    auto* pool = engine::ObjectPool::find("FX");
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->spawnedCount("Template_GFX_0113"), 1);
    engine::GameObject* fx = engine::GameObject::find("Template_GFX_0113");
    ASSERT_TRUE(fx);
    // The effect hangs on the board and not on the die, whose scale is already 0 and would shrink
    // a child to nothing.
    EXPECT_EQ(fx->transform()->parent(), board->transform());
    EXPECT_EQ(fx->transform()->position(), engine::Vector3(2, 0, 1));
    EXPECT_EQ(fx->layer(), engine::Layers::nameToLayer("Indicator"));
    // 0.48 s, still inside the 0.5 s effect; two more frames reach 0.52 s.
    step(24, 0.02f);
    EXPECT_EQ(done, 0);
    step(2, 0.02f);
    EXPECT_EQ(done, 1);
}

TEST_F(DiceStateTest, ChestAndMissingEffectsReportOnTheNextFrame) {
    Dice* chest = boardtest::makeDice(m, board->transform());
    chest->init(0, 0, boardtest::faces(T::Chest, T::Chest, T::Chest), engine::math::identity());
    Dice* plain = standing(1, 0, T::Fire);  // "GFX0000" is not registered
    int done = 0;
    chest->destroy([&](Dice*) { ++done; }, 3);
    plain->destroy([&](Dice*) { ++done; }, 3);
    // With no effect to wait for, the report still comes a frame later and not from inside
    // destroy, so both calls return before either callback runs.
    EXPECT_EQ(done, 0);
    EXPECT_EQ(chest->transform()->localScale(), engine::Vector3(0));
    step();
    EXPECT_EQ(done, 2);
    EXPECT_EQ(engine::ObjectPool::find("FX"), nullptr);
}

TEST_F(DiceStateTest, ARoutineStopsWithItsDieAndNeverCallsBack) {
    Dice* d = standing(0, 0);
    bool done = false;
    d->move([&](Dice*) { done = true; }, Direction(Direction::front));
    // The 0.2 s stepped afterwards is well past the 0.07 s of a roll, so a routine that had
    // survived would have reported.
    d->gameObject()->setActive(false);
    step(20, 0.01f);
    EXPECT_FALSE(done);
}

// The board's own tweens against the shortcuts they stand for, on two transforms that start
// alike: the same values after every frame (bit for bit), through frames of several lengths
// and frames of no time, and the same moment of completion. A punch of other swings and
// elasticities is in the table too, so a curve that only fits the board's two punches fails.
TEST_F(DiceStateTest, TheBoardsOwnTweensWriteWhatTheShortcutsWriteFrameForFrame) {
    using engine::Vector3;
    using Make = std::function<tween::TweenPtr(engine::Transform*)>;
    // Both makers return the tween whose completion is timed. In the rise rows the shortcut side
    // starts two tweens of equal length and returns the one for the height.
    struct Case {
        const char* name;
        Make shortcut, own;
    };
    const Vector3 hop = engine::math::up() * 0.5f;
    const std::vector<Case> cases = {
        {"the pulse", [](engine::Transform* t) { return tween::punchScale(t, Vector3(-0.1f), 0.37f, 1, 1); },
         [](engine::Transform* t) {
             return diceTweens::punch(t, diceTweens::Punched::LocalScale, Vector3(-0.1f), 0.37f, 1, 1);
         }},
        {"the shake's hop", [hop](engine::Transform* t) { return tween::punchPosition(t, hop, 0.3f, 1, 1); },
         [hop](engine::Transform* t) {
             return diceTweens::punch(t, diceTweens::Punched::LocalPosition, hop, 0.3f, 1, 1);
         }},
        {"three swings, elasticity 0.4",
         [](engine::Transform* t) { return tween::punchPosition(t, {0.3f, -0.2f, 0.7f}, 0.5f, 3, 0.4f); },
         [](engine::Transform* t) {
             return diceTweens::punch(t, diceTweens::Punched::LocalPosition, {0.3f, -0.2f, 0.7f}, 0.5f, 3, 0.4f);
         }},
        {"vibrato 0, elasticity past 1",
         [](engine::Transform* t) { return tween::punchScale(t, {0.2f, 0.5f, -0.3f}, 0.25f, 0, 1.5f); },
         [](engine::Transform* t) {
             return diceTweens::punch(t, diceTweens::Punched::LocalScale, {0.2f, 0.5f, -0.3f}, 0.25f, 0, 1.5f);
         }},
        {"the rise",
         [](engine::Transform* t) {
             auto first = tween::localMoveY(t, 0, 0.5f);
             tween::scale(t, 2.5f, 0.5f);
             return first;
         },
         [](engine::Transform* t) { return diceTweens::rise(t, 0, 2.5f, 0.5f); }},
        {"a rise to another height and scale",
         [](engine::Transform* t) {
             auto first = tween::localMoveY(t, 1.3f, 0.21f);
             tween::scale(t, 0.8f, 0.21f);
             return first;
         },
         [](engine::Transform* t) { return diceTweens::rise(t, 1.3f, 0.8f, 0.21f); }},
    };
    const float frames[] = {1.0f / 60, 0, 0.013f, 0.021f, 0, 0.008f, 1.0f / 30, 0.017f, 0.09f, 0.011f};
    // Compares the bytes, so a difference in the last bit fails, as does 0 against -0, which ==
    // would let pass.
    auto same = [](const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Transform* a = engine::GameObject::create("shortcut")->transform();
        engine::Transform* b = engine::GameObject::create("own")->transform();
        for (engine::Transform* t : {a, b}) {
            t->setLocalPosition({0.25f, -0.99f, 3});
            t->setLocalScale(Vector3(1.7f));
        }
        double endA = -1, endB = -1;
        c.shortcut(a)->onComplete([&] { endA = engine::Time::time(); });
        c.own(b)->onComplete([&] { endB = engine::Time::time(); });
        EXPECT_TRUE(tween::Tweens::isTweening(b));
        int frame = 0;
        for (; frame < 200 && (endA < 0 || endB < 0); ++frame) {
            step(1, frames[frame % std::size(frames)]);
            ASSERT_TRUE(same(a->localPosition(), b->localPosition())) << "frame " << frame;
            ASSERT_TRUE(same(a->localScale(), b->localScale())) << "frame " << frame;
        }
        // The ten frame lengths add up to 0.21 s and the shortest tween lasts 0.21 s, so even that
        // row takes about ten frames. The floor of 8 catches a pair that ends at once and compares
        // next to nothing.
        EXPECT_GE(frame, 8);
        EXPECT_GE(endA, 0);
        EXPECT_EQ(endA, endB);
        EXPECT_FALSE(tween::Tweens::isTweening(b));
    }
}

// Stopped by their transform as the shortcuts' tweens are: a kill by target, a destroyed
// target (silently, no completion).
TEST_F(DiceStateTest, TheBoardsOwnTweensAreFoundAndStoppedByTheirTransform) {
    engine::Transform* t = engine::GameObject::create("own")->transform();
    bool ended = false;
    diceTweens::punch(t, diceTweens::Punched::LocalScale, engine::Vector3(0.2f), 0.3f, 1, 1)->onComplete([&] {
        ended = true;
    });
    diceTweens::rise(t, 2, 2, 0.3f);
    EXPECT_EQ(tween::Tweens::find(t).size(), 2u);
    EXPECT_EQ(tween::killTweens(t), 2);
    step(30, 0.02f);
    EXPECT_FALSE(ended);
    engine::Transform* gone = engine::GameObject::create("gone")->transform();
    diceTweens::punch(gone, diceTweens::Punched::LocalPosition, engine::Vector3(1), 0.3f, 1, 1)->onComplete([&] {
        ended = true;
    });
    step(2, 0.02f);
    // The tween has run for 0.04 s of its 0.3 s and holds a plain pointer to the transform, so it
    // must be dropped before another frame writes through that pointer.
    engine::destroy(gone->gameObject());
    step(30, 0.02f);
    EXPECT_FALSE(ended);
    EXPECT_EQ(tween::Tweens::activeCount(), 0u);
}

}  // namespace
