#include "battle/view/DiceTimer.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/QB_Setting.h"
#include "platform/engine/Time.h"
#include "EngineFixture.h"

namespace {

class DiceTimerTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        timer = DiceTimer::build();
        timer->init();
        timer->reset();
    }
    // Steps of 0.1 s of game time.
    void run(float seconds) { step(static_cast<int>(seconds * 10 + 0.5f), 0.1f); }
    float ringAngleZ() const { return timer->GFXContainer->transform()->localEulerAngles().z; }

    DiceTimer* timer = nullptr;
    std::vector<double> ends;  // game time of every end callback
    DiceTimer::Callback record() {
        return [this] { ends.push_back(engine::Time::time()); };
    }
};

TEST_F(DiceTimerTest, TenSecondsCallBackOnceAtTenWithTheBarEmptyAndTheRingHidden) {
    EXPECT_TRUE(timer->gfx0006->activeSelf());
    const double t0 = engine::Time::time();
    timer->start(10, record());
    EXPECT_TRUE(timer->GFXContainer->activeSelf());
    run(5);
    EXPECT_NEAR(timer->getCurrentPercentage(), 0.5f, 1e-4);
    EXPECT_NEAR(ringAngleZ(), 180.0f, 0.1f);  // half of a turn in the negative direction
    run(4.9f);
    EXPECT_TRUE(ends.empty());
    run(0.1f);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_NEAR(ends[0] - t0, 10.0, 1e-6);
    EXPECT_FLOAT_EQ(timer->getCurrentPercentage(), 0.0f);
    EXPECT_FALSE(timer->GFXContainer->activeSelf());
    run(20);
    EXPECT_EQ(ends.size(), 1u);
}

TEST_F(DiceTimerTest, WithoutItsBarTheCountdownStillEndsTheInputOnTimeWithALoggedError) {
    const bool shown = QB_Setting::SHOW_DEBUG_LOG;
    QB_Setting::SHOW_DEBUG_LOG = true;
    timer->progressBar = engine::Ref<gui::UIProgressBar>();
    const double t0 = engine::Time::time();
    timer->start(10, record());
    EXPECT_TRUE(logs.contains("DiceTimer: no progress bar", engine::LogLevel::Error));
    QB_Setting::SHOW_DEBUG_LOG = shown;
    run(9.9f);
    EXPECT_TRUE(ends.empty());
    run(0.1f);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_NEAR(ends[0] - t0, 10.0, 1e-6);
}

TEST_F(DiceTimerTest, StoppedAtFourAndResumedEndsSixRunningSecondsLater) {
    timer->start(10, record());
    run(4);
    timer->stop();
    const float atStop = timer->getCurrentPercentage();
    EXPECT_NEAR(atStop, 0.6f, 1e-4);
    EXPECT_FALSE(timer->GFXContainer->activeSelf());
    run(30);  // paused: nothing moves
    EXPECT_FLOAT_EQ(timer->getCurrentPercentage(), atStop);
    EXPECT_TRUE(ends.empty());
    const double resumedAt = engine::Time::time();
    timer->resume();
    EXPECT_TRUE(timer->GFXContainer->activeSelf());
    run(5.9f);
    EXPECT_TRUE(ends.empty());
    run(0.1f);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_NEAR(ends[0] - resumedAt, 6.0, 1e-6);
}

TEST_F(DiceTimerTest, ResetFillsTheBarAndTurnsTheRingBack) {
    timer->start(4, record());
    run(1);
    timer->reset();
    EXPECT_FLOAT_EQ(timer->getCurrentPercentage(), 1.0f);
    EXPECT_NEAR(ringAngleZ(), 0.0f, 1e-3);
    EXPECT_FALSE(timer->GFXContainer->activeSelf());
    run(10);
    EXPECT_TRUE(ends.empty());  // reset ended the countdown
    EXPECT_FLOAT_EQ(timer->getCurrentPercentage(), 1.0f);
}

// A countdown left paused at the end of one input phase must not survive into the next.
TEST_F(DiceTimerTest, APausedCountdownNeverFiresAfterTheNextStart) {
    int firstEnds = 0, secondEnds = 0;
    struct Case {
        const char* what;
        bool resetBetween;
    };
    for (const Case c : {Case{"with reset", true}, Case{"start alone", false}}) {
        SCOPED_TRACE(c.what);
        firstEnds = secondEnds = 0;
        timer->reset();
        timer->start(10, [&] { ++firstEnds; });
        run(2);
        timer->stop();
        if (c.resetBetween) timer->reset();
        timer->start(3, [&] { ++secondEnds; });
        timer->stop();  // the next phase pauses and resumes too
        timer->resume();
        run(3);
        EXPECT_EQ(secondEnds, 1);
        timer->resume();  // a late resume finds nothing to play
        run(20);
        EXPECT_EQ(firstEnds, 0);
        EXPECT_EQ(secondEnds, 1);
        EXPECT_FLOAT_EQ(timer->getCurrentPercentage(), 0.0f);
    }
}

TEST_F(DiceTimerTest, StartOnAPartlyDrainedBarDrainsTheRestOverTheFullTime) {
    timer->start(4, record());
    run(2);
    timer->stop();
    timer->start(4, record());
    run(2);
    EXPECT_NEAR(timer->getCurrentPercentage(), 0.25f, 1e-4);
    run(2);
    EXPECT_EQ(ends.size(), 1u);
}

TEST_F(DiceTimerTest, SkillTimerCrossFadesInDrainsAndHandsBackAfterOnePointOneSeconds) {
    auto alpha = [](const engine::Ref<gui::UIProgressBar>& bar) {
        return bar->gameObject()->getComponent<gui::UIWidget>()->alpha();
    };
    auto shown = timer->startRoutine(timer->showSkillTimer());
    EXPECT_TRUE(timer->skillTimerProgressBar->gameObject()->activeSelf());
    run(0.4f);
    EXPECT_NEAR(alpha(timer->skillTimerProgressBar), 0.5f, 1e-3);
    EXPECT_NEAR(alpha(timer->progressBar), 0.5f, 1e-3);
    EXPECT_FALSE(shown.isDone());
    run(0.4f);
    EXPECT_TRUE(shown.isDone());
    EXPECT_NEAR(alpha(timer->skillTimerProgressBar), 1.0f, 1e-4);
    EXPECT_NEAR(alpha(timer->progressBar), 0.0f, 1e-4);

    timer->startSkillTimer(5);
    EXPECT_TRUE(timer->skillTimerGFXContainer->activeSelf());
    run(2.5f);
    EXPECT_NEAR(timer->skillTimerProgressBar->value(), 0.5f, 1e-4);
    run(2.5f);
    EXPECT_NEAR(timer->skillTimerProgressBar->value(), 0.0f, 1e-4);
    EXPECT_TRUE(ends.empty());  // the skill countdown calls nobody

    const double t0 = engine::Time::time();
    auto back = timer->startRoutine(timer->resetSkillTimer());
    EXPECT_FLOAT_EQ(timer->skillTimerProgressBar->value(), 1.0f);
    EXPECT_FALSE(timer->skillTimerGFXContainer->activeSelf());
    run(0.3f);
    EXPECT_NEAR(alpha(timer->progressBar), 0.0f, 1e-4);  // the fade starts only now
    run(0.4f);
    EXPECT_NEAR(alpha(timer->progressBar), 0.5f, 1e-3);
    run(0.4f);
    EXPECT_TRUE(back.isDone());
    EXPECT_NEAR(engine::Time::time() - t0, 1.1, 1e-6);
    EXPECT_NEAR(alpha(timer->progressBar), 1.0f, 1e-4);
    EXPECT_TRUE(timer->progressBar->gameObject()->activeSelf());
    EXPECT_FALSE(timer->skillTimerProgressBar->gameObject()->activeSelf());
}

}  // namespace
