#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"

using namespace engine;
using namespace tween;

namespace {

const std::vector<float> kSteps = {1.0f / 60.0f, 0.1f, 0.5f, 1.0f, 0.0f /* advanceUntilIdle */};

std::string stepName(float s) { return s > 0 ? std::to_string(s) + " s" : "advanceUntilIdle"; }

struct Chain {
    float value = 0;
    std::vector<double> ends;
    bool done = false;
    bool isDone() const { return done; }
};

// Ten 0.1 s tweens, each started by the previous one's completion.
void link(std::shared_ptr<Chain> chain, int left) {
    auto t = to<float>([chain] { return chain->value; }, [chain](const float& v) { chain->value = v; },
                       chain->value + 1, 0.1f);
    t->onComplete([chain, left] {
        chain->ends.push_back(Time::time());
        if (left > 1)
            link(chain, left - 1);
        else
            chain->done = true;
    });
}

void runFor(double seconds, float step) {
    double end = Time::time() + seconds;
    if (step <= 0) {
        Engine::advanceUntilIdle(seconds + 1e-5);
        return;
    }
    while (Time::time() < end - 1e-9) Engine::step(step);
}

class Host : public Behaviour {};

Routine timeout(std::shared_ptr<std::string> winner, std::shared_ptr<Chain> chain, float seconds) {
    co_await WaitForSeconds(seconds);
    if (winner->empty()) *winner = chain->done ? "chain" : "timeout";
}

Routine awaitChain(std::shared_ptr<std::string> winner, std::shared_ptr<Chain> chain, std::shared_ptr<double> at) {
    co_await waitFor(chain);
    *at = Time::time();
    if (winner->empty()) *winner = "chain";
}

}  // namespace

class TweenTimingTest : public qbtest::EngineTest {};

TEST_F(TweenTimingTest, AChainOfTenTweensEndsAtTheSameTimesAtEveryStep) {
    std::vector<double> reference;
    for (float s : kSteps) {
        engine::Engine::resetForTests();
        auto chain = std::make_shared<Chain>();
        link(chain, 10);
        runFor(1.5, s);
        ASSERT_EQ(chain->ends.size(), 10u) << stepName(s);
        EXPECT_FLOAT_EQ(chain->value, 10.0f) << stepName(s);
        EXPECT_NEAR(chain->ends.back(), 1.0, 1e-5) << stepName(s);
        if (reference.empty()) {
            reference = chain->ends;
            continue;
        }
        for (size_t i = 0; i < reference.size(); ++i) EXPECT_NEAR(chain->ends[i], reference[i], 1e-9) << stepName(s);
    }
    for (size_t i = 0; i < reference.size(); ++i) EXPECT_NEAR(reference[i], 0.1 * static_cast<double>(i + 1), 1e-5);
}

TEST_F(TweenTimingTest, ATweenChainRacingATimeoutIsWonByTheSameSideAtEveryStep) {
    for (float limit : {0.95f, 1.05f}) {
        for (float s : kSteps) {
            engine::Engine::resetForTests();
            auto chain = std::make_shared<Chain>();
            auto winner = std::make_shared<std::string>();
            auto at = std::make_shared<double>(-1);
            auto* host = GameObject::create("host")->addComponent<Host>();
            link(chain, 10);
            host->startRoutine(timeout(winner, chain, limit));
            host->startRoutine(awaitChain(winner, chain, at));
            runFor(2.0, s);
            EXPECT_EQ(*winner, limit < 1.0f ? "timeout" : "chain") << "timeout " << limit << ", " << stepName(s);
            // The routine waiting on the chain resumed at the chain's end, in that step.
            EXPECT_NEAR(*at, 1.0, 1e-5) << stepName(s);
        }
    }
}

TEST_F(TweenTimingTest, ATweenMadeAtADeadlineInsideAFrameRunsForTheRestOfIt) {
    auto* host = GameObject::create("host")->addComponent<Host>();
    float value = 0;
    host->invoke("start", [&] { to<float>([&] { return value; }, [&](const float& v) { value = v; }, 1.0f, 1.0f); },
                 0.25f);
    Engine::step(0.5f);
    EXPECT_NEAR(value, 0.25f, 1e-5);  // made at 0.25, a quarter of its second run by 0.5
    EXPECT_DOUBLE_EQ(Time::time(), 0.5);
}

TEST_F(TweenTimingTest, NextDeadlineSeesTheNextTweenEnd) {
    float value = 0;
    to<float>([&] { return value; }, [&](const float& v) { value = v; }, 1.0f, 0.75f);
    Engine::step(0.25f);
    EXPECT_NEAR(Engine::nextDeadline(), 0.75, 1e-6);
    Engine::advanceUntilIdle(5);
    EXPECT_NEAR(Time::time(), 0.75, 1e-6);
    EXPECT_FLOAT_EQ(value, 1.0f);
    EXPECT_EQ(Tweens::activeCount(), 0u);
}

// Within one frame the manager brings every tween to each deadline, and once more to the
// frame's end; a tween already there, paused or complete is passed over. A tween paused
// and played again at deadlines inside the frame runs exactly from the moment it is played,
// and one that ends where the frame ends completes once, at its end.
TEST_F(TweenTimingTest, APausedTweenPlayedAtADeadlineRunsFromThatMomentAtEveryStep) {
    for (float s : {0.5f, 1.0f, 0.0f /* advanceUntilIdle */}) {
        engine::Engine::resetForTests();
        auto* host = GameObject::create("host")->addComponent<Host>();
        float paused = 0, plain = 0;
        std::vector<double> ends;
        auto held = to<float>([&] { return paused; }, [&](const float& v) { paused = v; }, 1.0f, 1.0f);
        held->pause();
        to<float>([&] { return plain; }, [&](const float& v) { plain = v; }, 1.0f, 1.0f)->onComplete([&] {
            ends.push_back(Time::time());
        });
        host->invoke("play", [held] { held->play(); }, 0.25f);
        host->invoke("pause", [held] { held->pause(); }, 0.375f);
        host->invoke("play again", [held] { held->play(); }, 0.5f);
        if (s > 0)
            while (Time::time() < 1.0 - 1e-9) Engine::step(s);
        else
            Engine::advanceUntilIdle(1.0);
        EXPECT_DOUBLE_EQ(Time::time(), 1.0) << stepName(s);
        // Played for 0.125 s, then from 0.5 to 1.0.
        EXPECT_NEAR(paused, 0.625f, 1e-5) << stepName(s);
        EXPECT_FLOAT_EQ(plain, 1.0f) << stepName(s);
        ASSERT_EQ(ends.size(), 1u) << stepName(s);
        EXPECT_NEAR(ends[0], 1.0, 1e-9) << stepName(s);
        EXPECT_TRUE(held->isPlaying()) << stepName(s);
    }
}

// Ended tweens leave the running list in place: the others keep their order, and the ended
// ones' callbacks (and what they hold) are let go.
TEST_F(TweenTimingTest, EndedTweensLeaveTheRunningListInOrderAndLetGoOfTheirCallbacks) {
    std::vector<float> values(6, 0.0f);
    auto held = std::make_shared<int>(0);
    std::vector<std::weak_ptr<Tween>> tweens;
    for (int i = 0; i < 6; ++i) {
        float* v = &values[static_cast<size_t>(i)];
        // The odd ones end after 0.1 s, the even ones after 1 s; all are found by one id.
        auto t = to<float>([v] { return *v; }, [v](const float& x) { *v = x; }, 1.0f, i % 2 ? 0.1f : 1.0f);
        t->setId("row")->onComplete([held] { ++*held; });
        tweens.push_back(t);
    }
    EXPECT_EQ(held.use_count(), 7);
    Engine::step(0.2f);
    EXPECT_EQ(*held, 3);
    EXPECT_EQ(held.use_count(), 4);  // the three ended tweens let go of their callbacks
    const auto found = Tweens::find("row");
    ASSERT_EQ(found.size(), 3u);
    for (size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i], tweens[2 * i].lock()) << i;
    EXPECT_TRUE(Tweens::indexConsistent());
    EXPECT_EQ(Tweens::activeCount(), 3u);
}
