#include "shop/store/BuyQuorvelAndroidController.h"

#include "platform/engine/GameObject.h"
#include "platform/gui/UIScrollView.h"
#include "shell/LobbySceneController.h"
#include "shop/Shop2Layer.h"
#include "shop/ShopPanelParts.h"
#include "shop/store/StorePurchaseCoordinator.h"
#include "shop/store/UI_ShopItemListNode.h"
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
    if (_is_ui_setup) {
        updateQuorvelCellList(IsInitialized());
        return;
    }
    getPaymentProduct();
}

void BuyQuorvelAndroidController::onDisable() { unsubscribeStore(); }

BuyQuorvelAndroidController* BuyQuorvelAndroidController::buildPanel(engine::GameObject* panel) {
    auto* c = panel->addComponent<BuyQuorvelAndroidController>();
    auto* view = buildShopScrollView(panel);
    auto* grid = engine::GameObject::create("Grid", view->gameObject()->transform())->addComponent<UIBetterGrid>();
    grid->arrangement = UIBetterGrid::Arrangement::Vertical;
    grid->cellWidth = 850;
    grid->cellHeight = 160;
    c->scrollView = engine::Ref<gui::UIScrollView>(view);
    c->shopGrid = engine::Ref<UIBetterGrid>(grid);
    c->shopItemCellPref = UI_ShopItemListNode::buildTemplate();
    return c;
}
