/*
 * Checks a cut-scene graph in two independent ways: a static pass that counts what the validator
 * logs, and a real play through the controller with made-up damage. Both build their game objects
 * in the current engine state, so resetEngine() belongs before them, once per input. The play
 * collects the ids the graph asks for, prepares matching records and effect routines, then steps
 * the engine by hand and watches the callbacks. Broken play rules end the process, while a play
 * that merely runs out of frames returns false and leaves the verdict to the caller.
 */
#include "GraphPlay.h"

#include <map>
#include <set>
#include <utility>

#include "BattleBuilder.h"
#include "FuzzSupport.h"
#include "battle/InGameAttackData.h"
#include "battle/InGame_Character.h"
#include "battle/cutscene/PCSController.h"
#include "battle/cutscene/PCSShowDamage.h"
#include "battle/cutscene/PCSSkillEffectTrigger.h"
#include "battle/cutscene/PCSTree.h"
#include "battle/cutscene/SkeletonChecker.h"
#include "battle/view/BattleUnit.h"
#include "battle/view/PresentationPace.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonData.h"

namespace qbfuzz {

namespace {

// Event times lie inside their animation: attack01 fires hit at 0.3 of 0.6 seconds, and cast01
// fires cast twice, at 0.2 and 0.5 of 0.8.
const char* const kHeroModel = R"({"name": "hero_fuzz", "width": 100, "height": 200,
  "bones": [{"name": "root"}, {"name": "Ground", "parent": "root", "y": 10},
            {"name": "Hitpoint", "parent": "root", "y": 100}, {"name": "Emitter", "parent": "root", "x": 20, "y": 80},
            {"name": "Target", "parent": "root", "x": 30, "y": 60}],
  "events": [{"name": "hit"}, {"name": "cast"}],
  "animations": [{"name": "idle00", "duration": 1.0},
                 {"name": "attack01", "duration": 0.6, "events": [{"time": 0.3, "name": "hit"}]},
                 {"name": "cast01", "duration": 0.8, "events": [{"time": 0.2, "name": "cast"}, {"time": 0.5, "name": "cast"}]}]})";

// A unit's view showing the standard model.
BattleUnit* unitView(const std::string& name, InGame_Character* model) {
    auto* go = engine::GameObject::create(name);
    auto* pcs = go->addComponent<PCSController>();
    auto* unit = go->addComponent<BattleUnit>();
    unit->_2dTrans = engine::Ref<engine::Transform>(engine::GameObject::create(name + "_2d", go->transform())->transform());
    auto* skeleton = engine::GameObject::create(name + "_model", unit->_2dTrans.get())
                         ->addComponent<skeleton::SkeletonAnimation>(standardHeroModel());
    unit->_skeletonObj = engine::Ref<skeleton::SkeletonAnimation>(skeleton);
    pcs->init(unit, model);
    return unit;
}

// Takes the counter by value, so the coroutine frame owns a share of it and the count stays valid
// however late the routine runs.
engine::Routine countRoutine(std::shared_ptr<int> runs) {
    ++*runs;
    co_return;
}

}  // namespace

std::shared_ptr<const skeleton::SkeletonData> standardHeroModel() {
    static const std::shared_ptr<const skeleton::SkeletonData> model = skeleton::SkeletonData::fromText(kHeroModel);
    return model;
}

const char* standardHeroModelText() { return kHeroModel; }

int graphFindings(const std::shared_ptr<const skeleton::SkeletonData>& model, const PCSTree* tree) {
    QB_Setting::SHOW_DEBUG_LOG = true;  // the findings are debug error lines
    // The counter covers the whole process, so the findings are the rise from here: 7 before and 9
    // after gives 2.
    const int before = loggedErrors();
    // The bone look-up names the model's parent: the checked hero.
    auto* holder = engine::GameObject::create("Hero_1");
    auto* renderer = engine::GameObject::create(model->name, holder->transform())
                         ->addComponent<skeleton::SkeletonAnimation>(model);
    auto* checker = engine::GameObject::create("SkeletonChecker")->addComponent<SkeletonChecker>();
    SkeletonChecker::checkModelBones(renderer, model->name);
    if (tree) {
        // The same graph is checked under both names, so the result adds up the errors of both
        // passes.
        checker->checkPCSTreeValid("Hero_1", renderer, "pcsTreeNormal", tree);
        checker->checkPCSTreeValid("Hero_1", renderer, "pcsTreeSkill", tree);
    }
    return loggedErrors() - before;
}

bool playGraph(const std::shared_ptr<PCSTree>& tree, int frames) {
    auto& battle = battleContent();
    auto attacker = battle.hero(1);
    std::vector<std::shared_ptr<InGame_Character>> enemies = {battle.enemy(2001, 1), battle.enemy(2002, 3)};
    BattleUnit* attackerView = unitView("attacker", attacker.get());
    std::map<const InGame_Character*, BattleUnit*> views;
    for (size_t i = 0; i < enemies.size(); ++i)
        views[enemies[i].get()] = unitView("enemy_" + std::to_string(i), enemies[i].get());

    // Sets, so several nodes sharing a skill_id yield one record or one effect list. Damage nodes
    // count only if they connect to the start node, whereas effect triggers are taken whether
    // linked or not.
    std::set<int32_t> groups, triggers;
    for (auto* node : tree->nodesOf<PCSShowDamage>()) {
        int32_t level = 0;
        if (PCSController::checkIfNodeConectStartNode_recursively(node, level)) groups.insert(node->skill_id);
    }
    for (auto* node : tree->nodesOf<PCSSkillEffectTrigger>()) triggers.insert(node->skill_id);

    PCSController::DamageDataList records;
    auto targets = std::make_shared<PCSController::AllTargetDict>();
    for (int32_t id : groups) {
        auto details = std::make_shared<InGameAttackData::DetailDict>();
        auto lookup = std::make_shared<PCSController::TargetLookup>();
        for (const auto& enemy : enemies) {
            auto detail = std::make_shared<InGameAttackData::AttackDetail>();
            // Varies by group: id 205 gives 105. The remainder keeps the id's sign, so -7 gives 93
            // and the value stays between 1 and 199.
            detail->attackValue = 100 + id % 100;
            (*details)[enemy] = detail;
            (*lookup)[enemy] = engine::Ref<BattleUnit>(views[enemy.get()]);
        }
        auto record = std::make_shared<MakeDamageData>();
        record->skill_id = id;
        record->beforeAtk_skillEffectDict = std::make_shared<MakeDamageData::RoutineDict>();
        record->afterAtk_skillEffectDict = std::make_shared<MakeDamageData::RoutineDict>();
        record->inGameAttackData = InGameAttackData::createActiveSkillAttackData(attacker, attacker->element, details);
        records.push_back(record);
        (*targets)[id] = lookup;
    }
    auto effectRuns = std::make_shared<int>(0);
    auto effects = std::make_shared<PCSController::EffectFuncDict>();
    for (int32_t id : triggers) {
        auto list = std::make_shared<OneShotRoutine::List>();
        list->push_back(OneShotRoutine(countRoutine(effectRuns)));
        (*effects)[id] = list;
    }

    auto finishes = std::make_shared<int>(0);
    auto reported = std::make_shared<std::map<const BattleUnit*, int>>();
    PresentationPace::Scope pace(true);
    attackerView->pcsController()->runPCS(
        targets, records, effects, [finishes](BattleUnit*) { ++*finishes; },
        [reported](BattleUnit* u) { ++(*reported)[u]; }, true, tree);
    // Steps a sixtieth of a second at a time and stops at the first finish; 600 frames allow ten
    // seconds of engine time.
    for (int i = 0; i < frames && *finishes == 0; ++i) engine::Engine::step(1.0f / 60);
    // Runs even when the frame limit was hit, so a finish arriving in these ten frames still
    // counts.
    for (int i = 0; i < 10; ++i) engine::Engine::step(1.0f / 60);  // nothing more comes
    if (*finishes > 1) fail("a play of a graph finished " + std::to_string(*finishes) + " times");
    // The limit is a total per target, not tracked per group: with three groups a third report
    // passes and a fourth aborts. With no groups, a single report aborts.
    for (const auto& [unit, n] : *reported)
        if (n > static_cast<int>(groups.size()))
            fail("a target was reported " + std::to_string(n) + " times in a play of " + std::to_string(groups.size()) +
                 " damage groups");
    return *finishes == 1;
}

}  // namespace qbfuzz
