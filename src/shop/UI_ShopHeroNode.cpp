/*
 * Shows one hero-tab product as a banner picture and returns the cell to its pool without
 * leftovers. init loads the product's texture and sizes the picture, onDespawned undoes what init
 * and the list attached, and buildTemplate supplies the widgets both of them work on. Every widget
 * is reached through a reference that is tested first, so a cell lacking one still runs.
 */
#include "shop/UI_ShopHeroNode.h"

#include "foundation/AssetBundleManager.h"
#include "foundation/DebugHelper.h"
#include "net/ShopProduct.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"

void UI_ShopHeroNode::init(std::shared_ptr<ShopProduct> product) {
    shopProduct = std::move(product);
    if (!shopProduct) return;
    std::optional<std::string> key = shopProduct->assetKey();
    if (!key || key->empty()) return;
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    auto tex = bundles ? bundles->Load<engine::TextureAsset>(*key, true) : nullptr;
    gui::UITexture* picture = bannerTexture.get();
    if (!tex || !picture) {
        DebugHelper::Log("UI_ShopHeroNode: no picture " + *key);
        return;
    }
    picture->setMainTexture(tex);
    // The ratio is freed while the picture takes its texture's own size, then tied to the width,
    // so setting the width scales the height too: an 836 by 400 texture in a narrow cell becomes
    // 418 by 200.
    picture->setKeepAspectRatio(gui::UIWidget::AspectRatioSource::Free);
    picture->makePixelPerfect();
    picture->setKeepAspectRatio(gui::UIWidget::AspectRatioSource::BasedOnWidth);
    picture->setWidth(shopProduct->column() == 1 ? kWideWidth : kNarrowWidth);
}

void UI_ShopHeroNode::onDespawned() {
    // The instance may be spawned again for another list or product, so an old scroll link or
    // click handler must not survive.
    if (auto* d = drawScrollView.get()) d->scrollView = nullptr;
    if (auto* p = bannerTexture.get()) p->setMainTexture(nullptr);
    if (auto* e = eventTrigger.get()) e->onClick.clear();
    shopProduct = nullptr;
}

std::shared_ptr<engine::PoolTemplate> UI_ShopHeroNode::buildTemplate() {
    return engine::PoolTemplate::fromFactory("ShopHeroBanner", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("ShopHeroBanner", parent);
        auto* node = go->addComponent<UI_ShopHeroNode>();
        node->body = engine::Ref<gui::UISprite>(go->addComponent<gui::UISprite>());
        auto* pic = engine::GameObject::create("Banner", go->transform())->addComponent<gui::UITexture>();
        // Only a starting size; init replaces it once a texture is found.
        pic->setDimensions(UI_ShopHeroNode::kNarrowWidth, 240);
        node->bannerTexture = engine::Ref<gui::UITexture>(pic);
        node->productBtn = engine::Ref<gui::UIButton>(go->addComponent<gui::UIButton>());
        node->drawScrollView = engine::Ref<gui::UIDragScrollView>(go->addComponent<gui::UIDragScrollView>());
        node->eventTrigger = engine::Ref<gui::UIEventTrigger>(go->addComponent<gui::UIEventTrigger>());
        return go;
    });
}
