#include "shop/ShopManager.h"

#include <algorithm>

#include "foundation/DebugHelper.h"
#include "foundation/LocalSettingData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/StringFormat.h"
#include "net/InfoController.h"
#include "net/ShopProduct.h"
#include "net/User.h"
#include "shell/LobbySceneController.h"
#include "shop/ShopLayer.h"
#include "ui/GeneralPopupController.h"
#include "ui/LayerController.h"
#include "ui/PopupGManager.h"

namespace {

// A reward amount from a JSON number or a decimal text; none otherwise.
std::optional<int32_t> shopManagerAmount(const std::shared_ptr<Value>& dict, const char* key) {
    if (!dict || !dict->is_object()) return std::nullopt;
    auto it = dict->find(key);
    if (it == dict->end()) return std::nullopt;
    if (it->is_number_integer()) return it->get<int32_t>();
    int32_t out = 0;
    if (it->is_string() && ObjectExtensions::tryParseInt32(it->get<std::string>(), out)) return out;
    return std::nullopt;
}

}  // namespace

ShopManagerCallBack* ShopManager::callBack() const {
    if (!shopManagerCallBack) return nullptr;
    if (callBackIsComponent_ && !callBackOwner_) return nullptr;  // the buyer's screen is gone
    return shopManagerCallBack;
}

GeneralPopupController* ShopManager::buySuccessPopupController() const { return _buySuccessPopupController.get(); }
GeneralPopupController* ShopManager::shopPopupController() const { return _shopPopupController.get(); }
GeneralPopupController* ShopManager::buyCreditPopupController() const { return _buyCreditPopupController.get(); }
GeneralPopupController* ShopManager::limitedPopupController() const { return _limitedPopupController.get(); }

GeneralPopupController* ShopManager::showIn(engine::Ref<GeneralPopupController>& slot, PopupName popupName,
                                            const std::string& description) {
    if (!slot) {
        PopupGManager::registerPopupTemplate("GeneralPopup", &GeneralPopupController::buildTemplate);
        GeneralPopupController* popup = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!popup) {
            DebugHelper::LogError("ShopManager: no \"GeneralPopup\" template");
            return nullptr;
        }
        popup->popupName = popupName;
        popup->popupCallBack = PopupCallBackRef(this);
        popup->setTitle(LocalizationHelper::GetLocalizedString("[[popup_title]]"));
        slot = engine::Ref<GeneralPopupController>(popup);
    }
    slot->setDescription(description);
    PopupGManager::ShowPopUp(slot.get(), true);
    return slot.get();
}

void ShopManager::showShopPpopup(const std::string& description) {
    showIn(_shopPopupController, PopupName::POPUP_GENERAL_CONFIRM, description);
}
void ShopManager::showBuyCreditPopup(const std::string& description, PopupName popupName) {
    showIn(_buyCreditPopupController, popupName, description);
}
void ShopManager::showNormalPopup(const std::string& description) {
    showIn(_limitedPopupController, PopupName::POPUP_GENERAL_OK, description);
}
void ShopManager::showReachLimitedPopup(const std::string& description) {
    showIn(_limitedPopupController, PopupName::POPUP_GENERAL_OK, description);
}

bool ShopManager::checkUserCredit(int32_t credit, LobbySceneController* lobby) {
    _user = InfoController::GetInstance()->getInstanceInfo<User>(true);
    if (lobby) lobbySceneController = engine::Ref<LobbySceneController>(lobby);
    const int32_t have = _user ? _user->credit : 0;
    if (have >= credit) return true;
    // Inside the older shop screen the way to more credit is already on screen.
    const bool inShop = dynamic_cast<ShopLayer*>(LayerController::GetInstance()->getCurrentLayer()) != nullptr;
    const char* key = inShop ? "[[popup_no_usercredit]]" : "[[popup_buy_quorvel]]";
    showBuyCreditPopup(StringFormat::format(LocalizationHelper::GetLocalizedString(key), credit),
                       inShop ? PopupName::POPUP_GENERAL_OK : PopupName::POPUP_GENERAL_CONFIRM);
    return false;
}

bool ShopManager::checkUserCoin(int32_t coin, LobbySceneController* lobby) {
    _user = InfoController::GetInstance()->getInstanceInfo<User>(true);
    if (lobby) lobbySceneController = engine::Ref<LobbySceneController>(lobby);
    const int32_t have = _user ? _user->coin : 0;
    if (have >= coin) return true;
    showNormalPopup(LocalizationHelper::GetLocalizedString("[[popup_no_usercoin]]"));
    return false;
}

void ShopManager::buyUserItem(LobbySceneController* lobby, ShopUserItem userItem, int32_t credit, int32_t reward,
                              ShopManagerCallBack* cb) {
    _userItem = userItem;
    if (lobby) lobbySceneController = engine::Ref<LobbySceneController>(lobby);
    shopManagerCallBack = cb;
    auto* owner = dynamic_cast<engine::Component*>(cb);
    callBackOwner_ = engine::Ref<engine::Component>(owner);
    callBackIsComponent_ = owner != nullptr;
    if (!checkUserCredit(credit, lobby)) return;
    const User& user = *_user;  // checkUserCredit read it; a missing player has no credit
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    std::string text;
    switch (userItem) {
        case ShopUserItem::Energy:
            if (user.energy >= user.max_energy) {
                showReachLimitedPopup(LocalizationHelper::GetLocalizedString("[[popup_full_energy]]"));
                return;
            }
            text = StringFormat::format(LocalizationHelper::GetLocalizedString("[[popup_buy_sta]]"), credit, std::max(50, user.max_energy));
            break;
        case ShopUserItem::HeroLimit:
            if (user.hero_limit >= (settings ? settings->maxHeroLimit : 0)) {
                showReachLimitedPopup(LocalizationHelper::GetLocalizedString("[[popup_reach_hero_limit]]"));
                return;
            }
            text = StringFormat::format(LocalizationHelper::GetLocalizedString("[[popup_buy_hero_limit]]"), credit, reward);
            break;
        case ShopUserItem::FriendLimit:
            if (user.friend_limit >= (settings ? settings->maxFriendLimit : 0)) {
                showReachLimitedPopup(LocalizationHelper::GetLocalizedString("[[popup_reach_fd_limit]]"));
                return;
            }
            text = StringFormat::format(LocalizationHelper::GetLocalizedString("[[popup_buy_fd_limit]]"), credit, reward);
            break;
        case ShopUserItem::GiftPack:
            text = rewardName.empty()
                       ? StringFormat::format(LocalizationHelper::GetLocalizedString("[[popup_buy_giftpack_item]]"), credit, reward)
                       : StringFormat::format(LocalizationHelper::GetLocalizedString("[[popup_buy_giftpack]]"), credit, rewardName);
            showShopPpopup(text);
            rewardName.clear();
            return;
        case ShopUserItem::Stone:
        case ShopUserItem::Hero:
        case ShopUserItem::None:
        default: return;
    }
    showShopPpopup(text);
}

void ShopManager::buyUserItem(LobbySceneController* lobby, ShopUserItem userItem, const ShopProduct* product,
                              ShopManagerCallBack* cb) {
    if (!product) {
        DebugHelper::LogWarning("ShopManager: no shop product for item " + std::to_string(static_cast<int>(userItem)));
        return;
    }
    int32_t reward = -1;  // energy quotes no amount
    const char* rewardKey = userItem == ShopUserItem::HeroLimit     ? "hero_limit"
                            : userItem == ShopUserItem::FriendLimit ? "friend_limit"
                                                                    : nullptr;
    if (rewardKey) {
        std::optional<int32_t> amount = shopManagerAmount(product->rewardDict, rewardKey);
        if (!amount) {
            DebugHelper::LogWarning("ShopManager: product " + product->product_ID + " has no \"" + rewardKey +
                                    "\" reward");
            return;
        }
        reward = *amount;
    }
    buyUserItem(lobby, userItem, product->credit(), reward, cb);
}

void ShopManager::showSuccessPopup(PopupCallBackRef cb) {
    GeneralPopupController* popup = showIn(_buySuccessPopupController, PopupName::POPUP_GENERAL_OK,
                                           LocalizationHelper::GetLocalizedString("[[popup_buy_success]]"));
    if (!popup) return;
    popup->popupCallBack = cb ? cb : PopupCallBackRef(this);
}

void ShopManager::releasePopups() {
    for (engine::Ref<GeneralPopupController>* slot :
         {&_shopPopupController, &_buyCreditPopupController, &_limitedPopupController, &_buySuccessPopupController})
        if (*slot) PopupGManager::DespawnPopup(*slot);
    lobbySceneController.reset();
    shopManagerCallBack = nullptr;
    callBackOwner_.reset();
    callBackIsComponent_ = false;
}

void ShopManager::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) {
    if (popupController && popupController == _shopPopupController.get()) {
        if (ShopManagerCallBack* cb = callBack()) cb->onConfirmBuyItem(_userItem, popupButton);
    } else if (popupController && popupController == _buyCreditPopupController.get()) {
        if (popupButton == PopupButton::RIGHT) {
            if (LobbySceneController* lobby = lobbySceneController.get()) lobby->OnShopLayerBtnClick();
        } else if (ShopManagerCallBack* cb = callBack()) {
            cb->onConfirmBuyItem(_userItem, popupButton);
        }
    }
    releasePopups();
}
