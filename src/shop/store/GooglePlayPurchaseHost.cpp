/*
 * Runs a shop view's Google Play sequence as a chain of callbacks: getPaymentProduct sends the
 * list request, its success stores the products and enters initIAB, and that either rebuilds the
 * cells at once or starts the store set-up, whose details callback builds them. A tap hands the
 * cell's product to StorePurchaseCoordinator, and the store's result returns through
 * OnProductPurchased, to be verified or to have its payload removed. An accepted verification asks
 * for the list again, which leads back to fresh cells. The list request and the cell buttons reach
 * the host through a relay whose pointer the destructor clears.
 */
#include "shop/store/GooglePlayPurchaseHost.h"

#include "foundation/DebugHelper.h"
#include "foundation/LocalSettingData.h"
#include "foundation/PoolHelper.h"
#include "net/ActionPaymentProductList.h"
#include "net/ActionVerifyReceipt.h"
#include "net/ErrorType.h"
#include "net/InfoController.h"
#include "net/ShopPaymentProduct.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIScrollView.h"
#include "shell/GA_Contents.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "shell/LobbySceneController.h"
#include "shop/store/StoreProductLists.h"
#include "shop/store/StorePurchaseCoordinator.h"
#include "shop/store/UI_ShopItemListNode.h"
#include "ui/Loading.h"
#include "ui/SoundGManager.h"
#include "ui/UIBetterGrid.h"

namespace {
void googlePlayHostEvent(const std::string& action, const std::string& label) {
    if (auto* ga = GoogleAnalyticsGManager::GetInstance()) ga->sendEventTracking(action, label, "", 0);
}
}  // namespace

// The list request is given the relay instead of the host, so an answer that comes after the
// destructor has cleared the pointer is dropped here.
void GooglePlayHostRelay::actionSuccess(ActionBase& action) {
    if (host) host->actionSuccess(action);
}

GooglePlayPurchaseHost::GooglePlayPurchaseHost() : relay_(std::make_shared<GooglePlayHostRelay>()) { relay_->host = this; }

GooglePlayPurchaseHost::~GooglePlayPurchaseHost() {
    // The relay is shared and may outlive this object for as long as someone holds a lock on it,
    // so its pointer has to be cleared here; letting go of relay_ alone would not be enough.
    relay_->host = nullptr;
    if (auto* c = StorePurchaseCoordinator::existing()) c->unsubscribe(*this);
}

bool GooglePlayPurchaseHost::classInitialized() const {
    return StorePurchaseCoordinator::GetInstance()->classInitialized(hostClassName());
}

void GooglePlayPurchaseHost::subscribeStore() { StorePurchaseCoordinator::GetInstance()->subscribe(*this); }

void GooglePlayPurchaseHost::unsubscribeStore() {
    if (auto* c = StorePurchaseCoordinator::existing()) c->unsubscribe(*this);
}

void GooglePlayPurchaseHost::showLoading() { Loading::Show(false, true, true); }
void GooglePlayPurchaseHost::closeLoading() { Loading::Hide(); }

void GooglePlayPurchaseHost::getPaymentProduct() {
    auto action = std::make_shared<ActionPaymentProductList>();
    action->setCallbackWeak(std::weak_ptr<ActionCallBack>(relay_));
    std::weak_ptr<GooglePlayHostRelay> relay = relay_;
    // Copied now because hostClassName() is virtual and needs a living host, while the handlers
    // below may run after the view is gone and still want the name for the log.
    std::string name = hostClassName();
    // A refused list must not leave the screen covered by the overlay this host showed.
    action->actionFailCallback = [relay, name](ActionBase& a, const std::string& code, const std::string& msg) {
        DebugHelper::LogError(name + ": the product list was refused (" + code + ")");
        if (auto r = relay.lock(); r && r->host) r->host->closeLoading();
        a.ShowError(ErrorType::SKIP, msg, a.shared_from_this());
    };
    action->networkDisconnectedCallback = [relay, name](ActionBase& a, const std::string& msg) {
        DebugHelper::LogWarning(name + ": the product list did not arrive");
        if (auto r = relay.lock(); r && r->host) r->host->closeLoading();
        a.ShowError(ErrorType::NETWORK_DISCONNECTED, msg, a.shared_from_this());  // offers to send it again
    };
    action->setParams(1, StorePurchaseCoordinator::kStoreId, 0);
    action->send();
}

void GooglePlayPurchaseHost::onPaymentProducts(ActionBase& action) {
    auto* list = dynamic_cast<ActionPaymentProductList*>(&action);
    auto products = readStoreProducts(action, hostClassName());
    // With no usable products the sequence stops before initIAB. An answer whose product list is
    // not an array leaves the old cells on screen, while an array that could not be read removes
    // them.
    if (!products) {
        // The stored list stays as it was; a list with a broken entry also takes the cells down.
        if (list && list->paymentProductList && list->paymentProductList->is_array()) removeShopItemNodes();
        closeLoading();
        return;
    }
    // The whole stored list is replaced first, because initIAB takes no argument and reads the
    // products back from InfoController.
    InfoController::GetInstance()->setInstanceInfo(std::make_shared<ModelList<ShopPaymentProduct>>(std::move(*products)));
    initIAB();
}

void GooglePlayPurchaseHost::initIAB() {
    StoreProducts stored;
    if (auto list = InfoController::GetInstance()->getInstanceInfo<ModelList<ShopPaymentProduct>>(true)) stored = *list;
    _paymentList = storeProductsInDisplayOrder(storeProductsOf(stored, StorePurchaseCoordinator::kStoreId, hostClassName()));
    // A class that is already connected skips the store set-up and rebuilds from the details the
    // billing inventory holds. Otherwise no cell is built here; that waits for
    // OnRetriveProductsFinised.
    if (classInitialized()) {
        updateQuorvelCellList(true);
        onAlreadyConnected();
        return;
    }
    std::vector<std::string> skus;
    for (const auto& p : _paymentList) skus.push_back(p->product_ID);
    StorePurchaseCoordinator::GetInstance()->initIAB(*this, skus);
}

void GooglePlayPurchaseHost::removeShopItemNodes() { clearStoreGrid(shopGrid.get()); }

void GooglePlayPurchaseHost::updateQuorvelCellList(bool showPrice) {
    // Comes before the checks below, so a missing grid or template also takes the old cells down.
    removeShopItemNodes();
    UIBetterGrid* grid = shopGrid.get();
    if (!grid || !shopItemCellPref) {
        DebugHelper::LogError(std::string(hostClassName()) + ": no grid or cell template; no cell is built");
        return;
    }
    bool myCard = false;
    if (offersMyCard())
        if (auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>()) myCard = settings->toggleMyacrd == 1;
    const services::Inventory& inventory = services::GooglePlayBilling::get().inventory();
    std::weak_ptr<GooglePlayHostRelay> relay = relay_;
    for (size_t i = 0; i < _paymentList.size(); ++i) {
        const auto& product = _paymentList[i];
        std::optional<services::SkuDetails> details = inventory.getSkuDetails(product->product_ID);
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, shopItemCellPref, grid->transform());
        auto* cell = t ? t->gameObject()->getComponent<UI_ShopItemListNode>() : nullptr;
        if (!cell) {
            DebugHelper::LogError(std::string(hostClassName()) + ": the cell template has no UI_ShopItemListNode");
            return;
        }
        // The click reads the cell through this Ref at tap time rather than keeping a raw pointer;
        // onBuyBtnClick turns a null cell away.
        engine::Ref<UI_ShopItemListNode> cellRef(cell);
        // With the limits 1, 0, 0 for products A, B, C the cells become A, card, B, C: at B the
        // card takes the cell and B comes round again, now with isMyCardAdded set. If no product
        // has the limit 0, no card entry appears.
        if (myCard && !isMyCardAdded && product->purchase_limit_overall == 0) {
            // The card-payment entry stands right before the first product without a limit.
            if (auto* c = cell->productContainer.get()) c->setActive(false);
            if (auto* c = cell->myCardContainer.get()) c->setActive(true);
            cell->init(nullptr, nullptr, std::nullopt);
            if (auto* b = cell->productBtn.get())
                gui::EventDelegate::set(b->onClick, gui::EventDelegate([relay] {
                                            if (auto r = relay.lock(); r && r->host) r->host->onMyCardBtnClick();
                                        }));
            isMyCardAdded = true;
            // Cancels the loop's ++i. At index 0 the unsigned value wraps to its maximum and ++i
            // brings it back to 0, which is well defined for size_t.
            --i;  // the same product again, in the next cell
        } else {
            // Cells come from a pool and may still show the state of their last use, so each
            // branch sets both containers.
            if (auto* c = cell->productContainer.get()) c->setActive(true);
            if (auto* c = cell->myCardContainer.get()) c->setActive(false);
            cell->init(product, nullptr, details);
            if (auto* l = cell->itemPriceLabel.get()) l->gameObject()->setActive(showPrice);
            auto click = gui::EventDelegate([relay, cellRef] {
                if (auto r = relay.lock(); r && r->host) r->host->onBuyBtnClick(cellRef.get());
            });
            if (auto* b = cell->productBtn.get()) gui::EventDelegate::set(b->onClick, click);
            if (auto* b = cell->buyBtn.get()) gui::EventDelegate::set(b->onClick, click);
        }
        if (auto* drag = cell->dragScrollView.get()) drag->scrollView = scrollView;
        grid->AddChild(t);
    }
    if (auto* v = scrollView.get()) v->resetPosition();
    grid->Reposition();
    // Cleared so that the next rebuild can place the card entry again.
    isMyCardAdded = false;
    onCellsBuilt();
}

void GooglePlayPurchaseHost::onBuyBtnClick(UI_ShopItemListNode* cell) {
    if (!cell || !cell->payment) return;  // a sold-out cell sells nothing
    if (!classInitialized()) return;      // not connected yet: the tap does nothing
    StorePurchaseCoordinator::GetInstance()->startPurchase(*this, *cell->payment);
}

// On success the overlay stays up until the product details arrive. On failure the class is not
// marked as connected, so the next initIAB tries the set-up again.
void GooglePlayPurchaseHost::OnBillingConnected(const services::BillingResult& result) {
    if (result.isSuccess()) return;  // the details come next
    DebugHelper::LogWarning(std::string(hostClassName()) + ": the store set-up failed; no cell this time");
    closeLoading();
}

void GooglePlayPurchaseHost::OnRetriveProductsFinised(const services::BillingResult& result) {
    if (result.isFailure()) {
        onDetailsFailed();
        googlePlayHostEvent(GA_Contents::ACTION_IAB_FAIL, "OnRetriveProductsFinised fail: " + std::to_string(result.responseCode) +
                                                              " " + result.message);
        return;
    }
    // From here on initIAB takes its short path and onBuyBtnClick lets taps through, which is why
    // the mark waits until the details have arrived.
    StorePurchaseCoordinator::GetInstance()->markClassInitialized(hostClassName());
    updateQuorvelCellList(true);
    closeLoading();
}

void GooglePlayPurchaseHost::OnProductPurchased(const services::BillingResult& result) {
    if (result.isSuccess()) {
        if (result.purchase) verifyPurchase(*result.purchase);
        return;
    }
    onPurchaseFailedBeforeRemoval();
    std::string sku = result.purchase ? result.purchase->sku : std::string();
    // The removal is requested even when the store reported no purchase, then with an empty
    // payload. The overlay is not closed here: the ACTION_REMOVE_PAY_LOAD answer does that in
    // actionSuccess.
    removePayload(result.purchase ? result.purchase->developerPayload : std::string());
    googlePlayHostEvent(GA_Contents::ACTION_IAB_FAIL, "OnProductPurchased fail: " + sku + " " + result.message);
}

void GooglePlayPurchaseHost::verifyPurchase(const services::Purchase& purchase) {
    StorePurchaseCoordinator::GetInstance()->verifyPurchase(this, purchase);
}

void GooglePlayPurchaseHost::removePayload(const std::string& payload) {
    StorePurchaseCoordinator::GetInstance()->removePayload(this, payload);
}

void GooglePlayPurchaseHost::actionSuccess(ActionBase& action) {
    switch (action.actionName()) {
        case ActionName::ACTION_GET_PAYMENT_PRODUCT: onPaymentProducts(action); return;
        case ActionName::ACTION_VERIFY_RECEIPT:
            if (auto* v = dynamic_cast<ActionVerifyReceipt*>(&action)) onPurchaseVerified(*v);
            return;
        case ActionName::ACTION_REMOVE_PAY_LOAD: closeLoading(); return;
        default: return;
    }
}

// Handles refused verifications alone; a refused product list is dealt with by the handlers set in
// getPaymentProduct.
void GooglePlayPurchaseHost::actionFail(ActionBase& action, const std::string& errorCode, const std::string& errorMsg) {
    if (auto* v = dynamic_cast<ActionVerifyReceipt*>(&action)) onPurchaseRefused(*v, errorCode, errorMsg);
}

void GooglePlayPurchaseHost::onPurchaseVerified(ActionVerifyReceipt& action) {
    StorePurchaseCoordinator::sendPurchaseAttribution(action.ref_price);
    SoundGManager::Play("#sfx_1014");
    if (auto* lobby = hostLobby()) lobby->updateTopBar();
    // Fetches the list anew, so that purchase limits changed by this purchase reach the cells. As
    // the class is connected by now, the answer rebuilds them without another store set-up, and
    // closeLoading does not wait for it.
    getPaymentProduct();
    closeLoading();
}

void GooglePlayPurchaseHost::onPurchaseRefused(ActionVerifyReceipt&, const std::string&, const std::string&) { closeLoading(); }
