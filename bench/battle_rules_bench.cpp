// One turn's attack calculation: 5 heroes against 5 enemies after 6 cleared blocks, from the
// block multipliers and the talent and critical rolls through the heroes' attack, the
// preview labels and the enemies' attack (every enemy acting).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "BattleBuilder.h"
#include "battle/GameController.h"
#include "battle/skills/SkillSys_Controller.h"
#include "battle/view/CharacterController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"

namespace {

// Makes a cleared block whose multiplier grows by 0.5 for each die after the first: size 3 gives
// 1.0, size 4 gives 1.5 and size 5 gives 2.0.
ComboBlock block(Element::Type type, int size) {
    ComboBlock b;
    b.type = type;
    b.blockSize = size;
    b.blockMultiplier = static_cast<float>(size - 1) * 0.5f;
    return b;
}

void BM_OneTurnHeroAndEnemyAttack(benchmark::State& state) {
    engine::Engine::resetForTests();
    engine::Log::setSink([](engine::LogLevel, const std::string&) {});
    // A fixed seed makes the rolls follow the same sequence in every run of the bench.
    engine::Random::seed(5);
    auto dir = std::filesystem::temp_directory_path() / ("battle_rules_bench_" + std::to_string(::getpid()));
    qbtest::BattleBuilder builder(dir.string());
    using Pos = UserHeroTeam::JobRoll;
    auto heroes = builder.team({builder.hero(1, {.hp = 100000}, Pos::Leader),
                                builder.hero(2, {.hp = 100000}, Pos::Member_1),
                                builder.hero(3, {.hp = 100000}, Pos::Member_2),
                                builder.hero(1, {.hp = 100000, .userHeroId = 9}, Pos::Member_3),
                                builder.hero(2, {.hp = 100000, .userHeroId = 10}, Pos::Friend)});
    std::vector<std::shared_ptr<InGame_Enemy>> enemies;
    // A countdown of 1 has every enemy act in the turn, and the very large hit points keep them
    // from falling to the heroes' attack.
    for (int p = 1; p <= 5; ++p)
        enemies.push_back(builder.enemy(p % 2 ? 2001 : 2002, p, {{"hp", 1000000000}, {"countdown", 1}}));
    auto* go = engine::GameObject::create("Game");
    auto* game = go->addComponent<GameController>();
    auto* sys = go->addComponent<SkillSys_Controller>();
    auto* view = go->addComponent<CharacterController>();
    // The skill system and the view are handed to the controller before initSkillSystem and before
    // any calculation that uses them.
    game->setSkillSystem(sys);
    game->setCharacterController(view);
    game->initSkillSystem();  // the real dispatcher's passes run (over no skill content)
    game->inGameData = builder.runState(heroes, enemies);

    // Fire appears twice, with sizes 3 and 4, so one element's multiplier is built from two
    // blocks, 1.0 and 1.5.
    const GameController::Blocks blocks{block(Element::Type::Fire, 3),  block(Element::Type::Water, 4),
                                        block(Element::Type::Wood, 3),  block(Element::Type::Heart, 5),
                                        block(Element::Type::Thunder, 3), block(Element::Type::Fire, 4)};
    for (auto _ : state) {
        // Enemies and team return to full hit points first, so each iteration calculates the same
        // turn, not one that carries on from the last. This small reset is inside the timing.
        for (auto& e : enemies) e->setCurrentHp(e->maxHp());
        heroes[0]->team->currentHp = heroes[0]->team->maxHp;
        // Must come before the blocks are added, or the multipliers of the previous iteration
        // would still count.
        game->initBlockMultiplierDict();
        // The attack is worked out again after each block, as the multipliers grow, so the preview
        // runs six times a turn.
        for (const auto& b : blocks) {
            game->updateElementBlockMultiplierDict(b);
            game->calculateHeroDamage_And_UpdateAttackLabel_WithOut_Critical(&blocks, false);
        }
        game->initEachHeroAttackByTalentResult(&blocks);
        // The second preview, with criticals, runs only if at least one hero rolled one, so
        // iterations differ in cost.
        if (game->initEachHeroCriticalResult(&blocks) > 0) game->calculateHeroDamage_And_UpdateAttackLabel(&blocks, true);

        // The result tables are new in each iteration, so nothing from an earlier turn is left in
        // them; their allocation is part of the time.
        GameController::SkillEffectDict before, after;
        GameController::AttackDataDict heroData;
        bool full = false;
        game->calculateHeroDamage_Final(&blocks, before, after, heroData, full);

        GameController::SkillEffectDict enemyBefore, enemyAfter;
        GameController::EnemySkillDict skills;
        GameController::AttackDataDict enemyData;
        game->calculateEnemyDamage_Final(enemyBefore, enemyAfter, skills, enemyData);
        benchmark::DoNotOptimize(heroData.size() + enemyData.size());
        // Empties the view's labels, so the next iteration does not start with those of this turn.
        view->heroAttackValueLabels.clear();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_OneTurnHeroAndEnemyAttack);

}  // namespace

BENCHMARK_MAIN();
