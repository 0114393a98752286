/*
 * Checks the level-up arithmetic with small hand-worked numbers and again at the ends of the int
 * range. Prices are parsed from JSON text where the reading itself or an unusual price matters,
 * and default-constructed elsewhere, which means 10 coins and 100 experience a unit. Expected
 * stats come from UserHeroHelper rather than from literals, so the climb test proves which
 * arguments are passed on, not the shape of the curve. Log output is part of the checked
 * behaviour, and tests that read it clear it first.
 */
#include "heroes/growth/LevelUpMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "EngineFixture.h"
#include "foundation/HeroData.h"
#include "foundation/QB_Setting.h"
#include "net/UserHeroHelper.h"

namespace {

// Shared ground for the tests: the engine fixture with its captured logs, plus a hero row whose
// three stats have different ranges, so a mix-up between hp, attack and critical shows.
class LevelUpMathTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Set after the base SetUp. The climb test looks for a message sent through
        // DebugHelper::Log, not LogError.
        QB_Setting::SHOW_DEBUG_LOG = true;
    }
    // Only the level cap varies. A cap of 5 lets a four-row table reach the top, while a cap of 10
    // leaves room to run into a missing row.
    static HeroData heroRow(int maxLevel) {
        HeroData h;
        h.hero_id = 1001;
        h.max_level = maxLevel;
        h.exp_type = 1;
        h.base_hp = 200;
        h.max_hp = 2000;
        h.base_attack = 100;
        h.max_attack = 1000;
        h.base_critical = 10;
        h.max_critical = 100;
        h.attriibuteCurveValue = 1;
        return h;
    }
};

// Each half of the price falls back on its own: a bad coin value still lets hero_exp 4 through,
// and the other way round.
TEST_F(LevelUpMathTest, ThePriceKeepsItsDefaultsForMissingOrZeroValuesAndLogsThem) {
    struct Case {
        const char* name;
        const char* dict;  // null: no setting at all
        int coin, exp;
        const char* logged;  // null: nothing logged
    };
    // A missing outer key is silent, while a missing, zero or textual inner value must log. The
    // textual case expects the same message, because the conversion error is appended to it.
    const Case cases[] = {
        {"no setting", nullptr, 10, 10, nullptr},
        {"both given", R"({"requirement": {"coin": 25}, "reward": {"hero_exp": 4}})", 25, 4, nullptr},
        {"outer keys missing", R"({})", 10, 10, nullptr},
        {"coin missing", R"({"requirement": {}, "reward": {"hero_exp": 4}})", 10, 4, "Upgrade Requirement Not Found."},
        {"hero_exp missing", R"({"requirement": {"coin": 25}, "reward": {}})", 25, 10, "Upgrade Reward Not Found."},
        {"coin zero", R"({"requirement": {"coin": 0}, "reward": {"hero_exp": 4}})", 10, 4, "Upgrade Requirement Not Found."},
        {"hero_exp zero", R"({"requirement": {"coin": 25}, "reward": {"hero_exp": 0}})", 25, 10, "Upgrade Reward Not Found."},
        {"coin text", R"({"requirement": {"coin": "x"}, "reward": {"hero_exp": 4}})", 10, 4, "Upgrade Requirement Not Found."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this an error from an earlier case would satisfy, or spoil, the check of the
        // next.
        logs.clear();
        Value v = c.dict ? Value::parse(c.dict) : Value();
        // A null pointer and an empty object are separate cases; both must end at the defaults.
        UpgradePrice p = LevelUpMath::readPrice(c.dict ? &v : nullptr);
        EXPECT_EQ(p.coinPerUpgrade, c.coin);
        EXPECT_EQ(p.expPerCoin, c.exp);
        EXPECT_EQ(p.expPerUpgrade(), c.coin * c.exp);
        if (c.logged) {
            EXPECT_TRUE(logs.contains(c.logged, engine::LogLevel::Error)) << logs.dump();
        } else {
            EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), 0) << logs.dump();
        }
    }
}

// At the cap the formula gives 20 x 0.2 x 0.1 = 0.4 of the level, plus one unit. For a need of
// 1000 that is 4 + 1 = 5 units, or 500 experience.
TEST_F(LevelUpMathTest, HeldTicksGrowToFortyPercentOfTheLevelFromTickTwenty) {
    UpgradePrice price;  // 10 coins a unit, 100 exp a unit
    for (int next : {1000, 2500, 7770, 123456}) {
        SCOPED_TRACE(next);
        int ticks = 0;
        int previous = 0;
        // Five rounds past the cap show that the amount stays level and the counter stops at 20.
        for (int i = 1; i <= 25; ++i) {
            // Experience stays at 0 and the coins are plentiful, so neither the cut to the level
            // nor the cut to the purse hides the growth formula.
            LevelUpMath::Tick t = LevelUpMath::tickAmount(false, ticks, 0, next, 100000000, 0, price);
            ASSERT_TRUE(t.fed);
            // Worked out in double precision, while the code under test uses single; for these
            // needs both must floor to the same unit count.
            int expected = static_cast<int>(std::floor(std::min(i, 20) * 0.2 * (next * 0.1 / 100) + 1));
            EXPECT_EQ(t.units, expected) << "tick " << i;
            EXPECT_GE(t.units, previous);
            EXPECT_EQ(t.coins, t.units * 10);
            EXPECT_EQ(t.exp, t.units * 100);
            EXPECT_FLOAT_EQ(t.animationSeconds, 0.2f);
            previous = t.units;
        }
        EXPECT_EQ(ticks, 20);
    }
    // One step below the cap: the first call moves the counter to 20, the second must leave it
    // there and buy the same 401 units.
    int ticks = 19;
    LevelUpMath::Tick t = LevelUpMath::tickAmount(false, ticks, 0, 100000, 100000000, 0, price);
    EXPECT_EQ(ticks, 20);
    EXPECT_EQ(t.units, static_cast<int>(std::floor(0.4 * 100000 / 100 + 1)));
    t = LevelUpMath::tickAmount(false, ticks, 0, 100000, 100000000, 0, price);
    EXPECT_EQ(ticks, 20);
    EXPECT_EQ(t.units, 401);
}

// One start state, 5 of 1000 experience and 1000 coins, is tapped with a growing amount already
// used, so only the purse changes between the taps.
TEST_F(LevelUpMathTest, ATickIsCutToTheLevelInWholeUnitsAndToTheCoinsLeft) {
    UpgradePrice price;
    int ticks = 0;
    // A tap wishes the 995 to the level: 100 coins, 10 units, 1000 exp (5 carry over).
    LevelUpMath::Tick t = LevelUpMath::tickAmount(true, ticks, 5, 1000, 1000, 0, price);
    EXPECT_TRUE(t.fed);
    EXPECT_EQ(t.units, 10);
    EXPECT_EQ(t.coins, 100);
    EXPECT_EQ(t.exp, 1000);
    EXPECT_FLOAT_EQ(t.animationSeconds, 0);
    // A tap must not advance the hold counter, or the next hold would start with a larger
    // purchase.
    EXPECT_EQ(ticks, 0);
    // 59 coins left after 941 used: 5 units.
    t = LevelUpMath::tickAmount(true, ticks, 5, 1000, 1000, 941, price);
    EXPECT_EQ(t.units, 5);
    EXPECT_EQ(t.coins, 50);
    EXPECT_EQ(t.exp, 500);
    // Less than a unit left: nothing.
    t = LevelUpMath::tickAmount(true, ticks, 5, 1000, 1000, 995, price);
    EXPECT_FALSE(t.fed);
    // A held tick near the level is cut to it.
    ticks = 0;
    // Only 10 experience are missing. The first held tick wants floor(0.2 + 1) = 1 unit, and the
    // cut also rounds one coin up to a whole unit, so 100 experience are bought and 90 pass the
    // level.
    t = LevelUpMath::tickAmount(false, ticks, 990, 1000, 1000, 0, price);
    EXPECT_EQ(t.units, 1);
    EXPECT_EQ(t.exp, 100);
}

// Hostile prices from the setting: the products of prices and counts pass the int range and
// stop at its end; a tick never buys a wrapped amount and a give-back never shrinks to 0.
TEST_F(LevelUpMathTest, LargePricesSaturateTheTickAndTheGiveBackInsteadOfWrapping) {
    const int kMax = std::numeric_limits<int>::max();
    struct Case {
        const char* name;
        const char* setting;
        bool tap;
        int currentExp, nextLevelExp, coins;
        int expPerUpgrade;
        bool fed;
        int units, spent, exp;
    };
    // The second case buys 214748360 coins for 2147483600 experience, still inside the range. In
    // the third a unit is worth 10000000000 experience and is reported as the int maximum. In the
    // fourth one coin would cover the need, but a whole unit costs the entire purse. In the last
    // the purse is one coin short of a unit.
    const Case cases[] = {
        {"ordinary held tick", R"({"requirement": {"coin": 10}, "reward": {"hero_exp": 10}})", false, 0, 1000, 1000000,
         100, true, 1, 10, 100},
        {"ordinary tap to a need near the int maximum", R"({"requirement": {"coin": 10}, "reward": {"hero_exp": 10}})",
         true, 0, 2147483600, kMax, 100, true, 21474836, 214748360, 2147483600},
        {"unit of 1e10 experience", R"({"requirement": {"coin": 100000}, "reward": {"hero_exp": 100000}})", false, 0,
         1000, 1000000, kMax, true, 1, 100000, kMax},
        {"largest prices", R"({"requirement": {"coin": 2147483647}, "reward": {"hero_exp": 2147483647}})", true, 0,
         2147483600, kMax, kMax, true, 1, kMax, kMax},
        {"a unit dearer than the coins", R"({"requirement": {"coin": 2000000000}, "reward": {"hero_exp": 2}})", false,
         0, 1000, 1999999999, kMax, false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Value setting = Value::parse(c.setting);
        UpgradePrice price = LevelUpMath::readPrice(&setting);
        EXPECT_EQ(price.expPerUpgrade(), c.expPerUpgrade);
        // Starting from 0 makes each held case a first tick.
        int ticks = 0;
        LevelUpMath::Tick t = LevelUpMath::tickAmount(c.tap, ticks, c.currentExp, c.nextLevelExp, c.coins, 0, price);
        EXPECT_EQ(t.fed, c.fed);
        EXPECT_EQ(t.units, c.units);
        EXPECT_EQ(t.coins, c.spent);
        EXPECT_EQ(t.exp, c.exp);
    }
    // Three units of 1e9 coins held past the last level: the give-back is the whole spend.
    Value dear = Value::parse(R"({"requirement": {"coin": 1000000000}, "reward": {"hero_exp": 1}})");
    UpgradePrice price = LevelUpMath::readPrice(&dear);
    EXPECT_EQ(LevelUpMath::CalculateCoinRequiredFromUpgradeCount(3, price), kMax);
    // Three units come to 3000000000 coins, which stops at the int maximum and equals the recorded
    // spend, so nothing stays used and the full purse returns.
    LevelUpMath::Refund r = LevelUpMath::refundPlan(30, 0, 3, 0, kMax, kMax, price);
    EXPECT_EQ(r.refundCoins, kMax);
    EXPECT_EQ(r.totalCoinUsed, 0);
    EXPECT_EQ(r.finalCoins, kMax);
}

// The give-back's top bar of a player near the int maximum, and the coin label of a need at
// the int maximum bought at one experience a coin: both stop at the end of the range.
TEST_F(LevelUpMathTest, TheTopBarAndTheCoinLabelAtTheEndsOfTheRangeStopThere) {
    const int kMax = std::numeric_limits<int>::max();
    struct TopBar {
        float p;
        int userCoin, refundCoins, oldTotalCoinUsed;
        int shown;
    };
    // The third row passes the range by 7 before the spend is taken off and must come back to the
    // maximum. The fourth returns half of 2147483646, exactly 1073741823, on top of a purse that
    // was wholly spent.
    for (const TopBar& c : {TopBar{0, 1000, 130, 230, 770}, TopBar{1, 1000, 130, 230, 900},
                            TopBar{1, kMax, 7, 7, kMax}, TopBar{0.5f, kMax, kMax - 1, kMax, 1073741823},
                            TopBar{1, kMax, kMax, kMax, kMax}, TopBar{0, kMax, kMax, kMax, 0}}) {
        EXPECT_EQ(LevelUpMath::refundTopBarCoinsAt(c.p, c.userCoin, c.refundCoins, c.oldTotalCoinUsed), c.shown)
            << c.p << " of " << c.refundCoins << " back to " << c.userCoin << " less " << c.oldTotalCoinUsed;
    }
    const Value cheap = Value::parse(R"({"requirement": {"coin": 1}, "reward": {"hero_exp": 1}})");
    const UpgradePrice price = LevelUpMath::readPrice(&cheap);
    struct Label {
        float bar, totalExp;
        int coins;
    };
    // At one experience a coin the label equals the rounded need. The int maximum becomes 2^31 as
    // a float and must be shown as the maximum again. A bar at 2 turns the amount negative, which
    // shows 0.
    for (const Label& c : {Label{0, 1000, 1000}, Label{0.5f, 1000, 500}, Label{0, static_cast<float>(kMax), kMax},
                           Label{0, 1e30f, kMax}, Label{1, static_cast<float>(kMax), 0}, Label{0, -1e30f, 0},
                           Label{2, 1e30f, 0}}) {
        EXPECT_EQ(LevelUpMath::coinLabelDuringAnimation(c.bar, c.totalExp, price), c.coins) << c.bar << " of " << c.totalExp;
    }
}

// Five climbs share one table: several levels at once, exactly one level, none, up to the cap, and
// into a gap.
TEST_F(LevelUpMathTest, CheckLevelUpClimbsWithCurveStatsAndStopsAtTopOrAtAMissingRow) {
    UserHeroHelper helper;
    // Level 5 has no row on purpose: with a cap of 5 the climb must end before looking for it.
    std::map<int, int> table{{1, 100}, {2, 200}, {3, 300}, {4, 400}};
    HeroData hero = heroRow(5);
    // 650 covers levels 1 (100) and 2 (200), 350 left against 300: level 4, 50 left.
    auto r = LevelUpMath::CheckLevelUp(650, 1, 100, 0, 0, 0, hero, table, 1, helper);
    EXPECT_TRUE(r.raised);
    EXPECT_EQ(r.level, 4);
    EXPECT_EQ(r.exp, 50);
    EXPECT_EQ(r.nextLevelExp, 400);
    EXPECT_EQ(r.hp, helper.CalculateAttribute(200, 2000, 4, 5, 1, 1));
    EXPECT_EQ(r.attack, helper.CalculateAttribute(100, 1000, 4, 5, 1, 1));
    EXPECT_EQ(r.critical, helper.CalculateAttribute(10, 100, 4, 5, 1, 1));
    // The bonus multiplies the stats.
    auto b = LevelUpMath::CheckLevelUp(100, 1, 100, 0, 0, 0, hero, table, 1.5f, helper);
    EXPECT_EQ(b.hp, helper.CalculateAttribute(200, 2000, 2, 5, 1, 1.5f));
    // Below the need nothing changes.
    auto none = LevelUpMath::CheckLevelUp(99, 1, 100, 7, 8, 9, hero, table, 1, helper);
    EXPECT_FALSE(none.raised);
    EXPECT_EQ(none.level, 1);
    EXPECT_EQ(none.hp, 7);
    // At the top the remainder stays and the need keeps its value.
    auto top = LevelUpMath::CheckLevelUp(5000, 3, 300, 0, 0, 0, hero, table, 1, helper);
    EXPECT_EQ(top.level, 5);
    EXPECT_EQ(top.exp, 5000 - 300 - 400);
    EXPECT_EQ(top.nextLevelExp, 400);
    // A missing row stops the climb, logs it and leaves nothing more to feed.
    logs.clear();
    // 1000 pays 100 and 200, so level 3 is reached and kept with 700 left; only its own need is
    // unknown.
    auto gap = LevelUpMath::CheckLevelUp(1000, 1, 100, 0, 0, 0, heroRow(10), {{1, 100}, {2, 200}}, 1, helper);
    EXPECT_EQ(gap.level, 3);
    EXPECT_EQ(gap.exp, 700);
    // An assertion that stops the test, since the next line dereferences the optional.
    ASSERT_TRUE(gap.missingLevel);
    EXPECT_EQ(*gap.missingLevel, 3);
    EXPECT_EQ(gap.nextLevelExp, 0);
    EXPECT_TRUE(logs.contains("Hero Level Data cannot find with exp_type:1 at level:3")) << logs.dump();
}

TEST_F(LevelUpMathTest, TheRefundGivesBackTheUnitsPastTheLastLevel) {
    UpgradePrice price;
    // 23 units bought, 10 of them up to the level: 13 back (130 coins).
    auto r = LevelUpMath::refundPlan(1305, 5, 23, 10, 230, 1000, price);
    EXPECT_EQ(r.refundExp, 1300);
    EXPECT_EQ(r.refundCoins, 130);
    EXPECT_EQ(r.oldTotalCoinUsed, 230);
    EXPECT_EQ(r.totalCoinUsed, 100);
    EXPECT_EQ(r.finalCoins, 900);
    EXPECT_EQ(r.upgradeCount, 10);
    // The two ends of the animation must meet the plan: it starts at 1305 experience and 770 coins
    // and finishes at the recorded 5 and at finalCoins, 900.
    EXPECT_EQ(LevelUpMath::refundExpAt(0, 5, 1300), 1305);
    EXPECT_EQ(LevelUpMath::refundExpAt(1, 5, 1300), 5);
    EXPECT_EQ(LevelUpMath::refundTopBarCoinsAt(0, 1000, 130, 230), 770);
    EXPECT_EQ(LevelUpMath::refundTopBarCoinsAt(1, 1000, 130, 230), 900);
}

TEST_F(LevelUpMathTest, TheZodiacBonusAddsEveryMatchingEntry) {
    // The last two entries have no zodiac to compare. If either were counted, its bonus of 3 would
    // add 2 to the result.
    Value dict = Value::parse(R"({"7": [{"requirement": {"zodiac": 3}, "bonus": 1.2},
                                        {"requirement": {"zodiac": 3}, "bonus": 1.1},
                                        {"requirement": {"zodiac": 4}, "bonus": 2},
                                        {"bonus": 3}, {"requirement": {}, "bonus": 3}]})");
    // 1 + 0.2 + 0.1. A product would give 1.32 and fail; the tolerance covers float rounding.
    EXPECT_NEAR(LevelUpMath::bonusValue(&dict, 7, 3), 1.3f, 1e-6);
    EXPECT_FLOAT_EQ(LevelUpMath::bonusValue(&dict, 7, 4), 2.0f);
    EXPECT_FLOAT_EQ(LevelUpMath::bonusValue(&dict, 7, 9), 1.0f);
    EXPECT_FLOAT_EQ(LevelUpMath::bonusValue(&dict, 8, 3), 1.0f);
    EXPECT_FLOAT_EQ(LevelUpMath::bonusValue(nullptr, 7, 3), 1.0f);
}

}  // namespace
