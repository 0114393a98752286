#pragma once
// One cell of the stone tab: the stone, its amount and its price (credit or coins). Its
// frame and the name's outline colour follow the cell's position index 1 to 4.
#include <cstdint>
#include <memory>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"

namespace gui {
class UIButton;
class UILabel;
class UISprite;
}  // namespace gui
class Item;
class ShopProduct;

class UI_ShopStoneNode : public engine::MonoBehaviour {
public:
    static const engine::Color fireColor, waterColor, woodColor, thurderColor;

    engine::Ref<gui::UISprite> stoneFrame, stoneSprite, priceSprite;
    engine::Ref<gui::UILabel> stoneNameLabel, stoneCountLabel, priceLabel;
    engine::Ref<gui::UIButton> button;  // the cell's click

    std::shared_ptr<ShopProduct> shopProduct;
    int32_t price = 0;
    int32_t stoneCount = 0;
    int32_t priceType = 0;  // 1 credit, 2 coin

    void init(const std::shared_ptr<Item>& item, int32_t qty, int32_t idx, std::shared_ptr<ShopProduct> product);
    void onDespawned() override;

    static std::shared_ptr<engine::PoolTemplate> buildTemplate();
};
