#pragma once
// The arithmetic of feeding coins to a hero, apart from the widgets: the price of one unit
// of experience, the amount one feeding tick buys, the level climb with its new stats, the
// give-back of a hold that did not reach a level, and the zodiac bonus of the stats.
//
// Everything is bought in whole units; coins for n units = n x coinPerUpgrade, coins for
// an amount of experience = ceil(exp / expPerCoin).
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "foundation/Value.h"

class HeroData;
class UserHeroHelper;

// The price from the game setting "hero_upgrade_1".
struct UpgradePrice {
    int coinPerUpgrade = 10;  // coins of one unit
    int expPerCoin = 10;      // experience one coin buys
    // Both prices are whole and positive, but their product may pass the int range: it
    // stops at the largest int.
    int expPerUpgrade() const {
        const int64_t product = static_cast<int64_t>(expPerCoin) * coinPerUpgrade;
        return static_cast<int>(std::clamp<int64_t>(product, INT32_MIN, INT32_MAX));
    }
};

class LevelUpMath {
public:
    static constexpr int kMaxTicks = 20;
    static constexpr float kTapSeconds = 0.5f;     // a release within this is a tap
    static constexpr float kHeldTickSeconds = 0.2f;

    // {"requirement": {"coin": n}, "reward": {"hero_exp": n}}. A missing outer key keeps
    // its default quietly; a missing, unreadable or non-positive inner value is logged as an
    // error and keeps its default (a zero price would divide by zero in every tick).
    static UpgradePrice readPrice(const Value* heroUpgradeRequirementDict);

    static int CalculateCoinRequiredFromUpgradeCount(int upgradeCount, const UpgradePrice& price);
    static int CalculateCoinRequiredFromExp(int exp, const UpgradePrice& price);

    // What one tick buys.
    struct Tick {
        bool fed = false;  // false: the coins do not cover one unit, nothing is bought
        int units = 0;
        int coins = 0;
        int exp = 0;
        float animationSeconds = 0;
    };
    // A tap wishes the experience to the next level; a held tick counts upgradeTicks up (at
    // most kMaxTicks) and buys floor(ticks x 0.2 x (nextLevelExp x 0.1 / expPerUpgrade) + 1)
    // units in single precision. Either is cut at the level (whole units, so a remainder
    // may pass into the next level) and to what coins - totalCoinUsed pays for.
    static Tick tickAmount(bool tap, int& upgradeTicks, int currentExp, int nextLevelExp, int coins, int totalCoinUsed,
                           const UpgradePrice& price);

    // The result of CheckLevelUp.
    struct LevelUp {
        bool raised = false;
        int exp = 0;
        int level = 0;
        int nextLevelExp = 0;
        int hp = 0, attack = 0, critical = 0;
        // The level whose experience row was missing; the climb stopped there and the hero
        // cannot be fed further (nextLevelExp 0).
        std::optional<int> missingLevel;
    };
    // Climbs while the experience covers the level's need, below max_level; each level gets
    // its stats from the hero row's growth curve times bonus. levelExp: level -> exp of the
    // hero's experience curve. At max_level the remainder stays and nextLevelExp keeps its
    // last value.
    static LevelUp CheckLevelUp(int exp, int level, int nextLevelExp, int hp, int attack, int critical,
                                const HeroData& hero, const std::map<int, int>& levelExp, float bonus,
                                UserHeroHelper& helper);

    // The give-back at the release of a hold.
    struct Refund {
        int refundExp = 0;
        int refundCoins = 0;
        int oldTotalCoinUsed = 0;
        int totalCoinUsed = 0;  // after the give-back
        int finalCoins = 0;     // userCoin - totalCoinUsed
        int upgradeCount = 0;   // the units kept: those up to the last level reached
    };
    static Refund refundPlan(int currentExp, int recordExp, int upgradeCount, int recordUnitsSinceLevelUp,
                             int totalCoinUsed, int userCoin, const UpgradePrice& price);
    // The experience and the top bar's coins at the completed share p of the give-back.
    static int refundExpAt(float p, int recordExp, int refundExp);
    static int refundTopBarCoinsAt(float p, int userCoin, int refundCoins, int oldTotalCoinUsed);

    // clamp(currentExp / nextLevelExp, 0, 1); 0 without a next level.
    static float expBarValue(int currentExp, int nextLevelExp);
    // The coin label while the bar runs: max(0, ceil(totalExp x (1 - bar) / expPerCoin)).
    static int coinLabelDuringAnimation(float bar, float totalExp, const UpgradePrice& price);

    // 1 plus (bonus - 1) of every entry of the hero's list whose "requirement"."zodiac" is the
    // player's sign; 1 when the hero has no entry. bonusDict: hero id text -> list.
    static float bonusValue(const Value* bonusDict, int heroId, int zodiac);
};
