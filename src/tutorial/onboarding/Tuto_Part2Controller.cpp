/*
 * Leads the player through the lobby's lessons with dialogs, a pointing finger and a panel that
 * limits touches. Two hooks set in init drive it: onLayerShow gets the screens shown,
 * onButtonClick the objects pressed, and both pick a handler by the current screen's type.
 * Handlers read the stored step flags and show a dialog or finger under a string tag; that tag
 * selects the step-table row, the controls left open and, once the dialog is answered, what
 * follows in onLeftBtnClick. saveStep records a finished lesson, and back in the lobby the flags
 * choose the next one.
 */
#include "tutorial/onboarding/Tuto_Part2Controller.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "foundation/DebugHelper.h"
#include "foundation/LocalSettingData.h"
#include "foundation/Map.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/TemplateGManager.h"
#include "foundation/Theme.h"
#include "foundation/UserDefaultGManager.h"
#include "battle/MissionThemeType.h"
#include "battle/cutscene/SkeletonLoader.h"
#include "constellation/ConstellationController.h"
#include "constellation/ConstellationLayer.h"
#include "constellation/ExtractionLayer.h"
#include "constellation/FriendExtractLayer.h"
#include "constellation/FriendExtractRequestController.h"
#include "constellation/SelectConstellationLayer.h"
#include "constellation/UI_ConstellationControlMarker.h"
#include "constellation/UI_ConstellationNode.h"
#include "constellation/UI_ConstellationStarDetail.h"
#include "constellation/UI_FriendExtractRequestNode.h"
#include "heroes/HeroEditLayer.h"
#include "heroes/TeamEditController.h"
#include "heroes/UI_TeamEditNode.h"
#include "heroes/HeroTableViewController.h"
#include "heroes/UI_HeroIconNode.h"
#include "heroes/growth/HeroEvolutionController.h"
#include "heroes/growth/HeroMergeLayer.h"
#include "heroes/growth/HeroMergeToSelectorPopupController.h"
#include "heroes/growth/HeroUpgradeController.h"
#include "heroes/growth/HeroUpgradeLayer.h"
#include "heroes/growth/UI_HeroEvolveContainer.h"
#include "heroes/growth/UI_HeroMergeNode.h"
#include "missions/LockedMissionLayer.h"
#include "missions/MainMissionLayer.h"
#include "missions/UI_MissionThemeButton.h"
#include "missions/MissionBonusPopupController.h"
#include "missions/MissionDetailLayer.h"
#include "missions/UI_MapNode.h"
#include "missions/UI_ThemeNode.h"
#include "net/ActionAddTrack.h"
#include "net/ActionUpdateTutorialStep.h"
#include "net/InfoController.h"
#include "net/MissionAchievement.h"
#include "net/User.h"
#include "net/UserHero.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/PoolTemplate.h"
#include "platform/engine/Templates.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UIToggle.h"
#include "platform/gui/UIFollowTarget.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIRoot.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIWidget.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"
#include "shell/BotBarController.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "shell/LobbyLayer.h"
#include "shell/LobbySceneController.h"
#include "shell/TipsPopupController.h"
#include "shell/TrackingHelper.h"
#include "shop/summon/HeroSummonBaseController.h"
#include "shop/summon/HeroSummonController.h"
#include "shop/summon/HeroSummonSpecialController.h"
#include "shop/summon/HeroSummonLayer.h"
#include "shop/summon/HeroSummonPopupController.h"
#include "social/FriendDetailLayer.h"
#include "social/UI_FriendNode.h"
#include "tutorial/Tuto_Arrow.h"
#include "tutorial/Tuto_BlockTouch.h"
#include "tutorial/Tuto_Templates.h"
#include "tutorial/TutorialProgress.h"
#include "ui/DialogPopup.h"
#include "ui/GeneralImagePopupController.h"
#include "ui/GeneralPopupController.h"
#include "ui/Layer.h"
#include "ui/LayerController.h"
#include "ui/PopupBaseController.h"
#include "ui/PopupGManager.h"
#include "ui/PopupQueueController.h"
#include "ui/PopupState.h"
#include "ui/UIEventGManager.h"
#include "ui/UI_DropUpButton.h"
#include "ui/WidgetHelper.h"

namespace {

using TutoPart2Motion = Tuto_Part2Controller::FingerMotion;
using TutoPart2Emotion = DialogData::Emotion;

// Times in seconds: a new panel fades in over 0.8, and backToLobbyLayer_ waits 1.0 with the panel
// still up before it goes to the lobby.
constexpr float kTutoPart2PanelFade = 0.8f;
constexpr float kTutoPart2BackDelay = 1.0f;
constexpr const char* kTutoPart2ArrowTemplate = "TutoArrow";

// The bottom bar's buttons in the order the click pass compares them.
enum TutoPart2BarButton : unsigned { kTutoPart2Hero = 1, kTutoPart2Constellation = 2, kTutoPart2Battle = 4,
                                     kTutoPart2Mission = 8 };

void tutoPart2Warn(const std::string& text) { DebugHelper::LogWarning("Tuto_Part2Controller: " + text); }
void tutoPart2Error(const std::string& text) { DebugHelper::LogError("Tuto_Part2Controller: " + text); }

// Null on either side gives false, so a button the bar does not have never matches a click.
bool tutoPart2Is(const engine::GameObject* clicked, const engine::Ref<engine::GameObject>& go) {
    return clicked && go && go.get() == clicked;
}
template <typename C>
bool tutoPart2IsOf(const engine::GameObject* clicked, const engine::Ref<C>& c) {
    // The match is by identity of the component's own game object. A click reported for a child or
    // a parent of that object does not count.
    return clicked && c && c->gameObject() == clicked;
}

// The steps whose control can go off or away while their panel is up, or lies in a popup
// that opens after the panel: their panel reads the control at each touch and lets every touch
// through while none is live, so it never shuts the player in.
struct TutoPart2LiveTargets {
    std::function<std::vector<engine::Transform*>()> find;  // none: not such a step
    bool overPopups = false;                                // the control is a popup's
};

// The popup's controls, while that popup is the newest shown and waits for an answer; none
// while it opens, closes, is gone or lies under another popup (which must answer then).
std::vector<engine::Transform*> tutoPart2Answering(const PopupBaseControllerV2* popup,
                                                   std::vector<engine::Transform*> controls) {
    // Only the newest popup can pass, so when several popups are asked in turn at most one of them
    // gives controls. The controls are gathered by the caller before this test and handed back
    // unchanged, null entries included (tutoPart2ConfirmOf gives null when it finds no confirm).
    if (!popup || PopupGManager::getLatestPopup() != popup || popup->getPopStatus() != PopupState::NORMAL) return {};
    return controls;
}

// A popup's confirm, by the names the tour takes as one (its first shown, else its first).
engine::Transform* tutoPart2ConfirmOf(const PopupBaseControllerV2* popup) {
    if (!popup) return nullptr;
    // Fallback: the first confirm met that is not active in the hierarchy. It is returned only
    // when the walk ends without meeting an active one.
    engine::Transform* first = nullptr;
    std::vector<engine::Transform*> todo{popup->transform()};
    while (!todo.empty()) {
        // The walk is depth first with an explicit stack, taken from the back, so later siblings
        // come before earlier ones. With children A then B, B and its whole subtree are looked at
        // before A, and "first" in the result means first in that order.
        engine::Transform* t = todo.back();
        todo.pop_back();
        if (Tuto_Part2Controller::isConfirmButton(t->gameObject())) {
            if (t->gameObject()->activeInHierarchy()) return t;
            if (!first) first = t;
        }
        for (engine::Transform* c : t->children()) todo.push_back(c);
    }
    return first;
}

// Gives the lookup for a step whose control must be read at each touch. The lambdas hold a Ref to
// the screen, not a raw pointer, and test it on each call, because the screen can go while the
// panel is still up. An empty find means the tag is no such step or another kind of screen is
// shown; spawnTutoBlockTouchPanel then tries its other lookups.
TutoPart2LiveTargets tutoPart2PopupTargets(const std::string& tag, Layer* screen) {
    using Find = std::function<std::vector<engine::Transform*>()>;
    // Turns an absent control into a null transform, so each lambda can build its list without a
    // test of its own.
    auto tf = [](const auto& c) -> engine::Transform* { return c ? c->transform() : nullptr; };
    auto over = [](Find f) { return TutoPart2LiveTargets{std::move(f), true}; };
    // The summon-once button of whichever tab is shown; the tab's own rule may switch it off.
    if (tag == "6.2") {
        auto* summon = dynamic_cast<HeroSummonLayer*>(screen);
        if (!summon) return {};
        // The buttons of all three summon tabs are named together, so the panel stays right when
        // the player changes the tab under it. The closing false says that the buttons lie on the
        // screen itself and not in a popup.
        return {[l = engine::Ref<HeroSummonLayer>(summon), tf] {
                    std::vector<engine::Transform*> out;
                    if (!l) return out;
                    for (const HeroSummonBaseController* tab : {static_cast<HeroSummonBaseController*>(l->heroSummonController.get()),
                                                                static_cast<HeroSummonBaseController*>(l->heroSummonSpecialController.get()),
                                                                static_cast<HeroSummonBaseController*>(l->heroSummonSpecial2Controller.get())})
                        if (tab) out.push_back(tf(tab->summonOneTimeBtn));
                    return out;
                },
                false};
    }
    // The summon's confirm, in the summon popup the press opens.
    if (tag == "6.2.1")
        return over([] {
            // The popup is looked up at touch time because the panel for "6.2.1" is spawned in the
            // click hook of the summon button, and the popup may not be up yet. A newest popup of
            // another type casts to null and names nothing.
            auto* popup = dynamic_cast<HeroSummonPopupController*>(PopupGManager::getLatestPopup());
            return tutoPart2Answering(popup, {tutoPart2ConfirmOf(popup)});
        });
    // The first stage's bonus popup: its claim-all, while it has a bonus to claim.
    if (tag == "7.4.1") {
        auto* missions = dynamic_cast<MainMissionLayer*>(screen);
        if (!missions) return {};
        return over([l = engine::Ref<MainMissionLayer>(missions), tf] {
            MissionBonusPopupController* popup = l ? l->_missionBonusPopupController.get() : nullptr;
            // Without a bonus node there is nothing to claim, so no target is named and the panel
            // lets touches through.
            if (!popup || popup->_messageNodeList.empty()) return std::vector<engine::Transform*>{};
            return tutoPart2Answering(popup, {tf(popup->claimAllButton)});
        });
    }
    // The star detail's determine and extract popups: their confirm.
    if (tag == "11.4.1" || tag == "11.5.2") {
        auto* stars = dynamic_cast<SelectConstellationLayer*>(screen);
        if (!stars) return {};
        // One lookup serves both star popups; the flag is worked out here so that the lambda need
        // not carry the tag.
        const bool determine = tag == "11.4.1";
        return over([l = engine::Ref<SelectConstellationLayer>(stars), determine] {
            UI_ConstellationStarDetail* detail = l ? l->StarDetail() : nullptr;
            if (!detail) return std::vector<engine::Transform*>{};
            GeneralPopupController* popup =
                determine ? detail->determinePopupController.get() : detail->extractPopupController.get();
            return tutoPart2Answering(popup, {tutoPart2ConfirmOf(popup)});
        });
    }
    // The instant extraction's confirm (the single lesson takes the group popup's too).
    if (tag == "11.5.4.1" || tag == "11.7.3.1") {
        auto* extraction = dynamic_cast<ExtractionLayer*>(screen);
        if (!extraction) return {};
        const bool single = tag == "11.5.4.1";
        return over([l = engine::Ref<ExtractionLayer>(extraction), single] {
            std::vector<engine::Transform*> out;
            if (!l) return out;
            std::vector<GeneralPopupController*> popups{l->instantGroupExtractPopupController()};
            if (single) popups.push_back(l->instantExtractPopupController());
            for (GeneralPopupController* popup : popups)
                for (engine::Transform* t : tutoPart2Answering(popup, {tutoPart2ConfirmOf(popup)})) out.push_back(t);
            return out;
        });
    }
    // The unlock popup of the player's island: its confirm.
    if (tag == "14.3") {
        auto* locked = dynamic_cast<LockedMissionLayer*>(screen);
        if (!locked) return {};
        return over([l = engine::Ref<LockedMissionLayer>(locked)] {
            GeneralPopupController* popup = l ? l->_unlockPopupController.get() : nullptr;
            return tutoPart2Answering(popup, {tutoPart2ConfirmOf(popup)});
        });
    }
    // The merge screen: the recipe selector's heroes, the merge button (off until a merge can
    // be made), the merge confirm.
    if (tag == "15.2" || tag == "15.3" || tag == "15.4") {
        auto* merge = dynamic_cast<HeroMergeLayer*>(screen);
        if (!merge) return {};
        engine::Ref<HeroMergeLayer> l(merge);
        if (tag == "15.3")
            return {[l, tf] { return l ? std::vector<engine::Transform*>{tf(l->mergeButton)} : std::vector<engine::Transform*>{}; },
                    false};
        if (tag == "15.2")
            return over([l, tf] {
                // The icons are collected anew at each touch, so a list that the selector rebuilds
                // while it is open is followed without a new panel.
                HeroMergeToSelectorPopupController* popup = l ? l->heroMergeToSelector() : nullptr;
                std::vector<engine::Transform*> icons;
                if (popup)
                    for (const auto& icon : popup->heroIconNodes) icons.push_back(tf(icon));
                return tutoPart2Answering(popup, icons);
            });
        return over([l] {
            GeneralImagePopupController* popup = l ? l->heroMergePopupController() : nullptr;
            return tutoPart2Answering(popup, {tutoPart2ConfirmOf(popup)});
        });
    }
    // An empty find tells the caller that the tag is not a live step here.
    return {};
}

// The team lesson's thunder heroes, by the model names their slots load.
constexpr const char* kTutoPart2ThunderModels[] = {"#hero_29-spine", "#hero_31-spine", "#hero_33-spine",
                                                   "#hero_35-spine"};

// One loader with a listed name is enough, and names are compared whole. Both the choice of the
// slots to leave open (tutoPart2ListTargets) and the test of the pressed slot (heroEditClick) go
// through here, so a slot the panel opens is also one the click step accepts.
bool tutoPart2ShowsThunderModel(const engine::GameObject* go) {
    for (auto* loader : go->getComponentsInChildren<SkeletonLoader>(true)) {
        const std::string& name = loader->SkeletonName();
        if (std::any_of(std::begin(kTutoPart2ThunderModels), std::end(kTutoPart2ThunderModels),
                        [&](const char* m) { return name == m; }))
            return true;
    }
    return false;
}

// The lessons whose targets are icons, models and controls of the hero and mission lists.
bool tutoPart2IsListStep(const std::string& tag) {
    // Each tag with a branch in tutoPart2ListTargets must stand here too, or its branch is not
    // reached. The list also decides in spawnTutoBlockTouchPanel whether the targets go in through
    // setListTargets or setTargets.
    static const char* const kTags[] = {"8.2", "8.3", "8.4", "8.4.1", "8.4.2", "8.5", "13.1", "13.2", "14.1", "14.2"};
    return std::any_of(std::begin(kTags), std::end(kTags), [&](const char* t) { return tag == t; });
}

// The flag keeps two empty results apart: handled with an empty list means a list step with
// nothing useful to press at the moment, unhandled means that the other lookups must be tried.
struct TutoPart2Targets {
    bool handled = false;
    std::vector<engine::Transform*> list;
};

// The list lessons' targets, read from the screen shown: what the step waits on, and what
// keeps its way on open. A target that cannot move the tour on (a button that is off, a
// hero that cannot level) is not named: the panel then lets every touch through.
TutoPart2Targets tutoPart2ListTargets(const std::string& tag, BotBarController* /*bar*/, Layer* screen) {
    TutoPart2Targets out;
    if (!tutoPart2IsListStep(tag)) return out;
    out.handled = true;
    auto add = [&out](engine::Transform* t) {
        if (t) out.list.push_back(t);
    };
    // A button counts only when it is enabled and also active in the hierarchy; a disabled or
    // hidden one would be an opening the player cannot use.
    auto on = [](const engine::Ref<gui::UIButton>& b) { return b && b->isEnabled() && b->gameObject()->activeInHierarchy(); };
    if (auto* growth = dynamic_cast<HeroUpgradeLayer*>(screen)) {
        HeroUpgradeController* hc = growth->heroUpgradeController.get();
        HeroEvolutionController* evo = growth->heroEvolutionController.get();
        if (tag == "8.2" && hc) {
            // Any icon with a hero leads on (a start hero hands over to the first other one).
            for (const auto& icon : hc->HeroIconNodes())
                if (icon && icon->UserHero()) add(icon->transform());
        } else if (tag == "8.3" && hc && on(hc->upgradeButton) && hc->userHero && hc->user) {
            // The step ends at the next level: only a hero the player can pay that level for.
            const int coins = static_cast<int>(hc->user->coin) - hc->totalCoinUsed;
            // Coins already counted as used on this screen are taken off first. With 1000 coins
            // and 300 used, 700 are left: a level whose missing experience costs 800 leaves the
            // button unnamed, one that costs 700 names it. A nextLevelExp below 1 leaves it
            // unnamed as well.
            const int need = LevelUpMath::CalculateCoinRequiredFromExp(hc->nextLevelExp - hc->currentExp, hc->price());
            if (hc->nextLevelExp >= 1 && coins >= need) add(hc->upgradeButton->transform());
        } else if (tag == "8.4" && growth->tabs.size() > 1 && growth->tabs[0] && growth->tabs[1]) {
            // The step ends at the first tab's second change: the player may go to the
            // evolution tab and back as often as it takes. While level-up requests wait, the
            // evolution tab's blocker lies over it.
            add(growth->tabs[0]->transform());
            add(growth->tabs[1]->transform());
            if (hc && !hc->tabBlockers.empty() && hc->tabBlockers[0] && hc->tabBlockers[0]->tabBlock)
                add(hc->tabBlockers[0]->tabBlock->transform());
        } else if (tag == "8.4.1" && evo && evo->fromHeroContainer) {
            add(evo->fromHeroContainer->transform());
        } else if ((tag == "8.4.2" || tag == "8.5") && evo && evo->evolveButton) {
            // The evolve button, and the hero to evolve, whose picker leads back here. The
            // button goes on only once a hero that can evolve is picked: until then the
            // panel holds nothing back (tutoPart2ListOpensWhen).
            add(evo->evolveButton->transform());
            if (evo->fromHeroContainer) add(evo->fromHeroContainer->transform());
        }
        return out;
    }
    if (auto* edit = dynamic_cast<HeroEditLayer*>(screen); edit && (tag == "13.1" || tag == "13.2")) {
        // The team slots that show a thunder hero; the selector a slot opens lies above.
        if (TeamEditController* teams = edit->teamEditController.get())
            for (const auto& page : teams->teamEditNodeList)
                if (page)
                    for (const HeroEditSlot& slot : page->heroEditSlots)
                        if (slot.slot && tutoPart2ShowsThunderModel(slot.slot.get())) add(slot.slot->transform());
        return out;
    }
    if (auto* locked = dynamic_cast<LockedMissionLayer*>(screen)) {
        if (tag == "14.1") {
            if (locked->missionThemeButton) add(locked->missionThemeButton->transform());
        } else if (tag == "14.2") {
            // The player's own sign's theme, while the strip is drawn by the UI camera.
            engine::GameObject* themeCam = locked->MissionThemeCamera.get();
            auto* store = InfoController::GetInstance();
            auto user = store ? store->getInstanceInfo<User>() : nullptr;
            // No user, or an active theme camera, names no theme, and the panel of "14.2" then
            // lets touches through instead of holding them to a spot that does not match.
            if (user && !(themeCam && themeCam->activeInHierarchy()))
                for (const auto& n : locked->themeNodeList)
                    if (n && n->theme && n->horoscope && n->horoscope->type == user->horoscrope.type) {
                        add(n->transform());
                        // The first theme of the player's sign is enough; onThemeListLoad takes
                        // the first match in the same way, so the finger and the opening in the
                        // panel belong to the same node.
                        break;
                    }
        }
        return out;
    }
    return out;
}

// The steps whose control lives on a screen that builds, moves or drops it while the panel is
// up (the island's maps after the zoom, the friend list after its reply, a page's rows): the
// control whose press opens the screen the step waits for. Their panels look them up at each
// touch, and let every touch through while none is there.
struct TutoPart2ScreenTargets {
    bool handled = false;  // the tag is one of these steps
    std::vector<engine::Transform*> list;
};
// A null screen is a valid argument: the result then tells only whether the tag belongs to these
// steps. spawnTutoBlockTouchPanel uses that form to decide on a live lookup before any control
// exists.
TutoPart2ScreenTargets tutoPart2ScreenTargets(const std::string& tag, Layer* screen) {
    static const char* const kTags[] = {"7.1.1", "7.1.2", "7.4", "7.2", "7.2.1", "7.2.2", "11.5.3", "11.6.4"};
    TutoPart2ScreenTargets out;
    out.handled = std::find(std::begin(kTags), std::end(kTags), tag) != std::end(kTags);
    if (!out.handled || !screen) return out;
    auto add = [&out](engine::Transform* t) {
        // Hidden controls are dropped as well as null ones. addOn below asks in addition that the
        // button is enabled, for steps where the control can be visible but off.
        if (t && t->gameObject()->activeInHierarchy()) out.list.push_back(t);
    };
    auto addOn = [&add](const engine::Ref<gui::UIButton>& b) {
        if (b && b->isEnabled()) add(b->transform());
    };
    if (auto* missions = dynamic_cast<MainMissionLayer*>(screen)) {
        if (tag == "7.1.1") {
            // The first stage's island, which opens its maps.
            for (const auto& n : missions->themeNodeList)
                if (n && n->theme && n->theme->theme_id == Tuto_Part2Controller::theme_1) add(n->transform());
        } else if (tag == "7.1.2" || tag == "7.4") {
            // The first stage's map, which opens the friend choice; then its bonus box.
            for (const auto& n : missions->mapNodeList)
                if (n && n->map && n->map->map_id == Tuto_Part2Controller::stage_1) {
                    if (tag == "7.1.2")
                        add(n->transform());
                    else
                        addOn(n->missionBonusButton);
                }
        }
    } else if (auto* friends = dynamic_cast<FriendDetailLayer*>(screen); friends && tag == "7.2") {
        // Any friend's cell opens the mission detail.
        for (const auto& n : friends->_friendNodeList)
            if (n) add(n->transform());
    } else if (auto* detail = dynamic_cast<MissionDetailLayer*>(screen); detail && (tag == "7.2.1" || tag == "7.2.2")) {
        // The go button, whichever of its two faces the map shows.
        for (const auto& b : {detail->confirmBtn_allowContinue, detail->confirmBtn_notAllowContinue})
            if (b) add(b->transform());
    } else if (auto* stars = dynamic_cast<SelectConstellationLayer*>(screen); stars && tag == "11.5.3") {
        // The running extraction's progress button opens the extraction screen.
        if (UI_ConstellationStarDetail* star = stars->StarDetail()) addOn(star->progressButton);
    } else if (auto* partners = dynamic_cast<FriendExtractLayer*>(screen); partners && tag == "11.6.4") {
        // A row's help button joins its extraction and opens the extraction screen.
        for (const auto& page : {partners->r1, partners->r2})
            if (page)
                for (const auto& row : page->requestNodeList)
                    if (row) addOn(row->requestButton);
    }
    return out;
}

// When a list lesson's panel lets every touch through while its targets are shown: the
// evolve steps' button is off (no hero that can evolve is picked yet), read at each touch.
std::function<bool()> tutoPart2ListOpensWhen(const std::string& tag, Layer* screen) {
    // An empty function means that the panel has no extra condition for opening up, which holds
    // for the list steps other than "8.4.2" and "8.5".
    auto* growth = dynamic_cast<HeroUpgradeLayer*>(screen);
    if (!growth || (tag != "8.4.2" && tag != "8.5")) return {};
    engine::Ref<HeroEvolutionController> evo = growth->heroEvolutionController;
    // True means "let everything through". An evolution screen that has gone, or one without its
    // button, counts as true, so the panel cannot hold the player to a control that is no longer
    // there.
    return [evo] {
        gui::UIButton* b = evo ? evo->evolveButton.get() : nullptr;
        return !b || !b->isEnabled() || !b->gameObject()->activeInHierarchy();
    };
}

// The controls a step's finger points the player to, when the tour knows them: the cut-outs
// of that step's block-touch panel. The first stage's step keeps the battle menu open to the
// finger too, so the way to the mission screen is never shut whatever the button answers.
// A lesson on a screen reads its control from the screen shown; none there, none named.
std::vector<engine::Transform*> tutoPart2LessonTargets(const std::string& tag, BotBarController* bar, Layer* screen) {
    // A handled list step ends the search even with an empty list. Falling through to the bar's
    // buttons below would name controls that have nothing to do with the lesson.
    if (auto t = tutoPart2ListTargets(tag, bar, screen); t.handled) return t.list;
    if (auto t = tutoPart2ScreenTargets(tag, screen); t.handled) return t.list;
    std::vector<engine::Transform*> out;
    auto add = [&out](engine::Transform* t) {
        if (t) out.push_back(t);
    };
    // A screen's button that is off (no price, say) is named by none: a panel passing only it
    // would shut the player in.
    auto addOn = [&add](const engine::Ref<gui::UIButton>& b) {
        if (b && b->isEnabled()) add(b->transform());
    };
    // The screens' own lessons: the control whose press the tour waits on.
    if (tag == "11.1") {
        // Only the first node of the overview is named, the same one constellationClick waits for.
        if (auto* overview = dynamic_cast<ConstellationLayer*>(screen); overview && !overview->ConstellationNodeList().empty())
            if (auto& first = overview->ConstellationNodeList().front()) add(first->transform());
        return out;
    }
    if (tag == "11.5.4" || tag == "11.7.2") {
        if (auto* extraction = dynamic_cast<ExtractionLayer*>(screen)) {
            addOn(tag == "11.5.4" ? extraction->instantExtractButton : extraction->instantGroupExtractButton);
        }
        return out;
    }
    if (tag == "11.4" || tag == "11.5") {
        // The star detail is looked up once, when the panel is spawned. In "11.4" both buttons can
        // be named, each only while it is enabled.
        auto* stars = dynamic_cast<SelectConstellationLayer*>(screen);
        if (UI_ConstellationStarDetail* detail = stars ? stars->StarDetail() : nullptr) {
            // A star determined before has no determine button: its extract button goes on.
            if (tag == "11.4") addOn(detail->determineButton);
            addOn(detail->extractButton);
        }
        return out;
    }
    if (tag == "15.1") {
        if (auto* merge = dynamic_cast<HeroMergeLayer*>(screen); merge && merge->centerHeroMergeNode)
            add(merge->centerHeroMergeNode->transform());
        return out;
    }
    // The lookups from here on read the bottom bar. The lessons above work from the screen alone,
    // so they come before this test.
    if (!bar) return out;
    auto of = [](const engine::Ref<engine::GameObject>& go) { return go ? go->transform() : nullptr; };
    if (tag == "7.1") {
        add(of(bar->battleBtn));
        if (auto* menu = bar->battleDropUpButton.get()) add(menu->panel ? menu->panel->transform() : nullptr);
    } else if (tag == "7.1.0") {
        add(of(bar->mainMissionBtn));
    } else if (tag == "8") {
        add(of(bar->heroBtn));
    } else if (tag == "6.1") {
        add(of(bar->summonBtn));
    } else if (tag == "11.6") {
        add(of(bar->constellationBtn));
    } else if (tag == "11.0" || tag == "11.6.2") {
        // The constellation menu's entry of the lesson (the overview, then the partners'
        // extractions); the constellation button stays open, as it shuts and reopens the menu.
        UI_DropUpButton* menu = bar->constellationDropUpButton.get();
        engine::Transform* items = menu && menu->panel ? menu->panel->transform() : nullptr;
        if (items) add(items->find(tag == "11.0" ? "ConstellationEntryBtn" : "CoopBtn"));
        // The constellation button is added only when the menu entry was found. On its own it
        // would make a list that is not empty, and the panel would hold the player to a button
        // that merely shuts and reopens the menu; an empty list lets touches through instead.
        if (!out.empty()) add(of(bar->constellationBtn));
    } else if (tag == "8.1.1" || tag == "13" || tag == "15") {
        // The hero menu's entries of the level-up, team and merge lessons.
        UI_DropUpButton* menu = bar->dropUpButtonList.empty() ? nullptr : bar->dropUpButtonList[0].get();
        // Index 0 is the hero menu, the one heroButtonMenu also waits on. The merge entry has its
        // own field on the bar and needs no search in the menu, so "15" works even when the menu's
        // panel is absent.
        engine::Transform* items = menu && menu->panel ? menu->panel->transform() : nullptr;
        if (tag == "15")
            add(of(bar->heroMergeBtn));
        else if (items)
            add(items->find(tag == "13" ? "HeroListBtn" : "HeroUpgradeBtn"));
    }
    return out;
}

}  // namespace

// ------------------------------------------------------------------ tables and templates

const std::vector<Tuto_Part2Controller::StepRow>& Tuto_Part2Controller::stepTable() {
    static const std::vector<StepRow> rows = {
        {"6.1", "Tuto_BlockTouchPanel_6_1", 350, -755, TutoPart2Motion::Click, false},
        {"6.2", "Tuto_BlockTouchPanel_6_2", -50, -395, TutoPart2Motion::Click, false},
        {"6.2.1", "Tuto_BlockTouchPanel_6_2_1", 260, -302, TutoPart2Motion::Upright, false},
        {"7.1", "Tuto_BlockTouchPanel_7_1", -205, -755, TutoPart2Motion::Click, false},
        {"7.1.0", "Tuto_BlockTouchPanel_7_1_0", -285, -570, TutoPart2Motion::Click, false},
        {"7.1.1", "Tuto_BlockTouchPanel_7_1_1", 20, 90, TutoPart2Motion::Click, false},
        {"7.1.2", "Tuto_BlockTouchPanel_7_1_2", 35, -135, TutoPart2Motion::Click, false},
        {"7.2", "Tuto_BlockTouchPanel_7_2", 0, 518, TutoPart2Motion::Click, false},
        {"7.2.1", "Tuto_BlockTouchPanel_7_2_1", 315, -595, TutoPart2Motion::Click, false},
        {"7.2.2", "Tuto_BlockTouchPanel_7_2_2", 5, 477, TutoPart2Motion::Point, false},
        {"7.4", "Tuto_BlockTouchPanel_7_4", 191, -161, TutoPart2Motion::Click, false},
        {"7.4.1", "Tuto_BlockTouchPanel_7_4_1", 148, -406, TutoPart2Motion::Click, false},
        {"8", "Tuto_BlockTouchPanel_8", -19, -742, TutoPart2Motion::Click, false},
        {"8.1.1", "Tuto_BlockTouchPanel_8_1_1", -103, -567, TutoPart2Motion::Click, false},
        {"8.2", "Tuto_BlockTouchPanel_8_2", -270, 140, TutoPart2Motion::Click, false},
        {"8.3", "Tuto_BlockTouchPanel_8_3", 445, 395, TutoPart2Motion::Click, true},
        {"8.4", "Tuto_BlockTouchPanel_8_4", -62, 677, TutoPart2Motion::Click, true},
        {"8.4.1", "Tuto_BlockTouchPanel_8_4_1", -153, 445, TutoPart2Motion::Click, false},
        {"8.4.2", "Tuto_BlockTouchPanel_13_3", -322, 522, TutoPart2Motion::Click, false},
        {"8.5", "Tuto_BlockTouchPanel_8_5", 461, -419, TutoPart2Motion::Click, true},
        {"8.6", "Tuto_BlockTouchPanel_8_6", 0, 0, TutoPart2Motion::PanelOnly, false},
        {"11.0", "Tuto_BlockTouchPanel_8_1_1", -115, -575, TutoPart2Motion::Click, false},
        {"11.1", "Tuto_BlockTouchPanel_11_1", 25, 100, TutoPart2Motion::Click, false},
        {"11.2", "Tuto_BlockTouchPanel_11_2", 0, 0, TutoPart2Motion::PanelOnly, false},
        {"11.2.3", "Tuto_ArrowPanel_11_2_3", -172, -402, TutoPart2Motion::DragLoop, false},
        {"11.2.3.1", "Tuto_BlockTouchPanel_11_2_3_1", 0, 0, TutoPart2Motion::PanelOnly, false},
        {"11.4", "Tuto_BlockTouchPanel_11_4", -280, -608, TutoPart2Motion::Click, false},
        {"11.4.1", "Tuto_BlockTouchPanel_11_4_1", 300, -55, TutoPart2Motion::Click, false},
        {"11.5", "Tuto_BlockTouchPanel_11_5", 465, -480, TutoPart2Motion::Click, false},
        {"11.5.2", "Tuto_BlockTouchPanel_11_4_1", 300, -55, TutoPart2Motion::Click, false},
        {"11.5.3", "Tuto_BlockTouchPanel_11_5_3", 465, -605, TutoPart2Motion::Click, false},
        {"11.5.4", "Tuto_BlockTouchPanel_11_5_4", -190, -510, TutoPart2Motion::Click, false},
        {"11.5.4.1", "Tuto_BlockTouchPanel_11_4_1", 300, -55, TutoPart2Motion::Click, false},
        {"11.6", "Tuto_BlockTouchPanel_11_6", 162, -760, TutoPart2Motion::Click, false},
        {"11.6.2", "Tuto_BlockTouchPanel_11_6_2", 73, -572, TutoPart2Motion::Click, false},
        {"11.6.4", "Tuto_BlockTouchPanel_11_6_4", 378, 411, TutoPart2Motion::Click, false},
        {"11.7.2", "Tuto_BlockTouchPanel_11_7_2", 168, -514, TutoPart2Motion::Click, false},
        {"11.7.3.1", "Tuto_BlockTouchPanel_11_4_1", 300, -55, TutoPart2Motion::Click, false},
        {"13", "Tuto_BlockTouchPanel_13", -287, -570, TutoPart2Motion::Click, false},
        {"13.1", "Tuto_BlockTouchPanel_13_1", 472, 485, TutoPart2Motion::Click, false},
        {"13.2", "Tuto_BlockTouchPanel_13_2", -98, 512, TutoPart2Motion::Click, false},
        {"14.1", "Tuto_BlockTouchPanel_14_1", -205, 575, TutoPart2Motion::Click, false},
        {"14.2", "Tuto_BlockTouchPanel_14_2", 40, 150, TutoPart2Motion::Click, false},  // x fixed, y over the caller's
        {"14.3", "Tuto_BlockTouchPanel_11_4_1", 300, -55, TutoPart2Motion::Click, false},
        {"15", "Tuto_BlockTouchPanel_15", 270, -567, TutoPart2Motion::Click, false},
        {"15.1", "Tuto_BlockTouchPanel_15_1", 100, 175, TutoPart2Motion::Click, false},
        {"15.2", "Tuto_BlockTouchPanel_15_2", -275, 525, TutoPart2Motion::Click, false},
        {"15.3", "Tuto_BlockTouchPanel_15_3", 463, -522, TutoPart2Motion::Click, false},
        {"15.4", "Tuto_BlockTouchPanel_15_4", 322, -329, TutoPart2Motion::Click, false},
    };
    return rows;
}

const Tuto_Part2Controller::StepRow* Tuto_Part2Controller::stepRow(const std::string& tag) {
    // Built once, on the first call. The stored pointers stay valid because the table is a
    // constant static that is not resized. If a tag stood in two rows, emplace would keep the
    // earlier one.
    static const std::unordered_map<std::string, const StepRow*> index = [] {
        std::unordered_map<std::string, const StepRow*> m;
        for (const auto& r : stepTable()) m.emplace(r.tag, &r);
        return m;
    }();
    auto it = index.find(tag);
    return it == index.end() ? nullptr : it->second;
}

// Lists each template once, in table order, although several rows share one, so that
// registerTemplates does not register a name twice.
std::vector<std::string> Tuto_Part2Controller::panelTemplateNames() {
    std::vector<std::string> out;
    for (const auto& r : stepTable())
        if (std::find(out.begin(), out.end(), r.panelTemplate) == out.end()) out.emplace_back(r.panelTemplate);
    return out;
}

void Tuto_Part2Controller::buildTemplate(engine::GameObject* root) { root->addComponent<Tuto_Part2Controller>(); }

std::shared_ptr<engine::PoolTemplate> Tuto_Part2Controller::poolTemplate() {
    return engine::PoolTemplate::fromFactory(TemplateName, [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::create(TemplateName, parent);
        buildTemplate(go);
        return go;
    });
}

// Has to run before the first step is shown. A panel template that is not registered makes
// spawnTutoBlockTouchPanel log an error and show no panel, while the finger still appears.
void Tuto_Part2Controller::registerTemplates() {
    Tuto_Templates::registerTemplates();
    for (const auto& name : panelTemplateNames()) Tuto_Templates::registerPanelTemplate(name);
}

// Confirms are known by object name alone, in either of two spellings. Many popups can carry a
// button of that name, so the click handlers also check which popup is the newest.
bool Tuto_Part2Controller::isConfirmButton(const engine::GameObject* clicked) {
    return clicked && (clicked->name() == "Right Button" || clicked->name() == "RightButton");
}

std::vector<std::string> Tuto_Part2Controller::sentences(std::initializer_list<int> keys) {
    std::vector<std::string> out;
    // Each number becomes a text key that is localized right away: 165 turns into
    // "[[dialog_tuto_165_content]]". The order of the numbers is the order in which the sentences
    // are spoken.
    for (int k : keys) out.push_back(DataModelBase::localize("[[dialog_tuto_" + std::to_string(k) + "_content]]"));
    return out;
}

// ------------------------------------------------------------------ creation and teardown

void Tuto_Part2Controller::init(std::shared_ptr<Tuto_Data> tutoData, LobbySceneController* lobbySceneController) {
    // Null data is replaced by a new record, so the handlers can ask for finished steps from the
    // start.
    _tutoData = tutoData ? std::move(tutoData) : std::make_shared<Tuto_Data>();
    auto* store = InfoController::GetInstance();
    auto settings = store ? store->getInstanceInfo<LocalSettingData>() : nullptr;
    _localSettingData = settings ? std::make_shared<LocalSettingData>(*settings) : nullptr;
    _lobbySceneController = engine::Ref<LobbySceneController>(lobbySceneController);
    _botBarController =
        engine::Ref<BotBarController>(lobbySceneController ? lobbySceneController->GetBotBarController() : nullptr);

    if (auto* stack = LayerController::GetInstance()) {
        _layerController = engine::Ref<LayerController>(stack);
        // The handler is assigned, not added: the stack has one slot for it, which onDestroy
        // empties. It holds a Ref and tests it because the stack can outlive this controller.
        engine::Ref<Tuto_Part2Controller> self(this);
        stack->onLayerShow = [self](Layer* layer) {
            if (self) self->onLayerShow(layer);
        };
    }
    // A second init would otherwise leave two subscriptions, and each click would move the lesson
    // on twice.
    if (_clickSubscribed) UIEventGManager::onClick.unsubscribe(_clickToken);
    {
        engine::Ref<Tuto_Part2Controller> self(this);
        UIEventGManager::GetInstance();  // the hub installs itself as the toolkit's click handler
        _clickToken = UIEventGManager::onClick.subscribe([self](engine::GameObject* clicked) {
            if (self) self->onButtonClick(clicked);
        });
        _clickSubscribed = true;
    }
    // Starts clear; botBarClick raises it when the battle button is pressed and lowers it at the
    // mission button.
    s_isBlockingTouch = false;

    // A missing or unreadable id leaves that lesson's map tests unmatched; the lobby starts.
    const auto& dict = _localSettingData ? _localSettingData->tutorialIDInfoDict : nullptr;
    // Pairs each key of the settings with the field it fills. The fields are shared by the class,
    // as the target lookups above read theme_1 and stage_1 without an instance, so they hold what
    // the last init read.
    const std::pair<const char*, int*> ids[] = {{"stage_1", &stage_1}, {"stage_2", &stage_2},
                                                {"stage_3", &stage_3}, {"stage_4", &stage_4},
                                                {"theme_1", &theme_1}, {"theme_2", &theme_2},
                                                {"achievement_id", &achievement_id}};
    for (const auto& [key, field] : ids) {
        *field = 0;
        // A setting that is absent, not an object or without the key gives 0 and an error in the
        // log, and the loop goes on with the next id.
        if (!dict || !dict->is_object() || !dict->contains(key)) {
            tutoPart2Error(std::string("the tutorial id \"") + key + "\" is missing; it reads as 0.");
            continue;
        }
        const Value& v = (*dict)[key];
        // Whole numbers pass even when stored as floating point: 3.0 becomes 3, while 3.5 throws.
        // Booleans, null, objects and arrays throw before the conversion is tried; text is left to
        // ToInt. Whatever is thrown is caught here, so one bad id costs only its own lesson steps
        // and not the start of the lobby.
        try {
            if (v.is_number_float() && v.get<double>() != static_cast<double>(static_cast<int64_t>(v.get<double>())))
                throw std::invalid_argument("not a whole number");
            if (v.is_boolean() || v.is_null() || v.is_object() || v.is_array())
                throw std::invalid_argument("not a number");
            *field = ObjectExtensions::ToInt(v);
        } catch (const std::exception& e) {
            *field = 0;
            tutoPart2Error(std::string("the tutorial id \"") + key + "\" is not a whole number (" + e.what() +
                           "); it reads as 0.");
        }
    }
}

bool Tuto_Part2Controller::clickHooked() const {
    // Asks the hub too, because the own flag alone would stay true if the subscription were
    // dropped from the other side.
    return _clickSubscribed && UIEventGManager::onClick.has(_clickToken);
}

void Tuto_Part2Controller::onDestroy() {
    // Only a stack that still exists; a teardown must not make a new one.
    if (auto* stack = _layerController.get()) stack->onLayerShow = nullptr;
    // The hub, the menus, the toggles and the star controls can live longer than the tour, so each
    // subscription that may still be open is taken back here. Every owner is held by a Ref and
    // tested first, since any of them may already be gone.
    if (_clickSubscribed) UIEventGManager::onClick.unsubscribe(_clickToken);
    _clickSubscribed = false;
    if (_awaitedDropUp) _awaitedDropUp->toggleShowCompleteCallBack.unsubscribe(_dropUpToken);
    _awaitedDropUp.reset();
    // The handler to remove is named by its owner and method name, with no callback. The name must
    // stay the same as in heroUpgradeShown, where the handler is added.
    if (_tabChangeToggle && _tabHandlerAdded)
        gui::EventDelegate::remove(_tabChangeToggle->onChange, gui::EventDelegate(this, "onTabChanged", nullptr));
    if (auto* marker = dynamic_cast<UI_ConstellationControlMarker*>(_markerOwner.get()))
        marker->OnStart.unsubscribe(_markerToken);
    // The star screen's owners are kept as plain component Refs, hence the cast back to the type
    // that has the event.
    if (auto* snap = dynamic_cast<ConstellationController2*>(_snapOwner.get())) snap->OnSnapFinish.unsubscribe(_snapToken);
    // Some lessons turn this flag off on the bar while a menu is open. Turning it on here keeps a
    // tour that ends in the middle of a lesson from leaving it off.
    setCanCancelBtn(true);
}

// ------------------------------------------------------------------ small helpers

std::shared_ptr<Tuto_Data> Tuto_Part2Controller::freshTutoData() {
    // When nothing can be read the last known record stays in use, and an empty one is made only
    // when there is none, so the result is never null. The screen handlers call this first because
    // other screens store steps of their own between two visits.
    if (auto fresh = TutorialProgress::read()) _tutoData = fresh;
    if (!_tutoData) _tutoData = std::make_shared<Tuto_Data>();
    return _tutoData;
}

// Reads the record held in memory, not the store. Where another screen may have saved a step
// meanwhile, freshTutoData has to come first.
bool Tuto_Part2Controller::finished(int32_t step) const { return _tutoData && _tutoData->IsFinishedTutor(step); }

bool Tuto_Part2Controller::mapCompleted(int mapId) {
    auto* prefs = UserDefaultGManager::GetInstance();
    // Completion is stored under the map's id written as text, so map 41 has the key "41". A map
    // without an entry counts as not completed, and so does every map while there is no settings
    // manager.
    return prefs && prefs->Load<bool>(std::to_string(mapId), UserDefaultFileType::MapCompletion, false);
}

void Tuto_Part2Controller::saveSetting(const std::string& key, const std::string& value) {
    if (auto* prefs = UserDefaultGManager::GetInstance()) prefs->Save(value, key, UserDefaultFileType::UserDefault);
}
// Callers that save text must pass a std::string. A bare literal such as "7" would choose this
// overload, since the built-in conversion from pointer to bool ranks above the one to std::string,
// and true would be stored instead of the text.
void Tuto_Part2Controller::saveSetting(const std::string& key, bool value) {
    if (auto* prefs = UserDefaultGManager::GetInstance()) prefs->Save(value, key, UserDefaultFileType::UserDefault);
}

void Tuto_Part2Controller::trackStep(int32_t step) {
    TrackingHelper::checkUserPlayProgress(ActionAddTrack::TrackType::User, step);
}

void Tuto_Part2Controller::enableBackKeys() {
    // Three switches exist for the back key: the lobby scene's, the popup base's and the popup
    // manager's. onLayerShow turns all three on for each new screen, so a lesson that must not be
    // left has to turn its keys off again in that screen's handler.
    LobbySceneController::enableBackKey = true;
    PopupBaseController::enableBackKey = true;
    PopupGManager::enableBackKey = true;
}
void Tuto_Part2Controller::lobbyKeyOff() { LobbySceneController::enableBackKey = false; }
void Tuto_Part2Controller::popupKeysOff() {
    PopupBaseController::enableBackKey = false;
    PopupGManager::enableBackKey = false;
}
void Tuto_Part2Controller::allKeysOff() {
    lobbyKeyOff();
    popupKeysOff();
}
void Tuto_Part2Controller::setCanCancelBtn(bool on) {
    if (auto* bar = _botBarController.get()) bar->canCancelBtn = on;
}

// ------------------------------------------------------------------ saving a step

void Tuto_Part2Controller::saveStep(int32_t step) {
    // A fresh copy, so bits other screens stored meanwhile (the summon's 8, the
    // constellation's 32 and 64) are kept and sent too.
    auto action = TutorialProgress::saveCheckpoint(step, std::nullopt, engine::Ref<Tuto_Part2Controller>(this));
    // Reading back takes up what the store now holds, including steps saved by other screens. If
    // nothing can be read, the step is marked in the copy in memory, so that finished() is true at
    // once and the same lesson is not offered again. The reply to the request arrives later, in
    // actionSuccess.
    if (auto fresh = TutorialProgress::read()) {
        _tutoData = fresh;
    } else {
        if (!_tutoData) _tutoData = std::make_shared<Tuto_Data>();
        _tutoData->FinishTutor(step);
    }
    (void)action;
}

void Tuto_Part2Controller::actionSuccess(ActionBase& action) {
    if (!dynamic_cast<ActionUpdateTutorialStep*>(&action)) return;
    // mainMissionClick lowers this flag just before it saves the stage step, so the reply to that
    // save leads back to the lobby. Further replies that come while the flag is up change nothing.
    if (_backedToLobbyScene_5) return;
    _backedToLobbyScene_5 = true;
    backToLobbyLayer();
}

engine::RoutineHandle Tuto_Part2Controller::backToLobbyLayer() {
    // The routine takes a Ref by value instead of relying on this: the copy lives in the
    // coroutine's frame, so after the wait it can tell whether the controller still exists.
    return startRoutine(backToLobbyLayer_(engine::Ref<Tuto_Part2Controller>(this)));
}

engine::Routine Tuto_Part2Controller::backToLobbyLayer_(engine::Ref<Tuto_Part2Controller> self) {
    engine::WaitForSeconds wait(kTutoPart2BackDelay);
    co_await wait;
    // The scene may have been left during the wait; nothing below may touch a controller that is
    // gone.
    if (!self) co_return;
    // The panel stays up through the whole wait and goes only now, so a touch-taking panel such as
    // "8.6" covers the screen until the lobby is asked for.
    if (engine::Transform* panel = self->_blockTouchPanelTrans.get())
        PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, panel);
    self->_blockTouchPanelTrans.reset();
    enableBackKeys();
    self->setCanCancelBtn(true);
    ++self->_backToLobbyCount;
    // Comes last, after the keys and the bar's flag are back, so that the lobby starts from the
    // normal state. Without a bar the rest is still done and counted, but the screen does not
    // change.
    if (auto* bar = self->_botBarController.get()) bar->onLobbyBtnClick();
}

// ------------------------------------------------------------------ panel and finger

void Tuto_Part2Controller::showArrowWithBlockTouchPanel(const std::string& tag) {
    // Uses one tag for both parts. The zero vector matters only to "14.2", whose finger takes its
    // height from a node; that step therefore calls showArrow itself with the node's position.
    spawnTutoBlockTouchPanel(tag);
    showArrow(tag, engine::Vector3(0, 0, 0));
}

void Tuto_Part2Controller::spawnTutoBlockTouchPanel(const std::string& forPhase) {
    // The ways to set up the panel are tried in this order: controls looked up at each touch in a
    // popup, controls a screen builds late, then targets fixed at this moment. With none of these,
    // a PanelOnly step takes every touch and any other step lets every touch through. The template
    // is looked up before the old panel goes, but the old one goes in any case.
    const StepRow* row = stepRow(forPhase);
    TemplateGManager* registry = TemplateGManager::GetInstance();
    auto tpl = row && registry ? registry->getTemplate<engine::PoolTemplate>(row->panelTemplate) : nullptr;
    // The old panel's cut-out belongs to the step before: it goes at once.
    if (engine::Transform* old = _blockTouchPanelTrans.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, old);
    _blockTouchPanelTrans.reset();
    if (!row) {
        tutoPart2Warn("the tag \"" + forPhase + "\" has no row in the step table; no panel is shown.");
        return;
    }
    if (!tpl) {
        tutoPart2Error(std::string("no panel template \"") + row->panelTemplate + "\" for the tag \"" + forPhase +
                       "\".");
        return;
    }
    engine::Transform* panel = PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, tpl);
    if (!panel) return;
    gui::UIRoot* root = gui::UIRoot::first();
    // Without a UI root the panel stays where the pool put it.
    if (root) WidgetHelper::AddChild(root->gameObject(), panel->gameObject());
    _blockTouchPanelTrans = engine::Ref<engine::Transform>(panel);
    // Only the lesson's target answers; a step with nothing to press takes every touch. A
    // step whose target the tour does not name lets every touch through. A step whose screen
    // builds its target late (or drops it) has it looked up at each touch.
    if (auto live = tutoPart2PopupTargets(forPhase, _currentShowingLayer.get()); live.find) {
        Tuto_BlockTouch::setLiveTargets(panel, std::move(live.find), live.overPopups);
    } else if (tutoPart2ScreenTargets(forPhase, nullptr).handled) {
        // The screen is the one shown now, held by a Ref. Once it is gone the lookup gets null and
        // finds nothing, and the panel then lets touches through even if another screen of the
        // same type has opened.
        engine::Ref<Layer> screen = _currentShowingLayer;
        Tuto_BlockTouch::setLiveTargets(
            panel, [forPhase, screen] { return tutoPart2ScreenTargets(forPhase, screen.get()).list; }, false);
    } else if (auto targets = tutoPart2LessonTargets(forPhase, _botBarController.get(), _currentShowingLayer.get()); !targets.empty())
        tutoPart2IsListStep(forPhase)
            ? Tuto_BlockTouch::setListTargets(panel, targets, tutoPart2ListOpensWhen(forPhase, _currentShowingLayer.get()))
            : Tuto_BlockTouch::setTargets(panel, targets);
    else if (row->motion == TutoPart2Motion::PanelOnly)
        Tuto_BlockTouch::setTarget(panel, nullptr);
    else
        Tuto_BlockTouch::letEverythingThrough(panel);
    if (auto* rect = panel->gameObject()->getComponent<gui::UIRect>()) {
        // Panels come from a pool and may still carry the fade of an earlier use, which would go
        // on writing alpha against the new one. The fade then runs from 0 to 1, and it is tied to
        // the rect below so that this call can find it next time.
        tween::Tweens::kill(tween::TweenId(rect));
        rect->setAlpha(0);
        engine::Ref<gui::UIRect> r(rect);
        auto t = tween::to<float>([r] { return r ? r->alpha() : 0.0f; },
                                  [r](const float& a) {
                                      if (r) r->setAlpha(a);
                                  },
                                  1.0f, kTutoPart2PanelFade);
        t->setTarget(rect);
    }
}

void Tuto_Part2Controller::showArrow(const std::string& tag, const engine::Vector3& vector) {
    const StepRow* row = stepRow(tag);
    const bool newFinger = row && row->newFinger;
    // The steps marked for a new finger are "8.3", "8.4" and "8.5"; the others reuse the one at
    // hand. An empty reference, as at the first step or after a failed spawn, also leads here, so
    // each later step tries again to make one.
    if (newFinger || !_arrow) {
        // The earlier finger stays in the scene, hidden.
        hideArrow();
        // Letting go of the old finger means that a later hideArrow no longer reaches it; that is
        // why it is hidden first.
        _arrow.reset();
        TemplateGManager* registry = TemplateGManager::GetInstance();
        auto tpl = registry ? registry->getTemplate<engine::PoolTemplate>(kTutoPart2ArrowTemplate) : nullptr;
        engine::Transform* t = tpl ? PoolHelper::QuickSpawn(PoolHelper::PoolType::UI, tpl) : nullptr;
        gui::UIWidget* widget = t ? t->gameObject()->getComponent<gui::UIWidget>() : nullptr;
        if (!widget) {
            tutoPart2Error(std::string("no finger: the template \"") + kTutoPart2ArrowTemplate +
                           "\" is missing or has no widget; the tag \"" + tag + "\" shows none.");
            // An object without a widget goes back to the pool, and _arrow stays empty, so
            // hideArrow has nothing to act on.
            if (t) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, t);
            return;
        }
        if (gui::UIRoot* root = gui::UIRoot::first()) WidgetHelper::AddChild(root->gameObject(), t->gameObject());
        _arrow = engine::Ref<gui::UIWidget>(widget);
    } else {
        // hideArrow only deactivates the finger, so a reused one has to be made active again.
        _arrow->gameObject()->setActive(true);
    }
    gui::UIWidget* finger = _arrow.get();
    engine::GameObject* fingerGo = finger->gameObject();
    // A follow component that is left on would move the finger away from the place the step table
    // gives it.
    if (auto* follow = fingerGo->getComponent<gui::UIFollowTarget>()) follow->setEnabled(false);
    gui::UISprite* sprite = fingerGo->getComponentInChildren<gui::UISprite>(true);
    if (sprite) {
        engine::Transform* st = sprite->transform();
        // The image's pose is set afresh at each show because the finger is reused: the drag step
        // leaves it with scale (1, 1, 1) and no turn, while the other steps need it mirrored and
        // turned by 90 degrees. Stopping the image's tweens also ends a drag loop, which is tied
        // to the image and would otherwise keep moving the finger.
        st->setLocalPosition(engine::Vector3(0, 0, 0));
        st->setLocalScale(engine::Vector3(1, -1, 1));
        st->setLocalEulerAngles(engine::Vector3(0, 0, 90));
        tween::Tweens::kill(tween::TweenId(sprite));
        if (row && row->motion == TutoPart2Motion::Upright) st->setLocalEulerAngles(engine::Vector3(0, 0, 0));
    }
    engine::Vector3 pos(0, 0, 0);
    if (!row) {
        tutoPart2Warn("the tag \"" + tag + "\" has no row in the step table; the finger stands at (0, 0).");
    } else if (tag == "14.2") {
        // The only step that uses the caller's vector: x comes from the row, y is the node's
        // height plus the row's offset. A node at y = -60 puts the finger at (40, 90).
        pos = engine::Vector3(row->x, vector.y + row->y, 0);
    } else {
        pos = engine::Vector3(row->x, row->y, 0);
    }
    finger->transform()->setLocalPosition(pos);

    if (row && row->motion == TutoPart2Motion::DragLoop) {
        if (sprite) {
            engine::Transform* st = sprite->transform();
            st->setLocalEulerAngles(engine::Vector3(0, 0, 0));
            st->setLocalScale(engine::Vector3(1, 1, 1));
            sprite->setSpriteName(Tuto_Arrow::fingerOnClick);
            tween::Tweens::kill(tween::TweenId(sprite));
        }
        engine::Transform* ft = finger->transform();
        auto seq = tween::Sequence::create();
        // The row of "11.2.3" already places the finger at (-172, -402), so on the first pass this
        // move holds it still for half a second. One pass takes 0.5 + 0.2 + 0.5 + 0.2 = 1.4
        // seconds and repeats without end.
        seq->append(tween::localMove(ft, engine::Vector3(-172, -402, 0), 0.5f)->setEase(tween::Ease::Linear));
        seq->appendInterval(0.2f);
        seq->append(tween::localMove(ft, engine::Vector3(318, -60, 0), 0.5f)->setEase(tween::Ease::Linear));
        seq->appendInterval(0.2f);
        seq->setLoops(-1, tween::LoopType::Restart);
        // Identified by the sprite: the next show stops the sprite's tweens, and the loop.
        if (sprite)
            seq->setTarget(sprite);
        else
            seq->setTarget(finger);
        // Leaves before the pulse below is started, because the drag has its own image and motion
        // and a pulse would work against them.
        return;
    }
    const bool point = row && row->motion == TutoPart2Motion::Point;
    // The pointing motion sets its image upright; the tour's finger keeps the turn it was
    // given above, or its mirrored image would point the wrong way.
    const engine::Quaternion turn = sprite ? sprite->transform()->localRotation() : engine::Quaternion(1, 0, 0, 0);
    if (Tuto_Arrow* pulse = fingerGo->getComponentInChildren<Tuto_Arrow>(true))
        pulse->startShake(point ? Tuto_Arrow::ArrowType::Point : Tuto_Arrow::ArrowType::Click);
    if (point && sprite) sprite->transform()->setLocalRotation(turn);
}

void Tuto_Part2Controller::hideArrow() {
    ++hideArrowCalls;
    gui::UIWidget* finger = _arrow.get();
    if (!finger) return;
    // Stops only tweens tied to the finger itself, such as a drag loop on a finger without an
    // image. Those tied to the image are stopped by the next showArrow. The object is kept and
    // only made inactive, ready for reuse.
    tween::Tweens::kill(tween::TweenId(finger));
    finger->gameObject()->setActive(false);
}

void Tuto_Part2Controller::hideArrowWithBlockTouchPanel() {
    hideArrow();
    // Unlike the finger, the panel goes back to the pool, since the next step usually needs a
    // different template.
    if (engine::Transform* panel = _blockTouchPanelTrans.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::UI, panel);
    _blockTouchPanelTrans.reset();
}

// ------------------------------------------------------------------ dialogs

void Tuto_Part2Controller::showDialog(std::vector<std::shared_ptr<DialogData>> dialogDataList, const std::string& tag) {
    // The tag is stored before the dialog is queued, because onLeftBtnClick reads it to choose the
    // next step. A dialog shown under another tag overwrites it, so only the last one leads on.
    currentDialogPopupTag = tag;
    auto payload = std::make_shared<DialogPopup>();
    payload->popupName = PopupName::POPUP_DIALOG;
    payload->callBack = PopupCallBackHandle(this);
    payload->enableSkipBtn = false;
    payload->dialogDataList = std::move(dialogDataList);
    _lastDialog = payload;
    _lastDialogShown = false;
    PopupQueueController* queue = PopupQueueController::GetInstance();
    // Without a queue no answer can come and the lesson stands still until another hook moves it.
    // _lastDialogShown stays false in that case, and also when the queue takes the dialog but
    // returns no popup.
    if (!queue || !PopupQueueController::ENABLE_POPUP) {
        tutoPart2Warn("the popup queue is off; the dialog \"" + tag + "\" is not shown and the lesson waits.");
        return;
    }
    _lastDialogShown = queue->addPopupNow(payload, true, true) != nullptr;
}

void Tuto_Part2Controller::showDialog(bool isGaCha, std::vector<std::string> sentenceList,
                                      std::vector<DialogData::Emotion> emotionList, const std::string& tag,
                                      DialogData::Position pos, bool backgroundDim) {
    std::shared_ptr<DialogData> data;
    addDialogToDataList(isGaCha, std::move(sentenceList), std::move(emotionList), tag, data, pos, backgroundDim);
    // The one-speaker form always speaks from the left.
    data->real_Direction = DialogData::Direction::Left;
    showDialog(std::vector<std::shared_ptr<DialogData>>{data}, tag);
}

void Tuto_Part2Controller::addDialogToDataList(bool isGaCha, std::vector<std::string> sentenceList,
                                               std::vector<DialogData::Emotion> emotionList, const std::string& /*tag*/,
                                               std::shared_ptr<DialogData>& data, DialogData::Position pos,
                                               bool backgroundDim) {
    // A new object replaces whatever the caller's pointer held. isGaCha picks the speaker's model,
    // name and side together: right for the summon character, left for the goddess. Callers in
    // this file pass one emotion for each sentence.
    data = std::make_shared<DialogData>();
    data->assetKey = isGaCha ? QB_Setting::gachaNPC_assetKey : QB_Setting::goddessNPC_assetKey;
    data->displayName = DataModelBase::localize(isGaCha ? "[[common_gacha]]" : "[[common_goddess]]");
    data->backgroundDim = backgroundDim;
    data->real_Direction = isGaCha ? DialogData::Direction::Right : DialogData::Direction::Left;
    data->real_Position = pos;
    data->sentenceList = std::move(sentenceList);
    data->emotionList = std::move(emotionList);
}

void Tuto_Part2Controller::onLeftBtnClick(std::shared_ptr<Popup> /*popup*/) {
    // A copy, because a branch can lead to another showDialog, which changes the member. Every tag
    // given to showDialog in this file has its answer here; a new dialog needs one too, or the
    // lesson stops once it is closed.
    const std::string tag = currentDialogPopupTag;
    static const char* const kArrowFollowUps[] = {"7.1",  "6.1",  "8",      "7.2",  "7.2.1",  "8.3",    "8.4",
                                                  "15.1", "15.3", "11.0",   "11.1", "11.4",   "11.5",   "11.5.4",
                                                  "11.6", "11.6.2", "11.7.2"};
    if (std::any_of(std::begin(kArrowFollowUps), std::end(kArrowFollowUps), [&](const char* t) { return tag == t; })) {
        showArrowWithBlockTouchPanel(tag);
    } else if (tag == "8.2") {
        // Cleared a second time after heroUpgradeShown, so that icons which got a press handler
        // while the dialog was up lose it as well.
        clearHeroIconPresses(dynamic_cast<HeroUpgradeLayer*>(_currentShowingLayer.get()));
        showArrowWithBlockTouchPanel("8.2");
    } else if (tag == "13.4") {
        // The team lesson is recorded only now, after its closing words. Leaving the game before
        // the dialog is answered therefore brings the lesson back.
        saveStep(Tuto_Step::Finished_SET_THUNDER_HERO);
        backToLobbyLayer();
    } else if (tag == "11.2") {
        hideArrowWithBlockTouchPanel();
        showArrowWithBlockTouchPanel("11.2.3");
        // The star screen's events are subscribed only after the dialog, so a marker movement
        // during the talk does not count as the drag the lesson asks for.
        starScreenHandlers();
    } else if (tag == "11.7.5") {
        // "8.6" is a panel without a target: it takes every touch during the second that passes
        // before the lobby opens, so the player cannot start anything in between.
        spawnTutoBlockTouchPanel("8.6");
        backToLobbyLayer();
    } else if (tag == "14") {
        showTips(17);
    } else if (tag == "14.1") {
        // When the button already stands on the locked missions there is nothing left to press, so
        // the lesson goes straight to the theme list. Otherwise the finger asks for the press, and
        // lockedMissionClick waits for the list to load.
        auto* locked = dynamic_cast<LockedMissionLayer*>(_currentShowingLayer.get());
        if (locked && locked->missionThemeButton &&
            locked->missionThemeButton->MissionType() == MissionThemeType::TimeLimit_Locked)
            onThemeListLoad();
        else
            showArrowWithBlockTouchPanel("14.1");
    }
}

// ------------------------------------------------------------------ tips

void Tuto_Part2Controller::showTips(int tipId) {
    if (auto* ga = GoogleAnalyticsGManager::GetInstance())
        ga->sendEventTracking("Click", "Locked Mission Tips", "Tips", 0);
    auto* tips = PopupGManager::Create<TipsPopupController>("TipsPopup");
    if (!tips || !PopupGManager::ENABLE_POPUP) {
        // Nothing would ever close it: the lesson goes on without the tip.
        tutoPart2Warn("the tips popup cannot be made or shown; tip " + std::to_string(tipId) + " is skipped.");
        // A popup that was made but cannot be shown goes back to the pool, and the dialog that
        // would follow the tip comes at once.
        if (tips) PopupGManager::DespawnPopup(tips);
        showLockedMissionDialog();
        return;
    }
    // The way on runs through this callback: a button of the tips popup calls onPopupBtnClick,
    // which sets the close handler, and that one shows the dialog "14.1". The three settings below
    // make the popup show exactly the one tip asked for.
    tips->popupCallBack = PopupCallBackRef(this);
    tips->showSpecifiedTipsIdList = std::vector<int>{tipId};
    tips->showTipsCount = 1;
    tips->isTipsRandom = false;
    PopupGManager::ShowPopUp(tips, true);
}

void Tuto_Part2Controller::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton /*popupButton*/) {
    auto* tips = dynamic_cast<TipsPopupController*>(popupController);
    // Other popups can report here too; only the tips popup moves the lesson on, whichever of its
    // buttons was pressed.
    if (!tips) return;
    engine::Ref<Tuto_Part2Controller> self(this);
    engine::Ref<TipsPopupController> ref(tips);
    tips->onPopupDidClose = [self, ref] {
        // The pool return clears this very handler: it runs on the next frame instead.
        engine::MainThread::post([self, ref]() mutable {
            if (ref) PopupGManager::DespawnPopup(ref);
            if (self) self->showLockedMissionDialog();
        });
    };
}

void Tuto_Part2Controller::showLockedMissionDialog() {
    showDialog(true, sentences({165}), {TutoPart2Emotion::None}, "14.1", DialogData::Position::P_3, true);
}

// ------------------------------------------------------------------ drop-up menus

void Tuto_Part2Controller::hookDropUpButton(size_t index) {
    BotBarController* bar = _botBarController.get();
    // The index is the menu's place in the bar's list: heroButtonMenu waits on 0, the battle
    // button's step on 3. A place beyond the list's end or an empty entry counts as no menu.
    UI_DropUpButton* menu = bar && index < bar->dropUpButtonList.size() ? bar->dropUpButtonList[index].get() : nullptr;
    if (!menu) {
        tutoPart2Error("the bottom bar has no drop-up menu " + std::to_string(index) + "; the tour does not wait for it.");
        return;
    }
    // There is one token for one awaited menu, so an older wait is ended before its token is
    // overwritten; otherwise it could not be taken back any more.
    if (_awaitedDropUp) _awaitedDropUp->toggleShowCompleteCallBack.unsubscribe(_dropUpToken);
    engine::Ref<Tuto_Part2Controller> self(this);
    _awaitedDropUp = engine::Ref<UI_DropUpButton>(menu);
    _dropUpToken = menu->toggleShowCompleteCallBack.subscribe([self](UI_DropUpButton* button) {
        if (self) self->onDropButtonShowComplete(button);
    });
}

void Tuto_Part2Controller::onDropButtonShowComplete(UI_DropUpButton* button) {
    // Answers once: the subscription goes from the menu that reports and, should that be a
    // different one, from the awaited menu as well.
    if (button) button->toggleShowCompleteCallBack.unsubscribe(_dropUpToken);
    if (_awaitedDropUp && _awaitedDropUp.get() != button)
        _awaitedDropUp->toggleShowCompleteCallBack.unsubscribe(_dropUpToken);
    _awaitedDropUp.reset();
    // Ends the input lock that heroButtonMenu sets while the hero menu slides open.
    if (auto* lobby = _lobbySceneController.get()) lobby->enableInput(true);
    lobbyKeyOff();
}

// ------------------------------------------------------------------ the screen hook

void Tuto_Part2Controller::onLayerShow(Layer* layer) {
    // Each screen starts from the same state, with the back keys on and neither finger nor panel,
    // and its handler then adds what the lesson needs. The screen is stored before the handler
    // runs, because the target lookups read it. A null screen clears the stored one and ends here.
    enableBackKeys();
    _currentShowingLayer = engine::Ref<Layer>(layer);
    hideArrowWithBlockTouchPanel();
    if (!layer) return;
    if (auto* l = dynamic_cast<LobbyLayer*>(layer)) return lobbyLayerShown(l);
    if (auto* l = dynamic_cast<HeroSummonLayer*>(layer)) return heroSummonShown(l);
    if (auto* l = dynamic_cast<MainMissionLayer*>(layer)) return mainMissionShown(l);
    if (auto* l = dynamic_cast<LockedMissionLayer*>(layer)) return lockedMissionShown(l);
    if (auto* l = dynamic_cast<FriendDetailLayer*>(layer)) return friendDetailShown(l);
    if (auto* l = dynamic_cast<MissionDetailLayer*>(layer)) return missionDetailShown(l);
    if (auto* l = dynamic_cast<HeroEditLayer*>(layer)) return heroEditShown(l);
    if (auto* l = dynamic_cast<HeroUpgradeLayer*>(layer)) return heroUpgradeShown(l);
    if (auto* l = dynamic_cast<ConstellationLayer*>(layer)) return constellationShown(l);
    if (auto* l = dynamic_cast<SelectConstellationLayer*>(layer)) return selectConstellationShown(l);
    if (auto* l = dynamic_cast<FriendExtractLayer*>(layer)) return friendExtractShown(l);
    if (auto* l = dynamic_cast<ExtractionLayer*>(layer)) return extractionShown(l);
    if (auto* l = dynamic_cast<HeroMergeLayer*>(layer)) return heroMergeShown(l);
}

void Tuto_Part2Controller::lobbyLayerShown(LobbyLayer* /*layer*/) {
    freshTutoData();
    using S = Tuto_Step;
    // Until the first stage map is completed, each visit to the lobby plays the introduction and
    // none of the lessons below is offered.
    if (finished(S::Finished_BATTLE) && !mapCompleted(stage_1)) {
        trackStep(13);
        lobbyKeyOff();
        introductionDialog();
        return;
    }
    // The order of the tests is the order of the lessons: summon, level-up, merge, team. With the
    // stage and the first draw done but the level-up open, the second test applies and sentence 73
    // plays. Three of the branches share the tag "8", which points at the hero button; botBarClick
    // then picks the menu entry by testing the flags in the same order.
    if (finished(S::Finished_STAGE_BATTLE) && !finished(S::Finished_FIRST_DRAW)) {
        showDialog(false, sentences({157, 158}), {TutoPart2Emotion::None, TutoPart2Emotion::None}, "6.1", DialogData::Position::P_3, true);
    } else if (finished(S::Finished_STAGE_BATTLE) && !finished(S::Finished_LEVEL_UP)) {
        showDialog(true, sentences({73}), {TutoPart2Emotion::Happy}, "8", DialogData::Position::P_3, true);
    } else if (finished(S::Finished_LEVEL_UP) && !finished(S::Finished_HERO_MERGE)) {
        showDialog(true, sentences({221}), {TutoPart2Emotion::Happy}, "8", DialogData::Position::P_3, true);
    } else if (finished(S::Finished_FIRST_DRAW) && !finished(S::Finished_SET_THUNDER_HERO)) {
        showDialog(false, sentences({167}), {TutoPart2Emotion::Happy}, "8", DialogData::Position::P_3, true);
    } else if (!finished(S::Finished_STAGE_BATTLE)) {
        showArrowWithBlockTouchPanel("7.1");
    }
}

void Tuto_Part2Controller::introductionDialog() {
    const auto P3 = DialogData::Position::P_3;
    std::shared_ptr<DialogData> a, b, c, d;
    // Four blocks in one popup let the two speakers take turns. They go in through the list form
    // of showDialog, since the one-speaker form would put everyone on the left. The shared tag
    // "7.1" leads to the battle button when the popup is answered.
    addDialogToDataList(false, sentences({123, 126, 124, 171, 172}),
                        {TutoPart2Emotion::Question, TutoPart2Emotion::None, TutoPart2Emotion::None, TutoPart2Emotion::Happy, TutoPart2Emotion::None}, "7.1", a, P3,
                        true);
    addDialogToDataList(true, sentences({173}), {TutoPart2Emotion::None}, "7.1", b, P3, true);
    addDialogToDataList(false, sentences({174}), {TutoPart2Emotion::Angry}, "7.1", c, P3, true);
    addDialogToDataList(true, sentences({175}), {TutoPart2Emotion::Sweat}, "7.1", d, P3, true);
    showDialog({a, b, c, d}, "7.1");
}

void Tuto_Part2Controller::heroSummonShown(HeroSummonLayer* /*layer*/) {
    freshTutoData();
    using S = Tuto_Step;
    // Before the first draw the lesson runs and clears the flag; when the screen is shown after
    // the draw, the flag lets it go back to the lobby once. The draw itself is not saved here: the
    // summon stores that step, and freshTutoData picks it up.
    if (finished(S::Finished_BATTLE) && !finished(S::Finished_FIRST_DRAW)) {
        saveSetting("tuto_stage_progress", std::string("7"));
        allKeysOff();
        showArrowWithBlockTouchPanel("6.2");
        trackStep(24);
        _backedToLobbyScene = false;
    } else if (finished(S::Finished_FIRST_DRAW) && !_backedToLobbyScene) {
        _backedToLobbyScene = true;
        spawnTutoBlockTouchPanel("8.6");
        backToLobbyLayer();
    }
}

void Tuto_Part2Controller::mainMissionShown(MainMissionLayer* layer) {
    freshTutoData();
    if (finished(Tuto_Step::Finished_STAGE_BATTLE)) return;
    // The screen serves two steps. Before the first stage is completed the finger leads to its
    // island or map; afterwards, below, to its bonus.
    if (!mapCompleted(stage_1)) {
        layer->disableScrollViewForTutorial();
        saveSetting("tuto_stage_progress", std::string("7"));
        // The screen's camera of its islands; its object holds it on a child lens, and is off
        // until an island opens.
        engine::Camera* cam = layer->themeCamera.get();
        if (engine::GameObject* camGo = layer->MissionThemeCamera.get(); !cam && camGo)
            cam = camGo->getComponentInChildren<engine::Camera>(true);
        if (!cam) tutoPart2Warn("the missions screen has no theme camera; the finger points at \"7.1.2\".");
        // An orthographic size of exactly 1 is taken as the view of the islands, so the finger
        // points at the island. Any other size, or no camera at all, is taken as an island already
        // opened, and the finger points at the map.
        showArrowWithBlockTouchPanel(cam && cam->orthographicSize == 1.0f ? "7.1.1" : "7.1.2");
        lobbyKeyOff();
        return;
    }
    layer->displayThemeID = theme_1;
    engine::Ref<Tuto_Part2Controller> self(this);
    engine::Ref<MainMissionLayer> screen(layer);
    // The bonus button belongs to a map node, which may not be there yet when the screen is shown,
    // so the step waits for the screen to report a theme's maps.
    layer->tuto_onMapNodeShow = [self, screen](int themeId) {
        if (self) self->onMapNodeShow(themeId);
    };
    allKeysOff();
}

void Tuto_Part2Controller::onMapNodeShow(int themeId) {
    auto* layer = dynamic_cast<MainMissionLayer*>(_currentShowingLayer.get());
    if (themeId != theme_1 || !layer) return;
    for (const auto& n : layer->mapNodeList) {
        UI_MapNode* node = n.get();
        if (!node || !node->map || node->map->map_id != stage_1) continue;
        // Only the first bonus of the map is read. An empty list or a null entry counts as not
        // claimed, so the finger is shown; with a claimed bonus the keys are still turned off but
        // no finger appears.
        const bool claimed = !node->mapBonusList.empty() && node->mapBonusList[0] && node->mapBonusList[0]->IsClaimed();
        if (!claimed) {
            saveSetting("tuto_stage_progress", std::string("7.4"));
            showArrowWithBlockTouchPanel("7.4");
        }
        allKeysOff();
        return;
    }
}

void Tuto_Part2Controller::friendDetailShown(FriendDetailLayer* layer) {
    freshTutoData();
    // Once the stage step is done, only the locked mission still uses this screen. Its panel
    // "14.2" finds no theme list here, so it names no target and lets every touch through.
    if (finished(Tuto_Step::Finished_STAGE_BATTLE)) {
        lobbyKeyOff();
        // The locked mission's friend choice.
        if (!finished(Tuto_Step::Finished_LOCKED_MISSION) &&
            layer->getSelectedMissionTheme() == MissionThemeType::TimeLimit_Locked)
            spawnTutoBlockTouchPanel("14.2");
        return;
    }
    lobbyKeyOff();
    // The finger's place is fixed by the table, so the list is first brought back to its start,
    // where a friend's cell lies under it.
    if (auto* view = layer->scrollView.get()) view->resetPosition();
    if (layer->_selectedMap && layer->_selectedMap->map_id == stage_1) {
        showDialog(true, sentences({154}), {TutoPart2Emotion::None}, "7.2", DialogData::Position::P_3, true);
    } else {
        showArrowWithBlockTouchPanel("7.2");
    }
}

void Tuto_Part2Controller::missionDetailShown(MissionDetailLayer* layer) {
    freshTutoData();
    lobbyKeyOff();
    if (finished(Tuto_Step::Finished_STAGE_BATTLE)) return;
    if (layer->getSelectedMapId() == stage_1) {
        // The pointing finger of "7.2.2" is set up before the talk. When the dialog is answered,
        // its tag "7.2.1" replaces that finger and panel with the ones for the go button.
        showArrowWithBlockTouchPanel("7.2.2");
        showDialog(true, sentences({145}), {TutoPart2Emotion::None}, "7.2.1", DialogData::Position::P_3, true);
    } else {
        showArrowWithBlockTouchPanel("7.2.1");
    }
}

// ------------------------------------------------------------------ the click hook

void Tuto_Part2Controller::onButtonClick(engine::GameObject* clicked) {
    if (!clicked) return;
    // The bar comes first and does not depend on a screen being known, since its buttons lie
    // outside the screens. Everything below reads the current screen.
    botBarClick(clicked);
    Layer* layer = _currentShowingLayer.get();
    if (!layer) return;
    // First group of screens.
    if (auto* l = dynamic_cast<MainMissionLayer*>(layer))
        mainMissionClick(l, clicked);
    else if (auto* locked = dynamic_cast<LockedMissionLayer*>(layer))
        lockedMissionClick(locked, clicked);
    // Second group.
    if (auto* l = dynamic_cast<HeroSummonLayer*>(layer)) return heroSummonClick(l, clicked);
    if (dynamic_cast<LobbyLayer*>(layer)) return;
    if (auto* l = dynamic_cast<HeroEditLayer*>(layer)) return heroEditClick(l, clicked);
    if (auto* l = dynamic_cast<HeroUpgradeLayer*>(layer)) return heroUpgradeClick(l, clicked);
    if (auto* l = dynamic_cast<ConstellationLayer*>(layer)) return constellationClick(l, clicked);
    if (auto* l = dynamic_cast<SelectConstellationLayer*>(layer)) return selectConstellationClick(l, clicked);
    if (auto* l = dynamic_cast<ExtractionLayer*>(layer)) return extractionClick(l, clicked);
    if (auto* l = dynamic_cast<HeroMergeLayer*>(layer)) return heroMergeClick(l, clicked);
}

void Tuto_Part2Controller::botBarClick(engine::GameObject* clicked) {
    BotBarController* bar = _botBarController.get();
    if (!bar) return;
    auto present = [&](const engine::Ref<engine::GameObject>& go, unsigned which, const char* name) {
        if (go) return true;
        // Each button has its own bit, so a button the bar lacks is logged once and not at every
        // click: the hero button (1) and the battle button (4) together leave 5 in the mask.
        // Absence is noticed at any click that gets as far as the test, not only at one on that
        // button.
        if (!(_missingBarButtonLogged & which)) {
            _missingBarButtonLogged |= which;
            tutoPart2Error(std::string("the bottom bar has no ") + name + "; its lesson steps are skipped.");
        }
        return false;
    };
    using S = Tuto_Step;
    if (present(bar->heroBtn, kTutoPart2Hero, "hero button") && tutoPart2Is(clicked, bar->heroBtn)) {
        // Opens the menu for the first hero lesson still to be done, in the lobby's order:
        // level-up, merge, team. Before the first draw the button does nothing for the tour.
        if (!finished(S::Finished_FIRST_DRAW)) return;
        if (!finished(S::Finished_LEVEL_UP)) return heroButtonMenu("8.1.1");
        if (!finished(S::Finished_HERO_MERGE)) {
            // The lock picture over the merge entry goes only if the lobby reports the feature as
            // unlocked; the lesson's finger is shown either way.
            if (auto* lobby = _lobbySceneController.get(); lobby && lobby->isFeatureUnlocked("hero_merge"))
                if (auto* lock = bar->heroMergerLock.get()) lock->setActive(false);
            return heroButtonMenu("15");
        }
        if (!finished(S::Finished_SET_THUNDER_HERO)) return heroButtonMenu("13");
        return;
    }
    if (present(bar->constellationBtn, kTutoPart2Constellation, "constellation button") &&
        tutoPart2Is(clicked, bar->constellationBtn)) {
        // Read afresh because the star steps are saved by the constellation screens and not by
        // this controller. An old copy could offer the single extraction again after it was done.
        freshTutoData();
        if (!finished(S::Finished_FIRST_DRAW)) return;
        if (!finished(S::Finished_STAR_EXTRACTION_SINGLE)) {
            setCanCancelBtn(false);
            lobbyKeyOff();
            showDialog(true, sentences({64, 65}), {TutoPart2Emotion::None, TutoPart2Emotion::None}, "11.0", DialogData::Position::P_3,
                       true);
        } else if (!finished(S::Finished_STAR_EXTRACTION_GROUP)) {
            setCanCancelBtn(false);
            lobbyKeyOff();
            showDialog(true, sentences({67, 68}), {TutoPart2Emotion::None, TutoPart2Emotion::Happy}, "11.6.2",
                       DialogData::Position::P_3, true);
        }
        return;
    }
    const bool stageOpen = !finished(S::Finished_STAGE_BATTLE) && !mapCompleted(stage_2);
    if (present(bar->battleBtn, kTutoPart2Battle, "battle button") && tutoPart2Is(clicked, bar->battleBtn)) {
        // Compared for equality, not as a mask: exactly these three steps and no other. One
        // further finished step makes the test false, and only stageOpen can then bring up the
        // finger.
        const int32_t firstSteps = S::Finished_DEMO | S::Finished_BATTLE | S::Finished_FIRST_DRAW;
        if ((_tutoData && _tutoData->tutor_step == firstSteps) || stageOpen) {
            s_isBlockingTouch = true;
            // The menu is hooked before its entry is pointed at, so the end of its opening is
            // noticed however soon it comes.
            hookDropUpButton(3);
            showArrowWithBlockTouchPanel("7.1.0");
        }
        return;
    }
    if (present(bar->mainMissionBtn, kTutoPart2Mission, "mission button") && tutoPart2Is(clicked, bar->mainMissionBtn)) {
        if (stageOpen) s_isBlockingTouch = false;
    }
}

void Tuto_Part2Controller::heroButtonMenu(const std::string& tag) {
    setCanCancelBtn(false);
    // The hook comes before the input is switched off, because its callback is what switches the
    // input on again.
    hookDropUpButton(0);
    if (auto* lobby = _lobbySceneController.get()) lobby->enableInput(false);
    showArrowWithBlockTouchPanel(tag);
}

void Tuto_Part2Controller::mainMissionClick(MainMissionLayer* layer, engine::GameObject* clicked) {
    // Step 6: a map node, whatever the flags.
    if (clicked->getComponent<UI_MapNode>()) {
        hideArrowWithBlockTouchPanel();
        return;
    }
    if (finished(Tuto_Step::Finished_STAGE_BATTLE)) return;
    // Step 5: the first stage's theme node.
    if (auto* themeNode = clicked->getComponent<UI_ThemeNode>();
        themeNode && themeNode->theme && themeNode->theme->theme_id == theme_1) {
        if (auto* view = layer->scrollView.get()) view->setEnabled(true);
        layer->scrollViewStopped = true;
        if (!mapCompleted(stage_1)) showArrowWithBlockTouchPanel("7.1.2");
        return;
    }
    // Step 12: the bonus popup's claim-all button.
    if (auto* popup = layer->_missionBonusPopupController.get();
        popup && !popup->_messageNodeList.empty() && tutoPart2IsOf(clicked, popup->claimAllButton)) {
        // The flag is lowered before the save, so a reply finds it ready even if it comes during
        // the call. In the reverse order such a reply would be dropped and the player would stay
        // on the mission screen.
        _backedToLobbyScene_5 = false;
        saveStep(Tuto_Step::Finished_STAGE_BATTLE);
        saveSetting("tuto_stage1_claimed", true);
        hideArrowWithBlockTouchPanel();
        return;
    }
    // Step 11: the first stage's mission-bonus button.
    if (!layer->mapNodeList.empty() && mapCompleted(stage_1)) {
        for (const auto& n : layer->mapNodeList) {
            UI_MapNode* node = n.get();
            if (node && node->map && node->map->map_id == stage_1 && tutoPart2IsOf(clicked, node->missionBonusButton)) {
                // The popup with the claim button opens after this press; the panel for "7.4.1"
                // therefore looks its button up at each touch.
                trackStep(18);
                showArrowWithBlockTouchPanel("7.4.1");
                return;
            }
        }
    }
}

void Tuto_Part2Controller::heroSummonClick(HeroSummonLayer* layer, engine::GameObject* clicked) {
    using S = Tuto_Step;
    // The lesson lasts from the end of the first battle to the first draw; outside it clicks on
    // this screen are ignored.
    if (!finished(S::Finished_BATTLE) || finished(S::Finished_FIRST_DRAW)) return;
    const HeroSummonBaseController* tabs[] = {layer->heroSummonController.get(),
                                              layer->heroSummonSpecialController.get(),
                                              layer->heroSummonSpecial2Controller.get()};
    for (const auto* tab : tabs) {
        if (tab && tutoPart2IsOf(clicked, tab->summonOneTimeBtn)) {
            hideArrow();
            showArrowWithBlockTouchPanel("6.2.1");
            return;
        }
    }
    // The type of the newest popup is checked along with the button's name, because confirms in
    // other popups can bear the same name.
    if (dynamic_cast<HeroSummonPopupController*>(PopupGManager::getLatestPopup()) && isConfirmButton(clicked)) {
        trackStep(25);
        hideArrowWithBlockTouchPanel();
    }
}

// ------------------------------------------------------------------ hero lessons

bool Tuto_Part2Controller::isStartHero(int heroId) { return heroId == 1 || heroId == 5 || heroId == 9 || heroId == 13; }

void Tuto_Part2Controller::clearHeroIconPresses(HeroUpgradeLayer* layer) {
    HeroUpgradeController* hc = layer ? layer->heroUpgradeController.get() : nullptr;
    if (!hc) return;
    // Without these handlers, holding an icon runs nothing from its press trigger; the tour
    // follows the icons through the click hook, which is not affected.
    for (const auto& icon : hc->HeroIconNodes())
        if (icon && icon->pressTrigger) icon->pressTrigger->onPress.clear();
}

void Tuto_Part2Controller::heroUpgradeShown(HeroUpgradeLayer* layer) {
    freshTutoData();
    if (finished(Tuto_Step::Finished_LEVEL_UP)) {
        // The evolve button saves the step, and the next time this screen is shown the player is
        // taken back to the lobby, once. The flag is lowered at the end of the lesson's setup
        // below.
        if (!_backedToLobbyScene_2) {
            _backedToLobbyScene_2 = true;
            spawnTutoBlockTouchPanel("8.6");
            backToLobbyLayer();
        }
        return;
    }
    HeroUpgradeController* hc = layer->heroUpgradeController.get();
    if (!hc) {
        tutoPart2Error("the level-up screen has no heroUpgradeController; the lesson waits.");
        return;
    }
    lobbyKeyOff();
    // The table is locked because the finger and the panel's opening have fixed places; a list
    // that scrolled would move the icons from under them.
    if (auto* table = hc->tableViewController.get(); table && table->scrollView)
        table->scrollView->setEnabled(false);
    else
        tutoPart2Error("the level-up screen's hero table has no scroll view to lock.");
    setCanCancelBtn(true);
    engine::Ref<Tuto_Part2Controller> self(this);
    // A press on the upgrade button is not followed in the click handler. The controller reports
    // progress through this callback, and onUpgradeReachedMaxLevel carries the lesson on.
    hc->tuto_callback = [self] {
        if (self) self->onUpgradeReachedMaxLevel();
    };
    if (!layer->tabs.empty() && layer->tabs[0]) {
        gui::UIToggle* first = layer->tabs[0].get();
        // The screen can be shown more than once. Without this removal the toggle would hold two
        // handlers, and a single change would count as two.
        if (_tabChangeToggle && _tabHandlerAdded)
            gui::EventDelegate::remove(_tabChangeToggle->onChange, gui::EventDelegate(this, "onTabChanged", nullptr));
        engine::Ref<gui::UIToggle> toggle(first);
        gui::EventDelegate::add(first->onChange, gui::EventDelegate(this, "onTabChanged", [self, toggle] {
                                    if (self) self->onTabChanged(toggle.get());
                                }));
        _tabChangeToggle = toggle;
        _tabHandlerAdded = true;
    } else {
        tutoPart2Error("the level-up screen has no first tab; its change step never comes.");
    }
    _tabChangedOnce = false;
    clearHeroIconPresses(layer);
    trackStep(33);
    showDialog(true, sentences({73}), {TutoPart2Emotion::None}, "8.2", DialogData::Position::P_3, true);
    _backedToLobbyScene_2 = false;
}

void Tuto_Part2Controller::heroUpgradeClick(HeroUpgradeLayer* layer, engine::GameObject* clicked) {
    if (finished(Tuto_Step::Finished_LEVEL_UP)) return;
    HeroUpgradeController* hc = layer->heroUpgradeController.get();
    // Step 5: without a start hero the lesson cannot be played.
    auto* store = InfoController::GetInstance();
    auto heroes = store ? store->getInstanceInfo<UserHeroList>() : nullptr;
    bool ownsStartHero = false;
    // A list that is not there counts as owning no start hero.
    if (heroes)
        for (const auto& h : *heroes) ownsStartHero = ownsStartHero || (h && isStartHero(h->heroId));
    if (!ownsStartHero) {
        DebugHelper::LogError(kNoNewbieHeroError);
        // The step is saved although it was not played. Left open, it would be offered again at
        // each visit to the lobby and could not be finished.
        saveStep(Tuto_Step::Finished_LEVEL_UP);
        _tabChangedOnce = false;
        backToLobbyLayer();
        return;
    }
    // Step 6: a hero icon.
    if (auto* icon = clicked->getComponent<UI_HeroIconNode>()) {
        auto hero = icon->UserHero();
        if (!hero) return;  // an icon without a hero is not the tour's
        // The hero the lesson goes on with, which need not be the one tapped. For a start hero it
        // is the first icon with any other hero; if there is none, the tapped icon stays.
        UI_HeroIconNode* selected = icon;
        if (isStartHero(hero->heroId)) {
            UI_HeroIconNode* other = nullptr;
            if (hc)
                for (const auto& n : hc->HeroIconNodes())
                    if (n && n->UserHero() && !isStartHero(n->UserHero()->heroId)) {
                        other = n.get();
                        break;
                    }
            if (other) {
                selected = other;
            } else {
                tutoPart2Warn("no icon shows a hero that is not a start hero; the tapped start hero stays selected.");
            }
            delaySetHero(layer, selected);
        }
        hideArrow();
        // The next step follows the selected hero. On the second tab it is the evolve step; on the
        // first, a hero of level 2 or more has nothing left to show in the level-up step and goes
        // on to the tabs, while a level 1 hero is sent to the upgrade button.
        if (layer->tabs.size() > 1 && layer->tabs[1] && layer->tabs[1]->value()) {
            showArrowWithBlockTouchPanel("8.5");
        } else if (selected->UserHero() && selected->UserHero()->level >= 2) {
            showDialog(true, sentences({78}), {TutoPart2Emotion::None}, "8.4", DialogData::Position::P_3, true);
        } else {
            showDialog(true, sentences({77}), {TutoPart2Emotion::None}, "8.3", DialogData::Position::P_3, true);
        }
        return;
    }
    if (hc && tutoPart2IsOf(clicked, hc->upgradeButton)) return;
    if (auto* evo = layer->heroEvolutionController.get(); evo && tutoPart2IsOf(clicked, evo->evolveButton)) {
        saveStep(Tuto_Step::Finished_LEVEL_UP);
        trackStep(36);
        return;
    }
    // Looks upward through the parents, so a press on any part inside the evolve container counts
    // as opening the hero choice.
    if (clicked->getComponentInParent<UI_HeroEvolveContainer>()) {
        popupKeysOff();
        showArrowWithBlockTouchPanel("8.4.2");
    }
}

engine::RoutineHandle Tuto_Part2Controller::delaySetHero(HeroUpgradeLayer* hul, UI_HeroIconNode* heroIconNode) {
    return startRoutine(
        delaySetHero_(engine::Ref<HeroUpgradeLayer>(hul), engine::Ref<UI_HeroIconNode>(heroIconNode)));
}

engine::Routine Tuto_Part2Controller::delaySetHero_(engine::Ref<HeroUpgradeLayer> hul,
                                                    engine::Ref<UI_HeroIconNode> icon) {
    // Waits one frame so that the screen's own handling of the tap is over. Selected at once, the
    // other hero could be replaced again by the one tapped.
    co_await engine::NextFrame{};
    if (!hul || !icon) co_return;
    if (auto* hc = hul->heroUpgradeController.get()) hc->OnHeroSelected(icon.get());
}

void Tuto_Part2Controller::onUpgradeReachedMaxLevel() {
    trackStep(34);
    hideArrow();
    showDialog(true, sentences({78}), {TutoPart2Emotion::None}, "8.4", DialogData::Position::P_3, true);
}

void Tuto_Part2Controller::onTabChanged(gui::UIToggle* toggle) {
    // The first change is only noted, and the second ends the step. heroUpgradeShown lowers the
    // flag again, so each visit counts from the start.
    if (!_tabChangedOnce) {
        _tabChangedOnce = true;
        return;
    }
    // Once the step is over the handler goes, and both members are reset, so neither onDestroy nor
    // the next visit tries to remove it again.
    if (toggle) gui::EventDelegate::remove(toggle->onChange, gui::EventDelegate(this, "onTabChanged", nullptr));
    _tabHandlerAdded = false;
    _tabChangeToggle.reset();
    trackStep(35);
    hideArrowWithBlockTouchPanel();
    showArrowWithBlockTouchPanel("8.4.1");
}

void Tuto_Part2Controller::heroMergeShown(HeroMergeLayer* /*layer*/) {
    freshTutoData();
    if (!finished(Tuto_Step::Finished_HERO_MERGE)) {
        trackStep(39);
        lobbyKeyOff();
        showDialog(true, sentences({222}), {TutoPart2Emotion::Happy}, "15.1", DialogData::Position::P_3, true);
        // Lowered while the lesson is open, so that the first time the screen is shown after the
        // merge was saved leads back to the lobby, and later visits do not.
        _backedToLobbyScene_4 = false;
    } else if (!_backedToLobbyScene_4) {
        _backedToLobbyScene_4 = true;
        backToLobbyLayer();
    }
}

void Tuto_Part2Controller::heroMergeClick(HeroMergeLayer* layer, engine::GameObject* clicked) {
    if (finished(Tuto_Step::Finished_HERO_MERGE)) return;
    lobbyKeyOff();
    PopupGManager::enableBackKey = false;
    // The centre node is tested before the icon test, which accepts any object with a hero icon
    // among its children and could take the centre node for a chosen hero.
    if (tutoPart2IsOf(clicked, layer->centerHeroMergeNode)) {
        showArrowWithBlockTouchPanel("15.2");
    } else if (clicked->getComponentInChildren<UI_HeroIconNode>(true)) {
        hideArrowWithBlockTouchPanel();
        showDialog(true, sentences({223}), {TutoPart2Emotion::None}, "15.3", DialogData::Position::P_3, true);
    } else if (tutoPart2IsOf(clicked, layer->mergeButton)) {
        showArrowWithBlockTouchPanel("15.4");
    } else if (PopupBaseControllerV2* merge = layer->heroMergePopupController();
               merge && PopupGManager::getLatestPopup() == merge && isConfirmButton(clicked)) {
        trackStep(40);
        lobbyKeyOff();
        hideArrowWithBlockTouchPanel();
        // The merge counts as learned when its confirm is pressed; the result of the merge is not
        // waited for.
        saveStep(Tuto_Step::Finished_HERO_MERGE);
    }
}

void Tuto_Part2Controller::heroEditShown(HeroEditLayer* /*layer*/) {
    freshTutoData();
    if (finished(Tuto_Step::Finished_FIRST_DRAW) && !finished(Tuto_Step::Finished_SET_THUNDER_HERO)) {
        lobbyKeyOff();
        trackStep(26);
        showArrowWithBlockTouchPanel("13.1");
    }
}

void Tuto_Part2Controller::heroEditClick(HeroEditLayer* /*layer*/, engine::GameObject* clicked) {
    if (finished(Tuto_Step::Finished_SET_THUNDER_HERO)) return;
    // An icon means that a hero was chosen in the selector. It is tested before the slot test
    // below, so the lesson moves on to its closing words instead of pointing at the selector
    // again. Nothing is saved yet: the answer to dialog "13.4" does that.
    if (clicked->getComponentInChildren<UI_HeroIconNode>(true)) {
        hideArrowWithBlockTouchPanel();
        trackStep(27);
        showDialog(true, sentences({153}), {TutoPart2Emotion::None}, "13.4", DialogData::Position::P_3, true);
        return;
    }
    if (tutoPart2ShowsThunderModel(clicked)) {
        popupKeysOff();
        showArrowWithBlockTouchPanel("13.2");
    }
}

// ------------------------------------------------------------------ locked mission

bool Tuto_Part2Controller::freeHeroSlot() const {
    auto* store = InfoController::GetInstance();
    auto user = store ? store->getInstanceInfo<User>() : nullptr;
    auto heroes = store ? store->getInstanceInfo<UserHeroList>() : nullptr;
    if (!user) return false;
    // The limit itself is already full: with a limit of 50, 49 heroes leave a free place and 50 do
    // not. An absent hero list counts as 0, but without a user there is no limit to compare with,
    // and the method answers false.
    return static_cast<int64_t>(heroes ? heroes->size() : 0) < user->hero_limit;
}

void Tuto_Part2Controller::lockedMissionShown(LockedMissionLayer* layer) {
    freshTutoData();
    // The lesson ends in winning a hero, so it waits until there is room for one. From here it
    // runs as dialog "14", tip 17, dialog "14.1", then the theme list.
    if (finished(Tuto_Step::Finished_LOCKED_MISSION) || !freeHeroSlot()) return;
    if (auto* view = layer->scrollView.get()) view->setEnabled(false);
    showDialog(true, sentences({164}), {TutoPart2Emotion::None}, "14", DialogData::Position::P_3, true);
}

void Tuto_Part2Controller::lockedMissionClick(LockedMissionLayer* layer, engine::GameObject* clicked) {
    if (finished(Tuto_Step::Finished_LOCKED_MISSION) || !freeHeroSlot()) return;
    if (auto* view = layer->scrollView.get()) view->setEnabled(false);
    if (tutoPart2IsOf(clicked, layer->missionThemeButton)) {
        hideArrowWithBlockTouchPanel();
        engine::Ref<Tuto_Part2Controller> self(this);
        // The list of themes arrives some time after the press, and onThemeListLoad then finds the
        // player's own sign in it.
        layer->tuto_onThemeListLoad = [self] {
            if (self) self->onThemeListLoad();
        };
        return;
    }
    if (auto* node = clicked->getComponent<UI_ThemeNode>()) {
        if (!node->theme) return;  // a node without a theme is not the tour's
        auto* store = InfoController::GetInstance();
        auto user = store ? store->getInstanceInfo<User>() : nullptr;
        const bool mySign = user && node->horoscope && node->horoscope->type == user->horoscrope.type;
        // A locked theme of the player's sign opens the unlock popup, so the finger moves to its
        // confirm. An unlocked theme, of any sign, needs no help and the tour steps aside; a
        // locked one of another sign changes nothing.
        if (node->isLocked && mySign) {
            popupKeysOff();
            showArrowWithBlockTouchPanel("14.3");
        } else if (!node->isLocked) {
            lobbyKeyOff();
            hideArrowWithBlockTouchPanel();
        }
        return;
    }
    const bool isButton = clicked->getComponent<gui::UIButton>() != nullptr;
    if (auto* unlock = layer->_unlockPopupController.get(); unlock && unlock->isActive() && isButton) {
        lobbyKeyOff();
        hideArrowWithBlockTouchPanel();
        saveStep(Tuto_Step::Finished_LOCKED_MISSION);
        return;
    }
    if (layer->_heroLimitPopupController && isButton) {
        // Dropping the reference first makes the limit popup count only once. The lesson then
        // starts over from its first dialog.
        layer->_heroLimitPopupController.reset();
        if (auto* view = layer->scrollView.get()) view->setEnabled(false);
        showDialog(true, sentences({164}), {TutoPart2Emotion::None}, "14", DialogData::Position::P_3, true);
    }
}

void Tuto_Part2Controller::onThemeListLoad() {
    auto* layer = dynamic_cast<LockedMissionLayer*>(_currentShowingLayer.get());
    if (!layer) return;
    auto* store = InfoController::GetInstance();
    auto stored = store ? store->getInstanceInfo<User>() : nullptr;
    if (!stored) return;
    const User user = *stored;
    UI_ThemeNode* mine = nullptr;
    for (const auto& n : layer->themeNodeList)
        if (n && n->theme && n->horoscope && n->horoscope->type == user.horoscrope.type) {
            mine = n.get();
            break;
        }
    if (!mine) return;
    gui::UIScrollView* view = layer->scrollView.get();
    if (view) {
        view->setEnabled(false);
        engine::Transform* vt = view->transform();
        const float nodeX = mine->transform()->localPosition().x;
        // The view is moved to minus the node's x, which brings the node to the origin, unless the
        // view already lies to the right of that x; then it goes back to 0. With the view at 0, a
        // node at 300 gives 0 - 300 = -300 and a target of -300, while a node at -500 gives 500
        // and a target of 0.
        const float target = vt->localPosition().x - nodeX > 0 ? 0.0f : -nodeX;
        tween::localMove(vt, engine::Vector3(target, 0, 0), duration)->setEase(tween::Ease::InQuint);
    } else {
        tutoPart2Error("the locked-missions screen has no scrollView; the theme list does not slide.");
    }
    // Only the player's own sign stays clickable.
    for (const auto& n : layer->themeNodeList) {
        UI_ThemeNode* node = n.get();
        if (!node || node == mine) continue;
        const bool sameSign = node->horoscope && node->horoscope->type == user.horoscrope.type;
        if (!sameSign && node->eventTrigger) node->eventTrigger->onClick.clear();
    }
    // Called directly, not through showArrowWithBlockTouchPanel, because the height of the node
    // has to be passed along.
    showArrow("14.2", mine->transform()->localPosition());
    spawnTutoBlockTouchPanel("14.2");
}

// ------------------------------------------------------------------ star extraction

void Tuto_Part2Controller::constellationShown(ConstellationLayer* /*layer*/) {
    freshTutoData();
    if (finished(Tuto_Step::Finished_STAR_EXTRACTION_SINGLE)) return;
    lobbyKeyOff();
    showDialog(true, sentences({66}), {TutoPart2Emotion::Happy}, "11.1", DialogData::Position::P_3, true);
}

void Tuto_Part2Controller::constellationClick(ConstellationLayer* layer, engine::GameObject* clicked) {
    if (finished(Tuto_Step::Finished_STAR_EXTRACTION_SINGLE)) return;
    const auto& nodes = layer->ConstellationNodeList();
    // Only clears the finger; the lesson goes on when the star screen that this node opens is
    // shown.
    if (!nodes.empty() && tutoPart2IsOf(clicked, nodes.front())) hideArrowWithBlockTouchPanel();
}

void Tuto_Part2Controller::selectConstellationShown(SelectConstellationLayer* /*layer*/) {
    lobbyKeyOff();
    freshTutoData();
    if (finished(Tuto_Step::Finished_STAR_EXTRACTION_SINGLE)) return;
    // A panel without a target holds the star map still while the dialog runs, and the dialog is
    // shown without dimming so that the map stays visible behind it.
    spawnTutoBlockTouchPanel("11.2");
    showDialog(true, sentences({70, 71}), {TutoPart2Emotion::None, TutoPart2Emotion::None}, "11.2", DialogData::Position::P_3, false);
}

void Tuto_Part2Controller::starScreenHandlers() {
    auto* layer = dynamic_cast<SelectConstellationLayer*>(_currentShowingLayer.get());
    if (!layer) return;
    ConstellationController2* input = layer->inputController.get();
    UI_ConstellationControlMarker* marker = input ? input->marker.get() : nullptr;
    if (!input || !marker) {
        tutoPart2Error("the star screen has no inputController with a marker; the drag steps wait.");
        return;
    }
    engine::Ref<Tuto_Part2Controller> self(this);
    // Each event has one token, so a subscription from an earlier visit is ended before its token
    // is overwritten. The owner is kept with it, since a token is of use only to the object that
    // gave it.
    if (auto* old = dynamic_cast<UI_ConstellationControlMarker*>(_markerOwner.get())) old->OnStart.unsubscribe(_markerToken);
    if (auto* old = dynamic_cast<ConstellationController2*>(_snapOwner.get())) old->OnSnapFinish.unsubscribe(_snapToken);
    _markerOwner = engine::Ref<engine::Component>(marker);
    _markerToken = marker->OnStart.subscribe([self] {
        if (self) self->OnMarkerStart();
    });
    _snapOwner = engine::Ref<engine::Component>(input);
    _snapToken = input->OnSnapFinish.subscribe([self] {
        if (self) self->OnSnapFinish();
    });
}

void Tuto_Part2Controller::OnMarkerStart() {
    if (!dynamic_cast<SelectConstellationLayer*>(_currentShowingLayer.get())) return;
    // The first drag is enough. The finger goes, and a panel without a target takes new touches
    // until the map has snapped into place and OnSnapFinish goes on.
    if (auto* marker = dynamic_cast<UI_ConstellationControlMarker*>(_markerOwner.get()))
        marker->OnStart.unsubscribe(_markerToken);
    _markerOwner.reset();
    hideArrowWithBlockTouchPanel();
    spawnTutoBlockTouchPanel("11.2.3.1");
}

void Tuto_Part2Controller::OnSnapFinish() {
    if (auto* layer = dynamic_cast<SelectConstellationLayer*>(_currentShowingLayer.get())) {
        // The marker is switched off so that the chosen star stays under it for the determine and
        // extract steps.
        if (auto* input = layer->inputController.get(); input && input->marker) input->marker->setEnabled(false);
        if (auto* snap = dynamic_cast<ConstellationController2*>(_snapOwner.get())) snap->OnSnapFinish.unsubscribe(_snapToken);
        _snapOwner.reset();
        engine::Ref<Tuto_Part2Controller> self(this);
        // Both callbacks are set at this point, before the dialog "11.4" leads the player to the
        // buttons that bring them about. Each clears itself when it is called.
        layer->OnDetermineCallback = [self](SelectConstellationLayer* l) {
            if (self) self->OnDetermineCallback(l);
        };
        layer->OnExtractionBegin = [self](SelectConstellationLayer* l) {
            if (self) self->OnExtractionBegin(l);
        };
    }
    showDialog(true, sentences({80, 81}), {TutoPart2Emotion::Happy, TutoPart2Emotion::None}, "11.4", DialogData::Position::P_3, true);
}

void Tuto_Part2Controller::OnDetermineCallback(SelectConstellationLayer* layer) {
    if (layer) layer->OnDetermineCallback = nullptr;
    hideArrowWithBlockTouchPanel();
    showDialog(true, sentences({82, 83}), {TutoPart2Emotion::None, TutoPart2Emotion::None}, "11.5", DialogData::Position::P_3, true);
}

void Tuto_Part2Controller::OnExtractionBegin(SelectConstellationLayer* layer) {
    if (layer) layer->OnExtractionBegin = nullptr;
    // The progress button belongs to the extraction that has just begun, and the panel looks for
    // it at each touch, so it need not be there yet.
    showArrowWithBlockTouchPanel("11.5.3");
}

void Tuto_Part2Controller::selectConstellationClick(SelectConstellationLayer* layer, engine::GameObject* clicked) {
    if (finished(Tuto_Step::Finished_STAR_EXTRACTION_SINGLE)) return;
    UI_ConstellationStarDetail* detail = layer->StarDetail();
    if (!detail) return;
    if (tutoPart2IsOf(clicked, detail->determineButton)) {
        popupKeysOff();
        hideArrow();
        showArrowWithBlockTouchPanel("11.4.1");
    } else if (tutoPart2IsOf(clicked, detail->extractButton)) {
        popupKeysOff();
        showArrowWithBlockTouchPanel("11.5.2");
    } else if (tutoPart2IsOf(clicked, detail->progressButton)) {
        // Nothing to do here: the button opens the extraction screen, whose own handler takes over
        // when it is shown.
        return;
    } else if (PopupBaseControllerV2* latest = PopupGManager::getLatestPopup();
               latest && isConfirmButton(clicked) &&
               (latest == detail->determinePopupController.get() || latest == detail->extractPopupController.get())) {
        // Pressing the confirm of either star popup clears the step and gives the popups their
        // back key again, which was taken away when the popup was opened. The lobby's key stays
        // off.
        hideArrowWithBlockTouchPanel();
        PopupBaseController::enableBackKey = true;
        PopupGManager::enableBackKey = true;
    }
}

void Tuto_Part2Controller::friendExtractShown(FriendExtractLayer* /*layer*/) {
    freshTutoData();
    if (finished(Tuto_Step::Finished_STAR_EXTRACTION_GROUP)) return;
    allKeysOff();
    showArrowWithBlockTouchPanel("11.6.4");
}

void Tuto_Part2Controller::extractionShown(ExtractionLayer* layer) {
    freshTutoData();
    using S = Tuto_Step;
    // One screen serves two lessons. The single extraction comes first, and only when it is
    // finished does the group lesson use the same screen.
    if (!finished(S::Finished_STAR_EXTRACTION_SINGLE)) {
        lobbyKeyOff();
        if (!layer->instantExtractButton)
            tutoPart2Error("the extraction screen has no instantExtractButton; its lesson steps are skipped.");
        showDialog(true, sentences({84, 85}), {TutoPart2Emotion::Sad, TutoPart2Emotion::None}, "11.5.4", DialogData::Position::P_3,
                   true);
    } else if (!finished(S::Finished_STAR_EXTRACTION_GROUP)) {
        lobbyKeyOff();
        if (!layer->instantGroupExtractButton)
            tutoPart2Error("the extraction screen has no instantGroupExtractButton; its lesson steps are skipped.");
        showDialog(true, sentences({72}), {TutoPart2Emotion::Happy}, "11.7.2", DialogData::Position::P_3, true);
    }
}

void Tuto_Part2Controller::extractionClick(ExtractionLayer* layer, engine::GameObject* clicked) {
    using S = Tuto_Step;
    engine::Ref<Tuto_Part2Controller> self(this);
    if (!finished(S::Finished_STAR_EXTRACTION_SINGLE)) {
        if (tutoPart2IsOf(clicked, layer->instantExtractButton)) {
            popupKeysOff();
            // Set when the button is pressed and so before the confirm can be answered, which
            // means that the completion cannot be missed.
            layer->OnInstantExtractionCompelete = [self](ExtractionLayer* l) {
                if (self) self->OnInstantExtractionCompelete(l);
            };
            showArrowWithBlockTouchPanel("11.5.4.1");
        } else if (PopupBaseControllerV2* latest = PopupGManager::getLatestPopup();
                   latest && isConfirmButton(clicked) &&
                   (latest == layer->instantExtractPopupController() ||
                    latest == layer->instantGroupExtractPopupController())) {
            hideArrowWithBlockTouchPanel();
            PopupBaseController::enableBackKey = true;
            PopupGManager::enableBackKey = true;
        }
        return;
    }
    if (finished(S::Finished_STAR_EXTRACTION_GROUP)) return;
    // The group lesson follows only this button. Its confirm is not handled here; the finger and
    // panel go when the completion handler runs.
    if (tutoPart2IsOf(clicked, layer->instantGroupExtractButton)) {
        popupKeysOff();
        // The group's handler goes into the screen's one completion field.
        layer->OnInstantExtractionCompelete = [self](ExtractionLayer* l) {
            if (self) self->OnInstantGroupExtractionCompelete(l);
        };
        showArrowWithBlockTouchPanel("11.7.3.1");
    }
}

void Tuto_Part2Controller::OnInstantExtractionCompelete(ExtractionLayer* layer) {
    hideArrowWithBlockTouchPanel();
    if (!layer) return;
    // Cleared so that it runs once, and because the group lesson later puts its own handler in the
    // same field. The talk waits for the player to close the completion popup, hence the second
    // callback.
    layer->OnInstantExtractionCompelete = nullptr;
    engine::Ref<Tuto_Part2Controller> self(this);
    layer->OnClickExtractCompletePopUp = [self](ExtractionLayer* l) {
        if (self) self->OnClickExtractCompletePopUp(l);
    };
}

void Tuto_Part2Controller::OnClickExtractCompletePopUp(ExtractionLayer* layer) {
    if (layer) layer->OnClickExtractCompletePopUp = nullptr;
    // The tag "11.6" points at the constellation button, whose next press finds the single
    // extraction done and starts the group lesson.
    showDialog(true, sentences({86}), {TutoPart2Emotion::None}, "11.6", DialogData::Position::P_3, true);
}

void Tuto_Part2Controller::OnInstantGroupExtractionCompelete(ExtractionLayer* layer) {
    // Unlike the single lesson, this one takes the popups' back keys away at completion, so the
    // completion popup has to be answered with its button.
    popupKeysOff();
    hideArrowWithBlockTouchPanel();
    if (!layer) return;
    layer->OnInstantExtractionCompelete = nullptr;
    engine::Ref<Tuto_Part2Controller> self(this);
    layer->OnClickExtractCompletePopUp = [self](ExtractionLayer* l) {
        if (self) self->OnClickGroupExtractCompletePopUp(l);
    };
}

void Tuto_Part2Controller::OnClickGroupExtractCompletePopUp(ExtractionLayer* layer) {
    if (layer) layer->OnClickExtractCompletePopUp = nullptr;
    // The last dialog of the group lesson; its answer takes the player back to the lobby. The step
    // is not saved here, as the constellation side stores its own steps.
    showDialog(true, sentences({131}), {TutoPart2Emotion::None}, "11.7.5", DialogData::Position::P_3, true);
}
