#pragma once
// Shown after a mission played with the hero of a player who is not yet a friend: it
// offers to invite that player, first checking the friend limit (counted when the screen
// opened), and when the limit is full offers to buy a larger one with premium currency,
// and to buy premium currency when that is short. Every way out loads "DownloadScene",
// which returns to the lobby; the lobby's bars stay disabled meanwhile.
#include <memory>
#include <utility>

#include "net/ActionCallBack.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "shell/LobbyScreenStandIn.h"
#include "shop/PaymentCallBack.h"
#include "social/SearchFriendRules.h"
#include "ui/IPopupCallBack.h"
#include "ui/Layer.h"

namespace engine {
class PoolTemplate;
}
namespace gui {
class UILabel;
}
class BuyQuorvelAndroidPopupController;
class GeneralPopupController;
class Map;
class ShopProduct;
class UI_FriendListNode;
class User;
class UserFriend;

class AddFriendLayer : public Layer, public ActionCallBack, public IPopupCallBack, public PaymentCallBack {
public:
    class AddFriendLayerInfo : public LobbyScreenInfo {
    public:
        AddFriendLayerInfo() = default;
        AddFriendLayerInfo(LobbySceneController* lobby, std::shared_ptr<UserFriend> userFriend,
                           std::shared_ptr<engine::PoolTemplate> lobbyLayerTemplate, std::shared_ptr<Map> map)
            : LobbyScreenInfo(lobby),
              userFriend(std::move(userFriend)),
              lobbyLayerTemplate(std::move(lobbyLayerTemplate)),
              map(std::move(map)) {}
        std::shared_ptr<UserFriend> userFriend;
        std::shared_ptr<engine::PoolTemplate> lobbyLayerTemplate;  // kept for the caller; unused here
        std::shared_ptr<Map> map;                                  // the map just completed; unused here
    };

    std::shared_ptr<AddFriendLayerInfo> layerInfo;  // the open info last given
    engine::Ref<LobbySceneController> lobbySceneController;
    std::shared_ptr<UserFriend> userFriend;
    int totalFriend = 0;
    std::shared_ptr<ShopProduct> shopFriendProduct;
    std::shared_ptr<User> user;
    engine::Ref<gui::UILabel> currentFriendLabel, currentFriendValueLabel, descriptionLabel, okBtnLabel, cancelBtnLabel;
    engine::Ref<engine::GameObject> friendNodeContainer;
    std::shared_ptr<engine::PoolTemplate> friendNodeTemplate;
    engine::Ref<UI_FriendListNode> friendNode;
    engine::Ref<GeneralPopupController> _buyFriendLimitPopupController, _gobuyQuorvelPopupController;
    engine::Ref<BuyQuorvelAndroidPopupController> _buyCreditAndroidPopupController;

    void init(std::shared_ptr<LayerInfo> info) override;
    void Show() override;
    void Hide() override;
    void reset();
    void onDespawned() override;

    void onConfirmBtnClick();
    void onCancelBtnClick();
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;
    void actionSuccess(ActionBase& action) override;
    void paymentSuccess() override;
    void paymentFail() override;
    void showGoBuyQuorvelPopup(int credit);

    // The open info last given as T, or none (the mission result screen's tests read it).
    template <typename T>
    T* lastInfo() const {
        return dynamic_cast<T*>(layerInfo.get());
    }

    static std::shared_ptr<engine::PoolTemplate> buildTemplate();

private:
    void apply(AddFriendFlow::Step step);
    void invite();
    void buyFriendLimit();
    void showBuyFriendLimitPopup();
    void openStore();
    void leave();
    int price() const;
    // What the store popup's payment answers reach (it holds its callback weakly).
    struct PaymentAnswer;
    std::shared_ptr<PaymentAnswer> paymentAnswer_;
};
