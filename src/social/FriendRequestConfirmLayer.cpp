/*
 * Shows a single friend request and sends the player's answer as a server action. init takes the
 * lobby controller and the player from the layer info, fills the labels and spawns one pooled row.
 * The confirm and cancel handlers send accept or reject with this layer as callback, and the
 * success comes back through actionSuccess, which leaves through returnToRequests; the back button
 * leaves the same way but without a reload. The row belongs to the UI pool, so both init and reset
 * hand it back before letting go of it.
 */
#include "social/FriendRequestConfirmLayer.h"

#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/StringFormat.h"
#include "net/ActionAcceptInvite.h"
#include "net/ActionRejectInvite.h"
#include "net/InfoController.h"
#include "net/User.h"
#include "net/UserFriend.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISprite.h"
#include "shell/LobbySceneController.h"
#include "social/FriendListLayer.h"
#include "social/FriendConfirmLayerTemplate.h"
#include "social/FriendListRules.h"
#include "social/UI_FriendListNode.h"
#include "ui/LayerController.h"
#include "ui/WidgetHelper.h"
#include "ui/WidgetSet.h"

void FriendRequestConfirmLayer::init(std::shared_ptr<LayerInfo> info) {
    // With null info, or info of another type, the cast gives null and the layer keeps whatever it
    // showed before.
    auto* typed = dynamic_cast<FriendRequestConfirmLayerInfo*>(info.get());
    if (!typed) return;
    lobbySceneController = typed->lobbySceneController;
    userFriend = typed->userFriend;
    const std::string name = userFriend ? userFriend->userName : std::string();
    WidgetSet::setText(descriptionLabel, StringFormat::format(gui::Localization::get("[[common_add_friend]]"), name));
    WidgetSet::setText(currentFriendLabel, gui::Localization::get("[[common_current_friend_amount]]"));
    WidgetSet::setText(okBtnLabel, gui::Localization::get("[[common_confirm]]"));
    WidgetSet::setText(cancelBtnLabel, gui::Localization::get("[[common_delete]]"));
    auto* store = InfoController::GetInstance();
    auto user = store->getInstanceInfo<User>();
    // A missing User counts as a limit of 0, so the amount text is still written.
    WidgetSet::setText(currentFriendValueLabel,
                      FriendListRules::spacedAmountText(FriendListRules::friendCount(store->getInstanceInfo<UserFriendList>().get()),
                                                        user ? user->friend_limit : 0));
    // init can run again on a layer that still holds a row; without this the container would
    // gather one more row with each call.
    if (auto* old = friendNode.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, old->gameObject());
    friendNode.reset();
    engine::Transform* t = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, friendNodeTemplate);
    auto* node = t ? t->gameObject()->getComponent<UI_FriendListNode>() : nullptr;
    if (!node) {
        DebugHelper::LogError("FriendRequestConfirmLayer: the row template has no UI_FriendListNode");
        return;
    }
    if (auto* c = friendNodeContainer.get()) WidgetHelper::AddChild(c, t->gameObject());
    // The true hides the row's own button, and the last-active text takes its place; the answer is
    // given with this layer's buttons.
    node->init(userFriend, true, "");
    friendNode = engine::Ref<UI_FriendListNode>(node);
}

void FriendRequestConfirmLayer::Show() {
    AssignTransition(lobbySceneController.get());
    Layer::Show();
    DebugHelper::Log("child:" + gameObject()->name() + " OnShow");
    // The lobby keeps the callback, so it captures a Ref that is checked on each click rather than
    // a bare this.
    engine::Ref<FriendRequestConfirmLayer> self(this);
    if (auto* lobby = lobbySceneController.get())
        lobby->setTopBarBackBtnEnabled(true, [self] {
            if (auto* s = self.get()) s->onTopBarBackBtnClick();
        });
}

void FriendRequestConfirmLayer::Hide() {
    Layer::Hide();
    DebugHelper::Log("child:" + gameObject()->name() + " OnHide");
    if (auto* lobby = lobbySceneController.get()) lobby->setTopBarBackBtnEnabled(false, nullptr);
    Layer::OnHideDone();
}

void FriendRequestConfirmLayer::reset() {
    WidgetSet::setText(descriptionLabel, "");
    if (auto* node = friendNode.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, node->gameObject());
    friendNode.reset();
}

void FriendRequestConfirmLayer::onDespawned() { reset(); }

void FriendRequestConfirmLayer::onConfirmBtnClick() {
    // init may have been given no player, and then there is no account id to answer for.
    if (!userFriend) return;
    auto action = std::make_shared<ActionAcceptInvite>();
    action->setCallback(engine::Ref<FriendRequestConfirmLayer>(this));
    action->setParams(userFriend->accountId);
    action->send();
}

void FriendRequestConfirmLayer::onCancelBtnClick() {
    if (!userFriend) return;
    auto action = std::make_shared<ActionRejectInvite>();
    action->setCallback(engine::Ref<FriendRequestConfirmLayer>(this));
    action->setParams(userFriend->accountId);
    action->send();
}

void FriendRequestConfirmLayer::onTopBarBackBtnClick() { returnToRequests(false); }

void FriendRequestConfirmLayer::actionSuccess(ActionBase& action) {
    // Accept and reject end alike: in both cases the request is dealt with and the list below is
    // out of date.
    if (action.actionName() == ActionName::ACTION_ACCEPT_INVITE || action.actionName() == ActionName::ACTION_REJECT_INVITE)
        returnToRequests(true);
}

void FriendRequestConfirmLayer::returnToRequests(bool reload) {
    auto* lc = LayerController::GetInstance();
    // The friend screen's fields are set before removeLayer, so that they are in place by the time
    // it comes back into view.
    if (auto* below = dynamic_cast<FriendListLayer*>(lc->previousLayer.get())) {
        below->tabIdx = 1;
        // The flag is only ever raised here, so going back without an answer does not cancel a
        // reload that is already due.
        if (reload) below->reloadOnShow = true;
    }
    lc->removeLayer();
}

std::shared_ptr<engine::PoolTemplate> FriendRequestConfirmLayer::buildTemplate(
    std::shared_ptr<engine::PoolTemplate> friendNodeTemplate) {
    // Capturing the shared pointer by value keeps the row template alive for as long as the
    // factory.
    return engine::PoolTemplate::fromFactory("FriendRequestConfirmLayer", [friendNodeTemplate](engine::Transform* parent) {
        return buildFriendConfirmLayer<FriendRequestConfirmLayer>(parent, "FriendRequestConfirmLayer", friendNodeTemplate);
    });
}
