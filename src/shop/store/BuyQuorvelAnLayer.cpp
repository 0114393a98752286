/*
 * Runs a store page on top of purchase code it inherits. init() takes the typed open info and
 * requests the products, Show() subscribes to the store and builds the cells, and Hide() goes
 * through OnHideDone() to reset(), which undoes both. Cells therefore have to be built again at
 * the next Show().
 */
#include "shop/store/BuyQuorvelAnLayer.h"

#include "foundation/DebugHelper.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIScrollView.h"
#include "platform/services/Browser.h"
#include "shell/AppDelegateGManager.h"
#include "shell/LobbySceneController.h"
#include "shop/store/StorePurchaseCoordinator.h"
#include "shop/store/StoreCellList.h"
#include "ui/BackGroundGManager.h"
#include "ui/UIBetterGrid.h"

bool BuyQuorvelAnLayer::IsInitialized() { return StorePurchaseCoordinator::GetInstance()->classInitialized("BuyQuorvelAnLayer"); }

void BuyQuorvelAnLayer::init(std::shared_ptr<LayerInfo> info) {
    // The cast gives null for a null info as well as for one of another type. Both leave here
    // before the loading cover is shown, so a rejected open cannot leave it up.
    auto typed = std::dynamic_pointer_cast<BuyQuorvelAnLayerInfo>(info);
    if (!typed) {
        DebugHelper::LogError("BuyQuorvelAnLayer.init: the open info is no BuyQuorvelAnLayerInfo");
        return;
    }
    showLoading();
    layerInfo = typed;
    lobbySceneController = typed->lobbySceneController;
    isMyCardAdded = false;
    getPaymentProduct();
}

void BuyQuorvelAnLayer::Show() {
    Layer::Show();
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::StageMap);
    if (auto* lobby = lobbySceneController.get()) {
        engine::Ref<LobbySceneController> l(lobby);
        // The handler holds a Ref and looks the lobby up again at the tap, because the lobby may
        // be gone by then.
        lobby->setTopBarBackBtnEnabled(true, [l] {
            if (auto* c = l.get()) c->onTopBarBackBtnClick();
        });
    }
    if (auto* l = titleLabel.get()) l->setText(LocalizationHelper::GetLocalizedString("[[common_shop_title]]"));
    subscribeStore();
    if (auto* v = scrollView.get()) v->resetPosition();
    if (auto* g = shopGrid.get()) g->Reposition();
    OnShowDone();
    // The cells are built whether or not the class is connected; the flag only tells the builder
    // which case it has.
    updateQuorvelCellList(IsInitialized());
}

void BuyQuorvelAnLayer::Hide() {
    Layer::Hide();
    OnHideDone();
}

// Hide() calls this directly, so the cleanup is finished before the base class handles the end of
// hiding.
void BuyQuorvelAnLayer::OnHideDone() {
    reset();
    Layer::OnHideDone();
}

void BuyQuorvelAnLayer::onDespawned() {
    DebugHelper::Log("BuyQuorvelAnLayer OnDespawned");
    reset();
}

// Both OnHideDone() and onDespawned() come here, so it can run twice for one showing and has to
// bear repetition.
void BuyQuorvelAnLayer::reset() {
    unsubscribeStore();
    removeShopItemNodes();
    isMyCardAdded = false;
}

void BuyQuorvelAnLayer::onMyCardBtnClick() {
    services::Browser::get().openUrl(QB_Setting::MYCARD_URL());
    auto* app = AppDelegateGManager::GetInstance();
    app->updateUserInfo = true;
    app->buyQuorvelAnLayer = engine::Ref<BuyQuorvelAnLayer>(this);
}

std::shared_ptr<engine::PoolTemplate> BuyQuorvelAnLayer::buildTemplate() {
    return engine::PoolTemplate::fromFactory("BuyQuorvelAnLayer", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("BuyQuorvelAnLayer", parent);
        go->addComponent<gui::UIPanel>();
        auto* layer = go->addComponent<BuyQuorvelAnLayer>();
        layer->titleLabel =
            engine::Ref<gui::UILabel>(engine::GameObject::create("Title", go->transform())->addComponent<gui::UILabel>());
        buildStoreCellList(*layer, go);
        return go;
    });
}
