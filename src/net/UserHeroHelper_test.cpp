/*
 * Pins the growth curve to worked numbers, its rounding, and its answer and logging when the
 * formula divides by zero.
 */
#include "net/UserHeroHelper.h"

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "foundation/QB_Setting.h"
#include "shell/GoogleAnalyticsGManager.h"

namespace {

class UserHeroHelperTest : public qbtest::EngineTest {};

TEST_F(UserHeroHelperTest, GrowthCurveWorkedValues) {
    UserHeroHelper helper;
    struct Case {
        // The curve value bends the growth: at level 50 of 50 the result is 100 * 10^t, so 0.67
        // gives 468, 1 gives 1000 and 1.5 gives 3162.
        float t;
        int level, expected;
    } cases[] = {{1.0f, 1, 105},  {1.0f, 25, 316},  {1.0f, 50, 1000}, {0.67f, 1, 103},  {0.67f, 25, 216},
                 {0.67f, 50, 468}, {1.5f, 1, 107},   {1.5f, 25, 562},  {1.5f, 50, 3162}};
    for (const auto& c : cases)
        EXPECT_EQ(helper.CalculateAttribute(100, 1000, c.level, 50, c.t, 1.0f), c.expected) << c.t << " " << c.level;
    EXPECT_EQ(helper.CalculateAttribute(100, 1000, 50, 50, 1.0f, 1.5f), 1500);
    // Base and maximum of 1 make the curve 1, so the bonus alone is what gets rounded.
    EXPECT_EQ(helper.CalculateAttribute(1, 1, 1, 1, 1.0f, 2.5f), 2);  // halves go to even
    EXPECT_EQ(helper.CalculateAttribute(1, 1, 1, 1, 1.0f, 3.5f), 4);
    EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), 0);
}

TEST_F(UserHeroHelperTest, ZeroBaseOrMaxLevelAnswersZeroWithALoggedError) {
    QB_Setting::SHOW_DEBUG_LOG = true;
    UserHeroHelper helper;
    EXPECT_EQ(helper.CalculateAttribute(0, 1000, 10, 50, 1.0f, 1.0f), 0);
    EXPECT_EQ(helper.CalculateAttribute(100, 1000, 10, 0, 1.0f, 1.0f), 0);
    // One error comes from each call: the first divides by ba, the second by mlv.
    EXPECT_EQ(logs.count("Division by zero", engine::LogLevel::Error), 2);
    EXPECT_TRUE(logs.contains("ba(int) = 0"));
    // The analytics events are checked after a step, not straight after the calls.
    step();
    EXPECT_EQ(GoogleAnalyticsGManager::sentEvents().size(), 2u);  // errors also reach analytics
    // The helper keeps working after a failure.
    EXPECT_EQ(helper.CalculateAttribute(100, 1000, 50, 50, 1.0f, 1.0f), 1000);
}

}  // namespace
