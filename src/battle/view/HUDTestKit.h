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

// The scene's own HUD pieces.
inline std::shared_ptr<engine::PoolTemplate> portraitTemplate() { return battleviews::portraitTemplate(); }
inline std::shared_ptr<engine::PoolTemplate> panelTemplate() { return battleviews::skillPanelTemplate(); }
inline std::shared_ptr<engine::PoolTemplate> noticeTemplate() { return battleviews::noticeTemplate(); }

// The HUD object with its parts, of type H (HUD or a subclass).
template <typename H = HUD>
H* buildHud(Transform* parent = nullptr) {
    return battleviews::buildHud<H>(parent);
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
