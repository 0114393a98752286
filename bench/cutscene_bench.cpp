// Playing the sample skill graph (cut-in, camera state and colour, a looping aura on the
// targets with its stop, a shot, a hit, the skill's effect routines, end) on a hero
// against three enemies, with the engine stepped in large frames so that no animation
// time is waited for. The counter "speedup" is the play's own game-time length divided
// by the wall time it took (the target is at least 1000).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BattleBuilder.h"
#include "battle/GameController.h"
#include "battle/InGameAttackData.h"
#include "battle/InGame_Enemy.h"
#include "battle/InGame_Hero.h"
#include "battle/cutscene/FXLManager.h"
#include "battle/cutscene/PCSController.h"
#include "battle/cutscene/PCSTreeLoader.h"
#include "battle/cutscene/SkeletonLoader.h"
#include "battle/cutscene/SkillEventNode.h"
#include "battle/view/CharacterController.h"
#include "battle/view/Enemy.h"
#include "battle/view/Hero.h"
#include "battle/view/UIController.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UITexture.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonData.h"

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

// Links go by psc_id, and parent and children must agree. Node 3 forks: node 4, the aura, has no
// children, while node 5 leads on through 6 to 11, so the end is reached along the shot's branch.
// Node 8 stops the aura by its id, 4. The delays and the shot's duration come to 0.2 + 0.5 + 0.3 =
// 1.0 s. The skill_id 1 here is the one play() puts in its damage record.
const char* kSkillGraph = R"({"treeHead": 0, "multiTarget": true, "nodes": [
    {"kind": "PCSStart", "psc_id": 0, "children": [1]},
    {"kind": "PCSSkillMovie", "psc_id": 1, "parent": 0, "children": [2]},
    {"kind": "PCSCameraState", "psc_id": 2, "parent": 1, "children": [3], "state": 3},
    {"kind": "PCSCameraColor", "psc_id": 3, "parent": 2, "children": [4, 5], "color": 0},
    {"kind": "PCSPlayFX", "psc_id": 4, "parent": 3, "FXTemplate": "GFX0300", "spawnOn": 1, "spawnBoneName": "Hitpoint", "playType": 1},
    {"kind": "PCSShoot", "psc_id": 5, "delay": 0.2, "parent": 3, "children": [6], "FXTemplate": "GFX0301",
     "duration": 0.5, "spawnBoneName": "Emitter", "hitBoneName": "Hitpoint"},
    {"kind": "PCSShowDamage", "psc_id": 6, "parent": 5, "children": [7], "weight": 1, "order": 1, "skill_id": 1},
    {"kind": "PCSSkillEffectTrigger", "psc_id": 7, "parent": 6, "children": [8], "skill_id": 1},
    {"kind": "PCSStopFX", "psc_id": 8, "delay": 0.3, "parent": 7, "children": [9], "fxToStopPCSId": 4},
    {"kind": "PCSCameraColor", "psc_id": 9, "parent": 8, "children": [10], "color": 1},
    {"kind": "PCSCameraState", "psc_id": 10, "parent": 9, "children": [11], "state": 0},
    {"kind": "PCSEnd", "psc_id": 11, "parent": 10}]})";

// Makes a skeleton asset in memory, so no skeleton file is needed. The lists are taken by value
// and moved in; the size is the same for every record.
std::shared_ptr<engine::SkeletonDataAsset> record(const std::string& name, std::vector<engine::SkeletonBoneRecord> bones,
                                                  std::vector<engine::SkeletonAnimationRecord> animations) {
    auto a = std::make_shared<engine::SkeletonDataAsset>();
    a->name = name;
    a->bones = std::move(bones);
    a->animations = std::move(animations);
    a->width = 100;
    a->height = 200;
    return a;
}

// A unit view whose hit only runs the record's routines (the staging is measured, not
// the hit display).
template <typename Base>
class QuietUnit : public Base {
public:
    // Passes on just the two flags and the two lists. The attack data is left unread, so no damage
    // is shown or applied here.
    engine::Routine damaged(BattleUnit*, std::shared_ptr<InGameAttackData>, int, bool first, bool last,
                            RoutineHelper::RoutineList before, RoutineHelper::RoutineList after) override {
        return hit(first, last, std::move(before), std::move(after));
    }

private:
    // A coroutine can outlive the call that starts it, so the lists come in by value and live in
    // its frame; being static, it holds no pointer to the unit.
    static engine::Routine hit(bool first, bool last, RoutineHelper::RoutineList before, RoutineHelper::RoutineList after) {
        // The before list belongs to the first hit and the after list to the last, so a skill of
        // several hits runs each list once. A single hit is both first and last and runs both, in
        // this order. A null list is skipped.
        if (first && before)
            for (auto& r : *before) co_await std::move(r);
        // Awaiting moves the routine out of the list, so a list that has been run can't be run
        // again.
        if (last && after)
            for (auto& r : *after) co_await std::move(r);
    }
};

// Builds the battle once and lets play() run the graph on it repeatedly. The units are engine
// objects held by plain pointers, while the models, skeletons and tree are shared pointers that
// stay alive between plays.
class Scene {
public:
    // The process id in the folder name keeps two runs at the same time from sharing files.
    Scene() : folder_(std::filesystem::temp_directory_path() / ("cutscene_bench_" + std::to_string(::getpid()))) {
        engine::Engine::resetForTests();
        engine::Log::setSink([](engine::LogLevel, const std::string&) {});
        QB_Setting::SHOW_DEBUG_LOG = false;
        std::filesystem::create_directories(folder_);
        // Both device paths lie under folder_, so whatever is stored there goes when the
        // destructor removes the folder.
        engine::Device::setPersistentDataPath((folder_ / "persistent").string());
        engine::Device::setTemporaryCachePath((folder_ / "cache").string());
        // The first entry spells out std::pair so that the plain braces after it take the same
        // type.
        for (auto [layer, name] : {std::pair{8, "Hero"}, {9, "Enemy"}, {10, "FX_Beyond"}, {11, "FX_Behind"}})
            engine::Layers::define(layer, name);
        battle_ = std::make_unique<qbtest::BattleBuilder>((folder_ / "db").string());
        // Has to come before cutInTemplate() and the units: it fills frameData_, heroData_ and
        // enemyData_, which they copy or pass on.
        installBundle();

        auto* root = GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        auto* cam = GameObject::create("Main Camera");
        cam->setTag("MainCamera");
        cam->addComponent<engine::Camera>()->orthographic = true;
        GameObject::create("GameController")->addComponent<GameController>();
        GameObject::create("CharacterController")->addComponent<CharacterController>();
        ui_ = GameObject::create("UIController")->addComponent<UIController>();
        ui_->fixPosFxPanel = engine::Ref<Transform>(GameObject::create("fixPosFxPanel", root->transform())->transform());
        ui_->anchorParent = engine::Ref<Transform>(GameObject::create("anchorParent")->transform());
        ui_->skillEventNodePanel = engine::Ref<Transform>(GameObject::create("skillEventNodePanel", root->transform())->transform());
        ui_->skillEventNodeTemplate = cutInTemplate();
        panel_ = GameObject::create("panel2D", root->transform())->transform();

        auto heroModel = battle_->hero(1);
        // The portrait and skeleton names in installBundle contain this same key, so change them
        // together.
        heroModel->asset_key = "hero_s";
        heroModel->activeSkillName = std::string("Blazing Arc");
        hero_ = unit<QuietUnit<Hero>>("hero", heroModel, heroData_, Vector3(-2, -0.5f, 0));
        // Model and view are added in the same round, so index i means the same enemy in both
        // vectors, as play() expects. The enemies stand at x = 2, 4 and 6.
        for (int i = 1; i <= 3; ++i) {
            auto e = battle_->enemy(2001, i);
            enemyModels_.push_back(e);
            enemies_.push_back(unit<QuietUnit<Enemy>>("enemy" + std::to_string(i), e, enemyData_, Vector3(2.0f * i, -0.5f, 0)));
        }
        // Parsed once here, so the timed plays share the tree and don't pay for the JSON.
        tree_ = PCSTreeLoader::parse(kSkillGraph, "bench_skill");
    }
    // The body runs before the members are destroyed, so the engine's objects go while the models
    // they point to still exist. The null sink then takes off the silent one set in the
    // constructor.
    ~Scene() {
        engine::Engine::resetForTests();
        engine::Log::setSink(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    // One play to its finish; the play's own length in game seconds.
    double play(float frameSeconds) {
        // Two maps share the enemy models as keys: details gives each its damage (100, 200 and
        // 300) and lookup gives its view. The lookup is then filed under 1, the same number as the
        // record's skill_id.
        auto details = std::make_shared<InGameAttackData::DetailDict>();
        auto lookup = std::make_shared<PCSController::TargetLookup>();
        for (size_t i = 0; i < enemies_.size(); ++i) {
            auto d = std::make_shared<InGameAttackData::AttackDetail>();
            d->attackValue = 100 * static_cast<int>(i + 1);
            (*details)[enemyModels_[i]] = d;
            (*lookup)[enemyModels_[i]] = engine::Ref<BattleUnit>(enemies_[i]);
        }
        auto r = std::make_shared<MakeDamageData>();
        r->skill_id = 1;
        r->inGameAttackData = InGameAttackData::createActiveSkillAttackData(heroModel_, heroModel_->element, details);
        auto targets = std::make_shared<PCSController::AllTargetDict>();
        (*targets)[1] = lookup;
        // Read just before the start, so the target maps built above add no game time.
        const double start = engine::Time::time();
        // Negative means not finished yet; the callback replaces it with the game time at the end
        // of the play.
        double end = -1;
        hero_->pcsController()->runPCS(targets, {r}, nullptr, [&end](BattleUnit*) { end = engine::Time::time(); },
                                       nullptr, true, tree_);
        // Stops as soon as the callback has fired. The limit of 100 steps keeps a graph that never
        // reaches its end from hanging the benchmark.
        for (int i = 0; i < 100 && end < 0; ++i) engine::Engine::step(frameSeconds, frameSeconds);
        // The aura's last particles die and it goes back to its pool.
        engine::Engine::step(frameSeconds, frameSeconds);
        // These closing steps come after end was taken: they cost wall time in the measurement but
        // don't lengthen the play.
        engine::Engine::step(frameSeconds, frameSeconds);
        // An unfinished play counts as 0 seconds, which pulls both counters down instead of
        // raising an error.
        return end < 0 ? 0 : end - start;
    }

private:
    // Builds one unit in the order its parts need: controller and view on one object, then the 2D
    // node with its skeleton, then the view's references to them, and the controller's init last,
    // when the view is complete.
    template <typename V>
    V* unit(const std::string& name, std::shared_ptr<InGame_Character> model, const skeleton::SkeletonDataPtr& data,
            const Vector3& at) {
        auto* go = GameObject::create(name);
        auto* pcs = go->addComponent<PCSController>();
        auto* v = go->addComponent<V>();
        auto* node = GameObject::create(name + "_2d", panel_)->transform();
        auto* skel = GameObject::create(name + "_model", node)->addComponent<skeleton::SkeletonAnimation>(data);
        skel->transform()->setLocalScale(Vector3(45, 45, 45));
        v->_2dTrans = engine::Ref<Transform>(node);
        v->_skeletonObj = engine::Ref<skeleton::SkeletonAnimation>(skel);
        // Object and node get the same place before init2dOriginalPos is called, so a position
        // taken there is the final one and not the origin.
        go->transform()->setPosition(at);
        node->setPosition(at);
        v->init2dOriginalPos();
        // The controller gets a bare pointer, so the model must be kept alive elsewhere:
        // heroModel_ does that for the hero and enemyModels_ for the enemies.
        pcs->init(v, model.get());
        // The name acts as a switch here: "enemy1" to "enemy3" don't match, so renaming the hero
        // would leave heroModel_ null for play() to dereference.
        if (name == "hero") heroModel_ = model;
        return v;
    }

    // Stands in for a prefab: the factory makes the cut-in's root and children and fills in the
    // node's references by hand.
    std::shared_ptr<engine::PoolTemplate> cutInTemplate() {
        // A local copy lets the lambda hold the skeleton itself and not the Scene, so the template
        // doesn't depend on this object's lifetime.
        auto frame = frameData_;
        return engine::PoolTemplate::fromFactory("SkillEventNode", [frame](Transform* parent) {
            auto* root = GameObject::create("SkillEventNode", parent);
            auto* node = root->addComponent<SkillEventNode>();
            node->skeletonObj = engine::Ref<skeleton::SkeletonAnimation>(
                GameObject::create("frame", root->transform())->addComponent<skeleton::SkeletonAnimation>(frame));
            node->skillNameLabel =
                engine::Ref<gui::UILabel>(GameObject::create("skillName", root->transform())->addComponent<gui::UILabel>());
            node->heroPortrait =
                engine::Ref<gui::UITexture>(GameObject::create("portrait", root->transform())->addComponent<gui::UITexture>());
            node->skeletonLoader = engine::Ref<SkeletonLoader>(
                GameObject::create("portraitLoader", root->transform())->addComponent<SkeletonLoader>());
            node->loadingLabel =
                engine::Ref<gui::UILabel>(GameObject::create("loading", root->transform())->addComponent<gui::UILabel>());
            return root;
        });
    }

    // Works in two parts: the skeletons are made in memory and kept in fields, while the texture
    // and particle effects pass through a real bundle file into the asset manager's cache.
    void installBundle() {
        // Bones are looked up by name, so Hitpoint and Emitter must be spelled as in the graph.
        heroData_ = skeleton::SkeletonData::fromAsset(*record(
            "#hero_s-spine",
            {{"root", -1, 0, 0}, {"Ground", 0, 0, 10}, {"Hitpoint", 0, 0, 100}, {"Emitter", 0, 20, 80}, {"Target", 0, 30, 60}},
            {{"idle00", 1.0f, {}}}));
        // The enemies have a Hitpoint but no Emitter, which the graph names only as the bone the
        // shot leaves from.
        enemyData_ = skeleton::SkeletonData::fromAsset(*record(
            "#enemy_s-spine", {{"root", -1, 0, 0}, {"Ground", 0, 0, 4}, {"Hitpoint", 0, 0, 90}}, {{"idle00", 1.0f, {}}}));
        // The three cut-in animations last 0.5 + 0.4 + 0.5 = 1.4 s together.
        frameData_ = skeleton::SkeletonData::fromAsset(
            *record("skill_event_frame", {{"root", -1, 0, 0}},
                    {{"SkillEvent00", 0.5f, {}}, {"SkillEvent01", 0.4f, {}}, {"SkillEvent02", 0.5f, {}}}));
        engine::AssetBundleWriter w;
        w.addTexture("#hero_s-portrait", 512, 512);
        // assetKeyOf turns a template name from the graph into an asset name, so the effects are
        // stored under the manager's own naming. This one is the aura and the only one made with
        // the extra true flag.
        w.addParticleEffect(FXLManager::assetKeyOf("GFX0300"), 1.0f, true);
        w.addParticleEffect(FXLManager::assetKeyOf("GFX0301"), 0.5f);
        w.addParticleEffect(FXLManager::assetKeyOf("GFX0065"), 0.3f);
        const std::string path = (folder_ / "bench.bundle").string();
        w.writeToFile(path);
        auto bundle = engine::AssetBundle::loadFromFile(path);
        auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
        // Without a bundle or a manager the method returns quietly and nothing is cached; the
        // skeletons above are already set.
        if (!bundle || !bundles) return;
        for (const auto& name : bundle->allAssetNames()) {
            engine::AssetKind kind;
            // kind is filled in by the call, so it may be read only when the call succeeds; other
            // names are passed over.
            if (!bundle->kindOf(name, kind)) continue;
            // Every asset is registered under its name before its loaded object goes into the
            // cache, the portrait too with the type "gfx".
            bundles->RegisterAsset(name, {{"type", "gfx"}});
            bundles->AddCache(name, bundle->loadAsset(name, kind), true);
        }
    }

    std::filesystem::path folder_;
    std::unique_ptr<qbtest::BattleBuilder> battle_;
    skeleton::SkeletonDataPtr heroData_, enemyData_, frameData_;
    UIController* ui_ = nullptr;
    Transform* panel_ = nullptr;
    Hero* hero_ = nullptr;
    std::shared_ptr<InGame_Character> heroModel_;
    // Parallel to enemies_: add to or reorder both together.
    std::vector<std::shared_ptr<InGame_Enemy>> enemyModels_;
    std::vector<Enemy*> enemies_;
    std::shared_ptr<PCSTree> tree_;
};

// The scene is set up once, outside the timing, and every play reuses its units, so a play has to
// leave them ready for the next.
void BM_SkillGraphPlay(benchmark::State& state) {
    Scene scene;
    const float frame = static_cast<float>(state.range(0));
    double gameSeconds = 0;
    for (auto _ : state) gameSeconds += scene.play(frame);
    // An average taken by hand: ten plays of 3 s sum to 30 and show as 3.
    state.counters["play_s"] = benchmark::Counter(gameSeconds / static_cast<double>(state.iterations()));
    // Game seconds played per wall second: the play's speed against its own length.
    state.counters["speedup"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
// The argument is the frame length in seconds. At 5 a play needs fewer engine steps than at 1, so
// comparing the two shows how much of the time is the stepping itself.
BENCHMARK(BM_SkillGraphPlay)->Arg(1)->Arg(5)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
