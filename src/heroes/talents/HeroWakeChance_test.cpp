/*
 * Checks the arithmetic of TalentAwakeChance on plain numbers, without a screen: rounding, the sum
 * of the bonuses and the number of units a boost option buys.
 */
#include <gtest/gtest.h>

#include "heroes/talents/TalentAwakeChance.h"

namespace {

TEST(HeroWakeChance, BaseChancesCountInTenthsRoundedHalfToEvenOnTheFloatProduct) {
    struct Case {
        double startRate;
        const char* total;
        const char* base;
    };
    // Ties go to the even tenth: 1.25 becomes 1.2, 1.35 becomes 1.4 and 23.45 becomes 23.4.
    for (const Case& c : {Case{0.35, "35.0", "35.0"}, Case{0.0125, "1.2", "1.2"}, Case{0.0135, "1.4", "1.4"},
                          Case{0.2345, "23.4", "23.4"}}) {
        EXPECT_EQ(TalentAwakeChance::F1(TalentAwakeChance::finalSuccessRate(0, 0, static_cast<float>(c.startRate))), c.total) << c.startRate;
        EXPECT_EQ(TalentAwakeChance::F1(c.startRate * 100.0), c.base) << c.startRate;
    }
}

TEST(HeroWakeChance, BonusesFromAReply) {
    // Whole percents round the same way: 12.5 gives 12 and 13.5 gives 14.
    EXPECT_EQ(TalentAwakeChance::creditBonus(0.125), 12);
    EXPECT_EQ(TalentAwakeChance::creditBonus(0.135), 14);
    EXPECT_EQ(TalentAwakeChance::creditBonus(0), 0);
    const float fail = static_cast<float>(0.05 * 100);
    EXPECT_EQ("+" + TalentAwakeChance::F1(fail) + "%", "+5.0%");
    // 5 from failures, 12 from credit and 35 from the start rate make 52.
    EXPECT_FLOAT_EQ(TalentAwakeChance::finalSuccessRate(fail, 12, 0.35f), 52.0f);
}

TEST(HeroWakeChance, BoostUnitsPerOption) {
    struct Case {
        int option;
        float total;
        int units;
    };
    // Option 2 buys what is missing to 100, rounded up: 2.5 needs 3 units and 0.1 needs 1. An
    // unknown option such as 7 counts as one unit.
    for (const Case& c : {Case{0, 97.5f, 1}, Case{1, 97.5f, 10}, Case{2, 97.5f, 3}, Case{2, 35.0f, 65}, Case{2, 99.9f, 1},
                          Case{7, 10.0f, 1}})
        EXPECT_EQ(TalentAwakeChance::enhanceCount(c.option, c.total), c.units) << c.option << " " << c.total;
}

}  // namespace
