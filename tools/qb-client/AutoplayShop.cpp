// The shop walk of --autoplay shop, from the lobby's home screen: the shop screen's
// other-items tab buys the energy pack, its currency tab buys the cheapest currency product
// through the test store, the gift-pack screen buys the first credit-priced pack the credit
// affords, the summon screen's normal tab makes one summon and one ten summon (the result
// screen tapped through: start, skip, the first-appearance and detail popups), then the chip
// tab's summon (AutoplayShopChip.cpp) and the talent screen's four tabs (AutoplayShopTalent.cpp). Taps go
// through the gui event system; the shop, gift-pack and summon screens are opened by the
// lobby's routes, as the news page's links open them (the home screen has no shop button).
// Each confirmation is accepted and each success popup closed; any other message popup, and
// any text key shown without its text, ends the run as an error.
#include <algorithm>
#include <string>

#include "Autoplay.h"
#include "AutoplayTexts.h"
#include "AutoplayShopChip.h"
#include "AutoplayShopTalent.h"
#include "foundation/LocalSettingData.h"
#include "foundation/Value.h"
#include "ClientScenes.h"
#include "net/InfoController.h"
#include "net/ShopPaymentProduct.h"
#include "net/User.h"
#include "net/UserHero.h"
#include "net/UserHeroTalentData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UIToggle.h"
#include "shell/LobbyLayer.h"
#include "shell/LobbySceneController.h"
#include "shop/BuyGiftPackLayer.h"
#include "shop/Shop2Layer.h"
#include "shop/summon/GachaLayer.h"
#include "shop/summon/HeroSummonController.h"
#include "shop/summon/HeroSummonLayer.h"
#include "shop/summon/HeroSummonPopupController.h"
#include "heroes/HeroDetailPopupController.h"
#include "heroes/HeroFirstTimeAppearPopupController.h"
#include "ui/LoadingPopupController.h"
#include "shop/ShopEtcController.h"
#include "shop/ShopManager.h"
#include "shop/store/BuyQuorvelAndroidController.h"
#include "shop/store/UI_ShopItemListNode.h"
#include "shop/UI_ShopGiftPackListNode.h"
#include "net/ShopProduct.h"
#include "platform/gui/UIEventTrigger.h"
#include "ui/GeneralPopupController.h"
#include "ui/LayerController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"

namespace qbclient {

namespace {

// Runs the shop walk as a state machine: each call of playShop looks at the current screen and the
// latest popup, does at most one thing for the step in shopStep_, and returns so that the UI can
// react before the next look. What a later step compares against, the credit or the hero count, is
// noted in file-level variables just before the tap that changes it. Waits have no timeout here: a
// step that does not find what it needs stays put and lastSeen_ names what it was waiting for. The
// last two steps hand the frame to the chip and talent walks, and the run ends after them.
constexpr long kShopSettleFrames = 15;
// The credit before the currency purchase: the store flow ends without a popup, its reply
// raises the credit.
int64_t shopWalkCreditBefore = -1;

// The summon step: the hero count before the summon, whether its result screen was seen.
size_t shopWalkHeroesBefore = 0;
// Tells the summon screen before the result from the summon screen after it. Both are the same
// layer type, so without this flag the walk would take the screen it has just tapped on for the
// return from the result.
bool shopWalkSawGacha = false;

// A missing hero list counts as 0 heroes, the same as an empty one, so a caller cannot tell the
// two apart.
size_t shopWalkHeroCount() {
    auto heroes = InfoController::GetInstance()->getInstanceInfo<ModelList<UserHero>>(true);
    return heroes ? heroes->size() : 0;
}

// Why the account cannot buy the energy pack (the shop's product 5) now, or nothing: its
// energy would pass the content's energy maximum ("user_max_energy"), which the server refuses.
std::string shopWalkEnergyPackRefusal() {
    // With 95 energy, a pack that adds 10 and a maximum of 100, 105 passes the maximum and the
    // text begins "95 energy and its 10". With 90 energy the sum is exactly 100, which still fits,
    // and the result is empty. Missing player, product or setting data also gives the empty text,
    // so the walk then tries the purchase rather than skipping it.
    auto user = InfoController::GetInstance()->getInstanceInfo<User>(true);
    auto products = InfoController::GetInstance()->getInstanceInfo<ModelList<ShopProduct>>();
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    if (!user || !products || !settings || settings->maxEnergy <= 0) return "";
    for (const auto& p : *products) {
        // A product whose reward is absent or not an object is passed over, since reading "energy"
        // from it by key needs an object.
        if (!p || p->product_ID != "5" || !p->rewardDict || !p->rewardDict->is_object()) continue;
        const int64_t adds = p->rewardDict->value("energy", int64_t{0});
        // The first product 5 with a usable reward decides the answer; the loop does not go on to
        // later ones.
        if (adds <= 0 || user->energy + adds <= settings->maxEnergy) return "";
        return std::to_string(user->energy) + " energy and its " + std::to_string(adds) + " would pass the maximum of " +
               std::to_string(settings->maxEnergy);
    }
    return "";
}

// False means that nothing was tapped or logged, because the object is missing or inactive. Steps
// that test the result then return without changing shopStep_ or settling, so the same tap is
// tried again on the next frame. True means only that the click was raised, not that the screen
// acted on it.
bool shopWalkClick(engine::GameObject* go, const std::string& what) {
    if (!go || !go->activeInHierarchy()) return false;
    engine::Log::log("Play: tap " + what);
    gui::UICamera::click(go);
    return true;
}

// Used for the first and last line of the walk and for the gift-pack failure, so the lines can be
// compared number by number.
std::string shopWalkState() {
    auto user = InfoController::GetInstance()->getInstanceInfo<User>(true);
    auto heroes = InfoController::GetInstance()->getInstanceInfo<ModelList<UserHero>>(true);
    if (!user) return "no player";
    // The heroes' talents and opened slots too: a second walk starts from the first one's.
    size_t talents = 0;
    int levels = 0, slots = 0;
    if (heroes)
        for (const auto& h : *heroes) {
            // Null heroes are left out of the slot and talent sums, but the hero count in the line
            // is the list's size and includes them.
            if (!h) continue;
            slots += h->talentSlot;
            for (const auto& [slot, t] : h->talentDict)
                if (t) ++talents, levels += t->talent_lv;
        }
    return std::to_string(user->credit) + " credit, " + std::to_string(user->coin) + " coins, " +
           std::to_string(user->energy) + " energy and " + std::to_string(heroes ? heroes->size() : 0) + " heroes with " +
           std::to_string(slots) + " talent slots and " + std::to_string(talents) + " talents of " + std::to_string(levels) +
           " levels";
}

}  // namespace

// Every path returns true, so the walk keeps the frame even while it only waits. Within the settle
// time nothing is looked at: a tap at frame 100 sets nextFrame_ to 115, and frames 101 to 114
// return here.
bool Autoplay::playShop(long frame) {
    if (frame < nextFrame_) return true;
    auto settle = [&] { nextFrame_ = frame + kShopSettleFrames; };
    PopupBaseControllerV2* popup = PopupGManager::getLatestPopup();
    auto* general = dynamic_cast<GeneralPopupController*>(popup);
    // Only general popups count as shown. The summon confirmation and the hero popups are other
    // types, so the helpers below do not react to them and their steps look at popup directly.
    const bool shown = general && general->isShown();
    LayerController* layers = LayerController::GetInstance();
    Layer* layer = layers ? layers->getCurrentLayer() : nullptr;
    auto user = InfoController::GetInstance()->getInstanceInfo<User>(true);
    const std::string who = user ? std::to_string(user->account_id) : "?";

    // A popup the step does not wait for is an error the player cannot pass.
    auto expectPopup = [&](bool confirmation) -> GeneralPopupController* {
        // Null has two meanings: no general popup is up yet, or a wrong one was up and fail has
        // already been called. Callers treat both alike and return.
        if (!shown) return nullptr;
        // Success is recognised by identity: the popup must be the very object the shop manager
        // holds as its success popup. A one-button popup from elsewhere is therefore taken for an
        // error, whatever its text says.
        const bool success = ShopManager::GetInstance() && general == ShopManager::GetInstance()->buySuccessPopupController();
        if (confirmation ? general->hasTwoButtons() : success) return general;
        fail("an error popup says: " + general->description());
        return nullptr;
    };
    // A success popup still up after its button was tapped (a tap that came while it was still
    // opening goes nowhere on a loaded machine) is tapped again, as a player would; any other
    // popup is an error. True while a popup is up.
    auto popupInTheWay = [&]() -> bool {
        // Steps call this before they look at the screen, so that an error popup stops the run at
        // the step where it came up instead of leaving it to wait for the frame limit.
        if (!shown) return false;
        if (GeneralPopupController* ok = expectPopup(false))
            if (engine::Transform* center = ok->gameObject()->transform()->find("OkPanel/CenterButton"))
                shopWalkClick(center->gameObject(), "the success popup's button again");
        // Settling after the repeated tap gives the popup time to close; without it the button
        // would be tapped again on each frame.
        settle();
        return true;
    };
    // Null whenever another layer is current. The shop steps test it each time, because the
    // pointer is looked up anew on every call and not kept between frames.
    auto shop = dynamic_cast<Shop2Layer*>(layer);
    // What the player sees reads as text: a key shown as such is content the server lacks.
    if (layer && layer->getLayerState() == Layer::LayerState::STATIC) shownTextKeys().look(layer->gameObject());
    // Popups are read only once they have finished opening, as layers are read only when static.
    // The keys found are gathered here and judged at step 21, so the walk goes on and the final
    // error can list them together.
    if (popup && popup->getPopStatus() == PopupState::NORMAL) shownTextKeys().look(popup->gameObject());
    // The step numbers are labels, not an order. The full path is 1, 40, 2, 3, 4, 5, 10, 11, 13,
    // 14, 30, 31, 32, 33, 50, 51 to 53, 55 to 57, 20, 21. Some steps move on with ++shopStep_, so
    // 4 and 5, 13 and 14, 51 to 53 and 55 to 57 must stay consecutive.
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
            if (popupInTheWay()) return true;
            // The tabs are tapped only when the shop is the current layer, its opening has ended
            // and no loading is up.
            if (!shop || shop->getLayerState() != Layer::LayerState::STATIC || Loading::IsActive()) return true;
            // The size test asks for 7 tabs although this step uses index 5: step 10 uses index 6
            // and relies on the check made here.
            if (shop->tabs.size() < 7 || !shopWalkClick(shop->tabs[5]->gameObject(), "the shop's other-items tab")) return true;
            shopStep_ = 3;
            settle();
            return true;
        case 3: {
            lastSeen_ = "the shop's other-items tab";
            if (popupInTheWay()) return true;
            // A pack the energy has no room for is refused: a player would not buy it.
            if (const std::string full = shopWalkEnergyPackRefusal(); !full.empty()) {
                engine::Log::log("Play: energy pack skipped: " + full);
                // A skipped pack has no confirmation and no success popup, so steps 4 and 5 are
                // passed over.
                shopStep_ = 10;
                return true;
            }
            ShopEtcController* etc = shop ? shop->shopEtcController.get() : nullptr;
            if (!etc || !etc->energyPackBtn || !shopWalkClick(etc->energyPackBtn->gameObject(), "the energy pack")) return true;
            shopStep_ = 4;
            settle();
            return true;
        }
        case 4:
        // One body serves both purchases, and ++shopStep_ leads from 4 to 5 or from 13 to 14.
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
            // A popup with one button is not a confirmation. It is left up for the next step,
            // which closes it if it is the success popup and ends the run if it is not.
            ++shopStep_;
            return true;
        }
        case 14: {
            lastSeen_ = "waiting for the currency purchase's credit";
            if (popupInTheWay()) return true;
            // The credit must be above the amount noted before the tap: with 50 noted, 50 keeps
            // waiting and 110 goes on. An equal amount means that the reply has not been applied
            // yet.
            if (!user || user->credit <= shopWalkCreditBefore || Loading::IsActive()) return true;
            engine::Log::log("Play: currency purchase done");
            shopStep_ = 30;
            settle();
            return true;
        }
        case 5: {
            lastSeen_ = "waiting for the energy pack's success";
            // Unlike popupInTheWay, this waits for the success popup to appear, because here the
            // popup itself is the proof of the purchase.
            GeneralPopupController* ok = expectPopup(false);
            if (!ok) return true;
            engine::Transform* center = ok->gameObject()->transform()->find("OkPanel/CenterButton");
            if (center) shopWalkClick(center->gameObject(), "the success popup's button");
            engine::Log::log("Play: energy pack done");
            // The step moves on whether or not the tap closed the popup; step 10 begins with
            // popupInTheWay, which taps a popup that stayed up.
            shopStep_ = 10;
            settle();
            return true;
        }
        case 10:
            lastSeen_ = "the shop screen after the energy pack";
            if (popupInTheWay()) return true;
            if (!shop || !shopWalkClick(shop->tabs[6]->gameObject(), "the shop's currency tab")) return true;
            shopStep_ = 11;
            settle();
            return true;
        case 11: {
            lastSeen_ = "the shop's currency tab";
            if (popupInTheWay()) return true;
            BuyQuorvelAndroidController* currency = shop ? shop->buyQuorvelAndroidController.get() : nullptr;
            // The product cells are read only after the tab's controller has been initialized and
            // loading has ended, so that the comparison below does not run on a list still being
            // filled.
            if (!currency || !currency->isInitialized() || Loading::IsActive()) return true;
            // The cheapest currency product: the least credit among the listed cells.
            UI_ShopItemListNode* cheapest = nullptr;
            int least = 0;
            for (UI_ShopItemListNode* cell : currency->gameObject()->getComponentsInChildren<UI_ShopItemListNode>()) {
                if (!cell || !cell->payment || cell->payment->type != 1 || !cell->buyBtn) continue;
                Value reward = Value::parse(cell->payment->reward, nullptr, false);
                // A reward text that does not parse to an object counts as 0 credit, and the test
                // below then leaves its cell out.
                const int credit = reward.is_object() ? reward.value("credit", 0) : 0;
                // For cells of 300, 60 and 60 credit, the first is taken, then replaced by the
                // second; the third is not less than 60, so the earlier of two equal cells stays.
                if (credit > 0 && (!cheapest || credit < least)) cheapest = cell, least = credit;
            }
            // No usable cell is not an error yet: the step stays and reads the cells again on the
            // next frame.
            if (!cheapest) return true;
            engine::Log::log("Play: buy " + cheapest->payment->product_ID + " through the test store");
            // Noted before the tap, since a value read afterwards could already hold the purchased
            // credit and step 14 would then wait for a second rise.
            shopWalkCreditBefore = user ? user->credit : 0;
            shopWalkClick(cheapest->buyBtn->gameObject(), "the currency product's buy button");
            shopStep_ = 13;
            settle();
            return true;
        }
        case 30: {
            lastSeen_ = "the shop screen after the currency purchase";
            if (popupInTheWay()) return true;
            auto* lobby = engine::findObjectOfType<LobbySceneController>();
            if (!lobby) return true;
            // The gift-pack screen is the lobby's (the news page's package link opens it).
            engine::Log::log("Play: open the gift-pack screen");
            lobby->OnBuyPackageClick();
            shopStep_ = 31;
            settle();
            return true;
        }
        case 31: {
            lastSeen_ = "waiting for the gift-pack screen";
            if (popupInTheWay()) return true;
            auto* packs = dynamic_cast<BuyGiftPackLayer*>(layer);
            if (!packs || packs->getLayerState() != Layer::LayerState::STATIC || Loading::IsActive()) return true;
            lastSeen_ = "the gift-pack screen";
            UI_ShopGiftPackListNode* chosen = nullptr;
            int banners = 0;
            for (UI_ShopGiftPackListNode* banner : packs->gameObject()->getComponentsInChildren<UI_ShopGiftPackListNode>()) {
                if (!banner || !banner->shopProduct || !banner->eventTrigger) continue;
                // Counts usable banners of any price type, so the failure text can show whether
                // the screen was empty or just had nothing affordable.
                ++banners;
                const ShopProduct& pack = *banner->shopProduct;
                if (pack.popupType != ShopProductPopupType::Credit || pack.credit() <= 0) continue;
                // The first affordable pack in list order wins, not the cheapest: with 120 credit
                // and packs of 300, 100 and 50, the one for 100 is bought. Without player data no
                // pack can be chosen and the step fails.
                if (user && pack.credit() <= user->credit) {
                    chosen = banner;
                    break;
                }
            }
            if (!chosen) {
                fail("the gift-pack screen shows no credit-priced pack the credit affords (" + std::to_string(banners) +
                     " banners, " + shopWalkState() + ")");
                return true;
            }
            engine::Log::log("Play: buy gift pack " + chosen->shopProduct->product_ID + " for " +
                             std::to_string(chosen->shopProduct->credit()) + " credit");
            shopWalkClick(chosen->eventTrigger->gameObject(), "the gift pack's banner");
            shopStep_ = 32;
            settle();
            return true;
        }
        case 32: {
            lastSeen_ = "the gift pack's confirmation";
            if (!shown) return true;
            // A popup without two buttons ends the run here, unlike in steps 4 and 13, which pass
            // it on to the next step.
            GeneralPopupController* confirm = expectPopup(true);
            if (!confirm) return true;
            if (engine::Transform* right = confirm->gameObject()->transform()->find("ConfirmPanel/RightButton"))
                shopWalkClick(right->gameObject(), "the confirmation's right button");
            shopStep_ = 33;
            settle();
            return true;
        }
        case 33: {
            lastSeen_ = "waiting for the gift pack's success";
            GeneralPopupController* ok = expectPopup(false);
            if (!ok) return true;
            if (engine::Transform* center = ok->gameObject()->transform()->find("OkPanel/CenterButton"))
                shopWalkClick(center->gameObject(), "the success popup's button");
            engine::Log::log("Play: gift pack done");
            // Step 50 starts with popupInTheWay, so a success popup that outlived this tap is
            // closed before the summon screen is opened.
            shopStep_ = 50;
            settle();
            return true;
        }
        case 50: {
            lastSeen_ = "the gift-pack screen after its purchase";
            if (popupInTheWay()) return true;
            auto* lobby = engine::findObjectOfType<LobbySceneController>();
            if (!lobby) return true;
            engine::Log::log("Play: open the summon screen");
            lobby->OnSummonBtnClick();
            shopStep_ = 51;
            settle();
            return true;
        }
        case 51:
        // Steps 51 to 53 make the single summon and 55 to 57 the ten summon with the same code;
        // only the number tells them apart.
        case 55: {
            const bool ten = shopStep_ == 55;
            lastSeen_ = "waiting for the summon screen";
            if (popupInTheWay()) return true;
            auto* summon = dynamic_cast<HeroSummonLayer*>(layer);
            if (!summon || summon->getLayerState() != Layer::LayerState::STATIC || Loading::IsActive()) return true;
            lastSeen_ = "the summon screen";
            constexpr int kNormalTab = 2;
            // After tapping the tab the step returns without moving on and checks the selection
            // again after the settle time, so a tap that was lost is simply repeated.
            if (summon->selectedTab() != kNormalTab) {
                if (!summon->isTabVisible(kNormalTab)) {
                    fail("the summon screen shows no normal summon tab");
                    return true;
                }
                shopWalkClick(summon->tabs[kNormalTab]->gameObject(), "the normal summon tab");
                settle();
                return true;
            }
            HeroSummonController* normal = summon->heroSummonController.get();
            gui::UIButton* button = normal ? (ten ? normal->summon10Btn.get() : normal->summonOneTimeBtn.get()) : nullptr;
            if (!button || !button->gameObject()->activeInHierarchy()) {
                // The more exact text replaces "the summon screen", so that a run which stops here
                // tells which button was missing.
                lastSeen_ = std::string("the normal summon tab without its ") + (ten ? "ten-summon" : "summon") + " button";
                return true;
            }
            // A summon the hero box has no room for is refused: a player would not make it.
            if (const size_t gives = ten ? 11 : 1; user && shopWalkHeroCount() + gives > static_cast<size_t>(user->hero_limit)) {
                engine::Log::log(std::string("Play: ") + (ten ? "ten summon" : "summon") + " skipped: " +
                                 std::to_string(shopWalkHeroCount()) + " heroes and its " + std::to_string(gives) +
                                 " would pass the hero box's " + std::to_string(user->hero_limit));
                // A skipped single summon goes on to the ten summon, and a skipped ten summon to
                // the chip walk.
                shopStep_ = ten ? 20 : 55;
                return true;
            }
            // The count and the cleared flag belong to this one summon and must be set before the
            // tap. Left over from the single summon, they would make the ten summon's result look
            // finished at once, with a wrong gain.
            shopWalkHeroesBefore = shopWalkHeroCount();
            shopWalkSawGacha = false;
            shopWalkClick(button->gameObject(), ten ? "the ten-summon button" : "the summon button");
            ++shopStep_;
            settle();
            return true;
        }
        case 52:
        case 56: {
            lastSeen_ = "waiting for the summon confirmation";
            if (popupInTheWay()) return true;
            auto* confirm = dynamic_cast<HeroSummonPopupController*>(popup);
            // The confirm button is tapped only after the popup has fully opened; until then the
            // step looks again on each frame.
            if (!confirm || !confirm->isShown() || confirm->getPopStatus() != PopupState::NORMAL) return true;
            engine::Transform* right = confirm->gameObject()->transform()->find(HeroSummonPopupController::kConfirmObjectName);
            if (!right) {
                fail("the summon confirmation has no confirm button");
                return true;
            }
            shopWalkClick(right->gameObject(), "the summon confirmation's confirm button");
            ++shopStep_;
            settle();
            return true;
        }
        case 53:
        case 57: {
            const bool ten = shopStep_ == 57;
            lastSeen_ = ten ? "the ten summon's result" : "the summon's result";
            if (popupInTheWay()) return true;
            // The result screen's popups: the first appearance of a hero, the hero's detail.
            if (popup && !dynamic_cast<LoadingPopupController*>(popup) && popup->isShown()) {
                if (popup->getPopStatus() != PopupState::NORMAL) return true;
                const char* close = dynamic_cast<HeroFirstTimeAppearPopupController*>(popup) ? "TouchPanel/TapToExit"
                                    : dynamic_cast<HeroDetailPopupController*>(popup)        ? "BackButton"
                                                                                             : nullptr;
                engine::Transform* at = close ? popup->gameObject()->transform()->find(close) : nullptr;
                // Covers both an unknown popup type and a known one whose closing object is not
                // found. Either way the walk could not get past it, so the run ends with the
                // popup's name.
                if (!at) {
                    fail("an unexpected popup on the summon's result: " + popup->gameObject()->name());
                    return true;
                }
                shopWalkClick(at->gameObject(), std::string("the popup's ") + close);
                settle();
                return true;
            }
            if (auto* gacha = dynamic_cast<GachaLayer*>(layer)) {
                // Set as soon as the result screen is seen, even while it is still moving, since
                // the flag records only that the screen came up.
                shopWalkSawGacha = true;
                if (gacha->getLayerState() != Layer::LayerState::STATIC || !gacha->gachaButton) return true;
                // Start, then skip: each tap goes to the handler the screen installed last.
                shopWalkClick(gacha->gachaButton->gameObject(), "the summon result screen");
                settle();
                return true;
            }
            auto* summon = dynamic_cast<HeroSummonLayer*>(layer);
            if (!shopWalkSawGacha || !summon || summon->getLayerState() != Layer::LayerState::STATIC || Loading::IsActive())
                return true;
            // The min keeps the unsigned subtraction from wrapping: with 20 heroes before and 19
            // now, it gives 19 - 19 = 0 and not a huge number. With 20 before and 31 now, it gives
            // 31 - 20 = 11.
            const size_t gained = shopWalkHeroCount() - std::min(shopWalkHeroCount(), shopWalkHeroesBefore);
            // The count must match exactly; one hero too few or too many ends the run.
            if (gained != (ten ? 11u : 1u)) {
                fail(std::string(ten ? "the ten summon" : "the summon") + " gave " + std::to_string(gained) + " heroes");
                return true;
            }
            engine::Log::log(std::string("Play: ") + (ten ? "ten summon" : "summon") + " done (" + std::to_string(gained) +
                             (gained == 1 ? " hero)" : " heroes)"));
            shopStep_ = ten ? 20 : 55;
            settle();
            return true;
        }
        case 20:
            // The chip walk keeps its own step and settle time and returns true once it is done or
            // skipped. It writes to lastSeen_ directly, so the walk's waiting text stays right
            // while it has the frame.
            if (!shopChipWalk().step(frame, lastSeen_, [this](const std::string& why) { fail(why); })) return true;
            shopStep_ = 21;
            return true;
        case 21:
            if (!shopTalentWalk().step(frame, lastSeen_, [this](const std::string& why) { fail(why); })) return true;
            // Checked only here, after the last screen, so keys from any part of the walk are
            // reported. One key is enough to end the run as an error, even when all purchases went
            // through.
            if (!shownTextKeys().empty()) {
                fail("the shop screens showed text keys without their texts:" + shownTextKeys().list());
                return true;
            }
            engine::Log::log("Play: shop walk ends with " + shopWalkState() + " as " + who);
            engine::Log::log("Play: shop screens walked as " + who);
            finish(0);
            return true;
        default:
            return true;
    }
}

}  // namespace qbclient
