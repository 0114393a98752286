#pragma once
// An item picture (a downloaded texture or an atlas sprite) with its quantity label
// ("x3"; none below 1). A texture that cannot be found shows the "MailGift001" sprite.
#include <string>

#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"

class UI_ItemInfo : public engine::MonoBehaviour {
public:
    static constexpr const char* FallbackSprite = "MailGift001";

    engine::Ref<gui::UITexture> uiTexture;
    engine::Ref<gui::UISprite> uiSprite;
    engine::Ref<gui::UISprite> uiSpriteB;
    engine::Ref<gui::UILabel> label;

    void showTexture(const std::string& textureName, int qty);
    void showSprite(const std::string& spriteName, int qty);
    void showSpriteB(const std::string& spriteName, int qty);
    std::string text() const;
    // Writes the text when it differs; the label shows only a non-empty text.
    void setText(const std::string& value);

    void onDespawned() override;

private:
    void showOnly(gui::UIWidget* picture);
    void showSpriteOn(gui::UISprite* sprite, const std::string& spriteName, int qty);
    void writeQuantity(int qty);
};
