/*
 * Runs a selling view's App Store purchases from the product list to the answer about the receipt.
 * The list answer arrives through the relay, is filtered and ordered into _paymentList, and leads
 * either straight to the cells or to a store load whose completion builds them. A tap goes through
 * buyProduct, which raises _doingIAP and the overlay; a failed or deferred transaction or a
 * receipt answer takes both down again. The coordinator does the buying and the verification, and
 * this class keeps only the state of its own view.
 */
#include "shop/store/AppStorePurchaseHost.h"

#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "net/ActionPaymentProductList.h"
#include "net/ActionVerifyReceipt.h"
#include "net/ErrorType.h"
#include "net/InfoController.h"
#include "net/ShopPaymentProduct.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIScrollView.h"
#include "shop/store/StoreProductLists.h"
#include "shop/store/StorePurchaseCoordinator.h"
#include "shop/store/UI_ShopItemListNode.h"
#include "ui/Loading.h"
#include "ui/UIBetterGrid.h"

void AppStoreHostRelay::actionSuccess(ActionBase& action) {
    if (host) host->actionSuccess(action);
}

// The relay stores a plain pointer to this host, which stays valid because hosts cannot be copied
// and the destructor clears it.
AppStorePurchaseHost::AppStorePurchaseHost() : relay_(std::make_shared<AppStoreHostRelay>()) { relay_->host = this; }

AppStorePurchaseHost::~AppStorePurchaseHost() {
    // The pointer is cleared before anything else, so a callback that still holds the relay finds
    // no host. existing() may return null, and then there is nothing to unsubscribe from.
    relay_->host = nullptr;
    if (auto* c = StorePurchaseCoordinator::existing()) c->unsubscribe(*this);
}

bool AppStorePurchaseHost::classInitialized() const {
    // The flag is looked up by class name, so two views of the same class share it and the second
    // can skip the store load.
    return StorePurchaseCoordinator::GetInstance()->appStoreClassInitialized(hostClassName());
}

void AppStorePurchaseHost::subscribeStore() { StorePurchaseCoordinator::GetInstance()->subscribe(*this); }

void AppStorePurchaseHost::unsubscribeStore() {
    if (auto* c = StorePurchaseCoordinator::existing()) c->unsubscribe(*this);
}

void AppStorePurchaseHost::showLoading() { Loading::Show(false, true, true); }
void AppStorePurchaseHost::closeLoading() { Loading::Hide(); }

std::shared_ptr<ActionBase> AppStorePurchaseHost::requestProducts(int32_t productType, int32_t feature) {
    auto action = std::make_shared<ActionPaymentProductList>();
    action->setCallbackWeak(std::weak_ptr<ActionCallBack>(relay_));
    // The failure handlers may run after the host is gone. They therefore capture the weak relay
    // and a copy of the name instead of this, and call the host only if the relay still points to
    // one.
    std::weak_ptr<AppStoreHostRelay> relay = relay_;
    std::string name = hostClassName();
    // A refused or lost list must not leave the screen covered by the overlay this host showed.
    action->actionFailCallback = [relay, name](ActionBase& a, const std::string& code, const std::string& msg) {
        DebugHelper::LogError(name + ": the product list was refused (" + code + ")");
        if (auto r = relay.lock(); r && r->host) r->host->onProductListFailed();
        a.ShowError(ErrorType::SKIP, msg, a.shared_from_this());
    };
    action->networkDisconnectedCallback = [relay, name](ActionBase& a, const std::string& msg) {
        DebugHelper::LogWarning(name + ": the product list did not arrive");
        if (auto r = relay.lock(); r && r->host) r->host->onProductListFailed();
        a.ShowError(ErrorType::NETWORK_DISCONNECTED, msg, a.shared_from_this());  // offers to send it again
    };
    action->setParams(productType, StorePurchaseCoordinator::kAppStoreId, feature);
    action->send();
    return action;
}

void AppStorePurchaseHost::getPaymentProduct() {
    // A host that does not use the model store appends in onProducts, so without this a second
    // request would list each product twice.
    _paymentList.clear();
    requestProducts(1, 0);
}

void AppStorePurchaseHost::onPaymentProducts(ActionBase& action) {
    auto products = readStoreProducts(action, hostClassName());
    if (!products) {
        onProductListFailed();  // what was shown stays
        return;
    }
    onProducts(std::move(*products));
}

void AppStorePurchaseHost::onProducts(std::vector<std::shared_ptr<ShopPaymentProduct>> products) {
    if (keepsProductsInModel()) {
        InfoController::GetInstance()->setInstanceInfo(std::make_shared<ModelList<ShopPaymentProduct>>(std::move(products)));
    } else {
        _paymentList.insert(_paymentList.end(), products.begin(), products.end());
    }
    // Both branches end here; initInAppPurchase reads the products back from whichever place they
    // were put in.
    initInAppPurchase();
}

std::vector<std::shared_ptr<ShopPaymentProduct>> AppStorePurchaseHost::appStoreProductsOrdered(
    const std::vector<std::shared_ptr<ShopPaymentProduct>>& products) const {
    return storeProductsInDisplayOrder(storeProductsOf(products, StorePurchaseCoordinator::kAppStoreId, hostClassName()));
}

void AppStorePurchaseHost::initInAppPurchase() {
    // Works on a copy because _paymentList is both the source and the target. When the model store
    // is in use the copy is replaced by the stored list, or stays empty if there is none.
    std::vector<std::shared_ptr<ShopPaymentProduct>> source = _paymentList;
    if (keepsProductsInModel()) {
        source.clear();
        if (auto stored = InfoController::GetInstance()->getInstanceInfo<ModelList<ShopPaymentProduct>>(true)) source = *stored;
    }
    _paymentList = appStoreProductsOrdered(source);
    // With the class set up the identifiers are already registered, so the cells can be built at
    // once. Otherwise no cell appears until OnStoreKitInitComplete reports success.
    if (classInitialized()) {
        updateQuorvelCellList();
        onAlreadyInitialized();
        return;
    }
    std::vector<std::string> ids;
    for (const auto& p : _paymentList) ids.push_back(p->product_ID);
    StorePurchaseCoordinator::GetInstance()->loadAppStore(*this, ids);
}

void AppStorePurchaseHost::removeShopItemNodes() { clearStoreGrid(shopGrid.get()); }

void AppStorePurchaseHost::updateQuorvelCellList() {
    // Old cells go first, even when the check below then finds no grid or template; a rebuild
    // never adds to what was shown.
    removeShopItemNodes();
    UIBetterGrid* grid = shopGrid.get();
    if (!grid || !shopItemCellPref) {
        DebugHelper::LogError(std::string(hostClassName()) + ": no grid or cell template; no cell is built");
        return;
    }
    services::AppStorePurchases& store = services::AppStorePurchases::get();
    std::weak_ptr<AppStoreHostRelay> relay = relay_;
    for (const auto& product : _paymentList) {
        // An identifier the store did not load gives an empty record: the cell shows no price.
        services::AppStoreProduct record = store.productRecord(product->product_ID);
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, shopItemCellPref, grid->transform());
        auto* cell = t ? t->gameObject()->getComponent<UI_ShopItemListNode>() : nullptr;
        if (!cell) {
            // All cells come from the same template, so the first one without the component ends
            // the build. It is handed back to the pool, and onCellsBuilt is not called.
            DebugHelper::LogError(std::string(hostClassName()) + ": the cell template has no UI_ShopItemListNode");
            if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
            return;
        }
        engine::Ref<UI_ShopItemListNode> cellRef(cell);
        if (auto* c = cell->productContainer.get()) c->setActive(true);
        if (auto* c = cell->myCardContainer.get()) c->setActive(false);
        cell->init(product, &record, std::nullopt);
        if (auto* drag = cell->dragScrollView.get()) drag->scrollView = scrollView;
        // The handler outlives neither side by force: it holds the relay weakly and the cell
        // through a Ref, and onBuyBtnClick ignores a null cell.
        auto click = gui::EventDelegate([relay, cellRef] {
            if (auto r = relay.lock(); r && r->host) r->host->onBuyBtnClick(cellRef.get());
        });
        // Replaces the handlers instead of adding one, since a pooled cell may still carry a click
        // from earlier use and a tap would then buy twice.
        if (auto* b = cell->productBtn.get()) gui::EventDelegate::set(b->onClick, click);
        if (auto* b = cell->buyBtn.get()) gui::EventDelegate::set(b->onClick, click);
        grid->AddChild(t);
    }
    if (auto* v = scrollView.get()) v->resetPosition();
    grid->Reposition();
    onCellsBuilt();
}

void AppStorePurchaseHost::onBuyBtnClick(UI_ShopItemListNode* cell) {
    if (!cell || !cell->payment) return;  // a cell without a product sells nothing
    buyProduct(*cell->payment);
}

bool AppStorePurchaseHost::buyProduct(const ShopPaymentProduct& product) {
    // _doingIAP belongs to the host, not to a product, so one running purchase blocks taps on
    // every cell of this view.
    if (!classInitialized() || product.payment_store_id.empty() || _doingIAP) return false;
    if (product.atPurchaseLimit()) {
        DebugHelper::LogWarning(std::string(hostClassName()) + ": " + product.product_ID + " is at its purchase limit; nothing is bought");
        return false;
    }
    if (!services::AppStorePurchases::get().isStoreLoaded()) return false;
    // Flag and overlay go up before the coordinator is asked and come down here only if it
    // refuses. After true is returned, later events have to end the purchase.
    _doingIAP = true;
    showLoading();
    if (!StorePurchaseCoordinator::GetInstance()->buyAppStore(*this, product.product_ID)) {
        _doingIAP = false;
        closeLoading();
        return false;
    }
    return true;
}

void AppStorePurchaseHost::OnStoreKitInitComplete(const services::AppStoreResult& result) {
    // The overlay goes away on failure too. No cell is built then, and the view stays as it was.
    closeLoading();
    if (!result.success) {
        DebugHelper::Log("StoreKit Init Failed.  Error code: " + std::to_string(result.errorCode) +
                         "\nError description:" + result.errorDescription);
        return;
    }
    DebugHelper::Log(std::string(hostClassName()) + ": " +
                     std::to_string(services::AppStorePurchases::get().loadedProducts().size()) + " products available");
    updateQuorvelCellList();
}

void AppStorePurchaseHost::OnTransactionComplete(const services::AppStoreTransaction& transaction) {
    switch (transaction.state) {
        case services::TransactionState::Failed:
            DebugHelper::Log(std::string(hostClassName()) + ": transaction failed. Error code: " +
                             std::to_string(transaction.errorCode) + "\nError description:" + transaction.errorDescription);
            closeLoading();
            _doingIAP = false;
            return;
        case services::TransactionState::Deferred:
            closeLoading();
            _doingIAP = false;
            return;
        // For a Purchased or Restored transaction the overlay and _doingIAP stay up until the
        // receipt is answered.
        default: return;  // stored and verified by the coordinator; the answer ends it
    }
}

void AppStorePurchaseHost::OnRestoreComplete(const services::AppStoreResult& result) {
    // A failed restore leaves a running purchase marked as running.
    if (result.success) _doingIAP = false;
}

int AppStorePurchaseHost::verifyPendingReceipts() { return StorePurchaseCoordinator::GetInstance()->verifyPendingReceipts(this); }

void AppStorePurchaseHost::actionSuccess(ActionBase& action) {
    switch (action.actionName()) {
        case ActionName::ACTION_GET_PAYMENT_PRODUCT: onPaymentProducts(action); return;
        case ActionName::ACTION_VERIFY_RECEIPT:
            if (auto* v = dynamic_cast<ActionVerifyReceipt*>(&action)) onReceiptAccepted(*v);
            return;
        default: return;
    }
}

void AppStorePurchaseHost::actionFail(ActionBase& action, const std::string& errorCode, const std::string& errorMsg) {
    // Only refused verifications are handled here; a failed product list goes through the handlers
    // set in requestProducts.
    if (auto* v = dynamic_cast<ActionVerifyReceipt*>(&action)) onReceiptRefused(*v, errorCode, errorMsg);
}

void AppStorePurchaseHost::onReceiptAccepted(ActionVerifyReceipt&) {
    _doingIAP = false;
    closeLoading();
}

void AppStorePurchaseHost::onReceiptRefused(ActionVerifyReceipt&, const std::string&, const std::string&) {
    _doingIAP = false;
    closeLoading();
}
