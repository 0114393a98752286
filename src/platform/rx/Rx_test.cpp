/*
 * Drives rx streams through an engine whose frames the tests advance by hand, so they decide when
 * queued deliveries, timers and destruction happen. Worker tests subscribe, let the jobs finish
 * with waitIdle, then step to receive the result. Tests that push into a subject need no frames,
 * because onNext calls its subscribers directly. Many callbacks capture test locals by reference,
 * so work that uses them has to end before the test returns.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <stdexcept>
#include <thread>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Time.h"
#include "platform/engine/Workers.h"
#include "platform/rx/DisposeOnDestroy.h"
#include "platform/rx/ObservableUpdateTrigger.h"
#include "platform/rx/Observables.h"
#include "platform/rx/Subject.h"

using namespace engine;

namespace {

class RxTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Jobs run on real worker threads here, otherwise the tests could not tell a worker
        // delivery from a main-thread one.
        Workers::setInline(false);
        step();  // the test thread becomes the main thread
    }
};

TEST_F(RxTest, WorkerResultArrivesOnTheMainThreadOnALaterFrame) {
    // Written on the worker and read by the test thread, hence atomic; the shared pointer lets a
    // const copy of the lambda still store into it.
    auto workerThread = std::make_shared<std::atomic<bool>>(false);
    int value = 0;
    bool onMain = false, completed = false;
    int64_t subscribedFrame = Time::frameCount(), deliveredFrame = -1;
    auto sub = rx::startOnWorker([workerThread] {
                   workerThread->store(!MainThread::isMainThread());
                   return 42;
               })
                   .observeOnMainThread()
                   .subscribe(
                       [&](const int& v) {
                           value = v;
                           onMain = MainThread::isMainThread();
                           deliveredFrame = Time::frameCount();
                       },
                       {}, [&] { completed = true; });
    Workers::waitIdle();
    EXPECT_EQ(value, 0) << "delivered before any frame ran";
    step();
    EXPECT_EQ(value, 42);
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(workerThread->load());
    EXPECT_GT(deliveredFrame, subscribedFrame);
    EXPECT_TRUE(completed);
    EXPECT_TRUE(sub.isDisposed());
}

TEST_F(RxTest, WorkerErrorReachesOnErrorOnTheMainThread) {
    std::string message;
    bool onMain = false, gotValue = false;
    // The explicit int is needed: a lambda that only throws would deduce void and give a stream of
    // Unit, which the int handler does not accept.
    rx::startOnWorker([]() -> int { throw std::runtime_error("parse failed"); })
        .observeOnMainThread()
        .subscribe([&](const int&) { gotValue = true; },
                   [&](std::exception_ptr e) {
                       message = rx::describe(e);
                       onMain = MainThread::isMainThread();
                   });
    Workers::waitIdle();
    step();
    EXPECT_EQ(message, "parse failed");
    EXPECT_TRUE(onMain);
    EXPECT_FALSE(gotValue);
}

TEST_F(RxTest, DisposedBeforeDeliveryReceivesNothing) {
    std::atomic<bool> release{false};
    bool got = false;
    // The job spins on a test local, so release must be set and the workers idle before the test
    // ends.
    auto sub = rx::startOnWorker([&release] {
                   while (!release.load()) std::this_thread::yield();
               })
                   .observeOnMainThread()
                   .subscribe([&](const rx::Unit&) { got = true; });
    // The job cannot have finished while release is false, so this disposal is sure to come before
    // the result.
    sub.dispose();
    release = true;
    Workers::waitIdle();
    step(2);
    EXPECT_FALSE(got);
}

TEST_F(RxTest, TimerFollowsOrIgnoresTheTimeScale) {
    Time::setTimeScale(0.5f);
    std::vector<std::string> fired;
    auto scaled = rx::timer(1.0f).subscribe([&](const int64_t&) { fired.push_back("scaled"); });
    auto unscaled = rx::timer(1.0f, true).subscribe([&](const int64_t&) { fired.push_back("unscaled"); });
    auto cancelled = rx::timer(1.0f, true).subscribe([&](const int64_t&) { fired.push_back("cancelled"); });
    cancelled.dispose();
    // 0.9 s unscaled and 0.45 s of game time, so both delays are still running.
    step(9, 0.1f);
    EXPECT_TRUE(fired.empty());
    step(2, 0.1f);  // 1.1 s unscaled, 0.55 s game time
    EXPECT_EQ(fired, std::vector<std::string>{"unscaled"});
    // 21 frames since subscribing: 2.1 s unscaled and 1.05 s of game time, which passes the scaled
    // delay.
    step(10, 0.1f);
    EXPECT_EQ(fired, (std::vector<std::string>{"unscaled", "scaled"}));
    EXPECT_TRUE(scaled.isDisposed());
    EXPECT_TRUE(unscaled.isDisposed());
}

TEST_F(RxTest, EveryUpdateTicksEachFrameUntilItsOwnerGoes) {
    auto* owner = GameObject::create("owner");
    std::vector<int64_t> frames;
    auto sub = rx::everyUpdate().subscribe([&](const int64_t& f) { frames.push_back(f); });
    sub.addTo(owner);
    int64_t start = Time::frameCount();
    step(3);
    // The routine waits for the next frame before its first value, so the subscribing frame itself
    // is not reported.
    EXPECT_EQ(frames, (std::vector<int64_t>{start + 1, start + 2, start + 3}));
    destroy(owner);
    step();  // the object goes at this frame's destruction step, and the subscription with it
    EXPECT_TRUE(sub.isDisposed());
    size_t seen = frames.size();
    step(3);
    EXPECT_EQ(frames.size(), seen);
    EXPECT_EQ(Engine::runningRoutines(), 0u);
}

TEST_F(RxTest, UpdateAsObservableAddsOneTriggerAndCompletesOnDestroy) {
    auto* go = GameObject::create("parallax");
    int ticks = 0, ticks2 = 0;
    bool done = false;
    rx::updateAsObservable(go).subscribe([&](const rx::Unit&) { ++ticks; }, {}, [&] { done = true; });
    // The second call finds the trigger added by the first, so both counters are fed by one
    // subject.
    rx::updateAsObservable(go).subscribe([&](const rx::Unit&) { ++ticks2; });
    EXPECT_EQ(go->getComponents<rx::ObservableUpdateTrigger>().size(), 1u);
    step(2);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(ticks2, 2);
    // An inactive object gets no updates, which pauses the stream without completing it: ticks
    // stays at 2.
    go->setActive(false);
    step();
    EXPECT_EQ(ticks, 2);
    destroy(go);
    step();
    EXPECT_TRUE(done);
    bool ended = false;
    rx::updateAsObservable(nullptr).subscribe([](const rx::Unit&) {}, {}, [&] { ended = true; });
    EXPECT_TRUE(ended);
    EXPECT_TRUE(logs.contains("updateAsObservable", LogLevel::Error));
}

TEST_F(RxTest, ThrowingSubscriberEndsItsStreamAndNeverBreaksTheFrame) {
    rx::Subject<int> subject;
    std::string caught;
    int seen = 0;
    subject.asObservable().subscribe(
        [&](const int& v) {
            ++seen;
            // The throw at 2 goes to this subscriber's own error handler and stops its sink, so 3
            // is not counted and seen ends at 2.
            if (v == 2) throw std::runtime_error("bad value");
        },
        [&](std::exception_ptr e) { caught = rx::describe(e); });
    // With no error handler, the throw at 1 is logged instead; it must not escape onNext or cost
    // the other subscriber its values.
    subject.asObservable().subscribe([](const int&) { throw std::logic_error("no handler"); });
    subject.onNext(1);
    subject.onNext(2);
    subject.onNext(3);
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(caught, "bad value");
    EXPECT_TRUE(logs.contains("Unhandled error in an observable: no handler", LogLevel::Exception)) << logs.dump();
    EXPECT_FALSE(subject.hasObservers());
}

TEST_F(RxTest, OperatorsChainAndTakeCompletes) {
    rx::Subject<int> subject;
    std::vector<std::string> out;
    bool completed = false;
    subject.asObservable()
        .where([](const int& v) { return v % 2 == 1; })
        .select([](const int& v) { return std::to_string(v * 10); })
        .take(2)
        .subscribe([&](const std::string& s) { out.push_back(s); }, {}, [&] { completed = true; });
    // Of 0 to 7 the filter passes 1, 3, 5 and 7; take completes at the second match, so 3 gives
    // "30" and later numbers find no subscriber.
    for (int i = 0; i < 8; ++i) subject.onNext(i);
    EXPECT_EQ(out, (std::vector<std::string>{"10", "30"}));
    EXPECT_TRUE(completed);
    EXPECT_FALSE(subject.hasObservers());
    // A late subscriber to an ended subject gets the end at once.
    subject.onCompleted();
    bool lateEnd = false;
    subject.asObservable().subscribe([](const int&) {}, {}, [&] { lateEnd = true; });
    EXPECT_TRUE(lateEnd);
}

class Waiter : public Behaviour {
public:
    int result = -1;
    bool finished = false;
    // Static, with a Ref passed by value: the coroutine frame keeps its own reference and can test
    // it after the wait, whereas a raw this would dangle if the component were destroyed
    // meanwhile.
    static Routine run(Ref<Waiter> self) {
        auto y = rx::startOnWorker([] { return 7; }).observeOnMainThread().toYieldInstruction();
        auto done = engine::waitFor(y);  // named: see the g++ note in Routine.h
        co_await done;
        if (!self) co_return;
        // Distinct values tell failures apart: -1 means the routine never got here, -2 that the
        // stream ended without a value.
        self->result = y->hasResult() ? y->result() : -2;
        self->finished = true;
    }
};

TEST_F(RxTest, RoutineWaitsForAWorkerJob) {
    auto* w = GameObject::create("w")->addComponent<Waiter>();
    w->startRoutine(Waiter::run(Ref<Waiter>(w)));
    EXPECT_TRUE(stepUntil([&] {
        Workers::waitIdle();
        return w->finished;
    }, 10));
    EXPECT_EQ(w->result, 7);
}

TEST_F(RxTest, InlineWorkersStillDeliverOnTheNextFrame) {
    Workers::setInline(true);
    int value = 0;
    rx::startOnWorker([] { return 5; }).observeOnMainThread().subscribe([&](const int& v) { value = v; });
    // The job has already run inside subscribe, so a zero here shows that observeOnMainThread
    // queues even when called on the main thread.
    EXPECT_EQ(value, 0);
    EXPECT_EQ(MainThread::pending(), 2u);  // the value and the completion
    step();
    EXPECT_EQ(value, 5);
}

// A screen that subscribes to a quiet stream and disposes on close, many times over: the
// subject must not hold what the closed subscriptions captured.
TEST_F(RxTest, DisposingTakesTheSubscriberOutOfAQuietSubjectAtOnce) {
    struct Case {
        const char* name;
        std::function<rx::Subscription(rx::Subject<int>&, std::shared_ptr<int>)> subscribe;
    };
    const Case cases[] = {
        {"subscribed directly",
         [](rx::Subject<int>& s, std::shared_ptr<int> held) {
             return s.asObservable().subscribe([held](const int&) {});
         }},
        {"through operators",
         [](rx::Subject<int>& s, std::shared_ptr<int> held) {
             return s.asObservable()
                 .where([held](const int& v) { return v > *held; })
                 .select([held](const int& v) { return v + *held; })
                 .subscribe([held](const int&) {});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rx::Subject<int> subject;
        auto held = std::make_shared<int>(0);
        // Nothing is pushed here, so the pruning of stopped sinks in onNext never runs and only
        // the dispose callback can empty the list. Sinks left behind would keep use_count above 1,
        // the test's own copy.
        for (int i = 0; i < 10000; ++i) c.subscribe(subject, held).dispose();
        EXPECT_EQ(held.use_count(), 1);
        // A subscriber that stays still receives, and only it is held.
        std::vector<int> got;
        auto kept = subject.asObservable().subscribe([&got, held](const int& v) { got.push_back(v); });
        EXPECT_EQ(held.use_count(), 2);
        subject.onNext(4);
        EXPECT_EQ(got, std::vector<int>{4});
        kept.dispose();
        EXPECT_EQ(held.use_count(), 1);
        EXPECT_FALSE(subject.hasObservers());
    }
}

TEST_F(RxTest, ASubscriberDisposedDuringAnEmissionGetsNothingMore) {
    rx::Subject<int> subject;
    std::vector<std::string> seen;
    rx::Subscription second;
    // onNext walks a copy of the subscriber list, so the disposed second sink is still visited in
    // this emission; it stays silent because it is stopped.
    auto first = subject.asObservable().subscribe([&](const int& v) {
        seen.push_back("first " + std::to_string(v));
        second.dispose();  // the next subscriber of this very emission is gone
    });
    second = subject.asObservable().subscribe([&](const int& v) { seen.push_back("second " + std::to_string(v)); });
    // The callback needs its own handle, which exists only after subscribe returns, so it captures
    // a shared slot that the assignment fills.
    auto self = std::make_shared<rx::Subscription>();
    *self = subject.asObservable().subscribe([&seen, self](const int& v) {
        seen.push_back("third " + std::to_string(v));
        self->dispose();  // from inside its own callback
    });
    subject.onNext(1);
    subject.onNext(2);
    // On 1, first ends second before its turn and third ends itself after recording; on 2 only
    // first is left.
    EXPECT_EQ(seen, (std::vector<std::string>{"first 1", "third 1", "first 2"}));
    first.dispose();
    EXPECT_FALSE(subject.hasObservers());
    // Disposing after the subject is gone is harmless.
    auto late = std::make_unique<rx::Subject<int>>();
    auto sub = late->asObservable().subscribe([](const int&) {});
    // The cleanup holds the subject's state weakly, so after this reset it finds nothing to lock
    // and returns.
    late.reset();
    sub.dispose();
    EXPECT_TRUE(sub.isDisposed());
}

}  // namespace
