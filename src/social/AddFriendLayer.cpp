/*
 * Asks the player to confirm a friend invitation and leads through what may come before it:
 * raising the friend limit, or buying credit for that. AddFriendFlow makes the decisions: button
 * clicks, popup answers, server replies and payment results are turned into a step there, and
 * apply() carries the step out. A step may open a popup or send an action, whose answer comes back
 * as the next event. init must run before Show, since it supplies the lobby controller, the player
 * and the product. Popups are created on first use, reused after that and despawned by reset.
 */
#include "social/AddFriendLayer.h"

#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/StringFormat.h"
#include "net/ActionBuyProduct.h"
#include "net/ActionInviteFriend.h"
#include "net/InfoController.h"
#include "net/ShopProduct.h"
#include "net/User.h"
#include "net/UserFriend.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISprite.h"
#include "shop/store/BuyQuorvelAndroidPopupController.h"
#include "shell/GA_Contents.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "shell/LobbySceneController.h"
#include "social/FriendConfirmLayerTemplate.h"
#include "social/FriendListRules.h"
#include "social/UI_FriendListNode.h"
#include "ui/BackGroundGManager.h"
#include "ui/GeneralPopupController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"
#include "ui/WidgetHelper.h"
#include "ui/WidgetSet.h"

// Passes the store popup's payment result on to the layer. It holds a Ref and checks it on each
// call, so a result that arrives after the layer is gone is dropped.
struct AddFriendLayer::PaymentAnswer : PaymentCallBack {
    explicit PaymentAnswer(AddFriendLayer* layer) : layer(layer) {}
    engine::Ref<AddFriendLayer> layer;
    void paymentSuccess() override {
        if (auto* l = layer.get()) l->paymentSuccess();
    }
    void paymentFail() override {
        if (auto* l = layer.get()) l->paymentFail();
    }
};

void AddFriendLayer::init(std::shared_ptr<LayerInfo> info) {
    // The cast gives null for a missing info as well as for one of another type. In both cases
    // init logs and stops before it touches the labels or the row.
    layerInfo = std::dynamic_pointer_cast<AddFriendLayerInfo>(info);
    auto* typed = layerInfo.get();
    if (!typed) {
        DebugHelper::LogError("AddFriendLayer: opened without an AddFriendLayerInfo");
        return;
    }
    lobbySceneController = typed->lobbySceneController;
    userFriend = typed->userFriend;
    shopFriendProduct = FriendListRules::friendLimitProduct();
    // Without a player the name is filled in as an empty string, and the layer still opens.
    WidgetSet::setText(descriptionLabel, StringFormat::format(gui::Localization::get("[[common_add_friend]]"),
                                                         userFriend ? userFriend->userName : std::string()));
    WidgetSet::setText(currentFriendLabel, gui::Localization::get("[[common_current_friend_amount]]"));
    WidgetSet::setText(okBtnLabel, gui::Localization::get("[[common_confirm]]"));
    WidgetSet::setText(cancelBtnLabel, gui::Localization::get("[[common_cancel_button]]"));
    auto* store = InfoController::GetInstance();
    // The friend count is taken here and kept for the confirm button, whereas the user's limit is
    // read again at the click.
    totalFriend = FriendListRules::friendCount(store->getInstanceInfo<UserFriendList>().get());
    user = store->getInstanceInfo<User>();
    WidgetSet::setText(currentFriendValueLabel, FriendListRules::spacedAmountText(totalFriend, user ? user->friend_limit : 0));
    // The row of an earlier init goes back to the pool first, or a second one would join it in the
    // container. The reference is emptied at once because the returns below may leave the layer
    // without a row.
    if (auto* old = friendNode.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, old->gameObject());
    friendNode.reset();
    if (!friendNodeTemplate) {
        DebugHelper::LogWarning("AddFriendLayer: no row template; the player's row is not shown");
        return;
    }
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, friendNodeTemplate);
    auto* node = t ? t->gameObject()->getComponent<UI_FriendListNode>() : nullptr;
    if (!node) {
        DebugHelper::LogError("AddFriendLayer: the row template has no UI_FriendListNode");
        return;
    }
    if (auto* c = friendNodeContainer.get()) WidgetHelper::AddChild(c, t->gameObject());
    node->init(userFriend, true, "");
    friendNode = engine::Ref<UI_FriendListNode>(node);
}

// The lobby's option button and bottom bar are switched off while the layer is up, and Hide
// switches them on again. There is no animation to wait for, so OnShowDone follows in the same
// call.
void AddFriendLayer::Show() {
    Layer::Show();
    DebugHelper::Log("child:" + gameObject()->name() + " OnShow");
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::StageMap);
    if (auto* lobby = lobbySceneController.get()) {
        lobby->setTopBarBackBtnEnabled(false, nullptr);
        lobby->setTopBarOptionBtnEnabled(false);
        lobby->setBottomBarEnabled(false);
    }
    Layer::OnShowDone();
}

void AddFriendLayer::Hide() {
    Layer::Hide();
    DebugHelper::Log("child:" + gameObject()->name() + " OnHide");
    if (auto* lobby = lobbySceneController.get()) {
        lobby->setTopBarBackBtnEnabled(false, nullptr);
        lobby->setTopBarOptionBtnEnabled(true);
        lobby->setBottomBarEnabled(true);
    }
    Layer::OnHideDone();
}

// The row and the three popups were spawned for this layer, so they are handed back with it.
// Popups that were never opened are still empty references here.
void AddFriendLayer::reset() {
    WidgetSet::setText(descriptionLabel, "");
    if (auto* node = friendNode.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node->gameObject());
    friendNode.reset();
    PopupGManager::DespawnPopup(_buyFriendLimitPopupController);
    PopupGManager::DespawnPopup(_gobuyQuorvelPopupController);
    PopupGManager::DespawnPopup(_buyCreditAndroidPopupController);
}

void AddFriendLayer::onDespawned() { reset(); }

// Both popup texts and the check of a popup's answer take the price from here, so the player is
// asked for the same amount that is compared with the credit.
int AddFriendLayer::price() const { return FriendListRules::productCredit(shopFriendProduct.get()); }

void AddFriendLayer::onCancelBtnClick() { leave(); }

// The user is read again because the limit may have changed since init, for instance after a
// purchase. Without a user the limit counts as 0.
void AddFriendLayer::onConfirmBtnClick() {
    user = InfoController::GetInstance()->getInstanceInfo<User>();
    apply(AddFriendFlow::onConfirm(totalFriend, user ? user->friend_limit : 0));
}

// The single place where a decision becomes an action. A step added to AddFriendFlow needs a case
// here, since there is no default to catch it.
void AddFriendLayer::apply(AddFriendFlow::Step step) {
    using Step = AddFriendFlow::Step;
    switch (step) {
        case Step::Invite: invite(); break;
        case Step::AskBuyLimit: showBuyFriendLimitPopup(); break;
        case Step::BuyLimit: buyFriendLimit(); break;
        case Step::AskGoBuyPremium: showGoBuyQuorvelPopup(price()); break;
        case Step::OpenStore: openStore(); break;
        case Step::Leave: leave(); break;
        case Step::Nothing: break;
    }
}

// Shows the loading screen and sends the invitation; success comes back through actionSuccess.
// With no player there is nobody to invite, so the layer leaves instead of waiting for an answer.
void AddFriendLayer::invite() {
    if (!userFriend) {
        DebugHelper::LogWarning("AddFriendLayer: no player to invite");
        leave();
        return;
    }
    Loading::Show(false, true, true);
    auto action = std::make_shared<ActionInviteFriend>();
    action->setCallback(engine::Ref<AddFriendLayer>(this));
    action->setParams(userFriend->accountId);
    action->send();
}

void AddFriendLayer::buyFriendLimit() {
    // The product is dereferenced below, so a missing one must end the method here. No action is
    // sent then, and no answer will follow.
    if (!shopFriendProduct) {
        DebugHelper::LogWarning("AddFriendLayer: no friend-limit product; nothing bought");
        return;
    }
    auto action = std::make_shared<ActionBuyProduct>();
    action->setCallback(engine::Ref<AddFriendLayer>(this));
    action->setParams(*shopFriendProduct, 1);
    action->send();
}

void AddFriendLayer::showBuyFriendLimitPopup() {
    // The popup is built once, with its title and callback. If Create gives none, the reference
    // stays empty and the next call tries again.
    if (!_buyFriendLimitPopupController) {
        auto* p = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!p) return;
        p->popupName = PopupName::POPUP_GENERAL_CONFIRM;
        p->popupCallBack = PopupCallBackRef(this);
        p->setTitle(gui::Localization::get("[[popup_title]]"));
        _buyFriendLimitPopupController = engine::Ref<GeneralPopupController>(p);
    }
    // Set on each call, outside the creation block, so a reused popup shows the current price and
    // limit.
    _buyFriendLimitPopupController->setDescription(StringFormat::format(
        gui::Localization::get("[[popup_buy_exceed_fd_limit]]"), price(),
        FriendListRules::productFriendLimit(shopFriendProduct.get())));
    PopupGManager::ShowPopUp(_buyFriendLimitPopupController.get(), true);
}

void AddFriendLayer::showGoBuyQuorvelPopup(int credit) {
    if (!_gobuyQuorvelPopupController) {
        auto* p = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!p) return;
        // The same popup name as the limit popup has, so the name cannot tell the two apart;
        // onPopupBtnClick compares the controllers instead.
        p->popupName = PopupName::POPUP_GENERAL_CONFIRM;
        p->popupCallBack = PopupCallBackRef(this);
        p->setTitle(gui::Localization::get("[[popup_title]]"));
        p->setDescription(StringFormat::format(gui::Localization::get("[[popup_buy_quorvel]]"), credit));
        _gobuyQuorvelPopupController = engine::Ref<GeneralPopupController>(p);
    }
    PopupGManager::ShowPopUp(_gobuyQuorvelPopupController.get(), true);
}

void AddFriendLayer::openStore() {
    if (!_buyCreditAndroidPopupController) {
        // The template is registered before Create asks for the popup by its name.
        BuyQuorvelAndroidPopupController::registerTemplate();
        auto* buy = PopupGManager::Create<BuyQuorvelAndroidPopupController>("BuyQuorvelAndroidPopup");
        if (!buy) {
            DebugHelper::LogError("AddFriendLayer: no \"BuyQuorvelAndroidPopup\" template");
            return;
        }
        buy->popupName = PopupName::POPUP_BUY_QUORVEL_ANDROID;
        buy->popupCallBack = PopupCallBackRef(this);
        // One answer object serves the layer: it is made for the first store popup and used again
        // if another has to be created.
        if (!paymentAnswer_) paymentAnswer_ = std::make_shared<PaymentAnswer>(this);
        buy->paymentCallBack = paymentAnswer_;
        _buyCreditAndroidPopupController = engine::Ref<BuyQuorvelAndroidPopupController>(buy);
    }
    PopupGManager::ShowPopUp(_buyCreditAndroidPopupController.get(), true);
}

void AddFriendLayer::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) {
    using Popup = AddFriendFlow::Popup;
    Popup which = Popup::Other;
    // The popup is recognised by its controller. The null check comes first because popups not yet
    // created are null too: a null sender would otherwise match the first of them and count as
    // that popup.
    if (popupController && popupController == _buyFriendLimitPopupController.get())
        which = Popup::BuyLimit;
    else if (popupController && popupController == _gobuyQuorvelPopupController.get())
        which = Popup::GoBuyPremium;
    else if (popupController && popupController == _buyCreditAndroidPopupController.get())
        which = Popup::Store;
    if (which == Popup::GoBuyPremium && (popupButton == PopupButton::LEFT || popupButton == PopupButton::BACK))
        DebugHelper::Log("OnBuyFriendLimitPopup Not Enough Credit.");
    // Credit is read at the moment of the answer, since it may have changed while the popup was
    // open. Without a user it counts as 0.
    user = InfoController::GetInstance()->getInstanceInfo<User>();
    apply(AddFriendFlow::onPopupAnswer(which, popupButton, user ? user->credit : 0, price()));
}

void AddFriendLayer::actionSuccess(ActionBase& action) {
    switch (action.actionName()) {
        case ActionName::ACTION_BUY_PRODUCT:
            // The top bar is refreshed before the next step runs, as that step may load another
            // scene.
            if (auto* lobby = lobbySceneController.get()) lobby->updateTopBar();
            apply(AddFriendFlow::onLimitBought());
            break;
        case ActionName::ACTION_INVITE_FRIEND: apply(AddFriendFlow::onInvited()); break;
        default: break;
    }
}

// The purchase is reported first and the flow goes on afterwards; a missing analytics manager just
// skips the report.
void AddFriendLayer::paymentSuccess() {
    if (auto* ga = GoogleAnalyticsGManager::GetInstance())
        ga->sendEventTracking(GA_Contents::ACTION_IAP_COMPLETE, GA_Contents::LABEL_ADD_FRIEND_LAYER, "", 0);
    apply(AddFriendFlow::onPaymentSuccess());
}

void AddFriendLayer::paymentFail() { apply(AddFriendFlow::onPaymentFail()); }

// Both ways lead to "DownloadScene". The lobby controller does the loading if there is one;
// otherwise Loading is called directly, so leaving also works without a lobby.
void AddFriendLayer::leave() {
    if (auto* lobby = lobbySceneController.get()) {
        lobby->loadScene("DownloadScene");
        return;
    }
    Loading::LoadScene("DownloadScene", false, true, true, nullptr);
}

std::shared_ptr<engine::PoolTemplate> AddFriendLayer::buildTemplate() {
    // The row template is built once and captured by value, so the layers made by this factory
    // share it and it lives as long as the factory.
    auto rowTemplate = UI_FriendListNode::buildTemplate();
    return engine::PoolTemplate::fromFactory("AddFriendLayer", [rowTemplate](engine::Transform* parent) {
        return buildFriendConfirmLayer<AddFriendLayer>(parent, "AddFriendLayer", rowTemplate);
    });
}
