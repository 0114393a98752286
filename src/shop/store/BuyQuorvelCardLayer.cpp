/*
 * Shows one store's products beside a list of payment channels. init() sends the product request,
 * whose answer arrives in actionSuccess(), is stored in InfoController and is read back by
 * updateCellList() to fill the grid. Separately, onToggleValueChange() turns the channel toggle
 * that is on into the channel number. The loading cover raised in init() has to be taken down on
 * each way an answer can end.
 */
#include "shop/store/BuyQuorvelCardLayer.h"

#include <algorithm>

#include "foundation/DebugHelper.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/PoolHelper.h"
#include "net/ActionPaymentProductList.h"
#include "net/ErrorType.h"
#include "net/InfoController.h"
#include "net/ShopPaymentProduct.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UIToggle.h"
#include "shell/LobbySceneController.h"
#include "shop/ShopChannel.h"
#include "shop/ShopPanelParts.h"
#include "shop/store/StoreProductLists.h"
#include "shop/store/UI_ShopItemListNode.h"
#include "ui/BackGroundGManager.h"
#include "ui/LayerController.h"
#include "ui/Loading.h"
#include "ui/SoundGManager.h"
#include "ui/UIBetterGrid.h"

void BuyQuorvelCardLayer::init(std::shared_ptr<LayerInfo> info) {
    // A null info fails this cast just as a wrong type does, and the return comes before the
    // loading cover and the request.
    auto typed = std::dynamic_pointer_cast<BuyQuorvelCardLayerInfo>(info);
    if (!typed) {
        DebugHelper::LogError("BuyQuorvelCardLayer.init: the open info is no BuyQuorvelCardLayerInfo");
        return;
    }
    Loading::Show(false, true, true);
    layerInfo = typed;
    lobbySceneController = typed->lobbySceneController;
    auto action = std::make_shared<ActionPaymentProductList>();
    // The action gets a Ref to this layer as its callback, which brings the answer to
    // actionSuccess().
    action->setCallback(engine::Ref<BuyQuorvelCardLayer>(this));
    // A refused list must not leave the screen covered.
    action->actionFailCallback = [](ActionBase& a, const std::string& code, const std::string& msg) {
        DebugHelper::LogError("BuyQuorvelCardLayer: the product list was refused (" + code + ")");
        Loading::Hide();
        a.ShowError(ErrorType::SKIP, msg, a.shared_from_this());
    };
    action->setParams(2, 1, 0);
    action->send();
}

void BuyQuorvelCardLayer::Show() {
    Layer::Show();
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::StageMap);
    // The handler captures nothing, so it holds no pointer to this screen or the lobby that could
    // dangle while the top bar keeps it.
    if (auto* lobby = lobbySceneController.get())
        lobby->setTopBarBackBtnEnabled(true, [] { LayerController::GetInstance()->removeLayer(); });
    if (auto* l = titleLabel.get()) l->setText(LocalizationHelper::GetLocalizedString("[[common_shop_title]]"));
    if (auto* l = selectChannelLabel.get()) l->setText(LocalizationHelper::GetLocalizedString("[[common_select_mycard_channel]]"));
    OnShowDone();
}

void BuyQuorvelCardLayer::Hide() {
    Layer::Hide();
    OnHideDone();
}

void BuyQuorvelCardLayer::actionSuccess(ActionBase& action) {
    if (action.actionName() == ActionName::ACTION_GET_PAYMENT_PRODUCT) {
        auto products = readStoreProducts(action, "BuyQuorvelCardLayer");
        // An unreadable answer leaves the stored list and the present cells as they were; only the
        // loading cover is removed.
        if (!products) {
            Loading::Hide();
            return;
        }
        // The list has to be stored before updateCellList() runs, since that method takes no
        // argument and reads its products from InfoController.
        InfoController::GetInstance()->setInstanceInfo(std::make_shared<ModelList<ShopPaymentProduct>>(std::move(*products)));
        updateCellList();
        Loading::Hide();
        return;
    }
    if (action.actionName() == ActionName::ACTION_VERIFY_RECEIPT) {
        SoundGManager::Play("#sfx_1014");
        if (auto* l = lobbySceneController.get()) l->updateTopBar();
        Loading::Hide();
    }
}

void BuyQuorvelCardLayer::removeShopItemNodes() { clearStoreGrid(shopGrid.get()); }

// Rebuilds from nothing: old cells go first, then the stored products are filtered, sorted and
// spawned. For example, card-store products with orders 5 and 2 come out as 2, 5, and a product of
// another store with order 1 is left out.
void BuyQuorvelCardLayer::updateCellList() {
    removeShopItemNodes();
    _paymetyList.clear();
    if (auto stored = InfoController::GetInstance()->getInstanceInfo<ModelList<ShopPaymentProduct>>())
        for (const auto& p : *stored) {
            int32_t store = 0;
            // A null entry or a store id that is no number is skipped. The null test here is also
            // what lets the sort and the cell loop dereference each entry unchecked.
            if (p && ObjectExtensions::tryParseInt32(p->payment_store_id, store) && store == kCardStoreId) _paymetyList.push_back(p);
        }
    // The sort is stable, so products with an equal order keep the sequence in which they were
    // stored.
    std::stable_sort(_paymetyList.begin(), _paymetyList.end(), [](const auto& a, const auto& b) { return a->order < b->order; });
    UIBetterGrid* grid = shopGrid.get();
    // Without a grid or cell template the filtered list is still filled, but no cells are made.
    if (!grid || !shopItemCellPref) return;
    engine::Ref<BuyQuorvelCardLayer> self(this);
    for (const auto& product : _paymetyList) {
        engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, shopItemCellPref, grid->transform());
        auto* cell = t ? t->gameObject()->getComponent<UI_ShopItemListNode>() : nullptr;
        // A spawned object without the node component goes back to the pool, and building ends
        // there.
        if (!cell) {
            if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
            return;
        }
        // No store details are passed, so the cell's price label stays empty.
        cell->init(product, nullptr, std::nullopt);
        if (auto* drag = cell->dragScrollView.get()) drag->scrollView = scrollView;
        engine::Ref<UI_ShopItemListNode> cellRef(cell);
        // The delegate holds Refs because it may outlive the layer or the cell. Only the layer is
        // checked, so onBuyBtnClick() has to accept a null cell.
        auto click = gui::EventDelegate([self, cellRef] {
            if (auto* s = self.get()) s->onBuyBtnClick(cellRef.get());
        });
        if (auto* b = cell->productBtn.get()) gui::EventDelegate::set(b->onClick, click);
        if (auto* b = cell->buyBtn.get()) gui::EventDelegate::set(b->onClick, click);
        grid->AddChild(t);
    }
    if (auto* v = scrollView.get()) v->resetPosition();
    grid->Reposition();
}

// What a buy button should do is not defined: nothing.
void BuyQuorvelCardLayer::onBuyBtnClick(UI_ShopItemListNode*) {}

// The first toggle that is on decides, and later ones are not looked at. Its name is compared up
// to the first space: "GooglePlay wallet" gives "GooglePlay" and channel 1, while
// "GooglePlayStore" matches neither word and leaves 0. With no toggle on, the channel is 0 as
// well.
void BuyQuorvelCardLayer::onToggleValueChange() {
    channel = 0;
    UIBetterGrid* grid = payChannelGrid.get();
    if (!grid) return;
    for (engine::Transform* child : grid->GetChildList()) {
        auto* toggle = child->gameObject()->getComponent<gui::UIToggle>();
        if (!toggle || !toggle->value()) continue;
        const std::string& name = child->gameObject()->name();
        // For a name without a space, find() returns npos and substr() then yields the whole name,
        // so "MyCard" matches.
        const std::string first = name.substr(0, name.find(' '));
        if (first == "GooglePlay")
            channel = static_cast<int32_t>(ShopChannel::shopChannelType::GooglePlay);
        else if (first == "MyCard")
            channel = static_cast<int32_t>(ShopChannel::shopChannelType::MyCard);
        return;
    }
}

// The factory wires every reference the layer uses for its view. The channel grid starts without
// toggles, so the channel stays 0 until some are added to it.
std::shared_ptr<engine::PoolTemplate> BuyQuorvelCardLayer::buildTemplate() {
    return engine::PoolTemplate::fromFactory("BuyQuorvelCardLayer", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("BuyQuorvelCardLayer", parent);
        go->addComponent<gui::UIPanel>();
        auto* layer = go->addComponent<BuyQuorvelCardLayer>();
        layer->titleLabel =
            engine::Ref<gui::UILabel>(engine::GameObject::create("Title", go->transform())->addComponent<gui::UILabel>());
        layer->selectChannelLabel =
            engine::Ref<gui::UILabel>(engine::GameObject::create("SelectChannel", go->transform())->addComponent<gui::UILabel>());
        auto* view = buildShopScrollView(go);
        auto* grid = engine::GameObject::create("Grid", view->gameObject()->transform())->addComponent<UIBetterGrid>();
        grid->arrangement = UIBetterGrid::Arrangement::Vertical;
        layer->scrollView = engine::Ref<gui::UIScrollView>(view);
        layer->shopGrid = engine::Ref<UIBetterGrid>(grid);
        layer->shopItemCellPref = UI_ShopItemListNode::buildTemplate();
        layer->payChannelGrid = engine::Ref<UIBetterGrid>(
            engine::GameObject::create("PayChannelGrid", go->transform())->addComponent<UIBetterGrid>());
        return go;
    });
}
