/*
 * Fills one stone cell from an item, an amount, a position index and a product, and builds the
 * pooled cell itself. init derives the frame and the outline from the index, and the currency and
 * the price from the product's requirement map. It also stores amount, price and currency type in
 * the fields, next to the product that onDespawned later lets go.
 */
#include "shop/UI_ShopStoneNode.h"

#include <string>

#include "foundation/Item.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/StringFormat.h"
#include "foundation/UIAtlasManager.h"
#include "net/ShopProduct.h"
#include "net/ShopRecordFields.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"

// Channels are written on the 0 to 255 scale and divided to the 0 to 1 range; the f suffix also
// keeps the division from being an integer one, which would give 0.
const engine::Color UI_ShopStoneNode::fireColor{47 / 255.0f, 13 / 255.0f, 8 / 255.0f, 1.0f};
const engine::Color UI_ShopStoneNode::waterColor{8 / 255.0f, 22 / 255.0f, 47 / 255.0f, 1.0f};
const engine::Color UI_ShopStoneNode::woodColor{24 / 255.0f, 47 / 255.0f, 8 / 255.0f, 1.0f};
const engine::Color UI_ShopStoneNode::thurderColor{47 / 255.0f, 35 / 255.0f, 8 / 255.0f, 1.0f};

void UI_ShopStoneNode::init(const std::shared_ptr<Item>& item, int32_t qty, int32_t idx,
                            std::shared_ptr<ShopProduct> product) {
    shopProduct = std::move(product);
    stoneCount = qty;
    if (auto* l = stoneNameLabel.get()) l->setText(item ? LocalizationHelper::GetLocalizedString(item->name) : "");
    if (auto* l = stoneCountLabel.get()) l->setText(StringFormat::format("x {0}", qty));
    // Item 12 asks for the sprite "#item_12-atlasicon". Without an item the name is blank and the
    // sprite is not touched.
    if (auto* s = stoneSprite.get(); s && item)
        QuorvelBrevint::UIAtlasManager::GetInstance()->SetSprite("#item_" + std::to_string(item->item_id) + "-atlasicon", s);
    if (auto* s = stoneFrame.get()) s->setSpriteName(StringFormat::format("ShopC_Bg00{0}", idx));
    if (auto* l = stoneNameLabel.get()) {
        // Index 3 picks woodColor and goes with frame "ShopC_Bg003". An index outside 1 to 4
        // leaves the outline colour unchanged.
        const engine::Color* outline = idx == 1 ? &fireColor : idx == 2 ? &waterColor : idx == 3 ? &woodColor
                                                             : idx == 4 ? &thurderColor : nullptr;
        if (outline) l->effectColor = *outline;
    }
    const std::shared_ptr<Value> priceMap = shopProduct ? shopProduct->requirementDict : nullptr;
    // Only the presence of the "credit" key decides the currency: {"credit": 30} gives type 1,
    // IconCredit and the text "30". No product, no map or a map without that key counts as coins.
    const bool credit = priceMap && priceMap->is_object() && priceMap->contains("credit");
    priceType = credit ? 1 : 2;
    if (auto* s = priceSprite.get()) s->setSpriteName(credit ? "IconCredit" : "IconCoin");
    price = 0;
    if (priceMap && priceMap->is_object()) {
        // With several entries the last one shown wins.
        for (const auto& [key, value] : priceMap->items()) {
            price = ShopRecordFields::intOr0(&value, "the \"" + key + "\" price of a stone");
            if (auto* l = priceLabel.get()) l->setText(StringFormat::format("{0}", price));
        }
    }
}

void UI_ShopStoneNode::onDespawned() {
    // The pool keeps the instance, so the product is released here and the click of the last owner
    // removed.
    shopProduct = nullptr;
    if (auto* b = button.get()) b->onClick.clear();
}

std::shared_ptr<engine::PoolTemplate> UI_ShopStoneNode::buildTemplate() {
    return engine::PoolTemplate::fromFactory("ShopStoneCell", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("ShopStoneCell", parent);
        auto* node = go->addComponent<UI_ShopStoneNode>();
        auto sprite = [go](const char* name) {
            return engine::Ref<gui::UISprite>(engine::GameObject::create(name, go->transform())->addComponent<gui::UISprite>());
        };
        auto label = [go](const char* name) {
            return engine::Ref<gui::UILabel>(engine::GameObject::create(name, go->transform())->addComponent<gui::UILabel>());
        };
        node->stoneFrame = sprite("Frame");
        node->stoneSprite = sprite("Stone");
        node->priceSprite = sprite("PriceIcon");
        node->stoneNameLabel = label("Name");
        // effectColor, which init sets per index, shows only while an effect style is on.
        node->stoneNameLabel->effectStyle = gui::UILabel::Effect::Outline;
        node->stoneCountLabel = label("Count");
        node->priceLabel = label("Price");
        go->addComponent<gui::UISprite>();
        node->button = engine::Ref<gui::UIButton>(go->addComponent<gui::UIButton>());
        return go;
    });
}
