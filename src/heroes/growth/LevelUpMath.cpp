/*
 * Turns coins into experience, experience into levels and stats, and works out what a released
 * hold gives back. readPrice supplies the UpgradePrice; tickAmount sizes one purchase with it,
 * CheckLevelUp spends the gathered experience on levels, and refundPlan with its two interpolating
 * helpers covers the return of what lies past the recorded point. No state is kept here: amounts
 * are passed in and come back as results, except the held tick counter, which tickAmount raises
 * through a reference.
 */
#include "heroes/growth/LevelUpMath.h"

#include <algorithm>
#include <cmath>

#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/ObjectExtensions.h"
#include "net/UserHeroHelper.h"

namespace {

// A positive whole price value under dict[outer][inner]; none when the outer key is absent.
// A present outer object without a usable inner value is logged.
void readLevelUpPricePart(const Value& dict, const char* outer, const char* inner, const char* missingText, int& out) {
    // out is written only at the very end, so each early return leaves the caller's default
    // standing.
    auto o = dict.find(outer);
    if (o == dict.end() || !o->is_object()) return;
    auto v = o->find(inner);
    if (v == o->end() || v->is_null()) {
        DebugHelper::LogError(missingText);
        return;
    }
    int32_t n = 0;
    try {
        n = ObjectExtensions::ToInt(*v);
    } catch (const std::exception& e) {
        DebugHelper::LogError(std::string(missingText) + " (" + e.what() + ")");
        return;
    }
    if (n <= 0) {
        DebugHelper::LogError(std::string(missingText) + " The value " + std::to_string(n) +
                              " is not a price; the default stays.");
        return;
    }
    out = n;
}

// Coins and experience are ints where the screens hold them; the products of prices and
// counts are taken in 64 bits and stop at the int range.
int levelUpToInt(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

UpgradePrice LevelUpMath::readPrice(const Value* dict) {
    UpgradePrice price;
    if (!dict || !dict->is_object()) return price;
    readLevelUpPricePart(*dict, "requirement", "coin", "Upgrade Requirement Not Found.", price.coinPerUpgrade);
    readLevelUpPricePart(*dict, "reward", "hero_exp", "Upgrade Reward Not Found.", price.expPerCoin);
    return price;
}

int LevelUpMath::CalculateCoinRequiredFromUpgradeCount(int upgradeCount, const UpgradePrice& price) {
    return std::max(0, levelUpToInt(static_cast<int64_t>(upgradeCount) * price.coinPerUpgrade));
}

// Rounds up, since a coin cannot be split: 995 experience at 10 per coin is 99.5, so 100 coins. A
// negative need costs 0.
int LevelUpMath::CalculateCoinRequiredFromExp(int exp, const UpgradePrice& price) {
    if (price.expPerCoin <= 0) return 0;
    return std::max(0, static_cast<int>(std::ceil(static_cast<double>(exp) / static_cast<double>(price.expPerCoin))));
}

// The wanted units are found first, then cut to the level, then to the coins. The experience is
// derived from the coins spent, not from the need, so a tap for 995 at the default price yields 10
// units, 100 coins and 1000 experience.
LevelUpMath::Tick LevelUpMath::tickAmount(bool tap, int& upgradeTicks, int currentExp, int nextLevelExp, int coins,
                                          int totalCoinUsed, const UpgradePrice& price) {
    Tick t;
    if (price.coinPerUpgrade <= 0 || price.expPerCoin <= 0) return t;
    const int64_t need = static_cast<int64_t>(nextLevelExp) - currentExp;
    int64_t c = 0;
    int64_t exp = 0;
    if (tap) {
        exp = need;
        t.animationSeconds = 0;
    } else {
        // Counts even when the coins turn out too few for a unit. With 1000 for the level and 100
        // per unit, tick 5 wants 2 units and tick 20 wants 5.
        upgradeTicks = std::min(upgradeTicks + 1, kMaxTicks);
        // Single precision, as the amounts were always computed.
        float units = std::floor(static_cast<float>(upgradeTicks) * 0.2f *
                                     (static_cast<float>(nextLevelExp) * 0.1f / static_cast<float>(price.expPerUpgrade())) +
                                 1.0f);
        c = static_cast<int>(units);
        exp = c * price.expPerUpgrade();
        t.animationSeconds = kHeldTickSeconds;
    }
    // A tap always enters here, as its exp equals need. A need of zero or less comes out as 0
    // units and so as an unfed tick.
    if (exp >= need) {
        c = static_cast<int64_t>(std::ceil(static_cast<double>(CalculateCoinRequiredFromExp(levelUpToInt(need), price)) /
                                           static_cast<double>(price.coinPerUpgrade)));
    }
    // With 1000 coins and 941 already used, 59 are left and the division drops the part unit: 5
    // units at 10 coins.
    if (coins < totalCoinUsed + c * price.coinPerUpgrade) c = (static_cast<int64_t>(coins) - totalCoinUsed) / price.coinPerUpgrade;
    const int64_t b = c * price.coinPerUpgrade;
    // An unfed tick may still carry animationSeconds, so fed is the field to test.
    if (c <= 0 || coins < totalCoinUsed + b) return t;
    t.fed = true;
    t.units = levelUpToInt(c);
    t.coins = levelUpToInt(b);
    t.exp = levelUpToInt(static_cast<int64_t>(t.coins) * price.expPerCoin);
    return t;
}

// nextLevelExp is the need of the current level. 650 experience at level 1 with needs 100, 200,
// 300 and 400 pays the first three and ends at level 4 with 50 left and a need of 400.
LevelUpMath::LevelUp LevelUpMath::CheckLevelUp(int exp, int level, int nextLevelExp, int hp, int attack, int critical,
                                               const HeroData& hero, const std::map<int, int>& levelExp, float bonus,
                                               UserHeroHelper& helper) {
    LevelUp r;
    r.exp = exp;
    r.level = level;
    r.nextLevelExp = nextLevelExp;
    r.hp = hp;
    r.attack = attack;
    r.critical = critical;
    // A need below 1 refuses the climb. A missing row leaves 0 behind, so calling again with such
    // a result changes nothing.
    if (exp < nextLevelExp || nextLevelExp < 1) return r;
    while (r.level < hero.max_level) {
        r.level += 1;
        r.raised = true;
        r.hp = helper.CalculateAttribute(hero.base_hp, hero.max_hp, r.level, hero.max_level, hero.attriibuteCurveValue, bonus);
        r.attack = helper.CalculateAttribute(hero.base_attack, hero.max_attack, r.level, hero.max_level,
                                             hero.attriibuteCurveValue, bonus);
        r.critical = helper.CalculateAttribute(hero.base_critical, hero.max_critical, r.level, hero.max_level,
                                               hero.attriibuteCurveValue, bonus);
        // The need just met is paid before the next one is looked up; swapping the two would
        // charge the new level's need.
        r.exp -= r.nextLevelExp;
        // Leaving before the lookup means the top level needs no row of its own and logs nothing.
        if (r.level >= hero.max_level) break;
        auto it = levelExp.find(r.level);
        if (it == levelExp.end() || it->second < 1) {
            DebugHelper::Log("Hero Level Data cannot find with exp_type:" + std::to_string(hero.exp_type) +
                             " at level:" + std::to_string(r.level));
            r.missingLevel = r.level;
            r.nextLevelExp = 0;
            break;
        }
        r.nextLevelExp = it->second;
        if (r.exp < r.nextLevelExp) break;
    }
    return r;
}

// With 23 units bought, 10 of them up to the last level, 13 units or 130 coins go back: 230 used
// becomes 100, and 1000 owned becomes 900.
LevelUpMath::Refund LevelUpMath::refundPlan(int currentExp, int recordExp, int upgradeCount, int recordUnitsSinceLevelUp,
                                            int totalCoinUsed, int userCoin, const UpgradePrice& price) {
    Refund r;
    r.refundExp = currentExp - recordExp;
    r.refundCoins = CalculateCoinRequiredFromUpgradeCount(std::max(0, upgradeCount - recordUnitsSinceLevelUp), price);
    r.oldTotalCoinUsed = totalCoinUsed;
    r.totalCoinUsed = std::max(0, totalCoinUsed - r.refundCoins);
    r.finalCoins = userCoin - r.totalCoinUsed;
    r.upgradeCount = recordUnitsSinceLevelUp;
    return r;
}

int LevelUpMath::refundExpAt(float p, int recordExp, int refundExp) {
    return recordExp + static_cast<int>(std::nearbyint((1.0 - p) * refundExp));
}

int LevelUpMath::refundTopBarCoinsAt(float p, int userCoin, int refundCoins, int oldTotalCoinUsed) {
    // Coins near the int maximum pass it before the spend is taken off: summed wide.
    return levelUpToInt(static_cast<int64_t>(userCoin) +
                        static_cast<int64_t>(std::nearbyint(static_cast<double>(p) * refundCoins)) - oldTotalCoinUsed);
}

float LevelUpMath::expBarValue(int currentExp, int nextLevelExp) {
    if (nextLevelExp <= 0) return 0;
    return std::clamp(static_cast<float>(currentExp) / static_cast<float>(nextLevelExp), 0.0f, 1.0f);
}

int LevelUpMath::coinLabelDuringAnimation(float bar, float totalExp, const UpgradePrice& price) {
    if (price.expPerCoin <= 0) return 0;
    const float coins = std::ceil(totalExp * (1 - bar) / static_cast<float>(price.expPerCoin));
    // A need at the int maximum is 2^31 in single precision, past the int range.
    if (!(coins > 0)) return 0;
    // The cast is defined only inside the int range, so 2^31 and above is answered before it. The
    // negated test above also sends NaN to 0.
    return coins >= 2147483648.0f ? INT32_MAX : static_cast<int>(coins);
}

float LevelUpMath::bonusValue(const Value* bonusDict, int heroId, int zodiac) {
    float bonus = 1;
    if (!bonusDict || !bonusDict->is_object()) return bonus;
    auto list = bonusDict->find(std::to_string(heroId));
    if (list == bonusDict->end() || !list->is_array()) return bonus;
    // Bonuses add up instead of multiplying: 1.2 and 1.1 give 1.3. The try sits inside the loop,
    // so one unreadable entry is logged and the rest still count.
    for (const auto& entry : *list) {
        if (!entry.is_object()) continue;
        auto req = entry.find("requirement");
        if (req == entry.end() || !req->is_object()) continue;
        auto z = req->find("zodiac");
        if (z == req->end() || z->is_null()) continue;
        try {
            if (ObjectExtensions::ToInt(*z) != zodiac) continue;
            auto b = entry.find("bonus");
            if (b == entry.end() || b->is_null()) continue;
            bonus += ObjectExtensions::ToFloat(*b) - 1;
        } catch (const std::exception& e) {
            DebugHelper::LogError("hero_attribute_bonus of hero " + std::to_string(heroId) + ": " + e.what());
        }
    }
    return bonus;
}
