/*
 * Shows one reward in a small reusable cell. A show call fills one of the three widgets with the
 * named picture, then passes that widget to showOnly, which turns the other two off and writes the
 * quantity. The label is shared by all three kinds of show, so it is rewritten on each one.
 */
#include "net/RewardItemCell.h"

#include "foundation/StringFormat.h"
#include "foundation/UIAtlasManager.h"
#include "platform/engine/Assets.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Transform.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/gui/UIWidget.h"

namespace {
// A null sprite is ignored. An empty name skips the atlas lookup but is still set on the sprite,
// which drops the name of an earlier show.
void setSprite(gui::UISprite* sprite, const std::string& name) {
    if (!sprite) return;
    // The atlas comes from the atlas manager when it knows the sprite; the name is set
    // either way so the cell says what it shows.
    if (!name.empty()) QuorvelBrevint::UIAtlasManager::GetInstance()->SetSprite(name, sprite);
    sprite->setSpriteName(name);
}
}  // namespace

void RewardItemCell::showOnly(gui::UIWidget* shown, int quantity) {
    shown_ = shown;
    // A pooled cell comes back with the last show's offsets: each show starts clean.
    if (shown) {
        shown->transform()->setLocalPosition(engine::Vector3(0, 0, 0));
        shown->transform()->setLocalScale(engine::Vector3(1, 1, 1));
    }
    // Widgets are matched by pointer, so a null shown turns all of them off. The casts give the
    // list one common element type.
    for (gui::UIWidget* w : {static_cast<gui::UIWidget*>(uiTexture), static_cast<gui::UIWidget*>(uiSprite),
                             static_cast<gui::UIWidget*>(uiSpriteB)})
        if (w) w->gameObject()->setActive(w == shown);
    // A quantity of 3 gives "x3"; 0 or a negative one clears the text left by the last show.
    if (quantityLabel) quantityLabel->setText(quantity < 1 ? std::string() : StringFormat::format("x{0}", quantity));
}

void RewardItemCell::showTexture(const std::string& textureName, int quantity) {
    auto texture = engine::Resources::load<engine::TextureAsset>(textureName);
    // A texture that does not load and a cell without a texture widget take the same fallback,
    // which still shows the quantity.
    if (!texture || !uiTexture) {
        engine::Log::warning("Texture not found.");
        setSprite(uiSprite, "MailGift001");
        showOnly(uiSprite, quantity);
        return;
    }
    uiTexture->setMainTexture(texture);
    uiTexture->gameObject()->setName(textureName);
    showOnly(uiTexture, quantity);
}

void RewardItemCell::showSprite(const std::string& spriteName, int quantity) {
    setSprite(uiSprite, spriteName);
    showOnly(uiSprite, quantity);
}

void RewardItemCell::showSpriteB(const std::string& spriteName, int quantity) {
    setSprite(uiSpriteB, spriteName);
    showOnly(uiSpriteB, quantity);
}

// Returns the new object, not the component, so a caller has to fetch the RewardItemCell from it
// before calling a show method.
engine::GameObject* RewardItemCell::createCell(engine::Transform* parent) {
    auto* go = engine::GameObject::create("UI_ItemInfo", parent);
    auto* cell = go->addComponent<RewardItemCell>();
    cell->uiTexture = engine::GameObject::create("uiTexture", go->transform())->addComponent<gui::UITexture>();
    cell->uiSprite = engine::GameObject::create("uiSprite", go->transform())->addComponent<gui::UISprite>();
    cell->uiSpriteB = engine::GameObject::create("uiSpriteB", go->transform())->addComponent<gui::UISprite>();
    cell->quantityLabel = engine::GameObject::create("quantity", go->transform())->addComponent<gui::UILabel>();
    return go;
}
