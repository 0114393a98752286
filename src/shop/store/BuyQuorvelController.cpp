/*
 * Drives the shop tab from activation to a filled product list. onEnable subscribes first and then
 * either rebuilds existing cells, waits for receipt answers, or requests the products straight
 * away. Accepted and refused receipts both end in countAnswer, which holds the product request
 * back until the count is no longer positive.
 */
#include "shop/store/BuyQuorvelController.h"

#include "platform/engine/GameObject.h"
#include "platform/gui/UIScrollView.h"
#include "shell/LobbySceneController.h"
#include "shop/Shop2Layer.h"
#include "shop/store/StorePurchaseCoordinator.h"
#include "shop/store/StoreCellList.h"
#include "ui/UIBetterGrid.h"

bool BuyQuorvelController::IsInitialized() {
    return StorePurchaseCoordinator::GetInstance()->appStoreClassInitialized("BuyQuorvelController");
}

void BuyQuorvelController::init(Shop2Layer* shop, LobbySceneController* lobbySceneController) {
    _shop2Layer = engine::Ref<Shop2Layer>(shop);
    _lobbySceneController = engine::Ref<LobbySceneController>(lobbySceneController);
    _verifyReceiptCount = 0;
    _is_ui_setup = false;
}

Shop2Layer* BuyQuorvelController::shop() const { return _shop2Layer.get(); }
LobbySceneController* BuyQuorvelController::lobby() const { return _lobbySceneController.get(); }

void BuyQuorvelController::onEnable() {
    subscribeStore();
    if (auto* v = scrollView.get()) v->resetPosition();
    if (auto* g = shopGrid.get()) g->Reposition();
    if (_is_ui_setup) {
        updateQuorvelCellList();
        return;
    }
    showLoading();
    // The overlay raised above stays up on both paths; with receipts pending, countAnswer takes it
    // from there.
    int pending = verifyPendingReceipts();
    if (pending > 0) {
        // The list is asked for once every answer is in.
        _verifyReceiptCount = pending;
        return;
    }
    getPaymentProduct();
}

void BuyQuorvelController::onDisable() { unsubscribeStore(); }

void BuyQuorvelController::onReceiptAccepted(ActionVerifyReceipt&) {
    if (auto* l = lobby()) l->updateTopBar();
    countAnswer();
}

void BuyQuorvelController::onReceiptRefused(ActionVerifyReceipt&, const std::string&, const std::string&) { countAnswer(); }

void BuyQuorvelController::countAnswer() {
    // With two receipts pending, the first answer leaves 1 and only lifts the overlay, the second
    // leaves 0 and requests the list. An answer arriving at 0 gives -1, which also reloads.
    --_verifyReceiptCount;
    _doingIAP = false;
    if (_verifyReceiptCount > 0) {
        closeLoading();
        return;
    }
    showLoading();
    getPaymentProduct();
}

BuyQuorvelController* BuyQuorvelController::buildPanel(engine::GameObject* panel) {
    auto* c = panel->addComponent<BuyQuorvelController>();
    buildStoreCellList(*c, panel);
    return c;
}
