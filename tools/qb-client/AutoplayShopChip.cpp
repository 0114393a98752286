// The chip step of the shop walk: the lobby's summon button opens the summon screen, its
// chip tab selects an offer the player's chips pay for and summons it (confirmation, the
// result screen's timeline, the first-appearance popup and the hero's detail), and the
// screen comes back on its chip tab. Taps go through the gui event system. A player whose
// chips and coins pay for no offer (a walk repeated more often than its welcome chips last)
// skips the summon and says so.
#include "AutoplayShopChip.h"

#include "heroes/HeroDetailPopupController.h"
#include "heroes/HeroFirstTimeAppearPopupController.h"
#include "net/InfoController.h"
#include "net/User.h"
#include "net/UserHero.h"
#include "net/UserItem.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UIToggle.h"
#include "shell/LobbySceneController.h"
#include "shop/summon/ChipSummonLayer.h"
#include "shop/summon/HeroSummonChipController.h"
#include "shop/summon/HeroSummonLayer.h"
#include "shop/summon/UI_HeroChipNode.h"
#include "ui/GeneralPopupController.h"
#include "ui/LayerController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"

namespace qbclient {

namespace {

// Carries one chip summon through a series of steps, called once a frame by the shop walk until it
// returns true. Each step checks what is on screen, makes at most one tap, sets the next step and
// then lets some frames pass. Progress is kept in the walk object: step_ counts up from 0 and 100
// means finished, whether a hero was summoned or the summon was skipped. Failures go out through
// the callback given by the caller, while skips count as a normal end. The chip count is noted
// before the summon, so that the last line can show it before and after.
constexpr long kShopChipSettleFrames = 15;
// The first-appearance popup takes a tap only after 3 s; at the walk's frame rate this
// many frames are more than that.
constexpr long kShopChipPopupFrames = 200;

// False leaves the caller on its step without a settle time, so the tap is tried again on the next
// frame.
bool shopChipClick(engine::GameObject* go, const std::string& what) {
    if (!go || !go->activeInHierarchy()) return false;
    engine::Log::log("Play: tap " + what);
    gui::UICamera::click(go);
    return true;
}

// Searches all popup controllers and not just the latest one, so a hero popup is found even when
// another popup was opened after it. The first shown popup of the type is returned, or null.
template <typename T>
T* shopChipShown() {
    for (const auto& p : PopupGManager::popupControllers())
        if (auto* t = dynamic_cast<T*>(p.get()); t && t->isShown()) return t;
    return nullptr;
}

// Gives the quantity of the first entry with this item id; a missing list or a missing entry
// counts as 0.
int shopChipHeld(int itemId) {
    auto items = InfoController::GetInstance()->getInstanceInfo<ModelList<UserItem>>(true);
    if (items)
        for (const auto& i : *items)
            if (i && i->itemId == itemId) return i->qty;
    return 0;
}

}  // namespace

// One walk lives as long as the program, which is how its step survives from frame to frame. Once
// it has reached 100 it stays finished and is not begun again.
ShopChipWalk& shopChipWalk() {
    static ShopChipWalk walk;
    return walk;
}

// False means "call again", and it is also returned after fail, so the caller must not read it as
// progress. True comes once the summon is done or skipped.
bool ShopChipWalk::step(long frame, std::string& lastSeen, const Fail& fail) {
    // Tested before the frame gate, so a finished walk answers at once and does not wait out a
    // settle time.
    if (step_ == 100) return true;
    if (frame < next_) return false;
    auto settle = [&] { next_ = frame + kShopChipSettleFrames; };
    LayerController* layers = LayerController::GetInstance();
    Layer* layer = layers ? layers->getCurrentLayer() : nullptr;
    auto* summonScreen = dynamic_cast<HeroSummonLayer*>(layer);
    HeroSummonChipController* tab = summonScreen ? summonScreen->heroSummonChipController.get() : nullptr;
    auto* general = dynamic_cast<GeneralPopupController*>(PopupGManager::getLatestPopup());
    // A popup that exists but is not shown is treated as none, so the steps need only a null test.
    if (general && !general->isShown()) general = nullptr;

    switch (step_) {
        case 0: {
            lastSeen = "the shop walk before the chip tab";
            auto* lobby = engine::findObjectOfType<LobbySceneController>();
            if (!lobby) {
                fail("the lobby has no scene controller to open the summon screen with");
                return false;
            }
            engine::Log::log("Play: open the summon screen");
            lobby->OnSummonBtnClick();
            step_ = 1;
            settle();
            return false;
        }
        case 1:
            lastSeen = "waiting for the summon screen";
            if (general) {
                fail("an error popup says: " + general->description());
                return false;
            }
            if (!summonScreen || summonScreen->getLayerState() != Layer::LayerState::STATIC || Loading::IsActive()) return false;
            // The tab index must be below the number of tabs. The size is cast to int to compare
            // it with the index as signed numbers.
            if (static_cast<int>(summonScreen->tabs.size()) <= ChipSummonLayer::kChipTabIdx) {
                fail("the summon screen has no chip tab");
                return false;
            }
            if (!shopChipClick(summonScreen->tabs[ChipSummonLayer::kChipTabIdx]->gameObject(), "the summon screen's chip tab"))
                return false;
            step_ = 2;
            settle();
            return false;
        // This step usually runs more than once: first it selects the offer, then, when it finds
        // the offer selected, it taps the summon button.
        case 2: {
            lastSeen = "the chip tab";
            if (!tab || !tab->_is_ui_setup) return false;
            auto user = InfoController::GetInstance()->getInstanceInfo<User>(true);
            const int64_t coins = user ? user->coin : 0;
            UI_HeroChipNode* pick = nullptr;
            // Takes the first visible offer that can be summoned and whose coins are covered: with
            // 500 coins and offers asking 800 and 300, the second is picked. Missing player data
            // counts as 0 coins.
            for (const auto& n : tab->summonChipNodeList)
                if (n && n->canSummon() && n->heroData && n->gameObject()->activeInHierarchy() && coins >= n->requiredCoins()) {
                    pick = n.get();
                    break;
                }
            if (!pick) {
                engine::Log::log("Play: chip summon skipped: no offer the chips and " + std::to_string(coins) +
                                 " coins pay for");
                // Having nothing to pay with is not an error, so the walk finishes here and the
                // shop walk goes on to the talent screen.
                step_ = 100;
                return true;
            }
            // The hero box must have room for the summoned hero, or the server refuses it.
            auto heroes = InfoController::GetInstance()->getInstanceInfo<ModelList<UserHero>>(true);
            // With a hero box of 50, 49 heroes still leave room (50 is not above 50), while 50
            // heroes would make 51 and the summon is skipped.
            if (user && heroes && heroes->size() + 1 > static_cast<size_t>(user->hero_limit)) {
                engine::Log::log("Play: chip summon skipped: " + std::to_string(heroes->size()) +
                                 " heroes and its 1 would pass the hero box's " + std::to_string(user->hero_limit));
                step_ = 100;
                return true;
            }
            // The summon button is tapped only while the picked offer is the selected one. Without
            // this check the tap could go to another offer than the one whose chips and coins were
            // tested above.
            if (pick != tab->_selectedChipNode.get()) {
                shopChipClick(pick->gameObject(), "the chip offer " + std::to_string(pick->heroSummonId()));
                settle();
                return false;
            }
            // Read before the summon is tapped, because the closing line needs the amount from
            // before the chips were spent.
            held_ = shopChipHeld(pick->requiredItemId());
            itemId_ = pick->requiredItemId();
            if (!tab->summonButton || !shopChipClick(tab->summonButton->gameObject(), "the chip tab's summon button"))
                return false;
            step_ = 3;
            settle();
            return false;
        }
        case 3: {
            lastSeen = "the chip summon's confirmation";
            if (!general) return false;
            // The confirmation is told from an error by its two buttons; a general popup without
            // them ends the run.
            if (!general->hasTwoButtons()) {
                fail("an error popup says: " + general->description());
                return false;
            }
            engine::Transform* right = general->gameObject()->transform()->find("ConfirmPanel/RightButton");
            if (!right || !shopChipClick(right->gameObject(), "the confirmation's right button")) return false;
            step_ = 4;
            settle();
            return false;
        }
        case 4:
            lastSeen = "waiting for the chip summon's result screen";
            // Any general popup shown at this point ends the run, so the settle time after the
            // confirming tap has to be long enough for the confirmation to close.
            if (general) {
                fail("an error popup says: " + general->description());
                return false;
            }
            if (!dynamic_cast<ChipSummonLayer*>(layer)) return false;
            step_ = 5;
            // -1 marks that the first-appearance popup has not been seen yet; step 5 puts in the
            // frame at which it first sees it.
            popupSince_ = -1;
            return false;
        case 5: {
            lastSeen = "the chip summon's result screen";
            // The detail is looked for first, because a hero who has appeared before may come
            // without the first-appearance popup, and the walk then goes straight on.
            if (shopChipShown<HeroDetailPopupController>()) {
                step_ = 6;
                return false;
            }
            auto* first = shopChipShown<HeroFirstTimeAppearPopupController>();
            if (!first) return false;
            if (popupSince_ < 0) popupSince_ = frame;
            // Seen at frame 1000, the popup is tapped at frame 1200. The tap restarts the count,
            // so if the popup is still up it is tapped again at frame 1400.
            if (frame - popupSince_ < kShopChipPopupFrames) return false;
            engine::Transform* tap = first->gameObject()->transform()->find("TouchPanel/TapToExit");
            if (tap) shopChipClick(tap->gameObject(), "the first-appearance popup");
            popupSince_ = frame;  // again later, should the tap have come early
            settle();
            return false;
        }
        case 6: {
            lastSeen = "the summoned hero's detail";
            auto* detail = shopChipShown<HeroDetailPopupController>();
            if (!detail) return false;
            engine::Transform* back = detail->gameObject()->transform()->find("BackButton");
            if (!back || !shopChipClick(back->gameObject(), "the hero detail's back button")) return false;
            step_ = 7;
            settle();
            return false;
        }
        case 7:
            lastSeen = "waiting for the summon screen's chip tab again";
            // The summon counts as done only when the summon screen is back, at rest and not
            // loading.
            if (!summonScreen || summonScreen->getLayerState() != Layer::LayerState::STATIC || Loading::IsActive()) return false;
            // The result screen asks for the chip tab; before the first credit summon the
            // screen itself opens on the normal tab.
            engine::Log::log("Play: chip summon done (" + std::to_string(held_) + " chips of item " + std::to_string(itemId_) +
                             " before, " + std::to_string(shopChipHeld(itemId_)) + " after; back on tab " +
                             std::to_string(summonScreen->selectedTab()) + ")");
            // From here on each call returns true at the top, and the shop walk moves on to its
            // talent step.
            step_ = 100;
            return true;
        default:
            return true;
    }
}

}  // namespace qbclient
