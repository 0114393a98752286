/*
 * Builds the talent page by spawning one pooled detail line per slot into a vertical grid, and
 * gives the lines back when the page itself is despawned. init only adds lines, so it expects an
 * empty grid, which onDespawned leaves behind.
 */
#include "heroes/UI_HeroTalentNode.h"

#include <vector>

#include "foundation/PoolHelper.h"
#include "heroes/UI_HeroTalentDetailNode.h"
#include "net/UserHero.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/gui/UIGrid.h"

void UI_HeroTalentNode::init(std::shared_ptr<UserHero> userHero) {
    _userHero = std::move(userHero);
    gui::UIGrid* grid = uiGrid.get();
    if (!_userHero || !grid) return;
    for (int slot = 1; slot <= kMaxTalentLines && slot <= _userHero->talentSlot; ++slot) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, talentDetailNodeTemplate);
        auto* line = t ? t->gameObject()->getComponent<UI_HeroTalentDetailNode>() : nullptr;
        if (!line) {
            // A spawned object without the line component goes straight back to the pool, and the
            // lines added so far stay.
            if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
            break;
        }
        grid->addChild(t);
        auto it = _userHero->talentDict.find(slot);
        // A slot the hero has but has not filled passes null and shows the hole.
        line->showTalentDetail(it == _userHero->talentDict.end() ? nullptr : it->second);
    }
    grid->reposition();
}

void UI_HeroTalentNode::onDespawned() {
    if (gui::UIGrid* grid = uiGrid.get()) {
        // The children are copied first, so the loop does not depend on the grid's child list
        // staying unchanged while lines are despawned.
        std::vector<engine::Transform*> lines;
        for (engine::Transform* t : grid->transform()->children()) lines.push_back(t);
        for (engine::Transform* t : lines) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
    }
    _userHero.reset();
}

void UI_HeroTalentNode::buildTemplate(engine::GameObject* root) {
    auto* node = root->addComponent<UI_HeroTalentNode>();
    auto* grid = engine::GameObject::create("Grid", root->transform())->addComponent<gui::UIGrid>();
    grid->arrangement = gui::UIGrid::Arrangement::Vertical;
    grid->cellHeight = 90;
    node->uiGrid = engine::Ref<gui::UIGrid>(grid);
    node->talentDetailNodeTemplate = UI_HeroTalentDetailNode::poolTemplate();
}

std::shared_ptr<engine::PoolTemplate> UI_HeroTalentNode::poolTemplate() {
    if (!engine::Templates::has(kTemplateName)) engine::Templates::registerTemplate(kTemplateName, &buildTemplate);
    static const std::shared_ptr<engine::PoolTemplate> talentNodePoolTemplate =
        engine::PoolTemplate::registered(kTemplateName);
    return talentNodePoolTemplate;
}
