/*
 * Gathers the includes for the screen's source files and gives them small inline helpers that keep
 * no state of their own. Several of them turn a missing view, transform, bundle manager or reward
 * into null, zero or false, so callers can skip a step instead of checking every link. Shifting
 * and sliding are meant to be combined: one displaces a transform at once, the other moves it over
 * time by a relative distance. The helpers sit in the missioncomplete namespace, which a source
 * file has to open, while the MissionCompleteRules alias lies outside it.
 */
#pragma once
// The result screen's own helpers, shared by the files the screen is written in (opening
// and leaving, the title and game result, coins, experience and items, the turn-limit
// challenge, the template): widget shortcuts, slides, icons and reward amounts.
#include "map/MissionCompleteLayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/EndGameTempData.h"
#include "battle/MissionThemeType.h"
#include "battle/view/ComboCounter.h"
#include "battle/view/DamageCounterNode.h"
#include "ui/UI_CounterDigitNode.h"
#include "battle/cutscene/FXLManager.h"
#include "foundation/AssetBundleManager.h"
#include "foundation/DatabaseGManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/HeroData.h"
#include "foundation/Item.h"
#include "foundation/Level.h"
#include "foundation/LocalSettingData.h"
#include "foundation/LocalizationHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "foundation/Theme.h"
#include "foundation/UserDefaultGManager.h"
#include "heroes/HeroFirstTimeAppearPopupController.h"
#include "map/Map.h"
#include "map/UI_HeroRewardDetailNode.h"
#include "map/UI_RewardChallengeCell.h"
#include "map/UI_RewardChipCell.h"
#include "map/UI_RewardHeroCell.h"
#include "map/UI_RewardStoneCell.h"
#include "net/ActionClaimTurnLimitReward.h"
#include "net/HeroCollectionHelper.h"
#include "net/InfoController.h"
#include "net/Reward.h"
#include "net/User.h"
#include "net/UserFriend.h"
#include "net/UserHero.h"
#include "net/UserHeroTeam.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/ScreenCapture.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/gui/EventDelegate.h"
#include "platform/gui/SpringPanel.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIEventTrigger.h"
#include "platform/gui/UIGrid.h"
#include "platform/gui/UILabel.h"
#include "platform/gui/UIPanel.h"
#include "platform/gui/UIProgressBar.h"
#include "platform/gui/UIScrollView.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UITable.h"
#include "platform/gui/UITexture.h"
#include "platform/gui/UIWidget.h"
#include "platform/rx/DisposeOnDestroy.h"
#include "platform/rx/Observables.h"
#include "platform/services/Share.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTween.h"
#include "shell/GA_Contents.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "shell/LobbySceneController.h"
#include "shell/TopBarController.h"
#include "social/AddFriendLayer.h"
#include "tutorial/Tuto_Data.h"
#include "ui/BackGroundGManager.h"
#include "ui/DialogPopup.h"
#include "ui/LayerController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"
#include "ui/PopupName.h"
#include "ui/PopupQueueController.h"
#include "ui/SoundGManager.h"
#include "ui/TapDisplayController.h"
#include "ui/UIBetterGrid.h"
#include "ui/WidgetHelper.h"


using MissionCompleteRules = MissionResultRules;

namespace missioncomplete {

// Looked up on each call, so no pointer to the store is kept between uses.
inline InfoController* missionCompleteStore() { return InfoController::GetInstance(); }

// Looks for the panel on the scroll view's own object, not on its children or parents. The result
// is null without a view or a panel, so test it before use.
inline gui::UIPanel* missionCompletePanelOf(const engine::Ref<gui::UIScrollView>& view) {
    return view ? view->gameObject()->getComponent<gui::UIPanel>() : nullptr;
}

// Moves a transform's local x by dx at once.
inline void missionCompleteShiftX(engine::Transform* t, float dx) {
    // The position is read into a copy, changed and written back; y and z stay. From (10, 5, 0), a
    // dx of -4 gives (6, 5, 0). Shifting by -d and then sliding by +d ends at the starting place.
    if (!t) return;
    engine::Vector3 p = t->localPosition();
    p.x += dx;
    t->setLocalPosition(p);
}

inline float missionCompleteWidthOf(engine::Transform* t) {
    if (!t) return 0;
    auto* w = t->gameObject()->getComponent<gui::UIWidget>();
    // An object without a widget counts as zero wide, so a shift computed from it moves nothing.
    return w ? static_cast<float>(w->width()) : 0.0f;
}

// A relative slide of the local x, with the library's default easing.
inline tween::TweenPtr missionCompleteSlide(engine::Transform* t, float dx, float seconds) {
    // setRelative makes dx a distance instead of a target: from x = 30, a dx of -200 ends at -170,
    // where an absolute move would end at -200. Unlike the shift above, t is passed on without a
    // null check.
    return tween::localMoveX(t, dx, seconds)->setRelative();
}

inline std::shared_ptr<engine::TextureAsset> missionCompleteIcon(const std::string& assetKey) {
    auto* bundles = QuorvelBrevint::AssetBundleManager::GetInstance();
    // The key is wrapped into the bundle name, so "abc" loads "#abc-icon". Null comes back when
    // there is no bundle manager.
    return bundles ? bundles->Load<engine::TextureAsset>("#" + assetKey + "-icon", true) : nullptr;
}

// Turns a role counted from 1 into an index counted from 0: role value 1 gives slot 0 and value 5
// gives slot 4. A role value of 0 gives -1, so check the range before indexing a list with it.
inline int missionCompleteSlot(UserHeroTeam::JobRoll role) { return static_cast<int>(role) - 1; }

// A reward amount; a value that is not a whole number is logged and counts as absent.
inline bool missionCompleteAmount(const std::shared_ptr<Reward>& reward, bool (Reward::*get)(int32_t&) const, int32_t& out,
                           const char* what) {
    // Set before anything can return, so out holds a defined value even when the answer is false.
    out = 0;
    if (!reward) return false;
    try {
        // The caller chooses the amount by passing the getter as a member pointer, and the
        // getter's own answer is passed through. The raw pointer is needed because shared_ptr has
        // no ->* operator.
        return (reward.get()->*get)(out);
    } catch (const std::exception& e) {
        engine::Log::error(std::string("MissionCompleteLayer: the reward's ") + what + " is unreadable: " + e.what());
        // Zeroed again because the getter may have written to out before it threw. One bad amount
        // thus reads as not granted, and the rest of the screen can still be filled.
        out = 0;
        return false;
    }
}

}  // namespace missioncomplete
