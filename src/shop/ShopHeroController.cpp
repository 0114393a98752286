/*
 * Fetches the hero offers, lays them out as banners and sells the one the player picks. Enabling
 * the tab requests the list; actionSuccess parses and sorts the reply into products_, and
 * setupRoutine turns that into pooled banners and rows, then starts the countdown. When the
 * countdown passes endTime it requests the list again, which closes the loop. A purchase goes from
 * onBuyBtnClick through the popup to onPopupBtnClick, with _selectedShopProduct carrying the
 * choice between them. _is_ui_setup is true only once a layout has been completed and not yet
 * cleared.
 */
#include "shop/ShopHeroController.h"

#include <algorithm>

#include "foundation/DateTimeHelper.h"
#include "foundation/DebugHelper.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/StringFormat.h"
#include "net/ActionBuyProduct.h"
#include "net/ActionGetShopProductList.h"
#include "net/ShopProduct.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UITable.h"
#include "platform/gui/UITexture.h"
#include "shell/LobbySceneController.h"
#include "shop/Shop2Layer.h"
#include "shop/ShopManager.h"
#include "shop/ShopPanelParts.h"
#include "shop/UI_ShopHeroNode.h"
#include "ui/GeneralPopupController.h"
#include "ui/PopupGManager.h"
#include "ui/SoundGManager.h"
#include "ui/UIBetterGrid.h"

void ShopHeroController::init(Shop2Layer* shop2Layer, LobbySceneController* lobbySceneController) {
    _shop2Layer = engine::Ref<Shop2Layer>(shop2Layer);
    _lobbySceneController = engine::Ref<LobbySceneController>(lobbySceneController);
}

// Starting and stopping both go through here, since a routine has to be stopped on the component
// that runs it. Call init before the tab first becomes active, so that the host does not change in
// between.
engine::Component* ShopHeroController::routineHost() {
    if (Shop2Layer* shop = _shop2Layer.get()) return shop;
    return this;
}

// onDisable resets _is_ui_setup, so coming back to the tab normally asks for a new list. The other
// branch serves an enable while the layout still stands, where only the countdown has to be
// restarted.
void ShopHeroController::onEnable() {
    if (!_is_ui_setup) requestList();
    else startCountdown();
}

void ShopHeroController::onDisable() {
    if (_buyPopupController) PopupGManager::DespawnPopup(_buyPopupController);
    // The countdown is this tab's: it does not outlive the tab's list.
    if (engine::Component* host = routineHost()) {
        // Both routines stop before the list is cleared. A set-up still waiting for its next frame
        // would otherwise set _is_ui_setup again over an empty list, and the next onEnable would
        // not request anything.
        host->stopRoutine(kCountdownRoutine);
        host->stopRoutine(kSetupRoutine);
    }
    clearList();
}

void ShopHeroController::requestList() {
    auto action = std::make_shared<ActionGetShopProductList>();
    action->setCallback(engine::Ref<ShopHeroController>(this));
    action->setParams(static_cast<int32_t>(ShopProductType::Hero));
    action->send();
}

void ShopHeroController::onGetShopProduct() {
    if (QB_Setting::SHOW_DEBUG_LOG) requestList();
}

// Gives the banners back before the rows, because the banners are children of the rows. products_
// and endTime are left alone: setupRoutine calls this first and then builds from products_.
void ShopHeroController::clearList() {
    for (auto& banner : _shopHeroNodeList)
        if (auto* b = banner.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, b->gameObject());
    for (auto& row : _gridList)
        if (auto* r = row.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, r->gameObject());
    _shopHeroNodeList.clear();
    _gridList.clear();
    if (auto* t = uiTable.get()) t->reposition();
    if (auto* v = scrollView.get()) v->resetPosition();
    _is_ui_setup = false;
}

// For 90061 seconds, clock is 3661, which gives h = 1, m = 1, s = 1 and the text "1:01:01". The
// format is chosen by remaining and not by h, so 86465 seconds show as "0:01:05", while 3599
// seconds show as "59:59".
std::string ShopHeroController::countdownText(int64_t remaining) {
    const int64_t clock = remaining % 86400;  // the clock time of 1970-01-01 + remaining
    const int64_t h = clock / 3600, m = clock % 3600 / 60, s = clock % 60;
    return remaining / 3600 > 0 ? StringFormat::format("{0}:{1:D2}:{2:D2}", h, m, s)
                                : StringFormat::format("{0:D2}:{1:D2}", m, s);
}

void ShopHeroController::startCountdown() {
    engine::Component* host = routineHost();
    if (!host) return;
    // Stopping comes before the end test, so an offer that is already over also leaves no earlier
    // countdown running.
    host->stopRoutine(kCountdownRoutine);
    // An offer already over at reply time would ask for the same list again at once.
    if (endTime <= DateTimeHelper::getCurrentTimeStamp(true, true)) return;
    host->startRoutine(kCountdownRoutine, countdownRoutine(engine::Ref<ShopHeroController>(this)));
}

// Updates the label once a frame. The tab is looked up again on every pass, because it may have
// gone away during the wait.
engine::Routine ShopHeroController::countdownRoutine(engine::Ref<ShopHeroController> self) {
    for (;;) {
        ShopHeroController* tab = self.get();
        if (!tab) co_return;
        const int64_t remaining = tab->endTime - DateTimeHelper::getCurrentTimeStamp(true, true);
        // At exactly 0 the label still shows "00:00"; the new request goes out once the end has
        // been passed.
        if (remaining < 0) {
            // Dropping the choice keeps a confirmation that is still open from buying out of the
            // ended offer: onPopupBtnClick sends nothing without a selected product.
            tab->_selectedShopProduct = nullptr;
            tab->requestList();
            // This countdown ends here; the set-up that follows the new reply starts the next one.
            co_return;
        }
        if (auto* l = tab->timerLabel.get()) l->setText(countdownText(remaining));
        co_await engine::WaitForEndOfFrame();
    }
}

engine::Routine ShopHeroController::setupRoutine(engine::Ref<ShopHeroController> self) {
    ShopHeroController* tab = self.get();
    if (!tab) co_return;
    // Removes the previous layout, so a refreshed list replaces the old banners instead of being
    // added to them. It also keeps _is_ui_setup false until the end of this routine.
    tab->clearList();
    UIBetterGrid* row = nullptr;
    gui::UITable* table = tab->uiTable.get();
    for (const auto& product : tab->products_) {
        // The banner is spawned under the tab at first, because its row may not exist yet and a
        // new row takes its cell size from this banner's picture.
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, tab->shopHeroNodePref, tab->transform());
        auto* banner = t ? t->gameObject()->getComponent<UI_ShopHeroNode>() : nullptr;
        if (!banner) {
            DebugHelper::LogError("ShopHeroController: no banner template");
            // Leaving early keeps _is_ui_setup false, so the next onEnable asks for the list
            // again.
            co_return;
        }
        banner->init(product);
        tab->_shopHeroNodeList.emplace_back(banner);
        if (auto* trigger = banner->eventTrigger.get()) {
            engine::Ref<UI_ShopHeroNode> b(banner);
            // Banners come from a pool and can be used again, so the handler is set rather than
            // added to those of an earlier use.
            gui::EventDelegate::set(trigger->onClick, gui::EventDelegate([self, b] {
                                        if (auto* s = self.get()) s->onBuyBtnClick(b.get());
                                    }));
        }
        if (auto* drag = banner->drawScrollView.get()) drag->scrollView = tab->scrollView;
        const int column = product->column();
        // A new row starts for the first banner, when the column count changes and when the row is
        // full. Products with columns 2, 2, 2, 1 give three rows: two banners, then one that
        // leaves its second cell empty, then a row of one.
        if (!row || row->maxPerLine != column || static_cast<int>(row->GetChildList().size()) >= column) {
            engine::Transform* rt = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, tab->shopGridPref,
                                                           table ? table->transform() : tab->transform());
            row = rt ? rt->gameObject()->getComponent<UIBetterGrid>() : nullptr;
            if (!row) {
                DebugHelper::LogError("ShopHeroController: no row template");
                co_return;
            }
            row->maxPerLine = column;
            // The first banner sets the cell size for the whole row, so banners that share a row
            // should have pictures of the same size.
            if (auto* pic = banner->bannerTexture.get()) {
                row->cellWidth = static_cast<float>(pic->width());
                row->cellHeight = static_cast<float>(pic->height());
            }
            tab->_gridList.emplace_back(row);
        }
        // Moves the banner from the tab into its row before the grid places it.
        t->setParent(row->transform());
        row->AddChild(t);
        row->Reposition();
    }
    if (auto* panel = table ? gui::UIPanel::find(table->transform()) : nullptr) panel->refresh();
    co_await engine::NextFrame();
    // The tab may have been destroyed during the waited frame, so the pointer from before the wait
    // must not be used again.
    tab = self.get();
    if (!tab) co_return;
    if (auto* t = tab->uiTable.get()) t->reposition();
    if (auto* v = tab->scrollView.get()) v->resetPosition();
    tab->startCountdown();
    tab->_is_ui_setup = true;
}

// Remembers the product, checks that the player can pay for it, then asks for confirmation. When
// the check fails, no popup is shown.
void ShopHeroController::onBuyBtnClick(UI_ShopHeroNode* banner) {
    if (!banner || !banner->shopProduct) return;
    _selectedShopProduct = banner->shopProduct;
    ShopManager* shop = ShopManager::GetInstance();
    if (!shop) return;
    LobbySceneController* lobby = _lobbySceneController.get();
    int32_t price = 0;
    switch (_selectedShopProduct->popupType) {
        case ShopProductPopupType::Coin:
            price = _selectedShopProduct->coin();
            if (!shop->checkUserCoin(price, lobby)) return;
            break;
        case ShopProductPopupType::Credit:
            price = _selectedShopProduct->credit();
            if (!shop->checkUserCredit(price, lobby)) return;
            break;
        default: return;  // item-priced and free products are not sold here
    }
    if (!_buyPopupController) {
        PopupGManager::registerPopupTemplate("GeneralPopup", &GeneralPopupController::buildTemplate);
        auto* popup = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!popup) {
            DebugHelper::LogError("ShopHeroController: no \"GeneralPopup\" template");
            return;
        }
        popup->popupName = PopupName::POPUP_GENERAL_CONFIRM;
        popup->popupCallBack = PopupCallBackRef(this);
        _buyPopupController = engine::Ref<GeneralPopupController>(popup);
    }
    // The popup is kept between purchases, so its texts are written on every click; otherwise it
    // would still name the previous product and price.
    _buyPopupController->setTitle(LocalizationHelper::GetLocalizedString("[[popup_title]]"));
    _buyPopupController->setDescription(
        StringFormat::format(LocalizationHelper::GetLocalizedString("[[popup_buy_giftpack]]"), price,
                             LocalizationHelper::GetLocalizedString(_selectedShopProduct->name)));
    PopupGManager::ShowPopUp(_buyPopupController.get(), true);
}

void ShopHeroController::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) {
    // Without the null test, a null argument would match while no popup is held.
    if (!popupController || popupController != _buyPopupController.get()) return;
    // The popup stays with the tab for the next purchase.
    if (popupButton != PopupButton::RIGHT || !_selectedShopProduct) return;
    auto action = std::make_shared<ActionBuyProduct>();
    action->setCallback(engine::Ref<ShopHeroController>(this));
    action->setParams(*_selectedShopProduct, 1);
    action->send();
}

// Handles the replies to both requests. The list is read into a local vector first, so an entry
// that throws leaves products_ and endTime as they were.
void ShopHeroController::actionSuccess(ActionBase& action) {
    if (action.actionName() == ActionName::ACTION_GET_SHOP_PRODUCT) {
        auto* list = dynamic_cast<ActionGetShopProductList*>(&action);
        if (!list || !list->shopProductList || !list->shopProductList->is_array()) {
            DebugHelper::LogError("ShopHeroController: the hero list reply holds no \"sp\" list");
            return;
        }
        std::vector<std::shared_ptr<ShopProduct>> products;
        try {
            for (const auto& e : *list->shopProductList) {
                auto p = std::make_shared<ShopProduct>();
                // Each product gets its own copy of its entry and does not depend on the reply
                // staying alive.
                p->productDict = std::make_shared<Value>(e);
                p->init(false);
                products.push_back(std::move(p));
            }
        } catch (const std::exception& ex) {
            DebugHelper::LogError(std::string("ShopHeroController: the hero list could not be read: ") + ex.what());
            return;
        }
        if (products.empty()) {
            // With 0 as the end, a later startCountdown returns at once.
            endTime = 0;
            return;  // no banner, no countdown
        }
        // The end time is taken from the first entry as the server sent it. After the sort, the
        // front may be a different product.
        endTime = products.front()->refresh_ts;
        // Equal orders keep the reply's order.
        std::stable_sort(products.begin(), products.end(),
                         [](const auto& a, const auto& b) { return a->order < b->order; });
        // Stored before the routine starts, because setupRoutine reads products_.
        products_ = std::move(products);
        if (engine::Component* host = routineHost())
            host->startRoutine(kSetupRoutine, setupRoutine(engine::Ref<ShopHeroController>(this)));
        return;
    }
    if (action.actionName() != ActionName::ACTION_BUY_PRODUCT) return;
    showShopPurchaseDone(_lobbySceneController.get());
}

ShopHeroController* ShopHeroController::buildPanel(engine::GameObject* panel) {
    auto* c = panel->addComponent<ShopHeroController>();
    auto* view = buildShopScrollView(panel);
    auto* scroll = view->gameObject();
    auto* table = engine::GameObject::create("Table", scroll->transform())->addComponent<gui::UITable>();
    // One column puts the rows below one another; the banners inside a row are placed by the row's
    // own grid.
    table->columns = 1;
    c->scrollView = engine::Ref<gui::UIScrollView>(view);
    c->uiTable = engine::Ref<gui::UITable>(table);
    c->timerLabel = engine::Ref<gui::UILabel>(
        engine::GameObject::create("Timer", panel->transform())->addComponent<gui::UILabel>());
    c->shopGridPref = buildRowTemplate();
    c->shopHeroNodePref = UI_ShopHeroNode::buildTemplate();
    return c;
}

// The factory leaves the cells per line and the cell size open, since setupRoutine can know them
// only once it has a banner.
std::shared_ptr<engine::PoolTemplate> ShopHeroController::buildRowTemplate() {
    return engine::PoolTemplate::fromFactory("ShopHeroRow", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("ShopHeroRow", parent);
        auto* grid = go->addComponent<UIBetterGrid>();
        grid->arrangement = UIBetterGrid::Arrangement::Horizontal;
        return go;
    });
}
