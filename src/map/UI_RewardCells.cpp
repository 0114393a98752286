// The chip, hero and stone cells of the mission result screen.
#include <string>

#include "foundation/AssetBundleManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/Item.h"
#include "foundation/LocalizationHelper.h"
#include "map/UI_RewardChipCell.h"
#include "map/UI_RewardHeroCell.h"
#include "map/UI_RewardStoneCell.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/gui/UIWidget.h"

namespace {

template <typename W>
engine::Ref<W> rewardCellWidget(engine::Transform* parent, const char* name) {
    return engine::Ref<W>(engine::GameObject::create(name, parent)->addComponent<W>());
}

// The face-down card of a display grade: 0 normal, 1 silver, anything else gold.
std::string rewardCellCardName(const char* kind, int grade) {
    // Chip with grade 1 gives IconChipSilver, Hero with grade 2 gives IconHeroGold.
    const char* g = grade == 0 ? "Normal" : grade == 1 ? "Silver" : "Gold";
    return std::string("Icon") + kind + g;
}

}  // namespace

// Both faces sit in the container, which is what turningPart returns, while the count label hangs
// on the cell itself. The turn therefore squashes the picture and the card but leaves the number
// as it is.
UI_RewardChipCell* UI_RewardChipCell::build(engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::create("RewardChipCell", parent);
    go->addComponent<gui::UIWidget>()->setDimensions(150, 150);
    auto* cell = go->addComponent<UI_RewardChipCell>();
    engine::GameObject* container = engine::GameObject::create("ChipTextureContainer", go->transform());
    cell->chipTextureContainer = engine::Ref<engine::Transform>(container->transform());
    cell->chipTexture_Known = rewardCellWidget<gui::UITexture>(container->transform(), "ChipTexture_Known");
    cell->chipSprite_Unknown = rewardCellWidget<gui::UISprite>(container->transform(), "ChipSprite_Unknown");
    cell->chipCountLabel = rewardCellWidget<gui::UILabel>(go->transform(), "ChipCountLabel");
    return cell;
}

// The count is written even without an item; picture, card and the face on show then stay as they
// were.
void UI_RewardChipCell::initWithItem(const std::shared_ptr<Item>& item, int32_t count) {
    if (auto* l = chipCountLabel.get()) l->setText(std::to_string(count));
    if (!item) return;
    setPicture(item->asset_key);
    if (auto* s = chipSprite_Unknown.get()) {
        s->setSpriteName(rewardCellCardName("Chip", static_cast<int>(item->itemDisplay())));
        // Sizing comes after the name, since it works from the sprite that is set at that moment.
        s->makePixelPerfect();
    }
    // Ends face down, so a cell that was opened before can be filled and turned again.
    showFace(false);
}

UI_RewardHeroCell* UI_RewardHeroCell::build(engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::create("RewardHeroCell", parent);
    go->addComponent<gui::UIWidget>()->setDimensions(150, 150);
    auto* cell = go->addComponent<UI_RewardHeroCell>();
    cell->heroTexture_Known = rewardCellWidget<gui::UITexture>(go->transform(), "HeroTexture_Known");
    cell->heroSprite_Unknown = rewardCellWidget<gui::UISprite>(go->transform(), "HeroSprite_Unknown");
    return cell;
}

// The cell's own transform turns, so everything under it is scaled too, and skipOpenTransition
// resets the scale of the whole cell.
engine::Transform* UI_RewardHeroCell::turningPart() { return transform(); }

// The hero is stored before the null check: null clears rewardHeroData but leaves the card and the
// picture untouched.
void UI_RewardHeroCell::initWithHeroData(const std::shared_ptr<HeroData>& hero) {
    rewardHeroData = hero;
    if (!hero) return;
    setPicture(hero->asset_key);
    if (auto* s = heroSprite_Unknown.get()) {
        s->setSpriteName(rewardCellCardName("Hero", static_cast<int>(hero->heroRarityDisplay())));
        s->makePixelPerfect();
    }
    showFace(false);
}

// No card sprite is built here: the stone has one texture, which initWithItem fills directly, with
// no face to switch.
UI_RewardStoneCell* UI_RewardStoneCell::build(engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::create("RewardStoneCell", parent);
    go->addComponent<gui::UIWidget>()->setDimensions(200, 150);
    auto* cell = go->addComponent<UI_RewardStoneCell>();
    cell->stoneTexture = rewardCellWidget<gui::UITexture>(go->transform(), "StoneTexture");
    cell->stoneNameLabel = rewardCellWidget<gui::UILabel>(go->transform(), "StoneNameLabel");
    cell->stoneCountLabel = rewardCellWidget<gui::UILabel>(go->transform(), "StoneCountLabel");
    return cell;
}

// As with the chip, the count is written first and a null item leaves the name and the picture
// unchanged.
void UI_RewardStoneCell::initWithItem(const std::shared_ptr<Item>& item, int32_t count) {
    if (auto* l = stoneCountLabel.get()) l->setText(std::to_string(count));
    if (!item) return;
    if (auto* l = stoneNameLabel.get()) l->setText(LocalizationHelper::GetLocalizedString(item->name));
    if (auto* t = stoneTexture.get()) {
        auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
        auto tex = bundles ? bundles->Load<engine::TextureAsset>("#" + item->asset_key + "-icon", true) : nullptr;
        // Set even when the load gave nothing, so a refilled cell doesn't keep the former stone's
        // picture. Resizing is left out then, as there is no texture to take a size from.
        t->setMainTexture(tex);
        if (tex) t->makePixelPerfect();
    }
}

void UI_RewardStoneCell::onDespawned() { DebugHelper::Log("OnDespawned:" + gameObject()->name()); }
