#pragma once
// The screen of one received friend request: the player's row, the friend count, and
// accept or reject. Either answer, and the back button, return to the friend screen on
// its requests tab; after an answer the friend screen reloads its list. The friend limit
// is the server's to check.
#include <memory>

#include "net/ActionCallBack.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "shell/LobbyScreenStandIn.h"
#include "ui/Layer.h"

namespace engine {
class PoolTemplate;
}
namespace gui {
class UILabel;
}
class UI_FriendListNode;
class UserFriend;

class FriendRequestConfirmLayer : public Layer, public ActionCallBack {
public:
    class FriendRequestConfirmLayerInfo : public LobbyScreenInfo {
    public:
        FriendRequestConfirmLayerInfo() = default;
        FriendRequestConfirmLayerInfo(LobbySceneController* lobby, std::shared_ptr<UserFriend> userFriend)
            : LobbyScreenInfo(lobby), userFriend(std::move(userFriend)) {}
        std::shared_ptr<UserFriend> userFriend;
    };

    engine::Ref<LobbySceneController> lobbySceneController;
    std::shared_ptr<UserFriend> userFriend;
    engine::Ref<gui::UILabel> descriptionLabel, currentFriendLabel, currentFriendValueLabel, okBtnLabel, cancelBtnLabel;
    engine::Ref<engine::GameObject> friendNodeContainer;
    std::shared_ptr<engine::PoolTemplate> friendNodeTemplate;
    engine::Ref<UI_FriendListNode> friendNode;

    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void Hide() override;
    void reset();
    void onDespawned() override;

    void onConfirmBtnClick();
    void onCancelBtnClick();
    void onTopBarBackBtnClick();
    void actionSuccess(ActionBase& action) override;

    static std::shared_ptr<engine::PoolTemplate> buildTemplate(std::shared_ptr<engine::PoolTemplate> friendNodeTemplate);

private:
    // Tells the friend screen below (when it is one) to show its requests tab.
    void returnToRequests(bool reload);
};
