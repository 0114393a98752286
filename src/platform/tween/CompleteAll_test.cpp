// Completing every running tween at once, as a tap that fast-forwards a screen does: the
// tweens that end by themselves jump to their end with their callbacks; endless ones go on.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"

namespace {

class CompleteAllTest : public qbtest::EngineTest {};

TEST_F(CompleteAllTest, FiniteTweensEndAtOnceAndEndlessOnesKeepRunning) {
    float a = 0, b = 0, c = 0;
    int completed = 0;
    auto ta = tween::to<float>([&a] { return a; }, [&a](const float& v) { a = v; }, 10.0f, 2.0f);
    ta->onComplete([&completed] { ++completed; });
    auto seq = tween::Sequence::create();
    seq->append(tween::to<float>([&b] { return b; }, [&b](const float& v) { b = v; }, 5.0f, 1.0f));
    seq->appendInterval(3);
    auto endless = tween::to<float>([&c] { return c; }, [&c](const float& v) { c = v; }, 1.0f, 1.0f);
    endless->setLoops(-1, tween::LoopType::Yoyo);
    step(3, 0.1f);
    EXPECT_EQ(tween::Tweens::completeAll(), 2);
    EXPECT_FLOAT_EQ(a, 10.0f);
    EXPECT_FLOAT_EQ(b, 5.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(ta->isDone());
    EXPECT_TRUE(seq->isDone());
    EXPECT_FALSE(endless->isDone());
    const float before = c;
    step(2, 0.1f);
    EXPECT_NE(c, before);
    EXPECT_EQ(tween::Tweens::completeAll(), 0);
}

}  // namespace
