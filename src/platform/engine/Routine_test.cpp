/*
 * Runs routines frame by frame through the engine fixture and checks when each kind of wait
 * resumes, in what order, and what ends a routine early. The coroutines write what they saw to
 * records held by shared_ptr, which the test holds as well, so the results can still be read once
 * a coroutine's frame is destroyed. A test starts them, mostly on a host component, steps the
 * engine and compares the records. Where order matters, routines and component callbacks push to
 * one shared list of strings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>

#include "EngineFixture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

using namespace engine;

namespace {

// An empty behaviour: it owns routines and delayed calls without adding callbacks of its own to a
// frame.
class RoutineHost : public Behaviour {};

struct StepTrace {
    std::vector<std::string> events;
};

// The parameter is taken by value, so the coroutine frame holds the trace across its waits,
// whatever the caller lets go.
Routine recordSteps(std::shared_ptr<StepTrace> t) {
    t->events.push_back("first");
    co_await NextFrame();
    t->events.push_back("frame" + std::to_string(Time::frameCount()));
    co_await NextFrame();
    t->events.push_back("frame" + std::to_string(Time::frameCount()));
}

// Tests that read doneAt seed it with -1, so a negative value means the wait has not ended yet.
Routine waitSeconds(std::shared_ptr<double> doneAt, float seconds) {
    co_await WaitForSeconds(seconds);
    *doneAt = Time::time();
}

Routine waitReal(std::shared_ptr<double> doneAt, float seconds) {
    co_await WaitForSecondsRealtime(seconds);
    *doneAt = Time::realtimeSinceStartup();
}

// Counts once inside the start call and once for each frame after it: three frames leave 4, not 3.
Routine forever(std::shared_ptr<int> ticks) {
    for (;;) {
        ++*ticks;
        co_await NextFrame();
    }
}

// Waits a frame before throwing, so the exception arises in the frame's walk of its waiters and an
// awaiter can be attached first.
Routine thrower() {
    co_await NextFrame();
    throw std::runtime_error("boom");
}

Routine awaitNested(std::shared_ptr<std::string> out) {
    try {
        // The temporary Routine lives until the whole co_await expression ends, so the child's
        // frame, whose promise holds the exception, still exists when await_resume rethrows it
        // here.
        co_await thrower();
        *out = "no exception";
    } catch (const std::runtime_error& e) {
        *out = std::string("caught ") + e.what();
    }
}

// after stays 0 when the exception leaves the co_await, as the line behind it is then skipped.
Routine awaitNestedUncaught(std::shared_ptr<int> after) {
    co_await thrower();
    *after = 1;
}

// Writes "finished" for a routine that was stopped too, since only a stored error makes the await
// throw.
Routine awaitHandle(RoutineHandle other, std::shared_ptr<std::string> out) {
    try {
        co_await other;
        *out = "finished";
    } catch (const std::exception& e) {
        *out = std::string("caught ") + e.what();
    }
}

// Knows nothing of the engine: a const isDone() is all that waitFor asks of a type.
struct Flag {
    bool done = false;
    bool isDone() const { return done; }
};

Routine waitCustom(std::shared_ptr<Flag> f, std::shared_ptr<int64_t> at) {
    co_await waitFor(f);
    *at = Time::frameCount();
}

Routine waitEndOfFrame(std::shared_ptr<std::vector<std::string>> order) {
    co_await WaitForEndOfFrame();
    order->push_back("endOfFrame");
}

class LateRecorder : public Behaviour {
public:
    std::shared_ptr<std::vector<std::string>> order;
    void lateUpdate() override { order->push_back("lateUpdate"); }
};

// A routine and what stops it holding each other, as a stream's routine and its
// subscription do: nothing but the routine's end releases the pair.
struct Stopper {
    // This handle holds the routine's record, the record owns the coroutine frame, and the frame
    // holds this Stopper through its parameter. Destroying the frame breaks the ring.
    RoutineHandle routine;
};

// The parameter stays in the coroutine frame until that frame is destroyed, so the loop need not
// touch it to keep the stopper alive.
Routine heldByItsStopper(std::shared_ptr<Stopper> stopper, std::shared_ptr<int> ticks) {
    if (!stopper) co_return;
    for (;;) {
        ++*ticks;
        co_await NextFrame();
    }
}

class DestroyRecorder : public Behaviour {
public:
    std::shared_ptr<std::vector<std::string>> order;
    void onDestroy() override { order->push_back(gameObject()->name()); }
};

}  // namespace

class RoutineTest : public qbtest::EngineTest {};

TEST_F(RoutineTest, ShutdownDestroysEveryObjectAndEndsEveryRoutineAndReleasesTheirCycles) {
    auto order = std::make_shared<std::vector<std::string>>();
    auto* parent = GameObject::create("parent");
    parent->addComponent<DestroyRecorder>()->order = order;
    GameObject::create("child", parent->transform())->addComponent<DestroyRecorder>()->order = order;
    auto ticks = std::make_shared<int>(0);
    std::weak_ptr<Stopper> watched;
    {
        // The block ends the test's own hold on the stopper. After it only the routine's frame
        // keeps the stopper alive, so watched shows when that frame is destroyed.
        auto stopper = std::make_shared<Stopper>();
        watched = stopper;
        // The routine runs to its first wait before the handle is assigned, so its first step
        // could not use stopper->routine.
        stopper->routine = Engine::startRoutine(heldByItsStopper(stopper, ticks), "held");
        parent->getComponent<DestroyRecorder>()->startRoutine(forever(ticks));
    }
    step(2);
    // Shows that the cycle really holds before the shutdown; without this the later expired check
    // could pass for a wrong reason.
    ASSERT_FALSE(watched.expired());
    ASSERT_EQ(Engine::runningRoutines(), 2u);

    Engine::shutdown();
    // Sorted because the test asks that both objects are destroyed, not which goes first.
    std::sort(order->begin(), order->end());
    EXPECT_EQ(*order, (std::vector<std::string>{"child", "parent"}));
    EXPECT_EQ(Engine::objectCount(), 0u);
    EXPECT_EQ(Engine::runningRoutines(), 0u);
    EXPECT_TRUE(watched.expired()) << "the routine's frame and its stopper are released";
    // Both routines count into ticks, so either one still being resumed would raise it.
    const int before = *ticks;
    step(2);
    EXPECT_EQ(*ticks, before);

    // The engine goes on afterwards: a new object and routine run as before.
    auto* host = GameObject::create("host")->addComponent<RoutineHost>();
    auto trace = std::make_shared<StepTrace>();
    host->startRoutine(recordSteps(trace));
    step(2);
    // One event from the start call and one from each of the two frames.
    EXPECT_EQ(trace->events.size(), 3u);
}

TEST_F(RoutineTest, FirstStepRunsInsideStartCall) {
    auto* host = GameObject::create("host")->addComponent<RoutineHost>();
    auto trace = std::make_shared<StepTrace>();
    auto h = host->startRoutine(recordSteps(trace));
    ASSERT_EQ(trace->events.size(), 1u);
    EXPECT_EQ(trace->events[0], "first");
    step();
    step();
    // The start stamps the wait with frame 0, so the walk of frame 1 resumes it. The wait begun
    // there is stamped 1 and is left for frame 2.
    EXPECT_EQ(trace->events, (std::vector<std::string>{"first", "frame1", "frame2"}));
    EXPECT_TRUE(h.isDone());
}

TEST_F(RoutineTest, SecondsWaitFollowsTimeScale) {
    auto* host = GameObject::create("host")->addComponent<RoutineHost>();
    auto at = std::make_shared<double>(-1);
    Time::setTimeScale(0.5f);
    host->startRoutine(waitSeconds(at, 1.0f));
    step(19, 0.1f);  // 0.95 s of game time
    EXPECT_LT(*at, 0);
    step(1, 0.1f);   // 1.0 s of game time after 2 s of real time
    // handleTimed sets the game clock to the deadline before it resumes the routine, so the time
    // read is 0 + 1.0 whatever the frame step.
    EXPECT_NEAR(*at, 1.0, 1e-6);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 2.0, 1e-5);
}

TEST_F(RoutineTest, RealtimeWaitIgnoresTimeScale) {
    auto* host = GameObject::create("host")->addComponent<RoutineHost>();
    auto at = std::make_shared<double>(-1);
    Time::setTimeScale(0.0f);
    host->startRoutine(waitReal(at, 0.3f));
    step(2, 0.1f);
    EXPECT_LT(*at, 0);
    // Widened to double, three times 0.1f falls about 7e-9 short of 0.3f; a slack of 1e-6 on due
    // deadlines covers a gap of that size.
    step(1, 0.1f);
    EXPECT_NEAR(*at, 0.3, 1e-5);
    // Game time stood still throughout, so the wait was ended by the real clock alone.
    EXPECT_EQ(Time::time(), 0.0);
}

TEST_F(RoutineTest, DeactivatingStopsRoutinesAndReactivatingDoesNotResume) {
    auto* go = GameObject::create("host");
    auto* host = go->addComponent<RoutineHost>();
    auto ticks = std::make_shared<int>(0);
    auto h = host->startRoutine(forever(ticks));
    step(3);
    EXPECT_EQ(*ticks, 4);
    go->setActive(false);
    // Done at once, with no step between: the stop does not wait for the next frame.
    EXPECT_TRUE(h.isDone());
    go->setActive(true);
    step(3);
    // Stopping destroyed the coroutine frame, so reactivating has nothing to continue and the
    // count stays at 4.
    EXPECT_EQ(*ticks, 4);
}

TEST_F(RoutineTest, DeactivatingAParentStopsChildRoutines) {
    auto* parent = GameObject::create("parent");
    auto* child = GameObject::create("child", parent->transform());
    auto ticks = std::make_shared<int>(0);
    auto h = child->addComponent<RoutineHost>()->startRoutine(forever(ticks));
    // Only the parent is switched off; the child's routine ends because its object is no longer
    // active in the hierarchy.
    parent->setActive(false);
    EXPECT_TRUE(h.isDone());
}

TEST_F(RoutineTest, StartingOnInactiveObjectIsRefused) {
    auto* go = GameObject::create("host");
    auto* host = go->addComponent<RoutineHost>();
    go->setActive(false);
    auto ticks = std::make_shared<int>(0);
    auto h = host->startRoutine(forever(ticks));
    // The handle refers to a record that was killed before its first resume, so it reads as done,
    // and the lazy body never counted a tick.
    EXPECT_TRUE(h.isDone());
    EXPECT_EQ(*ticks, 0);
    EXPECT_TRUE(logs.contains("inactive", LogLevel::Warning));
}

TEST_F(RoutineTest, DestroyingStopsRoutines) {
    auto* go = GameObject::create("host");
    auto ticks = std::make_shared<int>(0);
    auto h = go->addComponent<RoutineHost>()->startRoutine(forever(ticks));
    destroy(go);
    EXPECT_TRUE(h.isDone());
    step(2);
    // The single tick comes from the start call; the two frames after the destruction add none.
    EXPECT_EQ(*ticks, 1);
}

TEST_F(RoutineTest, StopByNameAndStopAll) {
    auto* host = GameObject::create("host")->addComponent<RoutineHost>();
    auto a = std::make_shared<int>(0), b = std::make_shared<int>(0), c = std::make_shared<int>(0);
    auto ha = host->startRoutine("a", forever(a));
    auto hb = host->startRoutine("b", forever(b));
    // Started without a name, so a stop by name passes it over and only stopAllRoutines ends it.
    auto hc = host->startRoutine(forever(c));
    host->stopRoutine("a");
    EXPECT_TRUE(ha.isDone());
    EXPECT_FALSE(hb.isDone());
    step();
    EXPECT_EQ(*a, 1);
    // One tick from the start call and one from the frame; a was stopped before that frame and
    // stays at 1.
    EXPECT_EQ(*b, 2);
    host->stopAllRoutines();
    EXPECT_TRUE(hb.isDone());
    EXPECT_TRUE(hc.isDone());
}

TEST_F(RoutineTest, NestedExceptionReachesTheAwaitingRoutine) {
    auto* host = GameObject::create("host")->addComponent<RoutineHost>();
    auto out = std::make_shared<std::string>();
    host->startRoutine(awaitNested(out));
    step(2);
    EXPECT_EQ(*out, "caught boom");
    // The error was caught inside the outer routine, which then ended normally, so there was
    // nothing to log.
    EXPECT_EQ(logs.countLevel(LogLevel::Exception), 0);
}

TEST_F(RoutineTest, UncaughtExceptionEndsTheChainIsLoggedOnceAndFrameGoesOn) {
    auto* host = GameObject::create("host")->addComponent<RoutineHost>();
    auto after = std::make_shared<int>(0);
    auto ticks = std::make_shared<int>(0);
    auto h = host->startRoutine("outer", awaitNestedUncaught(after));
    host->startRoutine(forever(ticks));
    step(3);
    EXPECT_TRUE(h.isDone());
    EXPECT_TRUE(h.failed());
    EXPECT_EQ(*after, 0);
    // The nested thrower has no record of its own. Its error passes into the outer routine, and
    // the log entry is made once, when that routine's record finishes with no waiters.
    EXPECT_EQ(logs.countLevel(LogLevel::Exception), 1) << logs.dump();
    EXPECT_TRUE(logs.contains("boom", LogLevel::Exception));
    EXPECT_EQ(*ticks, 4);  // the other routine kept running
}

TEST_F(RoutineTest, ExceptionOfAStartedRoutineReachesItsAwaiter) {
    auto* host = GameObject::create("host")->addComponent<RoutineHost>();
    auto out = std::make_shared<std::string>();
    auto inner = host->startRoutine(thrower());
    // Started before the first frame, while inner still waits, so inner has one waiter when it
    // fails. finish then leaves the error to that awaiter and logs nothing.
    host->startRoutine(awaitHandle(inner, out));
    step(2);
    EXPECT_EQ(*out, "caught boom");
    EXPECT_EQ(logs.countLevel(LogLevel::Exception), 0) << logs.dump();
}

TEST_F(RoutineTest, AwaitingAStartedRoutineWaitsUntilItFinishes) {
    auto* host = GameObject::create("host")->addComponent<RoutineHost>();
    auto at = std::make_shared<double>(-1);
    auto out = std::make_shared<std::string>();
    auto inner = host->startRoutine(waitSeconds(at, 0.5f));
    host->startRoutine(awaitHandle(inner, out));
    // Four frames reach 0.4 s, short of the 0.5 s deadline, so neither routine has ended.
    step(4, 0.1f);
    EXPECT_EQ(*out, "");
    // The deadline falls due within these frames. The inner routine's end puts its awaiter on the
    // ready list, which is run right after that deadline.
    step(2, 0.1f);
    EXPECT_EQ(*out, "finished");
}

namespace {
Routine noteAfter(RoutineHandle awaited, std::shared_ptr<std::vector<std::string>> order) {
    co_await awaited;
    order->push_back("awaiter resumed");
}
Routine noteAtDeadline(float seconds, std::shared_ptr<std::vector<std::string>> order) {
    co_await WaitForSeconds(seconds);
    order->push_back("deadline");
}
}  // namespace

TEST_F(RoutineTest, AnAwaiterOfARoutineStoppedBetweenFramesResumesBeforeTheNextFramesDeadlines) {
    // Nothing waits a frame here: the awaiter is ready all the same, and the walk of the
    // frame's waiters (before the deadlines) resumes it.
    auto* host = GameObject::create("host")->addComponent<RoutineHost>();
    auto order = std::make_shared<std::vector<std::string>>();
    // Ten seconds lie far beyond the two frames of this test, so only the stop can end this
    // routine.
    auto sleeper = host->startRoutine(waitSeconds(std::make_shared<double>(), 10.0f));
    host->startRoutine(noteAfter(sleeper, order));
    // The deadline at 0.15 s lies inside the second frame, which runs from 0.1 s to 0.2 s.
    host->startRoutine(noteAtDeadline(0.15f, order));
    Engine::step(0.1f);
    EXPECT_TRUE(order->empty());
    // The stop only puts the awaiter on the ready list; it is resumed by the next step, not inside
    // this call.
    sleeper.stop();
    Engine::step(0.1f);
    EXPECT_EQ(*order, (std::vector<std::string>{"awaiter resumed", "deadline"}));
}

TEST_F(RoutineTest, CustomWaitableAndCondition) {
    auto* host = GameObject::create("host")->addComponent<RoutineHost>();
    auto flag = std::make_shared<Flag>();
    auto at = std::make_shared<int64_t>(-1);
    host->startRoutine(waitCustom(flag, at));
    step(3);
    EXPECT_EQ(*at, -1);
    flag->done = true;
    step();
    // Frames 1 to 3 found the flag unset. Setting it wakes nobody by itself: the check in frame 4
    // sees it.
    EXPECT_EQ(*at, 4);
}

TEST_F(RoutineTest, EndOfFrameRunsAfterLateUpdate) {
    auto* go = GameObject::create("host");
    auto order = std::make_shared<std::vector<std::string>>();
    go->addComponent<LateRecorder>()->order = order;
    auto* host = go->addComponent<RoutineHost>();
    step();
    // Started after frame 1, whose lateUpdate is already in the list, so this wait ends with frame
    // 2.
    host->startRoutine(waitEndOfFrame(order));
    step();
    EXPECT_EQ(*order, (std::vector<std::string>{"lateUpdate", "lateUpdate", "endOfFrame"}));
}

// Each pass of the loop should take one frame, as its second wait ends in the frame that ended the
// first.
Routine nextFrameThenEnd(std::shared_ptr<std::vector<std::string>> order) {
    for (int i = 0; i < 2; ++i) {
        co_await NextFrame();
        order->push_back("next");
        co_await WaitForEndOfFrame();
        order->push_back("endOfFrame");
    }
}

// Resumed by the frame's walk of its waiters, a routine that then waits for the frame's end
// runs after lateUpdate in the same frame, each frame.
TEST_F(RoutineTest, AWaitForTheEndOfFrameBegunInTheWalkOfWaitersEndsThatFrame) {
    auto* go = GameObject::create("host");
    auto order = std::make_shared<std::vector<std::string>>();
    auto* host = go->addComponent<RoutineHost>();
    go->addComponent<LateRecorder>()->order = order;
    auto h = host->startRoutine(nextFrameThenEnd(order));
    step(3);
    // Two frames for the two passes; the third has only lateUpdate, as the routine has ended by
    // then.
    EXPECT_EQ(*order, (std::vector<std::string>{"next", "lateUpdate", "endOfFrame", "next", "lateUpdate", "endOfFrame",
                                                "lateUpdate"}));
    EXPECT_TRUE(h.isDone());
}

TEST_F(RoutineTest, DelayedCallRunsInGameTimeAndIsCancelledWithItsComponent) {
    auto* host = GameObject::create("host")->addComponent<RoutineHost>();
    int calls = 0;
    host->invoke("later", [&] { ++calls; }, 0.25f);
    EXPECT_TRUE(host->isInvoking("later"));
    // Two frames reach 0.2 s, before the call is due at 0.25 s; the third goes past it.
    step(2, 0.1f);
    EXPECT_EQ(calls, 0);
    step(1, 0.1f);
    EXPECT_EQ(calls, 1);
    // A call that does not repeat is taken off its owner's list before it is run.
    EXPECT_FALSE(host->isInvoking("later"));

    auto* other = GameObject::create("other")->addComponent<RoutineHost>();
    other->invoke("later", [&] { ++calls; }, 0.1f);
    destroy(other);
    step(3, 0.1f);
    // The second call was due 0.1 s after it was made, well within these three frames, yet the
    // count stays at 1 because its owner is gone.
    EXPECT_EQ(calls, 1);
}

namespace {
// Routines of one frame's walk over its waiters, which start, stop and wake one another.
struct Walk {
    std::vector<std::string> log;
    RoutineHost* host = nullptr;
    // That routine's frame holds this Walk in turn. The stop in walkLeader destroys the frame and
    // so ends the cycle.
    RoutineHandle third;
    bool woken = false;
};

Routine walkTicker(std::shared_ptr<Walk> w, std::string name, int frames) {
    for (int i = 1; i <= frames; ++i) {
        co_await NextFrame();
        w->log.push_back(name + std::to_string(i));
    }
}

// The "0" entry is logged inside the start call and the "1" entry in a later frame, so the log
// shows both moments.
Routine walkOnce(std::shared_ptr<Walk> w, std::string name) {
    w->log.push_back(name + "0");
    co_await NextFrame();
    w->log.push_back(name + "1");
}

Routine walkLeader(std::shared_ptr<Walk> w) {
    co_await NextFrame();
    w->log.push_back("A1");
    // D logs D0 within this call, between A1 and whatever the walk resumes next. Its wait is
    // stamped with this frame and goes on the list for the next one.
    w->host->startRoutine(walkOnce(w, "D"));
    // C stands later in the list being walked. Its record is now marked done, so the walk skips it
    // and no C1 appears.
    w->third.stop();
    // walkWaitFor comes after this routine in the walk, so its condition is checked with the new
    // value in this same frame.
    w->woken = true;
    co_await NextFrame();
    w->log.push_back("A2");
}

Routine walkWaitFor(std::shared_ptr<Walk> w) {
    auto woken = WaitUntil([w] { return w->woken; });
    co_await woken;
    w->log.push_back("B1");
    co_await NextFrame();
    w->log.push_back("B2");
}

// Starts a routine from its first update, before the frame's waiters are walked.
class Kicker : public Behaviour {
public:
    std::shared_ptr<Walk> walk;
    void update() override {
        // The exchange empties walk, so later updates start nothing and K runs just once.
        if (walk) startRoutine(walkOnce(std::exchange(walk, nullptr), "K"));
    }
};
}  // namespace

// The walk over the frame's waiters: each in its place, a wait begun earlier in the frame
// keeps its place ahead of the waits begun during the walk, a routine stopped earlier in
// the walk is not resumed, one started during it waits for the next frame, and a condition
// made true by a routine earlier in the walk is seen at once.
TEST_F(RoutineTest, TheFramesWaitersRunInTheirOrderWhileTheyStartAndStopOneAnother) {
    auto w = std::make_shared<Walk>();
    w->host = GameObject::create("host")->addComponent<RoutineHost>();
    w->host->startRoutine(walkLeader(w));
    w->host->startRoutine(walkWaitFor(w));
    w->third = w->host->startRoutine(walkTicker(w, "C", 3));
    GameObject::create("kicker")->addComponent<Kicker>()->walk = w;
    for (int i = 0; i < 3; ++i) {
        step();
        w->log.push_back("|");
    }
    // Frame 1 walks A, B, C, K. K began its wait in this frame's update, so it is kept, and goes
    // ahead of the waits begun during the walk: D, A, B. Frame 2 therefore runs K, D, A, B. Each
    // routine has then ended or been stopped, which leaves frame 3 empty.
    EXPECT_EQ(w->log, (std::vector<std::string>{"K0", "A1", "D0", "B1", "|", "K1", "D1", "A2", "B2", "|", "|"}));
    EXPECT_TRUE(w->third.isDone());
    EXPECT_EQ(Engine::runningRoutines(), 0u);
}
