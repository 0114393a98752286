#pragma once
// The Google Play purchase sequence as every selling view runs it (the currency tab, popup
// and screen; the pack tab plugs in the same way): the product list (1, 2, 0), the display
// order, the store set-up through the StorePurchaseCoordinator, the cells, a tap's
// purchase, the verification's answer. Each view class supplies its own column: where it
// shows and hides the overlay, what it does after an accepted or refused verification,
// and how it builds its cells.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/ActionCallBack.h"
#include "platform/engine/Object.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/services/GooglePlayBilling.h"

namespace gui {
class UIScrollView;
}
class ActionBase;
class ActionVerifyReceipt;
class GooglePlayPurchaseHost;
class LobbySceneController;
class ShopPaymentProduct;
class UIBetterGrid;
class UI_ShopItemListNode;

// What requests and the coordinator hold of a host: it reads none once the host is gone.
struct GooglePlayHostRelay : ActionCallBack {
    GooglePlayPurchaseHost* host = nullptr;
    void actionSuccess(ActionBase& action) override;
};

class GooglePlayPurchaseHost : public ActionCallBack {
public:
    GooglePlayPurchaseHost();
    ~GooglePlayPurchaseHost() override;
    GooglePlayPurchaseHost(const GooglePlayPurchaseHost&) = delete;
    GooglePlayPurchaseHost& operator=(const GooglePlayPurchaseHost&) = delete;

    engine::Ref<gui::UIScrollView> scrollView;
    engine::Ref<UIBetterGrid> shopGrid;
    std::shared_ptr<engine::PoolTemplate> shopItemCellPref;
    // The Google Play products to show, in display order.
    std::vector<std::shared_ptr<ShopPaymentProduct>> _paymentList;

    // The view class's name: its own "connected" flag in the coordinator.
    virtual const char* hostClassName() const = 0;
    bool classInitialized() const;

    // Asks for the Google Play currency products (1, 2, 0), this host as callback; a refused
    // list hides the overlay this host showed and is logged.
    virtual void getPaymentProduct();
    // Orders the stored products, then rebuilds the cells (class connected) or connects.
    void initIAB();
    // Rebuilds the cells from _paymentList; prices shown only when asked.
    virtual void updateQuorvelCellList(bool showPrice);
    void removeShopItemNodes();
    // A tap on a cell: a purchase, only while the class is connected and no purchase is open.
    void onBuyBtnClick(UI_ShopItemListNode* cell);

    virtual void OnBillingConnected(const services::BillingResult& result);
    virtual void OnRetriveProductsFinised(const services::BillingResult& result);
    virtual void OnProductPurchased(const services::BillingResult& result);
    void verifyPurchase(const services::Purchase& purchase);
    void removePayload(const std::string& payload);
    void OnProcessingPurchasedProduct(const services::Purchase& purchase) { verifyPurchase(purchase); }
    void OnProcessingConsumeProduct() {}

    void actionSuccess(ActionBase& action) override;
    // A refused verification (after the coordinator consumed it or kept it held).
    virtual void actionFail(ActionBase& action, const std::string& errorCode, const std::string& errorMsg);
    // The host shows a refusal's message itself; otherwise the coordinator shows the message
    // of a refusal that keeps the purchase held.
    virtual bool showsRefusals() const { return false; }

    std::weak_ptr<GooglePlayHostRelay> relay() const { return relay_; }
    // The coordinator ends a purchase whose payload reply was unusable.
    void closeLoadingForStore() { closeLoading(); }

protected:
    // The column of the host table.
    virtual LobbySceneController* hostLobby() const = 0;
    virtual void showLoading();
    virtual void closeLoading();
    // The card-payment cell is built by the popup and the screen only.
    virtual bool offersMyCard() const { return false; }
    virtual void onMyCardBtnClick() {}
    virtual void onCellsBuilt() {}
    // initIAB found the class connected and rebuilt the cells.
    virtual void onAlreadyConnected() {}
    virtual void onPurchaseFailedBeforeRemoval() {}
    virtual void onDetailsFailed() { closeLoading(); }
    // An accepted verification (consumed and reported by the coordinator already).
    virtual void onPurchaseVerified(ActionVerifyReceipt& action);
    virtual void onPurchaseRefused(ActionVerifyReceipt& action, const std::string& errorCode, const std::string& errorMsg);
    void subscribeStore();
    void unsubscribeStore();

    bool isMyCardAdded = false;

private:
    void onPaymentProducts(ActionBase& action);
    std::shared_ptr<GooglePlayHostRelay> relay_;
};
