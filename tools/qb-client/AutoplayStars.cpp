/*
 * Plays the constellation screens and then the reward screens by tapping and dragging like a
 * player, a small move per frame. StarsRewardsWalk::tick checks the time bounds and hands the
 * frame to the handler for step_. The handler looks at the current layer or popup, acts or waits,
 * and moves on with next or stops the walk with fail. Within a step sub_ marks the position and
 * each handler expects it to begin at 0, while kind_ tells the shared screens which extraction is
 * running and stage_ which round comes next. Autoplay::playRewards turns the walk's end or failure
 * into the end of the run.
 */
#include "AutoplayStars.h"

#include "Autoplay.h"
#include "ClientScenes.h"
#include "net/InfoController.h"
#include "net/User.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "constellation/ConstellationController.h"
#include "constellation/ConstellationLayer.h"
#include "constellation/ExtractInvitationPopupController.h"
#include "constellation/ExtractOptionsPopupController.h"
#include "constellation/UI_ConstellationExtractDetail.h"
#include "constellation/ExtractionLayer.h"
#include "constellation/FriendExtractLayer.h"
#include "constellation/FriendExtractRequestController.h"
#include "constellation/SelectConstellationLayer.h"
#include "constellation/UI_ConstellationControlMarker.h"
#include "constellation/UI_ConstellationNode.h"
#include "constellation/UI_ConstellationStarDetail.h"
#include "constellation/UI_ConstellationStarNode.h"
#include "constellation/UI_FriendExtractRequestNode.h"
#include "foundation/ConstellationData.h"
#include "foundation/DateTimeHelper.h"
#include "foundation/GameSetting.h"
#include "foundation/LocalSettingData.h"
#include "net/StarData.h"
#include "net/UserLuckyDrawInfo.h"
#include "net/UserStarExtract.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UISprite.h"
#include "platform/gui/UIToggle.h"
#include "platform/gui/UILabel.h"
#include "platform/tween/Tweens.h"
#include "ui/PopupQueueController.h"
#include "rewards/DailyMissionLayer.h"
#include "rewards/DrawDailyRewardLayer.h"
#include "rewards/SideMissionLayer.h"
#include "tutorial/Tuto_Data.h"
#include "ui/GeneralImagePopupController.h"
#include "ui/GeneralPopupController.h"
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
// Counted from stepStart_. Handlers that wait on the server's clock move stepStart_ along with the
// frame, so their wait does not use up this limit.
constexpr long kStarsWalkStepLimit = 1200;
// Seconds of real time. A step fails only when this and the frame limit are both exceeded: 1300
// frames run through in 5 s do not fail it, and neither do 40 s spent on 300 frames.
constexpr double kStarsWalkStepWallLimit = 30;

// The first object of that name at any depth under root, active or not.
engine::GameObject* starsWalkFind(engine::GameObject* root, const std::string& name) {
    // Depth-first search that tests a parent before its children and takes the first match. A null
    // root gives null, so lookups can be chained. Since hidden objects match too, callers that
    // need a usable control test the result with starsWalkActive.
    if (!root) return nullptr;
    if (root->name() == name) return root;
    engine::Transform* t = root->transform();
    for (int i = 0; i < t->childCount(); ++i)
        if (engine::GameObject* found = starsWalkFind(t->getChild(i)->gameObject(), name)) return found;
    return nullptr;
}

// Clicks the object itself rather than a screen position. The pointer is passed on as it comes, so
// callers check for a missing object before they tap.
void starsWalkTap(engine::GameObject* go, const std::string& what) {
    engine::Log::log("Play: tap " + what);
    gui::UICamera::click(go);
}

// A null layer counts as not ready, so a failed cast can be passed in directly and simply makes
// the step wait. The loading overlay also blocks a layer that already stands still.
bool starsWalkStatic(Layer* layer) { return layer && layer->getLayerState() == Layer::LayerState::STATIC && !Loading::IsActive(); }

bool starsWalkActive(engine::GameObject* go) { return go && go->activeInHierarchy(); }
bool starsWalkActive(const engine::Ref<engine::GameObject>& go) { return go && go->activeInHierarchy(); }

// For components: the owning object is asked, so a control under a hidden parent counts as
// inactive even when its own flag is on.
template <class T>
bool starsWalkActive(const engine::Ref<T>& c) {
    return c && c->gameObject()->activeInHierarchy();
}

// The tutorial's steps still open: the single extraction, then the group one.
bool starsWalkTutorialOpen(int32_t step) {
    // Without tutorial data the lesson counts as closed, and the walk then goes past it towards
    // the real extraction.
    auto tuto = InfoController::GetInstance()->getInstanceInfo<Tuto_Data>(true);
    return tuto && !tuto->IsFinishedTutor(step);
}

// Back to the lobby's home screen from a screen of the walk: the previous screen when the
// stack holds one (as the top bar's back button does), else the bottom bar's lobby button
// (a screen shown without history, as the way back from an extraction shows the overview).
void starsWalkLeave(Layer* layer) {
    // With two or more layers on the stack, removing the top one uncovers the previous screen.
    // With a single layer there is nothing beneath to return to, hence the lobby button.
    LayerController* controller = LayerController::GetInstance();
    if (controller->layers.size() > 1) {
        controller->removeLayer();
        return;
    }
    // The lobby controller is looked up on the overview and the friends' requests screen only.
    // Another layer standing alone leaves this null and is removed from the stack below.
    LobbySceneController* lobby = nullptr;
    if (auto* l = dynamic_cast<ConstellationLayer*>(layer)) lobby = l->lobbySceneController.get();
    else if (auto* f = dynamic_cast<FriendExtractLayer*>(layer)) lobby = f->lobbySceneController.get();
    if (lobby) {
        engine::Log::log("Play: back to the lobby by the bottom bar's lobby entry");
        lobby->OnLobbyBtnClick();
    } else {
        controller->removeLayer();
    }
}

// The credit a determination of a star of this grade costs (the content's setting), or -1.
int starsWalkDeterminePrice(int32_t rate) {
    // The setting's row is a JSON object keyed by the grade as text. With a row such as {"3":
    // {"credit": 8}}, grade 3 gives 8 and grade 4 gives -1. A missing row, key or whole number
    // gives -1 as well, which steerJoystick takes as a reason to pass the star over.
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    std::shared_ptr<GameSetting> row;
    if (!settings || !GameSetting::TryGetValidGameSetting(&settings->starDetermineRequirementDictList, row) || !row ||
        !row->valueDict || !row->valueDict->is_object())
        return -1;
    auto it = row->valueDict->find(std::to_string(rate));
    if (it == row->valueDict->end() || !it->is_object() || !it->contains("credit") || !(*it)["credit"].is_number_integer())
        return -1;
    return (*it)["credit"].get<int>();
}

// Longitude difference in -180..180.
float starsWalkWrap(float degrees) {
    while (degrees > 180) degrees -= 360;
    while (degrees < -180) degrees += 360;
    // Takes the short way round the seam: 340 becomes -20 and -190 becomes 170. Both 180 and -180
    // stay as they are.
    return degrees;
}

// A drag ends once the view is this near the star (degrees); the release's glide covers
// the rest (see the speed below).
constexpr float kStarsWalkReleaseDegrees = 3;
// Drags allowed for one star: the sixth is still made, and needing a seventh fails the step.
constexpr int kStarsWalkMaxDrags = 6;
// The server's rule: an invited partner joins this many seconds after the invitation.
constexpr int64_t kStarsWalkInvitedJoinSeconds = 5;

}  // namespace

// Compares identity with the confirmation the walk itself asked for. Null is never owned, even
// while the walk has no confirmation open.
bool StarsRewardsWalk::ownsPopup(const PopupBaseControllerV2* popup) const { return popup && popup == confirmation_; }

// Answers the popup held in confirmation_, and only when it is the latest popup and has finished
// opening; until then it returns false and the caller tries again next frame. True means it was
// tapped or the walk has failed. Callers may advance sub_ in both cases, because tick stops at a
// failed walk before it reaches a handler.
bool StarsRewardsWalk::confirm(const char* what) {
    PopupBaseControllerV2* popup = PopupGManager::getLatestPopup();
    if (!popup || popup != confirmation_ || popup->getPopStatus() != PopupState::NORMAL) return false;
    engine::GameObject* right = starsWalkFind(popup->gameObject(), "RightButton");
    if (!right) {
        fail(std::string("the ") + what + " confirmation has no right button");
        return true;
    }
    // Still the walk's while it closes; the next step forgets it.
    starsWalkTap(right, std::string("the ") + what + " confirmation's right button");
    return true;
}

// Returns true as long as a popup is shown, including one still opening or closing, which is left
// untouched. Callers that must see it gone repeat the call until it returns false.
bool StarsRewardsWalk::closeShownPopup(const char* what) {
    PopupBaseControllerV2* popup = PopupGManager::getLatestPopup();
    if (!popup || !popup->isShown()) return false;
    if (popup->getPopStatus() != PopupState::NORMAL) return true;
    engine::GameObject* root = popup->gameObject();
    engine::GameObject* close = starsWalkFind(root, "CenterButton");
    // The centre button may exist but be hidden, so activity decides between the two. With neither
    // in use, the popup gets the back action instead.
    if (!starsWalkActive(close)) close = starsWalkFind(root, "CloseButton");
    if (starsWalkActive(close)) starsWalkTap(close, std::string("the ") + what + "'s close");
    else popup->onBackBtnClick();
    return true;
}

// Seconds on a monotonic clock, so a change of the system time does not disturb a wait. The
// starting point is arbitrary: only differences between two calls mean something.
double StarsRewardsWalk::wallNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// True means something was tapped, not that the screen is opening: when the entry is hidden, the
// tap goes to the panel that holds it. The caller has to call again once the panel is open.
bool StarsRewardsWalk::tapBarEntry(LobbySceneController* lobby, const char* button) {
    BotBarController* bar = lobby ? lobby->GetBotBarController() : nullptr;
    if (!bar) return false;
    engine::GameObject* entry = starsWalkFind(bar->gameObject(), button);
    if (starsWalkActive(entry)) {
        starsWalkTap(entry, std::string("the bottom bar's ") + button);
        return true;
    }
    engine::GameObject* panel = starsWalkFind(bar->gameObject(), "ConstellationBtn");
    // Three panel taps are allowed and a fourth try gives up. A missing panel returns before the
    // count is raised.
    if (!panel || ++barTaps_ > 3) return false;
    starsWalkTap(panel, "the bottom bar's ConstellationBtn");
    return true;
}

// Relies on walkBarScreen having found the overview as the current layer in this same frame. The
// first cell of the list is taken as the lesson's.
bool StarsRewardsWalk::walkTutorialCell(long frame) {
    auto* overview = dynamic_cast<ConstellationLayer*>(LayerController::GetInstance()->getCurrentLayer());
    const auto& cells = overview->ConstellationNodeList();
    UI_ConstellationNode* cell = cells.empty() ? nullptr : cells.front().get();
    if (!cell) {
        fail("the constellation overview shows no tutorial cell");
        return true;
    }
    engine::Log::log("Play: constellation overview (tutorial) done");
    starsWalkTap(cell->gameObject(), "the overview's tutorial cell");
    // Set before the star map opens, because the progress, extraction and way-back steps all
    // branch on kind_.
    kind_ = kTutorialSingle;
    // Forgets the star of an earlier map, so that steerJoystick chooses afresh instead of
    // searching for an id this map may not hold.
    goalStar_ = -1;
    next(kStarMap, frame);
    settle(frame, kStarsWalkSettle);
    return true;
}

// Like the tutorial cell, this needs the overview as the current layer. It takes the first active
// cell with a constellation id of 1 or more; steerJoystick treats id 0 as the tutorial's map.
bool StarsRewardsWalk::walkRealCell(long frame) {
    auto* overview = dynamic_cast<ConstellationLayer*>(LayerController::GetInstance()->getCurrentLayer());
    UI_ConstellationNode* cell = nullptr;
    std::string seen;
    // The loop runs on after a cell is found, but the first match is kept. The collected ids serve
    // the failure message.
    for (const auto& c : overview->ConstellationNodeList())
        if (c && c->constellationData()) {
            seen += " " + std::to_string(c->constellationData()->constellation_id);
            if (!cell && c->constellationData()->constellation_id >= 1 && starsWalkActive(c->gameObject())) cell = c.get();
        }
    if (!cell) {
    fail("the constellation overview shows no constellation cell (cells:" + seen + ")");
        return true;
    }
    starsWalkTap(cell->gameObject(), "the overview's cell of constellation " + std::to_string(cell->constellationData()->constellation_id));
    kind_ = kRealExtraction;
    // Makes walkProgressButton go through the options popup once for this extraction.
    optionsDone_ = false;
    goalStar_ = -1;
    next(kStarMap, frame);
    settle(frame, kStarsWalkSettle);
    return true;
}

// Moves one simulated finger over many frames. Finger up: wait until the camera rests, then finish
// if it has picked the goal star, or else touch down for another drag. Finger down: move it
// according to the remaining distance, and lift it once the star is near. The choice of star and
// the gap are worked out again each frame.
bool StarsRewardsWalk::steerJoystick(long frame) {
    auto* map = dynamic_cast<SelectConstellationLayer*>(LayerController::GetInstance()->getCurrentLayer());
    if (!map || !starsWalkStatic(map)) return true;  // the star map's title card still runs
    ConstellationController2* input = map->inputController.get();
    UI_ConstellationControlMarker* marker = input ? input->marker.get() : nullptr;
    if (!input || !marker) {
        fail("the star map has no joystick");
        return true;
    }
    // The goal: the tutorial's one star, or a valid star with extractions left, kept once chosen.
    // The highest grade runs longest, so the partners' joins come before its end; its
    // determination must leave the credit of a completion at once (at most two).
    UI_ConstellationStarNode* goal = nullptr;
    // Without a user the credit is 0, and then even a star already determined fails the price test
    // below.
    auto user = InfoController::GetInstance()->getInstanceInfo<User>(true);
    const int64_t credit = user ? user->credit : 0;
    for (const auto& n : map->starList) {
        UI_ConstellationStarNode* node = n.get();
        const StarData* s = node && node->StarData() ? node->StarData().get() : nullptr;
        if (!s) continue;
        // Later frames find the chosen star by id without testing it again, so a change in its
        // remaining extractions or in the credit does not switch goals halfway through a drag.
        if (goalStar_ >= 0) {
            if (s->starId == goalStar_) goal = node;
        } else if (map->ConstellationId() == 0) {
            goal = node;
        } else if (s->isTimeValid() && s->GetRemainExtractCount() > 0) {
            // A star already determined costs nothing, and a price of -1 rules the star out. With
            // 10 credits a price of 8 passes (8 + 2 <= 10) and a price of 9 does not. Among equal
            // grades the first in the list stays, since only a higher grade replaces it.
            const int price = s->isDetermined() ? 0 : starsWalkDeterminePrice(s->rate);
            if (price >= 0 && price + 2 <= credit && (!goal || s->rate > goal->StarData()->rate)) goal = node;
        }
    }
    const StarData* star = goal ? goal->StarData().get() : nullptr;
    if (!star) {
        // The map gets 30 * 20 = 600 frames to offer a suitable star. Until then an empty result
        // only means waiting.
        if (frame - stepStart_ > 30 * kStarsWalkSettle) {
            std::string seen;
            for (const auto& n : map->starList)
                if (n && n->StarData())
                    seen += " " + std::to_string(n->StarData()->starId) + (n->StarData()->isTimeValid() ? "" : " (not valid)") + " left " +
                            std::to_string(n->StarData()->GetRemainExtractCount());
            fail("the star map of constellation " + std::to_string(map->ConstellationId()) + " shows no star to steer to (" +
                 std::to_string(map->starList.size()) + " stars:" + seen + ")");
        }
        return true;
    }
    goalStar_ = star->starId;
    const engine::Vector2 at = input->GetPosition(false);
    // Points from the camera to the star, in degrees. Only the longitude wraps: a star at 170 seen
    // from -170 gives 340, which becomes -20, so the drag crosses the seam instead of going round
    // the sphere.
    const engine::Vector2 gap{starsWalkWrap(static_cast<float>(star->x) - at.x), static_cast<float>(star->y) - at.y};
    const float distance = glm::length(gap);
    const engine::Vector2 centre{engine::Screen::width() * 0.5f, engine::Screen::height() * 0.4f};
    if (!fingerDown_) {
        // Released: the glide and the snap run by themselves.
        if (input->snapping || input->stopping || glm::length(input->velocity) > 0) return true;
        // The map's own selection decides, not the distance, because the next step works on
        // TargetStar. A camera at rest on a neighbouring star therefore starts another drag.
        if (map->TargetStar() == goal) {
            engine::Log::log("Play: star map's joystick done (the camera rests on star " + std::to_string(star->starId) + " at " +
                             std::to_string(star->x) + ", " + std::to_string(star->y) + " after " + std::to_string(drags_) +
                             " drags)");
            // The count belongs to one star; the next star map begins again with its full number
            // of drags.
            drags_ = 0;
            next(kDetermine, frame);
            return true;
        }
        if (++drags_ > kStarsWalkMaxDrags) {
            fail("the joystick did not bring the camera onto the star in " + std::to_string(kStarsWalkMaxDrags) +
                 " drags (it rests at " + std::to_string(at.x) + ", " + std::to_string(at.y) + ")");
            return true;
        }
        engine::Log::log("Play: joystick drag " + std::to_string(drags_) + " from " + std::to_string(at.x) + ", " +
                         std::to_string(at.y));
        engine::Input::injectTouch(engine::TouchPhase::Began, centre);
        fingerDown_ = true;
        fingerStart_ = centre;
        // Zero means this touch has not moved yet. The scale measurement and the check of the
        // vertical direction both skip such a frame.
        fingerPixels_ = 0;
        return true;
    }
    // The joystick reports UI world units: their scale to pixels comes from the last move.
    if (fingerPixels_ > 0 && marker->state != UI_ConstellationControlMarker::MarkerState::Idle) {
        // Compares how far the marker moved with the pixels of the last move: 0.5 units for 50
        // pixels gives 0.01 per pixel. A marker that has not moved keeps the previous scale, which
        // avoids storing zero and falling back to the first guess.
        const float world = glm::length(marker->lastPosition - marker->startPosition);
        if (world > 0) worldPerPixel_ = world / fingerPixels_;
    }
    // A turn against the wanted latitude: the screen's y runs the other way.
    if (fingerPixels_ > 0 && std::abs(gap.y) > kStarsWalkReleaseDegrees && input->velocity.y * gap.y < 0) ySign_ = -ySign_;
    // Lifting the finger hands control to the released branch above, which waits for the glide and
    // then judges the result. The test comes before the steering below, so a release frame sends
    // no move.
    if (distance < kStarsWalkReleaseDegrees) {
        engine::Input::injectTouch(engine::TouchPhase::Ended, fingerStart_);
        fingerDown_ = false;
        return true;
    }
    // Easing off near the star: a fifth of the distance a frame, which the turn of the
    // release frame and the decaying glide after it (four times the speed) just cover.
    const float speed = std::min(ConstellationController::MAX_SPEED, distance / 5);
    // Turns the wanted speed into a joystick deflection. For example, 20 degrees away asks for
    // speed 4 if MAX_SPEED allows it; a speedModifier of 2 makes that strength 2, and at 0.01
    // units per pixel the finger goes 200 pixels out. The floor of 0.01 prevents a division by
    // zero.
    const float strength = speed / std::max(input->speedModifier, 0.01f);
    // Before any scale has been measured, the finger moves 10 pixels as a probe, and the next
    // frame measures what that did.
    float pixels = worldPerPixel_ > 0 ? strength / worldPerPixel_ : 10;
    // At least one pixel, so that there is a movement to measure the scale from; at most 30 % of
    // the screen height, which is 216 pixels on a height of 720.
    pixels = std::clamp(pixels, 1.0f, engine::Screen::height() * 0.3f);
    // The distance is at least kStarsWalkReleaseDegrees here, since nearer positions returned
    // above, so this division cannot be by zero.
    const engine::Vector2 dir = gap / distance;
    fingerPixels_ = pixels;
    // The offset is taken from the point of first touch, not from the last position, because the
    // joystick's deflection is what sets the speed. ySign_ is turned over above when the view
    // moves away from the wanted latitude, so a drag begun in the wrong vertical direction
    // corrects itself within a frame or so.
    engine::Input::injectTouch(engine::TouchPhase::Moved, fingerStart_ + engine::Vector2(dir.x, dir.y * ySign_) * pixels);
    return true;
}

// Serves both the determination and the extraction, which run alike. At sub_ 0 it taps the button
// and remembers the confirmation, at 1 it answers that confirmation, and at 2 it waits until the
// star or the map shows the result.
bool StarsRewardsWalk::walkStarDetail(long frame, bool determine) {
    auto* map = dynamic_cast<SelectConstellationLayer*>(LayerController::GetInstance()->getCurrentLayer());
    if (!map) {
        fail("the star map closed before its star was extracted");
        return true;
    }
    UI_ConstellationStarDetail* detail = map->StarDetail();
    UI_ConstellationStarNode* node = map->TargetStar();
    const StarData* star = node && node->StarData() ? node->StarData().get() : nullptr;
    if (!detail || !star) {
        fail("the star map shows no selected star");
        return true;
    }
    const char* what = determine ? "determination" : "extraction";
    if (sub_ == 0) {
        // A star can only be determined once more if it is not determined yet, so the step is
        // skipped and no credit is spent.
        if (determine && star->isDetermined()) {
            engine::Log::log("Play: determination done (the star was determined before)");
            next(kExtract, frame);
            return true;
        }
        const auto& button = determine ? detail->determineButton : detail->extractButton;
        if (!starsWalkActive(button) || !button->isEnabled() || Loading::IsActive()) return true;  // the panel slides in
        // A real extraction is public: partners join it.
        if (!determine && kind_ == kRealExtraction)
            if (gui::UIToggle* box = detail->checkBox.get(); box && !box->value()) box->setValue(true);
        starsWalkTap(button->gameObject(), determine ? "the star's determine button" : "the star's extract button");
        // Read straight after the tap, so the click has to create the confirmation within the same
        // call. confirm and ownsPopup then recognise the popup by this pointer.
        confirmation_ = (determine ? detail->determinePopupController : detail->extractPopupController).get();
        if (!confirmation_) {
            fail(std::string("the ") + what + " asked for no confirmation");
            return true;
        }
        sub_ = 1;
        return true;
    }
    if (sub_ == 1) {
        if (confirm(what)) sub_ = 2;
        return true;
    }
    // The server's answer is still on its way while the loading overlay shows; the checks below
    // would look at the old state.
    if (Loading::IsActive()) return true;
    if (determine) {
        // The star's own state proves the success, not the closing of the popup. Until it changes
        // the step waits, bounded by tick's limits.
        if (!star->isDetermined()) return true;
        engine::Log::log("Play: determination done");
        next(kExtract, frame);
        return true;
    }
    // The map holds no running extraction until the start has been accepted.
    if (!map->userStarExtract) return true;
    engine::Log::log(std::string("Play: ") + (kind_ == kRealExtraction ? "public extraction" : "extraction") +
                     " done (started on " + std::to_string(map->userStarExtract->constellation_id) + "/" +
                     std::to_string(map->userStarExtract->star_id) + ")");
    next(kProgress, frame);
    settle(frame, kStarsWalkSettle);
    return true;
}

// Finishes as soon as the extraction screen is current, no matter what opened it. A real
// extraction goes on to invite partners; the tutorial's goes straight to its completion.
bool StarsRewardsWalk::walkProgressButton(long frame) {
    Layer* layer = LayerController::GetInstance()->getCurrentLayer();
    if (dynamic_cast<ExtractionLayer*>(layer)) {
        engine::Log::log("Play: progress button done");
        next(kind_ == kRealExtraction ? kInvite : kExtractionScreen, frame);
        return true;
    }
    auto* map = dynamic_cast<SelectConstellationLayer*>(layer);
    if (!map) return true;  // between the screens
    // A real extraction's panel first: "more" opens the options popup, which its cancel closes.
    if (kind_ == kRealExtraction && !optionsDone_) return walkExtractOptions(frame, map);
    // The button has been tapped and the extraction screen is awaited. A second tap is not made.
    if (sub_ > 0) return true;
    UI_ConstellationStarDetail* detail = map->StarDetail();
    if (!detail || !starsWalkActive(detail->progressButton)) {
        // The panel shows the progress button once the star is selected again.
        if (UI_ConstellationStarNode* node = map->TargetStar(); node && frame - stepStart_ > 5 * kStarsWalkSettle) {
            map->SetTarget(node->transform());
            // Sets the step's start to 80 frames ago, so the test for more than 100 frames passes
            // again 21 frames from now. The star is thus selected again at intervals rather than
            // in every frame.
            stepStart_ = frame - 4 * kStarsWalkSettle;
        }
        return true;
    }
    starsWalkTap(detail->progressButton->gameObject(), "the star's progress button");
    sub_ = 1;
    return true;
}

// Opens the options popup, reads its prices into the log and cancels it. It uses sub_ 10 and 11 to
// stay apart from walkProgressButton, which gives sub_ 1 a meaning of its own. The options popup
// lives in PopupQueueController, so it is looked up there and not through PopupGManager.
bool StarsRewardsWalk::walkExtractOptions(long frame, SelectConstellationLayer* map) {
    auto* queue = PopupQueueController::GetInstance();
    if (sub_ == 0) {
        UI_ConstellationExtractDetail* panel = map->ExtractDetail();
        gui::UIButton* more = panel ? panel->moreBtn.get() : nullptr;
        // A panel still sliding counts as not ready, even when its button is already active and
        // enabled.
        if (!more || !starsWalkActive(more->gameObject()) || !more->isEnabled() || tween::Tweens::isTweening(tween::TweenId(panel->transform()))) {
            if (frame - stepStart_ > 20 * kStarsWalkSettle) fail("the star map shows no extraction panel with its more button");
            return true;
        }
        starsWalkTap(more->gameObject(), "the extraction panel's more");
        sub_ = 10;
        // Restarts the count, so the popup gets its own 10 * 20 = 200 frames however long the
        // panel took to appear.
        stepStart_ = frame;
        return true;
    }
    auto* options = queue ? dynamic_cast<ExtractOptionsPopupController*>(queue->getCurrentPopup()) : nullptr;
    if (sub_ == 10) {
        // Its answers count once it has popped up.
        if (!options || !starsWalkActive(options->gameObject()) || options->popStatus != PopupStatus::POPUP_STATUS_NORMAL) {
            if (frame - stepStart_ > 10 * kStarsWalkSettle) fail("the extraction panel's more opened no options popup");
            return true;
        }
        // Cancelling matters here: the invitation that follows needs the extraction still running.
        engine::GameObject* cancel = starsWalkFind(options->gameObject(), "CancelButton");
        if (!starsWalkActive(cancel)) {
            fail("the extraction options popup has no cancel button");
            return true;
        }
        engine::Log::log("Play: the extraction options popup shows (alone " + options->instantExtractCreditLabel->text() +
                         ", for the group " + options->instantGroupExtractCreditLabel->text() + ")");
        starsWalkTap(cancel, "the extraction options popup's cancel");
        sub_ = 11;
        stepStart_ = frame;
        return true;
    }
    // Any other popup in the queue, or none, makes the cast null and counts as closed.
    if (options) {
        if (frame - stepStart_ > 10 * kStarsWalkSettle) fail("the extraction options popup did not close");
        return true;
    }
    engine::Log::log("Play: extraction options popup done");
    optionsDone_ = true;
    // Has to return to 0: walkProgressButton takes a higher value to mean its button was already
    // tapped and would wait for a screen that nothing has opened.
    sub_ = 0;
    stepStart_ = frame;
    settle(frame, kStarsWalkSettle);
    return true;
}

// Opens the invitation popup at sub_ 0, invites everyone it offers at 1, and at 2 waits for the
// reply and closes the popup. The extraction screen must stay the current layer throughout.
bool StarsRewardsWalk::walkInvite(long frame) {
    auto* screen = dynamic_cast<ExtractionLayer*>(LayerController::GetInstance()->getCurrentLayer());
    if (!screen) {
        fail("the extraction screen closed before its invitation");
        return true;
    }
    if (sub_ == 0) {
        if (!starsWalkStatic(screen)) return true;
        gui::UIButton* invite = nullptr;
        if (!screen->dropGaChaIdxList.empty()) return true;  // the invite buttons wait for the companions
        // Several places may each have an invite button; the first one visible is enough, as they
        // lead to the same popup check below.
        for (const auto& b : screen->inviteButtonList)
            if (starsWalkActive(b)) {
                invite = b.get();
                break;
            }
        if (!invite) {
            if (frame - stepStart_ > 10 * kStarsWalkSettle) fail("the extraction screen shows no invite button");
            return true;
        }
        starsWalkTap(invite->gameObject(), "the extraction screen's invite button");
        sub_ = 1;
        return true;
    }
    auto* popup = dynamic_cast<ExtractInvitationPopupController*>(PopupGManager::getLatestPopup());
    if (sub_ == 1) {
        if (!popup || popup->getPopStatus() != PopupState::NORMAL || Loading::IsActive()) return true;
        // The friends may still be arriving, so a missing or disabled button is given 20 * 20 =
        // 400 frames before the step fails.
        if (!starsWalkActive(popup->inviteBtn) || !popup->inviteBtn->isEnabled()) {
            if (frame - stepStart_ > 20 * kStarsWalkSettle) fail("the invitation popup offers no friend to invite");
            return true;
        }
        starsWalkTap(popup->inviteBtn->gameObject(), "the invitation popup's invite-all");
        sub_ = 2;
        settle(frame, kStarsWalkSettle);
        return true;
    }
    if (Loading::IsActive()) return true;
    // Runs again after each settling pause until the popup is really gone, since a popup that is
    // still closing also counts as shown.
    if (popup && popup->isShown()) {
        closeShownPopup("invitation popup");
        settle(frame, kStarsWalkSettle);
        return true;
    }
    engine::Log::log("Play: invite all done");
    // Starts the clock for walkRevisit. It is taken after the reply and the popup's closing, so
    // the wait there can only be longer than the partner needs, not shorter.
    waitStarted_ = wallNow();
    next(kRevisit, frame);
    return true;
}

// Leaves the extraction screen and comes back through the overview, so that the screen opens anew
// with the partner in it. At sub_ 0 it waits and taps the bottom bar, at 1 it taps the overview's
// status button, and at 2 it checks the partner's arrival.
bool StarsRewardsWalk::walkRevisit(long frame, LobbyLayer* home) {
    Layer* layer = LayerController::GetInstance()->getCurrentLayer();
    if (sub_ == 0) {
        // The invited partner joins on the server's clock, which runs in wall time (a fast
        // run's game clock runs ahead of it): the walk waits from the invitation's answer.
        stepStart_ = frame;
        // 5 s for the join plus a margin of 1.5 s makes 6.5 s. The short sleep keeps the loop from
        // spinning, and as stepStart_ follows the frame, this wait does not count towards the
        // frame limit.
        if (wallNow() - waitStarted_ < kStarsWalkInvitedJoinSeconds + 1.5) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            return true;
        }
        auto* screen = dynamic_cast<ExtractionLayer*>(layer);
        // The bar is reached from whichever screen stands: the extraction screen, or else the
        // lobby's home. With neither, the null makes tapBarEntry return false and the step fails.
        LobbySceneController* lobby = screen ? screen->lobbySceneController.get() : home ? home->lobbySceneController.get() : nullptr;
        if (!tapBarEntry(lobby, "ConstellationEntryBtn")) {
            fail("the bottom bar offers no way back to the overview");
            return true;
        }
        sub_ = 1;
        settle(frame, kStarsWalkSettle);
        return true;
    }
    if (sub_ == 1) {
        auto* overview = dynamic_cast<ConstellationLayer*>(layer);
        if (!overview) {
            // After 100 frames without the overview, the last tap probably opened only the panel.
            // Going back to sub_ 0 taps again at once, because the wall-clock wait is already
            // over.
            if (frame - stepStart_ > 5 * kStarsWalkSettle) {
                sub_ = 0;  // the panel was opened: tap its entry
                stepStart_ = frame;
            }
            return true;
        }
        if (!starsWalkStatic(overview)) return true;
        auto extraction = InfoController::GetInstance()->getInstanceInfo<UserStarExtract>(true);
        engine::Log::log("Play: back to the overview done (the extraction has " +
                         std::to_string(extraction ? extraction->user_count : 0) + " participants)");
        // This button stands for a running extraction, so its absence for 200 frames is read as
        // the extraction having ended.
        engine::GameObject* status = starsWalkFind(overview->gameObject(), "ExtractStatusButton");
        if (!starsWalkActive(status)) {
            if (frame - stepStart_ > 10 * kStarsWalkSettle)
                fail("the overview shows no running extraction: it ended before the walk came back for the partner's arrival");
            return true;
        }
        starsWalkTap(status, "the overview's extraction status");
        sub_ = 2;
        return true;
    }
    if (auto* screen = dynamic_cast<ExtractionLayer*>(layer); screen && starsWalkStatic(screen)) {
        // The player counts as one participant, so a joined partner makes 2. Missing data counts
        // as 0 and fails just below, which is why userStarExtract can be read without a further
        // test after that.
        const int count = screen->userStarExtract ? screen->userStarExtract->user_count : 0;
        if (count < 2) {
            fail("the invited partner did not join the extraction");
            return true;
        }
        // The arrivals drop in with their effect as the screen opens.
        if (screen->dropGaChaIdxList.empty() && !screen->saveFriendsOnHide) {
            fail("the extraction screen shows no partner's arrival");
            return true;
        }
        const int64_t left = screen->userStarExtract->end_ts - DateTimeHelper::getCurrentTimeStamp(true, true);
        engine::Log::log("Play: the partner arrives done (" + std::to_string(count) + " participants, the end in " +
                         std::to_string(left) + " s)");
        // The completion still has to be tapped and confirmed while the extraction runs: 2 seconds
        // left fails, 3 goes on.
        if (left <= 2) {
            fail("the extraction ends before a completion at once");
            return true;
        }
        next(kExtractionScreen, frame);
        settle(frame, 3 * kStarsWalkSettle);  // the arrival's effect plays
    }
    return true;
}

// The end of an extraction, for all kinds. The tutorials and the real extraction tap a completion
// button at sub_ 0, confirm it at 1 and collect the reward at 2. A joined extraction is left to
// end by itself and goes from 0 straight to 2.
bool StarsRewardsWalk::walkExtractionScreen(long frame) {
    auto* screen = dynamic_cast<ExtractionLayer*>(LayerController::GetInstance()->getCurrentLayer());
    const bool group = kind_ == kTutorialGroup;
    if (sub_ == 0) {
        if (!screen || !starsWalkStatic(screen)) return true;
        // May be null: for a joined extraction that means it is already over, for the other kinds
        // the step fails below.
        const UserStarExtract* running = screen->userStarExtract.get();
        if (kind_ == kJoinedExtraction) {
            // No running extraction means its end came while the screen settled (the partners
            // shorten it on the server's clock, and a slowed run settles late): the natural
            // end's reward popup follows either way.
            const std::string state =
                running ? std::to_string(running->user_count) + " participants, the end in " +
                              std::to_string(running->end_ts - DateTimeHelper::getCurrentTimeStamp(true, true)) + " s"
                        : std::string("the extraction ended as the screen opened");
            engine::Log::log(std::string("Play: extraction screen with its companions done (") +
                             state + ")");
            // Starts the 150 s allowed for the natural end.
            waitStarted_ = wallNow();
            // Skips the confirmation, as nothing was tapped that would ask for one.
            sub_ = 2;
            return true;
        }
        if (!running) {
            fail("the extraction screen shows no running extraction");
            return true;
        }
        // Only the group lesson uses the group button; the single lesson and the real extraction
        // complete alone, even when partners have joined.
        const char* name = group ? "InstantGroupExtractButton" : "InstantExtractButton";
        engine::GameObject* button = starsWalkFind(screen->gameObject(), name);
        // The buttons wait while companions still drop in.
        if (!starsWalkActive(button) || !screen->dropGaChaIdxList.empty()) return true;
        engine::Log::log("Play: extraction screen done (" + std::to_string(screen->userStarExtract->user_count) +
                         " participants)");
        starsWalkTap(button, std::string("the extraction screen's ") + name);
        // As in walkStarDetail, the confirmation must exist as soon as the click returns.
        confirmation_ = group ? screen->instantGroupExtractPopupController() : screen->instantExtractPopupController();
        if (!confirmation_) {
            fail("completing at once asked for no confirmation");
            return true;
        }
        sub_ = 1;
        return true;
    }
    if (sub_ == 1) {
        if (confirm("instant completion")) sub_ = 2;
        return true;
    }
    if (sub_ == 2) {
        // The reward popup follows the completion's reply, or the natural end's check.
        PopupBaseControllerV2* popup = PopupGManager::getLatestPopup();
        // The reward is recognised by the popup's type, so another popup on top is waited out.
        // When there is no popup the cast is null and the status is not read.
        if (!dynamic_cast<GeneralImagePopupController*>(popup) || popup->getPopStatus() != PopupState::NORMAL) {
            if (kind_ == kJoinedExtraction) {
                stepStart_ = frame;  // bounded in wall time: the end comes on the server's clock
                // Takes the place of tick's bound for this wait: with stepStart_ moved along each
                // frame, this check is what ends it.
                if (wallNow() - waitStarted_ > 150) fail("the joined extraction did not end within 150 s");
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            return true;
        }
        // The popup was found fully open just above, so this call taps or sends back at once and
        // its result needs no check.
        closeShownPopup("reward popup");
        const char* what = kind_ == kTutorialGroup      ? "group completion"
                           : kind_ == kJoinedExtraction ? "natural end"
                                                        : "complete at once";
        engine::Log::log(std::string("Play: ") + what + " and the reward popup done");
        next(kBackToOverview, frame);
        settle(frame, kStarsWalkSettle);
    }
    return true;
}

// Waits for the game to settle on a screen after the reward, then sets the next stage. The
// overview is accepted at once; the lobby, or for the single lesson the extraction screen, only
// after 100 frames.
bool StarsRewardsWalk::walkBackToOverview(long frame, LobbyLayer* home) {
    Layer* layer = LayerController::GetInstance()->getCurrentLayer();
    auto* overview = dynamic_cast<ConstellationLayer*>(layer);
    const bool onOverview = overview && starsWalkStatic(overview);
    // After the single lesson's completion the guided tour keeps the extraction screen and
    // leads on to the friends' requests from the bottom bar, which the next stage opens anyway.
    auto* extraction = dynamic_cast<ExtractionLayer*>(layer);
    const bool keptByTour = kind_ == kTutorialSingle && extraction && starsWalkStatic(extraction) &&
                            frame - stepStart_ > 5 * kStarsWalkSettle;
    // The delay lets the game's own return to the overview come first. Accepting the lobby or the
    // extraction screen too early would start the next stage during that change of screens.
    if (!onOverview && !keptByTour && !(home && starsWalkStatic(home) && frame - stepStart_ > 5 * kStarsWalkSettle))
        return true;
    const char* what = kind_ == kTutorialSingle   ? "constellation tutorial"
                       : kind_ == kTutorialGroup  ? "group tutorial"
                       : kind_ == kRealExtraction ? "real extraction"
                                                  : "joining";
    engine::Log::log(std::string("Play: ") + what + " done (back on the " +
                     (onOverview ? "overview)" : keptByTour ? "extraction screen, where the tour keeps it)" : "lobby)"));
    // The rounds follow one another: single lesson, group lesson, real extraction, joining a
    // partner, done. kind_ says which one has just ended.
    switch (kind_) {
        case kTutorialSingle: stage_ = kGroupStage; break;
        case kTutorialGroup:
        case kRealExtraction: stage_ = kind_ == kTutorialGroup ? kRealStage : kJoinStage; break;
        case kJoinedExtraction: stage_ = kStagesDone; break;
    }
    // Each stage opens its screen again from the bar: the overview shown on the way back
    // still has the cells it had when the extraction began.
    if (onOverview) starsWalkLeave(overview);
    // Only the real extraction starts from the overview. After the last round the requests screen
    // is opened once more, has nothing left to do and is left again; from there walkBarScreen
    // leads on to the rewards or the end.
    next(stage_ == kRealStage ? kOverview : kRequests, frame);
    settle(frame, kStarsWalkSettle);
    return true;
}

// Called by walkBarScreen while the group lesson is open. It waits up to 200 frames for the first
// visible row and taps its help button, which leads to the extraction screen.
bool StarsRewardsWalk::walkTutorialRequest(long frame) {
    auto* screen = dynamic_cast<FriendExtractLayer*>(LayerController::GetInstance()->getCurrentLayer());
    FriendExtractRequestController* page = screen ? screen->r1.get() : nullptr;
    UI_FriendExtractRequestNode* row = nullptr;
    if (page)
        for (const auto& r : page->requestNodeList)
            if (r && starsWalkActive(r->gameObject())) {
                row = r.get();
                break;
            }
    if (!row) {
        if (frame - stepStart_ > 10 * kStarsWalkSettle) fail("the friends' requests screen shows no tutorial row");
        return true;
    }
    engine::Log::log("Play: friends' requests screen's tutorial row done");
    // No waiting here: once the row is visible, its button has to be usable in the same frame.
    if (!starsWalkActive(row->requestButton) || !row->requestButton->isEnabled()) {
        fail("the tutorial row's help button is off");
        return true;
    }
    starsWalkTap(row->requestButton->gameObject(), "the tutorial row's help");
    // Makes walkExtractionScreen choose the group completion and walkBackToOverview go on to the
    // real stage.
    kind_ = kTutorialGroup;
    next(kExtractionScreen, frame);
    settle(frame, kStarsWalkSettle);
    return true;
}

// Helps a partner's extraction from the requests screen. At sub_ 0 it switches to the second tab,
// and at 1 it looks for a row with extraction data and a usable button.
bool StarsRewardsWalk::walkJoinRequest(long frame) {
    auto* screen = dynamic_cast<FriendExtractLayer*>(LayerController::GetInstance()->getCurrentLayer());
    if (!screen) return true;
    if (sub_ == 0) {
        gui::UIToggle* tab = screen->tabs.size() > 1 ? screen->tabs[1].get() : nullptr;
        if (!tab) {
            fail("the friends' requests screen has no second tab");
            return true;
        }
        // A tab that is already on is not tapped, but the pause for its list is kept either way.
        if (!tab->value()) starsWalkTap(tab->gameObject(), "the requests screen's second tab");
        sub_ = 1;
        settle(frame, 3 * kStarsWalkSettle);  // its page comes from the server
        return true;
    }
    if (sub_ > 1 || Loading::IsActive()) return true;
    // The invitations' tab first; the friends' extractions of the first tab otherwise.
    UI_FriendExtractRequestNode* row = nullptr;
    // The order of this list sets the preference between the pages. The test of row stands in for
    // a break, since it stops the search across both loops. A missing page becomes an empty list;
    // the list is a temporary that lives as long as the inner loop.
    for (FriendExtractRequestController* page : {screen->r2.get(), screen->r1.get()})
        for (const auto& r : page ? page->requestNodeList : std::vector<engine::Ref<UI_FriendExtractRequestNode>>{})
            if (!row && r && r->friendExtractData && starsWalkActive(r->gameObject()) && starsWalkActive(r->requestButton) &&
                r->requestButton->isEnabled())
                row = r.get();
    if (!row) {
        // Reached only when neither page has a usable row. The rows may still be loading, so 400
        // frames pass before it fails.
        if (frame - stepStart_ > 20 * kStarsWalkSettle) fail("the requests screen's second tab offers no extraction to help");
        return true;
    }
    engine::Log::log("Play: requests screen's second tab done");
    starsWalkTap(row->requestButton->gameObject(), "the partner's extraction's help");
    // Tells walkExtractionScreen to wait for the natural end instead of completing at once.
    kind_ = kJoinedExtraction;
    sub_ = 2;
    next(kExtractionScreen, frame);
    return true;
}

// Handles one tab over several frames: tap it, let its list load, claim at most one reward, close
// the popups, then go to the next. tab_, tabTapped_ and claimTapped_ keep the place between
// frames. The same code serves the mission screen and the daily screen, told apart by daily.
bool StarsRewardsWalk::walkTabs(long frame, const char* const* tabs, int count, bool daily) {
    Layer* layer = LayerController::GetInstance()->getCurrentLayer();
    const bool shown = daily ? dynamic_cast<DailyMissionLayer*>(layer) != nullptr : dynamic_cast<MissionLayer*>(layer) != nullptr;
    if (!shown) {
        fail(std::string("the ") + (daily ? "daily-mission" : "mission") + " screen closed before its tabs were walked");
        return true;
    }
    if (!starsWalkStatic(layer)) return true;
    // With three tabs, tab_ reaches 3 after the last one and the screen is closed.
    if (tab_ >= count) {
        // Back to the lobby's home screen, as the top bar's back button does.
        LayerController::GetInstance()->removeLayer();
        engine::Log::log(std::string("Play: ") + (daily ? "daily-mission screen" : "mission screen's three tabs") + " done");
        next(daily ? kSideMission : kDailyScreen, frame);
        // The daily screen uses the same index, so it has to begin at its first tab again.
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
        // A tab already switched on needs no tap. One without a toggle gives no state to read and
        // is tapped in any case.
        if (!toggle || !toggle->value()) starsWalkTap(tab, tabs[tab_]);
        tabTapped_ = true;
        settle(frame, 3 * kStarsWalkSettle);  // its list comes from the server
        return true;
    }
    if (!claimTapped_) {
        // A row ready to claim gets its claim; a tab without one is only looked at.
        UI_TaskMsgNode* ready = nullptr;
        // Without a break the last ready row wins: with three rows ready, only the third is
        // claimed.
        for (UI_TaskMsgNode* node : root->getComponentsInChildren<UI_TaskMsgNode>())
            if (node->readyToClaim && node->receiveButton && node->receiveButton->gameObject()->activeInHierarchy()) ready = node;
        // Set whether or not a row was found, so that the list is searched once per tab and the
        // following frames go on to the popups.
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
        // Each pass closes one popup and pauses. Coming back here until none is shown also deals
        // with popups that follow one another.
        if (engine::GameObject* close = starsWalkFind(popup->gameObject(), "CloseButton")) starsWalkTap(close, "the popup's close");
        else popup->onBackBtnClick();
        settle(frame, kStarsWalkSettle);
        return true;
    }
    engine::Log::log(std::string("Play: ") + tabs[tab_] + " done");
    ++tab_;
    // Both flags are cleared together; otherwise the next tab would count as tapped or claimed
    // already.
    tabTapped_ = claimTapped_ = false;
    return true;
}

// Opens the overview or the requests screen from the bottom bar, does what stage_ asks for there,
// and returns home. barShown_ divides the work: before it is set the code tries to open the
// screen, afterwards it acts on the screen or, once the screen is gone, chooses the next step.
bool StarsRewardsWalk::walkBarScreen(long frame, LobbyLayer* home, const char* button, bool overview) {
    Layer* layer = LayerController::GetInstance()->getCurrentLayer();
    const bool shown = overview ? dynamic_cast<ConstellationLayer*>(layer) != nullptr : dynamic_cast<FriendExtractLayer*>(layer) != nullptr;
    const char* what = overview ? "constellation overview" : "friends' requests screen";
    if (barShown_) {
        if (shown) {
            if (!starsWalkStatic(layer)) return true;
            if (overview) {
                if (stage_ == kTutorialStage) {
                    // The lesson's handler takes over and changes the step. When the lesson is
                    // already finished, the stage moves on and the code falls through to leave the
                    // screen.
                    if (starsWalkTutorialOpen(Tuto_Data::Finished_STAR_EXTRACTION_SINGLE)) return walkTutorialCell(frame);
                    stage_ = kGroupStage;  // kept from an earlier run
                } else if (stage_ == kRealStage) {
                    engine::Log::log("Play: constellation overview done");
                    return walkRealCell(frame);
                }
            } else {
                // Covers the tutorial stage as well. The group lesson is played only if it is
                // still open and the single one is finished; in other cases the stage goes on to
                // the real extraction.
                if (stage_ <= kGroupStage) {
                    if (starsWalkTutorialOpen(Tuto_Data::Finished_STAR_EXTRACTION_GROUP) &&
                        !starsWalkTutorialOpen(Tuto_Data::Finished_STAR_EXTRACTION_SINGLE))
                        return walkTutorialRequest(frame);
                    stage_ = kRealStage;  // kept from an earlier run
                } else if (stage_ == kJoinStage) {
                    return walkJoinRequest(frame);
                }
            }
            // Nothing is left to do on this screen. barShown_ stays set, so the frames that follow
            // wait for the lobby and then choose the next step.
            starsWalkLeave(layer);
            settle(frame, kStarsWalkSettle);
            return true;
        }
        if (!home || !starsWalkStatic(home)) return true;
        engine::Log::log(std::string("Play: ") + what + " done");
        // With both lessons finished earlier, the first overview visit only advances to the group
        // stage and leads to the requests. There the stage becomes the real one and leads back to
        // the overview, where the extraction starts.
        next(overview                  ? kRequests
             : stage_ == kRealStage    ? kOverview
             : (parts_ & kRewardsPart) ? kLoginBonus
                                       : kDone,
             frame);
        return true;
    }
    if (shown) {
        // Remembers that the screen has been reached. From now on its absence means it was left,
        // not that it still has to be opened.
        barShown_ = true;
        return true;
    }
    // Another screen of the walk still stands (the way back from an extraction shows the
    // overview by itself, unless the guided tour keeps the extraction screen and the star map
    // under it): back home first, as the top bar's back button does.
    if (!home && layer && starsWalkStatic(layer) &&
        (dynamic_cast<ConstellationLayer*>(layer) || dynamic_cast<FriendExtractLayer*>(layer) ||
         dynamic_cast<ExtractionLayer*>(layer) || dynamic_cast<SelectConstellationLayer*>(layer))) {
        // Takes away one screen per pass. With several stacked, the pause and the next frame's
        // check bring the walk here again until the lobby stands.
        starsWalkLeave(layer);
        settle(frame, kStarsWalkSettle);
        return true;
    }
    if (!home || !starsWalkStatic(home)) return true;
    LobbySceneController* lobby = home->lobbySceneController.get();
    BotBarController* bar = lobby ? lobby->GetBotBarController() : nullptr;
    if (!bar) {
        fail("the lobby has no bottom bar");
        return true;
    }
    // The entry may sit hidden in a closed panel. In that case the panel is opened first, at most
    // three times.
    engine::GameObject* entry = starsWalkFind(bar->gameObject(), button);
    if (entry && entry->activeInHierarchy()) {
        starsWalkTap(entry, std::string("the bottom bar's ") + button);
    } else if (engine::GameObject* panel = starsWalkFind(bar->gameObject(), "ConstellationBtn"); panel && ++barTaps_ <= 3) {
        starsWalkTap(panel, "the bottom bar's ConstellationBtn");
    } else {
        fail(std::string("the bottom bar offers no ") + button);
        return true;
    }
    // barShown_ is still false after either tap, so the next pass finds the screen open or taps
    // again: first the panel, then the entry inside it.
    settle(frame, kStarsWalkSettle);
    return true;
}

// Opens the screen at sub_ 0, lets it unroll at 1, claims if possible at 2, and at 3 closes what
// is open and returns to the lobby.
bool StarsRewardsWalk::walkSideMission(long frame, LobbyLayer* home) {
    Layer* layer = LayerController::GetInstance()->getCurrentLayer();
    auto* screen = dynamic_cast<SideMissionLayer*>(layer);
    if (sub_ == 0) {
        // The lobby has to stand, because the new layer is given its scene controller.
        if (!home || !starsWalkStatic(home)) return true;
        // No lobby control opens it: the walk adds it as its opener does; the screen asks for
        // its mission itself.
        LayerController::GetInstance()->addLayer(SideMissionLayer::makeTemplate(),
                                                 std::make_shared<SideMissionLayer::SideMissionLayerInfo>(home->lobbySceneController.get()),
                                                 false);
        sub_ = 1;
        settle(frame, kStarsWalkSettle);
        return true;
    }
    if (sub_ == 1) {
        if (!screen || !starsWalkStatic(screen)) return true;
        settle(frame, 3 * kStarsWalkSettle);  // the panel rolls open
        sub_ = 2;
        return true;
    }
    if (sub_ == 2) {
        if (!screen) {
            fail("the side-mission screen closed by itself");
            return true;
        }
        // A claim comes first; otherwise the visible timer or unfinished sub-tasks explain why
        // there is none. None of these is a failure, and all go on to the closing part.
        if (starsWalkActive(screen->claimBtn) && screen->claimBtn->isEnabled()) {
            starsWalkTap(screen->claimBtn->gameObject(), "the side mission's claim");
            engine::Log::log("Play: side mission claimed");
            settle(frame, 3 * kStarsWalkSettle);
        } else if (starsWalkActive(screen->timeContainer)) {
            engine::Log::log("Play: side mission waits for its next assignment");
        } else {
            engine::Log::log("Play: side mission's sub-tasks are not all done yet");
        }
        sub_ = 3;
        return true;
    }
    // The order matters: the reward popup lies over the screen, so it is closed before the screen
    // is removed, and the lobby is checked last. Each of these takes at least one pass.
    if (closeShownPopup("side mission's reward")) {
        settle(frame, kStarsWalkSettle);
        return true;
    }
    if (screen) {
        if (!starsWalkStatic(screen)) return true;
        LayerController::GetInstance()->removeLayer();
        settle(frame, kStarsWalkSettle);
        return true;
    }
    if (!home || !starsWalkStatic(home)) return true;
    engine::Log::log("Play: side-mission screen done");
    next(kLuckyDraw, frame);
    return true;
}

// Opens the screen at sub_ 0, draws at 1 if that is free, waits for the result at 2 and leaves at
// 3.
bool StarsRewardsWalk::walkLuckyDraw(long frame, LobbyLayer* home) {
    Layer* layer = LayerController::GetInstance()->getCurrentLayer();
    auto* screen = dynamic_cast<DrawDailyRewardLayer*>(layer);
    if (sub_ == 0) {
        if (!home || !starsWalkStatic(home)) return true;
        // Opened as its opener does, on the draw state the login stored.
        LayerController::GetInstance()->addLayer(DrawDailyRewardLayer::makeTemplate(),
                                                 std::make_shared<DrawDailyRewardLayer::DrawDailyRewardLayerInfo>(home->lobbySceneController.get()),
                                                 false);
        sub_ = 1;
        settle(frame, kStarsWalkSettle);
        return true;
    }
    if (sub_ == 1) {
        // The screen may not have appeared yet or may have left already. More than 120 frames with
        // the lobby standing is taken as having left, which ends the walk without a draw.
        if (!screen) {
            // Without a draw left the screen leaves as it shows.
            if (frame - stepStart_ > 6 * kStarsWalkSettle && home && starsWalkStatic(home)) {
                engine::Log::log("Play: lucky-draw screen done (no draw left today)");
                next(kDone, frame);
            }
            return true;
        }
        if (!starsWalkStatic(screen)) return true;
        const auto& info = screen->userLuckyDrawInfo();
        // Draws only when it costs nothing: a draw that needs credit is passed over just like
        // having none left, and the walk closes the screen.
        if (!info || !info->canDraw() || info->require_credit != 0 || !starsWalkActive(screen->drawBtn)) {
            engine::Log::log("Play: lucky draw has no free draw now");
            sub_ = 3;
            return true;
        }
        starsWalkTap(screen->drawBtn->gameObject(), "the lucky draw's draw button");
        sub_ = 2;
        return true;
    }
    if (sub_ == 2) {
        if (!screen) {
            fail("the lucky-draw screen closed during the draw");
            return true;
        }
        // The reward's picture becoming visible marks the end of the draw, and only then is its
        // name read for the log.
        if (!starsWalkActive(screen->gainedRewardSprite)) return true;  // the die still rolls
        const auto& info = screen->userLuckyDrawInfo();
        engine::Log::log("Play: lucky draw drew " + screen->gainedRewardSprite->spriteName() + " (draw " +
                         std::to_string(info ? info->today_draw_count : 0) + " today, day " +
                         std::to_string(info ? info->consecutive_day : 0) + " in a row)");
        settle(frame, 2 * kStarsWalkSettle);
        sub_ = 3;
        return true;
    }
    if (screen) {
        if (!starsWalkStatic(screen)) return true;
        // Leaves through the screen's own back handler instead of removing the layer directly.
        screen->onTopBarBackBtnClick();
        settle(frame, kStarsWalkSettle);
        return true;
    }
    if (!home || !starsWalkStatic(home)) return true;
    engine::Log::log("Play: lucky-draw screen done");
    next(kDone, frame);
    return true;
}

// Runs one frame of the walk. True means the walk has used the frame, also when it only waited.
// False leaves it to the caller: the walk is over, has failed, or has not begun because the lobby
// is not standing yet.
bool StarsRewardsWalk::tick(long frame, LobbyLayer* home) {
    if (done() || failed()) return false;
    // A pause after a tap comes before everything else, so neither the time bounds nor a handler
    // run during it.
    if (settling(frame)) return true;
    // Zero means the step has not been timed yet. Both clocks start together here; handlers that
    // later move stepStart_ leave stepWall_ alone.
    if (stepStart_ == 0) {
        stepStart_ = frame;
        stepWall_ = wallNow();
    }
    // Both bounds: a fast run's frames take little wall time, while worker jobs and replies
    // take wall time whatever the frames.
    if (frame - stepStart_ > kStarsWalkStepLimit && wallNow() - stepWall_ > kStarsWalkStepWallLimit) {
        Layer* layer = LayerController::GetInstance()->getCurrentLayer();
        // Names the step, the top screen and the whole stack with their states, since a step that
        // hangs is usually waiting for one of them.
        fail("step " + std::to_string(step_) + "." + std::to_string(sub_) + " of the rewards walk took more than " +
             std::to_string(kStarsWalkStepLimit) + " frames (on " + (layer ? layer->gameObject()->name() : "no screen") +
             ", state " + std::to_string(layer ? static_cast<int>(layer->getLayerState()) : -1) +
             (Loading::IsActive() ? ", loading" : "") + "; screens" + [] {
                 std::string o;
                 for (const auto& l : LayerController::GetInstance()->layers)
                     if (l) o += " " + l->gameObject()->name() + ":" + std::to_string(static_cast<int>(l->getLayerState()));
                 return o;
             }() + ")");
        return true;
    }
    // Until the lobby's home screen first stands, the frames are the rest of the driver's.
    if (!started_) {
        // Keeps moving the start along, so that the time before the lobby appears is not charged
        // to the first step.
        if (!home || !starsWalkStatic(home)) {
            stepStart_ = frame;
            return false;
        }
        started_ = true;
        // Without the constellation part the walk begins at the login bonus. The switch below
        // already sees the new step in this frame.
        if (!(parts_ & kConstellationPart)) next(kLoginBonus, frame);
    }
    switch (step_) {
        case kOverview:
            return walkBarScreen(frame, home, "ConstellationEntryBtn", true);
        case kStarMap:
            return steerJoystick(frame);
        case kDetermine:
            return walkStarDetail(frame, true);
        case kExtract:
            return walkStarDetail(frame, false);
        case kProgress:
            return walkProgressButton(frame);
        case kInvite:
            return walkInvite(frame);
        case kRevisit:
            return walkRevisit(frame, home);
        case kExtractionScreen:
            return walkExtractionScreen(frame);
        case kBackToOverview:
            return walkBackToOverview(frame, home);
        case kRequests:
            return walkBarScreen(frame, home, "CoopBtn", false);
        case kSideMission:
            return walkSideMission(frame, home);
        case kLuckyDraw:
            return walkLuckyDraw(frame, home);
        case kLoginBonus: {
            if (!home || !starsWalkStatic(home)) return true;
            UI_LoginBonus* box = home->loginBonus.get();
            // The box has to be visible as soon as the lobby stands; there is no waiting for it.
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
            // The lobby may not be the current screen while the popup opens, so a missing home or
            // box simply gives no popup and the step waits.
            UI_LoginBonus* box = home ? home->loginBonus.get() : nullptr;
            LoginBonusPopupController* popup = box ? box->loginBonusPopup() : nullptr;
            if (popup && popup->isShown()) {
                // Shown but still in motion: the close button is tapped only when the popup has
                // come to rest.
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
                // More than 200 frames without a popup and without loading counts as success, so
                // the walk can run again before the next reward is due.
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
            // The step is read before next changes it, so each screen leads to its own tabs.
            // walkTabs then expects that screen to be current after the pause.
            next(step_ == kMissionScreen ? kMissionTabs : kDailyTab, frame);
            settle(frame, kStarsWalkSettle);
            return true;
        }
        case kMissionTabs: {
            // The names are looked up as object names under the screen, and walkTabs fails on one
            // that is missing. The count passed below has to match this list.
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
    // tick still returns true in the frame in which the walk ends or fails, so the result is
    // handled here once. Later calls return false and leave the frame to the driver.
    if (!rewardsWalk_.tick(frame, home)) return false;
    // Failure is tested first, so a walk that broke off is not reported as completed.
    if (rewardsWalk_.failed()) {
        fail(rewardsWalk_.failure());
    } else if (rewardsWalk_.done()) {
        // Used for the log line only; without a user the account is shown as 0 and the run still
        // ends normally.
        auto user = InfoController::GetInstance()->getInstanceInfo<User>(true);
        engine::Log::log("Play: constellation and rewards walked as " + std::to_string(user ? user->account_id : 0));
        finish(0);
    }
    return true;
}

}  // namespace qbclient
