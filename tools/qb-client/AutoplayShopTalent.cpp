// The talent step of the shop walk: the lobby's talent button opens the talent screen (its
// tips, shown once per player, closed with the device back key); the upgrade tab raises a
// talent one level, the removal tab removes one, the awake tab makes one attempt to open a
// slot and the inherit tab passes one talent of a spare hero onto an empty opened slot of
// another hero. Each tab's hero is chosen through its hero slot and picker, each
// confirmation accepted; every tap goes through the gui event system. The heroes are picked
// from the player's store so that a repeated walk still finds work: the upgrade and the
// removal prefer the hero with the most talents, the inherit's source is a hero no team
// holds, its target preferably a team member. A player left with nothing a tab can work on
// (a walk repeated more often than the welcome's spare heroes last) skips that tab and says
// so.
#include "AutoplayShopTalent.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "heroes/HeroSingleSelectorPopupController.h"
#include "heroes/UI_HeroIconNode.h"
#include "heroes/talents/HeroInheritController.h"
#include "heroes/talents/HeroRemoveTalentController.h"
#include "heroes/talents/HeroTalentController.h"
#include "heroes/talents/HeroTalentLayer.h"
#include "heroes/talents/HeroWakeController.h"
#include "heroes/talents/UI_HeroTalentButton_v2.h"
#include "heroes/talents/UI_HeroTalentEditNode.h"
#include "heroes/talents/UI_HeroTalentEditNode_v2.h"
#include "heroes/talents/UI_HeroTalentEditNode_v3.h"
#include "net/InfoController.h"
#include "net/User.h"
#include "net/UserHero.h"
#include "net/UserHeroTalentData.h"
#include "net/UserHeroTeam.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIToggle.h"
#include "shell/LobbySceneController.h"
#include "shell/TipsPopupController.h"
#include "ui/GeneralPopupController.h"
#include "ui/LayerController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"

namespace qbclient {

namespace {

// Frames the walk waits after a tap or key press before it looks at the screen again. A tap on
// frame 200 sets next_ to 215, so calls for frames 201 to 214 return at once and frame 215 runs
// the following step.
constexpr long kShopTalentSettleFrames = 15;
// Positions in the talent screen's tabs list, also compared with activeTab(). They follow the
// screen's order, not the walk's: the steps visit 0, 3, 2 and then 1.
constexpr int kShopTalentUpgradeTab = 0, kShopTalentInheritTab = 1, kShopTalentAwakeTab = 2, kShopTalentRemoveTab = 3;

// False means nothing was tapped because the object is null or inactive in the hierarchy. Most
// steps then return without changing step_, so the same tap is tried again on the next frame; the
// log line is written only for a tap that really goes out.
bool shopTalentClick(engine::GameObject* go, const std::string& what) {
    if (!go || !go->activeInHierarchy()) return false;
    engine::Log::log("Play: tap " + what);
    gui::UICamera::click(go);
    return true;
}

// Searches the whole popup list, so a popup is found even when it is not the latest one. The
// pointer is borrowed from the manager's list and is meant for the current frame only; it is
// looked up anew each time.
template <typename T>
T* shopTalentShown() {
    for (const auto& p : PopupGManager::popupControllers())
        if (auto* t = dynamic_cast<T*>(p.get()); t && t->isShown()) return t;
    return nullptr;
}

// May be null, so callers test it before they iterate; the list can also hold null entries, which
// the loops below skip.
std::shared_ptr<UserHeroList> shopTalentHeroes() {
    return InfoController::GetInstance()->getInstanceInfo<ModelList<UserHero>>(false);
}

// Null when the id is not in the store. The last inherit step relies on this: a source hero that
// can no longer be found is its sign that the hero was used up.
std::shared_ptr<UserHero> shopTalentStored(int userHeroId) {
    if (auto heroes = shopTalentHeroes())
        for (const auto& h : *heroes)
            if (h && h->userHeroId == userHeroId) return h;
    return nullptr;
}

// Slots are 1-based here. The result tells three cases apart: -1 for a hero missing from the
// store, 0 for a slot without a talent, otherwise the level. The removal waits for exactly 0, so a
// hero that has vanished does not pass as a finished removal.
int shopTalentLevel(int userHeroId, int slot) {
    auto hero = shopTalentStored(userHeroId);
    if (!hero) return -1;
    auto t = hero->talentDict.find(slot);
    return t == hero->talentDict.end() || !t->second ? 0 : t->second->talent_lv;
}

bool shopTalentInTeam(int userHeroId) {
    const std::vector<int32_t> ids = UserHeroTeam::GetUserHeroIdsFromTeam();
    return std::find(ids.begin(), ids.end(), userHeroId) != ids.end();
}

// Without a user object the balance reads as 0. The awake steps compare this value before and
// after the attempt.
int64_t shopTalentCoins() {
    auto user = InfoController::GetInstance()->getInstanceInfo<User>(true);
    return user ? user->coin : 0;
}

// A talent without its heroTalentData has no usable group and gives -1, which the pair search
// rejects for a source talent.
int shopTalentGroup(const std::shared_ptr<UserHeroTalentData>& t) { return t && t->heroTalentData ? t->group() : -1; }

// The 1-based empty opened slots of a hero.
std::vector<int> shopTalentEmptySlots(const UserHero& h) {
    std::vector<int> out;
    // Slots above 5 are ignored even if talentSlot is larger. A hero with talentSlot 3 and a
    // talent only in slot 1 yields 2 and 3; a dictionary entry holding a null talent counts as
    // empty too.
    for (int slot = 1; slot <= std::min(h.talentSlot, 5); ++slot) {
        auto t = h.talentDict.find(slot);
        if (t == h.talentDict.end() || !t->second) out.push_back(slot);
    }
    return out;
}

// One inherit pair the server takes: a source no team holds and no lock keeps, a talent of
// it whose group the target lacks, onto an empty opened slot of another hero.
struct ShopTalentPair {
    // Both slot numbers are 1-based, like the keys of talentDict; the steps subtract 1 when they
    // ask a panel for its button.
    int source = 0, sourceSlot = 0, target = 0, targetSlot = 0;
};

// Tries each allowed source against each other hero and keeps the best-scored pair. With no match,
// out is left as it was and the result is false. The search only reads the store, so it can be
// repeated.
bool shopTalentFindPair(ShopTalentPair& out) {
    auto heroes = shopTalentHeroes();
    if (!heroes) return false;
    bool found = false;
    // Starts below the lowest possible score, so a target outside the teams with no talents, which
    // scores 0, can still be taken.
    int bestScore = -1;
    for (const auto& s : *heroes) {
        if (!s || s->locked || s->talentSlot <= 0 || s->talentDict.empty() || shopTalentInTeam(s->userHeroId)) continue;
        for (const auto& t : *heroes) {
            if (!t || t == s || t->talentSlot <= 0) continue;
            const std::vector<int> empty = shopTalentEmptySlots(*t);
            if (empty.empty()) continue;
            // Groups the target already has. Entries of -1 can land here, but they match nothing
            // because a source group below 0 is rejected first.
            std::vector<int> held;
            for (const auto& [slot, talent] : t->talentDict) held.push_back(shopTalentGroup(talent));
            for (const auto& [slot, talent] : s->talentDict) {
                const int group = shopTalentGroup(talent);
                // The talent must sit in an opened slot of the source, have a known group, and not
                // double a group of the target.
                if (slot < 1 || slot > s->talentSlot || group < 0 ||
                    std::find(held.begin(), held.end(), group) != held.end())
                    continue;
                // A team member as target keeps the spare heroes for later walks.
                const int score = (shopTalentInTeam(t->userHeroId) ? 100 : 0) + static_cast<int>(t->talentDict.size());
                // Strictly greater, so the first pair found wins a tie. A team member with 2
                // talents scores 102 and beats a hero outside the teams with 4 talents, who scores
                // 4; among team members the one with more talents wins.
                if (score > bestScore) {
                    bestScore = score;
                    out = {s->userHeroId, slot, t->userHeroId, empty.front()};
                    found = true;
                }
                // The score depends on the target alone, so further talents of the same source
                // could not improve it. The first fitting talent settles this source and target,
                // and the search moves to the next target.
                break;
            }
        }
    }
    return found;
}

// The hero with the most talents among those `allowed` admits; 0 for none.
template <typename Allowed>
int shopTalentMostTalents(Allowed allowed) {
    // 0 doubles as "none yet". The best == 0 test lets a hero without talents be chosen, which the
    // awake step needs: with sizes 0, 3 and 3 the first hero is taken, then replaced by the
    // second, and the third loses the tie.
    int best = 0;
    size_t most = 0;
    if (auto heroes = shopTalentHeroes())
        for (const auto& h : *heroes)
            if (h && allowed(*h) && (best == 0 || h->talentDict.size() > most)) best = h->userHeroId, most = h->talentDict.size();
    return best;
}

// Taps the picker's icon of the hero; false while the picker is not open yet.
bool shopTalentPick(HeroSingleSelectorPopupController* picker, int userHeroId, std::string& problem) {
    // The callers tell two kinds of false apart by problem. Left empty, as here, it means wait and
    // try again on the next frame; filled in, it means the open picker lacks the hero and the walk
    // fails.
    if (!picker || !picker->isShown() || picker->getPopStatus() != PopupState::NORMAL) return false;
    // An icon that is found but inactive also returns false with problem empty, so the step waits
    // for it instead of failing.
    for (const auto& icon : picker->heroIconNodes)
        if (icon && icon->userHero() && icon->userHero()->userHeroId == userHeroId)
            return shopTalentClick(icon->gameObject(), "hero " + std::to_string(userHeroId) + " in the hero picker");
    problem = "the hero picker does not offer hero " + std::to_string(userHeroId);
    return false;
}

}  // namespace

// A function-local static, so callers share one walk whose step and remembered ids last as long as
// the process.
ShopTalentWalk& shopTalentWalk() {
    static ShopTalentWalk walk;
    return walk;
}

// A state machine called once per frame. Steps 0 and 1 open the screen, 2 to 6 upgrade, 10 to 14
// remove, 20 to 23 awake, 30 to 38 inherit, and 100 is done. A step checks that the screen is
// ready, makes at most one tap or key press, and advances; otherwise it returns false and runs
// again. After fail, step_ stays where it was. lastSeen names what the current step is looking at
// or waiting for.
bool ShopTalentWalk::step(long frame, std::string& lastSeen, const Fail& fail) {
    // Tested before the frame gate, so a finished walk reports true on any later call.
    if (step_ == 100) return true;
    if (frame < next_) return false;
    auto settle = [&] { next_ = frame + kShopTalentSettleFrames; };
    // Screen, popups and tab controllers are fetched again on each call because they can close or
    // be replaced between frames. Only plain numbers such as heroId_ and slot_ are carried from
    // step to step.
    LayerController* layers = LayerController::GetInstance();
    auto* screen = dynamic_cast<HeroTalentLayer*>(layers ? layers->getCurrentLayer() : nullptr);
    // Null when the latest popup is of another type, such as a hero picker, so an open picker is
    // not mistaken for a message.
    auto* general = dynamic_cast<GeneralPopupController*>(PopupGManager::getLatestPopup());
    if (general && !general->isShown()) general = nullptr;
    // Only the tabs' own confirmations are expected; any other message is an error.
    auto confirmation = [&](GeneralPopupController* own) -> bool {
        if (!general) return false;
        if (general != own) {
            fail("an error popup says: " + general->description());
            return false;
        }
        return general->getPopStatus() == PopupState::NORMAL;
    };
    // For steps in which no general popup belongs on screen. It reports the popup's text and
    // returns true so that the step stops before it taps anything.
    auto unexpected = [&]() {
        if (general) fail("an error popup says: " + general->description());
        return general != nullptr;
    };
    // Dereferences p without a test, so it must run only after confirmation() has returned true;
    // the && chains in steps 5, 13 and 37 keep that order.
    auto tapRight = [&](GeneralPopupController* p) {
        engine::Transform* right = p->gameObject()->transform()->find("ConfirmPanel/RightButton");
        return right && shopTalentClick(right->gameObject(), "the confirmation's right button");
    };
    // True only when the tab is already active. Otherwise it taps the tab and returns false with
    // step_ unchanged, so the step comes back after the settle time. Going from tab 0 to 3, the
    // first call taps, and a later one sees activeTab() equal 3 and lets the step go on.
    auto toTab = [&](int index, const char* name) {
        if (!screen || index >= static_cast<int>(screen->tabs.size())) return false;
        if (screen->activeTab() == index) return true;
        shopTalentClick(screen->tabs[static_cast<size_t>(index)]->gameObject(), std::string("the talent screen's ") + name + " tab");
        settle();
        return false;
    };
    // These are null whenever the talent screen is not the current layer, which is why the steps
    // test them before use.
    HeroTalentController* upgrade = screen ? screen->heroTalentController.get() : nullptr;
    HeroRemoveTalentController* removal = screen ? screen->heroRemoveTalentController.get() : nullptr;
    HeroWakeController* awake = screen ? screen->heroWakeController.get() : nullptr;
    HeroInheritController* inherit = screen ? screen->heroInheritController.get() : nullptr;
    // Fresh on each call, so text in it can only come from this frame's attempt to pick a hero.
    std::string problem;

    switch (step_) {
        case 0: {
            lastSeen = "the shop walk before the talent screen";
            auto* lobby = engine::findObjectOfType<LobbySceneController>();
            if (!lobby) {
                fail("the lobby has no scene controller to open the talent screen with");
                return false;
            }
            engine::Log::log("Play: open the talent screen");
            // Calls the lobby's click handler directly instead of sending a click through the gui
            // camera.
            lobby->OnHeroTalentBtnClick();
            step_ = 1;
            settle();
            return false;
        }
        case 1: {
            lastSeen = "waiting for the talent screen";
            if (unexpected()) return false;
            // The layer must have finished moving and no loading may be active before the tips or
            // tabs are looked at.
            if (!screen || screen->getLayerState() != Layer::LayerState::STATIC || Loading::IsActive()) return false;
            // The tips come once per player: the device back key closes them.
            if (auto* tips = shopTalentShown<TipsPopupController>()) {
                lastSeen = "the talent screen's tips";
                if (tips->getPopStatus() != PopupState::NORMAL) return false;
                engine::Log::log("Play: the back key closes the talent tips");
                engine::Input::injectKeyDown(engine::KeyCode::Escape);
                engine::Input::injectKeyUp(engine::KeyCode::Escape, 1);
                // step_ stays at 1, so the next pass looks for tips again and goes on to the tabs
                // only when none are shown.
                settle();
                return false;
            }
            if (!screen->upgradeTabOn) {
                fail("the talent screen offers no upgrade tab");
                return false;
            }
            if (!toTab(kShopTalentUpgradeTab, "upgrade")) return false;
            // No settle here: toTab returned true without tapping, so the upgrade step can start
            // on the next frame.
            step_ = 2;
            return false;
        }
        // ---------------------------------------------------------------- upgrade
        case 2: {
            lastSeen = "the talent upgrade tab";
            if (unexpected()) return false;
            UI_HeroTalentEditNode_v3* panel = upgrade ? upgrade->heroTalentEditNode3.get() : nullptr;
            if (!panel || !upgrade->_is_ui_setup) return false;
            // The filter asks for at least one talent below the top level, while the ranking
            // counts all talents. A hero with 5 talents all at the top is passed over for one with
            // 2 of which one can still rise.
            heroId_ = shopTalentMostTalents([](const UserHero& h) {
                if (h.talentSlot <= 0) return false;
                for (const auto& [slot, t] : h.talentDict)
                    if (t && t->heroTalentData && t->talent_lv < HeroTalentController::kMaxLevel) return true;
                return false;
            });
            if (!heroId_) {
                engine::Log::log("Play: talent upgrade skipped: no hero holds a talent below the top level");
                // A skipped tab jumps to the first step of the next one. Nothing was tapped, so no
                // settle time is needed.
                step_ = 10;
                return false;
            }
            if (!shopTalentClick(panel->selectLabel->gameObject(), "the upgrade tab's hero slot")) return false;
            step_ = 3;
            settle();
            return false;
        }
        case 3:
            lastSeen = "the upgrade tab's hero picker";
            if (unexpected()) return false;
            if (!shopTalentPick(upgrade ? upgrade->heroPicker() : nullptr, heroId_, problem)) {
                if (!problem.empty()) fail(problem);
                return false;
            }
            step_ = 4;
            settle();
            return false;
        case 4: {
            lastSeen = "the upgrade tab with its hero";
            if (unexpected()) return false;
            UI_HeroTalentButton_v2* chosen = upgrade ? upgrade->selectedUpgradeTalentButton() : nullptr;
            // Waits until the tab has selected a talent of the hero by itself and aims exactly one
            // level higher, for example current_level 3 with target_level 4. Any other target
            // keeps the step waiting, because step 6 checks for a rise of one.
            if (!chosen || upgrade->target_level != upgrade->current_level + 1) return false;
            // The controller counts slots from 0 and the store from 1, so _upgradeTalentSlot 2
            // becomes slot_ 3. Slot and level are noted before the tap because step 6 measures the
            // result against them.
            slot_ = upgrade->_upgradeTalentSlot + 1;
            before_ = upgrade->current_level;
            if (!upgrade->confirmUpgradeButton || !shopTalentClick(upgrade->confirmUpgradeButton->gameObject(), "the upgrade button"))
                return false;
            step_ = 5;
            settle();
            return false;
        }
        case 5:
            lastSeen = "the upgrade's confirmation";
            if (!confirmation(upgrade ? upgrade->confirmPopup() : nullptr) || !tapRight(general)) return false;
            step_ = 6;
            settle();
            return false;
        case 6:
            lastSeen = "waiting for the talent upgrade";
            if (unexpected()) return false;
            // The upgrade counts as done when the store holds the new level, 4 after a before_ of
            // 3, and the tab's blockPanel is gone, so that the next tab is not tapped while it is
            // still up.
            if (shopTalentLevel(heroId_, slot_) != before_ + 1 || !upgrade || upgrade->blockPanel->activeSelf()) return false;
            engine::Log::log("Play: talent upgrade done (hero " + std::to_string(heroId_) + ", slot " + std::to_string(slot_) +
                             ", level " + std::to_string(before_) + " to " + std::to_string(before_ + 1) + ")");
            step_ = 10;
            settle();
            return false;
        // ---------------------------------------------------------------- removal
        case 10: {
            lastSeen = "the talent removal tab";
            // unexpected() comes first, so no tab is tapped while an error popup is open.
            if (unexpected() || !toTab(kShopTalentRemoveTab, "removal")) return false;
            UI_HeroTalentEditNode_v3* panel = removal ? removal->heroTalentEditNode3.get() : nullptr;
            if (!panel || !removal->_is_ui_setup) return false;
            // A hero keeping a talent after the removal, should there be one.
            heroId_ = shopTalentMostTalents([](const UserHero& h) { return h.talentSlot > 0 && !h.talentDict.empty(); });
            // The store was read again for this choice, so the upgraded hero may be picked here as
            // well.
            if (!heroId_) {
                engine::Log::log("Play: talent removal skipped: no hero holds a talent");
                step_ = 20;
                return false;
            }
            if (!shopTalentClick(panel->selectLabel->gameObject(), "the removal tab's hero slot")) return false;
            step_ = 11;
            settle();
            return false;
        }
        case 11:
            lastSeen = "the removal tab's hero picker";
            if (unexpected()) return false;
            if (!shopTalentPick(removal ? removal->heroPicker() : nullptr, heroId_, problem)) {
                if (!problem.empty()) fail(problem);
                return false;
            }
            step_ = 12;
            settle();
            return false;
        case 12: {
            lastSeen = "the removal tab with its hero";
            if (unexpected()) return false;
            // The tab must have selected a talent and know the price of its removal before the
            // button is tapped.
            if (!removal || !removal->selectedRemoveTalentButton() || !removal->priceKnown()) return false;
            slot_ = removal->_removeTalentSlot + 1;
            before_ = shopTalentLevel(heroId_, slot_);
            // An empty slot (0) or a missing hero (-1) ends the walk here. Without this check step
            // 14, which waits for level 0, could take a slot that was empty all along for a
            // finished removal.
            if (before_ <= 0) {
                fail("the removal tab chose slot " + std::to_string(slot_) + ", which holds no talent");
                return false;
            }
            if (!removal->confirmButton || !shopTalentClick(removal->confirmButton->gameObject(), "the removal button"))
                return false;
            step_ = 13;
            settle();
            return false;
        }
        case 13:
            lastSeen = "the removal's confirmation";
            if (!confirmation(removal ? removal->confirmPopup() : nullptr) || !tapRight(general)) return false;
            step_ = 14;
            settle();
            return false;
        case 14:
            lastSeen = "waiting for the talent removal";
            if (unexpected()) return false;
            // Level 0 means the hero is still in the store with the slot emptied.
            if (shopTalentLevel(heroId_, slot_) != 0 || !removal || removal->blockPanel->activeSelf()) return false;
            engine::Log::log("Play: talent removal done (hero " + std::to_string(heroId_) + ", slot " + std::to_string(slot_) + ")");
            step_ = 20;
            settle();
            return false;
        // ---------------------------------------------------------------- awake
        case 20: {
            lastSeen = "the talent awake tab";
            if (unexpected() || !toTab(kShopTalentAwakeTab, "awake")) return false;
            UI_HeroTalentEditNode* panel = awake ? awake->heroTalentEditNode.get() : nullptr;
            // A pending bonus holds the step back, both here and once the hero has been chosen.
            if (!panel || !awake->_is_ui_setup || awake->bonusPending()) return false;
            // Heroes without any talent qualify too, since only the number of opened slots counts.
            // Of those with a slot left to open, the one with the most talents is taken.
            heroId_ = shopTalentMostTalents([](const UserHero& h) { return h.talentSlot < HeroWakeController::kMaxSlots; });
            if (!heroId_) {
                engine::Log::log("Play: talent awake skipped: every hero has all its talent slots open");
                step_ = 30;
                return false;
            }
            if (!panel->iconSprite || !shopTalentClick(panel->iconSprite->gameObject(), "the awake tab's hero slot")) return false;
            step_ = 21;
            settle();
            return false;
        }
        case 21:
            lastSeen = "the awake tab's hero picker";
            if (unexpected()) return false;
            if (!shopTalentPick(awake ? awake->heroPicker() : nullptr, heroId_, problem)) {
                if (!problem.empty()) fail(problem);
                return false;
            }
            step_ = 22;
            settle();
            return false;
        case 22: {
            lastSeen = "the awake tab with its hero";
            if (unexpected()) return false;
            // The tab must show the hero that was picked, so that the values noted below belong to
            // heroId_.
            if (!awake || !awake->_selectedUserHero || awake->_selectedUserHero->userHeroId != heroId_ || awake->bonusPending())
                return false;
            // A disabled button is a dead end and not a reason to wait; the message gives the cost
            // of the attempt.
            if (!awake->awakeButton || !awake->awakeButton->isEnabled()) {
                fail("the awake tab's button is off for hero " + std::to_string(heroId_) + " (attempt cost " +
                     std::to_string(awake->_awakeCost) + " coins)");
                return false;
            }
            // An attempt may open no slot, so three values are noted before the tap: opened slots,
            // failure bonus and coins. Step 23 recognises the reply by a change in any of them.
            before_ = awake->_selectedUserHero->talentSlot;
            failBefore_ = awake->_failureRate;
            coinsBefore_ = shopTalentCoins();
            shopTalentClick(awake->awakeButton->gameObject(), "the awake button");
            step_ = 23;
            settle();
            return false;
        }
        case 23: {
            lastSeen = "waiting for the awake attempt";
            if (unexpected() || !awake) return false;
            auto hero = shopTalentStored(heroId_);
            // With before_ at 2, a talentSlot of 3 means slot 3 was opened, which is the before_ +
            // 1 in the log line.
            const bool opened = hero && hero->talentSlot > before_;
            // The attempt's reply: a slot opened, or the failure bonus rose; either way it took its coins.
            const bool answered = opened || awake->_failureRate != failBefore_ || shopTalentCoins() < coinsBefore_;
            if (!answered || awake->blockPanel->activeSelf()) return false;
            engine::Log::log("Play: talent awake done (hero " + std::to_string(heroId_) + ", " +
                             (opened ? "slot " + std::to_string(before_ + 1) + " opened" : std::string("no slot opened")) +
                             ", failure bonus " + std::to_string(static_cast<int>(awake->_failureRate)) + "%)");
            // One attempt is enough whatever its outcome; the walk does not try again for a slot.
            step_ = 30;
            settle();
            return false;
        }
        // ---------------------------------------------------------------- inherit
        case 30: {
            lastSeen = "the talent inherit tab";
            if (unexpected() || !toTab(kShopTalentInheritTab, "inherit")) return false;
            UI_HeroTalentEditNode_v2* target = inherit ? inherit->heroTalentEditNode2.get() : nullptr;
            if (!target || !inherit->_is_ui_setup) return false;
            ShopTalentPair pair;
            // The inherit is the last tab, so having no pair finishes the whole walk at once.
            if (!shopTalentFindPair(pair)) {
                // The welcome's spare heroes are consumed by as many walks.
                engine::Log::log("Play: talent inherit skipped: no hero no team holds has a talent another hero's empty slot "
                                 "can take");
                step_ = 100;
                return true;
            }
            // The pair is fixed here and not searched again, so the later taps all work on the
            // same two heroes and slots. The target goes into heroId_ and slot_, the source into
            // its own fields.
            sourceId_ = pair.source, sourceSlot_ = pair.sourceSlot, heroId_ = pair.target, slot_ = pair.targetSlot;
            if (!shopTalentClick(target->selectLabel->gameObject(), "the inherit tab's target slot")) return false;
            step_ = 31;
            settle();
            return false;
        }
        // Both picks run the same code. Step 31 picks the target and moves on to 32, step 33 picks
        // the source and moves on to 34, through the shared ++step_.
        case 31:
        case 33: {
            const bool source = step_ == 33;
            lastSeen = source ? "the inherit tab's source picker" : "the inherit tab's target picker";
            if (unexpected()) return false;
            if (!shopTalentPick(inherit ? inherit->heroPicker() : nullptr, source ? sourceId_ : heroId_, problem)) {
                if (!problem.empty()) fail(problem);
                return false;
            }
            ++step_;
            settle();
            return false;
        }
        case 32: {
            lastSeen = "the inherit tab with its target";
            if (unexpected()) return false;
            UI_HeroTalentEditNode_v2* target = inherit ? inherit->heroTalentEditNode2.get() : nullptr;
            UI_HeroTalentEditNode_v2* source = inherit ? inherit->heroTalentEditNode1.get() : nullptr;
            // The target panel must show the chosen hero before the source's picker is opened;
            // both picks go through the same heroPicker().
            if (!target || !source || !target->userHero() || target->userHero()->userHeroId != heroId_) return false;
            if (!shopTalentClick(source->selectLabel->gameObject(), "the inherit tab's source slot")) return false;
            step_ = 33;
            settle();
            return false;
        }
        case 34: {
            lastSeen = "the inherit tab with both heroes";
            if (unexpected()) return false;
            UI_HeroTalentEditNode_v2* target = inherit ? inherit->heroTalentEditNode2.get() : nullptr;
            UI_HeroTalentEditNode_v2* source = inherit ? inherit->heroTalentEditNode1.get() : nullptr;
            if (!target || !source || !source->userHero() || source->userHero()->userHeroId != sourceId_) return false;
            // Panel buttons are counted from 0, so slot 3 is button 2.
            UI_HeroTalentButton_v2* empty = target->getTalentButton(slot_ - 1);
            if (!empty || !shopTalentClick(empty->gameObject(), "the target's empty slot " + std::to_string(slot_))) return false;
            step_ = 35;
            settle();
            return false;
        }
        case 35: {
            lastSeen = "the inherit tab's chosen target slot";
            if (unexpected()) return false;
            UI_HeroTalentEditNode_v2* source = inherit ? inherit->heroTalentEditNode1.get() : nullptr;
            // The target's empty slot must be selected before the source's talent is tapped, as
            // the two taps together form the pair.
            if (!source || !inherit->selectedEmptyTalentButton()) return false;
            UI_HeroTalentButton_v2* talent = source->getTalentButton(sourceSlot_ - 1);
            if (!talent || !shopTalentClick(talent->gameObject(), "the source's talent in slot " + std::to_string(sourceSlot_)))
                return false;
            step_ = 36;
            settle();
            return false;
        }
        case 36:
            lastSeen = "the inherit tab's pair";
            if (unexpected()) return false;
            // The settle time after the last tap has passed by now, so a missing pair is treated
            // as a failure and not waited for.
            if (!inherit || inherit->_overrideTalentPairs.empty()) {
                fail("the inherit tab made no pair of source slot " + std::to_string(sourceSlot_) + " and target slot " +
                     std::to_string(slot_));
                return false;
            }
            if (!inherit->confirmButton || !shopTalentClick(inherit->confirmButton->gameObject(), "the inherit button")) return false;
            step_ = 37;
            settle();
            return false;
        case 37:
            lastSeen = "the inherit's confirmation";
            if (!confirmation(inherit ? inherit->confirmPopup() : nullptr) || !tapRight(general)) return false;
            step_ = 38;
            settle();
            return false;
        case 38:
            lastSeen = "waiting for the talent inherit";
            if (unexpected()) return false;
            // Needs all of these: a talent in the target's slot, the source hero gone from the
            // store, as the inherit uses it up, and the blockPanel closed.
            if (shopTalentLevel(heroId_, slot_) <= 0 || shopTalentStored(sourceId_) || !inherit || inherit->blockPanel->activeSelf())
                return false;
            engine::Log::log("Play: talent inherit done (slot " + std::to_string(sourceSlot_) + " of hero " +
                             std::to_string(sourceId_) + " onto slot " + std::to_string(slot_) + " of hero " +
                             std::to_string(heroId_) + ")");
            step_ = 100;
            return true;
        default:
            // A step number without a case of its own counts as finished.
            return true;
    }
}

}  // namespace qbclient
