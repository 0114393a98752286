/*
 * Checks how a map's graph becomes a fixed order of fights and what entering one of those
 * districts does to the run state. The route tests build small graphs by hand, script the random
 * stream where a chest is involved, and compare the whole returned list, so order and duplicates
 * count as much as membership. The later tests enter districts through setDistrict with counting
 * callbacks that forward to goBattle and goBossBattle, then look at the enemy list, the current
 * zone and a flag. Scripted draws and captured logs carry over between loop passes, so the tests
 * clear them before each case that depends on them.
 */
#include "battle/BattleRoute.h"

#include <gtest/gtest.h>

#include "BattleBuilder.h"
#include "BattleFixture.h"
#include "EngineFixture.h"
#include "battle/InGameData.h"
#include "foundation/QB_Setting.h"
#include "map/BossZone.h"
#include "map/District.h"
#include "map/Map.h"
#include "platform/engine/Random.h"

namespace {

using Type = District::DistrictType;
using engine::Random;

// One district of a hand-written graph. Neighbours are one-way links: a link back exists only if
// the other node lists it too, and an id may name a district that does not exist.
struct Node {
    int id;
    Type type;
    std::vector<int32_t> neighbours;
};

// Builds a run state that holds just a map. Neither the start id nor the neighbour ids are
// checked, which lets the failure cases below describe broken maps with the same helper.
std::shared_ptr<InGameData> runOver(const std::vector<Node>& nodes, int start = 1) {
    auto run = std::make_shared<InGameData>();
    run->map = std::make_shared<Map>();
    run->map->map_id = 77;
    run->map->start_district_id = start;
    for (const auto& n : nodes) {
        auto d = std::make_shared<District>();
        d->districtId = n.id;
        d->type = n.type;
        d->neighbourDistrictId = n.neighbours;
        // The key is the id in decimal text, the same form districtOf uses for its lookup; both
        // have to change together.
        run->map->districtDict[std::to_string(n.id)] = d;
    }
    return run;
}

std::shared_ptr<District> districtOf(const InGameData& run, int id) { return run.map->GetDistrict(std::to_string(id)); }

// A boss zone over the given districts, with the given shares.
std::shared_ptr<BossZone> addZone(InGameData& run, const std::vector<int>& ids, std::vector<float> shares) {
    auto zone = std::make_shared<BossZone>();
    // The zone holds the map's own district objects, in the order of the ids given. That order
    // decides the order of the boss fights, so it matters at each call.
    for (int id : ids) zone->bossZoneDistrictList.push_back(districtOf(run, id));
    // One share is one boss division. The number of shares is deliberately not tied to the number
    // of districts, as the tests need both fewer and more.
    zone->bossHpDivideList = std::move(shares);
    run.map->bossZoneList.push_back(zone);
    return zone;
}

class BattleRouteTest : public qbtest::EngineTest {
protected:
    // The base set-up runs first, then debug logging is switched on; several tests below look for
    // text in the captured log.
    void SetUp() override {
        qbtest::EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
    }
};

TEST_F(BattleRouteTest, TheWalkKeepsFightDistrictsByDistanceInNeighbourOrder) {
    struct Case {
        const char* name;
        std::vector<Node> nodes;
        std::vector<int32_t> route;
    };
    // In the second case the start lists 3 before 2, so the route has 3 first although its id is
    // higher. District 4 is reached from both but appears once, giving 1, 3, 2, 4, 5.
    const std::vector<Case> cases = {
        {"a straight chain",
         {{1, Type::start, {2}}, {2, Type::battle_1, {1, 3}}, {3, Type::battle_2, {2, 4}}, {4, Type::end, {3}}},
         {1, 2, 3, 4}},
        {"two districts off the start, then their shared neighbour once",
         {{1, Type::start, {3, 2}},
          {2, Type::battle_1, {1, 4}},
          {3, Type::battle_1, {1, 4}},
          {4, Type::battle_2, {2, 3, 5}},
          {5, Type::end, {4}}},
         {1, 3, 2, 4, 5}},
        {"an hp_add district is walked through but not fought",
         {{1, Type::start, {2}}, {2, Type::hp_add, {1, 3}}, {3, Type::battle_1, {2, 4}}, {4, Type::end, {3}}},
         {1, 3, 4}},
        {"a neighbour id without a district is passed over",
         {{1, Type::start, {99, 2}}, {2, Type::battle_1, {1, 3}}, {3, Type::end, {2}}},
         {1, 2, 3}},
        {"districts of other types lead on; the end comes last whatever its distance",
         {{1, Type::start, {5, 2}},
          {5, Type::end, {1}},
          {2, Type::coin_add, {1, 3}},
          {3, Type::status_trap, {2, 4}},
          {4, Type::battle_2, {3}}},
         {1, 4, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = runOver(c.nodes);
        Random::clearScript();
        // The count is taken before the call because it is compared as a difference. A chance of 1
        // is passed to show that without a chest district even a certain chest costs no draw,
        // which keeps later draws of the same seed in place.
        uint64_t before = Random::draws();
        EXPECT_EQ(BattleRoute::generateBattleRoute(*run, false, 1.0f), c.route);
        EXPECT_EQ(Random::draws(), before) << "no chest district: nothing drawn";
    }
}

TEST_F(BattleRouteTest, TheChestIsDrawnByChanceAndPlacedAfterTheStart) {
    const std::vector<Node> chain = {{1, Type::start, {2}},  {2, Type::battle_1, {1, 3}}, {3, Type::battle_1, {2, 4}},
                                     {4, Type::chest, {3, 5}}, {5, Type::end, {4}}};
    struct Case {
        const char* name;
        float chance;
        bool tuto;
        std::vector<double> draws;
        std::vector<int32_t> route;
    };
    // The first scripted value is compared with the chance and must be strictly below it: 0.49
    // against 0.5 inserts, 0.5 against 0.5 does not. The second value is the position in the
    // walked list 1, 2, 3, so index 1 gives 1, 4, 2, 3 and the end district 5 follows. Position 0
    // stays with the start. The tutorial case scripts one value only: it is used up without
    // deciding anything.
    const std::vector<Case> cases = {
        {"chance 0: never", 0.0f, false, {0.0}, {1, 2, 3, 5}},
        {"chance 1 and a draw of exactly 1: no chest", 1.0f, false, {1.0}, {1, 2, 3, 5}},
        {"chance 1: inserted at the drawn index 1", 1.0f, false, {0.999, 1}, {1, 4, 2, 3, 5}},
        {"chance 1: inserted at the drawn index 2", 1.0f, false, {0.2, 2}, {1, 2, 4, 3, 5}},
        {"a draw below the chance", 0.5f, false, {0.49, 1}, {1, 4, 2, 3, 5}},
        {"a draw equal to the chance", 0.5f, false, {0.5}, {1, 2, 3, 5}},
        {"the tutorial puts it after the last walked district whatever the chance", 0.0f, true, {0.7},
         {1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = runOver(chain);
        Random::clearScript();
        for (double d : c.draws) Random::pushScripted(d);
        EXPECT_EQ(BattleRoute::generateBattleRoute(*run, c.tuto, c.chance), c.route);
        // A value left over would mean a draw was skipped, which would shift what every later draw
        // of the run receives.
        EXPECT_EQ(Random::scriptedLeft(), 0u) << "the value is always drawn, the index only for an insert";
    }
}

TEST_F(BattleRouteTest, ARouteOfOnlyTheStartGetsTheChestRightAfterIt) {
    auto run = runOver({{1, Type::start, {2}}, {2, Type::chest, {1, 3}}, {3, Type::end, {2}}});
    Random::clearScript();
    // Only the chance value is scripted. With the start as the sole walked district, the chest has
    // no other place than position 1.
    Random::script({0.1});
    EXPECT_EQ(BattleRoute::generateBattleRoute(*run, false, 1.0f), (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(BattleRouteTest, TheBossAddsOneFightPerDivisionInTheZonesOrder) {
    auto run = runOver({{1, Type::start, {2}},
                        {2, Type::battle_1, {1, 6}},
                        {6, Type::boss, {2, 8, 7}},
                        {7, Type::bosszone, {6, 9}},
                        {8, Type::bosszone, {6}},
                        {9, Type::end, {7}}});
    // Two shares take the first two districts of the zone's list, 6 and 8. District 7 gets no
    // fight although the walk passes through it to reach the end.
    addZone(*run, {6, 8, 7}, {0.5f, 0.5f});
    EXPECT_EQ(BattleRoute::generateBattleRoute(*run, false, 1.0f), (std::vector<int32_t>{1, 2, 6, 8, 9}));
    EXPECT_TRUE(logs.contains("Battle Route : 1,2,6,8,9"));

    // A zone that does not hold the boss district adds nothing.
    auto other = runOver({{1, Type::start, {6}}, {6, Type::boss, {1, 9}}, {7, Type::bosszone, {}}, {9, Type::end, {6}}});
    // The zone holds only 7 while the boss stands on 6, so neither is fought and the route is just
    // start and end.
    addZone(*other, {7}, {1.0f});
    EXPECT_EQ(BattleRoute::generateBattleRoute(*other, false, 1.0f), (std::vector<int32_t>{1, 9}));
}

TEST_F(BattleRouteTest, MapDataThatGivesNoRouteIsLoggedAndGivesAnEmptyRoute) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<InGameData>()> make;
        const char* logged;
    };
    // Each case breaks one condition and builds its map inside a function, so no state is shared
    // between them. In the last one, three shares would need three districts but the zone has one.
    const std::vector<Case> cases = {
        {"no end district", [] { return runOver({{1, Type::start, {2}}, {2, Type::battle_1, {1}}}); },
         "the map has no end district"},
        {"no district under the start id", [] { return runOver({{2, Type::battle_1, {3}}, {3, Type::end, {2}}}); },
         "no district under its start id 1"},
        {"a boss zone with fewer districts than divisions",
         [] {
             auto run = runOver({{1, Type::start, {6}}, {6, Type::boss, {1, 9}}, {9, Type::end, {6}}});
             addZone(*run, {6}, {0.5f, 0.3f, 0.2f});
             return run;
         },
         "a boss zone has 1 districts for 3 hit-point divisions"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a message logged by an earlier case could satisfy the check of a later
        // one.
        logs.clear();
        auto run = c.make();
        EXPECT_FALSE(BattleRoute::unusableMapReason(*run->map).empty());
        EXPECT_TRUE(BattleRoute::generateBattleRoute(*run, false, 1.0f).empty());
        EXPECT_TRUE(logs.contains(c.logged, engine::LogLevel::Error)) << logs.dump();
    }
    // A run state without a map must also give an empty route; there is no map here to ask for a
    // reason.
    auto noMap = std::make_shared<InGameData>();
    EXPECT_TRUE(BattleRoute::generateBattleRoute(*noMap, false, 1.0f).empty());
}

TEST_F(BattleRouteTest, TheRouteOfAParsedMapAndTheStoredChance) {
    // The 0.5 given here is the chest chance that the two-argument overload reads from the stored
    // settings, so the fixture has to exist before the route is generated.
    qbtest::BattleFixture fixture(tempDir() + "/db", 0.5f);
    auto run = std::make_shared<InGameData>();
    run->map = std::make_shared<Map>();
    run->map->parsingMapData(qbtest::BattleFixture::smallMapData(), Value::object());
    ASSERT_EQ(run->map->bossZoneList.size(), 1u);
    EXPECT_EQ(run->map->bossZoneList[0]->bossHpDivideList, (std::vector<float>{0.5f, 0.5f}));
    Random::clearScript();
    Random::script({0.5});  // equal to the stored chance: no chest
    EXPECT_EQ(BattleRoute::generateBattleRoute(*run, false), (std::vector<int32_t>{1, 2, 4, 6, 7, 8}));
    // 0.25 is below the stored 0.5, so an index is drawn as well: 2 puts chest district 5 after 1
    // and 2, ahead of 4.
    Random::script({0.25, 2});
    EXPECT_EQ(BattleRoute::generateBattleRoute(*run, false), (std::vector<int32_t>{1, 2, 5, 4, 6, 7, 8}));
}

// Adds a map with fights of each kind and a boss zone of two divisions.
class EnterDistrictTest : public BattleRouteTest {
protected:
    void SetUp() override {
        BattleRouteTest::SetUp();
        battle = std::make_unique<qbtest::BattleBuilder>(tempDir() + "/db");
        run = runOver({{1, Type::start, {2}},
                       {2, Type::battle_1, {1, 3}},
                       {3, Type::chest, {2, 6}},
                       {4, Type::hp_add, {}},
                       {6, Type::boss, {3, 7}},
                       {7, Type::bosszone, {6, 9}},
                       {9, Type::end, {7}}});
        districtOf(*run, 2)->inGameEnemyList =
            std::vector<std::shared_ptr<InGame_Enemy>>{battle->enemy(2001, 3), battle->enemy(2001, 4)};
        districtOf(*run, 3)->inGameEnemyList = std::vector<std::shared_ptr<InGame_Enemy>>{battle->enemy(2002, 3)};
        zone = addZone(*run, {6, 7}, {0.5f, 0.3333f});
        // The second enemy is the boss, chosen by the index set below. Its 999 hit points do not
        // divide evenly, so rounding shows in the results.
        zone->bossInGameEnemyList = {battle->enemy(2001, 2), battle->enemy(2002, 3, Value{{"hp", 999}})};
        zone->bossEnemyDataIdx = 1;
        // Starts as true so that a fight's reset to false can be seen, and so that districts
        // without a fight can be shown to leave it alone.
        run->globalSkillEffectData->checkedInGame = true;
    }

    // Enters through the route's operations, counting the fight calls.
    void enter(int id) {
        // The callbacks stand in for the controller's own operations: they count the call, then
        // forward it, so a test sees both which fight was chosen and its effect. The counters add
        // up over calls until a test resets them.
        BattleRoute::setDistrict(
            *run, *districtOf(*run, id),
            [this] {
                ++battles;
                BattleRoute::goBattle(*run);
            },
            [this] {
                ++bossBattles;
                BattleRoute::goBossBattle(*run);
            });
    }

    std::unique_ptr<qbtest::BattleBuilder> battle;
    std::shared_ptr<InGameData> run;
    std::shared_ptr<BossZone> zone;
    int battles = 0;
    int bossBattles = 0;
};

TEST_F(EnterDistrictTest, EachTypeCallsItsFight) {
    struct Case {
        int id;
        int battles;
        int bossBattles;
    };
    for (const Case& c : std::vector<Case>{{2, 1, 0}, {3, 1, 0}, {6, 0, 1}, {7, 0, 1}, {9, 0, 0}, {4, 0, 0}, {1, 0, 0}}) {
        SCOPED_TRACE(c.id);
        battles = bossBattles = 0;
        // Keeps the boss alive for each pass; with two divisions it counts as dead at two kills.
        zone->bossGetKilledCount = 0;
        enter(c.id);
        EXPECT_EQ(run->currentDistrictId, c.id);
        EXPECT_EQ(battles, c.battles);
        EXPECT_EQ(bossBattles, c.bossBattles);
    }
    EXPECT_TRUE(logs.contains("onExplodeDistrict:9"));
    EXPECT_TRUE(logs.contains("Stand on end District"));
}

TEST_F(EnterDistrictTest, ABattleDistrictsEnemiesBecomeTheFight) {
    // Set beforehand so that the check for null below proves an ordinary fight clears the zone.
    run->currentBossZone = zone;
    enter(2);
    ASSERT_EQ(run->inGameEnemyList.size(), 2u);
    // Compares pointers: an ordinary fight uses the district's own enemy objects, unlike the boss
    // fight, which works on copies.
    EXPECT_EQ(run->inGameEnemyList[0], (*districtOf(*run, 2)->inGameEnemyList)[0]);
    EXPECT_EQ(run->currentBossZone, nullptr);
    EXPECT_FALSE(run->globalSkillEffectData->checkedInGame);
    EXPECT_TRUE(logs.contains("goBattle"));

    // The first fight cleared the flag, so it is raised again to observe the chest fight's own
    // reset.
    run->globalSkillEffectData->checkedInGame = true;
    enter(3);  // a chest district is fought like a battle district
    ASSERT_EQ(run->inGameEnemyList.size(), 1u);
    EXPECT_EQ(run->inGameEnemyList[0]->enemy_id, 2002);
    EXPECT_FALSE(run->globalSkillEffectData->checkedInGame);
}

TEST_F(EnterDistrictTest, TheBossFightsWithItsShareOfHitPointsPerDivision) {
    enter(6);
    EXPECT_EQ(run->currentBossZone, zone);
    EXPECT_TRUE(zone->fightingWithBoss);
    EXPECT_FALSE(run->globalSkillEffectData->checkedInGame);
    ASSERT_EQ(run->inGameEnemyList.size(), 2u);
    auto boss = run->inGameEnemyList[1];
    EXPECT_TRUE(boss->isBoss);
    EXPECT_FALSE(run->inGameEnemyList[0]->isBoss);
    EXPECT_EQ(boss->hp_, 500);  // 999 x 0.5 = 499.5, rounded up
    EXPECT_EQ(boss->maxHp(), 500);
    EXPECT_EQ(boss->currentHp(), 500);
    // Only the boss is divided; its companion keeps full hit points.
    EXPECT_EQ(run->inGameEnemyList[0]->hp_, 1000);
    // The zone's own list is never changed: the fight has copies.
    EXPECT_NE(boss, zone->bossInGameEnemyList[1]);
    EXPECT_EQ(zone->bossInGameEnemyList[1]->hp_, 999);
    EXPECT_FALSE(zone->bossInGameEnemyList[1]->isBoss);

    // One kill selects the second share. It applies to the zone's untouched 999, not to the 500 of
    // the first division, which would give about 167.
    zone->bossGetKilledCount = 1;
    enter(7);
    EXPECT_EQ(run->inGameEnemyList[1]->hp_, 333);  // 999 x 0.3333 = 332.97, rounded up
    EXPECT_EQ(run->inGameEnemyList[1]->currentHp(), 333);
}

TEST_F(EnterDistrictTest, ADeadBossChangesOnlyTheCurrentDistrictAndZone) {
    // Two kills against two shares make the boss dead.
    zone->bossGetKilledCount = 2;
    ASSERT_TRUE(zone->isBossDead());
    // An ordinary fight comes first so that there is an enemy list to be left unchanged; it also
    // clears the zone, so the zone seen afterwards was set by entering 7.
    enter(2);
    auto enemiesBefore = run->inGameEnemyList;
    run->globalSkillEffectData->checkedInGame = true;
    enter(7);
    EXPECT_EQ(run->currentDistrictId, 7);
    EXPECT_EQ(run->currentBossZone, zone);
    EXPECT_FALSE(zone->fightingWithBoss);
    EXPECT_EQ(run->inGameEnemyList, enemiesBefore);
    EXPECT_TRUE(run->globalSkillEffectData->checkedInGame);
}

TEST_F(EnterDistrictTest, TheEndDistrictChangesOnlyTheCurrentDistrict) {
    enter(2);
    auto enemiesBefore = run->inGameEnemyList;
    // Has to follow the entry into district 2, which sets the zone to null.
    run->currentBossZone = zone;
    run->globalSkillEffectData->checkedInGame = true;
    enter(9);
    EXPECT_EQ(run->currentDistrictId, 9);
    EXPECT_EQ(run->currentBossZone, zone);
    EXPECT_EQ(run->inGameEnemyList, enemiesBefore);
    EXPECT_TRUE(run->globalSkillEffectData->checkedInGame);
}

}  // namespace
