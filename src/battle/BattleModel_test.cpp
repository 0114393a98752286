// Participants, the run state, its saved form, the damage formulas and the statistics.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <tuple>

#include "BattleBuilder.h"
#include "EngineFixture.h"
#include "battle/DamageValueCalculator.h"
#include "battle/GamePlayStatistics.h"
#include "battle/InGameAttackData.h"
#include "battle/InGameData.h"
#include "foundation/HashHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/SerializationGManager.h"
#include "platform/engine/Device.h"
#include "platform/engine/Files.h"
#include "platform/engine/Settings.h"

namespace {

using Pos = UserHeroTeam::JobRoll;

class BattleModelTest : public qbtest::EngineTest {
protected:
    // GoogleTest builds a new fixture object for each test, so the builder is made anew as well.
    // An override replaces the base SetUp, which is why the base one has to be called by hand.
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        battle = std::make_unique<qbtest::BattleBuilder>(tempDir() + "/db");
    }
    std::unique_ptr<qbtest::BattleBuilder> battle;
};

TEST_F(BattleModelTest, TeamPoolIsTheRoundedSingleSumHalvesToEven) {
    // The first case tells half-to-even from half-up, which would give 1235. The second tells it
    // from cutting off, which would give 1235.
    struct Case {
        float exHp;
        int expected;
    };
    // 500 + 700 + 34.5 = 1234.5 -> 1234; 35.5 -> 1235.5 -> 1236.
    for (Case c : {Case{34.5f, 1234}, Case{35.5f, 1236}}) {
        auto a = battle->hero(1, {.hp = 500});
        auto b = battle->hero(2, {.hp = 700}, Pos::Member_1);
        // Set before the team is put together so that the pool's sum takes it in; nothing later in
        // the test recomputes the pool.
        b->exHp_ = c.exHp;
        auto heroes = battle->team({a, b});
        // The extra hit points sit on b, yet a reports the same maximum, since both read the pool
        // they share.
        EXPECT_EQ(a->maxHp(), c.expected);
        EXPECT_EQ(b->currentHp(), c.expected);
        EXPECT_EQ(a->team, b->team);
    }
}

// A run's counts saved at the ends of their range: each count and the cumulative damage stop
// there instead of wrapping round.
TEST_F(BattleModelTest, SavedPlayCountsAtTheEndsOfTheRangeStayThere) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        int32_t saved, added, after;
    };
    // kMax + 2 would wrap to a negative number, and kMin - 2 to a positive one. kMax - 1 + 1 lands
    // exactly on the end and must not be cut short, and 5 + 2 is the ordinary sum.
    for (const Case& c : {Case{kMax, 2, kMax}, Case{kMin, -2, kMin}, Case{kMax - 1, 1, kMax}, Case{5, 2, 7}}) {
        SCOPED_TRACE(std::to_string(c.saved) + " + " + std::to_string(c.added));
        GamePlayStatistics s;
        // Fire is key 1 in these maps, so the seeded entries are the ones the calls below add to.
        s.dice_clear[1] = c.saved;
        s.multi_element_dice_clear[2] = c.saved;
        // The outer key is the element and the inner key is the second argument of
        // connectDiceClear.
        s.connect_dice_clear[1][3] = c.saved;
        s.enemy_kill[2001] = c.saved;
        s.diceClear(Element::Type::Fire, c.added);
        s.multiElementDiceClear(2, c.added);
        s.connectDiceClear(Element::Type::Fire, 3, c.added);
        s.enemyKill(2001, c.added);
        EXPECT_EQ(s.dice_clear[1], c.after);
        EXPECT_EQ(s.multi_element_dice_clear[2], c.after);
        EXPECT_EQ(s.connect_dice_clear[1][3], c.after);
        EXPECT_EQ(s.enemy_kill[2001], c.after);
    }
    // Recording damage needs neither heroes nor enemies, so an empty run state is enough.
    auto run = battle->runState({}, {});
    for (const auto& [saved, damage, after] :
         {std::tuple<int64_t, int32_t, int64_t>{INT64_MAX, 5, INT64_MAX}, {INT64_MIN, -5, INT64_MIN}, {INT64_MAX - 2, 2, INT64_MAX},
          {10, -3, 7}}) {
        run->cumulativeDamage = saved;
        // The damage is added with its sign: 10 and -3 give 7. INT64_MAX - 2 plus 2 reaches the
        // end exactly, without any cut.
        run->recordTotalDamage(damage);
        EXPECT_EQ(run->cumulativeDamage, after);
    }
}

TEST_F(BattleModelTest, DamagePastZeroLeavesZeroAndRecordsTheHitPointsBefore) {
    auto heroes = battle->team({battle->hero(1, {.hp = 300}), battle->hero(2, {.hp = 200}, Pos::Member_1)});
    // The pool is 300 + 200 = 500, so a hit of 380 on the first hero leaves 120 for both.
    heroes[0]->updateCurrentHp(-380);
    EXPECT_EQ(heroes[1]->currentHp(), 120);  // damage to one is damage to all
    heroes[1]->updateCurrentHp(-500);
    EXPECT_EQ(heroes[0]->currentHp(), 0);
    // What is recorded is the pool just before the fatal hit, 120, and not the damage of 500 or
    // the maximum.
    EXPECT_EQ(heroes[0]->beforeDieHp(), 120);
    heroes[0]->updateCurrentHp(-10);  // a further hit at 0 changes nothing
    EXPECT_EQ(heroes[0]->currentHp(), 0);
    EXPECT_EQ(heroes[0]->beforeDieHp(), 120);

    auto enemy = battle->enemy(2001, 1, {{"hp", 300}});
    // 300 - 180 = 120, and the heal would then reach 620 if it were not held at 300. The fatal hit
    // therefore records 300 as the hit points before.
    enemy->updateCurrentHp(-180);
    enemy->updateCurrentHp(+500);  // a heal stops at the maximum
    EXPECT_EQ(enemy->currentHp(), 300);
    enemy->updateCurrentHp(-1000);
    EXPECT_EQ(enemy->currentHp(), 0);
    EXPECT_EQ(enemy->beforeDieHp(), 300);
}

// Each row runs twice, once on a hero's team pool and once on an enemy with hit points of its own,
// so the two paths have to keep the same rules.
TEST_F(BattleModelTest, HitPointUpdateTable) {
    struct Case {
        int current, oldMax, newSum;
        bool proportional;
        int expectCurrent, expectMax;
    };
    // A proportional update keeps the filled share: 50 of 100 becomes 75 of 150. Otherwise the
    // current value stays as it is unless the new maximum is lower, as when 120 is cut to 100.
    const Case cases[] = {
        {50, 100, 150, true, 75, 150},    {50, 100, 150, false, 50, 150},   {120, 150, 100, false, 100, 100},
        {0, 100, 150, true, 0, 150},      {0, 100, 150, false, 0, 150},     // a dead pool stays at 0
        {40, 0, 150, true, 40, 150},      // an old maximum of 0: not proportional, no division
    };
    for (const Case& c : cases) {
        auto heroes = battle->team({battle->hero(1, {.hp = c.oldMax})});
        auto& team = *heroes[0]->team;
        // Written straight into the pool, past updateCurrentHp, so that a row can start from any
        // state, such as 40 with an old maximum of 0.
        team.currentHp = c.current;
        // Changing hp_ alone is only half of the step; updateHpMaxAndCurrent then carries the new
        // sum into the maximum and the current value.
        heroes[0]->hp_ = c.newSum;
        heroes[0]->updateHpMaxAndCurrent(c.proportional);
        EXPECT_EQ(heroes[0]->currentHp(), c.expectCurrent) << c.current << "/" << c.oldMax << " -> " << c.newSum;
        EXPECT_EQ(heroes[0]->maxHp(), c.expectMax);

        // The same rules on a single participant (an enemy).
        auto enemy = battle->enemy(2001, 1, {{"hp", c.oldMax}});
        enemy->setCurrentHp(c.current);
        enemy->hp_ = c.newSum;
        enemy->updateHpMaxAndCurrent(c.proportional);
        EXPECT_EQ(enemy->currentHp(), c.expectCurrent) << "enemy " << c.current << "/" << c.oldMax;
        EXPECT_EQ(enemy->maxHp(), c.expectMax);
    }
    // A living participant never drops below 1 through the update.
    auto enemy = battle->enemy(2001, 1, {{"hp", 1000}});
    // 1 of 1000 scaled to a maximum of 10 is 0.01, which as a whole number would be 0 and kill the
    // enemy; the update keeps it at 1.
    enemy->setCurrentHp(1);
    enemy->hp_ = 10;
    enemy->updateHpMaxAndCurrent(true);
    EXPECT_EQ(enemy->currentHp(), 1);
}

TEST_F(BattleModelTest, EnemyCountdownActsEveryThirdCall) {
    auto enemy = battle->enemy(2001, 2, {{"countdown", 3}});
    std::vector<int> acted;
    // With a countdown of 3, calls 1 and 2 only count down, and call 3 acts and starts the count
    // again. The seventh call shows that the count also restarts after the second action.
    for (int call = 1; call <= 7; ++call)
        if (enemy->updateEnemyCD_And_ResetIfAction()) acted.push_back(call);
    EXPECT_EQ(acted, (std::vector<int>{3, 6}));
    // This counts actions and not calls, so seven calls leave it at 2.
    EXPECT_EQ(enemy->actionCount, 2);
    // A countdown of 1 is due on each call, so the reset after acting must not cost an idle round.
    auto everyRound = battle->enemy(2001, 2, {{"countdown", 1}});
    EXPECT_TRUE(everyRound->updateEnemyCD_And_ResetIfAction());
    EXPECT_TRUE(everyRound->updateEnemyCD_And_ResetIfAction());
}

TEST_F(BattleModelTest, SealsCountOnlyWithTurnsLeft) {
    auto hero = battle->hero(1);
    EXPECT_EQ(hero->maxSkillSealTurn_ActiveSkill(), 0);
    // The longest seal decides: 2, 4 and 0 give 4, neither the sum of 6 nor the last one added.
    for (int turns : {2, 4, 0}) {
        auto seal = std::make_shared<SkillSeal>();
        // Only the active skill's flag is set, which is why the leader skill below stays unsealed.
        seal->activeSkillSeal = true;
        seal->remainTurn = turns;
        hero->skillSealList.push_back(seal);
    }
    EXPECT_EQ(hero->maxSkillSealTurn_ActiveSkill(), 4);
    EXPECT_TRUE(hero->isInSkillSeal_ActiveSkill());
    EXPECT_FALSE(hero->isInSkillSeal_LeaderSkill());
    // The seals stay in the list with no turns left, so the answer has to come from the turns and
    // not from the list being filled.
    for (auto& s : hero->skillSealList) s->remainTurn = 0;
    EXPECT_FALSE(hero->isInSkillSeal_ActiveSkill());
}

TEST_F(BattleModelTest, CountdownTalentsShortenTheMaximumAndTheStart) {
    // Builds a talent whose arguments choose what it shortens: with currentOrMax 1 the maximum
    // goes down and the start follows it, with 0 only the start goes down.
    auto talent = [](int value, int currentOrMax) {
        auto t = std::make_shared<UserHeroTalentData>();
        t->talent_type = InGameTalentData::TalentType::AciveSkillCD_Reduce;
        t->argsDict = std::make_shared<Value>(Value{{"value", value}, {"currentOrMax", currentOrMax}});
        return t;
    };
    auto u = battle->userHero(1, {.activeSkillCountdown = 5});
    u->talentDict[1] = talent(1, 1);
    auto hero = InGame_Hero::createFrom(*u, Pos::Leader);
    // 5 - 1 = 4 for the maximum, and the hero starts from that lowered maximum.
    EXPECT_EQ(hero->activeSkill_Max_CD, 4);
    EXPECT_EQ(hero->activeSkill_Current_CD, 4);
    u->talentDict[2] = talent(2, 0);
    // The hero is created again because the first one was made before the second talent was in the
    // dictionary. The maximum stays at 4, and the start becomes 4 - 2 = 2.
    hero = InGame_Hero::createFrom(*u, Pos::Leader);
    EXPECT_EQ(hero->activeSkill_Max_CD, 4);
    EXPECT_EQ(hero->activeSkill_Current_CD, 2);
    EXPECT_FALSE(hero->isActiveSkillCD_Ready());
    // 2 - 5 would be -3; the countdown stops at 0, and that is the value that counts as ready.
    hero->updateActiveSkillCD(-5);
    EXPECT_EQ(hero->activeSkill_Current_CD, 0);
    EXPECT_TRUE(hero->isActiveSkillCD_Ready());
}

TEST_F(BattleModelTest, HeroTakesItsKindsRowAndDefenceZero) {
    auto hero = battle->hero(2, {.hp = 640, .attack = 120}, Pos::Member_2);
    // An ASSERT ends the test here, because the lines below dereference the pointer.
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->heroId, 2);
    EXPECT_EQ(hero->asset_key, "hero_002");
    EXPECT_EQ(hero->element.type(), Element::Type::Water);
    EXPECT_EQ(hero->characterType, 2);
    EXPECT_EQ(hero->realDefense(), 0.0f);
    EXPECT_EQ(hero->pos, InGame_Character::Hero_Pos::Member_2);
    // The number in the debug name is one above that of the member, so Member_2 reads as P_3.
    EXPECT_EQ(hero->getDebugName(), "Hero_P_3");
}

TEST_F(BattleModelTest, EnemyPassivesGetOwnerAndIdsByPosition) {
    Value skills = Value::object();
    // The extra column holds JSON as text inside a string, so the passives appear only after a
    // second parse.
    skills["77"] = {{"type", 1},
                    {"extra", R"([{"triggerEvent":"OnEnemyDeath","target":"HeroTeam","effect":{}},{"triggerEvent":"OnGameStart","target":"HeroTeam","effect":{}}])"}};
    skills["78"] = {{"type", 2}, {"extra", "[{}]"}};
    auto enemy = battle->enemy(2001, 3, {{"passive_skill", 77}}, skills);
    ASSERT_TRUE(enemy->passiveSkillDataList);
    ASSERT_EQ(enemy->passiveSkillDataList->size(), 2u);
    // The ids are given by place in the array, starting from 1, as the JSON itself carries none.
    EXPECT_EQ((*enemy->passiveSkillDataList)[0]->id, "1");
    EXPECT_EQ((*enemy->passiveSkillDataList)[1]->id, "2");
    // The owner id joins the enemy's id and its position. The signature then puts that owner and
    // the passive's own id together, so equal enemies at different positions stay distinct.
    EXPECT_EQ((*enemy->passiveSkillDataList)[0]->ownner_id, "2001_p:3");
    EXPECT_EQ((*enemy->passiveSkillDataList)[1]->skillSignature(), "u:2001_p:3_id:2");
    EXPECT_EQ(enemy->pos, InGame_Character::Enemy_Pos::P_3);
    EXPECT_EQ(enemy->getDebugName(), "Enemy_P_3");
    // Dying with an OnEnemyDeath passive marks the last attack.
    enemy->updateCurrentHp(-5000);
    EXPECT_TRUE(enemy->isAttackBeforeDeath);

    for (const char* bad : {"78", "79"}) {  // another type, a missing row: no passives, nothing reported
        auto other = battle->enemy(2001, 1, {{"passive_skill", std::stoi(bad)}}, skills);
        ASSERT_TRUE(other->passiveSkillDataList);
        EXPECT_TRUE(other->passiveSkillDataList->empty());
    }
    auto none = battle->enemy(2001, 1);
    // With no passive_skill named, the list itself is null, while a named but unusable one gives
    // an empty list. Code that reads the list has to expect both.
    EXPECT_FALSE(none->passiveSkillDataList);
    // No skill pool has been chosen yet: the index is -1 and the lookup answers with nothing
    // instead of indexing with it.
    EXPECT_EQ(none->currentSkillPoolIdx, -1);
    EXPECT_FALSE(none->currentSkillPool());
}

TEST_F(BattleModelTest, AttackRecords) {
    auto hero = battle->team({battle->hero(1)})[0];
    auto enemy = battle->enemy(2001, 1);
    auto normal = InGameAttackData::createNormalAttackData(hero, enemy, 135, true, false, false, false);
    EXPECT_EQ(normal->attackType, InGameAttackData::AttackType::Normal);
    // The element comes from the attacking hero, not from an argument.
    EXPECT_EQ(normal->attackingElement->type(), Element::Type::Fire);
    // The lookup result is dereferenced once to reach the stored pointer, and the arrow then
    // reaches the detail itself.
    EXPECT_EQ((*normal->attackDetailDict->get(enemy))->attackValue, 135);
    auto poison = InGameAttackData::createStateAttackData(hero, 60, false, false);
    EXPECT_EQ(poison->stateType, State::StateType::Poison);
    // State damage is not credited to either side, so this stays empty although a hero was passed
    // in.
    EXPECT_FALSE(poison->attackingSide);
    auto details = std::make_shared<InGameAttackData::DetailDict>();
    // The map is handed over empty and gets its entry on the next line, so a copy taken here would
    // still have size 0.
    auto skill = InGameAttackData::createActiveSkillAttackData(hero, std::nullopt, details);
    (*details)[enemy] = std::make_shared<InGameAttackData::AttackDetail>();
    EXPECT_EQ(skill->attackDetailDict->size(), 1u);  // the caller's map itself
}

TEST(DamageFormulas, Examples) {
    using In = DamageValueCalculator::Inputs;
    In a;
    // The basic attack is cut to 100 first, and the weight of the different-element blocks counts
    // half: 100 x (1.2 + 0.3 / 2) = 135. Using 100.9 uncut would give 136.
    a.basicAtk = 100.9f;
    a.sameElementBlockMultiplier = 1.2f;
    a.diffElementBlockMultiplier = 0.3f;
    EXPECT_EQ(DamageValueCalculator::notIncludeTarget(a), 135);
    In b;
    b.basicAtk = 1000;
    // 0.29f lies slightly below 0.29, so the exact product is about 289.99999, and simply cutting
    // it off would lose a point.
    b.sameElementBlockMultiplier = 0.29f;
    EXPECT_EQ(DamageValueCalculator::notIncludeTarget(b), 290);  // not 289
    In zero;
    zero.basicAtk = 500;
    // A product of 0 is raised to the minimum of 1. A result of 0 is what failing inputs give, as
    // the tests further down show.
    zero.sameElementBlockMultiplier = 0;
    EXPECT_EQ(DamageValueCalculator::notIncludeTarget(zero), 1);
    In t = a;
    // Each step is cut to a whole number: 135 x 1.5 = 202, x (1 - 0.2) = 161, x 0.9 = 144, and
    // then - 10 = 134. Cutting only at the end would give 135, and so would applying the defence
    // before the element factor.
    t.elementFactor = 1.5f;
    t.defenseFactor = 0.2f;
    t.allProtectionFactor = 0.9f;
    t.allProtectionValue = -10;
    EXPECT_EQ(DamageValueCalculator::includeTarget(t), 134);
    // A defence of 1 would leave nothing, and 1.7 would turn the damage negative and so into a
    // heal; both end at the minimum of 1.
    for (float def : {1.0f, 1.7f}) {
        In d = a;
        d.defenseFactor = def;  // D = 1, then 1 on every step
        EXPECT_EQ(DamageValueCalculator::includeTarget(d), 1) << def;
    }
    In poison;
    // 50 x 1.2 = 60.
    poison.basicAtk = 50;
    poison.angryDamageMultiplier = 1.2f;
    EXPECT_EQ(DamageValueCalculator::forState(poison), 60);
    In negative;
    // The negative part is raised to 0 before the critical part is added. Adding first would give
    // -370, which would end at the minimum instead of 30.
    negative.basicAtk = -400;
    negative.criticalAtk = 30;
    EXPECT_EQ(DamageValueCalculator::notIncludeTarget(negative), 30);  // -400 counts as 0
    // FTI(100 x (1 - 0.33)) = 67: C = 100, defence 0.33.
    In sixtySeven;
    sixtySeven.basicAtk = 100;
    // 0.33f lies slightly above 0.33, so the product is just under 67, and a plain cut would give
    // 66.
    sixtySeven.defenseFactor = 0.33f;
    EXPECT_EQ(DamageValueCalculator::includeTarget(sixtySeven), 67);
}

// The attack value is remembered by its inputs: a change of any one of them, back and forth,
// gives that input's value, also through the damage on a target.
TEST_F(BattleModelTest, RememberedAttackValuesFollowEachInput) {
    using In = DamageValueCalculator::Inputs;
    In base;
    base.basicAtk = 100;
    struct Case {
        const char* input;
        // A plain function pointer is enough, because the lambdas below capture nothing.
        void (*change)(In&);
        int32_t attack;
    } cases[] = {
        {"basicAtk", [](In& x) { x.basicAtk = 200; }, 200},
        {"criticalAtk", [](In& x) { x.criticalAtk = 50; }, 150},
        {"angryAtkMultiplier", [](In& x) { x.angryAtkMultiplier = 1.3f; }, 130},
        {"sameElementBlockMultiplier", [](In& x) { x.sameElementBlockMultiplier = 1.7f; }, 170},
        {"diffElementBlockMultiplier", [](In& x) { x.diffElementBlockMultiplier = 0.8f; }, 140},
        {"finalDamageMultiplier", [](In& x) { x.finalDamageMultiplier = 1.1f; }, 110},
    };
    // The second round asks again for values that were already worked out in the first, so
    // remembered results are checked as well as new ones.
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            // The unchanged inputs are asked for right before each change. If an input were left
            // out of the comparison, the 100 remembered here would come back for the changed
            // inputs too.
            EXPECT_EQ(DamageValueCalculator::notIncludeTarget(base), 100) << c.input;
            In changed = base;
            c.change(changed);
            EXPECT_EQ(DamageValueCalculator::notIncludeTarget(changed), c.attack) << c.input;
            // The factor of 2 is applied to the changed attack, so an outdated attack value would
            // show up here as 200.
            changed.elementFactor = 2;
            EXPECT_EQ(DamageValueCalculator::includeTarget(changed), 2 * c.attack) << c.input;
        }
    }
    // A failing input fails (and is logged) every time, also after a success beside it.
    In huge = base;
    // Each part is a valid float, but their sum of 6.0e38 is beyond the float maximum of about
    // 3.4e38.
    huge.basicAtk = 3.0e38f;
    huge.criticalAtk = 3.0e38f;
    huge.angryAtkMultiplier = 10;
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(DamageValueCalculator::notIncludeTarget(base), 100);
        EXPECT_EQ(DamageValueCalculator::notIncludeTarget(huge), 0) << k;
    }
    // Two failing calls must leave two errors; a failure answered from memory would return 0
    // without logging it.
    EXPECT_EQ(logs.count("basicAtk(float) = ", engine::LogLevel::Error), 2);
}

// The damage on a target is remembered by the attack value and the target's inputs: a change
// of any one of them, back and forth, gives that input's damage.
TEST_F(BattleModelTest, RememberedTargetDamagesFollowEachInput) {
    using In = DamageValueCalculator::Inputs;
    In base;
    base.basicAtk = 100;
    // The expected values show how each input acts on 100: defence is taken from 1 (0.25 gives
    // 75), protection factors multiply (0.5 gives 50), and protection values are added with their
    // sign (7 gives 107, -30 gives 70).
    struct Case {
        const char* input;
        void (*change)(In&);
        int32_t damage;
    } cases[] = {
        {"basicAtk", [](In& x) { x.basicAtk = 200; }, 200},
        {"elementFactor", [](In& x) { x.elementFactor = 2; }, 200},
        {"defenseFactor", [](In& x) { x.defenseFactor = 0.25f; }, 75},
        {"angryDamageMultiplier", [](In& x) { x.angryDamageMultiplier = 1.5f; }, 150},
        {"elementProtectionFactor", [](In& x) { x.elementProtectionFactor = 0.5f; }, 50},
        {"elementProtectionValue", [](In& x) { x.elementProtectionValue = 7; }, 107},
        {"allProtectionFactor", [](In& x) { x.allProtectionFactor = 0.5f; }, 50},
        {"allProtectionValue", [](In& x) { x.allProtectionValue = -30; }, 70},
    };
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : cases) {
            EXPECT_EQ(DamageValueCalculator::includeTarget(base), 100) << c.input;
            In changed = base;
            c.change(changed);
            EXPECT_EQ(DamageValueCalculator::includeTarget(changed), c.damage) << c.input;
        }
    }
    // A failing target input fails (and is logged) every time, after a success beside it.
    In broken = base;
    // NaN has no whole-number value. The result is 0, below the usual minimum of 1, so a failure
    // can be told from weak damage.
    broken.defenseFactor = std::nanf("");
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(DamageValueCalculator::includeTarget(base), 100);
        EXPECT_EQ(DamageValueCalculator::includeTarget(broken), 0) << k;
    }
    EXPECT_EQ(logs.count("defenseFactor(float) = ", engine::LogLevel::Error), 2);
}

TEST_F(BattleModelTest, DamageSourcesAreAskedOnceAndFailuresGiveZero) {
    DamageValueCalculator calc;
    calc.init();
    int asked = 0;
    // Wraps a value as a source that counts its calls. The value is captured by copy, since the
    // parameter is gone once the outer lambda returns, while the counter is shared by reference.
    auto one = [&](float v) { return [&asked, v] { ++asked; return v; }; };
    EXPECT_EQ(calc.getDamageValue_For_State(one(50), one(1.2f), one(1), [&] { ++asked; return 0; }), 60);
    // Four sources, four calls: asking one of them twice, for instance once for the sum and once
    // for a log, would show here.
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(calc.getDamageValue_Not_include_target(one(3.0e38f), one(3.0e38f), one(10), one(1), one(0), one(1)), 0);
    EXPECT_TRUE(logs.contains("basicAtk(float) = ", engine::LogLevel::Error));
    EXPECT_EQ(calc.getDamageValue_Not_include_target(one(std::nanf("")), one(0), one(1), one(1), one(0), one(1)), 0);
}

TEST_F(BattleModelTest, DamageRecordsAndTiers) {
    auto run = battle->runState({}, {});
    run->highest_totalDamageInOneTurn = 1000;
    // 900 stays under the record of 1000, so the record does not move, but closing the turn still
    // sets the turn's total back to 0.
    run->recordTotalDamage(900);
    run->updateDamageRecords();
    EXPECT_EQ(run->highest_totalDamageInOneTurn, 1000);
    EXPECT_EQ(run->totalDamageInOneTurn, 0);
    EXPECT_TRUE(run->statistics->total_damage.empty());
    run->recordTotalDamage(1200);
    run->updateDamageRecords();
    EXPECT_EQ(run->highest_totalDamageInOneTurn, 1200);
    EXPECT_EQ(run->statistics->total_damage.size(), 1u);
    EXPECT_TRUE(run->statistics->total_damage.contains(1000));
    // The three hits fall into one turn and add up to 6000000000, while a 32-bit count ends at
    // 2147483647.
    for (int i = 0; i < 3; ++i) run->recordTotalDamage(2000000000);
    run->updateDamageRecords();
    EXPECT_EQ(run->cumulativeDamage, 900 + 1200 + 6000000000LL);  // past 2^31 without wrapping
    // Updating the records also brings the statistics' total into line with the run's.
    EXPECT_EQ(run->statistics->cumulative_damage, run->cumulativeDamage);

    GamePlayStatistics s;
    // A tier counts only when the damage is above it: 5000 reaches just the 1000 tier, and 5001
    // reaches the 5000 tier too.
    s.countTotalDamage(5000);
    EXPECT_EQ(s.total_damage.size(), 1u);
    EXPECT_TRUE(s.total_damage.contains(1000));
    s.countTotalDamage(5001);
    ASSERT_EQ(s.total_damage.size(), 2u);
    EXPECT_EQ(s.total_damage.begin()->first, 5000);  // highest first
    // The tiers are rebuilt on each call rather than collected, so a later 1000, which is above no
    // tier, empties the map.
    s.countTotalDamage(1000);
    EXPECT_TRUE(s.total_damage.empty());
}

TEST_F(BattleModelTest, NextDistrictFollowsTheRoute) {
    auto run = battle->runState({}, {});
    struct Case {
        int current;
        int next;  // 0: none
    };
    for (Case c : {Case{5, 7}, Case{9, 12}, Case{12, 0}, Case{4, 0}}) {
        run->currentDistrictId = c.current;
        auto next = run->getNextDistrict();
        if (c.next) {
            // The ASSERT keeps a missing district from being dereferenced on the next line.
            ASSERT_TRUE(next) << c.current;
            EXPECT_EQ(next->districtId, c.next);
        } else {
            EXPECT_FALSE(next) << c.current;
        }
    }
    // 9 led to 12 a moment ago. With a route of 9 alone there is no next district, so the answer
    // follows the route and not the map, while the current district is still found.
    run->battleRoute = {9};
    run->currentDistrictId = 9;
    EXPECT_FALSE(run->getNextDistrict());
    EXPECT_EQ(run->getCurrentDistrict()->districtId, 9);
}

TEST_F(BattleModelTest, ComputedPropertiesOfTheRunState) {
    // The leader is placed second on purpose, so that it has to be found by position and not as
    // the first entry.
    auto heroes = battle->team({battle->hero(2, {}, Pos::Member_1), battle->hero(1, {}, Pos::Leader)});
    auto dead = battle->enemy(2001, 1);
    // A dead enemy stays in the run's enemy list; only the list of the living leaves it out.
    dead->setCurrentHp(0);
    auto alive = battle->enemy(2002, 2);
    auto run = battle->runState(heroes, {dead, alive});
    EXPECT_EQ(run->leaderHero(), heroes[1]);
    ASSERT_EQ(run->allAlivesInGameEnemyList().size(), 1u);
    EXPECT_EQ(run->allAlivesInGameEnemyList()[0], alive);
    EXPECT_FALSE(run->bossEnemyData());
    EXPECT_FALSE(run->ifBossGetkilledDialogShouldShow());
    // Set by hand, because a new run state stands at turn 0 and the first turn is 1.
    run->currentTurn = 1;
    EXPECT_TRUE(run->isFirstBattleFirstTurn());
    EXPECT_NE(run->getAllCharacterStatusString(true).find("Enemy_P_2 - Status(Added Skill Effect): Hp = "),
              std::string::npos);
}

TEST_F(BattleModelTest, GainedRewardLeavesOutTheFriendsHero) {
    auto heroes = battle->team({battle->hero(1, {.userHeroId = 501}, Pos::Leader),
                                battle->hero(2, {.userHeroId = 502}, Pos::Friend)});
    auto run = battle->runState(heroes, {});
    run->coinsCount = 40;
    // While nothing has been counted, the key is absent altogether, not present with an empty
    // value.
    EXPECT_FALSE(run->getGainedReward()->rewardDict->contains(Reward::kHeroActiveSkillExp));
    run->heroActiveSkillUsedCountDict = std::make_shared<InGameData::SkillUseDict>();
    (*run->heroActiveSkillUsedCountDict)[heroes[0]] = 2;
    (*run->heroActiveSkillUsedCountDict)[heroes[1]] = 3;
    auto reward = run->getGainedReward();
    EXPECT_EQ((*reward->rewardDict)["coin"], 40);
    const Value& exp = (*reward->rewardDict)[Reward::kHeroActiveSkillExp];
    // The entries are keyed by userHeroId as text, not by the hero's kind. 502 stands at the
    // Friend position, so its 3 uses are left out.
    EXPECT_TRUE(exp.contains("501"));
    EXPECT_FALSE(exp.contains("502"));
}

class RunStateSaveTest : public BattleModelTest {
protected:
    // Fills the run state with what is easily lost in saving: objects reached by two ways, weak
    // references, a map keyed by hero, and a number beyond 32 bits. The friend's hero counts
    // towards the pool, which is 600 + 400 + 500 = 1500.
    std::shared_ptr<InGameData> fullRun() {
        auto heroes = battle->team({battle->hero(1, {.hp = 600}), battle->hero(2, {.hp = 400}, Pos::Member_1),
                                    battle->hero(3, {.hp = 500}, Pos::Friend)});
        Value skills = Value::object();
        skills["77"] = {{"type", 1}, {"extra", R"([{"triggerEvent":"OnEnemyDeath","target":"HeroTeam","effect":{}}])"}};
        auto run = battle->runState(heroes, {battle->enemy(2001, 1, {{"passive_skill", 77}}, skills),
                                             battle->enemy(2002, 2, {{"drop_reward", {{"coin", 5}}}})});
        run->heroActiveSkillUsedCountDict = std::make_shared<InGameData::SkillUseDict>();
        (*run->heroActiveSkillUsedCountDict)[heroes[1]] = 2;
        auto state = std::make_shared<State>();
        state->stateType = State::StateType::Poison;
        state->stateDamage = 50;
        state->duration = 2;
        heroes[0]->stateList.push_back(state);
        run->keyCoor = {3, 4};
        run->cumulativeDamage = 5000000000LL;
        run->statistics->enemyKill(2001, 2);
        run->currentBossZone = std::make_shared<BossZone>();
        // The zone refers to the map's own district object, so the saved form has to keep the
        // identity and not just equal contents.
        run->currentBossZone->bossZoneDistrictList = {run->map->GetDistrict("9")};
        return run;
    }
};

TEST_F(RunStateSaveTest, RoundTripKeepsSharedHeroesAndTheirPool) {
    auto run = fullRun();
    // Brings the pool to 1200 of 1500, so that a load which simply refilled it would be noticed.
    run->inGameHeroList[0]->updateCurrentHp(-300);
    auto back = SerializationHelper::decode<InGameData>(SerializationHelper::encode(*run));
    ASSERT_EQ(back->inGameHeroList.size(), 3u);
    auto team = back->inGameHeroList[0]->team;
    ASSERT_TRUE(team);
    for (auto& h : back->inGameHeroList) EXPECT_EQ(h->team, team);
    ASSERT_EQ(team->inGameHeroList_weak.size(), 3u);
    // The pool points back to its heroes weakly, as owning pointers in both directions would keep
    // each other alive. After loading, these links must lead to the very heroes in the run's list.
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(team->inGameHeroList_weak[i].lock(), back->inGameHeroList[i]);
    EXPECT_EQ(team->maxHp, 1500);
    EXPECT_EQ(team->currentHp, 1200);
    // Saving the loaded run again has to give the same result, which also covers the fields not
    // checked one by one.
    EXPECT_EQ(SerializationHelper::encode(*back), SerializationHelper::encode(*run));
    ASSERT_TRUE(back->heroActiveSkillUsedCountDict);
    // The map's key is the hero object itself, so a separately loaded copy would never be found
    // through the hero list.
    EXPECT_EQ(back->heroActiveSkillUsedCountDict->begin()->first, back->inGameHeroList[1]);
    back->inGameHeroList[2]->updateCurrentHp(-200);  // a hit on one lowers what every hero reports
    for (auto& h : back->inGameHeroList) EXPECT_EQ(h->currentHp(), 1000);
    // The district of the boss zone is the map's own district object.
    EXPECT_EQ(back->currentBossZone->bossZoneDistrictList[0], back->map->GetDistrict("9"));
    // The district and the run list the same enemy object, so damage done through one is seen
    // through the other.
    EXPECT_EQ(back->map->GetDistrict("9")->inGameEnemyList->at(0), back->inGameEnemyList[0]);
    EXPECT_EQ(back->cumulativeDamage, 5000000000LL);
    EXPECT_EQ(back->keyCoor, IntVector2(3, 4));
    EXPECT_EQ(back->inGameHeroList[0]->stateList.at(0)->stateDamage, 50);
    EXPECT_EQ(back->inGameEnemyList[0]->passiveSkillDataList->at(0)->triggerEvent, TriggerEvent::OnEnemyDeath);
    EXPECT_EQ((*back->inGameEnemyList[1]->dropReward->rewardDict)["coin"], 5);
    EXPECT_EQ(*back->statistics->enemy_kill.get(2001), 2);
    EXPECT_EQ(back->map->districtDict.begin()->first, "5");  // the map's order
}

TEST_F(RunStateSaveTest, EntryNamesAndAbsentMaps) {
    auto run = fullRun();
    SerializationEntries e;
    SerializationHelper::SerializeAllFieldAndProperty(*run, e);
    // The suffix of the name tells the two cases apart: a null map is saved as one entry ending in
    // +null, a present one with its count.
    EXPECT_TRUE(e.contains("serializableGridInfoDict+null"));
    EXPECT_TRUE(e.contains("heroActiveSkillUsedCountDict+Count"));
    EXPECT_TRUE(e.contains("statistics"));
    // The leader is worked out from the hero list and has no entry of its own in the save.
    EXPECT_FALSE(e.contains("leaderHero"));
    const Value hero = e.find("inGameHeroList")->value[0];
    std::vector<std::string> names;
    // An entry is an array with the name first, the type second and the value third.
    for (auto& entry : hero["e"]) names.push_back(entry[0].get<std::string>());
    EXPECT_EQ(names.front(), "__team");
    for (const char* n : {"__hp", "__exHp", "maxHp", "currentHp", "beforeDieHp", "userHeroId", "talentDataList"})
        EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
    // This reads the first entry by index, which relies on the check above that __team comes
    // first.
    const Value team = hero["e"][0][2];
    EXPECT_EQ(team["e"][0][0], "_inGameHeroList_weak");

    // An empty map comes back empty, an absent one absent.
    run->serializableGridInfoDict = std::make_shared<InGameData::GridSnapshot>();
    run->heroActiveSkillUsedCountDict = nullptr;
    auto back = SerializationHelper::decode<InGameData>(SerializationHelper::encode(*run));
    ASSERT_TRUE(back->serializableGridInfoDict);
    EXPECT_TRUE(back->serializableGridInfoDict->empty());
    EXPECT_FALSE(back->heroActiveSkillUsedCountDict);
}

TEST_F(RunStateSaveTest, SaveFilesRoundTripAndACorruptSaveFallsBackThenGivesNone) {
    engine::Device::setDeviceUniqueIdentifier("battle-device");
    auto& saves = *SerializationGManager::GetInstance();
    saves.SerializeInGameData(fullRun(), true);
    auto later = fullRun();
    // The first run is left at turn 0 and this one is at 4, so the turn tells which of the two
    // saves a later read came from.
    later->currentTurn = 4;
    saves.SerializeInGameData(later, false);
    auto back = saves.DeserializeInGameData();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->currentTurn, 4);
    EXPECT_EQ(back->inGameHeroList[0]->team, back->inGameHeroList[2]->team);

    std::string main = SerializationGManager::persistentDataFolderPath() + SerializationGManager::savingPath_inGameData();
    std::string backup =
        SerializationGManager::persistentDataFolderPath() + SerializationGManager::savingPath_inGameData_backup();
    // A mistyped entry inside a file that decrypts: logged, the backup is read instead.
    Value tree = SerializationHelper::fromBytes(saves.decrypt(*engine::files::readAllBytes(main)));
    // Only the type name of the first entry is changed, so the bytes still decrypt and parse, and
    // the failure comes while the fields are decoded.
    tree["e"][0][1] = "string";
    engine::files::writeAllBytes(main, saves.encrypt(SerializationHelper::toBytes(tree)));
    // Cleared so that the error looked for below can only come from the next read.
    logs.clear();
    back = saves.DeserializeInGameData();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->currentTurn, 0);
    EXPECT_TRUE(logs.contains("DeserializeInGameData Exception: InGameData", engine::LogLevel::Error));
    // The main file still holds the mistyped entry, so with three stray bytes as the backup both
    // reads fail, and the caller gets null instead of an exception.
    engine::files::writeAllBytes(backup, std::vector<uint8_t>{1, 2, 3});
    EXPECT_EQ(saves.DeserializeInGameData(), nullptr);
}

TEST(PlayStatistics, JsonGoldenTextWithItsCheckValue) {
    // There is no fixture here, so the test clears the engine's state itself, before and after,
    // and keeps its setting away from other tests.
    engine::Engine::resetForTests();
    engine::Settings::set("SECRET_SALT", "Q7w8E9r0T1y2");
    GamePlayStatistics s;
    s.diceClear(Element::Type::Fire, 12);
    s.multiElementDiceClear(2, 3);
    // A count of 0 still creates its entry, which is why the text below holds "3":"0".
    s.multiElementDiceClear(3, 0);
    s.connectDiceClear(Element::Type::Fire, 3, 1);
    s.enemyKill(10021, 1);
    s.enemyKill(10021, 1);
    s.enemy_poison = 1;
    s.active_skill_use = 1;
    s.critical_trigger = 2;
    s.max_connect_block_clear = 1;
    s.cumulative_damage = 15234;
    // 15234 is above 10000, 5000 and 1000, so all three tiers appear with a count of 1.
    s.countTotalDamage(15234);
    // The check value is the SHA-1 of the total's digits followed directly by the setting's text.
    const std::string h = HashHelper::SHA1::getHashByString("15234Q7w8E9r0T1y2");
    // The whole text is compared, so the order of the keys and the writing of numbers as strings
    // are part of the format.
    EXPECT_EQ(s.ToJson(),
              R"({"dice_clear":{"1":"12"},"multi_element_dice_clear":{"2":"3","3":"0"},"connect_dice_clear":{"1":{"3":"1"}},)"
              R"("enemy_kill":{"10021":"2"},"enemy_exhaust":"0","enemy_poison":"1","enemy_stun":"0","chest_open":"0",)"
              R"("active_skill_use":"1","critical_trigger":"2","max_connect_block_clear":"1",)"
              R"("cumulative_damage":{"v":"15234","h":")" + h + R"("},"total_damage":{"10000":"1","5000":"1","1000":"1"}})");
    // SHA-1 gives 20 bytes, or 40 hexadecimal digits.
    EXPECT_EQ(h.size(), 40u);
    s.cumulative_damage = 15235;  // the check value follows the total
    EXPECT_EQ(s.ToJson().find(h), std::string::npos);
    s.reset();
    // rfind with position 0 can match only at the very start, so this is a test for the prefix.
    EXPECT_EQ(s.ToJson().rfind(R"({"dice_clear":{},"multi_element_dice_clear":{},"connect_dice_clear":{},"enemy_kill":{},"enemy_exhaust":"0")", 0), 0u);
    EXPECT_NE(s.ToJson().find(R"("total_damage":{}})"), std::string::npos);
    // Only EXPECT checks are used above, so this line is reached even when one of them fails.
    engine::Engine::resetForTests();
}

}  // namespace
