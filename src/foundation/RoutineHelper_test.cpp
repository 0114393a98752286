/*
 * Drives the routines with fixed time steps, so that each suspension and resumption falls on a
 * known step. Order is checked through a shared text log, where a name with "<" marks a start and
 * with ">" an end. All routines run on one owner component that SetUp creates for each test, and
 * the last test destroys it to show that its routines stop.
 */
#include "foundation/RoutineHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EngineFixture.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "shell/GoogleAnalyticsGManager.h"

namespace {

class Owner : public engine::MonoBehaviour {};

// A stand-in animation: plays for a number of frames.
class FakeAnimation : public engine::MonoBehaviour {
public:
    int framesLeft = 0;
    bool isPlaying() const { return framesLeft > 0; }
    // Counts down once per update, so framesLeft = 3 stops playing on the third step.
    void update() override {
        if (framesLeft > 0) --framesLeft;
    }
};

// The log is shared by pointer and the name is held by value, so both stay valid in the coroutine
// after the caller's statement has ended.
engine::Routine waitThenLog(std::shared_ptr<std::string> log, std::string name, float seconds) {
    *log += name + "<";
    co_await engine::WaitForSeconds(seconds);
    *log += name + ">";
}

class RoutineHelperTest : public qbtest::EngineTest {
protected:
    // The base set-up runs first, before any game object is created.
    void SetUp() override {
        EngineTest::SetUp();
        owner = engine::GameObject::create("owner")->addComponent<Owner>();
    }
    Owner* owner = nullptr;
};

TEST_F(RoutineHelperTest, FlagAlreadyUpFinishesAfterOneInterval) {
    int tests = 0;
    auto h = RoutineHelper::WaitForFlagUp(owner, [&] { ++tests; return true; }, 0.5f, 10.0f);
    EXPECT_FALSE(h.isDone());
    EXPECT_EQ(tests, 0);  // not tested before the first wait
    // Four steps make 0.4 s, still short of the 0.5 s interval; the fifth completes it and brings
    // the first and only test of the flag.
    step(4, 0.1f);
    EXPECT_FALSE(h.isDone());
    step(1, 0.1f);
    EXPECT_TRUE(h.isDone());
    EXPECT_EQ(tests, 1);
}

TEST_F(RoutineHelperTest, TimeOutTestsOnceLogsAndRunsTheTimeOutAction) {
    QB_Setting::SHOW_DEBUG_LOG = true;
    int tests = 0, dialogCloses = 0, actions = 0;
    RoutineHelper::closeDialogHook = [&] { ++dialogCloses; };
    auto flag = [&] { ++tests; return false; };
    // Three waits share one flag and one timing and differ only in their time-out action, so any
    // difference in the counts comes from that action.
    auto dialogWait = RoutineHelper::WaitForFlagUp(owner, flag, 0.5f, 1.0f, RoutineHelper::closeStoryDialog());
    auto otherWait = RoutineHelper::WaitForFlagUp(owner, flag, 0.5f, 1.0f, [&] { ++actions; });
    auto plainWait = RoutineHelper::WaitForFlagUp(owner, flag, 0.5f, 1.0f);
    step(5, 0.1f);
    EXPECT_EQ(tests, 3);  // each tested once, after 0.5 s
    EXPECT_FALSE(dialogWait.isDone());
    step(5, 0.1f);
    EXPECT_TRUE(dialogWait.isDone());
    EXPECT_TRUE(otherWait.isDone());
    EXPECT_TRUE(plainWait.isDone());
    EXPECT_EQ(tests, 3);  // not tested again at the time-out
    EXPECT_EQ(dialogCloses, 1);  // only the dialog wait closes the dialog
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(logs.count("WaitForFlagUp Timed out: f:System.Func`1[System.Boolean]", engine::LogLevel::Error), 3);
    step();
    EXPECT_EQ(GoogleAnalyticsGManager::sentEvents().size(), 3u);
    // The static hook captures a local by reference and must be cleared before the test returns,
    // or it would outlive dialogCloses.
    RoutineHelper::closeDialogHook = nullptr;
}

TEST_F(RoutineHelperTest, FlagComingUpLater) {
    bool up = false;
    auto h = RoutineHelper::WaitForFlagUp(owner, [&] { return up; }, 0.5f, 300.0f);
    // Two intervals pass with the flag down. Raising it afterwards has no effect until the next
    // interval ends, at 1.5 s, because the flag is polled and does not wake the wait.
    step(10, 0.1f);
    EXPECT_FALSE(h.isDone());
    up = true;
    step(4, 0.1f);
    EXPECT_FALSE(h.isDone());
    step(1, 0.1f);
    EXPECT_TRUE(h.isDone());
}

TEST_F(RoutineHelperTest, GroupStartsTheOthersFirstAndFinishesWithTheBody) {
    auto log = std::make_shared<std::string>();
    auto list = std::make_shared<std::vector<engine::Routine>>();
    list->push_back(waitThenLog(log, "A", 0.2f));
    list->push_back(waitThenLog(log, "B", 0.5f));
    list->push_back(waitThenLog(log, "C", 0.05f));
    auto h = owner->startRoutine(RoutineHelper::groupIenumeratorFunc(owner, list));
    // A stands first in the list but starts last, since it is the body.
    EXPECT_EQ(*log, "B<C<A<");  // the others are started before the body
    ASSERT_EQ(list->size(), 2u);  // the caller's list lost its first entry
    // At 0.1 s only C, with its 0.05 s wait, is due; A follows at 0.2 s and B at 0.5 s.
    step(1, 0.1f);
    EXPECT_EQ(*log, "B<C<A<C>");
    EXPECT_FALSE(h.isDone());
    step(1, 0.1f);
    EXPECT_EQ(*log, "B<C<A<C>A>");
    EXPECT_TRUE(h.isDone());  // with the body, while B still runs
    step(3, 0.1f);
    EXPECT_EQ(*log, "B<C<A<C>A>B>");

    auto empty = std::make_shared<std::vector<engine::Routine>>();
    // An empty list finishes during startRoutine itself, without waiting for a step.
    EXPECT_TRUE(owner->startRoutine(RoutineHelper::groupIenumeratorFunc(owner, empty)).isDone());
}

TEST_F(RoutineHelperTest, EnumeratorListRunsOneAfterAnother) {
    auto log = std::make_shared<std::string>();
    auto list = std::make_shared<std::vector<engine::Routine>>();
    list->push_back(waitThenLog(log, "A", 0.1f));
    list->push_back(waitThenLog(log, "B", 0.1f));
    auto h = RoutineHelper::WaitForEnumeratorList(owner, list);
    EXPECT_EQ(*log, "A<");
    // Added while A is suspended; it runs because the loop compares its index with the list's
    // current size.
    list->push_back(waitThenLog(log, "C", 0.1f));  // read while it runs
    step(1, 0.1f);
    // B starts in the same step in which A ends, so no frame is lost between entries.
    EXPECT_EQ(*log, "A<A>B<");
    step(2, 0.1f);
    EXPECT_EQ(*log, "A<A>B<B>C<C>");
    EXPECT_TRUE(h.isDone());
    EXPECT_TRUE(RoutineHelper::WaitForEnumeratorList(owner, nullptr).isDone());
}

TEST_F(RoutineHelperTest, WaitForAnimationEndsTheFrameAfterItStops) {
    auto* anim = owner->gameObject()->addComponent<FakeAnimation>();
    anim->framesLeft = 3;
    auto h = RoutineHelper::WaitForAnimation(owner, anim);
    // After two steps framesLeft is 1 and the animation still plays; the third brings it to 0, and
    // the wait sees that in the same step.
    step(2);
    EXPECT_FALSE(h.isDone());
    step(1);
    EXPECT_TRUE(h.isDone());
    anim->framesLeft = 0;
    auto h2 = RoutineHelper::WaitForAnimation(owner, anim);
    // The wait suspends before its first look at the animation, so even one that is already
    // stopped costs a frame.
    EXPECT_FALSE(h2.isDone());  // never on the first frame
    step(1);
    EXPECT_TRUE(h2.isDone());
}

TEST_F(RoutineHelperTest, RoutinesStopWithTheirOwner) {
    int tests = 0;
    auto h = RoutineHelper::WaitForFlagUp(owner, [&] { ++tests; return false; }, 0.1f, 10.0f);
    // Destroyed before the first interval ends. The following 0.5 s would otherwise allow several
    // tests of the flag, yet none happens and the handle reports done.
    engine::destroy(owner->gameObject());
    step(5, 0.1f);
    EXPECT_EQ(tests, 0);
    EXPECT_TRUE(h.isDone());
}

}  // namespace
