#pragma once
// Test kit of the staging node kinds: a battle scene (character and UI controllers that
// record their calls in the log, a main camera, a UI root, the skill cut-in template),
// models, effects and pictures written into real bundle files (one cached as the content
// download leaves it, one on disk that the bundle manager opens when asked), a hero view
// against three enemy views, and the sample graphs.
//
// Models: "#hero_s-spine" (bones root, Ground 10, Hitpoint, Target (30, 60), Emitter;
// "idle00" 1 s, "attack01" 0.6 s raising "hit" at 0.3 s, "cast01" 0.8 s raising "cast" at
// 0.2 and 0.5 s), "#enemy_s-spine" (root, Ground 4, Hitpoint, Target; "idle00", "walk00"),
// the animated portrait "#hero_p-spineAnimation" and the cut-in frame ("SkillEvent00"
// 0.5 s, "SkillEvent01" 0.4 s, "SkillEvent02" 0.5 s). Effects: the hit effects GFX0064/65
// (0.3 s), the dust GFX0166/67 (0.4 s), the looping aura GFX0300 (1 s), the projectile
// GFX0301 (0.5 s), the burst GFX0302 (0.6 s), the white flash GFX0400 (0.4 s).
// Pictures: "#hero_s-portrait" (512 wide, cached) and "#hero_slow-portrait" (256 wide,
// in the on-disk bundle "portraits").
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BattleBuilder.h"
#include "CutsceneTestKit_test.h"
#include "battle/cutscene/FXLManager.h"
#include "battle/cutscene/PCSCameraNodes.h"
#include "battle/cutscene/PCSEffectNodes.h"
#include "battle/cutscene/PCSMoveNodes.h"
#include "battle/cutscene/PCSSkillMovie.h"
#include "battle/cutscene/SkeletonHelper.h"
#include "battle/view/ViewTestKit.h"
#include "foundation/ABFileNames.h"
#include "foundation/DownloadController.h"
#include "foundation/HashHelper.h"
#include "net/InfoController.h"
#include "platform/engine/Device.h"
#include "platform/engine/ObjectPool.h"
#include "platform/engine/Workers.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UITexture.h"
#include "ui/SoundGManager.h"

namespace stagekit {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

inline std::string vec(const Vector3& v) {
    std::string s = "(";
    s.append(cskit::fmt(v.x)).append(", ").append(cskit::fmt(v.y)).append(", ").append(cskit::fmt(v.z)).append(")");
    return s;
}

// The UI controller's camera and colour operations, written to the log ("UI: ...") in
// the order they come; the white flash is the real one.
class RecordingUI : public NullUIController {
public:
    float cameraZoomTo(bool animation, float scale, float duration) override {
        DebugHelper::Log("UI: zoom " + cskit::fmt(scale));
        durations.push_back(duration);
        (void)animation;
        return duration;
    }
    float cameraZoomToOriginalSize(float duration) override {
        DebugHelper::Log("UI: zoom original");
        durations.push_back(duration);
        return duration;
    }
    void moveCameraToCentre(bool animated, float duration) override {
        DebugHelper::Log("UI: centre");
        durations.push_back(duration);
        NullUIController::moveCameraToCentre(animated, duration);
    }
    void mainCameraFollowTarget(Transform* target, Vector3 offset, float duration) override {
        DebugHelper::Log("UI: follow " + (target ? target->gameObject()->name() : std::string("none")) + " " + vec(offset));
        durations.push_back(duration);
    }
    void mainCameraUnfollowTarget() override { DebugHelper::Log("UI: unfollow"); }
    void setColorLayerEnabled(bool enabled, bool animation, float duration) override {
        DebugHelper::Log(std::string("UI: darken ") + (enabled ? "on" : "off"));
        durations.push_back(duration);
        NullUIController::setColorLayerEnabled(enabled, animation, duration);
    }
    void showWhiteColorEffect(OnFXEnd onFXEnd) override {
        DebugHelper::Log("UI: white");
        UIController::showWhiteColorEffect(std::move(onFXEnd));
    }
    std::vector<float> durations;
};

// The hero's skill sound cues, written to the log.
class LoggingCharacters : public cskit::RecordingCharacters {
public:
    void playActiveSkillSFX(Hero* hero) override {
        DebugHelper::Log("SFX: skill cues of " + (hero ? hero->gameObject()->name() : std::string("none")));
        cskit::RecordingCharacters::playActiveSkillSFX(hero);
    }
};

// A load that reports done only once the test opens its gate (and the load under it is
// done): a picture that takes its time.
class GatedLoad : public AssetBundleLoadAssetOperation {
public:
    explicit GatedLoad(std::shared_ptr<AssetBundleLoadAssetOperation> inner) : inner_(std::move(inner)) {}
    bool Update() override { return inner_ && inner_->Update(); }
    bool IsDone() override { return open && (!inner_ || inner_->IsDone()); }
    std::shared_ptr<engine::Asset> GetAssetObject() override { return IsDone() && inner_ ? inner_->GetAssetObject() : nullptr; }
    bool open = false;

private:
    std::shared_ptr<AssetBundleLoadAssetOperation> inner_;
};

inline std::shared_ptr<engine::SkeletonDataAsset> skeletonRecord(
    const std::string& key, const std::vector<engine::SkeletonBoneRecord>& bones,
    const std::vector<engine::SkeletonAnimationRecord>& animations) {
    auto a = std::make_shared<engine::SkeletonDataAsset>();
    a->name = key;
    a->bones = bones;
    a->animations = animations;
    a->width = 100;
    a->height = 200;
    return a;
}

inline engine::SkeletonEventRecord event(const std::string& name, float time) {
    engine::SkeletonEventRecord e;
    e.name = name;
    e.time = time;
    return e;
}

inline std::shared_ptr<engine::SkeletonDataAsset> heroModel(const std::string& key, bool withTarget = true) {
    std::vector<engine::SkeletonBoneRecord> bones = {
        {"root", -1, 0, 0}, {"Ground", 0, 0, 10}, {"Hitpoint", 0, 0, 100}, {"Emitter", 0, 20, 80}};
    if (withTarget) bones.push_back({"Target", 0, 30, 60});
    return skeletonRecord(key, bones,
                          {{"idle00", 1.0f, {}},
                           {"attack01", 0.6f, {event("hit", 0.3f)}},
                           {"cast01", 0.8f, {event("cast", 0.2f), event("cast", 0.5f)}}});
}

inline std::shared_ptr<engine::SkeletonDataAsset> enemyModel(const std::string& key) {
    return skeletonRecord(key, {{"root", -1, 0, 0}, {"Ground", 0, 0, 4}, {"Hitpoint", 0, 0, 90}, {"Target", 0, -30, 60}},
                          {{"idle00", 1.0f, {}}, {"walk00", 0.5f, {}}});
}

inline std::shared_ptr<engine::SkeletonDataAsset> frameModel() {
    return skeletonRecord("skill_event_frame", {{"root", -1, 0, 0}},
                          {{"SkillEvent00", 0.5f, {}}, {"SkillEvent01", 0.4f, {}}, {"SkillEvent02", 0.5f, {}}});
}

// The skill cut-in: its frame model, name label, portrait (with the loader of an animated
// portrait) and loading label.
inline std::shared_ptr<engine::PoolTemplate> cutInTemplate() {
    skeleton::SkeletonDataPtr frame = skeleton::SkeletonData::fromAsset(*frameModel());
    return engine::PoolTemplate::fromFactory("SkillEventNode", [frame](Transform* parent) {
        auto* root = GameObject::create("SkillEventNode", parent);
        auto* node = root->addComponent<SkillEventNode>();
        auto* skel = GameObject::create("frame", root->transform())->addComponent<skeleton::SkeletonAnimation>(frame);
        node->skeletonObj = engine::Ref<skeleton::SkeletonAnimation>(skel);
        node->skillNameLabel =
            engine::Ref<gui::UILabel>(GameObject::create("skillName", root->transform())->addComponent<gui::UILabel>());
        auto* portrait = GameObject::create("portrait", root->transform())->addComponent<gui::UITexture>();
        node->heroPortrait = engine::Ref<gui::UITexture>(portrait);
        node->skeletonLoader =
            engine::Ref<SkeletonLoader>(GameObject::create("portraitLoader", root->transform())->addComponent<SkeletonLoader>());
        node->loadingLabel =
            engine::Ref<gui::UILabel>(GameObject::create("loading", root->transform())->addComponent<gui::UILabel>());
        return root;
    });
}

// Start -> Move Target -> Skeleton Animation ("attack01", listener on "hit") -> [listener]
// -> Show Damage x3 -> Move Self -> End.
inline const char* normalAttackGraph() {
    return R"({"treeHead": 0, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "children": [1]},
        {"kind": "PCSMove", "psc_id": 1, "parent": 0, "children": [2], "destination": 1},
        {"kind": "PCSSkeletonAnimation", "psc_id": 2, "parent": 1, "children": [], "animationName": "attack01",
         "eventListenerList": [3]},
        {"kind": "PCSAnimationEvent", "psc_id": 3, "parent": 2, "children": [4], "eventName": "hit"},
        {"kind": "PCSShowDamage", "psc_id": 4, "parent": 3, "children": [5], "weight": 0.3, "order": 1, "skill_id": 1},
        {"kind": "PCSShowDamage", "psc_id": 5, "delay": 0.1, "parent": 4, "children": [6], "weight": 0.3, "order": 2, "skill_id": 1},
        {"kind": "PCSShowDamage", "psc_id": 6, "delay": 0.1, "parent": 5, "children": [7], "weight": 0.4, "order": 3, "skill_id": 1},
        {"kind": "PCSMove", "psc_id": 7, "delay": 0.1, "parent": 6, "children": [8], "destination": 0},
        {"kind": "PCSEnd", "psc_id": 8, "parent": 7}]})";
}

// Start -> Skill Event -> Camera State (close-up) -> Camera Color (darken) -> Play FX
// (looping aura on the targets, a leaf) and, on the other branch, Shoot -> Show Damage ->
// Skill Effect Trigger -> Stop FX -> Camera Color (lift) -> Camera State (standard) -> End.
inline const char* skillGraph() {
    return R"({"treeHead": 0, "multiTarget": true, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "children": [1]},
        {"kind": "PCSSkillMovie", "psc_id": 1, "parent": 0, "children": [2]},
        {"kind": "PCSCameraState", "psc_id": 2, "parent": 1, "children": [3], "state": 3},
        {"kind": "PCSCameraColor", "psc_id": 3, "parent": 2, "children": [4, 5], "color": 0},
        {"kind": "PCSPlayFX", "psc_id": 4, "parent": 3, "FXTemplate": "GFX0300", "spawnOn": 1,
         "spawnBoneName": "Hitpoint", "playType": 1},
        {"kind": "PCSShoot", "psc_id": 5, "delay": 0.2, "parent": 3, "children": [6], "FXTemplate": "GFX0301",
         "duration": 0.5, "spawnBoneName": "Emitter", "hitBoneName": "Hitpoint"},
        {"kind": "PCSShowDamage", "psc_id": 6, "parent": 5, "children": [7], "weight": 1, "order": 1, "skill_id": 1},
        {"kind": "PCSSkillEffectTrigger", "psc_id": 7, "parent": 6, "children": [8], "skill_id": 1},
        {"kind": "PCSStopFX", "psc_id": 8, "delay": 0.3, "parent": 7, "children": [9], "fxToStopPCSId": 4},
        {"kind": "PCSCameraColor", "psc_id": 9, "parent": 8, "children": [10], "color": 1},
        {"kind": "PCSCameraState", "psc_id": 10, "parent": 9, "children": [11], "state": 0},
        {"kind": "PCSEnd", "psc_id": 11, "parent": 10}]})";
}

// A model as a template whose root carries its graphs (the named text assets).
using qbtest::addModelTemplate;

class StagingTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        for (auto [layer, name] : {std::pair{8, "Hero"}, {9, "Enemy"}, {10, "FX_Beyond"}, {11, "FX_Behind"}})
            engine::Layers::define(layer, name);
        battle = std::make_unique<qbtest::BattleBuilder>(tempDir() + "/db");
        installPortraitBundle();
        installBundle();

        uiRoot = GameObject::create("UI Root")->addComponent<gui::UIRoot>();
        auto* cam = GameObject::create("Main Camera");
        cam->setTag("MainCamera");
        mainCamera = cam->addComponent<engine::Camera>();
        mainCamera->orthographic = true;
        GameObject::create("GameController")->addComponent<GameController>();
        GameObject::create("SoundGManager")->addComponent<SoundGManager>();
        characters = GameObject::create("CharacterController")->addComponent<LoggingCharacters>();
        ui = GameObject::create("UIController")->addComponent<RecordingUI>();
        ui->fixPosFxPanel = engine::Ref<Transform>(GameObject::create("fixPosFxPanel", uiRoot->transform())->transform());
        ui->anchorParent = engine::Ref<Transform>(GameObject::create("anchorParent")->transform());
        ui->skillEventNodePanel =
            engine::Ref<Transform>(GameObject::create("skillEventNodePanel", uiRoot->transform())->transform());
        ui->whiteColorPanel = engine::Ref<Transform>(GameObject::create("whiteColorPanel", uiRoot->transform())->transform());
        ui->skillEventNodeTemplate = cutInTemplate();
        ui->whiteColorFxTemplate = FXLManager::templateOf("GFX0400");
        panel = GameObject::create("panel2D", uiRoot->transform())->transform();
        hudTpl = viewkit::damageLabelTemplate();
        infoTpl = viewkit::infoContainerTemplate();
        atkTpl = viewkit::atkLabelTemplate();
        skillNameTpl = viewkit::simpleTemplate("SkillNameLabel", true);
        TemplateGManager::GetInstance()->addTemplate("stateEffectNodeTemplate", viewkit::stateNodeTemplate());
    }
    void TearDown() override {
        PCSSkillMovie::portraitLoader = nullptr;
        PresentationPace::setInstant(false);
        EngineTest::TearDown();
    }

    // The on-disk bundle "portraits" with "#hero_slow-portrait", listed by its hash and
    // mapped in the content database, as the download leaves it.
    void installPortraitBundle() {
        engine::Device::setDeviceUniqueIdentifier("device-staging");
        DownloadController::setupStaticParams();
        engine::files::createDirectories(DownloadController::savingPath_assetBundle());
        engine::AssetBundleWriter w;
        w.addTexture("#hero_slow-portrait", 256, 256);
        const auto bytes = w.toBytes();
        const std::string data(bytes.begin(), bytes.end());
        const std::string hash = HashHelper::SHA1::getHashByBytes(std::string_view(data));
        ASSERT_TRUE(engine::files::writeAllText(DownloadController::savingPath_assetBundle() + hash, data));
        auto names = std::make_shared<ABFileNames>();
        (*names->bundleNameToHash)["portraits"] = hash;
        InfoController::GetInstance()->setInstanceInfo(names);
        battle->content().rows("tbl_asset_mapping",
                               {Value{{"asset_mapping_id", 1}, {"category", "portrait"}, {"key", "portraits"},
                                      {"asset_bundle_info", R"({"p": {"name": "#hero_slow-portrait", "bid": "portraits"}})"}}});
        DatabaseGManager::GetInstance()->SetDBFileNames(battle->content().fileNames());
        engine::Workers::runOnWorkerAndWait([] { QuorvelBrevint::AssetBundleManager::GetInstance()->Initialize(); });
    }

    void installBundle() {
        engine::AssetBundleWriter w;
        auto addModel = [&w](const std::shared_ptr<engine::SkeletonDataAsset>& record) {
            addModelTemplate(w, record, "staging_normal", "staging_skill");
        };
        addModel(heroModel("#hero_s-spine"));
        addModel(enemyModel("#enemy_s-spine"));
        addModel(heroModel("#hero_p-spineAnimation"));
        addModel(heroModel(SkeletonLoader::modelKeyOf(QB_Setting::unknownHero_assetKey)));
        w.addText("staging_normal", normalAttackGraph());
        w.addText("staging_skill", skillGraph());
        w.addTexture("#hero_s-portrait", 512, 512);
        for (auto [id, length] : {std::pair{"GFX0064", 0.3f}, {"GFX0065", 0.3f}, {"GFX0166", 0.4f}, {"GFX0167", 0.4f},
                                  {"GFX0301", 0.5f}, {"GFX0302", 0.6f}, {"GFX0400", 0.4f}})
            w.addParticleEffect(FXLManager::assetKeyOf(id), length);
        w.addParticleEffect(FXLManager::assetKeyOf("GFX0300"), 1.0f, true);
        viewkit::openBundle(w, tempDir() + "/bundles", "staging.bundle");
    }

    template <typename V>
    V* view(const std::string& name) {
        auto* go = GameObject::create(name);
        go->addComponent<SkeletonLoader>();
        go->addComponent<PCSController>();
        auto* v = go->addComponent<V>();
        v->trace = trace;
        v->damageHudTextTemplate = hudTpl;
        if constexpr (std::is_base_of_v<Enemy, V>) {
            v->infoContainerTemplate = infoTpl;
            v->enemySkillNameLabelTemplate = skillNameTpl;
        }
        if constexpr (std::is_base_of_v<Hero, V>) v->atkValueLabelTemplate = atkTpl;
        return v;
    }

    bool run(engine::Routine r, float seconds = 30) {
        auto* host = GameObject::create("host")->addComponent<engine::MonoBehaviour>();
        auto h = host->startRoutine(std::move(r));
        for (int i = 0; i < int(seconds * 100) && !h.isDone(); ++i) step(1, 0.01f);
        return h.isDone();
    }

    // The hero "hero" (asset "hero_s") and three enemies "enemy1".."enemy3" at positions 1-3.
    void spawnBattle(const std::string& heroAssetKey = "hero_s",
                     HeroData::PaperDollType portrait = HeroData::PaperDollType::Image) {
        heroModelData = battle->hero(1);
        heroModelData->asset_key = heroAssetKey;
        heroModelData->paperDollType = portrait;
        heroModelData->activeSkillName = std::string("Blazing Arc");
        hero = view<cskit::RecHero>("hero");
        ASSERT_TRUE(run(hero->init(heroModelData, panel, Vector3(-2, -0.5f, 0))));
        // The loader's fallback when the hero's own key has no model.
        for (int i = 1; i <= 3; ++i) {
            auto e = battle->enemy(2001, i);
            e->asset_key = "enemy_s";
            enemyModels.push_back(e);
            auto* v = view<cskit::RecEnemy>("enemy" + std::to_string(i));
            ASSERT_TRUE(run(v->init(e, panel, Vector3(2.0f * i, -0.5f, 0))));
            enemies.push_back(v);
        }
        // No battle cameras: UI and 3D points are the same, so each 2D view stands where
        // its unit stands, and stays there.
        place(hero, Vector3(-2, -0.5f, 0));
        for (size_t i = 0; i < enemies.size(); ++i) place(enemies[i], Vector3(2.0f * float(i + 1), -0.5f, 0));
        logs.clear();
        trace->clear();
    }
    static void place(BattleUnit* u, const Vector3& p) {
        u->transform()->setPosition(p);
        if (auto* follow = u->_2dTrans->gameObject()->getComponent<gui::UIFollowTarget>()) follow->setEnabled(false);
        u->_2dTrans->setPosition(p);
        u->init2dOriginalPos();
    }

    // One record of the hero's hits on every enemy (values 100, 200, 300).
    std::shared_ptr<MakeDamageData> record(int id = 1) {
        auto details = std::make_shared<InGameAttackData::DetailDict>();
        int n = 0;
        for (const auto& e : enemyModels) {
            auto d = std::make_shared<InGameAttackData::AttackDetail>();
            d->attackValue = 100 * ++n;
            (*details)[e] = d;
        }
        auto r = std::make_shared<MakeDamageData>();
        r->skill_id = id;
        r->inGameAttackData = InGameAttackData::createActiveSkillAttackData(heroModelData, heroModelData->element, details);
        return r;
    }
    std::shared_ptr<PCSController::AllTargetDict> targets(int id = 1) {
        auto out = std::make_shared<PCSController::AllTargetDict>();
        auto lookup = std::make_shared<PCSController::TargetLookup>();
        for (size_t i = 0; i < enemies.size(); ++i) (*lookup)[enemyModels[i]] = engine::Ref<BattleUnit>(enemies[i]);
        (*out)[id] = lookup;
        return out;
    }
    std::shared_ptr<PCSController::EffectFuncDict> effects(int id = 1) {
        auto d = std::make_shared<PCSController::EffectFuncDict>();
        (*d)[id] = cskit::marks(trace, {"effect " + std::to_string(id)});
        return d;
    }
    std::shared_ptr<PCSTree> graph(const std::string& text, const std::string& name = "staging") {
        std::string error;
        auto t = PCSTreeLoader::parse(text, name, &error);
        EXPECT_TRUE(t) << error;
        return t;
    }

    // Plays a graph on the hero to its finish; false when it does not finish in time.
    bool play(const std::shared_ptr<PCSTree>& tree, bool skill, float seconds = 20) {
        start(tree, skill);
        for (int i = 0; i < int(seconds * 100) && finished == 0; ++i) step(1, 0.01f);
        return finished > 0;
    }
    // Starts the play; the skill graph gets the effect routines of id 1.
    void start(const std::shared_ptr<PCSTree>& tree, bool skill) {
        finished = 0;
        hero->pcsController()->runPCS(targets(), {record()}, skill ? effects() : nullptr, [this](BattleUnit*) { ++finished; },
                                      [this](BattleUnit* u) { trace->push_back("target " + u->gameObject()->name()); },
                                      skill, tree);
    }

    // The course of a play as the log shows it: node starts, UI calls, sound cues.
    std::vector<std::string> course() const {
        std::vector<std::string> out;
        for (const auto& e : logs.entries()) {
            const std::string& t = e.text;
            if (t.find(" - onPresent") != std::string::npos || t.rfind("UI: ", 0) == 0 || t.rfind("SFX: ", 0) == 0)
                out.push_back(t);
        }
        return out;
    }
    int spawnedFx(const std::string& id) const {
        auto* pool = engine::ObjectPool::find(PoolHelper::poolName(PoolHelper::PoolType::FX));
        return pool ? pool->spawnedCount(FXLManager::templateNameOf(id)) : 0;
    }
    int bundleRefs(const std::string& bundle) const {
        return QuorvelBrevint::AssetBundleManager::GetInstance()->referenceCount(bundle);
    }

    std::unique_ptr<qbtest::BattleBuilder> battle;
    cskit::Trace trace = std::make_shared<std::vector<std::string>>();
    gui::UIRoot* uiRoot = nullptr;
    engine::Camera* mainCamera = nullptr;
    LoggingCharacters* characters = nullptr;
    RecordingUI* ui = nullptr;
    Transform* panel = nullptr;
    std::shared_ptr<engine::PoolTemplate> hudTpl, infoTpl, atkTpl, skillNameTpl;
    std::shared_ptr<InGame_Hero> heroModelData;
    cskit::RecHero* hero = nullptr;
    std::vector<std::shared_ptr<InGame_Enemy>> enemyModels;
    std::vector<cskit::RecEnemy*> enemies;
    int finished = 0;
};

}  // namespace stagekit
