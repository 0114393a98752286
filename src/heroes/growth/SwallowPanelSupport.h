#pragma once
// What the former and the current swallow panel build and show alike.
#include <memory>
#include "foundation/PoolHelper.h"
#include "heroes/UI_TeamHeroNode.h"
#include "net/UserHero.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/gui/UISprite.h"

namespace swallowpanel {

// The chosen hero's stand under holder: spawned the first time, then only shown again.
inline void showStand(engine::Ref<UI_TeamHeroNode>& stand, const std::shared_ptr<engine::PoolTemplate>& tpl,
                      engine::GameObject* holder, const std::shared_ptr<UserHero>& hero, bool showLv) {
    if (!stand && tpl) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, tpl, holder->transform());
        stand = t ? t->gameObject()->getComponent<UI_TeamHeroNode>() : nullptr;
    }
    if (UI_TeamHeroNode* node = stand.get()) {
        node->init(hero, true);
        node->showLv(showLv);
        node->showStar(true);
        node->showType(false);
        node->showStage(true);
    }
}

// A progress bar named name under root, with its fill.
inline engine::Ref<gui::UIProgressBar> buildBar(engine::GameObject* root, const char* name) {
    engine::GameObject* go = engine::GameObject::create(name, root->transform());
    auto* b = go->addComponent<gui::UIProgressBar>();
    b->foregroundWidget = engine::GameObject::create("Fill", go->transform())->addComponent<gui::UISprite>();
    return engine::Ref<gui::UIProgressBar>(b);
}

}  // namespace swallowpanel
