/*
 * Drives a store panel that follows its component's activation: onEnable() subscribes and fills
 * the list, onDisable() unsubscribes but leaves the cells. init() supplies the shop and lobby and
 * clears _is_ui_setup, which onCellsBuilt() sets.
 */
#include "shop/store/BuyQuorvelAndroidController.h"

#include "platform/engine/GameObject.h"
#include "platform/gui/UIScrollView.h"
#include "shell/LobbySceneController.h"
#include "shop/Shop2Layer.h"
#include "shop/store/StorePurchaseCoordinator.h"
#include "shop/store/StoreCellList.h"
#include "ui/UIBetterGrid.h"

bool BuyQuorvelAndroidController::IsInitialized() {
    return StorePurchaseCoordinator::GetInstance()->classInitialized("BuyQuorvelAndroidController");
}

void BuyQuorvelAndroidController::init(Shop2Layer* shop, LobbySceneController* lobbySceneController) {
    _shop2Layer = engine::Ref<Shop2Layer>(shop);
    _lobbySceneController = engine::Ref<LobbySceneController>(lobbySceneController);
    _is_ui_setup = false;
}

Shop2Layer* BuyQuorvelAndroidController::shop() const { return _shop2Layer.get(); }
LobbySceneController* BuyQuorvelAndroidController::lobby() const { return _lobbySceneController.get(); }

void BuyQuorvelAndroidController::onEnable() {
    subscribeStore();
    if (auto* v = scrollView.get()) v->resetPosition();
    if (auto* g = shopGrid.get()) g->Reposition();
    // With the cells built once, the list is refreshed from what is held and no request is sent.
    // Calling init() again clears the flag, so the next activation takes the request path below.
    if (_is_ui_setup) {
        updateQuorvelCellList(IsInitialized());
        return;
    }
    getPaymentProduct();
}

void BuyQuorvelAndroidController::onDisable() { unsubscribeStore(); }

BuyQuorvelAndroidController* BuyQuorvelAndroidController::buildPanel(engine::GameObject* panel) {
    auto* c = panel->addComponent<BuyQuorvelAndroidController>();
    buildStoreCellList(*c, panel);
    return c;
}
