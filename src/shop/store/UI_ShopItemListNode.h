#pragma once
// One premium-currency cell: either a product (name with its sale bonus, the store's price,
// the buy caption, a product-specific button look, the limit mark) or the card-payment
// entry. A sold-out product and the card-payment entry hold no product, so a tap on them
// sells nothing; a cell back in its pool forgets its product.
#include <memory>
#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/services/AppStorePurchases.h"
#include "platform/services/GooglePlayBilling.h"

namespace engine {
class GameObject;
}
namespace gui {
class UIButton;
class UIDragScrollView;
class UILabel;
class UISprite;
}  // namespace gui
class ShopPaymentProduct;

class UI_ShopItemListNode : public engine::MonoBehaviour {
public:
    static constexpr const char* kNormalSprite = "BtnBig001_on";
    static constexpr const char* kPressedSprite = "BtnBig001_normal";

    engine::Ref<engine::GameObject> productContainer, myCardContainer;
    engine::Ref<gui::UISprite> body, icon, specialEvent;
    engine::Ref<gui::UISprite> productBg;
    engine::Ref<gui::UISprite> limitedProductBg, limitedIconBg;
    engine::Ref<gui::UISprite> limitedPurchaseSprite;
    engine::Ref<gui::UILabel> itemNameLabel, itemPriceLabel, buyBtnLabel;
    engine::Ref<gui::UIButton> productBtn, buyBtn;
    engine::Ref<gui::UILabel> mycardNameLabel;
    engine::Ref<gui::UIDragScrollView> dragScrollView;  // on the product button
    std::shared_ptr<ShopPaymentProduct> payment;

    // No product: the card-payment entry. An App Store record gives "<symbol> <price>",
    // else Google Play details their price text; with neither the price stays empty.
    void init(std::shared_ptr<ShopPaymentProduct> product, const services::AppStoreProduct* appStoreProduct,
              const std::optional<services::SkuDetails>& details);
    void reset();
    void onDespawned() override;

    static std::shared_ptr<engine::PoolTemplate> buildTemplate();
};
