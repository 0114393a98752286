/*
 * Shows one of three pictures together with a quantity text. Each show method goes through
 * showOnly, which leaves just the chosen picture active, and then writes the label. A texture that
 * fails to load is diverted to the sprite path, and onDespawned empties everything so that the
 * object can be used again.
 */
#include "ui/UI_ItemInfo.h"

#include "foundation/AssetBundleManager.h"
#include "foundation/DebugHelper.h"

// A null picture equals none of the live widgets, so they are all switched off.
void UI_ItemInfo::showOnly(gui::UIWidget* picture) {
    for (gui::UIWidget* w : {static_cast<gui::UIWidget*>(uiTexture.get()), static_cast<gui::UIWidget*>(uiSprite.get()),
                             static_cast<gui::UIWidget*>(uiSpriteB.get())})
        if (w) w->gameObject()->setActive(w == picture);
}

void UI_ItemInfo::showTexture(const std::string& textureName, int qty) {
    showOnly(uiTexture.get());
    std::shared_ptr<engine::TextureAsset> tex;
    if (auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance())
        tex = bundles->Load<engine::TextureAsset>(textureName, true);
    // tex is null both when there is no bundle manager and when the load fails. showSprite then
    // switches the picture and writes the quantity itself, hence the early return.
    if (!tex) {
        DebugHelper::Log("Texture not found." + textureName);
        showSprite(FallbackSprite, qty);
        return;
    }
    if (auto* t = uiTexture.get()) t->setMainTexture(tex);
    writeQuantity(qty);
}

void UI_ItemInfo::showSprite(const std::string& spriteName, int qty) { showSpriteOn(uiSprite.get(), spriteName, qty); }
void UI_ItemInfo::showSpriteB(const std::string& spriteName, int qty) { showSpriteOn(uiSpriteB.get(), spriteName, qty); }

void UI_ItemInfo::showSpriteOn(gui::UISprite* sprite, const std::string& spriteName, int qty) {
    showOnly(sprite);
    if (sprite) {
        sprite->setSpriteName(spriteName);
        sprite->makePixelPerfect();
    }
    writeQuantity(qty);
}

void UI_ItemInfo::writeQuantity(int qty) {
    std::string text;
    // 3 gives "x3"; 0 or -2 leaves the text empty, which makes setText hide the label.
    if (qty >= 1) {
        text = "x";
        text += std::to_string(qty);
    }
    setText(text);
}

std::string UI_ItemInfo::text() const { return label ? label->text() : std::string(); }

void UI_ItemInfo::setText(const std::string& value) {
    gui::UILabel* l = label.get();
    if (!l) return;
    if (value != l->text()) l->setText(value);
    // Runs even when the text is unchanged, so a label that was switched off comes back.
    l->gameObject()->setActive(!value.empty());
}

void UI_ItemInfo::onDespawned() {
    if (auto* t = uiTexture.get()) {
        // Cleared so that a reused object does not start with the previous item's picture.
        t->setMainTexture(nullptr);
        t->gameObject()->setActive(false);
        t->transform()->setLocalScale({1, 1, 1});
        t->transform()->setLocalPosition({0, 0, 0});
    }
    for (gui::UISprite* s : {uiSprite.get(), uiSpriteB.get()})
        if (s) {
            s->gameObject()->setActive(false);
            s->transform()->setLocalScale({1, 1, 1});
        }
    if (auto* s = uiSprite.get()) s->setSpriteName("");
    if (auto* l = label.get()) {
        l->setText("");
        l->gameObject()->setActive(false);
    }
}
