// The enemy's walk through its skill pools, step by step: series and endless wrap, random
// choice by priority with scripted draws, the opening's pre-emptive pool, finite pools
// handing over, a series past its entries, empty pools and pool lists, the counters of the
// entry that fired and the skill play handed to the caller.
#include <functional>

#include "SkillEngineKit_test.h"
#include "battle/GameController.h"
#include "battle/InGame_Enemy.h"
#include "battle/skills/CompleteEnemySkillData.h"
#include "battle/skills/EnemySkillPool.h"

namespace {

using namespace skilltest;
using ET = Effect::EffectType;
using TE = TriggerEvent;
using Select = EnemySkillPool::SkillSelectMethod;
using PoolTrigger = EnemySkillPool::TriggerEvent;

// An entry: its id, priority, whether its record's condition passes, its chance.
struct EntrySpec {
    int id;
    // With these defaults {11} is an entry of priority 1 that passes and is certain to fire, while
    // {11, 1, true, 0} passes but has no chance.
    int priority = 1;
    bool passes = true;
    float chance = 1;
};
struct PoolSpec {
    Select select;
    int duration;
    PoolTrigger trigger;
    std::vector<EntrySpec> entries;
};

class EnemySkillWalkTest : public SkillEngineTest {
public:
    // The entry's one record has the effect None, so a test sees which entry was chosen without
    // the battle changing. The asset key repeats the id, as in cut_11.
    std::shared_ptr<CompleteEnemySkillData> entry(const EntrySpec& e) {
        auto c = std::make_shared<CompleteEnemySkillData>();
        c->skill_id = e.id;
        c->priority = e.priority;
        c->asset_key = "cut_" + std::to_string(e.id);
        auto s = skill("0", "1", TE::Nil, Target::HeroTeam, ET::None, "{}", e.chance);
        // The enemy's own hit points at 200% or more: never.
        if (!e.passes) addCondition(*s, Condition::ConditionType::Hp, R"({"moreThan":1,"percentage":2})");
        c->enemySkillDataList = {s};
        return c;
    }
    // The pools are filled by hand instead of through parsingDataDict, so isInfinityPool has to
    // follow the same -1 rule here. New pool objects start at phase 0, and index -1 marks a walk
    // not yet begun, which lets one test run many cases in a row.
    void givePools(const std::vector<PoolSpec>& specs) {
        EnemySkillPool::List pools;
        for (const auto& p : specs) {
            auto pool = std::make_shared<EnemySkillPool>();
            pool->selectMethod = p.select;
            pool->duration = p.duration;
            pool->isInfinityPool = p.duration == -1;
            pool->triggerEvent = p.trigger;
            for (const auto& e : p.entries) pool->skillList.push_back(entry(e));
            pools.push_back(pool);
        }
        e1->enemySkillPoolList = pools;
        e1->currentSkillPoolIdx = -1;
    }
    EnemySkillPool& pool(size_t i) { return *(*e1->enemySkillPoolList)[i]; }
    // One action: the id whose play was handed over, or 0 when nothing came of it.
    int act(TE e = TE::OnEnemyNormal) {
        OneShotRoutine::List plays;
        // Counting the service calls before and after shows that a fired skill made exactly one
        // and an action without a skill made none.
        const size_t before = services.calls.size();
        const bool fired = sys->checkIfEnemyActiveSkillTrigger(e, e1, run, &hooks, plays);
        EXPECT_EQ(fired, plays.size() == 1) << "true exactly when the play was appended";
        if (!fired) {
            EXPECT_EQ(services.calls.size(), before);
            return 0;
        }
        EXPECT_EQ(services.calls.size(), before + 1);
        const std::string& line = services.calls.back();
        // The call line ends in the skill id after its last space: "enemySkillTrigger Enemy_P_1
        // cut_11 11" gives 11.
        return std::stoi(line.substr(line.rfind(' ') + 1));
    }
    std::vector<int> acts(int n, TE e = TE::OnEnemyNormal) {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) out.push_back(act(e));
        return out;
    }
};

TEST_F(EnemySkillWalkTest, SequencesOverThePools) {
    // Duration 2 over three entries: 11 and 12 are chosen, then the next pool takes over and 13 is
    // not reached.
    const PoolSpec finiteAB_of_ABC{Select::In_Series, 2, PoolTrigger::Normal, {{11}, {12}, {13}}};
    const PoolSpec endlessD{Select::In_Series, -1, PoolTrigger::Normal, {{21}}};
    struct Case {
        const char* name;
        std::vector<PoolSpec> pools;
        std::vector<int> expected;
        int finalIdx;
    };
    // The duration counts selections, not skills that fired. In the series with duration 3 and two
    // entries, the third selection finds no entry and gives 0, and the fourth moves to the next
    // pool and gives 21. An entry that fails its condition also uses up a selection: 11, 0, 13,
    // 11.
    const std::vector<Case> cases = {
        {"finite series hands over after its duration", {finiteAB_of_ABC, endlessD}, {11, 12, 21, 21}, 1},
        {"endless series wraps", {{Select::In_Series, -1, PoolTrigger::Normal, {{11}, {12}, {13}}}}, {11, 12, 13, 11, 12}, 0},
        {"the last finite pool spent: no skill from then on", {{Select::In_Series, 1, PoolTrigger::Normal, {{11}, {12}}}}, {11, 0, 0}, 0},
        {"a series past its entries selects nothing", {{Select::In_Series, 3, PoolTrigger::Normal, {{11}, {12}}}, endlessD}, {11, 12, 0, 21}, 1},
        {"an entry that fails spends its selection", {{Select::In_Series, -1, PoolTrigger::Normal, {{11}, {12, 1, false}, {13}}}}, {11, 0, 13, 11}, 0},
        {"a chance-0 entry spends its selection", {{Select::In_Series, 2, PoolTrigger::Normal, {{11, 1, true, 0}, {12}}}, endlessD}, {0, 12, 21}, 1},
        {"an empty endless series", {{Select::In_Series, -1, PoolTrigger::Normal, {}}}, {0, 0}, 0},
        {"an empty random pool", {{Select::In_Random, 2, PoolTrigger::Normal, {}}, endlessD}, {0, 0, 21}, 1},
        {"the first pool serves ordinary actions whatever its trigger", {{Select::In_Series, -1, PoolTrigger::Preemptive, {{11}}}}, {11, 11}, 0},
    };
    for (const auto& c : cases) {
        givePools(c.pools);
        services.calls.clear();
        EXPECT_EQ(acts(static_cast<int>(c.expected.size())), c.expected) << c.name;
        EXPECT_EQ(e1->currentSkillPoolIdx, c.finalIdx) << c.name;
    }
}

TEST_F(EnemySkillWalkTest, ThePhaseCountsSelectionsAndTheEntryItsFirings) {
    // The three selections fall on turns 2, 3 and 5, so each turn number points at one entry: 11
    // records turn 2 and 13 records turn 5, while 12, whose condition fails, keeps 0 in both
    // counters although the phase rises.
    givePools({{Select::In_Series, 3, PoolTrigger::Normal, {{11}, {12, 1, false}, {13}}}});
    run->currentTurn = 2;
    EXPECT_EQ(act(), 11);
    run->currentTurn = 3;
    EXPECT_EQ(act(), 0);
    run->currentTurn = 5;
    EXPECT_EQ(act(), 13);
    EXPECT_EQ(pool(0).currentPhase, 3);
    EXPECT_EQ(pool(0).skillList[0]->totalTriggered, 1);
    EXPECT_EQ(pool(0).skillList[0]->lastTriggeredTurn, 2);
    EXPECT_EQ(pool(0).skillList[1]->totalTriggered, 0);
    EXPECT_EQ(pool(0).skillList[1]->lastTriggeredTurn, 0);
    EXPECT_EQ(pool(0).skillList[2]->lastTriggeredTurn, 5);
    EXPECT_EQ(act(), 0) << "spent";
    EXPECT_EQ(pool(0).currentPhase, 3) << "a spent pool is not advanced further";
    // This has to come before the chance-0 case below, because the log is not cleared in between
    // and that case writes this very line.
    EXPECT_FALSE(logs.contains("Enemy Skill Direct End")) << "nothing was fired";

    // The entry passes its condition and is fired, but its only record has chance 0. Unlike a
    // failed condition this leaves the log line, yet totalTriggered stays 0.
    givePools({{Select::In_Series, -1, PoolTrigger::Normal, {{11, 1, true, 0}}}});
    EXPECT_EQ(act(), 0);
    EXPECT_TRUE(logs.contains("Enemy Skill Direct End")) << "fired, but nothing came out";
    EXPECT_EQ(pool(0).skillList[0]->totalTriggered, 0);
}

TEST_F(EnemySkillWalkTest, RandomChoiceAmongTheHighestPriorityThatPass) {
    // Each selection: the pick among the collected copies, then the chance draw of its record.
    struct Case {
        const char* name;
        std::vector<EntrySpec> entries;
        double pick;
        int expected;
    };
    // The candidates are the passing entries that share the highest priority, in list order, and
    // pick is an index into them. In the third row they are 12 and 11, so pick 0 gives 12 though
    // 13 stands first in the list. A failing entry does not hold the priority up: with 7 out, pick
    // 1 among the 5s is 12.
    const std::vector<Case> cases = {
        {"the first of two 5s", {{11, 5}, {12, 5}, {13, 3}}, 0, 11},
        {"the second of two 5s", {{11, 5}, {12, 5}, {13, 3}}, 1, 12},
        {"priority beats list order", {{13, 3}, {12, 5}, {11, 5}}, 0, 12},
        {"the 3 when both 5s fail", {{11, 5, false}, {12, 5, false}, {13, 3}}, 0, 13},
        {"a failing 7 leaves the 5s", {{14, 7, false}, {11, 5}, {12, 5}}, 1, 12},
    };
    for (const auto& c : cases) {
        givePools({{Select::In_Random, -1, PoolTrigger::Normal, c.entries}});
        // The draws are scripted in the order they are taken: the pick, then the chance, where 0.0
        // succeeds for a chance of 1.
        engine::Random::script({c.pick, 0.0});
        EXPECT_EQ(act(), c.expected) << c.name;
        EXPECT_EQ(engine::Random::scriptedLeft(), 0u) << c.name << ": one pick and one chance draw";
        EXPECT_EQ(pool(0).currentPhase, 1) << c.name;
    }
    // Nothing passes: no pick, the selection still spent.
    givePools({{Select::In_Random, 2, PoolTrigger::Normal, {{11, 5, false}, {12, 3, false}}}});
    // The result is 0 either way, so only the draw counter can show that no pick was made.
    const auto before = engine::Random::draws();
    EXPECT_EQ(act(), 0);
    EXPECT_EQ(engine::Random::draws(), before) << "no pick without candidates";
    EXPECT_EQ(pool(0).currentPhase, 1);
}

TEST_F(EnemySkillWalkTest, EachOfTwoEqualPrioritiesHalfTheTime) {
    givePools({{Select::In_Random, -1, PoolTrigger::Normal, {{11, 5}, {12, 5}, {13, 3}}}});
    // A fixed seed makes the run repeatable. About 200 of the 400 selections are expected for each
    // 5, so the bound of 150 leaves room for chance, and a total of 400 shows that no selection
    // came to nothing.
    engine::Random::seed(99);
    int first = 0, second = 0;
    for (int i = 0; i < 400; ++i) {
        const int id = act();
        if (id == 11) ++first;
        if (id == 12) ++second;
        EXPECT_NE(id, 13);
    }
    EXPECT_EQ(first + second, 400);
    EXPECT_GT(first, 150);
    EXPECT_GT(second, 150);
}

TEST_F(EnemySkillWalkTest, TheOpeningUsesThePreemptivePool) {
    // The opening looks past pool 0 for the pre-emptive one and leaves the index on it. That pool
    // has duration 1, so 31 spends it, and the ordinary actions go on to pool 2 and wrap there.
    givePools({{Select::In_Series, -1, PoolTrigger::Normal, {{11}}},
               {Select::In_Series, 1, PoolTrigger::Preemptive, {{31}}},
               {Select::In_Series, -1, PoolTrigger::Normal, {{41}, {42}}}});
    EXPECT_EQ(act(TE::OnEnemyPreemptive), 31);
    EXPECT_EQ(e1->currentSkillPoolIdx, 1);
    EXPECT_EQ(acts(3), (std::vector<int>{41, 42, 41})) << "the first pool is never used";
    EXPECT_EQ(pool(0).currentPhase, 0);

    // Without a pre-emptive pool the opening gives nothing and leaves the walk unstarted.
    givePools({{Select::In_Series, -1, PoolTrigger::Normal, {{11}, {12}}}});
    EXPECT_EQ(act(TE::OnEnemyPreemptive), 0);
    EXPECT_EQ(e1->currentSkillPoolIdx, -1);
    EXPECT_EQ(pool(0).currentPhase, 0);
    EXPECT_EQ(acts(2), (std::vector<int>{11, 12}));
}

TEST_F(EnemySkillWalkTest, NoPoolsNoSkill) {
    e1->enemySkillPoolList.reset();
    EXPECT_EQ(act(), 0);
    EXPECT_EQ(act(TE::OnEnemyPreemptive), 0);
    e1->enemySkillPoolList = EnemySkillPool::List{};
    EXPECT_EQ(act(), 0) << "an empty pool list is no pools";
    EXPECT_EQ(e1->currentSkillPoolIdx, -1);
    EXPECT_TRUE(services.calls.empty());
}

TEST_F(EnemySkillWalkTest, TheSkillPlayCarriesTheOutputAndTheEntry) {
    givePools({{Select::In_Series, -1, PoolTrigger::Normal, {{11}}}});
    pool(0).skillList[0]->soundAssetBundleInfo_activeSkill = "roar";
    // A second record beside the entry's own None record; one firing runs both into the same
    // output. The damage is a fixed 40 on each of two hero targets: 500 - 2 x 40 = 420.
    auto hit = skill("0", "7", TE::Nil, Target::HeroTeam, ET::MakeDamage, R"({"fixPoint":40,"element":-1,"ignoreDef":0})");
    pool(0).skillList[0]->enemySkillDataList.push_back(hit);
    leader->team->currentHp = 500;
    OneShotRoutine::List plays;
    ASSERT_TRUE(sys->checkIfEnemyActiveSkillTrigger(TE::OnEnemyNormal, e1, run, &hooks, plays));
    ASSERT_TRUE(services.lastOutput);
    EXPECT_EQ(services.lastOutput->makeDamageDataList.size(), 1u) << "the records fired into one output";
    EXPECT_EQ(services.lastOutput->routineCount(), 1u);
    EXPECT_EQ(leader->team->currentHp, 420) << "the damage is dealt at once (the fake hits each hero target)";
    EXPECT_EQ(services.calls.back(), "enemySkillTrigger Enemy_P_1 cut_11 11");
    EXPECT_TRUE(services.ran->empty()) << "handed over unplayed";
    ASSERT_EQ(plays.size(), 1u);
    play(plays[0]);
    EXPECT_EQ(*services.ran, (std::vector<std::string>{"ran enemySkillTrigger Enemy_P_1 cut_11 11"}));
}

// The enemy phase of the battle rules: an enemy whose pools give nothing attacks normally.
TEST_F(EnemySkillWalkTest, AnEnemyWhosePoolsGiveNothingMakesItsNormalAttack) {
    auto* game = engine::GameObject::create("GameController")->addComponent<GameController>();
    game->inGameData = run;
    game->setSkillSystem(sys);
    sys->init(game);
    struct Case {
        const char* name;
        // A function instead of ready pools, because each case overwrites the pools of e1 and must
        // do so just before its own round.
        std::function<void()> give;
        bool skill;
    };
    const std::vector<Case> cases = {
        {"a pool that fires", [&] { givePools({{Select::In_Series, -1, PoolTrigger::Normal, {{11}}}}); }, true},
        {"no pool list", [&] { e1->enemySkillPoolList.reset(); }, false},
        {"an empty pool list", [&] { e1->enemySkillPoolList = EnemySkillPool::List{}; }, false},
        {"an empty skill object", [&] { givePools({{Select::In_Series, -1, PoolTrigger::Normal, {}}}); }, false},
        {"a series past its entries", [&] { givePools({{Select::In_Series, 5, PoolTrigger::Normal, {}}}); }, false},
        {"a chance-0 entry", [&] { givePools({{Select::In_Random, -1, PoolTrigger::Normal, {{11, 1, true, 0}}}}); }, false},
    };
    for (const auto& c : cases) {
        c.give();
        // A countdown of 1 lets e1 act this round. Countdown and hit points are set anew so that
        // no case depends on what the round before did to them.
        e1->current_CD = 1;
        e2->current_CD = 5;  // not acting this round
        leader->team->currentHp = leader->team->maxHp;
        GameController::SkillEffectDict before, after;
        GameController::EnemySkillDict skills;
        GameController::AttackDataDict attacks;
        game->calculateEnemyDamage_Final(before, after, skills, attacks);
        EXPECT_EQ(skills.contains(e1), c.skill) << c.name;
        // The two outcomes exclude each other: a skill replaces the normal attack, even when its
        // record has no effect, as in the first case.
        EXPECT_EQ(attacks.contains(e1), !c.skill) << c.name << ": the normal attack instead";
        EXPECT_FALSE(attacks.contains(e2)) << c.name;
    }
}

}  // namespace
