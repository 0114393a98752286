// The growth screens' arithmetic from the content as the client reads it: the experience
// curve ("tbl_hero_level"), the upgrade price ("hero_upgrade_1") and the attribute bonus
// ("hero_attribute_bonus") of "tbl_game_setting", and the hero row ("tbl_hero"), written as
// real table files and read by the settings loader; then a feeding session of the level-up
// tab (its ticks, level climbs and the give-back at the release) and a merge preview of two
// materials with the level it buys.
//
// Input: twelve little-endian int32 play numbers, then a JSON object whose members
// "tbl_hero_level", "tbl_game_setting" and "tbl_hero" are each a list of row objects.
//   0 the player's coins   1 coins already spent (modulo what the player has)
//   2 the fed hero's experience   3 its level   4 the hold's tick count (modulo its most)
//   5 low byte: ticks to run; bit 8 + k: tick k is a tap (else part of a hold)
//   6, 7 and 8, 9 experience and level of the two materials   10 their feeding counts
//   11 low 16 bits: the give-back's share (of 65535), bits 16-19: the player's sign
//
// Properties: the curve's sums are the exact sums, clamped, never wrapped, and never fall as
// the level rises on a curve without negative rows; a price's experience per unit is the
// exact product, clamped; a tick buys whole units the coins pay for and stops within one unit
// past the level; a climb keeps every unit of experience it spends, never passes the maximum
// level and gives the curve's stats; the give-back's experience and coins run between their
// two ends; a merge preview on a curve without negative rows is never negative, and more
// experience never buys a lower level.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ContentBuilder.h"
#include "FuzzSupport.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/HeroData.h"
#include "foundation/HeroLevelData.h"
#include "foundation/LocalSettingData.h"
#include "heroes/growth/LevelUpMath.h"
#include "heroes/growth/MergeMath.h"
#include "net/UserHero.h"
#include "net/UserHeroHelper.h"

namespace {

constexpr size_t kPlayNumbers = 12;
constexpr size_t kHeader = kPlayNumbers * 4;
constexpr int64_t kIntMax = std::numeric_limits<int>::max();
constexpr int64_t kIntMin = std::numeric_limits<int>::min();

int64_t clampToInt(__int128 v) { return v > kIntMax ? kIntMax : v < kIntMin ? kIntMin : static_cast<int64_t>(v); }

[[noreturn]] void growthFail(const std::string& what, const std::string& where) { qbfuzz::fail(what + " (" + where + ")"); }

// Writes the tables the input names; false when one cannot be stored as a table.
bool writeTables(const Value& doc, qbtest::ContentBuilder& content) {
    for (const char* table : {"tbl_hero_level", "tbl_game_setting", "tbl_hero"}) {
        auto it = doc.find(table);
        if (it == doc.end()) continue;
        if (!it->is_array() || it->size() > 64) return false;
        std::vector<Value> rows;
        for (const auto& r : *it) {
            if (!r.is_object() || r.empty() || r.size() > 64) return false;
            rows.push_back(r);
        }
        if (rows.empty()) continue;
        try {
            content.rows(table, rows);
        } catch (const std::exception&) {
            return false;  // cells the table writer cannot store (nested values)
        }
    }
    return true;
}

// The curve's sums below each level met, against the exact sums.
void checkLevelSums(const std::vector<std::shared_ptr<HeroLevelData>>& rows, int expType) {
    std::set<int64_t> levels = {kIntMin, 0, 1, 2, kIntMax};
    bool noNegative = true;
    for (const auto& r : rows) {
        if (!r || r->exp_type != expType) continue;
        levels.insert(r->level);
        levels.insert(std::min<int64_t>(int64_t{r->level} + 1, kIntMax));
        noNegative = noNegative && r->exp >= 0;
    }
    int previous = std::numeric_limits<int>::min();
    for (int64_t level : levels) {
        __int128 exact = 0;
        for (const auto& r : rows)
            if (r && r->exp_type == expType && r->level < level) exact += r->exp;
        const int sum = MergeMath::levelExpSum(rows, expType, static_cast<int>(level));
        if (sum != clampToInt(exact))
            growthFail("the curve's sum below level " + std::to_string(level) + " is " + std::to_string(sum),
                       "exact " + std::to_string(static_cast<long long>(clampToInt(exact))));
        if (noNegative && sum < previous)
            growthFail("the curve's sum falls to " + std::to_string(sum) + " at level " + std::to_string(level),
                       "below " + std::to_string(previous));
        previous = sum;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kHeader) return 0;
    int32_t v[kPlayNumbers];
    std::memcpy(v, data, kHeader);
    const Value doc = Value::parse(std::string(reinterpret_cast<const char*>(data + kHeader), size - kHeader), nullptr, false);
    if (!doc.is_object()) return 0;
    qbfuzz::resetEngine();
    const std::string folder = qbfuzz::scratchDir() + "growth-db";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);  // one set of tables per input
    qbtest::ContentBuilder content(folder);
    if (!writeTables(doc, content)) return 0;
    auto* db = DatabaseGManager::GetInstance();
    db->savingPath_db = content.folder();
    db->SetDBFileNames(content.fileNames());
    LocalSettingData settings;
    settings.setupLocalSettingData();

    const std::vector<std::shared_ptr<HeroLevelData>> rows =
        settings.heroLevelDataList ? *settings.heroLevelDataList : std::vector<std::shared_ptr<HeroLevelData>>{};
    std::shared_ptr<HeroData> hero;
    if (settings.heroDataList)
        for (const auto& h : *settings.heroDataList)
            if (h) {
                hero = h;
                break;
            }
    if (!hero) {
        hero = std::make_shared<HeroData>();
        hero->max_level = 50;
        hero->exp_type = rows.empty() || !rows.front() ? 1 : rows.front()->exp_type;
    }
    checkLevelSums(rows, hero->exp_type);

    // The price.
    const UpgradePrice price = LevelUpMath::readPrice(settings.heroUpgradeRequirementDict.get());
    const int64_t perUnit = int64_t{price.coinPerUpgrade} * price.expPerCoin;
    if (price.coinPerUpgrade < 1 || price.expPerCoin < 1)
        growthFail("a price of " + std::to_string(price.coinPerUpgrade) + " coins for " + std::to_string(price.expPerCoin),
                   "the reader keeps positive prices");
    if (price.expPerUpgrade() != clampToInt(perUnit))
        growthFail("a unit brings " + std::to_string(price.expPerUpgrade()) + " experience", std::to_string(perUnit) + " exact");

    // The level-up tab's curve: the first row of each level of the hero's type.
    std::map<int, int> table;
    for (const auto& r : rows)
        if (r && r->exp_type == hero->exp_type && !table.count(r->level)) table[r->level] = r->exp;
    const int coins = v[0];
    // The tab starts a showing at 0 spent and never spends coins the player lacks.
    int totalCoinUsed = coins > 0 ? static_cast<int>(static_cast<uint32_t>(v[1]) % (static_cast<uint32_t>(coins) + 1u)) : 0;
    int exp = v[2];
    int level = v[3];
    int upgradeTicks = static_cast<int>(static_cast<uint32_t>(v[4]) % (LevelUpMath::kMaxTicks + 1));  // as a hold counts
    int nextLevelExp = table.count(level) ? table[level] : 0;
    const float bonus = LevelUpMath::bonusValue(settings.heroAttributeBonusDict.get(), hero->hero_id, (v[11] >> 16) & 15);
    UserHeroHelper helper;
    int recordExp = exp;
    int upgradeCount = 0, recordUnits = 0;
    const int ticks = v[5] & 0xFF;
    for (int k = 0; k < ticks; ++k) {
        if (nextLevelExp < 1 || level >= hero->max_level) break;  // the tab feeds no further
        const bool tap = ((static_cast<uint32_t>(v[5]) >> (8 + k % 24)) & 1) != 0;
        const int ticksBefore = upgradeTicks;
        const LevelUpMath::Tick t = LevelUpMath::tickAmount(tap, upgradeTicks, exp, nextLevelExp, coins, totalCoinUsed, price);
        const std::string where = "tick " + std::to_string(k) + ", experience " + std::to_string(exp) + " of " +
                                  std::to_string(nextLevelExp) + ", coins " + std::to_string(coins) + " less " +
                                  std::to_string(totalCoinUsed) + ", price " + std::to_string(price.coinPerUpgrade) + "/" +
                                  std::to_string(price.expPerCoin);
        if (!tap && upgradeTicks != std::min(ticksBefore + 1, LevelUpMath::kMaxTicks))
            growthFail("the hold counts " + std::to_string(upgradeTicks) + " ticks", where);
        if (!t.fed) {
            if (t.units || t.coins || t.exp) growthFail("a tick that buys nothing gives something", where);
            continue;
        }
        const int64_t need = int64_t{nextLevelExp} - exp;
        if (t.units < 1 || t.coins != clampToInt(__int128{t.units} * price.coinPerUpgrade) ||
            t.exp != clampToInt(__int128{t.coins} * price.expPerCoin))
            growthFail("a tick buys " + std::to_string(t.units) + " units for " + std::to_string(t.coins) + " coins and " +
                           std::to_string(t.exp) + " experience",
                       where);
        if (int64_t{totalCoinUsed} + t.coins > coins)
            growthFail("a tick spends " + std::to_string(t.coins) + " coins the player does not have", where);
        if (need < 1 || int64_t{t.exp} - need >= perUnit)
            growthFail("a tick of " + std::to_string(t.exp) + " experience passes the level by a unit or more", where);
        const int64_t fed = int64_t{exp} + t.exp;
        if (fed > kIntMax) break;  // the screen holds its experience in an int
        exp = static_cast<int>(fed);
        upgradeCount = static_cast<int>(std::min<int64_t>(int64_t{upgradeCount} + t.units, kIntMax));
        totalCoinUsed += t.coins;
        if (exp < nextLevelExp) continue;

        const int levelBefore = level, expBefore = exp;
        const LevelUpMath::LevelUp up =
            LevelUpMath::CheckLevelUp(exp, level, nextLevelExp, 0, 0, 0, *hero, table, bonus, helper);
        const std::string climb = where + ", climbing from level " + std::to_string(levelBefore) + " of " +
                                  std::to_string(hero->max_level);
        if (up.level < levelBefore || up.level > std::max(levelBefore, hero->max_level) || up.raised != (up.level > levelBefore))
            growthFail("the climb ends at level " + std::to_string(up.level), climb);
        // Every level passed took its need: the first the tab's, the others the curve's.
        int64_t spent = 0;
        for (int l = levelBefore; l < up.level; ++l) spent += l == levelBefore ? nextLevelExp : table.at(l);
        if (int64_t{expBefore} - up.exp != spent || up.exp < 0)
            growthFail("the climb to level " + std::to_string(up.level) + " leaves " + std::to_string(up.exp) +
                           " experience of " + std::to_string(expBefore) + ", having spent " + std::to_string(spent),
                       climb);
        if (up.raised) {
            const int hp = helper.CalculateAttribute(hero->base_hp, hero->max_hp, up.level, hero->max_level,
                                                     hero->attriibuteCurveValue, bonus);
            if (up.hp != hp) growthFail("the climb gives " + std::to_string(up.hp) + " hit points", climb);
        }
        if (up.level < hero->max_level && !up.missingLevel && up.exp >= up.nextLevelExp)
            growthFail("the climb stops at level " + std::to_string(up.level) + " with its need covered", climb);
        exp = up.exp;
        level = up.level;
        nextLevelExp = up.nextLevelExp;
        if (up.raised) {
            recordExp = exp;
            recordUnits = upgradeCount;
        }
    }

    // The give-back at the release: from the hold's end back to the last level reached.
    const LevelUpMath::Refund back =
        LevelUpMath::refundPlan(exp, recordExp, upgradeCount, recordUnits, totalCoinUsed, coins, price);
    const float share = static_cast<float>(v[11] & 0xFFFF) / 65535.0f;
    for (float p : {0.0f, share, 1.0f}) {
        const int e = LevelUpMath::refundExpAt(p, recordExp, back.refundExp);
        if (e < std::min(exp, recordExp) || e > std::max(exp, recordExp))
            growthFail("the give-back shows " + std::to_string(e) + " experience at " + std::to_string(p),
                       "between " + std::to_string(exp) + " and " + std::to_string(recordExp));
        const int top = LevelUpMath::refundTopBarCoinsAt(p, coins, back.refundCoins, back.oldTotalCoinUsed);
        const int64_t from = int64_t{coins} - back.oldTotalCoinUsed;
        const int64_t to = from + back.refundCoins;
        if (top < std::min(from, to) || top > std::max(from, to))
            growthFail("the top bar shows " + std::to_string(top) + " coins at " + std::to_string(p),
                       "between " + std::to_string(from) + " and " + std::to_string(to));
    }
    for (float bar : {0.0f, share, 1.0f})
        if (LevelUpMath::coinLabelDuringAnimation(bar, static_cast<float>(nextLevelExp), price) < 0)
            growthFail("a negative coin label", "bar " + std::to_string(bar));
    const float barValue = LevelUpMath::expBarValue(exp, nextLevelExp);
    if (!(barValue >= 0 && barValue <= 1)) growthFail("the bar at " + std::to_string(barValue), "experience " + std::to_string(exp));

    // A merge of two materials of the hero's kind and the level their experience buys.
    std::vector<std::shared_ptr<UserHero>> slots;
    for (int m = 0; m < 2; ++m) {
        auto h = std::make_shared<UserHero>();
        h->userHeroId = 100 + m;
        h->heroId = hero->hero_id;
        h->heroData = hero;
        h->exp = v[6 + 2 * m];
        h->level = v[7 + 2 * m];
        h->swallowCount = v[10];
        slots.push_back(h);
    }
    const MergeMath::Preview preview = MergeMath::preview(slots, rows);
    // More experience buys no lower level on a curve of one row per level, none negative.
    bool noNegative = true, onePerLevel = true;
    std::set<int> levelsSeen;
    for (const auto& r : rows) {
        if (!r || r->exp_type != hero->exp_type) continue;
        noNegative = noNegative && r->exp >= 0;
        onePerLevel = onePerLevel && levelsSeen.insert(r->level).second;
    }
    if (noNegative && v[6] >= 0 && v[8] >= 0 && preview.totalExp < 0)
        growthFail("the merge brings " + std::to_string(preview.totalExp) + " experience", "materials without a negative");
    // The average of two equal counts, in single precision.
    if (std::llabs(int64_t{preview.feed} - v[10]) > std::llabs(int64_t{v[10]}) / 1000000 + 1)
        growthFail("the merged hero is fed " + std::to_string(preview.feed) + " times", std::to_string(v[10]) + " each");
    const int reached = MergeMath::findMaxLevel(rows, hero->exp_type, hero->max_level, 1, preview.totalExp);
    if (reached < 1 || reached > std::max(1, hero->max_level))
        growthFail("the merge reaches level " + std::to_string(reached), "of " + std::to_string(hero->max_level));
    if (noNegative && onePerLevel) {
        const int more = static_cast<int>(std::min<int64_t>(int64_t{preview.totalExp} + (v[11] & 0xFFFF) + 1, kIntMax));
        const int higher = MergeMath::findMaxLevel(rows, hero->exp_type, hero->max_level, 1, more);
        if (higher < reached)
            growthFail("more experience, " + std::to_string(more) + ", reaches level " + std::to_string(higher),
                       "below " + std::to_string(reached) + " of " + std::to_string(preview.totalExp));
    }
    return 0;
}
