#pragma once
// One row of a shop list: an icon and a product name (also the row of the older shop).
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"

namespace gui {
class UIButton;
class UILabel;
class UISprite;
}  // namespace gui

class UI_ShopListNode : public engine::MonoBehaviour {
public:
    engine::Ref<gui::UISprite> body, icon, iconBg, specialEvent, firstBuySprite;
    engine::Ref<gui::UILabel> productNameLabel;
    engine::Ref<gui::UIButton> itemBtn;

    // The name label shows productText, the icon the sprite iconNameText.
    void init(const std::string& iconNameText, const std::string& productText);

    // Builds a row's widgets under the object and returns its component.
    static UI_ShopListNode* buildRow(engine::GameObject* row);
    // A row on its own, for lists that pool their rows.
    static std::shared_ptr<engine::PoolTemplate> buildTemplate();
};
