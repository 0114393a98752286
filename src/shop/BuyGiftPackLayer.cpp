/*
 * Lists the shop's package products as banners in a scrolling grid and buys the one tapped. Show
 * builds the list through updateGiftCellList, and a tap leads to onBuyBtnClick. From there a
 * credit-priced pack goes through the shop manager and comes back in onConfirmBuyItem, while the
 * others go straight to buyProduct. selectedPackNode carries the choice between these steps, and
 * actionSuccess refreshes the screen when the purchase reply arrives.
 */
#include "shop/BuyGiftPackLayer.h"

#include <algorithm>
#include <vector>

#include "foundation/DebugHelper.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "net/ActionBuyProduct.h"
#include "net/InfoController.h"
#include "net/ShopProduct.h"
#include "net/User.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "shell/LobbySceneController.h"
#include "shop/ShopManager.h"
#include "shop/ShopPanelParts.h"
#include "shop/UI_ShopGiftPackListNode.h"
#include "ui/BackGroundGManager.h"
#include "ui/LayerController.h"
#include "ui/SoundGManager.h"
#include "ui/UIBetterGrid.h"

void BuyGiftPackLayer::init(std::shared_ptr<LayerInfo> info) {
    auto typed = std::dynamic_pointer_cast<BuyGiftPackLayerInfo>(info);
    // An info object of another type, or null, is logged and leaves the members as they were.
    if (!typed) {
        DebugHelper::LogError("BuyGiftPackLayer.init: the open info is no BuyGiftPackLayerInfo");
        return;
    }
    layerInfo = typed;
    lobbySceneController = typed->lobbySceneController;
    user = InfoController::GetInstance()->getInstanceInfo<User>(true);
}

void BuyGiftPackLayer::Show() {
    Layer::Show();
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::StageMap);
    if (auto* lobby = lobbySceneController.get()) {
        // The callback is handed to the lobby, so it holds a Ref: a tap after this layer is
        // destroyed then does nothing.
        engine::Ref<BuyGiftPackLayer> self(this);
        lobby->setTopBarBackBtnEnabled(true, [self] {
            if (auto* s = self.get()) s->onTopBarBackBtnClick();
        });
    }
    if (auto* l = titleLabel.get()) l->setText(LocalizationHelper::GetLocalizedString("[[common_shop_title]]"));
    updateGiftCellList();
    // Nothing is waited for here, so the end of showing is reported at once; Hide does the same
    // for its end.
    OnShowDone();
}

void BuyGiftPackLayer::Hide() {
    Layer::Hide();
    OnHideDone();
}

// Rebuilds the list from the stored products each time. The old banners go back to the pool and
// are also taken out of the grid, so that they aren't laid out beside the new ones.
void BuyGiftPackLayer::updateGiftCellList() {
    UIBetterGrid* grid = shopGrid.get();
    if (grid) {
        for (engine::Transform* child : grid->GetChildList()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, child);
        for (engine::Transform* child : grid->GetChildList()) grid->RemoveChild(child);
    }
    std::vector<std::shared_ptr<ShopProduct>> packs;
    if (auto stored = InfoController::GetInstance()->getInstanceInfo<ModelList<ShopProduct>>(true))
        for (const auto& p : *stored)
            if (p && p->type == ShopProductType::Package) packs.push_back(p);
    // Equal orders keep the stored order.
    std::stable_sort(packs.begin(), packs.end(), [](const auto& a, const auto& b) { return a->order < b->order; });
    engine::Ref<BuyGiftPackLayer> self(this);
    for (const auto& pack : packs) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, shopItemCellPref,
                                                      grid ? grid->transform() : transform());
        auto* banner = t ? t->gameObject()->getComponent<UI_ShopGiftPackListNode>() : nullptr;
        // One template serves all packs, so a missing banner would be missing for the next pack
        // too; the fill ends after one error.
        if (!banner) {
            DebugHelper::LogError("BuyGiftPackLayer: no banner template");
            return;
        }
        banner->init(pack, true);
        // Connects the banner to this layer's list, so a drag that starts on a banner scrolls it.
        if (auto* drag = banner->drawScrollView.get()) drag->scrollView = scrollView;
        if (auto* trigger = banner->eventTrigger.get()) {
            engine::Ref<UI_ShopGiftPackListNode> b(banner);
            // set and not add, because a banner from the pool may still carry the handler of an
            // earlier use, and one tap would then act twice. A banner that is gone by the time of
            // the tap arrives as null and is ignored.
            gui::EventDelegate::set(trigger->onClick, gui::EventDelegate([self, b] {
                                        if (auto* s = self.get()) s->onBuyBtnClick(b.get());
                                    }));
        }
        if (grid) grid->AddChild(t);
    }
    if (auto* v = scrollView.get()) v->resetPosition();
    if (grid) grid->Reposition();
}

void BuyGiftPackLayer::onBuyBtnClick(UI_ShopGiftPackListNode* banner) {
    if (!banner || !banner->shopProduct) return;
    const ShopProduct& pack = *banner->shopProduct;
    switch (pack.popupType) {
        case ShopProductPopupType::Credit: {
            // The choice is stored before the shop manager is asked, because onConfirmBuyItem gets
            // only the item kind and the button, not the pack.
            selectedPackNode = engine::Ref<UI_ShopGiftPackListNode>(banner);
            ShopManager* shop = ShopManager::GetInstance();
            if (!shop) return;
            shop->rewardName = LocalizationHelper::GetLocalizedString(pack.name);
            shop->buyUserItem(lobbySceneController.get(), ShopUserItem::GiftPack, pack.credit(), -1, this);
            return;
        }
        // These kinds need no credit confirmation, so the request is sent directly.
        case ShopProductPopupType::Item:
        case ShopProductPopupType::None:
            selectedPackNode = engine::Ref<UI_ShopGiftPackListNode>(banner);
            buyProduct();
            return;
        default: return;  // coin-priced packs are not sold here
    }
}

// Only the right button on a gift pack confirmation buys; other answers send nothing.
void BuyGiftPackLayer::onConfirmBuyItem(ShopUserItem userItem, PopupButton popupButton) {
    if (userItem == ShopUserItem::GiftPack && popupButton == PopupButton::RIGHT) buyProduct();
}

// Needs selectedPackNode set beforehand. Without a node, or without a product on it, an error is
// logged and no request is sent.
void BuyGiftPackLayer::buyProduct() {
    UI_ShopGiftPackListNode* node = selectedPackNode.get();
    if (!node || !node->shopProduct) {
        DebugHelper::LogError("BuyGiftPackLayer: no pack selected");
        return;
    }
    actionBuyProduct = std::make_shared<ActionBuyProduct>();
    actionBuyProduct->setParams(*node->shopProduct, 1);
    // The reply comes later, so the action gets a Ref to the layer and not a bare pointer.
    actionBuyProduct->setCallback(engine::Ref<BuyGiftPackLayer>(this));
    actionBuyProduct->send();
}

void BuyGiftPackLayer::actionSuccess(ActionBase& action) {
    // Replies to other actions are ignored, so they cause no success sound or popup.
    if (action.actionName() != ActionName::ACTION_BUY_PRODUCT) return;
    SoundGManager::Play("#sfx_1014");
    if (auto* lobby = lobbySceneController.get()) lobby->updateTopBar();
    if (auto* shop = ShopManager::GetInstance()) shop->showSuccessPopup(nullptr);
    // The user is read again because the copy of the reference taken in init may predate the
    // purchase.
    user = InfoController::GetInstance()->getInstanceInfo<User>(true);
}

void BuyGiftPackLayer::onPopupBtnClick(PopupBaseControllerV2*, PopupButton) {}

void BuyGiftPackLayer::onTopBarBackBtnClick() { LayerController::GetInstance()->removeLayer(); }

std::shared_ptr<engine::PoolTemplate> BuyGiftPackLayer::buildTemplate() {
    return engine::PoolTemplate::fromFactory("BuyGiftPackLayer", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("BuyGiftPackLayer", parent);
        go->addComponent<gui::UIPanel>();
        auto* layer = go->addComponent<BuyGiftPackLayer>();
        layer->titleLabel =
            engine::Ref<gui::UILabel>(engine::GameObject::create("Title", go->transform())->addComponent<gui::UILabel>());
        auto* view = buildShopScrollView(go);
        auto* scroll = view->gameObject();
        // The grid sits under the scroll view's own object, so the banners that updateGiftCellList
        // spawns under the grid move with the list.
        auto* grid = engine::GameObject::create("Grid", scroll->transform())->addComponent<UIBetterGrid>();
        grid->arrangement = UIBetterGrid::Arrangement::Vertical;
        grid->cellWidth = 850;
        grid->cellHeight = 250;
        layer->scrollView = engine::Ref<gui::UIScrollView>(view);
        layer->shopGrid = engine::Ref<UIBetterGrid>(grid);
        // The banner template is stored on the layer here, since updateGiftCellList spawns every
        // banner from it.
        layer->shopItemCellPref = UI_ShopGiftPackListNode::buildTemplate();
        return go;
    });
}
