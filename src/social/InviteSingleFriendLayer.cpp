/*
 * Fills a confirmation screen for one player and sends that player an invitation. The template's
 * factory builds the widgets and connects both buttons, init writes the info object's data into
 * the labels, and Show takes over the lobby's back button. Confirming sends an ActionInviteFriend
 * with the layer as its callback, and the screen stays up until the reply. That reply, the cancel
 * button and the back button all leave through onTopBarBackBtnClick.
 */
#include "social/InviteSingleFriendLayer.h"

#include "foundation/DebugHelper.h"
#include "foundation/StringFormat.h"
#include "net/ActionInviteFriend.h"
#include "net/InfoController.h"
#include "net/User.h"
#include "net/UserFriend.h"
#include "net/UserHero.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITexture.h"
#include "shell/LobbySceneController.h"
#include "social/FriendListRules.h"
#include "social/FriendRowParts.h"
#include "ui/BackGroundGManager.h"
#include "ui/LayerController.h"
#include "ui/WidgetSet.h"

void InviteSingleFriendLayer::init(std::shared_ptr<LayerInfo> info) {
    // A null info and one of another type both give null here, and the layer then keeps its old
    // content.
    auto* typed = dynamic_cast<InviteSingleFriendLayerInfo*>(info.get());
    if (!typed) return;
    lobbySceneController = typed->lobbySceneController;
    userFriend = typed->userFriend;
    auto* store = InfoController::GetInstance();
    auto user = store->getInstanceInfo<User>();
    // The limit is display text here: OnOkBtnClick sends without comparing the two numbers. A
    // missing User shows a limit of 0.
    WidgetSet::setText(friendCountLabel, FriendListRules::amountText(FriendListRules::friendCount(store->getInstanceInfo<UserFriendList>().get()),
                                                                user ? user->friend_limit : 0));
    const UserFriend* f = userFriend.get();
    const UserHero* hero = FriendRowParts::shownHero(f);
    // Without a player these four labels keep the text they had, while the leader level, the
    // captions and the icon below are still set.
    if (f) {
        WidgetSet::setText(lastLoginLabel, FriendRowParts::lastActiveText(*f));
        WidgetSet::setText(userNameLabel, f->userName);
        WidgetSet::setText(userLvLabel, "Lv" + std::to_string(f->userLevel));
        WidgetSet::setText(descLabel, StringFormat::format(gui::Localization::get("[[common_confirm_add_friend]]"), f->userName));
    }
    // Written even without a hero, so a level left from an earlier player is cleared.
    WidgetSet::setText(leaderLvLabel, hero ? std::to_string(hero->level) : std::string());
    WidgetSet::setText(titleLabel, gui::Localization::get("[[common_current_friend_amount]]"));
    WidgetSet::setText(okBtnLabel, gui::Localization::get("[[common_confirm]]"));
    WidgetSet::setText(cancelBtnLabel, gui::Localization::get("[[common_cancel_button]]"));
    FriendRowParts::showIcon(userIcon.get(), hero);
}

void InviteSingleFriendLayer::Show() {
    AssignTransition(lobbySceneController.get());
    Layer::Show();
    DebugHelper::Log("child:" + gameObject()->name() + " OnShow");
    if (auto* bg = BackGroundGManager::GetInstance()) bg->changeBackground(BGTag::StageMap);
    // The lobby stores the callback, so it holds a Ref and tests it on each press; with no layer
    // behind it a press does nothing.
    engine::Ref<InviteSingleFriendLayer> self(this);
    if (auto* lobby = lobbySceneController.get())
        lobby->setTopBarBackBtnEnabled(true, [self] {
            if (auto* s = self.get()) s->onTopBarBackBtnClick();
        });
}

void InviteSingleFriendLayer::Hide() {
    Layer::Hide();
    DebugHelper::Log("child:" + gameObject()->name() + " OnHide");
}

void InviteSingleFriendLayer::OnOkBtnClick() {
    // Without a player nothing is sent and the screen stays open.
    if (!userFriend) return;
    auto action = std::make_shared<ActionInviteFriend>();
    action->setCallback(engine::Ref<InviteSingleFriendLayer>(this));
    action->setParams(userFriend->accountId);
    action->send();
}

void InviteSingleFriendLayer::OnCancelBtnClick() { onTopBarBackBtnClick(); }

void InviteSingleFriendLayer::onTopBarBackBtnClick() {
    DebugHelper::Log("onTopBarBackBtnClick");
    // No layer is named in the call, so this relies on the controller removing the one on display.
    LayerController::GetInstance()->removeLayer();
}

void InviteSingleFriendLayer::actionSuccess(ActionBase& action) {
    // Replies to other actions leave the screen open.
    if (action.actionName() == ActionName::ACTION_INVITE_FRIEND) onTopBarBackBtnClick();
}

std::shared_ptr<engine::PoolTemplate> InviteSingleFriendLayer::buildTemplate() {
    return engine::PoolTemplate::fromFactory("InviteSingleFriendLayer", [](engine::Transform* parent) {
        auto* go = engine::GameObject::create("InviteSingleFriendLayer", parent);
        go->addComponent<gui::UIPanel>();
        auto* layer = go->addComponent<InviteSingleFriendLayer>();
        auto make = [](engine::GameObject* under, const char* name) { return engine::GameObject::create(name, under->transform()); };
        auto label = [&](engine::GameObject* under, const char* name) {
            return engine::Ref<gui::UILabel>(make(under, name)->addComponent<gui::UILabel>());
        };
        layer->friendCountLabel = label(go, "FriendCount");
        layer->titleLabel = label(go, "Title");
        layer->userNameLabel = label(go, "UserName");
        layer->userLvLabel = label(go, "UserLv");
        layer->lastLoginLabel = label(go, "LastLogin");
        layer->descLabel = label(go, "Description");
        auto* icon = make(go, "UserIcon");
        layer->userIcon = engine::Ref<gui::UITexture>(icon->addComponent<gui::UITexture>());
        // Placed under the icon's object, not the root, so the level moves with the icon.
        layer->leaderLvLabel = label(icon, "LeaderLv");
        engine::Ref<InviteSingleFriendLayer> self(layer);
        // The click closure copies self and the member pointer, because this helper's own locals
        // are gone by the time a click arrives. The caption is a reference to a field of the
        // layer, which lets init set the button text later.
        auto button = [&](const char* name, void (InviteSingleFriendLayer::*handler)(), engine::Ref<gui::UILabel>& caption) {
            auto* b = make(go, name);
            b->addComponent<gui::UISprite>();
            gui::EventDelegate::add(b->addComponent<gui::UIButton>()->onClick, gui::EventDelegate([self, handler] {
                                        if (auto* s = self.get()) (s->*handler)();
                                    }));
            caption = label(b, "Label");
        };
        button("OkButton", &InviteSingleFriendLayer::OnOkBtnClick, layer->okBtnLabel);
        button("CancelButton", &InviteSingleFriendLayer::OnCancelBtnClick, layer->cancelBtnLabel);
        return go;
    });
}
