/*
 * Fetches two pack lists, splits their products into newbie and limited packs, and shows them as
 * banners that start a store purchase when pressed. Activation sends both requests; a good reply
 * adds to _paymentList, and the second one leads through initIAB, either straight to the banner
 * routine or first through the store connection, whose answer comes back in
 * OnRetriveProductsFinised. loadProductTime counts the replies and pendingLists_ says which
 * requests may count, so starting or dropping a pair resets both. _is_ui_setup turns true only in
 * the banner routine, and while it is true an activation sends nothing. A verified purchase sends
 * both requests again.
 */
#include "shop/store/ShopFeatureAnController.h"

#include <algorithm>
#include <string>

#include "foundation/DebugHelper.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/PoolHelper.h"
#include "net/ActionPaymentProductList.h"
#include "net/ActionVerifyReceipt.h"
#include "net/ErrorType.h"
#include "net/InfoController.h"
#include "net/ShopPaymentProduct.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UITable.h"
#include "platform/gui/UITexture.h"
#include "shell/GA_Contents.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "shell/LobbySceneController.h"
#include "shop/Shop2Layer.h"
#include "shop/ShopPanelParts.h"
#include "shop/store/StoreProductLists.h"
#include "shop/store/ShopFeatureRows.h"
#include "shop/store/StorePurchaseCoordinator.h"
#include "shop/store/UI_ShopLimitedFeatureNode.h"
#include "shop/store/UI_ShopNewbieFeatureNode.h"
#include "ui/SoundGManager.h"
#include "ui/UIBetterGrid.h"

namespace {
// Sends nothing when there is no analytics manager, so callers need no check of their own.
void shopFeatureAnEvent(const std::string& action, const std::string& label) {
    if (auto* ga = GoogleAnalyticsGManager::GetInstance()) ga->sendEventTracking(action, label, "", 0);
}

}  // namespace

// The text is the key of the flag and must equal hostClassName(), because OnRetriveProductsFinised
// sets the flag under that name. If the two differed, the tab would connect again for every pair
// of lists.
bool ShopFeatureAnController::IsInitialized() {
    return StorePurchaseCoordinator::GetInstance()->classInitialized("ShopFeatureAnController");
}

// Clearing _is_ui_setup makes the next activation load the lists and build the banners again, even
// if the tab was built before.
void ShopFeatureAnController::init(Shop2Layer* shop, LobbySceneController* lobbySceneController) {
    _shop2Layer = engine::Ref<Shop2Layer>(shop);
    _lobbySceneController = engine::Ref<LobbySceneController>(lobbySceneController);
    _is_ui_setup = false;
}

Shop2Layer* ShopFeatureAnController::shop() const { return _shop2Layer.get(); }
LobbySceneController* ShopFeatureAnController::lobby() const { return _lobbySceneController.get(); }

// Without a shop screen the tab itself runs the routine.
engine::Component* ShopFeatureAnController::routineHost() {
    if (Shop2Layer* s = _shop2Layer.get()) return s;
    return this;
}

// Subscribing comes before the early return, since onDisable unsubscribes each time and a tab that
// is already built still needs its store events.
void ShopFeatureAnController::onEnable() {
    subscribeStore();
    if (_is_ui_setup) return;  // the banners stay as they are
    showLoading();
    askForBothLists();
}

void ShopFeatureAnController::onDisable() { unsubscribeStore(); }

// Starts a new pair. Emptying pendingLists_ cuts off replies still under way from the pair before,
// so they can neither raise the counter nor add products to the new collection.
void ShopFeatureAnController::askForBothLists() {
    loadProductTime = 0;
    _paymentList.clear();
    pendingLists_.clear();
    getNewbieProduct();
    getLimitedProduct();
}

void ShopFeatureAnController::getNewbieProduct() { requestPacks(kNewbieType, 0); }
void ShopFeatureAnController::getLimitedProduct() { requestPacks(kLimitedType, 1); }

// The callbacks hold the relay weakly instead of capturing this, so a reply that outlives the tab
// finds no host and leaves the tab alone.
void ShopFeatureAnController::requestPacks(int32_t productType, int32_t feature) {
    auto action = std::make_shared<ActionPaymentProductList>();
    std::weak_ptr<GooglePlayHostRelay> relay = GooglePlayPurchaseHost::relay();
    action->setCallbackWeak(std::weak_ptr<ActionCallBack>(relay));
    auto tabOf = [](const std::weak_ptr<GooglePlayHostRelay>& r) -> ShopFeatureAnController* {
        auto locked = r.lock();
        return locked ? dynamic_cast<ShopFeatureAnController*>(locked->host) : nullptr;
    };
    // The tab is told before the error is shown, so its overlay is closed and the pair dropped by
    // then. A tab that is gone skips only that step; the error is still shown.
    action->actionFailCallback = [relay, tabOf, productType](ActionBase& a, const std::string& code, const std::string& msg) {
        DebugHelper::LogError("ShopFeatureAnController: the pack list of type " + std::to_string(productType) +
                              " was refused (" + code + "); both lists are asked for again at the next activation");
        if (auto* tab = tabOf(relay)) tab->onPackListLost(a);
        a.ShowError(ErrorType::SKIP, msg, a.shared_from_this());
    };
    action->networkDisconnectedCallback = [relay, tabOf, productType](ActionBase& a, const std::string& msg) {
        DebugHelper::LogWarning("ShopFeatureAnController: the pack list of type " + std::to_string(productType) +
                                " did not arrive");
        // The player may send it again from the popup, which completes the pair; a later
        // activation asks for both anew.
        if (auto* tab = tabOf(relay)) {
            // The request keeps its entry in pendingLists_, unlike after a refusal, so the reply
            // to a resend is still found there and counted.
            tab->_is_ui_setup = false;
            tab->closeLoading();
        }
        a.ShowError(ErrorType::NETWORK_DISCONNECTED, msg, a.shared_from_this());
    };
    action->setParams(productType, StorePurchaseCoordinator::kStoreId, feature);
    // Entered before sending, because a reply whose request is not in the list is ignored.
    pendingLists_.push_back(action);
    action->send();
}

// Only a request of the current pair may drop the pair; otherwise a late refusal would throw away
// lists that were asked for since. An expired entry locks to null and so never matches the action.
void ShopFeatureAnController::onPackListLost(ActionBase& action) {
    auto it = std::find_if(pendingLists_.begin(), pendingLists_.end(),
                           [&](const std::weak_ptr<ActionBase>& w) { return w.lock().get() == &action; });
    if (it == pendingLists_.end()) return;  // a request of an earlier pair
    forgetPair();
}

// Also takes out the partner request, so its reply, if still to come, is not counted alone.
// Banners already on screen are not removed here.
void ShopFeatureAnController::forgetPair() {
    pendingLists_.clear();
    loadProductTime = 0;
    _paymentList.clear();
    _is_ui_setup = false;
    closeLoading();
}

// Pack lists are handled here and other successes go on to the host class, which runs the purchase
// sequence.
void ShopFeatureAnController::actionSuccess(ActionBase& action) {
    if (action.actionName() == ActionName::ACTION_GET_PAYMENT_PRODUCT) {
        if (auto* list = dynamic_cast<ActionPaymentProductList*>(&action)) onPackList(*list);
        return;
    }
    GooglePlayPurchaseHost::actionSuccess(action);
}

void ShopFeatureAnController::onPackList(ActionPaymentProductList& action) {
    auto it = std::find_if(pendingLists_.begin(), pendingLists_.end(),
                           [&](const std::weak_ptr<ActionBase>& w) { return w.lock().get() == &action; });
    if (it == pendingLists_.end()) {
        DebugHelper::LogWarning("ShopFeatureAnController: a pack list of an earlier request pair is not counted");
        return;
    }
    // Removed before reading, so one request can count only once, whether its reply turns out
    // usable or not.
    pendingLists_.erase(it);
    // One broken entry refuses the reply, as for the other selling views.
    auto received = readStoreProducts(action, "ShopFeatureAnController", "pack");
    if (!received) {
        forgetPair();
        return;
    }
    _paymentList.insert(_paymentList.end(), received->begin(), received->end());
    // Stored after either reply; the second store holds the products of both, and that is the list
    // initIAB reads.
    InfoController::GetInstance()->setInstanceInfo(std::make_shared<ModelList<ShopPaymentProduct>>(_paymentList));
    ++loadProductTime;
    // The counter goes 0, 1, 2 and back to 0 here, so a value of 1 means one reply is in and the
    // other is awaited.
    if (loadProductTime >= 2) {
        loadProductTime = 0;
        initIAB();
    }
}

// Runs once both replies are in. It works from the stored list, so _paymentList may be emptied
// later without touching the split lists.
void ShopFeatureAnController::initIAB() {
    _limitedPaymentList.clear();
    _newbiePaymentList.clear();
    auto stored = InfoController::GetInstance()->getInstanceInfo<ModelList<ShopPaymentProduct>>(true);
    std::vector<std::shared_ptr<ShopPaymentProduct>> limited, newbie;
    if (stored)
        for (const auto& p : *stored) {
            if (!p) continue;
            int32_t store = 0;
            // A store id that is not a number is treated like another store's: the product is left
            // out and the rest go on.
            if (!ObjectExtensions::tryParseInt32(p->payment_store_id, store) || store != StorePurchaseCoordinator::kStoreId)
                continue;
            // A product of a third type lands in neither list, so it gets no banner and its SKU is
            // not registered.
            if (p->type == kLimitedType)
                limited.push_back(p);
            else if (p->type == kNewbieType)
                newbie.push_back(p);
        }
    _limitedPaymentList = storeProductsInDisplayOrder(limited);
    _newbiePaymentList = storeProductsInDisplayOrder(newbie);
    // With the connection already made, OnRetriveProductsFinised is not awaited, so the overlay
    // has to be closed here.
    if (IsInitialized()) {
        startBannerRoutine();
        closeLoading();
        return;
    }
    std::vector<std::string> skus;
    for (const auto& p : _limitedPaymentList) skus.push_back(p->product_ID);
    for (const auto& p : _newbiePaymentList) skus.push_back(p->product_ID);
    StorePurchaseCoordinator::GetInstance()->initIAB(*this, skus);
}

// Ends the connection that initIAB started. On failure the class flag and _is_ui_setup stay as
// they were, so after a failed first connection the next activation loads both lists and connects
// again.
void ShopFeatureAnController::OnRetriveProductsFinised(const services::BillingResult& result) {
    closeLoading();
    if (result.isFailure()) {
        shopFeatureAnEvent(GA_Contents::ACTION_IAB_FAIL,
                           "OnRetriveProductsFinised fail: " + std::to_string(result.responseCode) + " " + result.message);
        return;
    }
    StorePurchaseCoordinator::GetInstance()->markClassInitialized(hostClassName());
    startBannerRoutine();
}

// The argument is ignored; the banners are rebuilt with whatever details the inventory holds.
void ShopFeatureAnController::updateQuorvelCellList(bool) { startBannerRoutine(); }

void ShopFeatureAnController::startBannerRoutine() {
    engine::Component* host = routineHost();
    if (!host) return;
    // Stopping the earlier run first keeps two runs from clearing and filling the same table in
    // turn.
    host->stopRoutine(kBannerRoutine);
    host->startRoutine(kBannerRoutine, bannerRoutine(engine::Ref<ShopFeatureAnController>(this)));
}

void ShopFeatureAnController::removeShopItemNodes() {
    clearShopFeatureRows(_gridList, uiTable.get(), scrollView.get());
}

// Appends banners for one list below the rows already in _gridList. The caller clears old rows
// first and picks the template through newbie.
void ShopFeatureAnController::layOut(const std::vector<std::shared_ptr<ShopPaymentProduct>>& packs, bool newbie) {
    const services::Inventory& inventory = services::GooglePlayBilling::get().inventory();
    const std::shared_ptr<engine::PoolTemplate>& bannerPref = newbie ? shopNewbieFeaturePref : shopLimitedFeaturePref;
    gui::UITable* table = uiTable.get();
    const ShopFeatureRowPlace rows{shopGridPref, table ? table->transform() : transform(), _gridList, hostClassName()};
    engine::Ref<ShopFeatureAnController> self(this);
    // Starts empty on each call, so the first banner opens a new row; this is what keeps limited
    // packs out of a newbie row.
    UIBetterGrid* row = nullptr;
    for (const auto& pack : packs) {
        UI_ShopFeatureNode* banner = spawnShopFeatureBanner(bannerPref, transform(), hostClassName());
        // A banner that cannot be spawned ends this list; the rows placed so far stay.
        if (!banner) return;
        banner->init(pack, inventory.getSkuDetails(pack->product_ID));
        bindShopFeatureBanner(self, *banner, newbie, scrollView);
        if (!placeShopFeatureBanner(*banner, pack->column(), row, rows)) return;
    }
}

// Static, with a reference taken by value, because the shop screen runs it and the tab may be
// destroyed while it waits.
engine::Routine ShopFeatureAnController::bannerRoutine(engine::Ref<ShopFeatureAnController> self) {
    ShopFeatureAnController* tab = self.get();
    if (!tab) co_return;
    tab->removeShopItemNodes();
    tab->_paymentList.clear();  // the split lists stay
    // Newbie rows above limited rows; the two never share a row.
    if (!tab->_newbiePaymentList.empty()) tab->layOut(tab->_newbiePaymentList, true);
    if (!tab->_limitedPaymentList.empty()) tab->layOut(tab->_limitedPaymentList, false);
    if (gui::UITable* table = tab->uiTable.get())
        if (auto* panel = gui::UIPanel::find(table->transform())) panel->refresh();
    co_await engine::NextFrame();
    // Looked up again after the wait, since the pointer from before the frame may no longer be
    // valid.
    tab = self.get();
    if (!tab) co_return;
    if (auto* t = tab->uiTable.get()) t->reposition();
    if (auto* v = tab->scrollView.get()) v->resetPosition();
    // Set only after the layout is done; a run stopped before this point leaves the flag as it
    // was, and if that is false the next activation starts over.
    tab->_is_ui_setup = true;
    co_await engine::NextFrame();
}

// The payment is tested because a banner returned to the pool has none.
void ShopFeatureAnController::onBuyNewbieBtnClick(UI_ShopNewbieFeatureNode* banner) {
    // Not connected yet, or sold out: nothing.
    if (!banner || !banner->payment || banner->soldOut() || !IsInitialized()) return;
    StorePurchaseCoordinator::GetInstance()->startPurchase(*this, *banner->payment);
}

void ShopFeatureAnController::onBuyLimitedBtnClick(UI_ShopLimitedFeatureNode* banner) {
    if (!banner || !banner->payment || banner->soldOut() || !IsInitialized()) return;
    StorePurchaseCoordinator::GetInstance()->startPurchase(*this, *banner->payment);
}

// _is_ui_setup is not cleared, and the old banners stay until both fresh lists are in and the
// routine replaces them.
void ShopFeatureAnController::onPurchaseVerified(ActionVerifyReceipt& action) {
    // Consumed and reported "IAB Success" by the coordinator already.
    StorePurchaseCoordinator::sendPurchaseAttribution(action.ref_price);
    SoundGManager::Play("#sfx_1014");
    if (auto* l = lobby()) l->updateTopBar();
    showLoading();
    askForBothLists();
    closeLoading();
}

// Wires up the scroll view, table and templates only; init still has to supply the shop screen and
// the lobby.
ShopFeatureAnController* ShopFeatureAnController::buildPanel(engine::GameObject* panel) {
    auto* c = panel->addComponent<ShopFeatureAnController>();
    auto* view = buildShopScrollView(panel);
    auto* table = engine::GameObject::create("Table", view->gameObject()->transform())->addComponent<gui::UITable>();
    // One column makes the table stack the rows; banners stand side by side only inside a row's
    // own grid.
    table->columns = 1;
    c->scrollView = engine::Ref<gui::UIScrollView>(view);
    c->uiTable = engine::Ref<gui::UITable>(table);
    c->shopGridPref = buildRowTemplate();
    c->shopNewbieFeaturePref = UI_ShopNewbieFeatureNode::buildTemplate();
    c->shopLimitedFeaturePref = UI_ShopLimitedFeatureNode::buildTemplate();
    return c;
}

// The grid is horizontal, so the banners of one row run from left to right.
std::shared_ptr<engine::PoolTemplate> ShopFeatureAnController::buildRowTemplate() {
    return engine::PoolTemplate::fromFactory("ShopFeatureRow", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("ShopFeatureRow", parent);
        auto* grid = go->addComponent<UIBetterGrid>();
        grid->arrangement = UIBetterGrid::Arrangement::Horizontal;
        return go;
    });
}
