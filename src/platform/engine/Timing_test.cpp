#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "EngineFixture.h"
#include "platform/engine/Animation.h"
#include "platform/engine/AnimationClip.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"

using namespace engine;

namespace {

class TimingHost : public Behaviour {};

Routine waitChain(std::shared_ptr<std::vector<double>> ends, int count, float seconds) {
    for (int i = 0; i < count; ++i) {
        co_await WaitForSeconds(seconds);
        ends->push_back(Time::time());
    }
}

Routine waitRealChain(std::shared_ptr<std::vector<double>> ends, int count, float seconds) {
    for (int i = 0; i < count; ++i) {
        co_await WaitForSecondsRealtime(seconds);
        ends->push_back(Time::realtimeSinceStartup());
    }
}

// Runs frames of one length until the game time reaches the end (or, with step 0,
// jumps from deadline to deadline).
void runTo(double end, float step) {
    if (step <= 0) {
        Engine::advanceUntilIdle(end - Time::time() + 1e-5);
        return;
    }
    while (Time::time() < end - 1e-9) Engine::step(step);
}

const std::vector<float> kSteps = {1.0f / 60.0f, 0.1f, 0.5f, 1.0f, 0.0f /* advanceUntilIdle */};

std::string stepName(float s) { return s > 0 ? std::to_string(s) + " s" : "advanceUntilIdle"; }

}  // namespace

class TimingTest : public qbtest::EngineTest {};

TEST_F(TimingTest, AWaitChainEndsAtTheSameTimesAtEveryStep) {
    std::vector<double> reference;
    for (float s : kSteps) {
        engine::Engine::resetForTests();
        auto* host = GameObject::create("host")->addComponent<TimingHost>();
        auto ends = std::make_shared<std::vector<double>>();
        auto h = host->startRoutine(waitChain(ends, 20, 0.1f));
        runTo(2.0, s);
        EXPECT_TRUE(h.isDone()) << stepName(s);
        ASSERT_EQ(ends->size(), 20u) << stepName(s);
        EXPECT_NEAR(ends->back(), 2.0, 1e-5) << stepName(s);
        if (reference.empty())
            reference = *ends;
        else
            EXPECT_EQ(*ends, reference) << stepName(s);
    }
    // Each end is its own deadline, counted from the previous one.
    for (size_t i = 1; i < reference.size(); ++i) EXPECT_DOUBLE_EQ(reference[i] - reference[i - 1], 0.1f);
}

TEST_F(TimingTest, ARealTimeWaitChainIsExactToo) {
    for (float s : {0.1f, 1.0f}) {
        engine::Engine::resetForTests();
        Time::setTimeScale(0.5f);
        auto ends = std::make_shared<std::vector<double>>();
        Engine::startRoutine(waitRealChain(ends, 10, 0.1f));
        for (int i = 0; i < static_cast<int>(std::lround(1.0 / s)); ++i) Engine::step(s);
        ASSERT_EQ(ends->size(), 10u) << stepName(s);
        EXPECT_NEAR(ends->back(), 1.0, 1e-5);
        EXPECT_NEAR(ends->front(), 0.1, 1e-6);
    }
}

TEST_F(TimingTest, ARepeatingCallCatchesUpAtEveryStep) {
    for (float s : kSteps) {
        engine::Engine::resetForTests();
        auto* host = GameObject::create("host")->addComponent<TimingHost>();
        auto times = std::make_shared<std::vector<double>>();
        host->invokeRepeating("tick", [times] { times->push_back(Time::time()); }, 0.1f, 0.1f);
        runTo(2.0, s);
        size_t within = 0;
        for (double t : *times)
            if (t <= 2.0 + 1e-5) ++within;
        EXPECT_EQ(within, 20u) << stepName(s);
        ASSERT_FALSE(times->empty());
        EXPECT_NEAR(times->at(0), 0.1, 1e-6) << stepName(s);
        for (size_t i = 1; i < times->size(); ++i) EXPECT_NEAR(times->at(i) - times->at(i - 1), 0.1, 1e-6);
    }
}

TEST_F(TimingTest, RoutinesAndDelayedCallsDueInOneStepRunInDeadlineOrder) {
    auto* host = GameObject::create("host")->addComponent<TimingHost>();
    auto order = std::make_shared<std::vector<std::string>>();
    auto a = std::make_shared<std::vector<double>>();
    host->invoke("late", [order] { order->push_back("call@" + std::to_string(Time::time()).substr(0, 4)); }, 0.25f);
    host->startRoutine(waitChain(a, 3, 0.1f));
    host->invoke("early", [order] { order->push_back("call@" + std::to_string(Time::time()).substr(0, 4)); }, 0.05f);
    Engine::step(1.0f);
    EXPECT_EQ(*order, (std::vector<std::string>{"call@0.05", "call@0.25"}));
    ASSERT_EQ(a->size(), 3u);
    EXPECT_NEAR(a->at(0), 0.1, 1e-6);
    EXPECT_NEAR(a->at(2), 0.3, 1e-6);
    EXPECT_DOUBLE_EQ(Time::time(), 1.0);  // back at the frame's end after the deadlines
}

TEST_F(TimingTest, NextDeadlineAndAdvanceUntilIdle) {
    EXPECT_EQ(Engine::nextDeadline(), std::numeric_limits<double>::infinity());
    auto* host = GameObject::create("host")->addComponent<TimingHost>();
    auto ends = std::make_shared<std::vector<double>>();
    host->startRoutine(waitChain(ends, 3, 0.4f));
    EXPECT_NEAR(Engine::nextDeadline(), 0.4, 1e-6);
    int frames = Engine::advanceUntilIdle(0.5);
    EXPECT_GE(frames, 1);
    EXPECT_EQ(ends->size(), 1u);  // the next deadline (0.8) lies past the limit
    EXPECT_NEAR(Time::time(), 0.4, 1e-6);
    EXPECT_NEAR(Engine::nextDeadline(), 0.8, 1e-6);
    Engine::advanceUntilIdle(10);
    EXPECT_EQ(ends->size(), 3u);
    EXPECT_NEAR(Time::time(), 1.2, 1e-5);  // stopped at the last deadline, not at the limit
    EXPECT_EQ(Engine::nextDeadline(), std::numeric_limits<double>::infinity());
}

TEST_F(TimingTest, AdvanceUntilIdleSettlesConditionWaitsWithZeroLengthFrames) {
    auto flag = std::make_shared<bool>(false);
    auto seen = std::make_shared<double>(-1);
    auto* host = GameObject::create("host")->addComponent<TimingHost>();
    host->invoke("set", [flag] { *flag = true; }, 0.3f);
    struct W {
        static Routine run(std::shared_ptr<bool> f, std::shared_ptr<double> at) {
            auto set = WaitUntil([f] { return *f; });
            co_await set;
            *at = Time::time();
        }
    };
    host->startRoutine(W::run(flag, seen));
    Engine::advanceUntilIdle(5);
    EXPECT_NEAR(*seen, 0.3, 1e-6);
    EXPECT_NEAR(Time::time(), 0.3, 1e-6);
}

namespace {
Routine waitFlag(std::shared_ptr<bool> flag, std::shared_ptr<double> at) {
    auto set = WaitUntil([flag] { return *flag; });
    co_await set;
    *at = Time::time();
}
Routine waitBroken() {
    auto broken = WaitUntil([]() -> bool { throw std::runtime_error("condition broke"); });
    try {
        co_await broken;
    } catch (const std::exception&) {
    }
    co_await WaitForSeconds(5);
}
Routine pollFrames(std::shared_ptr<int> frames) {
    for (;;) {
        co_await NextFrame();
        ++*frames;
    }
}
}  // namespace

// Inside one long frame a condition is checked again after each deadline, whatever became
// of the other waits begun before it: the frame keeps no stale count of condition waits.
TEST_F(TimingTest, AConditionIsRecheckedAtEachDeadlineWhateverBecameOfOtherWaits) {
    struct Other {
        std::shared_ptr<bool> flag = std::make_shared<bool>(false);
        std::shared_ptr<double> at = std::make_shared<double>(-1);
        std::shared_ptr<int> frames = std::make_shared<int>(0);
        TimingHost* host = nullptr;
        RoutineHandle handle;
    };
    struct Case {
        const char* name;
        std::function<void(Other&)> before;  // runs frames of its own before the long one
    };
    const std::vector<Case> cases = {
        {"no other wait", [](Other&) {}},
        {"another condition stopped",
         [](Other& o) {
             o.handle = o.host->startRoutine(waitFlag(o.flag, o.at));
             Engine::step(0.01f);
             o.handle.stop();
         }},
        {"another condition met a frame before",
         [](Other& o) {
             o.handle = o.host->startRoutine(waitFlag(o.flag, o.at));
             Engine::step(0.01f);
             *o.flag = true;
             Engine::step(0.01f);
         }},
        {"another condition met at an earlier deadline of the frame",
         [](Other& o) {
             o.handle = o.host->startRoutine(waitFlag(o.flag, o.at));
             auto flag = o.flag;
             o.host->invoke("other", [flag] { *flag = true; }, 0.1f);
         }},
        {"another condition's object destroyed",
         [](Other& o) {
             o.handle = o.host->startRoutine(waitFlag(o.flag, o.at));
             Engine::step(0.01f);
             destroy(o.host->gameObject());
             Engine::step(0.01f);
         }},
        {"another condition's object deactivated",
         [](Other& o) {
             o.handle = o.host->startRoutine(waitFlag(o.flag, o.at));
             o.host->gameObject()->setActive(false);
         }},
        {"another condition threw", [](Other& o) {
             o.handle = o.host->startRoutine(waitBroken());
             Engine::step(0.01f);
         }},
        {"another routine polling each frame",
         [](Other& o) {
             o.handle = o.host->startRoutine(pollFrames(o.frames));
             Engine::step(0.01f);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::resetForTests();
        Other other;
        other.host = GameObject::create("other")->addComponent<TimingHost>();
        c.before(other);
        auto* host = GameObject::create("host")->addComponent<TimingHost>();
        auto flag = std::make_shared<bool>(false);
        auto at = std::make_shared<double>(-1);
        host->startRoutine(waitFlag(flag, at));
        const double due = Time::time() + 0.25;
        host->invoke("set", [flag] { *flag = true; }, 0.25f);
        Engine::step(1.0f);
        EXPECT_EQ(*at, due);
    }
}

namespace {
struct Met {
    std::vector<std::string> log;
    bool first = false, second = false;
};
// Waits for the first flag, then for the next frame or for the second flag, logging each end.
Routine waitMet(std::shared_ptr<Met> m, std::string name, bool thenSecond) {
    auto first = WaitUntil([m] { return m->first; });
    co_await first;
    m->log.push_back(name + " met at " + std::to_string(Time::time()));
    if (thenSecond) {
        auto second = WaitUntil([m] { return m->second; });
        co_await second;
        m->log.push_back(name + " second at " + std::to_string(Time::time()));
    } else {
        co_await NextFrame();
        m->log.push_back(name + " next frame");
    }
}
Routine pollMet(std::shared_ptr<Met> m, int frames) {
    for (int i = 0; i < frames; ++i) {
        m->log.push_back("poll");
        co_await NextFrame();
    }
}
}  // namespace

// The recheck after a deadline resumes the conditions that hold, in their order; a condition
// wait begun there is first checked at the next recheck (the frame's end here), and the
// waits the rechecked routines go back to keep those routines' places in the next walk.
TEST_F(TimingTest, ARecheckResumesTheConditionsThatHoldAndKeepsThePlacesOfTheFramesWaiters) {
    auto m = std::make_shared<Met>();
    auto* host = GameObject::create("host")->addComponent<TimingHost>();
    host->startRoutine(waitMet(m, "A", false));
    host->startRoutine(pollMet(m, 3));
    host->startRoutine(waitMet(m, "C", true));
    auto unmet = host->startRoutine(waitMet(m, "D", false));
    host->invoke("set", [m] { m->first = m->second = true; }, 0.25f);
    host->invoke("stop D", [unmet]() mutable { unmet.stop(); }, 0.1f);
    const double t0 = Time::time();
    Engine::step(1.0f);
    m->log.push_back("|");
    Engine::step(0.01f);
    EXPECT_EQ(m->log, (std::vector<std::string>{"poll", "poll", "A met at " + std::to_string(t0 + 0.25),
                                                "C met at " + std::to_string(t0 + 0.25),
                                                "C second at " + std::to_string(t0 + 1.0), "|", "A next frame",
                                                "poll"}));
    EXPECT_TRUE(unmet.isDone());
    EXPECT_EQ(Engine::runningRoutines(), 1u);  // the poll's last frame
}

// A routine that polls each frame for an animation's end (as a falling die waits for its
// clip) is reached by an idle run: the end is a deadline, and the poll is not mistaken
// for work that zero-length frames settle.
TEST_F(TimingTest, AdvanceUntilIdleReachesAnAnimationsEndThatARoutinePollsFor) {
    auto* host = GameObject::create("host")->addComponent<TimingHost>();
    auto* anim = host->gameObject()->addComponent<Animation>();
    anim->addClip(AnimationClip::create("fall", 0.7f), "fall");
    Engine::step(0.1f);
    auto seen = std::make_shared<double>(-1);
    struct W {
        static Routine run(Ref<Animation> a, std::shared_ptr<double> at) {
            do {
                co_await NextFrame{};
            } while (a && a->isPlaying());
            *at = Time::time();
        }
    };
    ASSERT_TRUE(anim->play("fall"));
    host->startRoutine(W::run(Ref<Animation>(anim), seen));
    const int frames = Engine::advanceUntilIdle(10);
    EXPECT_NEAR(*seen, 0.8, 1e-6);
    EXPECT_LT(frames, 10) << "a poll is no progress for zero-length frames";
    EXPECT_EQ(Engine::nextDeadline(), std::numeric_limits<double>::infinity());
}

// The idle run's frames end on the deadline itself, not where a float step would (here
// at a battle speed whose frames of unscaled time no float gives exactly): after a chain
// of waits the clock reads the last one's deadline.
TEST_F(TimingTest, AdvanceUntilIdleEndsItsFramesOnTheDeadlines) {
    Engine::step(0.123457f);
    Time::setTimeScale(0.7f);
    const double start = Time::time();
    auto* host = GameObject::create("host")->addComponent<TimingHost>();
    auto ends = std::make_shared<std::vector<double>>();
    host->startRoutine(waitChain(ends, 5, 0.3f));
    Engine::advanceUntilIdle(10);
    ASSERT_EQ(ends->size(), 5u);
    double due = start;
    for (int i = 0; i < 5; ++i) due += static_cast<double>(0.3f);
    EXPECT_EQ(ends->back(), due);
    EXPECT_NEAR(Time::time(), due, 1e-12);
    Time::setTimeScale(1.0f);
}

TEST_F(TimingTest, ABadStepIsRefusedAndLogged) {
    Engine::step(0.1f);
    double before = Time::time();
    int64_t frames = Time::frameCount();
    const float inf = std::numeric_limits<float>::infinity();
    // Each bad value as the step, as its real time, and as both.
    for (float bad : {std::nanf(""), -std::nanf(""), -0.1f, -std::numeric_limits<float>::denorm_min(), inf, -inf})
        for (int where = 0; where < 3; ++where) {
            logs.clear();
            Engine::step(where == 1 ? 0.1f : bad, where == 0 ? 0.1f : bad);
            EXPECT_TRUE(logs.contains("refused", LogLevel::Error)) << bad << " at " << where;
        }
    EXPECT_EQ(Time::time(), before);
    EXPECT_EQ(Time::frameCount(), frames);
    Engine::step(0.1f);
    EXPECT_EQ(Time::frameCount(), frames + 1);
    // Zero (of either sign) and the longest float are steps.
    logs.clear();
    Engine::step(0.0f, -0.0f);
    const double realBefore = Time::realtimeSinceStartup();
    Engine::step(-0.0f, std::numeric_limits<float>::max());
    EXPECT_EQ(Time::frameCount(), frames + 3);
    EXPECT_FALSE(logs.contains("refused")) << logs.dump();
    EXPECT_DOUBLE_EQ(Time::realtimeSinceStartup(), realBefore + static_cast<double>(std::numeric_limits<float>::max()));
}

TEST_F(TimingTest, TheClockCanFollowGameTime) {
    Clock::followGameTime(1'700'000'000'000, 540);
    EXPECT_EQ(Clock::utcNowMs(), 1'700'000'000'000);
    EXPECT_EQ(Clock::localOffsetMinutes(), 540);
    Engine::step(1.5f);
    EXPECT_EQ(Clock::utcNowMs(), 1'700'000'001'500);
    auto* host = GameObject::create("host")->addComponent<TimingHost>();
    auto seen = std::make_shared<int64_t>(0);
    host->invoke("at", [seen] { *seen = Clock::utcNowMs(); }, 0.25f);
    Engine::step(1.0f);
    EXPECT_EQ(*seen, 1'700'000'001'750);  // the call reads the clock at its own deadline
    Clock::useSystem();
    EXPECT_FALSE(Clock::followsGameTime());
    EXPECT_GT(Clock::utcNowMs(), 1'700'000'000'000);
}

// --- lifetime and error faults ------------------------------------------------------

namespace {

class Counter : public Behaviour {
public:
    int updates = 0;
    void update() override { ++updates; }
};

class Loader : public Behaviour {
public:
    void update() override { SceneManager::loadSceneImmediately("Next"); }
};

class Adopter : public Behaviour {
public:
    Transform* heir = nullptr;
    void onDestroy() override {
        // Hands its children on as it goes.
        std::vector<Transform*> kids = transform()->children();
        for (Transform* k : kids) k->setParent(heir);
    }
};

}  // namespace

TEST_F(TimingTest, ASceneLoadAskedForInsideAFrameWaitsForTheActivationStep) {
    SceneManager::registerScene("Next", [](const Scene&) { GameObject::create("fresh"); });
    GameObject::create("loader")->addComponent<Loader>();
    auto* later = GameObject::create("later")->addComponent<Counter>();
    Ref<Counter> laterRef(later);
    Engine::step(0.1f);  // start
    Engine::step(0.1f);  // the loader asks; the later component is still walked safely
    EXPECT_EQ(SceneManager::activeScene().name, "Next");
    EXPECT_FALSE(laterRef);
    EXPECT_NE(GameObject::find("fresh"), nullptr);
    EXPECT_EQ(logs.countLevel(LogLevel::Exception), 0) << logs.dump();
}

TEST_F(TimingTest, ReParentingIntoOrOutOfADestroyedTreeIsRefused) {
    auto* heirObject = GameObject::create("heir");
    auto* doomed = GameObject::create("doomed");
    GameObject::create("child", doomed->transform());
    doomed->addComponent<Adopter>()->heir = heirObject->transform();
    destroy(doomed);
    Engine::step(0.1f);
    EXPECT_EQ(heirObject->transform()->childCount(), 0);  // no freed child left behind
    EXPECT_TRUE(logs.contains("destroyed", LogLevel::Error));
    EXPECT_EQ(GameObject::find("child"), nullptr);

    auto* gone = GameObject::create("gone");
    auto* mover = GameObject::create("mover");
    destroy(gone);
    mover->transform()->setParent(gone->transform());
    EXPECT_EQ(mover->transform()->parent(), nullptr);
    Engine::step(0.1f);
    EXPECT_NE(GameObject::find("mover"), nullptr);
}

TEST_F(TimingTest, AThrowingSceneLoadedHandlerIsLoggedAndLaterStepsRun) {
    SceneManager::registerScene("Next", [](const Scene&) {});
    int second = 0;
    SceneManager::sceneLoaded() += [](const Scene&, LoadSceneMode) { throw std::runtime_error("listener broke"); };
    SceneManager::sceneLoaded() += [&](const Scene&, LoadSceneMode) { ++second; };
    SceneManager::loadScene("Next");
    Engine::step(0.1f);
    EXPECT_TRUE(logs.contains("listener broke", LogLevel::Exception));
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(Engine::inStep());
    int64_t frames = Time::frameCount();
    Engine::step(0.1f);
    EXPECT_EQ(Time::frameCount(), frames + 1);
    EXPECT_FALSE(logs.contains("inside a frame"));
}

namespace {
int plainCalls = 0;
void plainFunction() { ++plainCalls; }
void throwingFunction() { throw std::runtime_error("plain function broke"); }
}  // namespace

TEST_F(TimingTest, AGuardedCallRunsEveryKindOfCallableAndLogsWhatItThrows) {
    int calls = 0;
    auto lambda = [&calls] { ++calls; };
    const auto constLambda = [&calls] { calls += 10; };
    std::function<void()> function = [&calls] { calls += 100; };
    Engine::guarded("lvalue lambda", lambda);
    Engine::guarded("const lambda", constLambda);
    Engine::guarded("function", function);
    Engine::guarded("temporary", [&calls, more = 1000] { calls += more; });
    Engine::guarded("mutable", [&calls, n = 0]() mutable { calls += ++n * 10000; });
    Engine::guarded("pointer", &plainFunction);
    EXPECT_EQ(calls, 11111);
    EXPECT_EQ(plainCalls, 1);
    EXPECT_FALSE(logs.contains("Exception"));

    // What each throws is logged under its name; the next call runs all the same.
    Engine::guarded("a lambda", [] { throw std::runtime_error("lambda broke"); });
    Engine::guarded("an odd throw", [] { throw 7; });
    Engine::guarded("a function", std::function<void()>([] { throw std::logic_error("function broke"); }));
    Engine::guarded("a pointer", &throwingFunction);
    Engine::guarded("after", lambda);
    EXPECT_TRUE(logs.contains("Exception in a lambda: lambda broke", LogLevel::Exception));
    EXPECT_TRUE(logs.contains("Exception in an odd throw", LogLevel::Exception));
    EXPECT_TRUE(logs.contains("Exception in a function: function broke", LogLevel::Exception));
    EXPECT_TRUE(logs.contains("Exception in a pointer: plain function broke", LogLevel::Exception));
    EXPECT_EQ(calls, 11112);
}

TEST_F(TimingTest, AnEventHandlerThatUnsubscribesItselfKeepsItsClosureForTheCall) {
    Event<int> ev;
    auto text = std::make_shared<std::string>("still here");
    std::string seen;
    EventToken token = 0;
    token = ev.subscribe([&ev, &token, &seen, text](int) {
        ev.unsubscribe(token);
        seen = *text;  // reads its own capture after the removal
    });
    ev.invoke(1);
    EXPECT_EQ(seen, "still here");
    EXPECT_TRUE(ev.empty());
    std::string cleared;
    ev.subscribe([&ev, &cleared, text](int) {
        ev.clear();
        cleared = *text;
    });
    ev.invoke(2);
    EXPECT_EQ(cleared, "still here");
}

namespace {

// Two routines rather than one with a branch: clang 14 crashes splitting a coroutine
// that awaits in both arms of an if with a try in one of them.
Routine throwingConditionCaught(std::shared_ptr<std::string> out) {
    auto broken = WaitUntil([]() -> bool { throw std::runtime_error("condition broke"); });
    try {
        co_await broken;
        *out = "resumed as success";
    } catch (const std::exception& e) {
        *out = std::string("caught ") + e.what();
    }
}

Routine throwingConditionUncaught(std::shared_ptr<std::string> out) {
    auto broken = WaitUntil([]() -> bool { throw std::runtime_error("condition broke"); });
    co_await broken;
    *out = "resumed as success";
}

Routine awaitIt(RoutineHandle other, std::shared_ptr<std::string> out) {
    try {
        co_await other;
        *out = "finished";
    } catch (const std::exception& e) {
        *out = std::string("caught ") + e.what();
    }
}

Routine failAtEndOfFrame() {
    co_await WaitForEndOfFrame();
    throw std::runtime_error("late failure");
}

Routine failLater() {
    co_await WaitForSeconds(0.1f);
    throw std::runtime_error("late failure");
}

}  // namespace

TEST_F(TimingTest, AThrowingConditionReachesTheRoutineAndItsAwaiter) {
    auto* host = GameObject::create("host")->addComponent<TimingHost>();
    auto inside = std::make_shared<std::string>();
    host->startRoutine(throwingConditionCaught(inside));
    Engine::step(0.1f);
    EXPECT_EQ(*inside, "caught condition broke");

    auto unused = std::make_shared<std::string>();
    auto outer = std::make_shared<std::string>();
    auto failing = host->startRoutine(throwingConditionUncaught(unused));
    host->startRoutine(awaitIt(failing, outer));
    Engine::step(0.1f);
    Engine::step(0.1f);
    EXPECT_TRUE(failing.failed());
    EXPECT_EQ(*unused, "");
    EXPECT_EQ(*outer, "caught condition broke");
    EXPECT_EQ(logs.countLevel(LogLevel::Exception), 0) << logs.dump();
}

TEST_F(TimingTest, AFailureWhoseLastAwaiterWasStoppedIsStillLogged) {
    auto* host = GameObject::create("host")->addComponent<TimingHost>();
    auto* waiterObject = GameObject::create("waiter");
    auto* waiterHost = waiterObject->addComponent<TimingHost>();
    auto failing = host->startRoutine(failLater());
    auto out = std::make_shared<std::string>();
    waiterHost->startRoutine(awaitIt(failing, out));
    // The failure and the awaiter's stop come in one frame, before the awaiter resumes.
    struct Stopper : Behaviour {
        GameObject* target = nullptr;
        void lateUpdate() override {
            if (target) target->setActive(false);
            target = nullptr;
        }
    };
    auto* stopper = GameObject::create("stopper")->addComponent<Stopper>();
    Engine::step(0.01f);
    stopper->target = waiterObject;
    Engine::step(0.2f);
    EXPECT_TRUE(failing.failed());
    EXPECT_EQ(*out, "caught late failure");  // resumed at the failure, in the same step
    logs.clear();

    // Now the failure comes at the end of a frame and the awaiter is stopped before it
    // could resume: nobody would see the failure unless it is logged.
    waiterObject->setActive(true);
    auto failing2 = host->startRoutine(failAtEndOfFrame());
    auto out2 = std::make_shared<std::string>();
    auto waiter = waiterHost->startRoutine(awaitIt(failing2, out2));
    Engine::step(0.1f);
    EXPECT_TRUE(failing2.failed());
    EXPECT_FALSE(logs.contains("late failure")) << logs.dump();
    waiterObject->setActive(false);
    EXPECT_TRUE(waiter.isDone());
    EXPECT_TRUE(logs.contains("late failure", LogLevel::Exception)) << logs.dump();
    EXPECT_EQ(*out2, "");
}

TEST_F(TimingTest, SleepingRoutinesAreNotWalkedAndDeactivationStopsOnlyItsOwn) {
    auto* far = GameObject::create("far")->addComponent<TimingHost>();
    std::vector<RoutineHandle> sleepers;
    auto sink = std::make_shared<std::vector<double>>();
    for (int i = 0; i < 200; ++i) sleepers.push_back(far->startRoutine(waitChain(sink, 1, 1000.0f)));
    auto* mine = GameObject::create("mine");
    auto own = mine->addComponent<TimingHost>()->startRoutine(waitChain(sink, 1, 1000.0f));
    EXPECT_EQ(Engine::runningRoutines(), 201u);
    mine->setActive(false);
    EXPECT_TRUE(own.isDone());
    EXPECT_EQ(Engine::runningRoutines(), 200u);
    for (auto& s : sleepers) EXPECT_FALSE(s.isDone());
    Engine::step(0.1f);
    EXPECT_TRUE(sink->empty());
}

// --- random streams -------------------------------------------------------------------

TEST_F(TimingTest, PresentationDrawsLeaveTheRulesStreamAlone) {
    std::vector<int> plain, mixed;
    Random::resetForTests(7);
    for (int i = 0; i < 20; ++i) plain.push_back(Random::range(0, 1000));
    Random::resetForTests(7);
    for (int i = 0; i < 20; ++i) {
        Random::presentation().value();  // a pitch pick between rule draws
        mixed.push_back(Random::range(0, 1000));
    }
    EXPECT_EQ(plain, mixed);
    EXPECT_EQ(Random::draws(), 20u);
    EXPECT_EQ(Random::presentation().draws(), 20u);
    Random::script({3});
    Random::presentation().range(0, 1000);  // does not take the rules' forced value
    EXPECT_EQ(Random::scriptedLeft(), 1u);
    EXPECT_EQ(Random::range(0, 10), 3);
}

TEST_F(TimingTest, TheStateOfBothStreamsSavesAsTextAndRestores) {
    Random::resetForTests(99);
    Random::range(0, 10);
    Random::presentation().value();
    std::string saved = Random::saveState();
    std::vector<float> first;
    for (int i = 0; i < 5; ++i) first.push_back(Random::value() + 10 * Random::presentation().value());
    uint64_t draws = Random::draws();
    ASSERT_TRUE(Random::restoreState(saved));
    EXPECT_EQ(Random::draws(), draws - 5);
    std::vector<float> again;
    for (int i = 0; i < 5; ++i) again.push_back(Random::value() + 10 * Random::presentation().value());
    EXPECT_EQ(first, again);

    // Unreadable texts change nothing.
    std::string now = Random::saveState();
    for (const std::string& bad : {std::string(), saved.substr(0, saved.size() / 2), std::string("rules 1 2 3\n"),
                                   saved + "more\n", "presentation" + saved.substr(5)}) {
        logs.clear();
        EXPECT_FALSE(Random::restoreState(bad));
        EXPECT_TRUE(logs.contains("random state", LogLevel::Error));
        EXPECT_EQ(Random::saveState(), now);
    }
}

TEST_F(TimingTest, StuckTimeSourceCannotHoldTheFrame) {
    // A source that keeps reporting the same due moment, however far it is moved.
    int advances = 0;
    Engine::TimeSource stuck;
    stuck.nextDue = [] { return 0.5; };
    stuck.advanceTo = [&advances](double) { ++advances; };
    int id = Engine::addTimeSource(std::move(stuck));
    int later = 0;
    auto* go = GameObject::create("later");
    go->addComponent<TimingHost>()->invoke("later", [&later] { ++later; }, 0.75f);
    step(1, 1.0f);
    Engine::removeTimeSource(id);
    EXPECT_EQ(logs.count("deadlines in one frame"), 1) << logs.dump();
    EXPECT_GT(advances, 1);
    EXPECT_LE(advances, 1000002);  // the loop stopped at its cap, then the frame's end
    EXPECT_DOUBLE_EQ(Time::time(), 1.0);  // the frame still ended
    step(1, 1.0f);
    EXPECT_EQ(later, 1);  // the waiting call runs by the next frame
    EXPECT_EQ(logs.count("deadlines in one frame"), 1);
}

// The frame walks its hooks and time sources over a copy it makes again only after a change.
TEST_F(TimingTest, HooksChangedInsideAPhaseTakeEffectFromTheNextWalk) {
    std::vector<std::string> calls;
    int removed = Engine::addFrameHook(FramePhase::Input, [&calls] { calls.push_back("removed"); });
    int added = 0;
    int changer = Engine::addFrameHook(FramePhase::Input, [&] {
        calls.push_back("changer");
        if (added) return;
        Engine::removeFrameHook(removed);
        added = Engine::addFrameHook(FramePhase::Input, [&calls] { calls.push_back("added"); });
    });
    // Moved in front of the changer: it was there when the walk began, so it still runs.
    Engine::removeFrameHook(removed);
    removed = Engine::addFrameHook(FramePhase::Input, [&calls] { calls.push_back("removed"); });
    Engine::step(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"changer", "removed"}));
    calls.clear();
    Engine::step(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"changer", "added"}));
    Engine::removeFrameHook(changer);
    Engine::removeFrameHook(added);
    calls.clear();
    Engine::step(0.1f);
    EXPECT_TRUE(calls.empty());
}

// Each phase walks a copy of its own hooks, made again after a change: a hook added or
// removed inside one phase's walk is seen by a later phase of the same frame, and by its own
// and the earlier phases from the next frame on; no phase runs another's hooks.
TEST_F(TimingTest, AHookChangedInOnePhaseIsSeenByEveryPhaseFromItsNextWalk) {
    const FramePhase phases[] = {FramePhase::Input, FramePhase::Tweens, FramePhase::EndOfFrame};
    const char* const names[] = {"input", "tweens", "end"};
    // A phase with no hook of its own (but the added or removed one) is passed over while it
    // stays empty: it must still see the hook from its next walk, and stop calling it.
    for (bool toHasOwn : {true, false})
        for (bool adding : {true, false})
            for (int from = 0; from < 3; ++from)
                for (int to = 0; to < 3; ++to) {
                    if (!toHasOwn && to == from) continue;  // the changer's own phase is never empty
                    SCOPED_TRACE(std::string(adding ? "added" : "removed") + " in " + names[from] + ", for " + names[to] +
                                 (toHasOwn ? "" : " (which has no other hook)"));
                    std::vector<std::string> calls;
                    std::vector<int> ids;
                    for (int p = 0; p < 3; ++p)
                        if (toHasOwn || p != to)
                            ids.push_back(Engine::addFrameHook(phases[p], [&calls, n = names[p]] { calls.push_back(n); }));
                    int victim = adding ? 0 : Engine::addFrameHook(phases[to], [&calls] { calls.push_back("victim"); });
                    int added = 0;
                    int changes = 0;
                    // Acts in the second frame, when every phase has walked (and copied) its hooks once.
                    ids.push_back(Engine::addFrameHook(phases[from], [&] {
                        if (++changes != 2) return;
                        if (adding)
                            added = Engine::addFrameHook(phases[to], [&calls] { calls.push_back("added"); });
                        else
                            Engine::removeFrameHook(victim);
                    }));
                    // Frames one to three: before, during and after the change.
                    std::vector<std::string> expected[3];
                    for (int f = 0; f < 3; ++f)
                        for (int p = 0; p < 3; ++p) {
                            if (toHasOwn || p != to) expected[f].push_back(names[p]);
                            if (p != to) continue;
                            // Seen in the frame of the change only by a phase after the changer's.
                            const bool changed = f == 2 || (f == 1 && to > from);
                            if (adding && changed) expected[f].push_back("added");
                            if (!adding && !changed) expected[f].push_back("victim");
                        }
                    for (int f = 0; f < 3; ++f) {
                        calls.clear();
                        Engine::step(0.1f);
                        EXPECT_EQ(calls, expected[f]) << "frame " << f + 1;
                    }
                    for (int id : ids) Engine::removeFrameHook(id);
                    Engine::removeFrameHook(adding ? added : victim);
                    calls.clear();
                    Engine::step(0.1f);
                    EXPECT_TRUE(calls.empty());
                }
}

// An idle run's frame to a deadline ends on it on every clock, whatever the time scale,
// though no float step is that long: from the frame's first phase on, before any deadline
// sets the clocks, and in the frame's span.
TEST_F(TimingTest, AFrameToADeadlineEndsExactlyOnItOnEveryClockAndItsSpanSaysSo) {
    const double seconds = 1.0 / 3;
    ASSERT_NE(static_cast<double>(static_cast<float>(seconds)), seconds);
    for (float scale : {1.0f, 0.5f, 2.0f}) {
        SCOPED_TRACE(testing::Message() << "time scale " << scale);
        Time::setTimeScale(scale);
        Engine::step(0.1f);
        const double game0 = Time::time(), unscaled0 = Time::unscaledTime(), real0 = Time::realtimeSinceStartup();
        bool ended = false;
        std::vector<Engine::FrameSpan> inside;  // the span of the frame that moved, at its end
        std::vector<double> clocks, atInput;
        int hook = Engine::addFrameHook(FramePhase::Input, [&] {
            const auto& span = Engine::frameSpan();
            if (span.unscaled1 != span.unscaled0)
                atInput = {Time::time(), Time::unscaledTime(), Time::realtimeSinceStartup(), span.game1, span.unscaled1,
                           span.real1};
        });
        Engine::TimeSource source;
        source.idleSeconds = [&] { return ended ? std::numeric_limits<double>::infinity() : seconds; };
        source.advanceTo = [&](double f) {
            const auto& span = Engine::frameSpan();
            if (f < 1.0 || span.unscaled1 == span.unscaled0) return;
            ended = true;
            inside.push_back(span);
            clocks = {Time::time(), Time::unscaledTime(), Time::realtimeSinceStartup()};
        };
        int id = Engine::addTimeSource(std::move(source));
        Engine::advanceUntilIdle(1.0);
        Engine::removeTimeSource(id);
        Engine::removeFrameHook(hook);
        ASSERT_EQ(inside.size(), 1u);
        const double game1 = game0 + seconds * static_cast<double>(scale);
        EXPECT_EQ(atInput, (std::vector<double>{game1, unscaled0 + seconds, real0 + seconds, game1, unscaled0 + seconds,
                                                real0 + seconds}));
        EXPECT_EQ(Time::time(), game1);
        EXPECT_EQ(Time::unscaledTime(), unscaled0 + seconds);
        EXPECT_EQ(Time::realtimeSinceStartup(), real0 + seconds);
        EXPECT_EQ(clocks, (std::vector<double>{game1, unscaled0 + seconds, real0 + seconds}));
        const Engine::FrameSpan& span = inside[0];
        EXPECT_EQ(span.game0, game0);
        EXPECT_EQ(span.game1, game1);
        EXPECT_EQ(span.unscaled0, unscaled0);
        EXPECT_EQ(span.unscaled1, unscaled0 + seconds);
        EXPECT_EQ(span.real0, real0);
        EXPECT_EQ(span.real1, real0 + seconds);
    }
    Time::setTimeScale(1.0f);
}

// A hook that throws is logged and the frame goes on: the phase's later hooks run, in the
// frame that copies the phase's hooks and in the next, which walks that copy as it is (or,
// for a phase's lone hook, calls it without a walk); the frame after runs it again.
TEST_F(TimingTest, AHookThatThrowsIsLoggedAndThePhaseGoesOn) {
    const FramePhase phases[] = {FramePhase::Input, FramePhase::Tweens, FramePhase::EndOfFrame};
    for (FramePhase phase : phases)
        for (bool standard : {true, false})
            for (bool alone : {false, true}) {
            SCOPED_TRACE(testing::Message() << "phase " << static_cast<int>(phase) << (standard ? ", std::exception" : ", other")
                                            << (alone ? ", alone" : ""));
            std::vector<std::string> calls;
            std::vector<int> ids;
            if (!alone) ids.push_back(Engine::addFrameHook(phase, [&calls] { calls.push_back("before"); }));
            ids.push_back(Engine::addFrameHook(phase, [&calls, standard] {
                calls.push_back("thrower");
                if (standard) throw std::runtime_error("hook broke");
                throw 7;
            }));
            if (!alone) ids.push_back(Engine::addFrameHook(phase, [&calls] { calls.push_back("after"); }));
            const std::vector<std::string> expected =
                alone ? std::vector<std::string>{"thrower"} : std::vector<std::string>{"before", "thrower", "after"};
            for (int frame = 1; frame <= 3; ++frame) {
                calls.clear();
                logs.clear();
                Engine::step(0.1f);
                EXPECT_EQ(calls, expected) << "frame " << frame;
                EXPECT_EQ(logs.count(standard ? "Exception in frame hook: hook broke" : "Exception in frame hook",
                                     LogLevel::Exception),
                          1)
                    << "frame " << frame << logs.dump();
            }
            for (int id : ids) Engine::removeFrameHook(id);
            calls.clear();
            Engine::step(0.1f);
            EXPECT_TRUE(calls.empty());
            }
}

TEST_F(TimingTest, ARemovedHookOrTimeSourceLetsGoOfWhatItHoldsAtOnce) {
    auto held = std::make_shared<int>(0);
    int hook = Engine::addFrameHook(FramePhase::EndOfFrame, [held] { ++*held; });
    Engine::TimeSource source;
    source.advanceTo = [held](double) {};
    int id = Engine::addTimeSource(std::move(source));
    Engine::step(0.1f);  // both walked: the walks' copies hold them too
    EXPECT_EQ(*held, 1);
    Engine::removeFrameHook(hook);
    Engine::removeTimeSource(id);
    EXPECT_EQ(held.use_count(), 1);
    // Removed while its own walk runs: let go when the walk ends.
    int self = 0;
    self = Engine::addFrameHook(FramePhase::EndOfFrame, [held, &self] { Engine::removeFrameHook(self); });
    EXPECT_EQ(held.use_count(), 2);
    Engine::step(0.1f);
    EXPECT_EQ(held.use_count(), 1);
}

TEST_F(TimingTest, ATimeSourceAskingForTheNextDeadlineInsideItsAdvanceSeesEverySource) {
    // The nested walk (the engine's next deadline, asked for inside a source's advance) has
    // a copy of its own, with a source added a moment before.
    std::vector<double> seen;
    Engine::TimeSource later;
    later.idleSeconds = [] { return 2.0; };
    int laterId = 0;
    Engine::TimeSource asker;
    asker.advanceTo = [&](double f) {
        if (f < 1.0) return;
        if (!laterId) laterId = Engine::addTimeSource(later);
        seen.push_back(Engine::nextDeadline() - Time::time());
    };
    int askerId = Engine::addTimeSource(std::move(asker));
    Engine::step(0.5f);
    Engine::step(0.5f);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[0], 2.0, 1e-9);
    EXPECT_NEAR(seen[1], 2.0, 1e-9);
    Engine::removeTimeSource(askerId);
    Engine::removeTimeSource(laterId);
}
