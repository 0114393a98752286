#include "AutoplayStars.h"

#include "Autoplay.h"
#include "ClientScenes.h"
#include "net/InfoController.h"
#include "net/User.h"

#include "constellation/ConstellationLayer.h"
#include "constellation/FriendExtractLayer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UIToggle.h"
#include "rewards/DailyMissionLayer.h"
#include "rewards/LoginBonusPopupController.h"
#include "rewards/MissionLayer.h"
#include "rewards/UI_LoginBonus.h"
#include "rewards/UI_TaskMsgNode.h"
#include "shell/BotBarController.h"
#include "shell/LobbyLayer.h"
#include "shell/LobbySceneController.h"
#include "ui/LayerController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"

namespace qbclient {

namespace {

// Frames a screen gets to settle after a tap, and the most any one step may take.
constexpr long kStarsWalkSettle = 20;
constexpr long kStarsWalkStepLimit = 1200;

// The first object of that name at any depth under root, active or not.
engine::GameObject* starsWalkFind(engine::GameObject* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->name() == name) return root;
    engine::Transform* t = root->transform();
    for (int i = 0; i < t->childCount(); ++i)
        if (engine::GameObject* found = starsWalkFind(t->getChild(i)->gameObject(), name)) return found;
    return nullptr;
}

void starsWalkTap(engine::GameObject* go, const std::string& what) {
    engine::Log::log("Play: tap " + what);
    gui::UICamera::click(go);
}

bool starsWalkStatic(Layer* layer) { return layer && layer->getLayerState() == Layer::LayerState::STATIC && !Loading::IsActive(); }

}  // namespace

bool StarsRewardsWalk::walkTabs(long frame, const char* const* tabs, int count, bool daily) {
    Layer* layer = LayerController::GetInstance()->getCurrentLayer();
    const bool shown = daily ? dynamic_cast<DailyMissionLayer*>(layer) != nullptr : dynamic_cast<MissionLayer*>(layer) != nullptr;
    if (!shown) {
        fail(std::string("the ") + (daily ? "daily-mission" : "mission") + " screen closed before its tabs were walked");
        return true;
    }
    if (!starsWalkStatic(layer)) return true;
    if (tab_ >= count) {
        // Back to the lobby's home screen, as the top bar's back button does.
        LayerController::GetInstance()->removeLayer();
        engine::Log::log(std::string("Play: ") + (daily ? "daily-mission screen" : "mission screen's three tabs") + " done");
        next(daily ? kDone : kDailyScreen, frame);
        tab_ = 0;
        settle(frame, kStarsWalkSettle);
        return true;
    }
    engine::GameObject* root = layer->gameObject();
    if (!tabTapped_) {
        engine::GameObject* tab = starsWalkFind(root, tabs[tab_]);
        if (!tab) {
            fail(std::string("no tab ") + tabs[tab_]);
            return true;
        }
        auto* toggle = tab->getComponent<gui::UIToggle>();
        if (!toggle || !toggle->value()) starsWalkTap(tab, tabs[tab_]);
        tabTapped_ = true;
        settle(frame, 3 * kStarsWalkSettle);  // its list comes from the server
        return true;
    }
    if (!claimTapped_) {
        // A row ready to claim gets its claim; a tab without one is only looked at.
        UI_TaskMsgNode* ready = nullptr;
        for (UI_TaskMsgNode* node : root->getComponentsInChildren<UI_TaskMsgNode>())
            if (node->readyToClaim && node->receiveButton && node->receiveButton->gameObject()->activeInHierarchy()) ready = node;
        claimTapped_ = true;
        if (ready) {
            starsWalkTap(ready->receiveButton->gameObject(), std::string(tabs[tab_]) + "'s claim");
            settle(frame, 3 * kStarsWalkSettle);
            return true;
        }
        engine::Log::log(std::string("Play: ") + tabs[tab_] + " has nothing to claim");
    }
    // The claim's popups (the reward shown) close before the next tab.
    if (PopupBaseControllerV2* popup = PopupGManager::getLatestPopup(); popup && popup->isShown()) {
        if (engine::GameObject* close = starsWalkFind(popup->gameObject(), "CloseButton")) starsWalkTap(close, "the popup's close");
        else popup->onBackBtnClick();
        settle(frame, kStarsWalkSettle);
        return true;
    }
    engine::Log::log(std::string("Play: ") + tabs[tab_] + " done");
    ++tab_;
    tabTapped_ = claimTapped_ = false;
    return true;
}

bool StarsRewardsWalk::walkBarScreen(long frame, LobbyLayer* home, const char* button, bool overview) {
    Layer* layer = LayerController::GetInstance()->getCurrentLayer();
    const bool shown = overview ? dynamic_cast<ConstellationLayer*>(layer) != nullptr : dynamic_cast<FriendExtractLayer*>(layer) != nullptr;
    const char* what = overview ? "constellation overview" : "friends' requests screen";
    if (barShown_) {
        if (shown) {
            if (!starsWalkStatic(layer)) return true;
            // Back to the lobby's home screen, as the top bar's back button does.
            LayerController::GetInstance()->removeLayer();
            settle(frame, kStarsWalkSettle);
            return true;
        }
        if (!home || !starsWalkStatic(home)) return true;
        engine::Log::log(std::string("Play: ") + what + " done");
        next(overview ? kRequests : (parts_ & kRewardsPart) ? kLoginBonus : kDone, frame);
        return true;
    }
    if (shown) {
        barShown_ = true;
        return true;
    }
    if (!home || !starsWalkStatic(home)) return true;
    LobbySceneController* lobby = home->lobbySceneController.get();
    BotBarController* bar = lobby ? lobby->GetBotBarController() : nullptr;
    if (!bar) {
        fail("the lobby has no bottom bar");
        return true;
    }
    engine::GameObject* entry = starsWalkFind(bar->gameObject(), button);
    if (entry && entry->activeInHierarchy()) {
        starsWalkTap(entry, std::string("the bottom bar's ") + button);
    } else if (engine::GameObject* panel = starsWalkFind(bar->gameObject(), "ConstellationBtn"); panel && ++barTaps_ <= 3) {
        starsWalkTap(panel, "the bottom bar's ConstellationBtn");
    } else {
        fail(std::string("the bottom bar offers no ") + button);
        return true;
    }
    settle(frame, kStarsWalkSettle);
    return true;
}

bool StarsRewardsWalk::tick(long frame, LobbyLayer* home) {
    if (done() || failed()) return false;
    if (settling(frame)) return true;
    if (stepStart_ == 0) stepStart_ = frame;
    if (frame - stepStart_ > kStarsWalkStepLimit) {
        fail("a step of the rewards walk took more than " + std::to_string(kStarsWalkStepLimit) + " frames");
        return true;
    }
    // Until the lobby's home screen first stands, the frames are the rest of the driver's.
    if (!started_) {
        if (!home || !starsWalkStatic(home)) {
            stepStart_ = frame;
            return false;
        }
        started_ = true;
        if (!(parts_ & kConstellationPart)) next(kLoginBonus, frame);
    }
    switch (step_) {
        case kOverview:
            return walkBarScreen(frame, home, "ConstellationEntryBtn", true);
        case kRequests:
            return walkBarScreen(frame, home, "CoopBtn", false);
        case kLoginBonus: {
            if (!home || !starsWalkStatic(home)) return true;
            UI_LoginBonus* box = home->loginBonus.get();
            if (!box || !box->gameObject()->activeInHierarchy()) {
                fail("the lobby shows no login-bonus box");
                return true;
            }
            engine::GameObject* tapMe = starsWalkFind(box->gameObject(), "Box");
            if (!tapMe) {
                fail("the login-bonus box has no box to tap");
                return true;
            }
            starsWalkTap(tapMe, "the login-bonus box");
            next(kLoginBonusOpening, frame);
            settle(frame, kStarsWalkSettle);
            return true;
        }
        case kLoginBonusOpening: {
            UI_LoginBonus* box = home ? home->loginBonus.get() : nullptr;
            LoginBonusPopupController* popup = box ? box->loginBonusPopup() : nullptr;
            if (popup && popup->isShown()) {
                if (popup->getPopStatus() != PopupState::NORMAL) return true;
                engine::GameObject* close = starsWalkFind(popup->gameObject(), "CloseButton");
                if (!close) {
                    fail("the login-bonus popup has no close button");
                    return true;
                }
                starsWalkTap(close, "the login-bonus popup's close");
                engine::Log::log("Play: login-bonus box done");
                next(kMissionScreen, frame);
                settle(frame, kStarsWalkSettle);
                return true;
            }
            // A reward not yet due: the tap does nothing and no popup comes.
            if (frame - stepStart_ > 10 * kStarsWalkSettle && !Loading::IsActive()) {
                engine::Log::log("Play: login-bonus box done (the next reward is not due yet)");
                next(kMissionScreen, frame);
            }
            return true;
        }
        case kMissionScreen:
        case kDailyScreen: {
            if (!home || !starsWalkStatic(home)) return true;
            // No lobby control opens these screens here: the walk opens them as their opener does.
            if (step_ == kMissionScreen) home->onMissionClick();
            else home->onGoddessClick();
            next(step_ == kMissionScreen ? kMissionTabs : kDailyTab, frame);
            settle(frame, kStarsWalkSettle);
            return true;
        }
        case kMissionTabs: {
            static const char* const tabs[] = {"TabMission", "TabNewbie", "TabAchi"};
            return walkTabs(frame, tabs, 3, false);
        }
        case kDailyTab: {
            static const char* const tabs[] = {"TabMission"};
            return walkTabs(frame, tabs, 1, true);
        }
        case kDone:
            return false;
    }
    return false;
}

// The rewards walk in the play driver: it takes the frame from the lobby's home screen on,
// and ends the run when it is through.
bool Autoplay::playRewards(long frame, LobbyLayer* home) {
    if (!rewardsWalk_.tick(frame, home)) return false;
    if (rewardsWalk_.failed()) {
        fail(rewardsWalk_.failure());
    } else if (rewardsWalk_.done()) {
        auto user = InfoController::GetInstance()->getInstanceInfo<User>(true);
        engine::Log::log("Play: constellation and rewards walked as " + std::to_string(user ? user->account_id : 0));
        finish(0);
    }
    return true;
}

}  // namespace qbclient
