/*
 * Fills a grid with a fixed number of cells and follows a purchase from the buy button to a native
 * message box. init starts the store load if needed and builds the cells, Show subscribes to the
 * store, and Hide and onDespawned end the subscription. That subscription doubles as the test for
 * being shown, which decides whether transaction messages appear. _doingIAP blocks a second
 * purchase while one is under way.
 */
#include "shop/store/ShopItemLayer.h"

#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "shell/LobbySceneController.h"
#include "shop/ShopPanelParts.h"
#include "shop/store/StoreProductLists.h"
#include "shop/store/StorePurchaseCoordinator.h"
#include "ui/BackGroundGManager.h"
#include "ui/LayerController.h"
#include "ui/UIBetterGrid.h"

namespace {
// A state outside the four listed gives an empty string, so the message then simply ends after
// "state: ".
const char* shopItemLayerStateName(services::TransactionState state) {
    switch (state) {
        case services::TransactionState::Purchased: return "Purchased";
        case services::TransactionState::Failed: return "Failed";
        case services::TransactionState::Deferred: return "Deferred";
        case services::TransactionState::Restored: return "Restored";
    }
    return "";
}
}  // namespace

bool ShopItemLayer::IsInitialized() { return StorePurchaseCoordinator::GetInstance()->appStoreClassInitialized("ShopItemLayer"); }

// The subscription stands in for a separate visibility flag, so Show and Hide must keep it in
// step. Without a coordinator the answer is no.
bool ShopItemLayer::shown() const {
    auto* c = StorePurchaseCoordinator::existing();
    return c && c->isSubscribed(*this);
}

void ShopItemLayer::init(std::shared_ptr<LayerInfo> info) {
    // The cast also gives null for a null info. In both cases the layer keeps its former info and
    // cells.
    auto typed = std::dynamic_pointer_cast<ShopItemLayerInfo>(info);
    if (!typed) {
        DebugHelper::LogError("ShopItemLayer.init: the open info is no ShopItemLayerInfo");
        return;
    }
    // Registered and loaded once per run (again after a failed load).
    if (!IsInitialized()) StorePurchaseCoordinator::GetInstance()->loadAppStore(*this, {kProductIdentifier});
    layerInfo = typed;
    lobbySceneController = typed->lobbySceneController;
    updateShopItemCellList();
}

void ShopItemLayer::reset() { clearStoreGrid(shopGrid.get()); }

void ShopItemLayer::updateShopItemCellList() {
    // Clears the old cells first, so that a repeated init does not add another five to the grid.
    reset();
    UIBetterGrid* grid = shopGrid.get();
    if (!grid || !shopItemCellPref) return;
    for (int i = 0; i < kCellCount; ++i) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, shopItemCellPref, grid->transform());
        if (!t) return;
        // The cell template has a drag component but no view, because the view belongs to the
        // layer; without this link a drag on a cell would not know what to scroll.
        if (auto* drag = t->gameObject()->getComponent<gui::UIDragScrollView>()) drag->scrollView = scrollView;
        grid->AddChild(t);
    }
    if (auto* v = scrollView.get()) v->resetPosition();
    grid->Reposition();
}

void ShopItemLayer::Show() {
    Layer::Show();
    DebugHelper::Log("ShopItemLayer Show");
    subscribeStore();  // its handlers exist only while it is shown
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::StageMap);
    if (auto* lobby = lobbySceneController.get()) {
        // The lobby calls this back later, when the layer may be gone, so the callback holds a Ref
        // and checks it at each press instead of capturing a raw pointer.
        engine::Ref<ShopItemLayer> self(this);
        lobby->setTopBarBackBtnEnabled(true, [self] {
            if (auto* s = self.get()) s->onTopBarBackBtnClick();
        });
    }
    OnShowDone();
}

void ShopItemLayer::OnShowDone() {
    if (auto* v = scrollView.get()) v->resetPosition();
    Layer::OnShowDone();
}

void ShopItemLayer::Hide() {
    Layer::Hide();
    DebugHelper::Log("ShopItemLayer Hide");
    unsubscribeStore();
    OnHideDone();
}

// Unsubscribes again in case the layer is despawned without Hide, then clears the cells out of the
// grid.
void ShopItemLayer::onDespawned() {
    DebugHelper::Log("ShopItemLayer OnDespawned");
    unsubscribeStore();
    reset();
}

void ShopItemLayer::onTopBarBackBtnClick() {
    DebugHelper::Log("ShopItemLayer onTopBarBackBtnClick");
    LayerController::GetInstance()->removeLayer();
}

void ShopItemLayer::buyProduct() {
    if (!IsInitialized() || _doingIAP || !services::AppStorePurchases::get().isStoreLoaded()) return;
    DebugHelper::Log(kProductIdentifier);
    // Takes over the coordinator's answer, so a purchase that did not start leaves the button
    // usable.
    _doingIAP = StorePurchaseCoordinator::GetInstance()->buyAppStore(*this, kProductIdentifier);
}

// Only logs the outcome. buyProduct asks the store itself whether it is loaded, so nothing has to
// be remembered here.
void ShopItemLayer::OnStoreKitInitComplete(const services::AppStoreResult& result) {
    if (result.success)
        DebugHelper::Log("ShopItemLayer: " + std::to_string(services::AppStorePurchases::get().loadedProducts().size()) +
                         " products available");
    else
        DebugHelper::Log("StoreKit Init Failed.  Error code: " + std::to_string(result.errorCode) +
                         "\nError description:" + result.errorDescription);
}

void ShopItemLayer::OnTransactionComplete(const services::AppStoreTransaction& transaction) {
    // Cleared before the test for being shown; the other way round, a result arriving while the
    // layer is hidden would leave the buy button blocked.
    _doingIAP = false;
    if (!shown()) return;
    services::AppStorePurchases& store = services::AppStorePurchases::get();
    if (transaction.state == services::TransactionState::Failed) {
        store.showNativeMessageBox("Transaction Failed", "Error code: " + std::to_string(transaction.errorCode) +
                                                             "\nError description:" + transaction.errorDescription);
        return;
    }
    // A purchased "12credits" reads "product 12credits state: Purchased".
    store.showNativeMessageBox("Store Kit Response", "product " + transaction.productIdentifier +
                                                         " state: " + shopItemLayerStateName(transaction.state));
}

// Reports the state but leaves _doingIAP alone, so the button stays blocked during verification;
// onReceiptAccepted releases it.
void ShopItemLayer::beforeVerification(const services::AppStoreTransaction& transaction) {
    if (!shown()) return;
    services::AppStorePurchases::get().showNativeMessageBox(
        "Store Kit Response", "product " + transaction.productIdentifier + " state: " + shopItemLayerStateName(transaction.state));
}

void ShopItemLayer::onReceiptAccepted(ActionVerifyReceipt&) {
    _doingIAP = false;
    if (auto* l = lobbySceneController.get()) l->updateTopBar();
}

void ShopItemLayer::HandleOnVerificationComplete(int status, const std::string& json) {
    services::AppStorePurchases::get().showNativeMessageBox("Verification",
                                                           "Transaction verification status: " + std::to_string(status));
    DebugHelper::Log(json);
}

std::shared_ptr<engine::PoolTemplate> ShopItemLayer::buildCellTemplate() {
    return engine::PoolTemplate::fromFactory("ShopItemCell", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("ShopItemCell", parent);
        go->addComponent<gui::UIDragScrollView>();
        return go;
    });
}

// The factory wires up each layer it makes: view, grid and cell template are stored on the layer
// before it is returned, as updateShopItemCellList does nothing without a grid and a cell
// template.
std::shared_ptr<engine::PoolTemplate> ShopItemLayer::buildTemplate() {
    return engine::PoolTemplate::fromFactory("ShopItemLayer", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("ShopItemLayer", parent);
        go->addComponent<gui::UIPanel>();
        auto* layer = go->addComponent<ShopItemLayer>();
        auto* view = buildShopScrollView(go);
        auto* grid = engine::GameObject::create("Grid", view->gameObject()->transform())->addComponent<UIBetterGrid>();
        grid->arrangement = UIBetterGrid::Arrangement::Horizontal;
        layer->scrollView = engine::Ref<gui::UIScrollView>(view);
        layer->shopGrid = engine::Ref<UIBetterGrid>(grid);
        layer->shopItemCellPref = buildCellTemplate();
        auto* buy = engine::GameObject::create("BuyBtn", go->transform())->addComponent<gui::UIButton>();
        // The button's handler goes through a Ref, so a click after the layer is gone does
        // nothing.
        engine::Ref<ShopItemLayer> self(layer);
        gui::EventDelegate::set(buy->onClick, gui::EventDelegate([self] {
                                    if (auto* s = self.get()) s->buyProduct();
                                }));
        return go;
    });
}
