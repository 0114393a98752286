/*
 * Ties the product list to the life of a screen. init stores the lobby and requests the products,
 * Show uses that lobby for the top bar's back button and subscribes to the store, and OnHideDone
 * undoes the subscription and the cells. After init, this code requests the products again on an
 * accepted receipt, not in Show.
 */
#include "shop/store/BuyQuorvelLayer.h"

#include "foundation/DebugHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "shell/LobbySceneController.h"
#include "shop/store/StorePurchaseCoordinator.h"
#include "shop/store/StoreCellList.h"
#include "ui/BackGroundGManager.h"
#include "ui/UIBetterGrid.h"

bool BuyQuorvelLayer::IsInitialized() { return StorePurchaseCoordinator::GetInstance()->appStoreClassInitialized("BuyQuorvelLayer"); }

void BuyQuorvelLayer::init(std::shared_ptr<LayerInfo> info) {
    // The cast gives null for an empty info as well as for one of another type; leaving here comes
    // before showLoading, so no overlay is left up.
    auto typed = std::dynamic_pointer_cast<BuyQuorvelLayerInfo>(info);
    if (!typed) {
        DebugHelper::LogError("BuyQuorvelLayer.init: the open info is no BuyQuorvelLayerInfo");
        return;
    }
    showLoading();
    layerInfo = typed;
    lobbySceneController = typed->lobbySceneController;
    getPaymentProduct();
}

void BuyQuorvelLayer::Show() {
    Layer::Show();
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::StageMap);
    if (auto* lobby = lobbySceneController.get()) {
        // The callback can outlive this call, so it captures a Ref and tests it at each press
        // instead of keeping the raw pointer.
        engine::Ref<LobbySceneController> l(lobby);
        lobby->setTopBarBackBtnEnabled(true, [l] {
            if (auto* c = l.get()) c->onTopBarBackBtnClick();
        });
    }
    subscribeStore();
    if (auto* v = scrollView.get()) v->resetPosition();
    if (auto* g = shopGrid.get()) g->Reposition();
    OnShowDone();
    verifyPendingReceipts();  // beside the list request of init
}

void BuyQuorvelLayer::Hide() {
    Layer::Hide();
    // Called directly, so the cleanup has run by the time Hide returns.
    OnHideDone();
}

void BuyQuorvelLayer::OnHideDone() {
    unsubscribeStore();
    removeShopItemNodes();
    Layer::OnHideDone();
}

void BuyQuorvelLayer::onReceiptAccepted(ActionVerifyReceipt&) {
    if (auto* l = lobbySceneController.get()) l->updateTopBar();
    getPaymentProduct();  // reloaded without the overlay
    closeLoading();
    _doingIAP = false;
}

std::shared_ptr<engine::PoolTemplate> BuyQuorvelLayer::buildTemplate() {
    return engine::PoolTemplate::fromFactory("BuyQuorvelLayer", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("BuyQuorvelLayer", parent);
        go->addComponent<gui::UIPanel>();
        auto* layer = go->addComponent<BuyQuorvelLayer>();
        buildStoreCellList(*layer, go);
        return go;
    });
}
