// One passive pass of the skill engine over a full team and fight: the Leader's and the
// Friend's leader skills (filtered stat changes with conditions) and five enemies' passives.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "BattleBuilder.h"
#include "battle/skills/RecordingSkillCallBack.h"
#include "battle/skills/SkillSys_Controller.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"

namespace {

std::shared_ptr<Value> json(const char* text) { return std::make_shared<Value>(Value::parse(text)); }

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
    s->conditionList = std::make_shared<std::vector<Condition>>();
    s->conditionList->emplace_back(Condition::ConditionType::Hp, json(R"({"moreThan":1,"percentage":0.2})"));
    s->targetFilterList = std::make_shared<std::vector<TargetFilter>>();
    s->targetFilterList->emplace_back(TargetFilter::FilterType::Element, json(R"({"elementList":[1,2,3]})"));
    return s;
}

void BM_PassivePass(benchmark::State& state) {
    engine::Engine::resetForTests();
    auto dir = std::filesystem::temp_directory_path() / ("skill_bench_" + std::to_string(::getpid()));
    qbtest::BattleBuilder builder(dir.string());
    using Pos = UserHeroTeam::JobRoll;
    auto heroes = builder.team({builder.hero(1, {}, Pos::Leader), builder.hero(2, {}, Pos::Member_1),
                                builder.hero(3, {}, Pos::Member_2), builder.hero(1, {.userHeroId = 9}, Pos::Member_3),
                                builder.hero(2, {.userHeroId = 10}, Pos::Friend)});
    std::vector<std::shared_ptr<InGame_Enemy>> enemies;
    for (int p = 1; p <= 5; ++p) {
        auto e = builder.enemy(p % 2 ? 2001 : 2002, p);
        e->passiveSkillDataList = InGame_SkillData::List{
            statSkill(std::to_string(e->enemy_id) + "_p:" + std::to_string(p), "1", Target::EnemyTeam,
                      Effect::EffectType::DefenseChange)};
        enemies.push_back(e);
    }
    for (auto& h : {heroes[0], heroes[4]})
        h->leaderSkillDataList = {statSkill(std::to_string(h->userHeroId) + "_ls", "1", Target::HeroTeam, Effect::EffectType::AtkChange),
                                  statSkill(std::to_string(h->userHeroId) + "_ls", "2", Target::HeroTeam, Effect::EffectType::MaxHpChange),
                                  statSkill(std::to_string(h->userHeroId) + "_ls", "3", Target::EnemyTeam, Effect::EffectType::DefenseChange)};
    auto run = builder.runState(heroes, enemies);
    auto* sys = engine::GameObject::create("Skills")->addComponent<SkillSys_Controller>();
    sys->init(nullptr);
    RecordingSkillCallBack hooks;
    engine::Random::seed(7);
    for (auto _ : state) {
        SkillEffectOutput out;
        sys->checkIfPassiveSkillTrigger(TriggerEvent::OnTurnReset, run, nullptr, nullptr, nullptr, &hooks, out);
        benchmark::DoNotOptimize(out);
        hooks.calls.clear();
        for (auto& h : heroes) h->passiveSkillUsageCount = 0;
        for (auto& e : enemies) e->passiveSkillUsageCount = 0;
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PassivePass)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
