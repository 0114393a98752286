/*
 * Lays out touches, keys and mouse events with the inject and script calls, steps the engine and
 * checks what Input shows. Delays count from the next step, so a whole gesture can be queued
 * before any frame runs. Some tests read Input after stepping and see the last frame, while others
 * use a Recorder component to keep a copy for each update. Separate fixtures cover sampling from
 * an input-phase hook and the counting of quick taps.
 */
#include "platform/engine/Input.h"

#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"
#include "platform/engine/GameObject.h"

using namespace engine;

namespace {

class InputTest : public qbtest::EngineTest {};

// Records what Input shows during each update.
class Recorder : public Behaviour {
public:
    // Holds copies, so later samples cannot change what was recorded. first is a default Touch
    // when count is 0.
    struct Seen {
        int count;
        Touch first;
        bool escape;
    };
    std::vector<Seen> seen;
    void update() override {
        // Asks for touch 0 only when there is one, as getTouch logs an error for an index out of
        // range.
        Seen s{Input::touchCount(), Input::touchCount() ? Input::getTouch(0) : Touch{}, Input::getKeyDown(KeyCode::Escape)};
        seen.push_back(s);
    }
};

// The drag covers (60, -60) in 3 moves, so each Moved frame shows a delta of (20, -20).
TEST_F(InputTest, ScriptedDragShowsEachPhaseInItsOwnFrame) {
    auto* rec = GameObject::create("rec")->addComponent<Recorder>();
    int frames = Input::scriptDrag({100, 100}, {160, 40}, 3);
    EXPECT_EQ(frames, 5);
    // Two frames more than the gesture, to see that the ended touch disappears and stays away.
    step(frames + 2);
    ASSERT_EQ(rec->seen.size(), 7u);

    struct Row {
        TouchPhase phase;
        Vector2 pos, delta;
    };
    // Ended has no delta because the last move already reached the end point.
    const Row expected[] = {
        {TouchPhase::Began, {100, 100}, {0, 0}},
        {TouchPhase::Moved, {120, 80}, {20, -20}},
        {TouchPhase::Moved, {140, 60}, {20, -20}},
        {TouchPhase::Moved, {160, 40}, {20, -20}},
        {TouchPhase::Ended, {160, 40}, {0, 0}},
    };
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(rec->seen[i].count, 1);
        EXPECT_EQ(rec->seen[i].first.phase, expected[i].phase);
        // Compared with a tolerance because the steps come from fractions such as 1/3, which a
        // float cannot hold exactly.
        EXPECT_NEAR(rec->seen[i].first.position.x, expected[i].pos.x, 1e-3);
        EXPECT_NEAR(rec->seen[i].first.position.y, expected[i].pos.y, 1e-3);
        EXPECT_NEAR(rec->seen[i].first.deltaPosition.x, expected[i].delta.x, 1e-3);
        EXPECT_NEAR(rec->seen[i].first.deltaPosition.y, expected[i].delta.y, 1e-3);
        EXPECT_EQ(rec->seen[i].first.rawPosition, Vector2(100, 100));
    }
    // The ended touch is gone the frame after.
    EXPECT_EQ(rec->seen[5].count, 0);
    EXPECT_EQ(rec->seen[6].count, 0);
    EXPECT_EQ(Input::pendingFrames(), 0);
}

// Finger 7 goes down a frame before finger 3. Their ids run against that order, so a list sorted
// by id would fail here.
TEST_F(InputTest, TouchWithoutEventsStandsStillAndKeepsItsFinger) {
    auto* rec = GameObject::create("rec")->addComponent<Recorder>();
    Input::injectTouch(TouchPhase::Began, {10, 10}, 7);
    Input::injectTouch(TouchPhase::Began, {50, 50}, 3, 1);
    step(3);
    ASSERT_EQ(rec->seen.size(), 3u);
    EXPECT_EQ(rec->seen[0].first.phase, TouchPhase::Began);
    EXPECT_EQ(rec->seen[1].count, 2);
    EXPECT_EQ(rec->seen[1].first.phase, TouchPhase::Stationary);
    // Platform order is the order of going down, not of finger ids.
    EXPECT_EQ(Input::getTouch(0).fingerId, 7);
    EXPECT_EQ(Input::getTouch(1).fingerId, 3);
    EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Stationary);
}

// Both moves fall into the second frame: (10, 0) plus (5, 5) gives the merged delta (15, 5),
// measured from where the previous frame left the finger.
TEST_F(InputTest, EventsForOneFingerInOneFrameMerge) {
    Input::injectTouch(TouchPhase::Began, {0, 0});
    Input::injectTouch(TouchPhase::Moved, {10, 0}, 0, 1);
    Input::injectTouch(TouchPhase::Moved, {15, 5}, 0, 1);
    step(2);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::getTouch(0).deltaPosition, Vector2(15, 5));
}

// Ended and the second Began share one batch. The Began is held back and put into a new batch, so
// it takes a third step to show although nothing was injected for that frame.
TEST_F(InputTest, FingerThatEndsAndGoesDownAgainShowsTheEndFirst) {
    Input::injectTouch(TouchPhase::Began, {0, 0});
    Input::injectTouch(TouchPhase::Ended, {0, 0}, 0, 1);
    Input::injectTouch(TouchPhase::Began, {30, 30}, 0, 1);
    step(2);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::getTouch(0).position, Vector2(30, 30));
}

// Covers three refusals: a move for a finger that is not down, a second Began, and an index past
// the end of the list.
TEST_F(InputTest, BadTouchEventsAreLoggedAndIgnored) {
    Input::injectTouch(TouchPhase::Moved, {5, 5}, 2);
    step();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(logs.contains("without a touch down", LogLevel::Warning)) << logs.dump();
    Input::injectTouch(TouchPhase::Began, {5, 5}, 2);
    Input::injectTouch(TouchPhase::Began, {9, 9}, 2, 1);
    step(2);
    // The refused Began at (9, 9) must not move the touch.
    EXPECT_EQ(Input::getTouch(0).position, Vector2(5, 5));
    EXPECT_TRUE(logs.contains("already down", LogLevel::Warning));
    Touch none = Input::getTouch(4);
    EXPECT_EQ(none.fingerId, 0);
    EXPECT_TRUE(logs.contains("out of range", LogLevel::Error));
}

// With delays 1 and 3 the press shows in the second update and the release in the fourth. The key
// is still held in the third, yet getKeyDown is already false there.
TEST_F(InputTest, BackKeyIsDownForOneFrameAndHeldUntilReleased) {
    auto* rec = GameObject::create("rec")->addComponent<Recorder>();
    Input::injectKeyDown(KeyCode::Escape, 1);
    Input::injectKeyUp(KeyCode::Escape, 3);
    step(5);
    ASSERT_EQ(rec->seen.size(), 5u);
    std::vector<bool> downs;
    for (auto& s : rec->seen) downs.push_back(s.escape);
    EXPECT_EQ(downs, (std::vector<bool>{false, true, false, false, false}));
    EXPECT_FALSE(Input::getKey(KeyCode::Escape));
}

TEST_F(InputTest, MouseButtonsAndPosition) {
    Input::injectMouseButton(0, true, {40, 60});
    step();
    EXPECT_TRUE(Input::getMouseButtonDown(0));
    EXPECT_TRUE(Input::getMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(40, 60, 0));
    // Moving the pointer must not disturb the button: the press flag lasts one frame, the held
    // state goes on.
    Input::injectMousePosition({45, 65});
    step();
    EXPECT_FALSE(Input::getMouseButtonDown(0));
    EXPECT_TRUE(Input::getMouseButton(0));
    Input::injectMouseButton(0, false, {45, 65});
    step();
    EXPECT_TRUE(Input::getMouseButtonUp(0));
    EXPECT_FALSE(Input::getMouseButton(0));
    // No step follows, since the bad number is refused during the inject call.
    Input::injectMouseButton(5, true, {0, 0});
    EXPECT_TRUE(logs.contains("mouse button 5", LogLevel::Error));
}

// The tap on finger 1 is queued for later frames, so when the reset comes there is both a visible
// touch and a waiting batch to drop.
TEST_F(InputTest, ResetDropsTouchesAndQueuedEvents) {
    Input::injectTouch(TouchPhase::Began, {1, 1});
    Input::scriptTap({2, 2}, 1, 4);
    step();
    ASSERT_EQ(Input::touchCount(), 1);
    // Resets through the engine and not through Input::resetForTests, so this also relies on the
    // reset hook that the first injection registered.
    Engine::resetForTests();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::pendingFrames(), 0);
    step(6);
    EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace

namespace {

class InputSampleTest : public qbtest::EngineTest {};

// Reads input from the input phase itself, before or after the engine's own sampling.
TEST_F(InputSampleTest, ConsumersInTheInputPhaseSeeTheFramesEventsOnce) {
    std::vector<int> counts;
    // Two hooks call ensureSampled in each frame, this one and Input's own. Whichever runs second
    // finds the frame sampled and leaves the next batch alone.
    int hook = Engine::addFrameHook(FramePhase::Input, [&] {
        Input::ensureSampled();
        counts.push_back(Input::touchCount());
    });
    Input::injectTouch(TouchPhase::Began, {1, 1});
    Input::injectTouch(TouchPhase::Ended, {1, 1}, 0, 1);
    step(3);
    // The hook refers to the local counts, so it has to go before the test returns.
    Engine::removeFrameHook(hook);
    // The touch is there when it begins, still there in the frame that shows its end, and gone in
    // the third.
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 0}));
}

}  // namespace

namespace {

class InputTapTest : public qbtest::EngineTest {};

// The second tap lands about 11 pixels from the first, within the limit of 40, and counts 2. The
// third is about 280 pixels away and starts again at 1. The fourth is at the same place as the
// third, so time alone, 33 frames after that one ended, makes it 1.
TEST_F(InputTapTest, QuickTapsNearbyCountUp) {
    Input::scriptTap({100, 100});
    Input::scriptTap({110, 95}, 0, 3);   // 2 frames after the first one ended
    Input::scriptTap({300, 300}, 0, 6);  // far away: a new first tap
    Input::scriptTap({300, 300}, 0, 40); // too late
    std::vector<int> counts;
    // The last tap begins at frame 40 and ends at 41, so 42 steps play all of them.
    for (int i = 0; i < 42; ++i) {
        step();
        // Each tap shows Began in a single frame, which gives one entry per tap.
        if (Input::touchCount() && Input::getTouch(0).phase == TouchPhase::Began) counts.push_back(Input::getTouch(0).tapCount);
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 1, 1}));
}

}  // namespace
