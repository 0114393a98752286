#pragma once
// The player found by a search, with the invitation to send: name, levels, last activity,
// the leader hero's icon and the player's own friend count. The friend limit is the
// server's to check. A sent invitation, cancel and back return to the search.
#include <memory>

#include "net/ActionCallBack.h"
#include "platform/engine/Object.h"
#include "shell/LobbyScreenStandIn.h"
#include "ui/Layer.h"

namespace engine {
class PoolTemplate;
}
namespace gui {
class UILabel;
class UITexture;
}  // namespace gui
class UserFriend;

class InviteSingleFriendLayer : public Layer, public ActionCallBack {
public:
    class InviteSingleFriendLayerInfo : public LobbyScreenInfo {
    public:
        InviteSingleFriendLayerInfo() = default;
        InviteSingleFriendLayerInfo(LobbySceneController* lobby, std::shared_ptr<UserFriend> userFriend)
            : LobbyScreenInfo(lobby), userFriend(std::move(userFriend)) {}
        std::shared_ptr<UserFriend> userFriend;
    };

    engine::Ref<LobbySceneController> lobbySceneController;
    std::shared_ptr<UserFriend> userFriend;
    engine::Ref<gui::UILabel> friendCountLabel, userNameLabel, userLvLabel, lastLoginLabel, leaderLvLabel, descLabel,
        titleLabel, okBtnLabel, cancelBtnLabel;
    engine::Ref<gui::UITexture> userIcon;

    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void Hide() override;
    void OnOkBtnClick();
    void OnCancelBtnClick();
    void onTopBarBackBtnClick();
    void actionSuccess(ActionBase& action) override;

    static std::shared_ptr<engine::PoolTemplate> buildTemplate();
};
