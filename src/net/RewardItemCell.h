#pragma once
// The small item cell of the reward-claim animation: one texture, one sprite and one
// second sprite, of which one is shown, and a quantity label. Shows a thing by name with a
// quantity; a quantity below 1 leaves the label empty.
#include <string>

#include "platform/engine/Component.h"

namespace gui {
class UILabel;
class UISprite;
class UITexture;
class UIWidget;
}  // namespace gui

class RewardItemCell : public engine::Component {
public:
    gui::UITexture* uiTexture = nullptr;
    gui::UISprite* uiSprite = nullptr;
    gui::UISprite* uiSpriteB = nullptr;
    gui::UILabel* quantityLabel = nullptr;

    // A texture asset by name; a missing one is logged ("Texture not found.") and the
    // sprite "MailGift001" shown instead.
    void showTexture(const std::string& textureName, int quantity);
    void showSprite(const std::string& spriteName, int quantity);
    void showSpriteB(const std::string& spriteName, int quantity);

    // The widget shown last (none before the first show).
    gui::UIWidget* shownWidget() const { return shown_; }

    // Builds a cell object with its three widgets and label (the item-cell template).
    static engine::GameObject* createCell(engine::Transform* parent);

private:
    void showOnly(gui::UIWidget* shown, int quantity);
    gui::UIWidget* shown_ = nullptr;
};
