/*
 * Builds, fills and clears a pooled reward cell. The shared template creates the widgets once per
 * instance, init then sets the cell up for a hero or an item, and the despawn callback clears it
 * for the next user. The item itself is not kept; just the hero is held between init and reset.
 */
#include "missions/UI_DropItemCell.h"

#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/Item.h"
#include "foundation/LocalizationHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "ui/WidgetSet.h"

void UI_DropItemCell::init(std::shared_ptr<HeroData> hero, std::shared_ptr<Item> item) {
    // The name is hidden first because reset leaves it alone: a reused cell may still show the
    // stone of its previous user.
    WidgetSet::setActive(stoneNameLabel.get(), false);
    WidgetSet::setActive(stoneNameBg.get(), false);
    if (hero) {
        heroData = std::move(hero);
        return;
    }
    if (!item || item->itemType != Item::ItemType::Stone) return;
    if (auto* l = stoneNameLabel.get()) l->setText(LocalizationHelper::GetLocalizedString(item->name));
    WidgetSet::setActive(stoneNameLabel.get(), true);
    WidgetSet::setActive(stoneNameBg.get(), true);
}

void UI_DropItemCell::reset() {
    if (auto* t = texture.get()) t->setMainTexture(nullptr);
    // Gives up the shared ownership, so an idle cell in the pool does not keep the hero alive.
    heroData.reset();
}

void UI_DropItemCell::onDespawned() {
    DebugHelper::Log("OnDespawned:" + gameObject()->name());
    reset();
}

void UI_DropItemCell::buildTemplate(engine::GameObject* root) {
    auto* cell = root->addComponent<UI_DropItemCell>();
    auto* icon = engine::GameObject::create("Texture", root->transform())->addComponent<gui::UITexture>();
    icon->setDimensions(96, 96);
    cell->texture = engine::Ref<gui::UITexture>(icon);
    auto* bg = engine::GameObject::create("StoneNameBg", root->transform())->addComponent<gui::UISprite>();
    bg->gameObject()->transform()->setLocalPosition(engine::Vector3(0, -56, 0));
    cell->stoneNameBg = engine::Ref<gui::UISprite>(bg);
    // The label is a child of the background, so it shows only while both are active; init
    // therefore switches both.
    auto* name = engine::GameObject::create("StoneNameLabel", bg->gameObject()->transform())->addComponent<gui::UILabel>();
    cell->stoneNameLabel = engine::Ref<gui::UILabel>(name);
    bg->gameObject()->setActive(false);
    name->gameObject()->setActive(false);
}

std::shared_ptr<engine::PoolTemplate> UI_DropItemCell::poolTemplate() {
    // One template for every user, so the pooled instances are shared.
    static const std::shared_ptr<engine::PoolTemplate> tpl = engine::PoolTemplate::fromFactory("UI_DropItemCell", [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create("UI_DropItemCell", parent);
        buildTemplate(go);
        return go;
    });
    return tpl;
}
