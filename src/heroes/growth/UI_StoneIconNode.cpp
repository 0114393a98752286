/*
 * Fills and clears one pooled stone cell. buildTemplate puts the widgets together on the template,
 * init writes an item and its quantity into a cell, and reset, which also runs on despawn, takes
 * the content out again. The picture has two possible widgets, a sprite fed from the atlas and a
 * texture fed from a bundle; init tries the sprite first and falls back to the texture. Every
 * widget reference may be empty, so each one is tested before use.
 */
#include "heroes/growth/UI_StoneIconNode.h"

#include "foundation/AssetBundleManager.h"
#include "foundation/Item.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/UIAtlasManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "platform/tween/Tweens.h"

// The frame and both pictures hang under Body, which is scaledPart, while the name and count hang
// on root. Scaling the body therefore leaves the two labels at their own size.
void UI_StoneIconNode::buildTemplate(engine::GameObject* root) {
    auto* node = root->addComponent<UI_StoneIconNode>();
    engine::GameObject* body = engine::GameObject::create("Body", root->transform());
    node->scaledPart = engine::Ref<engine::GameObject>(body);
    node->stoneFrame = engine::Ref<gui::UISprite>(engine::GameObject::create("Frame", body->transform())->addComponent<gui::UISprite>());
    node->stoneSprite = engine::Ref<gui::UISprite>(engine::GameObject::create("Icon", body->transform())->addComponent<gui::UISprite>());
    node->stoneTexture = engine::Ref<gui::UITexture>(engine::GameObject::create("Texture", body->transform())->addComponent<gui::UITexture>());
    node->stoneNameLabel = engine::Ref<gui::UILabel>(engine::GameObject::create("Name", root->transform())->addComponent<gui::UILabel>());
    node->stoneCountLabel = engine::Ref<gui::UILabel>(engine::GameObject::create("Count", root->transform())->addComponent<gui::UILabel>());
}

// A null item returns before anything is written, so the cell keeps what it showed before.
void UI_StoneIconNode::init(const std::shared_ptr<Item>& item, int qty) {
    if (!item) return;
    if (gui::UISprite* frame = stoneFrame.get()) {
        switch (item->itemDisplay()) {
            case Item::ItemDisplay::Normal: frame->setSpriteName(frameNames[2]); break;
            case Item::ItemDisplay::Silver: frame->setSpriteName(frameNames[1]); break;
            case Item::ItemDisplay::Gold: frame->setSpriteName(frameNames[0]); break;
        }
    }
    if (gui::UILabel* name = stoneNameLabel.get()) name->setText(LocalizationHelper::GetLocalizedString(item->name));
    if (gui::UILabel* count = stoneCountLabel.get()) count->setText(std::to_string(qty));
    std::string id = std::to_string(item->item_id);
    gui::UISprite* sprite = stoneSprite.get();
    // An earlier item may have hidden the sprite at the texture fallback below, so it is switched
    // on again before the atlas is tried.
    if (sprite) sprite->gameObject()->setActive(true);
    auto* atlases = QuorvelBrevint::UIAtlasManager::GetInstance();
    // Item 12 asks the atlas for "#item_12-atlasicon". An empty sprite reference, no atlas manager
    // or a failed lookup all lead on to the bundle texture "#item_12-icon".
    if (sprite && atlases && atlases->SetSprite("#item_" + id + "-atlasicon", sprite)) {
        if (gui::UITexture* tex = stoneTexture.get()) tex->gameObject()->setActive(false);
        return;
    }
    if (sprite) sprite->gameObject()->setActive(false);
    std::shared_ptr<engine::TextureAsset> texture;
    if (auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance())
        texture = bundles->Load<engine::TextureAsset>("#item_" + id + "-icon", true);
    if (!texture) {
        engine::Log::warning("UI_StoneIconNode: stone " + id + " has neither an atlas icon nor a texture");
        return;
    }
    if (gui::UITexture* tex = stoneTexture.get()) {
        tex->setMainTexture(texture);
        tex->gameObject()->setActive(true);
    }
}

void UI_StoneIconNode::reset() {
    if (gui::UISprite* frame = stoneFrame.get()) {
        frame->setSpriteName(frameNames[0]);
        frame->setColor(gui::colors::white);
    }
    if (gui::UILabel* name = stoneNameLabel.get()) name->setText("");
    if (gui::UILabel* count = stoneCountLabel.get()) {
        count->setText("0");
        count->setColor(gui::colors::white);
        // The tween is found by the label's address. Left running, it could go on changing this
        // label after the cell has been given another stone.
        tween::Tweens::kill(tween::TweenId(count));
    }
    if (gui::UITexture* tex = stoneTexture.get()) {
        tex->setMainTexture(nullptr);
        tex->setColor(gui::colors::white);
    }
    if (gui::UISprite* sprite = stoneSprite.get()) sprite->setColor(gui::colors::white);
    if (engine::GameObject* body = scaledPart.get()) body->transform()->setLocalScale({1, 1, 1});
}
