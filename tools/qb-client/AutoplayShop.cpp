// The shop walk of --autoplay shop, from the lobby's home screen: the shop screen's
// other-items tab buys the energy pack, its currency tab buys the cheapest currency product
// through the test store. Taps go through the gui event system; the shop screen itself is
// opened by the lobby's route, as the news page's shop link opens it (the home screen has no
// shop button). Each confirmation is accepted and each success popup closed; any other
// message popup ends the run as an error.
#include <algorithm>
#include <string>

#include "Autoplay.h"
#include "AutoplayShopChip.h"
#include "foundation/Value.h"
#include "ClientScenes.h"
#include "net/InfoController.h"
#include "net/ShopPaymentProduct.h"
#include "net/User.h"
#include "net/UserHero.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UIToggle.h"
#include "shell/LobbySceneController.h"
#include "shop/Shop2Layer.h"
#include "shop/ShopEtcController.h"
#include "shop/ShopManager.h"
#include "shop/store/BuyQuorvelAndroidController.h"
#include "shop/store/UI_ShopItemListNode.h"
#include "ui/GeneralPopupController.h"
#include "ui/LayerController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"

namespace qbclient {

namespace {

constexpr long kShopSettleFrames = 15;
// The credit before the currency purchase: the store flow ends without a popup, its reply
// raises the credit.
int64_t shopWalkCreditBefore = -1;

bool shopWalkClick(engine::GameObject* go, const std::string& what) {
    if (!go || !go->activeInHierarchy()) return false;
    engine::Log::log("Play: tap " + what);
    gui::UICamera::click(go);
    return true;
}

std::string shopWalkState() {
    auto user = InfoController::GetInstance()->getInstanceInfo<User>(true);
    auto heroes = InfoController::GetInstance()->getInstanceInfo<ModelList<UserHero>>(true);
    if (!user) return "no player";
    return std::to_string(user->credit) + " credit, " + std::to_string(user->coin) + " coins, " +
           std::to_string(user->energy) + " energy and " + std::to_string(heroes ? heroes->size() : 0) + " heroes";
}

}  // namespace

bool Autoplay::playShop(long frame) {
    if (frame < nextFrame_) return true;
    auto settle = [&] { nextFrame_ = frame + kShopSettleFrames; };
    PopupBaseControllerV2* popup = PopupGManager::getLatestPopup();
    auto* general = dynamic_cast<GeneralPopupController*>(popup);
    const bool shown = general && general->isShown();
    LayerController* layers = LayerController::GetInstance();
    Layer* layer = layers ? layers->getCurrentLayer() : nullptr;
    auto user = InfoController::GetInstance()->getInstanceInfo<User>(true);
    const std::string who = user ? std::to_string(user->account_id) : "?";

    // A popup the step does not wait for is an error the player cannot pass.
    auto expectPopup = [&](bool confirmation) -> GeneralPopupController* {
        if (!shown) return nullptr;
        const bool success = ShopManager::GetInstance() && general == ShopManager::GetInstance()->buySuccessPopupController();
        if (confirmation ? general->hasTwoButtons() : success) return general;
        fail("an error popup says: " + general->description());
        return nullptr;
    };
    auto shop = dynamic_cast<Shop2Layer*>(layer);
    switch (shopStep_) {
        case 1:
            engine::Log::log("Play: shop walk starts with " + shopWalkState() + " as " + who);
            shopStep_ = 40;
            return true;
        case 40: {
            lastSeen_ = "the lobby";
            auto* lobby = engine::findObjectOfType<LobbySceneController>();
            if (!lobby) {
                fail("the lobby has no scene controller to open the shop with");
                return true;
            }
            engine::Log::log("Play: open the shop screen");
            lobby->OnShopLayerBtnClick();
            shopStep_ = 2;
            settle();
            return true;
        }
        case 2:
            lastSeen_ = "waiting for the shop screen";
            if (shown) return expectPopup(false), true;
            if (!shop || shop->getLayerState() != Layer::LayerState::STATIC || Loading::IsActive()) return true;
            if (shop->tabs.size() < 7 || !shopWalkClick(shop->tabs[5]->gameObject(), "the shop's other-items tab")) return true;
            shopStep_ = 3;
            settle();
            return true;
        case 3: {
            lastSeen_ = "the shop's other-items tab";
            if (shown) return expectPopup(false), true;
            ShopEtcController* etc = shop ? shop->shopEtcController.get() : nullptr;
            if (!etc || !etc->energyPackBtn || !shopWalkClick(etc->energyPackBtn->gameObject(), "the energy pack")) return true;
            shopStep_ = 4;
            settle();
            return true;
        }
        case 4:
        case 13: {
            lastSeen_ = shopStep_ == 4 ? "the energy pack's confirmation" : "the currency purchase's confirmation";
            if (!shown) {
                // The currency purchase may go to the store without a confirmation.
                if (shopStep_ == 13 && !Loading::IsActive()) shopStep_ = 14;
                return true;
            }
            if (general->hasTwoButtons()) {
                if (engine::Transform* right = general->gameObject()->transform()->find("ConfirmPanel/RightButton"))
                    shopWalkClick(right->gameObject(), "the confirmation's right button");
                ++shopStep_;
                settle();
                return true;
            }
            ++shopStep_;
            return true;
        }
        case 14: {
            lastSeen_ = "waiting for the currency purchase's credit";
            if (shown) return expectPopup(false), true;
            if (!user || user->credit <= shopWalkCreditBefore || Loading::IsActive()) return true;
            engine::Log::log("Play: currency purchase done");
            shopStep_ = 20;
            settle();
            return true;
        }
        case 5: {
            lastSeen_ = "waiting for the energy pack's success";
            GeneralPopupController* ok = expectPopup(false);
            if (!ok) return true;
            engine::Transform* center = ok->gameObject()->transform()->find("OkPanel/CenterButton");
            if (center) shopWalkClick(center->gameObject(), "the success popup's button");
            engine::Log::log("Play: energy pack done");
            shopStep_ = 10;
            settle();
            return true;
        }
        case 10:
            lastSeen_ = "the shop screen after the energy pack";
            if (shown) return expectPopup(false), true;
            if (!shop || !shopWalkClick(shop->tabs[6]->gameObject(), "the shop's currency tab")) return true;
            shopStep_ = 11;
            settle();
            return true;
        case 11: {
            lastSeen_ = "the shop's currency tab";
            if (shown) return expectPopup(false), true;
            BuyQuorvelAndroidController* currency = shop ? shop->buyQuorvelAndroidController.get() : nullptr;
            if (!currency || !currency->isInitialized() || Loading::IsActive()) return true;
            // The cheapest currency product: the least credit among the listed cells.
            UI_ShopItemListNode* cheapest = nullptr;
            int least = 0;
            for (UI_ShopItemListNode* cell : currency->gameObject()->getComponentsInChildren<UI_ShopItemListNode>()) {
                if (!cell || !cell->payment || cell->payment->type != 1 || !cell->buyBtn) continue;
                Value reward = Value::parse(cell->payment->reward, nullptr, false);
                const int credit = reward.is_object() ? reward.value("credit", 0) : 0;
                if (credit > 0 && (!cheapest || credit < least)) cheapest = cell, least = credit;
            }
            if (!cheapest) return true;
            engine::Log::log("Play: buy " + cheapest->payment->product_ID + " through the test store");
            shopWalkCreditBefore = user ? user->credit : 0;
            shopWalkClick(cheapest->buyBtn->gameObject(), "the currency product's buy button");
            shopStep_ = 13;
            settle();
            return true;
        }
        case 20:
            if (!shopChipWalk().step(frame, lastSeen_, [this](const std::string& why) { fail(why); })) return true;
            engine::Log::log("Play: shop walk ends with " + shopWalkState() + " as " + who);
            engine::Log::log("Play: shop screens walked as " + who);
            finish(0);
            return true;
        default:
            return true;
    }
}

}  // namespace qbclient
