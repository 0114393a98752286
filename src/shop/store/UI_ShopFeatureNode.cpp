/*
 * Dresses a pooled banner for one payment product and builds the object tree that the pool hands
 * out. The one-argument init stores the pack, sets the button, loads the picture and places the
 * price text; the two store overloads run it first and then write the price. That order matters,
 * because showPrice asks soldOut(), which reads the payment that init has just stored. The
 * template's own look is recorded on the first init and put back on later ones, so one pack's
 * layout does not carry over to the next.
 */
#include "shop/store/UI_ShopFeatureNode.h"

#include <cmath>

#include "foundation/AssetBundleManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/ObjectExtensions.h"
#include "net/ShopPaymentProduct.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"

namespace {
// A number of the "label" object, or none (with a warning) when it is there but no number.
std::optional<double> shopFeatureLabelNumber(const Value& label, const char* key, const std::string& who) {
    // An absent or null entry counts as "not given" and is passed over silently. Numbers sent as
    // text are accepted too, so "-32" gives -32.0; anything else is logged and treated as not
    // given.
    auto it = label.find(key);
    if (it == label.end() || it->is_null()) return std::nullopt;
    if (it->is_number()) return it->get<double>();
    double parsed = 0;
    if (it->is_string() && ObjectExtensions::tryParseDouble(it->get<std::string>(), parsed)) return parsed;
    DebugHelper::LogWarning(who + ": \"label\" \"" + key + "\" is no number (" + it->dump() + "); the default is used");
    return std::nullopt;
}
}  // namespace

// Has to run before init moves or resizes anything: after placePrice it would record a pack's
// place as the template's.
void UI_ShopFeatureNode::keepTemplateLook() {
    if (templateKept_) {
        // Back from the pool: the place and size an earlier pack gave are undone.
        if (auto* l = priceLabel.get()) {
            l->transform()->setLocalPosition(templatePricePlace_);
            l->setFontSize(templatePriceSize_);
        }
        if (auto* p = bannerTexture.get()) {
            // An earlier pack left the width in charge of the height, so the ratio is freed first
            // to let both sizes be set on their own.
            p->setKeepAspectRatio(gui::UIWidget::AspectRatioSource::Free);
            p->setDimensions(templatePictureWidth_, templatePictureHeight_);
        }
        return;
    }
    templateKept_ = true;
    if (auto* l = priceLabel.get()) {
        templatePricePlace_ = l->transform()->localPosition();
        templatePriceSize_ = l->fontSize();
    }
    if (auto* p = bannerTexture.get()) {
        templatePictureWidth_ = p->width();
        templatePictureHeight_ = p->height();
    }
}

// Without a pack this is false, so init with a null pack leaves the button enabled.
bool UI_ShopFeatureNode::soldOut() const { return payment && payment->atPurchaseLimit(); }

void UI_ShopFeatureNode::showPrice(const std::string& price) {
    gui::UILabel* label = priceLabel.get();
    if (!label) return;
    if (!soldOut()) {
        label->setText(price);
        return;
    }
    const char* key = "[[common_sold_out]]";
    // If the key has no translation the label is emptied, so a price from before cannot stay on a
    // sold-out banner.
    label->setText(gui::Localization::exists(key) ? LocalizationHelper::GetLocalizedString(key) : std::string());
}

void UI_ShopFeatureNode::init(std::shared_ptr<ShopPaymentProduct> pack) {
    keepTemplateLook();
    // pack is empty after the move; everything below reads payment.
    payment = std::move(pack);
    // Set ahead of the early return, so a pack without extra data also gets the right button
    // state.
    if (auto* b = productBtn.get()) b->setIsEnabled(!soldOut());
    if (!payment || !payment->extraDict || !payment->extraDict->is_object()) return;
    const Value& extra = *payment->extraDict;
    const std::string who = std::string(nodeName()) + " of " + payment->payment_product_ID;
    auto banner = extra.find("banner");
    if (banner != extra.end() && banner->is_object()) {
        auto key = banner->find("asset_key");
        if (key != banner->end() && key->is_string() && !key->get<std::string>().empty()) {
            const std::string name = key->get<std::string>();
            auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
            auto tex = bundles ? bundles->Load<engine::TextureAsset>(name, true) : nullptr;
            gui::UITexture* picture = bannerTexture.get();
            if (!tex) DebugHelper::LogWarning(who + ": no picture \"" + name + "\"");
            if (picture) {
                if (tex) picture->setMainTexture(tex);
                // The texture's own size, then the width leads so later widths keep the shape.
                picture->setKeepAspectRatio(gui::UIWidget::AspectRatioSource::Free);
                picture->makePixelPerfect();
                picture->setKeepAspectRatio(gui::UIWidget::AspectRatioSource::BasedOnWidth);
            }
        }
    }
    // An empty "label" object still moves the text, while an absent one leaves the template's
    // look. On a limited banner from the built-in template, {} gives (-32, -108) at size 30 and no
    // "label" gives (0, -120) at size 32.
    auto label = extra.find("label");
    if (label != extra.end() && label->is_object()) placePrice(*label);
}

// Each value falls back on its own: {"x": 10} on a limited banner gives (10, -108) at size 30.
void UI_ShopFeatureNode::placePrice(const Value& label) {
    gui::UILabel* price = priceLabel.get();
    if (!price) return;
    const std::string who = std::string(nodeName()) + " of " + (payment ? payment->payment_product_ID : std::string());
    const LabelDefaults d = labelDefaults();
    const double x = shopFeatureLabelNumber(label, "x", who).value_or(d.x);
    const double y = shopFeatureLabelNumber(label, "y", who).value_or(d.y);
    std::optional<double> size = shopFeatureLabelNumber(label, "size", who);
    price->transform()->setLocalPosition({static_cast<float>(x), static_cast<float>(y), 0.0f});
    // Whole sizes; halves go to the even one.
    price->setFontSize(size ? static_cast<int>(std::nearbyint(*size)) : d.size);
}

void UI_ShopFeatureNode::init(std::shared_ptr<ShopPaymentProduct> pack, const std::optional<services::SkuDetails>& details) {
    init(std::move(pack));
    showPrice(details ? details->price : std::string());
}

void UI_ShopFeatureNode::init(std::shared_ptr<ShopPaymentProduct> pack, const services::AppStoreProduct& record) {
    init(std::move(pack));
    showPrice(record.localizedPrice);
}

void UI_ShopFeatureNode::onDespawned() {
    DebugHelper::Log(std::string(nodeName()) + " OnDespawned");
    // init leaves the texture alone for a pack that names no picture, so it must be dropped here
    // or the next such pack would show this one's.
    if (auto* p = bannerTexture.get()) p->setMainTexture(nullptr);
    payment = nullptr;
    if (auto* b = productBtn.get()) b->setIsEnabled(true);
    if (auto* l = priceLabel.get()) l->setText("");
}

// The factory lambda can run after this call has returned, so it holds its own copy of name.
// addNode is a plain function pointer, so a lambda passed for it cannot capture, and the node it
// returns is used unchecked.
std::shared_ptr<engine::PoolTemplate> buildShopFeatureBannerTemplate(const std::string& name,
                                                                     UI_ShopFeatureNode* (*addNode)(engine::GameObject*)) {
    return engine::PoolTemplate::fromFactory(name, [name, addNode](engine::Transform* parent) {
        auto* go = engine::GameObject::create(name, parent);
        UI_ShopFeatureNode* node = addNode(go);
        auto* pic = engine::GameObject::create("Banner", go->transform())->addComponent<gui::UITexture>();
        pic->setDimensions(UI_ShopFeatureNodeLook::kPictureWidth, UI_ShopFeatureNodeLook::kPictureHeight);
        node->bannerTexture = engine::Ref<gui::UITexture>(pic);
        go->addComponent<gui::UISprite>();
        node->productBtn = engine::Ref<gui::UIButton>(go->addComponent<gui::UIButton>());
        go->addComponent<gui::UIDragScrollView>();
        auto* price = engine::GameObject::create("Price", go->transform())->addComponent<gui::UILabel>();
        price->transform()->setLocalPosition({UI_ShopFeatureNodeLook::kPriceX, UI_ShopFeatureNodeLook::kPriceY, 0.0f});
        price->setFontSize(UI_ShopFeatureNodeLook::kPriceSize);
        node->priceLabel = engine::Ref<gui::UILabel>(price);
        return go;
    });
}
