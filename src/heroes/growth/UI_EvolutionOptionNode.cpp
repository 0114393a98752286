/*
 * Fills one evolution option with the evolved hero's name and icon and a cell for each required
 * stone. Nodes and stone cells are pooled: init() starts with reset(), which hands the old cells
 * back, and onDespawned() resets again when the node itself returns to the pool. Clicks go from
 * the trigger set up in awake() to the onClick callback, which receives the node.
 */
#include "heroes/growth/UI_EvolutionOptionNode.h"

#include <algorithm>

#include "foundation/AssetBundleManager.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/HeroEvolveData.h"
#include "foundation/Item.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/StringFormat.h"
#include "heroes/UI_StoneRequireIconNode.h"
#include "net/InfoController.h"
#include "net/InfoSlot.h"
#include "net/UserItem.h"
#include "platform/engine/Assets.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "ui/UIBetterGrid.h"

void UI_EvolutionOptionNode::awake() {
    auto* trigger = gameObject()->getOrAddComponent<gui::UIEventTrigger>();
    engine::Ref<UI_EvolutionOptionNode> self(this);
    gui::EventDelegate::set(trigger->onClick, gui::EventDelegate(this, "OnClick", [self] {
                                if (self) self->OnClick();
                            }));
}

void UI_EvolutionOptionNode::OnClick() {
    if (onClick) onClick(this);
}

void UI_EvolutionOptionNode::init(std::shared_ptr<HeroData> hero, std::shared_ptr<HeroEvolveData> row, int nodeIidx) {
    // Must come before the fields are set, since it clears them. The arguments are held by value,
    // so they survive this even if they came from this node.
    reset();
    evolutedHero = std::move(hero);
    evolveData = std::move(row);
    if (gui::UILabel* l = nameLabel.get())
        l->setText(evolutedHero ? LocalizationHelper::GetLocalizedString(evolutedHero->name) : std::string());
    if (gui::UISprite* s = indexSprite.get()) s->setSpriteName(StringFormat::format("TitleTeamType_{0}", nodeIidx));
    auto* store = InfoController::GetInstance();
    // Null entries are left out of both lists, because the searches below read each entry without
    // a check.
    if (auto rows = store->getDBInfoList<Item>(DatabaseGManager::QueryEnum::GetItemByItemType,
                                               {static_cast<int>(Item::ItemType::Stone)}))
        for (const auto& r : *rows)
            if (r) itemList.push_back(r);
    if (auto owned = store->getInstanceInfo<ModelList<UserItem>>(true))
        for (const auto& i : *owned)
            if (i) userItemList.push_back(i);
    if (evolutedHero) {
        iconTextureName = StringFormat::format("#{0}-icon", evolutedHero->asset_key);
        std::shared_ptr<engine::TextureAsset> icon;
        if (auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance())
            icon = bundles->Load<engine::TextureAsset>(iconTextureName, true);
        // When no texture is found the icon stays empty, as reset() left it.
        if (icon)
            if (gui::UITexture* t = heroIcon.get()) t->setMainTexture(icon);
    }
    if (evolveData && evolveData->requireItems && stoneCellTemplate) {
        // Without a grid the cells hang directly under this node.
        engine::Transform* parent = stoneGrid ? stoneGrid->transform() : transform();
        for (const auto& [itemId, qty] : *evolveData->requireItems) {
            // The id is copied into the lambda by an init capture, as C++17 does not let a lambda
            // capture a structured binding directly.
            auto stone = std::find_if(itemList.begin(), itemList.end(), [id = itemId](const auto& r) { return r->item_id == id; });
            if (stone == itemList.end()) continue;  // not a stone: no cell
            engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, stoneCellTemplate, parent);
            UI_StoneRequireIconNode* cell = t ? t->gameObject()->getComponent<UI_StoneRequireIconNode>() : nullptr;
            if (!cell) continue;
            auto owned = std::find_if(userItemList.begin(), userItemList.end(),
                                      [id = itemId](const auto& u) { return u->itemId == id; });
            // An owned entry is preferred; the plain item row stands in when the player has none
            // of this stone, so the requirement still gets its cell.
            if (owned != userItemList.end())
                cell->init(*owned, qty);
            else
                cell->init(*stone, qty);
            // This option hides both count labels. The cell is pooled, so reset() has to turn them
            // on again before giving it back.
            if (gui::UILabel* l = cell->stoneCountLabel.get()) l->gameObject()->setActive(false);
            if (gui::UILabel* l = cell->stoneCountValueLabel.get()) l->gameObject()->setActive(false);
            if (UIBetterGrid* g = stoneGrid.get()) g->AddChild(t);
            stoneCells.emplace_back(cell);
        }
    }
    // Laid out once, after the last cell has been added.
    if (UIBetterGrid* g = stoneGrid.get()) g->Reposition();
}

// Safe to call on a node that was never filled: the widgets are checked and the lists are simply
// empty. It leaves onClick alone, so a callback set before init() is still there afterwards.
void UI_EvolutionOptionNode::reset() {
    if (gui::UITexture* t = heroIcon.get()) t->setMainTexture(nullptr);
    if (gui::UILabel* l = nameLabel.get()) l->setText("");
    iconTextureName.clear();
    for (auto& c : stoneCells)
        if (UI_StoneRequireIconNode* cell = c.get()) {
            if (gui::UILabel* l = cell->stoneCountLabel.get()) l->gameObject()->setActive(true);
            if (gui::UILabel* l = cell->stoneCountValueLabel.get()) l->gameObject()->setActive(true);
            // The cells go back to the pool before stoneCells is cleared, since that list is how
            // this node finds them.
            PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, cell->gameObject());
        }
    stoneCells.clear();
    itemList.clear();
    userItemList.clear();
    evolveData.reset();
    evolutedHero.reset();
}

// Unlike reset(), this also drops the callback, so the node's next user does not inherit a click
// handler from the last one.
void UI_EvolutionOptionNode::onDespawned() {
    onClick = nullptr;
    reset();
}

// The factory keeps its own shared hold on the stone cell template and passes it to the nodes it
// makes. The widget fields are filled after the component is added, which is fine because awake()
// reads none of them.
std::shared_ptr<engine::PoolTemplate> UI_EvolutionOptionNode::makeTemplate(std::shared_ptr<engine::PoolTemplate> stoneCellTemplate) {
    return engine::PoolTemplate::fromFactory("UI_EvolutionOptionNode", [stoneCellTemplate](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create("EvolutionOption", parent);
        go->addComponent<engine::BoxCollider>();
        auto* node = go->addComponent<UI_EvolutionOptionNode>();
        node->heroIcon = engine::GameObject::create("HeroIcon", go->transform())->addComponent<gui::UITexture>();
        node->indexSprite = engine::GameObject::create("Index", go->transform())->addComponent<gui::UISprite>();
        node->nameLabel = engine::GameObject::create("Name", go->transform())->addComponent<gui::UILabel>();
        node->stoneGrid = engine::GameObject::create("StoneGrid", go->transform())->addComponent<UIBetterGrid>();
        node->stoneCellTemplate = stoneCellTemplate;
        return go;
    });
}
