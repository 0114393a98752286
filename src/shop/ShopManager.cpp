#include "shop/ShopManager.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "foundation/DebugHelper.h"
#include "foundation/LocalSettingData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/StringFormat.h"
#include "net/InfoController.h"
#include "net/ShopProduct.h"
#include "net/User.h"
#include "shell/LobbySceneController.h"
#include "ui/GeneralPopupController.h"
#include "ui/PopupGManager.h"

namespace {

std::string shopManagerLocalized(const std::string& key) { return LocalizationHelper::GetLocalizedString(key); }

// A whole number, from a JSON number or a decimal text; none otherwise.
std::optional<int32_t> shopManagerWholeNumber(const Value* v) {
    if (!v) return std::nullopt;
    if (v->is_number_integer()) return v->get<int32_t>();
    if (v->is_number_float()) {
        double d = v->get<double>();
        if (std::floor(d) == d) return static_cast<int32_t>(d);
        return std::nullopt;
    }
    int32_t out = 0;
    if (v->is_string() && ObjectExtensions::tryParseInt32(v->get<std::string>(), out)) return out;
    return std::nullopt;
}

const Value* shopManagerMember(const std::shared_ptr<Value>& dict, const char* key) {
    if (!dict || !dict->is_object()) return nullptr;
    auto it = dict->find(key);
    return it == dict->end() ? nullptr : &*it;
}

}  // namespace

struct ShopManager::Answerer : IPopupCallBack {
    ShopManager* owner = nullptr;
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override {
        if (owner) owner->onPopupBtnClick(popupController, popupButton);
    }
};

ShopManager::ShopManager() : answerer_(std::make_shared<Answerer>()) { answerer_->owner = this; }

ShopManager::~ShopManager() { answerer_->owner = nullptr; }

ShopManagerCallBack* ShopManager::callBack() const {
    if (!callBack_) return nullptr;
    if (callBackIsComponent_ && !callBackOwner_) return nullptr;  // the buyer's screen is gone
    return callBack_;
}

GeneralPopupController* ShopManager::showIn(engine::Ref<GeneralPopupController>& slot, int popupName,
                                            const std::string& description) {
    if (!slot) {
        PopupGManager::registerPopupTemplate("GeneralPopup", &GeneralPopupController::buildTemplate);
        GeneralPopupController* popup = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!popup) {
            DebugHelper::LogError("ShopManager: no \"GeneralPopup\" template");
            return nullptr;
        }
        popup->popupName = static_cast<PopupName>(popupName);
        popup->popupCallBack = PopupCallBackRef(std::static_pointer_cast<IPopupCallBack>(answerer_));
        popup->setTitle(shopManagerLocalized("[[popup_title]]"));
        slot = engine::Ref<GeneralPopupController>(popup);
    }
    slot->setDescription(description);
    PopupGManager::ShowPopUp(slot.get(), true);
    return slot.get();
}

void ShopManager::showShopPpopup(const std::string& description) {
    showIn(_shopPopupController, static_cast<int>(PopupName::POPUP_GENERAL_CONFIRM), description);
}
void ShopManager::showBuyCreditPopup(const std::string& description) {
    showIn(_buyCreditPopupController, static_cast<int>(PopupName::POPUP_GENERAL_CONFIRM), description);
}
void ShopManager::showReachLimitedPopup(const std::string& description) {
    showIn(_limitedPopupController, static_cast<int>(PopupName::POPUP_GENERAL_OK), description);
}

bool ShopManager::checkUserCredit(int32_t credit, LobbySceneController* lobbySceneController) {
    _user = InfoController::GetInstance()->getInstanceInfo<User>(true);
    if (lobbySceneController) lobbySceneController_ = engine::Ref<LobbySceneController>(lobbySceneController);
    const int32_t have = _user ? _user->credit : 0;
    if (have >= credit) return true;
    showBuyCreditPopup(StringFormat::format(shopManagerLocalized("[[popup_buy_quorvel]]"), credit));
    return false;
}

void ShopManager::buyUserItem(LobbySceneController* lobbySceneController, ShopUserItem userItem, int32_t credit,
                              int32_t reward, ShopManagerCallBack* cb) {
    _userItem = userItem;
    if (lobbySceneController) lobbySceneController_ = engine::Ref<LobbySceneController>(lobbySceneController);
    callBack_ = cb;
    auto* owner = dynamic_cast<engine::Component*>(cb);
    callBackOwner_ = engine::Ref<engine::Component>(owner);
    callBackIsComponent_ = owner != nullptr;
    if (!checkUserCredit(credit, lobbySceneController)) return;
    const User& user = *_user;  // checkUserCredit read it; a missing player has no credit
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    switch (userItem) {
        case ShopUserItem::Energy:
            if (user.energy >= user.max_energy) {
                showReachLimitedPopup(shopManagerLocalized("[[popup_full_energy]]"));
                return;
            }
            showShopPpopup(StringFormat::format(shopManagerLocalized("[[popup_buy_sta]]"), credit,
                                                std::max(50, user.max_energy)));
            return;
        case ShopUserItem::HeroLimit:
            if (user.hero_limit >= (settings ? settings->maxHeroLimit : 0)) {
                showReachLimitedPopup(shopManagerLocalized("[[popup_reach_hero_limit]]"));
                return;
            }
            showShopPpopup(StringFormat::format(shopManagerLocalized("[[popup_buy_hero_limit]]"), credit, reward));
            return;
        case ShopUserItem::FriendLimit:
            if (user.friend_limit >= (settings ? settings->maxFriendLimit : 0)) {
                showReachLimitedPopup(shopManagerLocalized("[[popup_reach_fd_limit]]"));
                return;
            }
            showShopPpopup(StringFormat::format(shopManagerLocalized("[[popup_buy_fd_limit]]"), credit, reward));
            return;
        case ShopUserItem::None: return;
    }
}

void ShopManager::buyUserItem(LobbySceneController* lobbySceneController, ShopUserItem userItem,
                              const ShopProduct* product, ShopManagerCallBack* cb) {
    if (!product) {
        DebugHelper::LogWarning("ShopManager: no shop product for item " + std::to_string(static_cast<int>(userItem)));
        return;
    }
    std::optional<int32_t> credit = shopManagerWholeNumber(shopManagerMember(product->requirementDict, "credit"));
    if (!credit) {
        DebugHelper::LogWarning("ShopManager: product " + product->product_ID + " has no credit price");
        return;
    }
    int32_t reward = -1;  // energy quotes no amount
    const char* rewardKey = userItem == ShopUserItem::HeroLimit     ? "hero_limit"
                            : userItem == ShopUserItem::FriendLimit ? "friend_limit"
                                                                    : nullptr;
    if (rewardKey) {
        std::optional<int32_t> amount = shopManagerWholeNumber(shopManagerMember(product->reward, rewardKey));
        if (!amount) {
            DebugHelper::LogWarning("ShopManager: product " + product->product_ID + " has no \"" + rewardKey +
                                    "\" reward");
            return;
        }
        reward = *amount;
    }
    buyUserItem(lobbySceneController, userItem, *credit, reward, cb);
}

void ShopManager::showSuccessPopup(PopupCallBackRef cb) {
    GeneralPopupController* popup =
        showIn(_buySuccessPopupController, static_cast<int>(PopupName::POPUP_GENERAL_OK),
               shopManagerLocalized("[[popup_buy_success]]"));
    if (!popup) return;
    popup->popupCallBack = cb ? cb : PopupCallBackRef(std::static_pointer_cast<IPopupCallBack>(answerer_));
}

void ShopManager::releasePopups() {
    for (engine::Ref<GeneralPopupController>* slot :
         {&_shopPopupController, &_buyCreditPopupController, &_limitedPopupController, &_buySuccessPopupController})
        if (*slot) PopupGManager::DespawnPopup(*slot);
    lobbySceneController_.reset();
    callBack_ = nullptr;
    callBackOwner_.reset();
    callBackIsComponent_ = false;
}

void ShopManager::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) {
    if (popupController && popupController == _shopPopupController.get()) {
        if (ShopManagerCallBack* cb = callBack()) cb->onConfirmBuyItem(_userItem, popupButton);
    } else if (popupController && popupController == _buyCreditPopupController.get()) {
        if (popupButton == PopupButton::RIGHT) {
            if (LobbySceneController* lobby = lobbySceneController_.get()) lobby->OnShopLayerBtnClick();
        } else if (ShopManagerCallBack* cb = callBack()) {
            cb->onConfirmBuyItem(_userItem, popupButton);
        }
    }
    releasePopups();
}
