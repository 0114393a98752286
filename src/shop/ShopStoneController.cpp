/*
 * Lists the stone products in a grid and buys the one the player taps and confirms. buildPanel
 * sets up the grid, the scroll view and the cell template that the list needs. init requests the
 * products, and the reply passes through actionSuccess to buildList, which makes the cells. A tap
 * remembers its cell, has ShopManager check the balance and opens this controller's own
 * confirmation; RIGHT sends the purchase, whose reply ends in the shared success popup.
 */
#include "shop/ShopStoneController.h"

#include <optional>
#include <utility>
#include <vector>

#include "foundation/DebugHelper.h"
#include "foundation/Item.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/StringFormat.h"
#include "net/ActionBuyProduct.h"
#include "net/ActionGetShopProductList.h"
#include "net/Reward.h"
#include "net/ShopProduct.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "shell/LobbySceneController.h"
#include "shop/Shop2Layer.h"
#include "shop/ShopManager.h"
#include "shop/ShopPanelParts.h"
#include "shop/UI_ShopStoneNode.h"
#include "ui/GeneralPopupController.h"
#include "ui/PopupGManager.h"
#include "ui/SoundGManager.h"
#include "ui/UIBetterGrid.h"

void ShopStoneController::init(Shop2Layer* shop2Layer, LobbySceneController* lobbySceneController) {
    _shop2Layer = engine::Ref<Shop2Layer>(shop2Layer);
    _lobbySceneController = engine::Ref<LobbySceneController>(lobbySceneController);
    // The layer and the lobby are renewed on every call, but the list is requested only until one
    // has been read. A reply that could not be read leaves the flag unset, so the next init asks
    // again.
    if (_is_ui_setup) return;
    auto action = std::make_shared<ActionGetShopProductList>();
    action->setCallback(engine::Ref<ShopStoneController>(this));
    action->setParams(static_cast<int32_t>(ShopProductType::Stone));
    action->send();
}

GeneralPopupController* ShopStoneController::buyStonePopupController() const { return _buyStonePopupController.get(); }

void ShopStoneController::buildList(const Value& rawList) {
    // One malformed entry refuses the whole list, as the records do.
    std::vector<std::shared_ptr<ShopProduct>> products;
    // All products are read before the first cell is made, so a bad entry leaves the grid as it
    // was and not half filled.
    try {
        for (const auto& e : rawList) {
            auto p = std::make_shared<ShopProduct>();
            p->productDict = std::make_shared<Value>(e);
            p->init(false);
            products.push_back(std::move(p));
        }
    } catch (const std::exception& ex) {
        DebugHelper::LogError(std::string("ShopStoneController: the stone list could not be read: ") + ex.what());
        return;
    }
    _is_ui_setup = true;
    UIBetterGrid* grid = shopGrid.get();
    int idx = 1;
    engine::Ref<ShopStoneController> self(this);
    for (const auto& product : products) {
        // Stays empty when the reward cannot be read. That product is logged and skipped while the
        // others still get their cells, unlike a malformed entry above.
        std::optional<std::vector<std::pair<std::shared_ptr<Item>, int32_t>>> items;
        try {
            Reward(product->rewardDict).TryGetItem(items);
        } catch (const std::exception& ex) {
            DebugHelper::LogError("ShopStoneController: the reward of product " + product->product_ID +
                                  " could not be read: " + ex.what());
        }
        if (!items || items->empty()) continue;  // nothing to show, nothing to tap
        // One cell per item, each given the same product. A product whose reward holds two items
        // fills two cells, and confirming either one buys the whole product.
        for (const auto& [item, qty] : *items) {
            engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, shopStobeCellPref,
                                                          grid ? grid->transform() : transform());
            auto* cell = t ? t->gameObject()->getComponent<UI_ShopStoneNode>() : nullptr;
            if (!cell) {
                DebugHelper::LogError("ShopStoneController: no stone cell template");
                return;
            }
            if (grid) grid->AddChild(t);
            cell->init(item, qty, idx, product);
            if (auto* b = cell->button.get()) {
                // The handler holds references to the controller and the cell rather than plain
                // pointers. A click after either is gone finds null and does nothing.
                engine::Ref<UI_ShopStoneNode> c(cell);
                gui::EventDelegate::set(b->onClick, gui::EventDelegate([self, c] {
                                            if (auto* s = self.get()) s->onBuyBtnClick(c.get());
                                        }));
            }
            ++idx;
        }
        // Checked after each product, not each item. With one item per product the cells are
        // numbered 1, 2, 3, 4 and then 1 again, matching the four columns of the grid.
        if (idx >= 5) idx = 1;
    }
    if (grid) grid->Reposition();
    if (auto* view = scrollView.get()) view->resetPosition();
}

void ShopStoneController::onBuyBtnClick(UI_ShopStoneNode* cell) {
    if (!cell) return;
    // Remembered because the popup's answer carries only a button; onPopupBtnClick takes the
    // product from this cell.
    _ui_shopStoneNode = engine::Ref<UI_ShopStoneNode>(cell);
    ShopManager* shop = ShopManager::GetInstance();
    if (!shop) return;
    LobbySceneController* lobby = _lobbySceneController.get();
    const bool credit = cell->priceType == 1;
    // Price type 1 is paid in credit and any other type in coins. When the player is short,
    // ShopManager has already shown its own popup, so there is nothing more to do here.
    if (credit ? !shop->checkUserCredit(cell->price, lobby) : !shop->checkUserCoin(cell->price, lobby)) return;
    if (!_buyStonePopupController) {
        PopupGManager::registerPopupTemplate("GeneralPopup", &GeneralPopupController::buildTemplate);
        auto* popup = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!popup) {
            DebugHelper::LogError("ShopStoneController: no \"GeneralPopup\" template");
            return;
        }
        // Name, callback and title are set only when the popup is made. The description below is
        // set on every tap, because a kept popup would still show the previous stone.
        popup->popupName = PopupName::POPUP_GENERAL_CONFIRM;
        popup->popupCallBack = PopupCallBackRef(this);
        popup->setTitle(LocalizationHelper::GetLocalizedString("[[popup_title]]"));
        _buyStonePopupController = engine::Ref<GeneralPopupController>(popup);
    }
    const char* key = credit ? "[[popup_credit_buy_stone_confirm]]" : "[[popup_coin_buy_stone_confirm]]";
    const std::string name = cell->stoneNameLabel ? cell->stoneNameLabel->text() : "";
    // {0} is the price, {1} the number of stones and {2} the name as the cell displays it.
    _buyStonePopupController->setDescription(
        StringFormat::format(LocalizationHelper::GetLocalizedString(key), cell->price, cell->stoneCount, name));
    PopupGManager::ShowPopUp(_buyStonePopupController.get(), true);
}

void ShopStoneController::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) {
    // Acts only on the popup this controller made, so an answer from any other popup cannot
    // trigger a purchase.
    if (!popupController || popupController != _buyStonePopupController.get()) return;
    UI_ShopStoneNode* cell = _ui_shopStoneNode.get();
    // If the cell has gone or has no product, RIGHT sends nothing, but the popup is still closed
    // below.
    if (popupButton == PopupButton::RIGHT && cell && cell->shopProduct) {
        auto action = std::make_shared<ActionBuyProduct>();
        action->setCallback(engine::Ref<ShopStoneController>(this));
        action->setParams(*cell->shopProduct, 1);
        action->send();
    }
    PopupGManager::DespawnPopup(_buyStonePopupController);
}

// Both requests report here and are told apart by action name: the product list fills the grid,
// and a purchase gives the sound, the new balance and the success popup.
void ShopStoneController::actionSuccess(ActionBase& action) {
    if (action.actionName() == ActionName::ACTION_GET_SHOP_PRODUCT) {
        auto* list = dynamic_cast<ActionGetShopProductList*>(&action);
        if (!list || !list->shopProductList) {
            DebugHelper::LogError("ShopStoneController: the stone list reply holds no \"sp\" list");
            return;
        }
        buildList(*list->shopProductList);
        return;
    }
    if (action.actionName() != ActionName::ACTION_BUY_PRODUCT) return;
    showShopPurchaseDone(_lobbySceneController.get());
}

ShopStoneController* ShopStoneController::buildPanel(engine::GameObject* panel) {
    auto* c = panel->addComponent<ShopStoneController>();
    auto* view = buildShopScrollView(panel);
    auto* scroll = view->gameObject();
    auto* grid = engine::GameObject::create("Grid", scroll->transform())->addComponent<UIBetterGrid>();
    grid->arrangement = UIBetterGrid::Arrangement::Horizontal;
    // Four cells of 220 take 880, which fits the 900 wide clip area of the scroll view. A wider
    // cell or a fifth column would be cut off at the edge.
    grid->maxPerLine = 4;
    grid->cellWidth = 220;
    grid->cellHeight = 260;
    c->scrollView = engine::Ref<gui::UIScrollView>(view);
    c->shopGrid = engine::Ref<UIBetterGrid>(grid);
    c->shopStobeCellPref = UI_ShopStoneNode::buildTemplate();
    return c;
}
