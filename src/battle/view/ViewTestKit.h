#pragma once
// Test kit of the battle views: the scene's controllers, unit templates (hero and enemy
// views with their loader and cut-scene player), the damage label, info container,
// attack label, marker and state icon templates, and the models and effects written
// into a real bundle file and loaded from it.
//
// Models: "#hero_a-spine" 100 x 200 (Ground at 10), "#enemy_a-spine" 120.7 x 180.2
// (Ground at 4), "#enemy_noground-spine" 80 x 60 without a Ground bone (root at 7),
// "#npc_001-spine" 60 x 90 (Ground at 5; the disguise of map 93) and the unknown-hero model. Each has bones "root", "Ground" (unless said), "Hitpoint" and
// the animations "idle00" (1 s) and "walk00" (0.5 s). Effects of the unit views have lengths 0.5 s
// (GFX0043: 0.7 s). The models are templates whose root carries the cut-scene graphs:
// the normal attack shows group 1 then group 2 in one hit each; the skill shows group 1
// in two hits of half the damage with the effect routines of id 1 between them
// ("#hero_first-spine" and "#hero_last-spine": before the first hit, after the last).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BundleFixture.h"
#include "EngineFixture.h"
#include "battle/GameController.h"
#include "battle/cutscene/FXLManager.h"
#include "battle/cutscene/PCSController.h"
#include "battle/cutscene/PCSTreeContainer.h"
#include "battle/cutscene/SkeletonLoader.h"
#include "battle/view/BattleViewTemplates.h"
#include "battle/view/CharacterController.h"
#include "battle/view/DamageHudText.h"
#include "battle/view/Enemy.h"
#include "battle/view/Hero.h"
#include "battle/view/InfoContainer.h"
#include "battle/view/PresentationPace.h"
#include "battle/view/TargetMarker.h"
#include "battle/view/UIController.h"
#include "battle/view/UI_StateEffectNode.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/QB_Setting.h"
#include "foundation/TemplateGManager.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Files.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Random.h"
#include "platform/engine/Templates.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonData.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIFollowTarget.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIWidget.h"
#include "platform/tween/Tweens.h"

namespace viewkit {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

inline std::shared_ptr<engine::SkeletonDataAsset> model(const std::string& key, float w, float h, bool ground,
                                                        float groundY) {
    return qbtest::modelRecord(key, w, h, ground, groundY);
}

inline const std::vector<std::pair<std::string, float>>& effects() {
    static const std::vector<std::pair<std::string, float>> list = {
        {"GFX0038", 0.5f}, {"GFX0039", 0.5f}, {"GFX0040", 0.5f}, {"GFX0041", 0.5f}, {"GFX0042", 0.5f},
        {"GFX0043", 0.7f}, {"GFX0044", 0.5f}, {"GFX0045", 0.5f}, {"GFX0046", 0.5f}, {"GFX0047", 0.5f},
        {"GFX0048", 0.5f}, {"GFX0049", 0.5f}, {"GFX0050", 0.5f}, {"GFX0051", 0.5f}, {"GFX0062", 0.5f},
        {"GFX0224", 0.5f}};
    return list;
}

inline const char* normalTreeText() {
    return R"({"treeHead": 0, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "children": [1]},
        {"kind": "PCSShowDamage", "psc_id": 1, "parent": 0, "children": [2], "weight": 1, "order": 1, "skill_id": 1},
        {"kind": "PCSShowDamage", "psc_id": 2, "parent": 1, "children": [3], "weight": 1, "order": 1, "skill_id": 2},
        {"kind": "PCSEnd", "psc_id": 3, "parent": 2}]})";
}
inline const char* skillTreeText() {
    return R"({"treeHead": 0, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "children": [1]},
        {"kind": "PCSShowDamage", "psc_id": 1, "parent": 0, "children": [2], "weight": 0.5, "order": 1, "skill_id": 1},
        {"kind": "PCSSkillEffectTrigger", "psc_id": 2, "parent": 1, "children": [3], "skill_id": 1},
        {"kind": "PCSShowDamage", "psc_id": 3, "parent": 2, "children": [4], "weight": 0.5, "order": 2, "skill_id": 1},
        {"kind": "PCSEnd", "psc_id": 4, "parent": 3}]})";
}

// The same skill with its effect trigger before the first hit, and after the last.
inline const char* skillTreeTriggerFirstText() {
    return R"({"treeHead": 0, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "children": [1]},
        {"kind": "PCSSkillEffectTrigger", "psc_id": 1, "parent": 0, "children": [2], "skill_id": 1},
        {"kind": "PCSShowDamage", "psc_id": 2, "parent": 1, "children": [3], "weight": 0.5, "order": 1, "skill_id": 1},
        {"kind": "PCSShowDamage", "psc_id": 3, "parent": 2, "children": [4], "weight": 0.5, "order": 2, "skill_id": 1},
        {"kind": "PCSEnd", "psc_id": 4, "parent": 3}]})";
}
inline const char* skillTreeTriggerLastText() {
    return R"({"treeHead": 0, "nodes": [
        {"kind": "PCSStart", "psc_id": 0, "children": [1]},
        {"kind": "PCSShowDamage", "psc_id": 1, "parent": 0, "children": [2], "weight": 0.5, "order": 1, "skill_id": 1},
        {"kind": "PCSShowDamage", "psc_id": 2, "parent": 1, "children": [3], "weight": 0.5, "order": 2, "skill_id": 1},
        {"kind": "PCSSkillEffectTrigger", "psc_id": 3, "delay": 0.1, "parent": 2, "children": [4], "skill_id": 1},
        {"kind": "PCSEnd", "psc_id": 4, "parent": 3}]})";
}

// A model as a template: the skeleton, its renderer and the graphs' holder.
inline void addModel(engine::AssetBundleWriter& w, const std::shared_ptr<engine::SkeletonDataAsset>& record) {
    qbtest::addModelTemplate(w, record, "viewkit_tree_normal", "viewkit_tree_skill");
}

// Writes the bundle into dir, opens it as the download would and caches every asset in the
// asset manager (skeleton data as "spine", the rest as "gfx").
inline void openBundle(engine::AssetBundleWriter& w, const std::string& dir, const std::string& fileName) {
    const std::string error = qbtest::openBundle(w, dir, fileName);
    ASSERT_TRUE(error.empty()) << error;
}

inline void installBundle(const std::string& dir) {
    engine::AssetBundleWriter w;
    addModel(w, model("#hero_a-spine", 100, 200, true, 10));
    // Heroes whose skill runs its effects before the first hit and after the last.
    qbtest::addModelTemplate(w, model("#hero_first-spine", 100, 200, true, 10), "viewkit_tree_normal",
                             "viewkit_tree_skill_first");
    qbtest::addModelTemplate(w, model("#hero_last-spine", 100, 200, true, 10), "viewkit_tree_normal",
                             "viewkit_tree_skill_last");
    addModel(w, model("#enemy_a-spine", 120.7f, 180.2f, true, 4));
    addModel(w, model("#enemy_noground-spine", 80, 60, false, 7));
    addModel(w, model("#npc_001-spine", 60, 90, true, 5));
    addModel(w, model(SkeletonLoader::modelKeyOf(QB_Setting::unknownHero_assetKey), 50, 50, true, 0));
    w.addText("viewkit_tree_normal", normalTreeText());
    w.addText("viewkit_tree_skill", skillTreeText());
    w.addText("viewkit_tree_skill_first", skillTreeTriggerFirstText());
    w.addText("viewkit_tree_skill_last", skillTreeTriggerLastText());
    for (const auto& [id, length] : effects()) w.addParticleEffect(FXLManager::assetKeyOf(id), length);
    openBundle(w, dir, "battle_views.bundle");
}

inline gui::UILabel* addLabel(GameObject* parent, const std::string& name) {
    return GameObject::create(name, parent->transform())->addComponent<gui::UILabel>();
}

// The scene's own templates.
using battleviews::atkLabelTemplate;
using battleviews::damageLabelTemplate;
using battleviews::infoContainerTemplate;
using battleviews::markerTemplate;
using battleviews::simpleTemplate;
using battleviews::stateNodeTemplate;

// The battle scene of the views: controllers, a 2D panel and the templates.
class ViewTest : public qbtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        QB_Setting::SHOW_DEBUG_LOG = true;
        for (auto [layer, name] : {std::pair{8, "Hero"}, {9, "Enemy"}, {10, "FX_Beyond"}})
            engine::Layers::define(layer, name);
        installBundle(tempDir() + "/bundles");
        game = GameObject::create("GameController")->addComponent<GameController>();
        characters = GameObject::create("CharacterController")->addComponent<CharacterController>();
        ui = GameObject::create("UIController")->addComponent<NullUIController>();
        panel = GameObject::create("panel2D")->transform();
        hudTpl = damageLabelTemplate();
        infoTpl = infoContainerTemplate();
        atkTpl = atkLabelTemplate();
        skillNameTpl = simpleTemplate("SkillNameLabel", true);
        displayPartTpl = simpleTemplate("MarkerDisplayPart", false);
        markerTpl = markerTemplate(displayPartTpl);
        TemplateGManager::GetInstance()->addTemplate("stateEffectNodeTemplate", stateNodeTemplate());
    }
    void TearDown() override {
        PresentationPace::setInstant(false);
        EngineTest::TearDown();
    }

    template <typename V>
    V* unit(const std::string& name) {
        auto* go = GameObject::create(name);
        go->addComponent<SkeletonLoader>();
        go->addComponent<PCSController>();
        auto* v = go->addComponent<V>();
        v->damageHudTextTemplate = hudTpl;
        if constexpr (std::is_same_v<V, Enemy>) {
            v->infoContainerTemplate = infoTpl;
            v->enemySkillNameLabelTemplate = skillNameTpl;
        }
        if constexpr (std::is_same_v<V, Hero>) v->atkValueLabelTemplate = atkTpl;
        return v;
    }

    // Destroys `owner` and checks that the tweens found by `id`, endless ones included, end
    // with it rather than run on.
    void expectTweensEndWith(const tween::TweenId& id, engine::GameObject* owner) {
        ASSERT_TRUE(tween::Tweens::isTweening(id));
        const size_t running = tween::Tweens::activeCount();
        engine::destroy(owner);
        step(2, 0.01f);
        EXPECT_FALSE(tween::Tweens::isTweening(id));
        EXPECT_TRUE(tween::Tweens::find(id).empty());
        EXPECT_LT(tween::Tweens::activeCount(), running);
    }

    // Runs a routine on the host to its end (at most `seconds` of game time).
    bool run(engine::Routine r, float seconds = 30) {
        auto* host = GameObject::create("host")->addComponent<engine::MonoBehaviour>();
        auto h = host->startRoutine(std::move(r));
        for (int i = 0; i < int(seconds * 100) && !h.isDone(); ++i) step(1, 0.01f);
        return h.isDone();
    }

    GameController* game = nullptr;
    CharacterController* characters = nullptr;
    NullUIController* ui = nullptr;
    Transform* panel = nullptr;
    std::shared_ptr<engine::PoolTemplate> hudTpl, infoTpl, atkTpl, skillNameTpl, displayPartTpl, markerTpl;
};

// Every spawned damage label under a node.
inline std::vector<DamageHudText*> labelsUnder(Transform* node) {
    return node ? node->gameObject()->getComponentsInChildren<DamageHudText>(false) : std::vector<DamageHudText*>{};
}

}  // namespace viewkit
