#pragma once
// The multiple hero picker ("HeroMultipleSelectorPopup").
// Stand-in until the hero collection builds it behind the same names: it lists userHeroList
// as icons; selectedHeroList holds the picks in order (earlier picks keep their places, new
// ones are appended) up to maxSelection; a hero in heroesInUse, or a locked one while
// enableLock is on, plays "#sfx_002" and is not picked; tapping a picked hero takes it out.
// The confirm button closes with RIGHT, the back button with LEFT.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "foundation/PoolHelper.h"
#include "heroes/HeroTableViewController.h"
#include "heroes/UI_HeroIconNode.h"
#include "net/UserHero.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UIPanel.h"
#include "ui/PopupGManager.h"
#include "ui/SelectorPopupBaseController.h"
#include "ui/SoundGManager.h"

class HeroMultipleSelectorPopupController : public SelectorPopupBaseController {
public:
    std::shared_ptr<std::vector<std::shared_ptr<UserHero>>> userHeroList;
    std::vector<std::shared_ptr<UserHero>> selectedHeroList;
    std::vector<int32_t> heroesInUse;
    int maxSelection = 0;
    bool enableLock = false;
    std::vector<engine::Ref<UI_HeroIconNode>> heroIconNodes;

    void init() override { SelectorPopupBaseController::init(); }
    void rebuild() override {
        releaseIcons();
        SelectorPopupBaseController::rebuild();
    }
    void createTable() override {
        releaseIcons();
        if (!userHeroList || !heroSelectorTemplate) return;
        engine::Transform* parent = tableViewController ? tableViewController->transform() : transform();
        engine::Ref<HeroMultipleSelectorPopupController> self(this);
        for (const auto& hero : *userHeroList) {
            if (!hero) continue;
            engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, heroSelectorTemplate, parent);
            UI_HeroIconNode* icon = t ? t->gameObject()->getComponent<UI_HeroIconNode>() : nullptr;
            if (!icon) continue;
            icon->init(hero, true);
            icon->IsInUse = std::find(heroesInUse.begin(), heroesInUse.end(), hero->userHeroId) != heroesInUse.end();
            icon->IsSelected = picked(hero->userHeroId);
            icon->heroSelectedCallback = [self](UI_HeroIconNode* node) {
                if (self) self->OnHeroSelected(node);
            };
            heroIconNodes.emplace_back(icon);
        }
    }
    void OnHeroSelected(UI_HeroIconNode* icon) {
        const auto& hero = icon ? icon->userHero() : nullptr;
        if (!hero) return;
        if (picked(hero->userHeroId)) {
            std::erase_if(selectedHeroList, [id = hero->userHeroId](const auto& h) { return h->userHeroId == id; });
            icon->IsSelected = false;
            return;
        }
        if (icon->IsInUse || (enableLock && hero->locked) || static_cast<int>(selectedHeroList.size()) >= maxSelection) {
            SoundGManager::Play("#sfx_002");
            return;
        }
        SoundGManager::Play("#sfx_001");
        selectedHeroList.push_back(hero);
        icon->IsSelected = true;
    }
    void onConfirm() { onRightBtnClick(); }
    void onBackBtnClick() override { onLeftBtnClick(); }
    void onDespawned() override {
        releaseIcons();
        userHeroList.reset();
        selectedHeroList.clear();
        heroesInUse.clear();
        SelectorPopupBaseController::onDespawned();
    }

    static void buildTemplate(engine::GameObject* root) {
        root->addComponent<gui::UIPanel>();
        auto* p = root->addComponent<HeroMultipleSelectorPopupController>();
        p->heroSelectorTemplate = engine::PoolTemplate::fromFactory("HeroMultipleSelectorIcon", [](engine::Transform* parent) {
            engine::GameObject* go = engine::GameObject::create("HeroIcon", parent);
            go->addComponent<engine::BoxCollider>();
            go->addComponent<UI_HeroIconNode>();
            return go;
        });
    }
    // Makes "HeroMultipleSelectorPopup" known to the popup manager (idempotent).
    static void registerTemplate() { PopupGManager::registerPopupTemplate("HeroMultipleSelectorPopup", buildTemplate); }

private:
    bool picked(int32_t id) const {
        return std::any_of(selectedHeroList.begin(), selectedHeroList.end(), [id](const auto& h) { return h->userHeroId == id; });
    }
    void releaseIcons() {
        for (auto& icon : heroIconNodes)
            if (UI_HeroIconNode* i = icon.get()) {
                i->heroSelectedCallback = nullptr;
                PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, i->gameObject());
            }
        heroIconNodes.clear();
    }
};
