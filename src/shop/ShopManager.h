#pragma once
// The one place that checks whether the player can pay for something and asks the player
// to confirm an in-game purchase; and the shared purchase-success popup. It never sends a
// request: the buyer sends ActionBuyProduct on a RIGHT answer and reports the outcome with
// showSuccessPopup.
//
// Every popup is a "GeneralPopup" titled "[[popup_title]]", made when its slot is empty and
// reused until released; any answer the manager hears releases every popup it holds and
// forgets the lobby and the buyer.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/Singleton.h"
#include "platform/engine/Object.h"
#include "shop/ShopManagerCallBack.h"
#include "shop/ShopUserItem.h"
#include "ui/IPopupCallBack.h"
#include "ui/PopupName.h"

class GeneralPopupController;
class LobbySceneController;
class ShopProduct;
class User;

class ShopManager : public Singleton<ShopManager>, public IPopupCallBack {
public:
    // Display name of the gift pack being bought; set by the gift-pack screen right before
    // buyUserItem, emptied once its confirmation shows.
    std::string rewardName;
    // Public: the mission screens compare a popup they are told about with it.
    engine::Ref<GeneralPopupController> _buySuccessPopupController;

    // True when the player has at least `credit`. Otherwise the not-enough-credit popup: the
    // one-button "[[popup_no_usercredit]]" while the older shop screen is current, else the
    // two-button "[[popup_buy_quorvel]]" whose RIGHT opens the shop; price as {0}.
    // Remembers the lobby when one is given.
    bool checkUserCredit(int32_t credit, LobbySceneController* lobbySceneController);
    // The same with coins; short, the one-button "[[popup_no_usercoin]]".
    bool checkUserCoin(int32_t coin, LobbySceneController* lobbySceneController);

    // The credit check first, then the player's limit, then the two-button confirmation
    // whose answer reaches callBack->onConfirmBuyItem. `reward` is the amount shown (slots);
    // energy passes -1. A callback that is a component is held weakly.
    void buyUserItem(LobbySceneController* lobbySceneController, ShopUserItem userItem, int32_t credit,
                     int32_t reward, ShopManagerCallBack* callBack);
    // The same with the price (the product's credit) and, for slots, the amount
    // ("hero_limit" / "friend_limit" of its reward) read from a stored product. A missing
    // product, or an amount that is missing or not a number, is logged as a warning and
    // shows nothing.
    void buyUserItem(LobbySceneController* lobbySceneController, ShopUserItem userItem, const ShopProduct* product,
                     ShopManagerCallBack* callBack);

    // The one-button "[[popup_buy_success]]"; its answer goes to callBack, or to the shop
    // manager itself (which then releases its popups) when none is given.
    void showSuccessPopup(PopupCallBackRef callBack);

    void showShopPpopup(const std::string& description);
    // The popup name applies only when the popup is made; a kept one keeps its layout.
    void showBuyCreditPopup(const std::string& description, PopupName popupName);
    void showNormalPopup(const std::string& description);
    void showReachLimitedPopup(const std::string& description);

    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;

    GeneralPopupController* buySuccessPopupController() const;
    GeneralPopupController* shopPopupController() const;
    GeneralPopupController* buyCreditPopupController() const;
    GeneralPopupController* limitedPopupController() const;

private:
    GeneralPopupController* showIn(engine::Ref<GeneralPopupController>& slot, PopupName popupName,
                                   const std::string& description);
    ShopManagerCallBack* callBack() const;
    void releasePopups();

    engine::Ref<LobbySceneController> lobbySceneController;
    ShopManagerCallBack* shopManagerCallBack = nullptr;
    engine::Ref<engine::Component> callBackOwner_;  // set when the buyer is a component
    bool callBackIsComponent_ = false;
    std::shared_ptr<User> _user;
    ShopUserItem _userItem = ShopUserItem::None;
    engine::Ref<GeneralPopupController> _shopPopupController;
    engine::Ref<GeneralPopupController> _buyCreditPopupController;
    engine::Ref<GeneralPopupController> _limitedPopupController;
};
