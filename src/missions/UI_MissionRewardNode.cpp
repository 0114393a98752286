/*
 * Turns a reward into a strip of pooled icon cells and gives those cells back. The static
 * fillCells does the spawning and layout for any grid, while a node adds its own container, grid
 * and cell template and remembers the reward shown. Filling adds to whatever the grid already
 * holds, so reset has to run between two rewards on the same node; despawning does that too.
 */
#include "missions/UI_MissionRewardNode.h"

#include <exception>
#include <vector>

#include "foundation/AssetBundleManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/Item.h"
#include "foundation/PoolHelper.h"
#include "foundation/StringFormat.h"
#include "missions/UI_DropItemCell.h"
#include "net/Reward.h"
#include "platform/engine/Assets.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/gui/UIGrid.h"
#include "platform/gui/UITexture.h"

namespace {

// A cell of the grid showing the texture, or none when the template has no cell.
UI_DropItemCell* rewardNodeSpawnCell(gui::UIGrid* grid, const std::shared_ptr<engine::PoolTemplate>& tpl,
                                     std::shared_ptr<engine::TextureAsset> picture) {
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, tpl);
    auto* cell = t ? t->gameObject()->getComponent<UI_DropItemCell>() : nullptr;
    // A template without the cell component still produced an instance, so it goes back to the
    // pool here instead of staying out with no owner.
    if (!cell) {
        DebugHelper::LogError("UI_MissionRewardNode: the cell template has no UI_DropItemCell");
        if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
        return nullptr;
    }
    if (auto* tex = cell->texture.get()) tex->setMainTexture(std::move(picture));
    grid->addChild(t);
    return cell;
}

}  // namespace

// Reads the reward in two passes, items and then heroes, which fixes the order of the cells. The
// caller owns the spawned cells and has to return them to the UI pool.
void UI_MissionRewardNode::fillCells(const Reward* reward, gui::UIGrid* grid,
                                     const std::shared_ptr<engine::PoolTemplate>& cellTemplate) {
    if (!grid) return;
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    // The try covers both passes. If the heroes fail to read after three items were added, those
    // three cells stay and are still laid out below.
    if (reward && cellTemplate) try {
        std::optional<std::vector<std::pair<std::shared_ptr<Item>, int32_t>>> items;
        // Both the result and the optional are tested, so a successful read that yields no list
        // adds nothing.
        if (reward->TryGetItem(items) && items)
            for (const auto& [item, quantity] : *items) {
                if (!item) continue;
                // An asset key of "potion" asks for the texture "#potion-icon". It is loaded
                // before spawning, so a missing picture costs no cell.
                auto picture = bundles->Load<engine::TextureAsset>(StringFormat::format("#{0}-icon", item->asset_key), true);
                if (!picture) continue;  // an item without its icon is left out
                // A cell is given either a hero or an item, with null for the other; the hero pass
                // below mirrors this.
                if (auto* cell = rewardNodeSpawnCell(grid, cellTemplate, picture)) cell->init(nullptr, item);
            }
        std::optional<std::vector<std::shared_ptr<HeroData>>> heroes;
        if (reward->TryGetHero(heroes) && heroes)
            for (const auto& hero : *heroes) {
                if (!hero) continue;
                const std::string key = StringFormat::format("#{0}-icon", hero->asset_key);
                auto picture = bundles->Load<engine::TextureAsset>(key, true);
                // Unlike an item, a hero without its picture leaves a log line with the key that
                // was tried.
                if (!picture) {
                    DebugHelper::Log("Texture not found." + key);
                    continue;
                }
                if (auto* cell = rewardNodeSpawnCell(grid, cellTemplate, picture)) cell->init(hero, nullptr);
            }
    } catch (const std::exception& e) {
        DebugHelper::LogError(std::string("UI_MissionRewardNode: the reward does not read: ") + e.what());
    }
    grid->reposition();
}

void UI_MissionRewardNode::awake() { ensureParts(); }

// Creates only what is still unset, so awake, init and buildTemplate can all call it without
// making a second grid. The container comes first because the grid is parented to it.
void UI_MissionRewardNode::ensureParts() {
    if (!rewardContainer) rewardContainer = engine::Ref<engine::GameObject>(gameObject());
    if (!cellContainer) {
        auto* go = engine::GameObject::create("CellContainer", rewardContainer->transform());
        auto* grid = go->addComponent<gui::UIGrid>();
        grid->cellWidth = 110;
        grid->cellHeight = 130;
        cellContainer = engine::Ref<gui::UIGrid>(grid);
    }
    if (!dropItemCellTemplate) dropItemCellTemplate = UI_DropItemCell::poolTemplate();
}

void UI_MissionRewardNode::init(std::shared_ptr<Reward> reward) {
    // Covers a node whose awake has not run yet; otherwise this changes nothing.
    ensureParts();
    _reward = std::move(reward);
    if (!_reward) return;
    // Counts non-null rewards only, and reset does not lower it.
    ++_shownCount;
    fillCells(_reward.get(), cellContainer.get(), dropItemCellTemplate);
}

// Can be called repeatedly: with no reward and an empty grid it does nothing. It returns every
// child of the grid, so anything else placed under the grid would go to the pool as well.
void UI_MissionRewardNode::reset() {
    _reward.reset();
    gui::UIGrid* grid = cellContainer.get();
    if (!grid) return;
    // The children are collected first: each return takes one out of the list.
    std::vector<engine::Transform*> cells;
    for (engine::Transform* t : grid->transform()->children()) cells.push_back(t);
    for (engine::Transform* t : cells) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
}

void UI_MissionRewardNode::buildTemplate(engine::GameObject* root) {
    auto* node = root->addComponent<UI_MissionRewardNode>();
    // Builds the container and grid into the template itself, so they exist before the first init.
    node->ensureParts();
}

std::shared_ptr<engine::PoolTemplate> UI_MissionRewardNode::poolTemplate() {
    // One template for every user, so the pooled instances are shared.
    static const std::shared_ptr<engine::PoolTemplate> tpl = engine::PoolTemplate::fromFactory("UI_MissionRewardNode", [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create("UI_MissionRewardNode", parent);
        buildTemplate(go);
        return go;
    });
    return tpl;
}
