#pragma once
// The confirm-and-buy helper of the in-game purchases: it checks the player's credit and
// limits, asks for confirmation, and hands the answer to the buyer, who sends the
// purchase itself; and the shared purchase-success popup.
//
// Stand-in until the shop subsystem builds it: energy, hero-list and friend-list slots
// only. Every popup is a "GeneralPopup" titled "[[popup_title]]", made when its slot is
// empty and released (with the remembered lobby and buyer) after any answer it hears.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/PlainSingleton.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "shop/ShopManagerCallBack.h"
#include "shop/ShopUserItem.h"
#include "ui/IPopupCallBack.h"

class GeneralPopupController;
class LobbySceneController;
class ShopProduct;
class User;

class ShopManager : public PlainSingleton<ShopManager>, public IPopupCallBack {
public:
    ShopManager();
    ~ShopManager() override;

    // True when the player has at least `credit`. Otherwise shows the two-button
    // "[[popup_buy_quorvel]]" (price as {0}), whose RIGHT opens the shop through the lobby,
    // and gives false. Remembers the lobby when one is given.
    bool checkUserCredit(int32_t credit, LobbySceneController* lobbySceneController);

    // Credit short: the buy-credit popup (its other answers reach the buyer). Energy full:
    // the notice "[[popup_full_energy]]". Hero or friend limit at the maximum of the
    // settings: the notice "[[popup_reach_hero_limit]]" / "[[popup_reach_fd_limit]]".
    // Otherwise the two-button confirmation "[[popup_buy_hero_limit]]" / "[[popup_buy_fd_limit]]"
    // ({0} credit, {1} reward) or "[[popup_buy_sta]]" ({0} credit, {1} the larger of 50 and
    // the player's maximum energy), whose answer reaches callBack->onConfirmBuyItem. Sends
    // nothing. A callback that is a component is held weakly.
    void buyUserItem(LobbySceneController* lobbySceneController, ShopUserItem userItem, int32_t credit,
                     int32_t reward, ShopManagerCallBack* callBack);
    // The same with the price ("credit" of the product's requirement) and, for slots, the
    // amount ("hero_limit" / "friend_limit" of its reward) read from a stored product. A
    // missing product, or a price or amount that is missing or not a number, is logged as a
    // warning and shows nothing.
    void buyUserItem(LobbySceneController* lobbySceneController, ShopUserItem userItem, const ShopProduct* product,
                     ShopManagerCallBack* callBack);

    // The one-button "[[popup_buy_success]]"; its answer goes to callBack, or to the shop
    // manager itself (which then releases its popups) when none is given.
    void showSuccessPopup(PopupCallBackRef callBack);

    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;

    GeneralPopupController* buySuccessPopupController() const { return _buySuccessPopupController.get(); }
    GeneralPopupController* shopPopupController() const { return _shopPopupController.get(); }
    GeneralPopupController* buyCreditPopupController() const { return _buyCreditPopupController.get(); }
    GeneralPopupController* limitedPopupController() const { return _limitedPopupController.get(); }

private:
    void showShopPpopup(const std::string& description);
    void showBuyCreditPopup(const std::string& description);
    void showReachLimitedPopup(const std::string& description);
    GeneralPopupController* showIn(engine::Ref<GeneralPopupController>& slot, int popupName,
                                   const std::string& description);
    ShopManagerCallBack* callBack() const;
    void releasePopups();

    engine::Ref<LobbySceneController> lobbySceneController_;
    ShopManagerCallBack* callBack_ = nullptr;
    engine::Ref<engine::Component> callBackOwner_;  // set when the buyer is a component
    bool callBackIsComponent_ = false;
    ShopUserItem _userItem = ShopUserItem::None;
    std::shared_ptr<User> _user;
    engine::Ref<GeneralPopupController> _shopPopupController;
    engine::Ref<GeneralPopupController> _buyCreditPopupController;
    engine::Ref<GeneralPopupController> _limitedPopupController;
    engine::Ref<GeneralPopupController> _buySuccessPopupController;
    // What the popups answer to: forwards to this manager while it lives.
    struct Answerer;
    std::shared_ptr<Answerer> answerer_;
};
