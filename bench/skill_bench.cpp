// One passive pass of the skill engine over a full team and fight: the Leader's and the
// Friend's leader skills (filtered stat changes with conditions) and five enemies' passives.
// And one round's skill passes of a whole battle (the four turn events, one hit-point
// follow-up and one enemy action) through the battle controller with the null views, the
// rules and the board kept.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "BattleBuilder.h"
#include "battle/GameController.h"
#include "battle/InGame_Team.h"
#include "battle/skills/CompleteEnemySkillData.h"
#include "battle/skills/EnemySkillPool.h"
#include "board/DiceBoardKit_test.h"
#include "foundation/QB_Setting.h"
#include "battle/skills/RecordingSkillCallBack.h"
#include "battle/skills/SkillSys_Controller.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"

namespace {

// Each call parses into a Value of its own, so no two effects, conditions or filters built here
// share their arguments.
std::shared_ptr<Value> json(const char* text) { return std::make_shared<Value>(Value::parse(text)); }

// Builds a skill that answers OnTurnReset alone, with a fixed chance, one hit-point condition and
// one element filter. Callers choose just the owner, the id, the side and the kind of change, so
// the cost of checking is comparable from skill to skill.
std::shared_ptr<InGame_SkillData> statSkill(const std::string& owner, const std::string& id, Target side,
                                            Effect::EffectType type) {
    auto s = std::make_shared<InGame_SkillData>();
    s->ownner_id = owner;
    s->id = id;
    s->triggerEvent = TriggerEvent::OnTurnReset;
    s->target = side;
    s->triggerChance = 0.8f;
    s->triggerChanceChance = 0.1f;
    s->effect = std::make_shared<Effect>(type, json(R"({"add":1,"percentage":0.1,"conditionFailReset":1})"));
    // The condition and filter lists are held by pointer, so each must be created before anything
    // is appended to it.
    s->conditionList = std::make_shared<std::vector<Condition>>();
    s->conditionList->emplace_back(Condition::ConditionType::Hp, json(R"({"moreThan":1,"percentage":0.2})"));
    s->targetFilterList = std::make_shared<std::vector<TargetFilter>>();
    s->targetFilterList->emplace_back(TargetFilter::FilterType::Element, json(R"({"elementList":[1,2,3]})"));
    return s;
}

void BM_PassivePass(benchmark::State& state) {
    engine::Engine::resetForTests();
    // The process id in the name keeps two benchmark processes running at once out of each other's
    // folder.
    auto dir = std::filesystem::temp_directory_path() / ("skill_bench_" + std::to_string(::getpid()));
    qbtest::BattleBuilder builder(dir.string());
    using Pos = UserHeroTeam::JobRoll;
    // The last two heroes repeat the first arguments 1 and 2, so they are given user hero ids of
    // their own, 9 and 10. The owner text of a leader skill is made from that id: the Friend's is
    // "10_ls".
    auto heroes = builder.team({builder.hero(1, {}, Pos::Leader), builder.hero(2, {}, Pos::Member_1),
                                builder.hero(3, {}, Pos::Member_2), builder.hero(1, {.userHeroId = 9}, Pos::Member_3),
                                builder.hero(2, {.userHeroId = 10}, Pos::Friend)});
    std::vector<std::shared_ptr<InGame_Enemy>> enemies;
    for (int p = 1; p <= 5; ++p) {
        auto e = builder.enemy(p % 2 ? 2001 : 2002, p);
        // The place is part of the owner text because several enemies are built from the same
        // number: places 1, 3 and 5 from 2001, places 2 and 4 from 2002.
        e->passiveSkillDataList = InGame_SkillData::List{
            statSkill(std::to_string(e->enemy_id) + "_p:" + std::to_string(p), "1", Target::EnemyTeam,
                      Effect::EffectType::DefenseChange)};
        enemies.push_back(e);
    }
    // Index 0 is the Leader and 4 the Friend. The list copies the pointers, not the heroes, so the
    // skills land on the same objects that the team holds.
    for (auto& h : {heroes[0], heroes[4]})
        h->leaderSkillDataList = {statSkill(std::to_string(h->userHeroId) + "_ls", "1", Target::HeroTeam, Effect::EffectType::AtkChange),
                                  statSkill(std::to_string(h->userHeroId) + "_ls", "2", Target::HeroTeam, Effect::EffectType::MaxHpChange),
                                  statSkill(std::to_string(h->userHeroId) + "_ls", "3", Target::EnemyTeam, Effect::EffectType::DefenseChange)};
    auto run = builder.runState(heroes, enemies);
    auto* sys = engine::GameObject::create("Skills")->addComponent<SkillSys_Controller>();
    // No game stands behind this pass; the callbacks go to the recording hooks handed over in the
    // loop.
    sys->init(nullptr);
    RecordingSkillCallBack hooks;
    // A fixed seed starts each call of this function from the same random state. It is not
    // repeated inside the loop, so the rounds go on through one sequence.
    engine::Random::seed(7);
    for (auto _ : state) {
        SkillEffectOutput out;
        sys->checkIfPassiveSkillTrigger(TriggerEvent::OnTurnReset, run, nullptr, nullptr, nullptr, &hooks, out);
        benchmark::DoNotOptimize(out);
        // The hooks outlive the round, so their recorded calls would otherwise pile up with the
        // number of iterations.
        hooks.calls.clear();
        // Usage counts live on the heroes and enemies. Setting them back to zero lets every round
        // start from the same counts; this small cost is inside the timing.
        for (auto& h : heroes) h->passiveSkillUsageCount = 0;
        for (auto& e : enemies) e->passiveSkillUsageCount = 0;
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PassivePass)->Unit(benchmark::kMicrosecond);

// The freer counterpart of statSkill: the caller also picks the event, the effect arguments and
// the chance, and the skill starts with no conditions and no filters.
std::shared_ptr<InGame_SkillData> roundSkill(const std::string& owner, const std::string& id, TriggerEvent e,
                                             Target side, Effect::EffectType type, const char* args, float chance) {
    auto s = std::make_shared<InGame_SkillData>();
    s->ownner_id = owner;
    s->id = id;
    s->triggerEvent = e;
    s->target = side;
    s->triggerChance = chance;
    s->effect = std::make_shared<Effect>(type, json(args));
    // Both lists are created even though they stay empty here: callers append filters straight
    // through the pointer, as the enemy strikes below do.
    s->conditionList = std::make_shared<std::vector<Condition>>();
    s->targetFilterList = std::make_shared<std::vector<TargetFilter>>();
    return s;
}

void BM_SkillRound(benchmark::State& state) {
    using TE = TriggerEvent;
    using ET = Effect::EffectType;
    engine::Engine::resetForTests();
    // Debug output is switched off so that writing it does not enter the timings.
    QB_Setting::SHOW_DEBUG_LOG = false;
    QB_Setting::enabled_DebugConsole = false;
    auto dir = std::filesystem::temp_directory_path() / ("skill_round_bench_" + std::to_string(::getpid()));
    {
        // The builder, the board kit and the fighters live in this inner block, so they are
        // destroyed before the folder is removed and the engine is reset.
        qbtest::BattleBuilder builder(dir.string());
        using Pos = UserHeroTeam::JobRoll;
        auto heroes = builder.team({builder.hero(1, {}, Pos::Leader), builder.hero(2, {}, Pos::Member_1),
                                    builder.hero(3, {}, Pos::Member_2),
                                    builder.hero(1, {.userHeroId = 9}, Pos::Member_3),
                                    builder.hero(2, {.userHeroId = 10}, Pos::Friend)});
        // Here all five heroes carry leader skills, not just Leader and Friend: fifteen in all,
        // five for each of the events OnTurnReset, OnInputDone and OnChainReactionDone.
        for (auto& h : heroes) {
            const std::string o = std::to_string(h->userHeroId) + "_ls";
            h->leaderSkillDataList = {
                statSkill(o, "1", Target::HeroTeam, Effect::EffectType::AtkChange),
                roundSkill(o, "2", TE::OnInputDone, Target::HeroTeam, ET::Healing, R"({"percentage":0.02})", 0.6f),
                roundSkill(o, "3", TE::OnChainReactionDone, Target::EnemyTeam, ET::CurrentHpChange,
                           R"({"add":0,"percentage":0.01,"baseOn":2})", 0.6f)};
        }
        std::vector<std::shared_ptr<InGame_Enemy>> enemies;
        for (int p = 1; p <= 5; ++p) {
            auto e = builder.enemy(p % 2 ? 2001 : 2002, p);
            const std::string o = std::to_string(e->enemy_id) + "_p:" + std::to_string(p);
            // Every enemy: a stat change and a heal after a hit-point change; the first also
            // strikes one random hero at the critical count.
            auto strike = roundSkill(o, "2", TE::OnCriticalCountEnd, Target::HeroTeam, ET::MakeDamage,
                                     R"({"fixPoint":-1,"baseOn":0,"percentage":0.2,"element":-1,"ignoreDef":0})",
                                     p == 1 ? 0.5f : 0.0f);
            // Enemies 2 to 5 hold the same strike with a chance of 0, so every enemy brings a
            // passive list of the same length to the pass.
            strike->targetFilterList->emplace_back(TargetFilter::FilterType::Single_Random, json("{}"));
            e->passiveSkillDataList = InGame_SkillData::List{
                statSkill(o, "1", Target::EnemyTeam, Effect::EffectType::DefenseChange), strike,
                roundSkill(o, "3", TE::OnHeroTeamHpChanged, Target::EnemyTeam, ET::Healing,
                           R"({"percentage":0.01})", 0.5f)};
            auto pool = std::make_shared<EnemySkillPool>();
            pool->selectMethod = EnemySkillPool::SkillSelectMethod::In_Random;
            pool->duration = -1;
            pool->isInfinityPool = true;
            pool->triggerEvent = EnemySkillPool::TriggerEvent::Normal;
            for (int k = 0; k < 3; ++k) {
                auto entry = std::make_shared<CompleteEnemySkillData>();
                // Ids stay distinct across the pools, since k is below 3: the enemy at place 2
                // gets 200, 201 and 202.
                entry->skill_id = 100 * p + k;
                entry->priority = k == 2 ? 1 : 5;
                entry->asset_key = "cut";
                // Two single-target strikes of the highest priority; a whole-team strike below them.
                auto hit = roundSkill("0", "1", TE::Nil, Target::HeroTeam, ET::MakeDamage,
                                      R"({"fixPoint":30,"element":-1,"ignoreDef":0})", 0.9f);
                if (k < 2) hit->targetFilterList->emplace_back(TargetFilter::FilterType::Single_Random, json("{}"));
                entry->enemySkillDataList = {hit};
                pool->skillList.push_back(entry);
            }
            e->enemySkillPoolList = EnemySkillPool::List{pool};
            enemies.push_back(e);
        }
        auto run = builder.runState(heroes, enemies);

        boardtest::BoardKit<> kit;
        kit.game->inGameData = run;
        auto* sys = engine::GameObject::create("Skills", kit.scene->transform())->addComponent<SkillSys_Controller>();
        kit.game->setSkillSystem(sys);
        sys->init(kit.game);
        kit.init(5, 5, 25);
        std::vector<boardtest::LaidDie> dice;
        const Element::Type tops[] = {Element::Type::Fire, Element::Type::Water, Element::Type::Wood,
                                      Element::Type::Thunder, Element::Type::Heart};
        // x * 5 is a multiple of five, so z alone decides the element: z from 0 to 4 gives Fire,
        // Thunder, Water, Heart and Wood, the same for each x. Every element therefore lies on
        // five dice.
        for (int x = 0; x < 5; ++x)
            for (int z = 0; z < 5; ++z) dice.push_back({{x, z}, tops[(x * 5 + z * 3) % 5]});
        engine::RoutineHandle laying =
            kit.board->startRoutine(kit.board->spawnInitialDices(boardtest::snapshotOf(dice), false, {-1, -1}, true));
        // The laying is a routine that the engine steps forward, so it is driven here before
        // timing begins. The bound of 200 steps, two seconds of engine time, keeps the setup from
        // looping forever.
        for (int i = 0; i < 200 && !laying.isDone(); ++i) engine::Engine::step(0.01f);

        // Seeded after the board is laid, so random numbers drawn during the laying do not shift
        // where the measured rounds begin.
        engine::Random::seed(7);
        size_t enemyIdx = 0;
        for (auto _ : state) {
            // Nobody falls: the round's passes stay the same kind of work every time.
            heroes[0]->team->maxHp = 1000000000;
            // Half of the maximum leaves room in both directions, for the heals as well as for the
            // strikes. It is written again each round so that changes do not add up.
            heroes[0]->team->currentHp = 500000000;
            for (auto& e : enemies) e->setMaxHp(1000000000), e->setCurrentHp(500000000);
            // Each event gets a fresh output, so no pass sees the results of the one before it.
            for (TE e : {TE::OnTurnReset, TE::OnInputDone, TE::OnChainReactionDone, TE::OnCriticalCountEnd,
                         TE::OnHeroTeamHpChanged}) {
                SkillEffectOutput out;
                sys->checkIfPassiveSkillTrigger(e, run, nullptr, nullptr, nullptr, kit.game, out);
                benchmark::DoNotOptimize(out);
            }
            OneShotRoutine::List plays;
            // The enemies act in turn, one a round: index 0, 1, 2, 3, 4, then 0 again. The engine
            // is not stepped inside the loop, so the figure covers the choosing and preparing of
            // the action and not the frames that would play it.
            benchmark::DoNotOptimize(sys->checkIfEnemyActiveSkillTrigger(
                TE::OnEnemyNormal, enemies[enemyIdx++ % enemies.size()], run, kit.game, plays));
            for (auto& h : heroes) h->passiveSkillUsageCount = 0;
            for (auto& e : enemies) e->passiveSkillUsageCount = 0;
        }
    }
    // Reached once the inner block has closed, so the builder that was given this folder is
    // already gone.
    std::filesystem::remove_all(dir);
    engine::Engine::resetForTests();
}
BENCHMARK(BM_SkillRound)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
