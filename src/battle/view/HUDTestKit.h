#pragma once
// Test kit of the battle HUD: the HUD object with every wired part, the portrait, skill
// panel and effect-notice templates, a party of heroes with their shared pool, the
// sounds and effects the HUD plays (written into a real bundle file), and lookups of
// what was played.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ViewTestKit.h"
#include "battle/InGameData.h"
#include "battle/InGame_Hero.h"
#include "battle/InGame_Team.h"
#include "battle/view/ComboCounter.h"
#include "battle/view/HUD.h"
#include "battle/view/UI_GlobalEffectNode.h"
#include "battle/view/UI_HeroActiveSkillTriggerNode.h"
#include "battle/view/UI_HeroInfoNode.h"
#include "net/InfoController.h"
#include "platform/engine/Animator.h"
#include "platform/engine/AudioSource.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UITexture.h"
#include "platform/gui/UIToggle.h"
#include "tutorial/Tuto_Data.h"
#include "ui/SoundGManager.h"

namespace hudkit {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using Hero_Pos = InGame_Character::Hero_Pos;

template <typename C>
C* child(GameObject* parent, const std::string& name) {
    return GameObject::create(name, parent->transform())->addComponent<C>();
}
inline GameObject* plain(GameObject* parent, const std::string& name) {
    return GameObject::create(name, parent->transform());
}

inline std::shared_ptr<engine::PoolTemplate> portraitTemplate() {
    return engine::PoolTemplate::fromFactory("HeroInfoNode", [](Transform* parent) {
        auto* root = GameObject::create("HeroInfoNode", parent);
        root->addComponent<gui::UIWidget>();
        auto* buttonObj = plain(root, "button");
        buttonObj->addComponent<gui::UIWidget>();
        auto* collider = buttonObj->addComponent<engine::BoxCollider>();
        auto* button = buttonObj->addComponent<gui::UIButton>();
        auto* n = root->addComponent<UI_HeroInfoNode>();
        n->button = engine::Ref<gui::UIButton>(button);
        n->buttonBoxCollider = engine::Ref<engine::BoxCollider>(collider);
        n->heroIconTexture = engine::Ref<gui::UITexture>(child<gui::UITexture>(root, "icon"));
        n->heroIconBg = engine::Ref<gui::UISprite>(child<gui::UISprite>(root, "iconBg"));
        n->heroIconContainer = engine::Ref<gui::UIWidget>(child<gui::UIWidget>(root, "iconContainer"));
        n->countDownValueLabel = engine::Ref<gui::UILabel>(child<gui::UILabel>(root, "cd"));
        n->skillCountDownContainer = engine::Ref<gui::UIWidget>(child<gui::UIWidget>(root, "cdContainer"));
        for (int i = 0; i < 3; ++i)
            n->stateEffectNodesContainer.emplace_back(child<gui::UIWidget>(root, "state" + std::to_string(i)));
        n->skillIcon = engine::Ref<GameObject>(plain(root, "skillIcon"));
        n->skillLockIcon = engine::Ref<GameObject>(plain(root, "skillLockIcon"));
        n->skillSealCountDownLabel = engine::Ref<gui::UILabel>(child<gui::UILabel>(root, "sealCount"));
        auto fx = [root](const std::string& name) {
            auto* f = child<FXLManager>(root, name);
            f->gameObject()->setActive(false);
            return engine::Ref<FXLManager>(f);
        };
        n->readyFrameGFX = fx("readyFrame");
        n->ready_FireGFX = fx("readyFire");
        n->ready_WaterGFX = fx("readyWater");
        n->ready_WoodGFX = fx("readyWood");
        n->ready_ThunderGFX = fx("readyThunder");
        n->readySfx = engine::Ref<engine::AudioSource>(root->addComponent<engine::AudioSource>());
        return root;
    });
}

inline std::shared_ptr<engine::PoolTemplate> panelTemplate() {
    return engine::PoolTemplate::fromFactory("SkillTriggerNode", [](Transform* parent) {
        auto* root = GameObject::create("SkillTriggerNode", parent);
        root->addComponent<gui::UIWidget>();
        auto* container = child<gui::UIWidget>(root, "buttonContainer");
        auto* buttonObj = plain(container->gameObject(), "button");
        buttonObj->addComponent<gui::UIWidget>();
        buttonObj->addComponent<engine::BoxCollider>();
        auto* button = buttonObj->addComponent<gui::UIButton>();
        auto* p = root->addComponent<UI_HeroActiveSkillTriggerNode>();
        p->button = engine::Ref<gui::UIButton>(button);
        p->buttonContainer = engine::Ref<gui::UIWidget>(container);
        p->activeSkillNameLabel = engine::Ref<gui::UILabel>(child<gui::UILabel>(root, "name"));
        p->activeSkillDescLabel = engine::Ref<gui::UILabel>(child<gui::UILabel>(root, "desc"));
        p->triggerBtnLabel = engine::Ref<gui::UILabel>(child<gui::UILabel>(root, "trigger"));
        return root;
    });
}

// Notices 100 wide.
inline std::shared_ptr<engine::PoolTemplate> noticeTemplate() {
    return engine::PoolTemplate::fromFactory("GlobalEffectNode", [](Transform* parent) {
        auto* root = GameObject::create("GlobalEffectNode", parent);
        auto* n = root->addComponent<UI_GlobalEffectNode>();
        auto* bg = child<gui::UISprite>(root, "bg");
        bg->setDimensions(100, 40);
        n->bgSprite = engine::Ref<gui::UISprite>(bg);
        n->label = engine::Ref<gui::UILabel>(child<gui::UILabel>(root, "label"));
        return root;
    });
}

// The HUD object with its parts, of type H (HUD or a subclass).
template <typename H = HUD>
H* buildHud(Transform* parent = nullptr) {
    auto* root = GameObject::create("HUD", parent);
    root->addComponent<gui::UIWidget>();
    auto* h = root->addComponent<H>();
    h->heroInfoNodeTemplate = portraitTemplate();
    h->heroActiveSkillTriggerNodeTemplate = panelTemplate();
    h->globalEffectTemplate = noticeTemplate();
    h->damageHudTextTemplate = viewkit::damageLabelTemplate();
    for (int i = 0; i < HUD::kHeroSlots; ++i) {
        auto* slot = child<gui::UIWidget>(root, "slot" + std::to_string(i));
        slot->transform()->setLocalPosition(Vector3(100.0f * i, -500, 0));
        h->heroInfoContainerList.emplace_back(slot);
    }
    auto* anchor = child<gui::UIWidget>(root, "skillAnchor");
    anchor->transform()->setLocalPosition(Vector3(0, -300, 0));
    h->heroSkillTriggerNodeAnchor = engine::Ref<gui::UIWidget>(anchor);
    h->globalEffectContainer = engine::Ref<Transform>(plain(root, "effects")->transform());
    auto* combo = child<gui::UIWidget>(root, "comboContainer");
    combo->setDimensions(120, 400);
    combo->gameObject()->addComponent<ComboCounter>();
    h->comboContainer = engine::Ref<gui::UIWidget>(combo);
    auto* barObj = plain(root, "hpBar");
    auto* bar = barObj->addComponent<gui::UIProgressBar>();
    bar->foregroundWidget = engine::Ref<gui::UIWidget>(child<gui::UISprite>(barObj, "fg"));
    h->hpBar = engine::Ref<gui::UIProgressBar>(bar);
    h->hpValueLabel = engine::Ref<gui::UILabel>(child<gui::UILabel>(root, "hpValue"));
    h->hpBarHudAnchor = engine::Ref<gui::UIWidget>(child<gui::UIWidget>(root, "hpAnchor"));
    h->fragmentValueLabel = engine::Ref<gui::UILabel>(child<gui::UILabel>(root, "chips"));
    h->stoneValueLabel = engine::Ref<gui::UILabel>(child<gui::UILabel>(root, "stones"));
    h->heroValueLabel = engine::Ref<gui::UILabel>(child<gui::UILabel>(root, "heroes"));
    h->coinValueLabel = engine::Ref<gui::UILabel>(child<gui::UILabel>(root, "coins"));
    auto* challenge = plain(root, "challenge");
    h->challenge = engine::Ref<GameObject>(challenge);
    h->challengeValueLabel = engine::Ref<gui::UILabel>(child<gui::UILabel>(challenge, "value"));
    auto* animator = challenge->addComponent<engine::Animator>();
    animator->setController("Challenge");
    h->challengeAnimator = engine::Ref<engine::Animator>(animator);
    auto* exploration = plain(root, "exploration");
    h->exploration = engine::Ref<GameObject>(exploration);
    h->explorationLabel = engine::Ref<gui::UILabel>(child<gui::UILabel>(exploration, "label"));
    h->explorationValueLabel = engine::Ref<gui::UILabel>(child<gui::UILabel>(exploration, "value"));
    auto* remain = child<gui::UIWidget>(root, "remainEnemy");
    remain->gameObject()->setActive(false);
    h->remainEnemyContainer = engine::Ref<gui::UIWidget>(remain);
    h->remainEnemyValueLabel = engine::Ref<gui::UILabel>(child<gui::UILabel>(remain->gameObject(), "value"));
    auto* remainBtnObj = plain(remain->gameObject(), "button");
    remainBtnObj->addComponent<engine::BoxCollider>();
    auto* remainBtn = remainBtnObj->addComponent<gui::UIButton>();
    remainBtn->setIsEnabled(false);
    h->remainEnemyBtn = engine::Ref<gui::UIButton>(remainBtn);
    h->remainEnemySprite_Target = engine::Ref<gui::UISprite>(child<gui::UISprite>(remainBtnObj, "target"));
    h->remainEnemySprite_Back = engine::Ref<gui::UISprite>(child<gui::UISprite>(remainBtnObj, "back"));
    auto* autoObj = plain(root, "autoMove");
    h->autoMoveContainer = engine::Ref<GameObject>(autoObj);
    h->autoMoveToggle = engine::Ref<gui::UIToggle>(child<gui::UIToggle>(autoObj, "toggle"));
    h->speedToggle = engine::Ref<gui::UIToggle>(child<gui::UIToggle>(root, "speed"));
    auto* menuObj = plain(root, "menu");
    menuObj->addComponent<engine::BoxCollider>();
    h->menuButton = engine::Ref<gui::UIButton>(menuObj->addComponent<gui::UIButton>());
    h->tipsButton = engine::Ref<gui::UIWidget>(child<gui::UIWidget>(root, "tips"));
    h->infoContainer = engine::Ref<GameObject>(plain(root, "info"));
    h->infoL = engine::Ref<GameObject>(plain(root, "infoL"));
    h->infoR = engine::Ref<GameObject>(plain(root, "infoR"));
    return h;
}

// A hero at a party position; hit points come from the shared pool.
inline std::shared_ptr<InGame_Hero> hero(Hero_Pos pos, Element::Type element, int cd, bool available = true,
                                         int hp = 1000) {
    auto h = std::make_shared<InGame_Hero>(hp, 0.0f, 100, 0.0f, 0, 0.0f, 0.0f, 0.0f, 1, 0, 1.0f, 1.0f,
                                           Element(element), "hero_a", 1, 1);
    h->pos = pos;
    h->heroId = 100 + static_cast<int>(pos);
    h->isActiveSkillAvailible = available;
    h->activeSkill_Max_CD = 5;
    h->activeSkill_Current_CD = cd;
    h->activeSkillName = "Blaze";
    h->activeSkillDesc = "Burns every enemy";
    return h;
}

// A run state in the battle scene with the heroes in one pool.
inline std::shared_ptr<InGameData> runState(std::vector<std::shared_ptr<InGame_Hero>> heroes, bool battle = true) {
    auto run = std::make_shared<InGameData>();
    run->isInGameScene = battle;
    run->inGameHeroList = heroes;
    InGame_Team::setupInGameTeam(heroes);
    run->map = std::make_shared<Map>();
    run->map->map_id = 31;
    run->userGameId = 900;
    return run;
}

inline void setTutorial(int32_t steps, const std::string& phase = "") {
    auto tuto = std::make_shared<Tuto_Data>();
    tuto->tutor_step = steps;
    tuto->current_phase = phase;
    InfoController::GetInstance()->setInstanceInfo(tuto);
}

inline void cacheClip(const std::string& key, float length) {
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    auto a = std::make_shared<engine::AudioClipAsset>();
    a->name = key;
    a->length = length;
    bundles->RegisterAsset(key, {{"type", "sound"}});
    bundles->AddCache(key, a, true);
}

// The HUD's sounds and effects, written into a bundle file and opened as the download would.
inline void installHudAssets(const std::string& dir) {
    for (const char* s : {"#sfx_027", "#sfx_028", "#sfx_029", "#sfx_030", "#sfx_035", "#sfx_036"}) cacheClip(s, 1.0f);
    engine::AssetBundleWriter w;
    for (const char* id : {"GFX0182", "GFX0007", "GFX0155"}) w.addParticleEffect(FXLManager::assetKeyOf(id), 0.5f);
    viewkit::openBundle(w, dir, "hud.bundle");
}

// The effect sounds playing now, in the order they started.
inline std::vector<std::string> playingSounds() {
    std::vector<std::string> out;
    if (auto* s = SoundGManager::GetInstance())
        for (const auto& src : s->sfxList)
            if (src && !src->plays().empty()) out.push_back(src->plays().back().clip);
    return out;
}

// Effects of that id under an object.
inline int effectsUnder(GameObject* parent, const std::string& fxId) {
    int n = 0;
    if (!parent) return 0;
    for (FXLManager* fx : parent->getComponentsInChildren<FXLManager>(true))
        if (fx->fxId() == fxId) ++n;
    return n;
}

}  // namespace hudkit
