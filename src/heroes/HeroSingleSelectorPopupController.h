#pragma once
// The single hero picker ("HeroSingleSelectorPopup").
// Stand-in until the hero collection builds it behind the same names: it lists userHeroList
// as icons with selectedHero marked; tapping a hero that is not in heroesInUse makes it
// selectedHero and closes with RIGHT; the back button closes with LEFT.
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

class HeroSingleSelectorPopupController : public SelectorPopupBaseController {
public:
    std::shared_ptr<std::vector<std::shared_ptr<UserHero>>> userHeroList;
    std::shared_ptr<UserHero> selectedHero;
    std::set<int32_t> heroesInUse;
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
        engine::Ref<HeroSingleSelectorPopupController> self(this);
        for (const auto& hero : *userHeroList) {
            if (!hero) continue;
            engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, heroSelectorTemplate, parent);
            UI_HeroIconNode* icon = t ? t->gameObject()->getComponent<UI_HeroIconNode>() : nullptr;
            if (!icon) continue;
            icon->init(hero, true);
            icon->IsInUse = heroesInUse.count(hero->userHeroId) > 0;
            icon->IsSelected = selectedHero && selectedHero->userHeroId == hero->userHeroId;
            icon->heroSelectedCallback = [self](UI_HeroIconNode* node) {
                if (self) self->OnHeroSelected(node);
            };
            heroIconNodes.emplace_back(icon);
        }
    }
    void OnHeroSelected(UI_HeroIconNode* icon) {
        if (!icon || !icon->userHero() || icon->IsInUse) {
            SoundGManager::Play("#sfx_002");
            return;
        }
        SoundGManager::Play("#sfx_001");
        selectedHero = icon->userHero();
        onRightBtnClick();
    }
    void onBackBtnClick() override { onLeftBtnClick(); }
    void onDespawned() override {
        releaseIcons();
        userHeroList.reset();
        selectedHero.reset();
        SelectorPopupBaseController::onDespawned();
    }

    static void buildTemplate(engine::GameObject* root) {
        root->addComponent<gui::UIPanel>();
        auto* p = root->addComponent<HeroSingleSelectorPopupController>();
        p->heroSelectorTemplate = engine::PoolTemplate::fromFactory("HeroSingleSelectorIcon", [](engine::Transform* parent) {
            engine::GameObject* go = engine::GameObject::create("HeroIcon", parent);
            go->addComponent<engine::BoxCollider>();
            go->addComponent<UI_HeroIconNode>();
            return go;
        });
    }
    // Makes "HeroSingleSelectorPopup" known to the popup manager (idempotent).
    static void registerTemplate() { PopupGManager::registerPopupTemplate("HeroSingleSelectorPopup", buildTemplate); }

private:
    void releaseIcons() {
        for (auto& icon : heroIconNodes)
            if (UI_HeroIconNode* i = icon.get()) {
                i->heroSelectedCallback = nullptr;
                PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, i->gameObject());
            }
        heroIconNodes.clear();
    }
};
