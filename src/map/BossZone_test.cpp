/*
 * Checks boss zones end to end, from parsed map data through boss and minion fights to a save and
 * reload. Most tests build a small map, let the map parser create the zone, and then change the
 * zone's fields or call its methods directly. The same map, pool and formation weights are used
 * throughout, so the expected ids and hit points can be traced back to the builders at the top.
 * Random choices are steered by scripted draws, and the draw counter shows how many each call
 * uses. Logged messages are checked where the code reports a problem and carries on.
 */
#include "map/BossZone.h"

#include <gtest/gtest.h>

#include <limits>

#include "BattleFixture.h"
#include "EngineFixture.h"
#include "battle/InGame_Enemy.h"
#include "foundation/Exceptions.h"
#include "foundation/QB_Setting.h"
#include "foundation/SerializationHelper.h"
#include "map/District.h"
#include "map/Map.h"
#include "net/Reward.h"
#include "platform/engine/Random.h"

namespace {

using engine::Random;
using qbtest::BattleFixture;
using Type = District::DistrictType;

// An enemy entry for the minion pool. The hit points serve as a label: they tell apart minions
// that share an enemy id and a size.
Value minion(int enemyId, int size, int hp) {
    return BattleFixture::enemyEntry(enemyId, Value{{"display_size", size}, {"hp", hp}});
}

// A map whose boss district 10 heads the zone 10, 11, 13, 12 (11 leads on to 13; the
// vacant 14 ends the walk before 15). The boss district holds 2001 at 2 and 2002 at 4.
Value bossMapData(const Value& bossExtra) {
    Value boss{{"enemy",
                {{"2", BattleFixture::enemyEntry(2001)}, {"4", BattleFixture::enemyEntry(2002, Value{{"hp", 1000}})}}},
               {"display_enemy_id", 2002},
               {"boss_hp_divide", "0.5,0.3,0.2"}};
    // Extra keys are applied last and replace the defaults, so a test can swap a single value.
    // Passing null for a key makes it count as missing, because the zone's reader treats the two
    // alike.
    for (auto it = bossExtra.begin(); it != bossExtra.end(); ++it) boss[it.key()] = it.value();
    Value districts = Value::object();
    districts["1"] = BattleFixture::district(1, Value::array({10}));
    // Neighbours 99 and 1 are there on purpose: 99 has no district and 1 is the start outside the
    // zone, so neither may become an escape target.
    districts["10"] = BattleFixture::district(11, Value::array({11, 99, 12, 1}), boss);
    districts["11"] = BattleFixture::district(13, Value::array({13, 10}));
    districts["13"] = BattleFixture::district(13, Value::array({11, 12}));
    districts["12"] = BattleFixture::district(13, Value::array({10, 14}));
    districts["14"] = BattleFixture::district(0, Value::array({12, 15}));
    districts["15"] = BattleFixture::district(13, Value::array({14, 2}));
    districts["2"] = BattleFixture::district(2, Value::array({15}));
    return Value{{"size", 4}, {"start", 1}, {"end", Value::array({2})}, {"district", districts}, {"link", Value::object()}};
}

// Sets all the optional boss keys read by the zone. Some numbers are given as text ("8", "0.4")
// and some as plain numbers, so both forms are covered. The minion colour limits leave out "2" to
// show that the missing one stays 0.
Value fullBossKeys() {
    // Size 1 has a total weight of 3: draw 0 picks the minion with 100 hit points, draws 1 and 2
    // the one with 200. Size 2 holds a single minion, so any draw within its weight of 5 gives the
    // one with 300.
    Value pool = Value::array({Value{{"_w", 1}, {"_v", minion(2001, 1, 100)}}, Value{{"_w", 2}, {"_v", minion(2001, 1, 200)}},
                               Value{{"_w", 5}, {"_v", minion(2002, 2, 300)}}});
    // The total weight is 4: draws 0 to 2 pick "10201" and draw 3 picks "000".
    Value formats = Value::array({Value{{"_w", 3}, {"_v", "10201"}}, Value{{"_w", 1}, {"_v", "000"}}});
    return Value{{"boss_position", "4"},
                 {"boss_rate", 30},
                 {"boss_zone_id", 7},
                 {"boss_minion_zone_id", "8"},
                 {"boss_fail_retry", 2},
                 {"boss_reward", {{"coin", 500}}},
                 {"boss_minion_pool", {{"pool", pool}, {"enemy_format", formats}}},
                 {"boss_total_dice_max", 0.6},
                 {"boss_minion_total_dice_max", "0.4"},
                 {"boss_color_dice_max", {{"2", 3}, {"3", 1}}},
                 {"boss_minion_color_dice_max", {{"3", 2}}}};
}

// Prepares the content data for each test and holds the parsed map. Its helpers reduce lists of
// districts and enemies to plain ids or number pairs, which compare in one expectation and print
// readably when they differ.
class BossZoneTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        // Some tests look for plain log messages such as "Random Minion Format: 10201", not just
        // for errors.
        QB_Setting::SHOW_DEBUG_LOG = true;
        fixture = std::make_unique<BattleFixture>(tempDir() + "/db");
    }

    // Runs the whole map parse instead of calling initWithDistrict, so the walk that collects the
    // zone's districts is tested along with it.
    std::shared_ptr<Map> parsed(const Value& bossExtra) {
        auto map = std::make_shared<Map>();
        map->parsingMapData(bossMapData(bossExtra), Value::object());
        return map;
    }
    // The map is kept in the fixture so that a test can compare the zone with the map's districts.
    // A second call replaces it. The size check is an EXPECT because ASSERT macros cannot be used
    // in a function that returns a value, and callers test the returned pointer themselves.
    std::shared_ptr<BossZone> zoneOf(const Value& bossExtra) {
        map = parsed(bossExtra);
        EXPECT_EQ(map->bossZoneList.size(), 1u);
        return map->bossZoneList.empty() ? nullptr : map->bossZoneList[0];
    }
    static std::vector<int32_t> ids(const std::vector<std::shared_ptr<District>>& list) {
        std::vector<int32_t> out;
        for (const auto& d : list) out.push_back(d->districtId);
        return out;
    }
    // Reduces each enemy to its position and hit points, in list order, so one comparison shows
    // who was drawn and where it stands.
    static std::vector<std::pair<int, int>> positionsAndHp(const std::vector<std::shared_ptr<InGame_Enemy>>& list) {
        std::vector<std::pair<int, int>> out;
        for (const auto& e : list) out.emplace_back(static_cast<int>(e->pos), e->hp_);
        return out;
    }

    std::unique_ptr<BattleFixture> fixture;
    std::shared_ptr<Map> map;
};

// Sets every optional key and follows each into its field. State that belongs to play, such as the
// last guess and the first-meeting flag, must still hold its starting value.
TEST_F(BossZoneTest, InitWithDistrictReadsEveryBossKey) {
    auto zone = zoneOf(fullBossKeys());
    ASSERT_TRUE(zone);
    EXPECT_EQ(zone->currentBossDistrictId, 10);
    EXPECT_EQ(zone->previousGuessDistrictId, 0);
    EXPECT_TRUE(zone->firstTimeMeetThisBoss);
    EXPECT_FALSE(zone->isStartedThisBossZone());
    EXPECT_EQ(ids(zone->bossZoneDistrictList), (std::vector<int32_t>{10, 11, 13, 12}));
    EXPECT_EQ(zone->bossZoneDistrictList[0], map->GetDistrict("10"));  // the map's own districts
    ASSERT_EQ(zone->bossInGameEnemyList.size(), 2u);
    // Pointer equality: the zone shares the enemies of the map's district and does not hold
    // copies. This is why the fight methods have to clone.
    EXPECT_EQ(zone->bossInGameEnemyList[0], map->GetDistrict("10")->inGameEnemyList->at(0));
    EXPECT_EQ(zone->bossEnemyDataIdx, 1);  // position 4 is the second enemy
    EXPECT_EQ(zone->displayAssetKey, "enemy_2002");
    EXPECT_EQ(zone->bossRate, 30);
    EXPECT_EQ(zone->bossZoneId, 7);
    EXPECT_EQ(zone->minionsZoneId, 8);
    EXPECT_EQ(zone->bossGuessFailLimit, 2);
    EXPECT_EQ(zone->bossHpDivideList, (std::vector<float>{0.5f, 0.3f, 0.2f}));
    ASSERT_TRUE(zone->bossReward);
    EXPECT_EQ((*zone->bossReward->rewardDict)["coin"], 500);
    EXPECT_FLOAT_EQ(zone->boss_maxDicePercentage, 0.6f);
    EXPECT_FLOAT_EQ(zone->boss_minion_maxDicePercentage, 0.4f);
    EXPECT_EQ(zone->boss_two_ElementDice_limit, 3);
    EXPECT_EQ(zone->boss_three_ElementDice_limit, 1);
    // The data has no "2" for the minion limits, so the default remains.
    EXPECT_EQ(zone->boss_minion_two_ElementDice_limit, 0);
    EXPECT_EQ(zone->boss_minion_three_ElementDice_limit, 2);
    // Minions by display size, in pool order with their weights.
    ASSERT_TRUE(zone->enemyWeightPickers);
    ASSERT_EQ(zone->enemyWeightPickers->size(), 2u);
    const auto& small = zone->enemyWeightPickers->at(1);
    ASSERT_EQ(small.weightedElements.size(), 2u);
    EXPECT_EQ(small.totalWeight, 3);
    EXPECT_EQ(small.weightedElements[1].weight, 2);
    EXPECT_EQ(small.weightedElements[1].element->hp_, 200);
    // A pool minion has no position of its own until a formation places it.
    EXPECT_EQ(small.weightedElements[1].element->pos, InGame_Character::Enemy_Pos::P_Nil);
    EXPECT_EQ(zone->enemyWeightPickers->at(2).weightedElements.at(0).element->enemy_id, 2002);
    ASSERT_TRUE(zone->enemyFormatWeightPicker);
    EXPECT_EQ(zone->enemyFormatWeightPicker->totalWeight, 4);
    EXPECT_EQ(zone->enemyFormatWeightPicker->weightedElements[0].element, "10201");
    EXPECT_FALSE(zone->enterBossZone_DialogDataList);
    EXPECT_FALSE(zone->bossKilled_DialogDataList);
}

// Each case changes at most one key of the default boss. The position may come as a number or as
// text, and a position without an enemy falls back to the first one with a logged error. An
// unmatched display enemy takes the fallback key without any error.
TEST_F(BossZoneTest, TheBossIndexAndTheDisplayAssetKeyFallBack) {
    struct Case {
        const char* name;
        Value extra;
        int index;
        const char* asset;
        const char* logged;  // an error, or none
    };
    const std::vector<Case> cases = {
        {"no boss position: the first enemy", Value::object(), 0, "enemy_2002", nullptr},
        {"a position as an int", Value{{"boss_position", 2}}, 0, "enemy_2002", nullptr},
        {"a position without an enemy", Value{{"boss_position", "5"}}, 0, "enemy_2002",
         "Boss Idx == -1. Maybe position key not valid: 5"},
        {"a display enemy not among the enemies", Value{{"display_enemy_id", 1999}}, 0, "hero_9999", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The default map is parsed once per case, so an error logged by an earlier case must not
        // count in the next one.
        logs.clear();
        auto zone = zoneOf(c.extra);
        ASSERT_TRUE(zone);
        EXPECT_EQ(zone->bossEnemyDataIdx, c.index);
        EXPECT_EQ(zone->displayAssetKey, c.asset);
        EXPECT_FALSE(zone->enemyWeightPickers);
        EXPECT_FALSE(zone->enemyFormatWeightPicker);
        if (c.logged) {
            EXPECT_TRUE(logs.contains(c.logged, engine::LogLevel::Error)) << logs.dump();
        } else {
            EXPECT_EQ(logs.countLevel(engine::LogLevel::Error), 0) << logs.dump();
        }
    }
}

// Each case spoils the data in one respect and expects the parse of the whole map to throw. The
// exception type is left open because the failures arise in different readers.
TEST_F(BossZoneTest, BadBossDataEndsTheParseWithAnError) {
    struct Case {
        const char* name;
        Value extra;
    };
    Value noWeight = Value{{"pool", Value::array({Value{{"_v", minion(2001, 1, 100)}}})}};
    Value noEnemy = Value{{"enemy_format", Value::array({Value{{"_w", 1}}})}};
    // In "0.5,0" and "0.5,half" the first share is valid, which proves that every piece is checked
    // and not just the first. "1e39" is a proper number but lies beyond the largest float, about
    // 3.4e38.
    const std::vector<Case> cases = {
        {"no boss_hp_divide", Value{{"boss_hp_divide", nullptr}}},
        {"a share that is not a number", Value{{"boss_hp_divide", "0.5,half"}}},
        {"no share", Value{{"boss_hp_divide", ""}}},
        {"a share of 0", Value{{"boss_hp_divide", "0.5,0"}}},
        {"a negative share", Value{{"boss_hp_divide", "-1"}}},
        {"an infinite share", Value{{"boss_hp_divide", "1e39"}}},
        {"a boss fight's dice share of 1e9", Value{{"boss_total_dice_max", 1e9}}},
        {"a minion fight's negative dice share", Value{{"boss_minion_total_dice_max", "-1"}}},
        {"a boss with a defence of 1e30",
         Value{{"enemy", {{"4", BattleFixture::enemyEntry(2002, Value{{"defense", 1e30}})}}}, {"boss_position", "4"}}},
        {"a boss position that is not a number", Value{{"boss_position", "four"}}},
        {"a pool entry without a weight", Value{{"boss_minion_pool", noWeight}}},
        {"a formation entry without a value", Value{{"boss_minion_pool", noEnemy}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto map = std::make_shared<Map>();
        EXPECT_ANY_THROW(map->parsingMapData(bossMapData(c.extra), Value::object()));
    }
}

// District 2 is the boss district and its neighbours are the start and the end, so the zone holds
// one district while the boss has two shares. The mismatch is reported but does not stop the
// parse, and both shares stay.
TEST_F(BossZoneTest, MoreSharesThanZoneDistrictsIsLoggedAndTheZoneKept) {
    Value districts = Value::object();
    districts["1"] = BattleFixture::district(1, Value::array({2}));
    districts["2"] = BattleFixture::district(
        11, Value::array({1, 3}), Value{{"enemy", {{"3", BattleFixture::enemyEntry(2002)}}}, {"boss_hp_divide", "0.5,0.5"}});
    districts["3"] = BattleFixture::district(2, Value::array({2}));
    Map map;
    map.parsingMapData(
        Value{{"size", 2}, {"start", 1}, {"end", Value::array({3})}, {"district", districts}, {"link", Value::object()}},
        Value::object());
    ASSERT_EQ(map.bossZoneList.size(), 1u);
    EXPECT_EQ(map.bossZoneList[0]->bossZoneDistrictList.size(), 1u);
    EXPECT_EQ(map.bossZoneList[0]->bossHpDivideList.size(), 2u);
    EXPECT_TRUE(logs.contains("Data Error: boss hp divide count > bossZone size", engine::LogLevel::Error));
}

// Plays the three fights by setting the kill count by hand. The expected 500, 300 and 200 are each
// a share of the full 1000, which holds only if the original is never changed by a fight.
TEST_F(BossZoneTest, EachBossFightUsesItsShareOfTheHitPointsOnACopy) {
    auto zone = zoneOf(fullBossKeys());
    ASSERT_TRUE(zone);
    const auto original = zone->bossInGameEnemyList[1];
    std::vector<int> fights;
    for (int killed = 0; killed < 3; ++killed) {
        zone->bossGetKilledCount = killed;
        auto copy = zone->bossInGameEnemyListCopyWithDividedHp();
        ASSERT_EQ(copy.size(), 2u);
        EXPECT_NE(copy[1], original);
        EXPECT_TRUE(copy[1]->isBoss);
        // Only the enemy at the boss index is marked. The other one is copied with its full hit
        // points.
        EXPECT_FALSE(copy[0]->isBoss);
        EXPECT_EQ(copy[0]->hp_, 1000);  // the other enemy keeps its values
        EXPECT_EQ(copy[1]->maxHp(), copy[1]->currentHp());
        fights.push_back(copy[1]->hp_);
    }
    EXPECT_EQ(fights, (std::vector<int>{500, 300, 200}));
    EXPECT_EQ(original->hp_, 1000);
    EXPECT_FALSE(original->isBoss);
    // Three kills match the three shares, so no fight is left.
    zone->bossGetKilledCount = 3;
    EXPECT_TRUE(zone->isBossDead());

    // 999 x 0.3333 = 332.9667 in single precision: the fight uses 333.
    original->hp_ = 999;
    zone->bossHpDivideList = {0.3333f};
    zone->bossGetKilledCount = 0;
    EXPECT_EQ(zone->bossInGameEnemyListCopyWithDividedHp()[1]->hp_, 333);
}

// A share whose product with the boss's hit points passes 32 bits (a one-share boss of the
// greatest hit points, a share above 1) gives the greatest hit points, as the battle model
// holds every product, not the least ones.
TEST_F(BossZoneTest, ABossShareBeyond32BitsGivesTheGreatestHitPoints) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        int32_t hp;
        const char* shares;
        int32_t fight;
    };
    // 2000000000 x 1.5 is 3000000000, above the 32-bit maximum of 2147483647, so the maximum is
    // used. In single precision kMax itself becomes 2147483648, which explains why half of it is
    // exactly 1073741824. The last case shows that a share above 1 is applied in full when the
    // product fits.
    for (const Case& c : {Case{kMax, "1", kMax}, Case{2000000000, "1.5", kMax}, Case{kMax, "0.5,0.5", 1073741824},
                          Case{1000, "3", 3000}}) {
        SCOPED_TRACE(std::to_string(c.hp) + " x " + c.shares);
        auto zone = zoneOf(Value{{"boss_position", "4"},
                                 {"boss_hp_divide", c.shares},
                                 {"enemy", {{"4", BattleFixture::enemyEntry(2002, Value{{"hp", c.hp}})}}}});
        ASSERT_TRUE(zone);
        auto copy = zone->bossInGameEnemyListCopyWithDividedHp();
        ASSERT_EQ(copy.size(), 1u);
        EXPECT_EQ(copy[0]->hp_, c.fight);
        EXPECT_EQ(copy[0]->maxHp(), c.fight);
        EXPECT_EQ(copy[0]->currentHp(), c.fight);
    }
}

// Saved counts of a zone at the ends of the range: a zone with the greatest count of boss
// defeats and failed guesses has started, the sum taken without wrapping round.
TEST_F(BossZoneTest, SavedCountsAtTheEndsOfTheRangeStartTheZoneWithoutWrapping) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        int32_t killed, failed;
        bool started;
    };
    // In 32 bits kMax + 1 would wrap to the least value and the zone would look untouched. kMin +
    // kMax is -1, which is not above 0, so that zone has not started.
    for (const Case& c : {Case{kMax, 1, true}, Case{kMax, kMax, true}, Case{1, kMax, true}, Case{kMin, kMin, false},
                          Case{kMin, kMax, false}, Case{0, 0, false}, Case{0, 1, true}}) {
        SCOPED_TRACE(std::to_string(c.killed) + " " + std::to_string(c.failed));
        BossZone zone;
        zone.bossGetKilledCount = c.killed;
        zone.guessBossFailCount = c.failed;
        EXPECT_EQ(zone.isStartedThisBossZone(), c.started);
    }
}

// Scripted draws pick the candidates by index: 0 is the first zone neighbour in the data's order,
// 1 the second. Each move must use exactly one draw and record the fight's district as the last
// guess.
TEST_F(BossZoneTest, TheBossEscapesToAZoneNeighbourOfTheFightsDistrictInNeighbourOrder) {
    auto zone = zoneOf(fullBossKeys());
    ASSERT_TRUE(zone);
    // District 10's neighbours are 11, 99 (no district), 12 and the start 1: candidates 11, 12.
    const District& fight = *map->GetDistrict("10");
    struct Case {
        double draw;
        int32_t next;
    };
    for (const Case& c : {Case{0, 11}, Case{1, 12}}) {
        SCOPED_TRACE(c.next);
        // The boss is put in a district that is neither candidate, so both expected results are
        // real moves.
        zone->currentBossDistrictId = 13;
        Random::clearScript();
        Random::script({c.draw});
        // The counter runs on through the whole test, so only the difference between two readings
        // is meaningful.
        const uint64_t before = Random::draws();
        logs.clear();
        zone->bossMoveToNextRandomDistrict(fight);
        EXPECT_EQ(Random::draws() - before, 1u);
        EXPECT_EQ(Random::scriptedLeft(), 0u);
        EXPECT_EQ(zone->currentBossDistrictId, c.next);
        EXPECT_EQ(zone->previousGuessDistrictId, 10);
        EXPECT_TRUE(logs.contains("NexBossDistrictId: " + std::to_string(c.next))) << logs.dump();
    }
    // From 13 (neighbours 11 and 12) the pick may name the boss's former district again.
    zone->currentBossDistrictId = 12;
    Random::script({1});
    zone->bossMoveToNextRandomDistrict(*map->GetDistrict("13"));
    EXPECT_EQ(zone->currentBossDistrictId, 12);
    EXPECT_EQ(zone->previousGuessDistrictId, 13);
}

// Compares a district with a single zone neighbour to one with none. The single candidate still
// costs one draw, and since no other choice exists the result is certain without a script. With no
// candidate the draw counter must not move.
TEST_F(BossZoneTest, WithoutAZoneNeighbourTheBossStaysAndNothingIsDrawn) {
    auto zone = zoneOf(fullBossKeys());
    ASSERT_TRUE(zone);
    zone->currentBossDistrictId = 11;
    zone->previousGuessDistrictId = 13;
    const uint64_t before = Random::draws();
    zone->bossMoveToNextRandomDistrict(*map->GetDistrict("14"));  // the vacant 14: only 12 is a zone neighbour
    EXPECT_EQ(zone->currentBossDistrictId, 12);
    // District 15 is a bosszone district outside the zone: its neighbours 14 and 2 are not in it.
    zone->currentBossDistrictId = 11;
    logs.clear();
    // Read between the two moves, this count separates the one draw of the first from the none of
    // the second.
    const uint64_t mid = Random::draws();
    zone->bossMoveToNextRandomDistrict(*map->GetDistrict("15"));
    EXPECT_EQ(Random::draws(), mid);
    EXPECT_EQ(zone->currentBossDistrictId, 11);
    // The guess is recorded even though the boss did not move.
    EXPECT_EQ(zone->previousGuessDistrictId, 15);
    EXPECT_TRUE(logs.contains("BossZone Bug: not enough space for boss escape!", engine::LogLevel::Error));
    EXPECT_EQ(mid - before, 1u);
}

// Follows one formation through all its draws: one for the formation itself and one for each
// non-zero digit, four in all for "10201".
TEST_F(BossZoneTest, AMinionFightFollowsTheFormationWithFreshCopies) {
    auto zone = zoneOf(fullBossKeys());
    ASSERT_TRUE(zone);
    // Formation draw 0 -> "10201"; size 1 draw 1 -> the 200 minion; size 2 -> 300; size 1
    // draw 0 -> the 100 minion.
    Random::clearScript();
    Random::script({0, 1, 0, 0});
    const uint64_t before = Random::draws();
    auto fight = zone->GetRamdomMinionsEnemyDataList();
    EXPECT_EQ(Random::draws() - before, 4u);
    // The pairs are position and hit points. Positions 2 and 4 are missing because their digits
    // are 0.
    EXPECT_EQ(positionsAndHp(fight), (std::vector<std::pair<int, int>>{{1, 200}, {3, 300}, {5, 100}}));
    EXPECT_TRUE(logs.contains("Random Minion Format: 10201")) << logs.dump();
    // No enemy in the fight may be a pool object itself, or damage in one fight would carry over
    // into later ones.
    for (const auto& e : fight)
        for (const auto& [size, picker] : *zone->enemyWeightPickers)
            for (const auto& w : picker.weightedElements) EXPECT_NE(e, w.element);

    // Weight 3 and beyond is the second formation "000": no enemies, no minion draws.
    Random::script({3});
    EXPECT_TRUE(zone->GetRamdomMinionsEnemyDataList().empty());
    EXPECT_EQ(Random::scriptedLeft(), 0u);
}

// Replaces the picker with one formation at a time to reach cases the normal data lacks: the same
// minion twice, a size without minions, a character that is not a digit, and no pickers at all.
TEST_F(BossZoneTest, FormationsWithRepeatedMissingAndBadDigits) {
    auto zone = zoneOf(fullBossKeys());
    ASSERT_TRUE(zone);
    // With a single formation of weight 1 the formation draw can only be 0, which is why each
    // script below starts with 0.
    auto only = [&](const std::string& formation) {
        zone->enemyFormatWeightPicker.emplace();
        zone->enemyFormatWeightPicker->Add(1, formation);
    };
    // The same minion row twice: two copies, each at its own position.
    only("11");
    Random::clearScript();
    // After the formation draw, both size 1 draws are 2, the last value within the total weight of
    // 3, so both pick the minion with 200 hit points.
    Random::script({0, 2, 2});
    auto twice = zone->GetRamdomMinionsEnemyDataList();
    ASSERT_EQ(twice.size(), 2u);
    EXPECT_NE(twice[0], twice[1]);
    EXPECT_EQ(positionsAndHp(twice), (std::vector<std::pair<int, int>>{{1, 200}, {2, 200}}));
    // A size without minions leaves its position empty.
    only("032");
    // Two draws are enough: one for the formation and one for size 2. Digit 3 finds no picker and
    // draws nothing, and the minion still stands at position 3.
    Random::script({0, 0});
    EXPECT_EQ(positionsAndHp(zone->GetRamdomMinionsEnemyDataList()), (std::vector<std::pair<int, int>>{{3, 300}}));
    EXPECT_EQ(zone->GetRandomMinionWithSize(3), nullptr);
    only("1x");
    // The second draw serves the valid "1", as characters are checked one by one and the "x" is
    // reached only after that minion has been drawn.
    Random::script({0, 0});
    EXPECT_THROW(zone->GetRamdomMinionsEnemyDataList(), FormatException);
    Random::clearScript();
    // A zone without a minion pool: logged, no enemies.
    zone->enemyFormatWeightPicker.reset();
    zone->enemyWeightPickers.reset();
    logs.clear();
    EXPECT_TRUE(zone->GetRamdomMinionsEnemyDataList().empty());
    EXPECT_EQ(zone->GetRandomMinionWithSize(1), nullptr);
    EXPECT_TRUE(logs.contains("no minion formation", engine::LogLevel::Error));
}

// Changes the zone's progress, then encodes and decodes the whole map. The zone has to be saved
// within its map because it refers to the map's own districts and enemies.
TEST_F(BossZoneTest, TheZoneStateAndItsPoolsSurviveASave) {
    auto zone = zoneOf(fullBossKeys());
    ASSERT_TRUE(zone);
    zone->guessBossFailCount = 1;
    zone->bossGetKilledCount = 1;
    zone->fightingWithBoss = true;
    zone->firstTimeMeetThisBoss = false;
    EXPECT_TRUE(zone->isStartedThisBossZone());
    auto back = SerializationHelper::decode<Map>(SerializationHelper::encode(*map));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->bossZoneList.size(), 1u);
    const auto& z = *back->bossZoneList[0];
    EXPECT_EQ(z.guessBossFailCount, 1);
    EXPECT_EQ(z.bossGetKilledCount, 1);
    EXPECT_TRUE(z.fightingWithBoss);
    EXPECT_FALSE(z.firstTimeMeetThisBoss);
    // Pointer equality after loading: the zone must again share the reloaded map's objects.
    // Separate copies with equal values would fail here.
    EXPECT_EQ(z.bossZoneDistrictList[1], back->GetDistrict("11"));
    EXPECT_EQ(z.bossInGameEnemyList[1], back->GetDistrict("10")->inGameEnemyList->at(1));
    ASSERT_TRUE(z.enemyWeightPickers);
    EXPECT_EQ(z.enemyWeightPickers->at(1).totalWeight, 3);
    EXPECT_EQ(z.enemyWeightPickers->at(2).weightedElements.at(0).element->hp_, 300);
    ASSERT_TRUE(z.enemyFormatWeightPicker);
    EXPECT_EQ(z.enemyFormatWeightPicker->weightedElements.at(1).element, "000");
    // Encoding the reloaded map must give the same result as the first save, which also covers the
    // fields not compared one by one above.
    EXPECT_EQ(SerializationHelper::encode(*back), SerializationHelper::encode(*map));
}

}  // namespace
