/*
 * Fills one cell of the premium-currency list, clears it for the pool and builds its template.
 * init sorts the cell into card-payment entry, sold-out product or product on sale, and sets
 * payment only in the last case, so a non-null payment marks a cell that can sell. The product's
 * own button and icon are switched on by init but switched off only by reset, so a used cell has
 * to pass through reset (onDespawned calls it) before it is filled again.
 */
#include "shop/store/UI_ShopItemListNode.h"

#include "foundation/DebugHelper.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/StringFormat.h"
#include "foundation/UIAtlasManager.h"
#include "net/Reward.h"
#include "net/ShopPaymentProduct.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "ui/WidgetSet.h"

void UI_ShopItemListNode::init(std::shared_ptr<ShopPaymentProduct> product, const services::AppStoreProduct* appStoreProduct,
                               const std::optional<services::SkuDetails>& details) {
    // Cleared first, so that both early returns below leave no product from an earlier fill.
    payment = nullptr;
    if (!product) {
        if (auto* l = mycardNameLabel.get()) l->setText(LocalizationHelper::GetLocalizedString("[[common_go_mycard_url]]"));
        return;
    }
    auto* atlases = QuorvelBrevint::UIAtlasManager::GetInstance();
    // Without an icon key the icon sprite stays as it is, which is hidden after reset or fresh
    // from the template.
    if (auto key = product->iconKey(); key && !key->empty()) {
        if (auto* s = limitedIconBg.get()) {
            atlases->SetSprite(*key, s);
            // The size is taken from the sprite now shown, so this has to follow SetSprite.
            s->makePixelPerfect();
            s->gameObject()->setActive(true);
        }
    }
    auto normal = product->btnNormalKey();
    auto hover = product->btnHoverKey();
    // A product brings its own button only with both of its sprites.
    if (normal && hover && !normal->empty() && !hover->empty()) {
        if (auto* s = limitedProductBg.get()) {
            atlases->SetSprite(*normal, s);
            s->makePixelPerfect();
            if (auto* b = productBtn.get()) {
                // The button must act on the sprite that is visible: productBg is hidden below, so
                // the tween target moves along with the two sprite names.
                b->tweenTarget = engine::Ref<engine::GameObject>(s->gameObject());
                b->normalSprite = *normal;
                b->pressedSprite = *hover;
            }
            WidgetSet::setActive(productBg, false);
            s->gameObject()->setActive(true);
        }
    }
    // An overall limit of 0 means no limit, and the mark stays hidden.
    const bool limited = product->purchase_limit_overall != 0;
    // Checked after the sprites are set, so a sold-out product keeps its own icon and button look
    // but gets no name, price or limit mark.
    if (product->atPurchaseLimit()) {
        if (auto* l = mycardNameLabel.get()) l->setText(LocalizationHelper::GetLocalizedString("[[common_go_mycard_url]]"));
        return;  // sold out: the cell sells nothing
    }
    payment = product;
    std::string name = LocalizationHelper::GetLocalizedString(product->name);
    int32_t bonus = 0;
    // The bonus is appended in bold and coloured markup with no space before the plus: a name
    // "Pack" with a bonus of 50 starts as "Pack[b][E4D647]+50 ", followed by the credit word and
    // the closing tags.
    if (product->saleReward && product->saleReward->TryGetCredit(bonus))
        name = StringFormat::format("{0}[b][E4D647]+{1} {2}[-][/b]", name, bonus,
                                    LocalizationHelper::GetLocalizedString("[[common_credit]]"));
    if (auto* l = itemNameLabel.get()) l->setText(name);
    if (auto* l = buyBtnLabel.get()) l->setText(LocalizationHelper::GetLocalizedString("[[common_buy]]"));
    // A non-null App Store record decides alone: even when it is empty, details is not consulted
    // and the price stays blank.
    if (auto* l = itemPriceLabel.get()) {
        if (appStoreProduct && appStoreProduct->productIdentifier.empty())
            l->setText("");  // the store did not load it: an empty record, no price
        else if (appStoreProduct)
            l->setText(StringFormat::format("{0} {1}", appStoreProduct->currencySymbol, appStoreProduct->price));
        else if (details)
            l->setText(details->price);
        else
            l->setText("");
    }
    WidgetSet::setActive(limitedPurchaseSprite, limited);
}

// Returns the product side to the state buildTemplate gives it. payment and the click handlers are
// left alone here; onDespawned clears those.
void UI_ShopItemListNode::reset() {
    if (auto* b = productBtn.get()) {
        b->tweenTarget = productBg.get() ? engine::Ref<engine::GameObject>(productBg->gameObject()) : engine::Ref<engine::GameObject>();
        b->normalSprite = kNormalSprite;
        b->pressedSprite = kPressedSprite;
    }
    for (auto* s : {limitedIconBg.get(), limitedProductBg.get()})
        if (s) {
            // The atlas is let go as well, so a hidden sprite does not keep hold of the last
            // product's atlas.
            s->setAtlas(nullptr);
            s->gameObject()->setActive(false);
        }
    WidgetSet::setActive(productBg, true);
    WidgetSet::setActive(limitedPurchaseSprite, false);
    if (auto* l = itemPriceLabel.get()) l->setText("");
    if (auto* l = itemNameLabel.get()) l->setText("");
}

void UI_ShopItemListNode::onDespawned() {
    DebugHelper::Log("UI_ShopItemListNode OnDespawned: " + gameObject()->name());
    reset();
    payment = nullptr;
    // Handlers left on a pooled cell would fire for its next use, next to the ones added then.
    if (auto* b = productBtn.get()) b->onClick.clear();
    if (auto* b = buyBtn.get()) b->onClick.clear();
    // The pooled cell must not go on dragging the list it was taken from.
    if (auto* d = dragScrollView.get()) d->scrollView = nullptr;
}

std::shared_ptr<engine::PoolTemplate> UI_ShopItemListNode::buildTemplate() {
    return engine::PoolTemplate::fromFactory("ShopItemCell", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("ShopItemCell", parent);
        auto* node = go->addComponent<UI_ShopItemListNode>();
        auto* product = engine::GameObject::create("Product", go->transform());
        auto* myCard = engine::GameObject::create("MyCard", go->transform());
        node->productContainer = engine::Ref<engine::GameObject>(product);
        node->myCardContainer = engine::Ref<engine::GameObject>(myCard);
        auto sprite = [](engine::GameObject* under, const char* name) {
            return engine::Ref<gui::UISprite>(engine::GameObject::create(name, under->transform())->addComponent<gui::UISprite>());
        };
        auto label = [](engine::GameObject* under, const char* name) {
            return engine::Ref<gui::UILabel>(engine::GameObject::create(name, under->transform())->addComponent<gui::UILabel>());
        };
        node->body = sprite(product, "Body");
        node->icon = sprite(product, "Icon");
        node->specialEvent = sprite(product, "SpecialEvent");
        node->productBg = sprite(product, "ProductBg");
        // The same sprite name is given to productBtn below, so the button's normal state matches
        // what is drawn at first.
        node->productBg->setSpriteName(kNormalSprite);
        node->limitedProductBg = sprite(product, "LimitedProductBg");
        // The product-specific sprites and the limit mark start hidden; init shows them when the
        // product calls for it.
        node->limitedProductBg->gameObject()->setActive(false);
        node->limitedIconBg = sprite(product, "LimitedIconBg");
        node->limitedIconBg->gameObject()->setActive(false);
        node->limitedPurchaseSprite = sprite(product, "LimitMark");
        node->limitedPurchaseSprite->gameObject()->setActive(false);
        node->itemNameLabel = label(product, "Name");
        node->itemPriceLabel = label(product, "Price");
        auto* buy = engine::GameObject::create("BuyBtn", product->transform());
        node->buyBtnLabel = label(buy, "Label");
        node->buyBtn = engine::Ref<gui::UIButton>(buy->addComponent<gui::UIButton>());
        // This button sits on the cell's root, not on the background, so its tween target has to
        // be named explicitly.
        node->productBtn = engine::Ref<gui::UIButton>(go->addComponent<gui::UIButton>());
        node->productBtn->tweenTarget = engine::Ref<engine::GameObject>(node->productBg->gameObject());
        node->productBtn->normalSprite = kNormalSprite;
        node->productBtn->pressedSprite = kPressedSprite;
        node->dragScrollView = engine::Ref<gui::UIDragScrollView>(go->addComponent<gui::UIDragScrollView>());
        node->mycardNameLabel = label(myCard, "Caption");
        // A new cell starts as a product cell. init writes the card-payment caption but does not
        // switch between the two containers.
        myCard->setActive(false);
        return go;
    });
}
