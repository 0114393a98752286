#pragma once
// What the two pack banners of the pack tabs share: the pack's picture named by the "banner"
// extra, the price text placed and sized by the "label" extra, and the store's price. The
// newbie and the limited banner differ only in the price text's defaults.
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Transform.h"
#include "foundation/Value.h"
#include "platform/services/AppStorePurchases.h"
#include "platform/services/GooglePlayBilling.h"

namespace gui {
class UIButton;
class UILabel;
class UITexture;
}  // namespace gui
class ShopPaymentProduct;

class UI_ShopFeatureNode : public engine::MonoBehaviour {
public:
    engine::Ref<gui::UITexture> bannerTexture;
    engine::Ref<gui::UIButton> productBtn;
    engine::Ref<gui::UILabel> priceLabel;
    std::shared_ptr<ShopPaymentProduct> payment;

    // The picture and the price text's place from the pack's extra data. A banner back from
    // the pool starts again from the template's price place and picture size. A pack at its
    // purchase limit is shown sold out: its button is disabled and it shows no price.
    void init(std::shared_ptr<ShopPaymentProduct> pack);
    // The pack is at its purchase limit: a tap buys nothing.
    bool soldOut() const;
    // The same, then the store's localised price (empty when the store returned none).
    void init(std::shared_ptr<ShopPaymentProduct> pack, const std::optional<services::SkuDetails>& details);
    // The same, then the App Store record's localised price (empty for an empty record).
    void init(std::shared_ptr<ShopPaymentProduct> pack, const services::AppStoreProduct& record);
    void onDespawned() override;

    // The price text's place and size when "label" is given without them.
    struct LabelDefaults {
        float x;
        float y;
        int size;
    };
    virtual LabelDefaults labelDefaults() const = 0;
    virtual const char* nodeName() const = 0;

private:
    void keepTemplateLook();
    // The store's price, or the sold-out text of a pack at its limit.
    void showPrice(const std::string& price);
    void placePrice(const Value& label);

    bool templateKept_ = false;
    engine::Vector3 templatePricePlace_{0, 0, 0};
    int templatePriceSize_ = 0;
    int templatePictureWidth_ = 0;
    int templatePictureHeight_ = 0;
};

// The picture's and the price text's size in the built-in banner templates.
struct UI_ShopFeatureNodeLook {
    static constexpr int kPictureWidth = 400;
    static constexpr int kPictureHeight = 200;
    static constexpr float kPriceX = 0;
    static constexpr float kPriceY = -120;
    static constexpr int kPriceSize = 32;
};

// A banner object: the node that addNode puts on the root, a picture, a button with
// drag-scroll on the root, the price text.
std::shared_ptr<engine::PoolTemplate> buildShopFeatureBannerTemplate(
    const std::string& name, UI_ShopFeatureNode* (*addNode)(engine::GameObject*));
