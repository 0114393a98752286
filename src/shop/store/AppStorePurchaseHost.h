#pragma once
// The App Store purchase sequence as every App Store selling view runs it (the currency tab,
// popup and screen, the pack tab and the older item screen): the product list (1, 1, 0),
// the display order, the store load through the StorePurchaseCoordinator, the cells, a
// tap's purchase and the answers of the verifications. The coordinator owns the plugin's
// subscriptions, stores every finished transaction as a pending receipt and sends its
// verification; a host hears the events of its own purchases and the answers it waits for.
// Each view class supplies its own column of the host table: where the overlay shows and
// hides, what follows an accepted or refused receipt, how its cells are built.
#include <memory>
#include <string>
#include <vector>

#include "net/ActionCallBack.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/services/AppStorePurchases.h"

namespace gui {
class UIScrollView;
}
class ActionBase;
class ActionVerifyReceipt;
class AppStorePurchaseHost;
class LobbySceneController;
class ShopPaymentProduct;
class UIBetterGrid;
class UI_ShopItemListNode;

// What requests and the coordinator hold of a host: it reads none once the host is gone.
struct AppStoreHostRelay : ActionCallBack {
    AppStorePurchaseHost* host = nullptr;
    void actionSuccess(ActionBase& action) override;
};

class AppStorePurchaseHost : public ActionCallBack {
public:
    AppStorePurchaseHost();
    ~AppStorePurchaseHost() override;
    AppStorePurchaseHost(const AppStorePurchaseHost&) = delete;
    AppStorePurchaseHost& operator=(const AppStorePurchaseHost&) = delete;

    engine::Ref<gui::UIScrollView> scrollView;
    engine::Ref<UIBetterGrid> shopGrid;
    std::shared_ptr<engine::PoolTemplate> shopItemCellPref;
    // The App Store products to show, in display order.
    std::vector<std::shared_ptr<ShopPaymentProduct>> _paymentList;
    // A purchase was started and its outcome is not known yet.
    bool _doingIAP = false;

    // The view class's name: its own IsInitialized flag in the coordinator.
    virtual const char* hostClassName() const = 0;
    // The class registered its products and asked for a store load that has not failed.
    bool classInitialized() const;

    // Asks for the App Store currency products (1, 1, 0), this host as callback. A refused
    // or lost list hides the overlay this host showed.
    virtual void getPaymentProduct();
    // Keeps the App Store products in display order, then builds the cells (class set up)
    // or registers the identifiers and loads the store.
    virtual void initInAppPurchase();
    virtual void updateQuorvelCellList();
    void removeShopItemNodes();
    // A tap on a cell's product or buy button.
    void onBuyBtnClick(UI_ShopItemListNode* cell);
    // Starts the purchase of a product: only while the class is set up, the store loaded,
    // the product has a store id and no purchase of this host is under way.
    bool buyProduct(const ShopPaymentProduct& product);

    // The plugin's events, passed on by the coordinator: the store load this host asked
    // for, its own transactions that need no verification (Failed, Deferred) and restores.
    virtual void OnStoreKitInitComplete(const services::AppStoreResult& result);
    virtual void OnTransactionComplete(const services::AppStoreTransaction& transaction);
    virtual void OnRestoreComplete(const services::AppStoreResult& result);
    // A Purchased or Restored transaction of this host was stored; its verification is
    // sent right after.
    virtual void beforeVerification(const services::AppStoreTransaction& /*transaction*/) {}

    // Verifies every pending receipt of the current account (shared with the other hosts:
    // a receipt in verification is not sent again, the host waits for its answer). Returns
    // the number of answers this host now waits for.
    int verifyPendingReceipts();

    void actionSuccess(ActionBase& action) override;
    // A refused verification this host waited for.
    virtual void actionFail(ActionBase& action, const std::string& errorCode, const std::string& errorMsg);
    // The refusal is counted in analytics ("IAP Fail"); the popup shows it instead.
    virtual bool sendsRefusalAnalytics() const { return true; }
    // The host shows a refusal's message itself; otherwise the coordinator shows the message
    // of a refusal that keeps the receipt pending.
    virtual bool showsRefusals() const { return false; }

    std::weak_ptr<AppStoreHostRelay> relay() const { return relay_; }
    virtual void showLoading();
    virtual void closeLoading();

protected:
    virtual LobbySceneController* hostLobby() const = 0;
    // The popup and the screen keep the received list in the model store and read a copy.
    virtual bool keepsProductsInModel() const { return false; }
    virtual void onCellsBuilt() {}
    // initInAppPurchase found the class set up and built the cells.
    virtual void onAlreadyInitialized() { closeLoading(); }
    // An accepted or refused receipt this host waited for (the pending entry is settled and
    // "IAP Success" / "af_purchase" / the sound done by the coordinator already).
    virtual void onReceiptAccepted(ActionVerifyReceipt& action);
    virtual void onReceiptRefused(ActionVerifyReceipt& action, const std::string& errorCode, const std::string& errorMsg);
    // The host's own list request failed (refused or lost).
    virtual void onProductListFailed() { closeLoading(); }
    virtual void onProducts(std::vector<std::shared_ptr<ShopPaymentProduct>> products);
    void subscribeStore();
    void unsubscribeStore();
    // The App Store products of a list in display order: those with a purchase limit by
    // ascending order, then those without (equal orders keep the list's order).
    std::vector<std::shared_ptr<ShopPaymentProduct>> appStoreProductsOrdered(
        const std::vector<std::shared_ptr<ShopPaymentProduct>>& products) const;
    // Sends one product-list request; its success reaches actionSuccess.
    std::shared_ptr<ActionBase> requestProducts(int32_t productType, int32_t feature);

private:
    void onPaymentProducts(ActionBase& action);
    std::shared_ptr<AppStoreHostRelay> relay_;
};
