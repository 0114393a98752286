/*
 * Takes the pack tab through a chain of waits: pending receipts are answered first, then two
 * product lists are requested, and the second counted reply has the packs sorted by type and drawn
 * by a routine. The state between these steps lies in a few fields: _verifyReceiptCount holds the
 * requests back, pendingLists_ and loadProductTime decide which replies count, and _is_ui_setup
 * lets later activations skip the work. Purchases join the same chain, since an answered receipt
 * that brings the count down to zero asks for both lists again.
 */
#include "shop/store/ShopFeatureController.h"

#include <algorithm>
#include <string>

#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "net/ActionBase.h"
#include "net/ShopPaymentProduct.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UITable.h"
#include "platform/gui/UITexture.h"
#include "shell/LobbySceneController.h"
#include "shop/Shop2Layer.h"
#include "shop/ShopPanelParts.h"
#include "shop/store/ShopFeatureAnController.h"
#include "shop/store/ShopFeatureRows.h"
#include "shop/store/StorePurchaseCoordinator.h"
#include "shop/store/UI_ShopLimitedFeatureNode.h"
#include "shop/store/UI_ShopNewbieFeatureNode.h"
#include "ui/UIBetterGrid.h"

bool ShopFeatureController::IsInitialized() {
    return StorePurchaseCoordinator::GetInstance()->appStoreClassInitialized("ShopFeatureController");
}

// Clearing _is_ui_setup makes the next activation go through the whole loading again.
void ShopFeatureController::init(Shop2Layer* shop, LobbySceneController* lobbySceneController) {
    _shop2Layer = engine::Ref<Shop2Layer>(shop);
    _lobbySceneController = engine::Ref<LobbySceneController>(lobbySceneController);
    _verifyReceiptCount = 0;
    _is_ui_setup = false;
}

Shop2Layer* ShopFeatureController::shop() const { return _shop2Layer.get(); }
LobbySceneController* ShopFeatureController::lobby() const { return _lobbySceneController.get(); }

void ShopFeatureController::onEnable() {
    subscribeStore();
    // The subscription comes before this exit because onDisable drops it each time, so a tab with
    // finished banners needs it again too.
    if (_is_ui_setup) return;  // the banners stay as they are
    showLoading();
    loadProductTime = 0;
    _paymentList.clear();
    int pending = verifyPendingReceipts();
    if (pending > 0) {
        // Set rather than added, so a count left over from before is dropped. With 2 pending, the
        // first answer leaves 1 and only hides the overlay; the second leaves 0 and requests the
        // lists.
        _verifyReceiptCount = pending;
        return;
    }
    askForBothLists();
}

void ShopFeatureController::onDisable() { unsubscribeStore(); }

void ShopFeatureController::askForBothLists() {
    loadProductTime = 0;
    _paymentList.clear();
    pendingLists_.clear();
    getNewbieProduct();
    getLimitedProduct();
}

void ShopFeatureController::getNewbieProduct() { pendingLists_.push_back(requestProducts(kNewbieType, 0)); }
void ShopFeatureController::getLimitedProduct() { pendingLists_.push_back(requestProducts(kLimitedType, 1)); }

// A list that had already arrived is dropped as well, and a later reply to the other request no
// longer matches pendingLists_, so half a pair is never drawn.
void ShopFeatureController::onProductListFailed() {
    pendingLists_.clear();
    loadProductTime = 0;
    _paymentList.clear();
    closeLoading();
}

void ShopFeatureController::actionSuccess(ActionBase& action) {
    if (action.actionName() == ActionName::ACTION_GET_PAYMENT_PRODUCT) {
        // Replies are matched by object identity. An expired entry locks to null and so cannot
        // match, and the matching entry is erased so that one request counts once.
        auto it = std::find_if(pendingLists_.begin(), pendingLists_.end(),
                               [&](const std::weak_ptr<ActionBase>& w) { return w.lock().get() == &action; });
        if (it == pendingLists_.end()) {
            DebugHelper::LogWarning("ShopFeatureController: a pack list of an earlier request pair is not counted");
            return;
        }
        pendingLists_.erase(it);
    }
    AppStorePurchaseHost::actionSuccess(action);
}

// An empty list still counts as a reply. The test is for exactly 2, so a further call would not
// start the sorting again before the counter is reset.
void ShopFeatureController::onProducts(std::vector<std::shared_ptr<ShopPaymentProduct>> products) {
    _paymentList.insert(_paymentList.end(), products.begin(), products.end());
    // The products of the two replies are not told apart by the request they came with.
    if (++loadProductTime == 2) initInAppPurchase();
}

// Packs of neither type are left out: types 2, 1 and 3 give one newbie pack, one limited pack and
// nothing for the third. If the store class is not initialized yet, this call draws nothing and
// leaves the overlay up, handing the identifiers of both lists to the coordinator.
void ShopFeatureController::initInAppPurchase() {
    _limitedPaymentList.clear();
    _newbiePaymentList.clear();
    std::vector<std::shared_ptr<ShopPaymentProduct>> limited, newbie;
    for (const auto& p : appStoreProductsOrdered(_paymentList)) {
        if (p->type == kLimitedType)
            limited.push_back(p);
        else if (p->type == kNewbieType)
            newbie.push_back(p);
    }
    _limitedPaymentList = std::move(limited);
    _newbiePaymentList = std::move(newbie);
    if (classInitialized()) {
        updateQuorvelCellList();
        closeLoading();
        return;
    }
    std::vector<std::string> ids;
    for (const auto& p : _limitedPaymentList) ids.push_back(p->product_ID);
    for (const auto& p : _newbiePaymentList) ids.push_back(p->product_ID);
    StorePurchaseCoordinator::GetInstance()->loadAppStore(*this, ids);
}

void ShopFeatureController::updateQuorvelCellList() {
    engine::Component* host = _shop2Layer.get();
    if (!host) host = this;
    // Stops a run still waiting for its next frame on this host, so that two runs do not work on
    // the same rows.
    host->stopRoutine(kBannerRoutine);
    host->startRoutine(kBannerRoutine, bannerRoutine(engine::Ref<ShopFeatureController>(this)));
}

// Only the raw list is emptied. The two sorted lists must survive this call, as bannerRoutine lays
// them out right after it.
void ShopFeatureController::removeShopItemNodes() {
    clearShopFeatureRows(_gridList, uiTable.get(), scrollView.get());
    _paymentList.clear();
}

void ShopFeatureController::layOut(const std::vector<std::shared_ptr<ShopPaymentProduct>>& packs, bool newbie) {
    services::AppStorePurchases& store = services::AppStorePurchases::get();
    const std::shared_ptr<engine::PoolTemplate>& bannerPref = newbie ? shopNewbieFeaturePref : shopLimitedFeaturePref;
    gui::UITable* table = uiTable.get();
    const ShopFeatureRowPlace rows{shopGridPref, table ? table->transform() : transform(), _gridList, hostClassName()};
    engine::Ref<ShopFeatureController> self(this);
    // Starts at null in each call, which is what keeps limited packs out of the last newbie row. A
    // failed spawn ends the list early, with the rows placed so far kept.
    UIBetterGrid* row = nullptr;
    for (const auto& pack : packs) {
        UI_ShopFeatureNode* banner = spawnShopFeatureBanner(bannerPref, transform(), hostClassName());
        if (!banner) return;
        banner->init(pack, store.productRecord(pack->product_ID));
        bindShopFeatureBanner(self, *banner, newbie, scrollView);
        if (!placeShopFeatureBanner(*banner, pack->column(), row, rows)) return;
    }
}

engine::Routine ShopFeatureController::bannerRoutine(engine::Ref<ShopFeatureController> self) {
    ShopFeatureController* tab = self.get();
    if (!tab) co_return;
    tab->removeShopItemNodes();
    // Newbie rows above limited rows; the two never share a row.
    if (!tab->_newbiePaymentList.empty()) tab->layOut(tab->_newbiePaymentList, true);
    if (!tab->_limitedPaymentList.empty()) tab->layOut(tab->_limitedPaymentList, false);
    if (gui::UITable* table = tab->uiTable.get())
        if (auto* panel = gui::UIPanel::find(table->transform())) panel->refresh();
    co_await engine::NextFrame();
    // The tab may be gone after the wait, so the pointer is fetched again instead of being carried
    // across the frame.
    tab = self.get();
    if (!tab) co_return;
    if (auto* t = tab->uiTable.get()) t->reposition();
    if (auto* v = tab->scrollView.get()) v->resetPosition();
    // Set only after the rows are positioned; a first run stopped before this point leaves it
    // false, and the next activation loads again.
    tab->_is_ui_setup = true;
    co_await engine::NextFrame();
}

// Sold-out banners get a click handler as well, so the tap has to be refused here.
void ShopFeatureController::onBuyNewbieBtnClick(UI_ShopNewbieFeatureNode* banner) {
    if (banner && banner->payment && !banner->soldOut()) buyProduct(*banner->payment);
}

void ShopFeatureController::onBuyLimitedBtnClick(UI_ShopLimitedFeatureNode* banner) {
    if (banner && banner->payment && !banner->soldOut()) buyProduct(*banner->payment);
}

void ShopFeatureController::onReceiptAccepted(ActionVerifyReceipt&) {
    if (auto* l = lobby()) l->updateTopBar();
    countAnswer();
}

// A refusal counts as an answer too; otherwise one refused receipt would keep the count above zero
// and the lists from being requested.
void ShopFeatureController::onReceiptRefused(ActionVerifyReceipt&, const std::string&, const std::string&) { countAnswer(); }

// A purchase raises the count from 0 to 1 before verification, so its answer brings it back to 0
// and rebuilds the banners, even when _is_ui_setup is already true.
void ShopFeatureController::countAnswer() {
    --_verifyReceiptCount;
    _doingIAP = false;
    if (_verifyReceiptCount > 0) {
        closeLoading();
        return;
    }
    showLoading();
    askForBothLists();
}

// Leaves the shop and lobby references unset; init has to supply them. The table has one column,
// so each banner row takes a line of its own.
ShopFeatureController* ShopFeatureController::buildPanel(engine::GameObject* panel) {
    auto* c = panel->addComponent<ShopFeatureController>();
    auto* view = buildShopScrollView(panel);
    auto* table = engine::GameObject::create("Table", view->gameObject()->transform())->addComponent<gui::UITable>();
    table->columns = 1;
    c->scrollView = engine::Ref<gui::UIScrollView>(view);
    c->uiTable = engine::Ref<gui::UITable>(table);
    c->shopGridPref = ShopFeatureAnController::buildRowTemplate();
    c->shopNewbieFeaturePref = UI_ShopNewbieFeatureNode::buildTemplate();
    c->shopLimitedFeaturePref = UI_ShopLimitedFeatureNode::buildTemplate();
    return c;
}
