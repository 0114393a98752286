/*
 * Plays the client by itself: once per frame it looks at the popup, screen and scene on show and
 * taps, types or drags as a player would, until it calls finish with 0 for success or, through
 * fail, with 1. tick ranks the work: tour popups first, then error popups, the tutorial, the
 * lobby, the walk of the chosen mode, and last the login and title rules. The walks are step
 * machines whose counters and flags live in the object between frames. They share nextFrame_,
 * which spaces the taps, and lastSeen_, which a time-limit failure reports. A helper returning
 * true has used up the frame.
 */
#include "Autoplay.h"
#include "AutoplayTexts.h"

#include "ClientScenes.h"
#include "net/InfoController.h"
#include "net/User.h"
#include "net/UserHero.h"
#include "net/UserHeroTeam.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Settings.h"
#include "platform/gui/UICamera.h"
#include "platform/gui/UIButton.h"
#include "platform/gui/UIInput.h"
#include "platform/gui/UIToggle.h"
#include "shell/AccountLoginPopupController.h"
#include "shell/BindAccountPopupController.h"
#include "shell/ChooseLoginPopupController.h"
#include "shell/CreateAccountPopupController.h"
#include "shell/DownloadPopupController.h"
#include "shell/LobbyLayer.h"
#include "shell/MainMenuLayer.h"
#include "ui/GeneralPopupController.h"
#include "ui/LayerController.h"
#include "ui/LoadingPopupController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"
#include "battle/view/HUD.h"
#include "battle/GameController.h"
#include "battle/TurnStart_GameState.h"
#include "battle/GameLose_GameState.h"
#include "battle/InGameData.h"
#include "battle/InGame_Enemy.h"
#include "battle/InGame_Hero.h"
#include "platform/engine/Time.h"
#include "board/BoardTouch.h"
#include "board/Dice.h"
#include "board/Grid.h"
#include "board/DiceController.h"
#include "board/DiceHelper.h"
#include "board/InputController.h"
#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <functional>
#include <map>
#include "battle/view/UIController.h"
#include "platform/engine/Input.h"
#include "shell/BotBarController.h"
#include "foundation/UserDefaultGManager.h"
#include "map/Map.h"
#include "map/MissionCompleteLayer.h"
#include "foundation/LocalSettingData.h"
#include "foundation/ObjectExtensions.h"
#include "missions/MainMissionLayer.h"
#include "missions/MissionDetailLayer.h"
#include "missions/UI_MapNode.h"
#include "missions/UI_ThemeNode.h"
#include "map/UI_RewardChallengeCell.h"
#include "platform/gui/UIEventTrigger.h"
#include "social/AddFriendLayer.h"
#include "social/FriendDetailLayer.h"
#include "heroes/growth/HeroUpgradeController.h"
#include "heroes/growth/HeroUpgradeLayer.h"
#include "heroes/growth/UI_UpgradeHero.h"
#include "heroes/UI_HeroIconNode.h"
#include "heroes/HeroEditLayer.h"
#include "heroes/HeroSelectorPopupController.h"
#include "heroes/TeamEditController.h"
#include "heroes/UI_TeamEditNode.h"
#include "social/FriendListLayer.h"
#include "social/FriendRequestConfirmLayer.h"
#include "social/UI_FriendListNode.h"
#include "net/UserFriend.h"
#include "social/MessageBoxController.h"
#include "social/NotificationLayer.h"
#include "social/UI_MessageNode.h"
#include "shell/TopBarController.h"
#include "heroes/HeroFirstTimeAppearPopupController.h"
#include "social/UI_FriendNode.h"
#include "shell/TipsPopupController.h"
#include "tutorial/Tuto_Data.h"
#include "tutorial/TutorialProgress.h"
#include "tutorial/battle/Tuto_GameScene.h"
#include "tutorial/onboarding/ChooseStartHeroLayer.h"
#include "tutorial/onboarding/CreateUserLayer.h"
#include "tutorial/onboarding/Tuto_GachaLayer.h"
#include "tutorial/onboarding/Tuto_Part2Controller.h"
#include "ui/DialogPopupController.h"
#include "ui/GeneralImagePopupController.h"
#include "ui/PopupQueueController.h"
#include "platform/gui/UIWidget.h"
#include <cmath>
#include <cstdlib>

namespace qbclient {

namespace {

// Frames between two taps, so each screen has settled (popups animate in and out).
constexpr long kSettleFrames = 15;

// Finds a child by its path below root and gives it back only while it and its parents are active,
// so a hidden button counts as absent. A null root also gives null, which lets callers pass on a
// lookup that failed.
engine::GameObject* findActive(engine::GameObject* root, const std::string& path) {
    if (!root) return nullptr;
    engine::Transform* t = root->transform()->find(path);
    if (!t || !t->gameObject()->activeInHierarchy()) return nullptr;
    return t->gameObject();
}

// Taps the object under root: a press and a release through the event system.
bool tap(engine::GameObject* root, const std::string& path) {
    // Returns false after a warning when nothing active is at the path. Callers that must act
    // exactly once set their flag only on true, so a button that is not there yet is tried again
    // on a later frame.
    engine::GameObject* go = findActive(root, path);
    if (!go) {
        engine::Log::warning("Play: nothing to tap at " + (root ? root->name() : std::string("?")) + "/" + path);
        return false;
    }
    engine::Log::log("Play: tap " + root->name() + "/" + path);
    gui::UICamera::click(go);
    return true;
}

// Selects the text field by tapping it and types the text.
bool type(engine::GameObject* root, const std::string& path, const std::string& text) {
    engine::GameObject* go = findActive(root, path);
    gui::UIInput* input = go ? go->getComponent<gui::UIInput>() : nullptr;
    // A missing, hidden or non-input object gives the same false as a cut text, so the account
    // form has a single failure to handle.
    if (!input) return false;
    gui::UICamera::click(go);
    input->setValue(text);
    // A field keeps at most its character limit; a cut value would not log in later.
    return input->value() == text;
}

// An unset key reads as the empty string, which is what the account form tests for.
std::string setting(const char* key) { return engine::Settings::get(key, ""); }

// The screen of type T on the stack and on screen, or none.
template <typename T>
T* autoplayShownLayer() {
    // Before the layer controller exists there is no screen, so this gives null. A screen that is
    // on the stack but inactive gives null as well.
    LayerController* layers = LayerController::GetInstance();
    T* l = layers ? layers->GetLayer<T>() : nullptr;
    return l && l->gameObject()->activeInHierarchy() ? l : nullptr;
}

// The lost battle's continue popup while the tour's first stage makes it free, or none.
GeneralImagePopupController* autoplayFreeContinuePopup() {
    auto* game = engine::findObjectOfType<GameController>();  // quietly none outside a battle
    auto* lose = game ? dynamic_cast<GameLose_GameState*>(game->gameState.get()) : nullptr;
    if (!lose) return nullptr;
    // The tour's progress is kept as text, so it is compared with "7" and "7.5" as strings.
    // Without a defaults manager it reads as empty and no free continue is assumed.
    auto* prefs = UserDefaultGManager::GetInstance();
    const std::string progress =
        prefs ? prefs->Load<std::string>("tuto_stage_progress", UserDefaultGManager::FileType::UserDefault, "") : "";
    if (progress != "7" && progress != "7.5") return nullptr;
    GeneralImagePopupController* popup = lose->tutoContinuePopup();
    return popup && popup->isShown() ? popup : nullptr;
}

// Tells whether a lost battle can still be rescued by the free continue, from the stored progress
// and the unfinished stage battle alone. Unlike autoplayFreeContinuePopup it does not need the
// popup to be up, so playMission can hold back its failure in the frames between the loss and the
// popup.
bool autoplayFreeContinueComing() {
    auto* prefs = UserDefaultGManager::GetInstance();
    const std::string progress =
        prefs ? prefs->Load<std::string>("tuto_stage_progress", UserDefaultGManager::FileType::UserDefault, "") : "";
    auto tuto = InfoController::GetInstance()->getInstanceInfo<Tuto_Data>();
    return (progress == "7" || progress == "7.5") && !(tuto && tuto->IsFinishedTutor(Tuto_Data::Finished_STAGE_BATTLE));
}

}  // namespace

// Returns true while the caller must still wait. Otherwise it claims this frame and moves the next
// one on. With nextFrame_ at 215, wait(214, 1) returns true, and wait(215, 1) returns false and
// sets 216.
bool Autoplay::wait(long frame, long frames) {
    if (frame < nextFrame_) return true;
    nextFrame_ = frame + frames;
    return false;
}

// Logs the reason and finishes with 1. It does not unwind the caller, so a caller has to return
// right after it or it would go on tapping in a run that has ended.
void Autoplay::fail(const std::string& reason) {
    engine::Log::error("Play: stopped: " + reason);
    finish(1);
}

// Adds lastSeen_ to the reason, which is why the waiting branches keep that text up to date: it
// names the screen the run was stuck on. The frame number is not used.
void Autoplay::limitReached(long, const std::string& reason) {
    fail(reason + " before the end; last seen: " + lastSeen_);
}

// Runs one frame of the walk. The order of the checks is the priority between them, and the first
// one that handles the frame returns, so moving a check changes which rule answers a popup.
void Autoplay::tick(long frame) {
    if (finished()) return;
    // Logs a scene once on each change, by comparing it with the name kept from the last tick.
    if (const std::string& scene = engine::SceneManager::activeScene().name; scene != sceneSeen_) {
        sceneSeen_ = scene;
        engine::Log::log("Play: scene " + scene);
    }
    // The tips and the free continue must be answered before the popup rules below, which have no
    // branch naming them and end the run on a popup they do not know.
    if (answerTourPopups(frame)) return;
    // Step 0 means that the lobby has not been reached yet. From step 1 on the shop walk gets the
    // frame before the general popup rules do, and they see it only when playShop returns false.
    if (mode_ == Mode::Shop && shopStep_ > 0 && playShop(frame)) return;
    PopupBaseControllerV2* popup = PopupGManager::getLatestPopup();
    LayerController* layers = LayerController::GetInstance();
    Layer* layer = layers ? layers->getCurrentLayer() : nullptr;

    // A message popup other than the start-game one is an error the player cannot pass.
    if (auto* general = dynamic_cast<GeneralPopupController*>(popup); general && general->isShown()) {
        // Two kinds of message popup are let through: the title menu's own start-game popup, which
        // is tapped further down, and those the rewards walk says it owns. Another one ends the
        // run with its text as the reason.
        auto* menu = dynamic_cast<MainMenuLayer*>(layer);
        if ((!menu || general != menu->_startGamePopupController.get()) && !rewardsWalk_.ownsPopup(general)) {
            fail("an error popup says: " + general->description());
            return;
        }
    }
    // Comes before the lobby check, so a tutorial screen or story dialog is played before the
    // lobby counts as reached.
    if (playTutorial()) return;
    if (auto* lobby = dynamic_cast<LobbyLayer*>(layer);
        lobby && lobby->getLayerState() == Layer::LayerState::STATIC && !Loading::IsActive() &&
        engine::SceneManager::activeScene().name == "LobbyScene") {
        // The lobby counts as reached when it is settled, no loading overlay is on and its own
        // scene is active. A player record has to exist by then, since the lines below read the
        // account id from it.
        auto user = InfoController::GetInstance()->getInstanceInfo<User>(true);
        if (!user) {
            fail("the lobby is shown without a player");
            return;
        }
        if (!lobbyLogged_) {
            // While the guided tour has not shown its first step this returns without setting
            // lobbyLogged_, so the mission and rewards walks, which wait for that flag, cannot
            // start tapping under the tour.
            if (waitTourFirstStep()) return;
            engine::Log::log("Play: lobby reached as " + std::to_string(user->account_id));
            lobbyLogged_ = true;
            // Every walk passes the home screen: its labels read as texts the server serves.
            shownTextKeys().look(lobby->gameObject());
            // Keys found on the home screen mean that labels lack their texts, and the run fails
            // with the list of them. This happens once, on the tick that logs the lobby.
            if (!shownTextKeys().empty()) {
                fail("the home screen showed text keys without their texts:" + shownTextKeys().list());
                return;
            }
        }
        if (mode_ == Mode::Lobby) {
            finish(0);
            return;
        }
        // Only sets the step. The shop walk itself begins on the next tick, at the check near the
        // top.
        if (mode_ == Mode::Shop) {
            shopStep_ = 1;
            return;
        }
    }
    // playMission returns false before it has begun and when a popup is open that it does not
    // handle. The popup rules below then get the frame.
    if (mode_ == Mode::Mission && playMission(frame)) return;
    // The rewards walk counts its frames from its first call: it begins once the lobby is reached.
    if ((mode_ == Mode::Rewards || mode_ == Mode::Constellation || mode_ == Mode::Stars) && lobbyLogged_ &&
        playRewards(frame, dynamic_cast<LobbyLayer*>(layer)))
        return;
    // Throttles everything below. A tap at frame 200 sets nextFrame_ to 215, so ticks 201 to 214
    // stop here and 215 looks at the screen again.
    if (wait(frame, 1)) return;

    // Popups show above the loading overlay (the start-game popup comes with it still on).
    if (popup && !dynamic_cast<LoadingPopupController*>(popup)) {
        // A popup that is still opening or closing is left alone until it is in its normal state,
        // so no tap lands in the middle of an animation.
        if (popup->getPopStatus() != PopupState::NORMAL) return;
        engine::GameObject* root = popup->gameObject();
        if (dynamic_cast<DownloadPopupController*>(popup)) {
            lastSeen_ = "the download popup";
            return;  // it runs by itself
        }
        lastSeen_ = "the popup " + root->name();
        const std::string name = setting("PLAY_ACCOUNT_NAME"), password = setting("PLAY_ACCOUNT_PASSWORD");
        if (dynamic_cast<BindAccountPopupController*>(popup)) {
            tap(root, "GameAccountButton");
        } else if (dynamic_cast<CreateAccountPopupController*>(popup) || dynamic_cast<AccountLoginPopupController*>(popup)) {
            if (name.empty() || password.empty()) {
                fail("the settings PLAY_ACCOUNT_NAME and PLAY_ACCOUNT_PASSWORD are needed for the account form");
                return;
            }
            // Counts how often the form is about to be sent. Three tries are allowed; a fourth
            // showing makes formsSent_ 4 and fails with "came back 3 times", which stops an
            // endless loop on refused credentials.
            if (++formsSent_ > 3) {
                fail("the account form came back " + std::to_string(formsSent_ - 1) + " times");
                return;
            }
            // The && stops at the first field that fails, so the password is typed only after the
            // name was taken in full.
            bool typed = type(root, "AccountIDInput", name) && type(root, "PasswordInput", password);
            // The confirmation field is filled only where the form shows one, so the same code
            // serves both the create and the login form.
            if (typed && findActive(root, "ConfirmPasswordInput")) typed = type(root, "ConfirmPasswordInput", password);
            if (!typed) {
                fail("the account form does not take the login name or password (too long for its field?)");
                return;
            }
            if (engine::GameObject* box = findActive(root, "PrivacyCheckbox")) {
                // Tapped only while it reads unticked, so a box that is already ticked, for
                // example when the form comes back, is left as it is.
                auto* toggle = box->getComponent<gui::UIToggle>();
                if (toggle && !toggle->value()) tap(root, "PrivacyCheckbox");
            }
            tap(root, "OkButton");
        } else if (dynamic_cast<HeroFirstTimeAppearPopupController*>(popup)) {
            tap(root, "TouchPanel/TapToExit");  // a hero shown for the first time
        } else if (dynamic_cast<ChooseLoginPopupController*>(popup)) {
            tap(root, "AccountLogInButton");
        } else if (dynamic_cast<GeneralPopupController*>(popup)) {
            tap(root, "OkPanel/CenterButton");  // the start-game popup
        } else {
            // An unknown popup ends the run instead of being closed blindly, so a new kind of
            // popup needs its own branch above.
            fail("an unexpected popup: " + root->name());
            return;
        }
        // Reached after each answered popup and gives the screen kSettleFrames to react. Without
        // it the next tick could tap the same button again before the popup has begun to close.
        nextFrame_ = frame + kSettleFrames;
        return;
    }

    // Checked after the popups and before the title menu, so a menu lying under the overlay is not
    // tapped.
    if (Loading::IsActive()) {
        lastSeen_ = "the loading overlay";
        return;
    }
    if (auto* menu = dynamic_cast<MainMenuLayer*>(layer); menu && menu->getLayerState() == Layer::LayerState::STATIC) {
        lastSeen_ = "the title menu";
        // With login_ set the login button is pressed first, once. loginPressed_ is set only when
        // the tap found the button, and after that the start button branch takes over.
        if (login_ && !loginPressed_) {
            if (tap(menu->gameObject(), "LogInButton")) loginPressed_ = true;
        } else if (menu->isStartButtonVisible()) {
            // Allows three presses. The fourth return to the start button fails, so a login that
            // keeps falling back to the title does not loop until the time limit.
            if (++startPresses_ > 3) {
                fail("the title menu came back to its start button " + std::to_string(startPresses_ - 1) + " times");
                return;
            }
            tap(menu->gameObject(), "GameStartButton");
        }
        nextFrame_ = frame + kSettleFrames;
        return;
    }
    // No rule matched the screen: nothing is tapped, and its name is kept for the time-limit
    // message.
    if (layer) lastSeen_ = "the screen " + layer->gameObject()->name();
}

// Gives the frame to the onboarding player while a tutorial scene, one of three tutorial screens
// or a story dialog is on show. Returns true when it took the frame, and also when the run has
// ended.
bool Autoplay::playTutorial() {
    const std::string scene = engine::SceneManager::activeScene().name;
    // Called before the test that leaves early, because the last stage is noted when no tutorial
    // scene is active any more.
    logTutorialStages(scene);
    if (finished()) return true;
    // rfind with position 0 can match only at the start, so this tests for the prefix "Tuto_".
    const bool tutorialScene = scene.rfind("Tuto_", 0) == 0;
    const bool screen = autoplayShownLayer<Tuto_GachaLayer>() || autoplayShownLayer<ChooseStartHeroLayer>() || autoplayShownLayer<CreateUserLayer>();
    auto* queue = PopupQueueController::GetInstance();
    const bool dialog = queue && dynamic_cast<DialogPopupController*>(queue->getCurrentPopup());
    if (!tutorialScene && !screen && !dialog) return false;
    // A hero shown for the first time is closed as everywhere else.
    if (dynamic_cast<HeroFirstTimeAppearPopupController*>(PopupGManager::getLatestPopup())) return false;
    // The options are read and checked once, when the first tutorial frame comes. A run that meets
    // no tutorial does not fail on a bad PLAY_START_HERO.
    if (!onboarding_) {
        TutoOnboardingPlayer::Options options;
        options.name = engine::Settings::get("PLAY_PLAYER_NAME", "Player");
        if (options.name.empty()) options.name = "Player";
        const std::string hero = engine::Settings::get("PLAY_START_HERO", "1");
        // strtol leaves end at the first character it could not read, so the whole text must be a
        // number. "5" gives 5 with end at the terminator and passes, "5x" stops at the x and
        // fails, and "2" is a number but not one of the four ids.
        char* end = nullptr;
        const long id = std::strtol(hero.c_str(), &end, 10);
        if (hero.empty() || *end != '\0' || (id != 1 && id != 5 && id != 9 && id != 13)) {
            fail("the setting PLAY_START_HERO must be one of 1, 5, 9 and 13, not \"" + hero + "\"");
            return true;
        }
        options.heroId = static_cast<int32_t>(id);
        options.gender = CreateUserLayer::Gender::Male;              // gender 1
        options.zodiac = CreateUserLayer::horoscropeNames().front();  // zodiac sign 1
        onboarding_ = std::make_unique<TutoOnboardingPlayer>(options);
    }
    lastSeen_ = dialog ? "a story dialog" : screen ? "a tutorial screen" : "the scene " + scene;
    // The game controller is looked up and passed on only in the tutorial's battle scene.
    // Everywhere else the player gets null.
    onboarding_->afterStep(scene == Tuto_GameScene::SceneName ? engine::findObjectOfType<GameController>() : nullptr);
    return true;
}

// Writes one log line as each tutorial stage ends. tutorialStage_ runs from 0 to 7 and moves by at
// most one per call, so the lines come in a fixed order. A run that has not entered a "Tuto_"
// scene logs none.
void Autoplay::logTutorialStages(const std::string& scene) {
    const bool tutorialScene = scene.rfind("Tuto_", 0) == 0;
    // Must stand before the flag is set on the next line: the start time is taken only on the
    // first tick in a tutorial scene.
    if (tutorialScene && !tutorialSeen_) tutorialStart_ = engine::Time::time();
    if (tutorialScene) tutorialSeen_ = true;
    if (!tutorialSeen_ || tutorialStage_ >= 7) return;
    // The choice is copied on each tick while the chooser is shown, because the line for stage 4
    // is written when the next screen is up and the chooser may be gone.
    if (auto* chooser = autoplayShownLayer<ChooseStartHeroLayer>(); chooser && chooser->selectedNewbieHeroId != 0)
        chosenHero_ = chooser->selectedNewbieHeroId;
    auto next = [this](const std::string& line) {
        engine::Log::log("Play: " + line);
        ++tutorialStage_;
    };
    // Most stages end when the next screen or scene appears, so each case tests for what follows
    // the stage it reports. Case 0, for example, logs the first map as done once the battle scene
    // is active.
    switch (tutorialStage_) {
    case 0:
        if (scene == Tuto_GameScene::SceneName) next("map 41 done");
        break;
    case 1:
        if (scene != Tuto_GameScene::SceneName) next("first battle done");
        break;
    case 2:
        if (autoplayShownLayer<Tuto_GachaLayer>()) next("story done");
        break;
    case 3:
        if (autoplayShownLayer<ChooseStartHeroLayer>()) next("first summon done");
        break;
    case 4:
        if (autoplayShownLayer<CreateUserLayer>()) next("start hero " + std::to_string(chosenHero_) + " done");
        break;
    case 5:
        if (auto tuto = TutorialProgress::read(); tuto && tuto->IsFinishedTutor(Tuto_Data::Finished_BATTLE))
            next("player created");
        break;
    case 6:
        // The last stage ends on leaving the "Tuto_" scenes. It raises the stage to 7, which the
        // early return above takes as finished, so the duration is logged once.
        if (!tutorialScene) {
            next("map 35 done");
            engine::Log::log("Play: the tutorial took " + std::to_string(static_cast<int>(engine::Time::time() - tutorialStart_)) +
                             " s of game time");
        }
        break;
    }
}

// Answers the two popups the guided tour brings up, a tips popup and the free continue after a
// lost battle. Returns true for as long as one is shown, also while only waiting, so the rest of
// tick does not treat it as unexpected.
bool Autoplay::answerTourPopups(long frame) {
    PopupBaseControllerV2* popup = PopupGManager::getLatestPopup();
    auto* tips = dynamic_cast<TipsPopupController*>(popup);
    GeneralImagePopupController* revive = autoplayFreeContinuePopup();
    if (!(tips && tips->isShown()) && !revive) {
        // -1 means that no such popup is being timed, so the next one starts its own delay.
        tourPopupSeenAt_ = -1;
        return false;
    }
    // The free continue goes first if both are found. The cast brings the two pointer types to
    // their common base.
    PopupBaseControllerV2* shown = revive ? static_cast<PopupBaseControllerV2*>(revive) : tips;
    lastSeen_ = revive ? "the free continue" : "a tips popup";
    const double now = engine::Time::time();
    if (shown->getPopStatus() != PopupState::NORMAL) return true;
    if (tourPopupSeenAt_ < 0) tourPopupSeenAt_ = now;
    // Waits 0.3 seconds of game time after the popup has settled, and for nextFrame_. A popup
    // first seen in its normal state at 12.0 is answered from about 12.3 on.
    if (now - tourPopupSeenAt_ < 0.3 || frame < nextFrame_) return true;
    if (revive) {
        engine::Log::log("Play: take the free continue");
        tap(revive->gameObject(), "OkPanel/CenterButton");
    } else {
        engine::Log::log("Play: close the tips");
        // Calls the popup's own button handler instead of tapping an object, unlike the free
        // continue above.
        tips->onCenterBtnClick();
    }
    tourPopupSeenAt_ = -1;
    nextFrame_ = frame + kSettleFrames;
    return true;
}

// Returns true while the lobby has to wait for the guided tour to show its first step. Once the
// answer is known, because there is no tour, it has started or it took too long, tourRead_ makes
// each later call return false at once.
bool Autoplay::waitTourFirstStep() {
    if (tourRead_) return false;
    auto* tour = engine::findObjectOfType<Tuto_Part2Controller>();
    if (!tour) {
        tourRead_ = true;  // the tutorial is over: no tour
        return false;
    }
    const double now = engine::Time::time();
    // A negative value means that the wait has not begun. The first call that finds a tour sets
    // the start of the 20 seconds.
    if (tourWaitFrom_ < 0) tourWaitFrom_ = now;
    lastSeen_ = "the guided tour's first step";
    // The finger and the panel of "7.1", on the bottom bar's battle button.
    const Tuto_Part2Controller::StepRow* row = Tuto_Part2Controller::stepRow("7.1");
    // The step counts as shown when what is on screen agrees with the table row for "7.1": the
    // finger is active and within half a unit of the row's x and y, and the panel's name contains
    // the row's template name. A missing row makes both tests false.
    gui::UIWidget* finger = Tuto_Part2Controller::_arrow.get();
    engine::Transform* panel = tour->_blockTouchPanelTrans.get();
    const bool fingerThere = row && finger && finger->gameObject()->activeInHierarchy() &&
                             std::abs(finger->transform()->localPosition().x - row->x) < 0.5f &&
                             std::abs(finger->transform()->localPosition().y - row->y) < 0.5f;
    const bool panelThere = row && panel && panel->gameObject()->activeInHierarchy() &&
                            panel->gameObject()->name().find(row->panelTemplate) != std::string::npos;
    // The tag alone is not enough, since it can be set before the finger and the panel are in
    // place. All three must hold on the same frame.
    if (tour->currentDialogPopupTag == "7.1" && fingerThere && panelThere) {
        engine::Log::log("Play: guided tour started at 7.1");
        tourRead_ = true;
        return false;
    }
    // Twenty seconds of game time without the first step give a warning, not a failure, and the
    // walk goes on into the lobby.
    if (now - tourWaitFrom_ > 20) {
        engine::Log::warning("Play: the guided tour shows no first step (at \"" + tour->currentDialogPopupTag + "\")");
        tourRead_ = true;
        return false;
    }
    return true;
}

// A map already won on this device (the completion file the result keeps).
static bool playMapCompleted(int32_t mapId) {
    // The completion flag is stored under the map's id as text. Without a defaults manager the map
    // counts as not completed.
    auto* prefs = UserDefaultGManager::GetInstance();
    return prefs && prefs->Load<bool>(std::to_string(mapId), UserDefaultGManager::FileType::MapCompletion, false, true);
}

// A theme the settings' tutorial ids name ("theme_1", "theme_2", ...).
static bool playTutorialTheme(int themeId) {
    auto settings = InfoController::GetInstance()->getInstanceInfo<LocalSettingData>();
    // Without the settings or their id table no theme is known as a tutorial one, so playMission
    // then regards each theme as playable.
    if (!settings || !settings->tutorialIDInfoDict || !settings->tutorialIDInfoDict->is_object()) return false;
    for (const auto& [key, id] : settings->tutorialIDInfoDict->items()) {
        if (key.rfind("theme_", 0) != 0) continue;
        // The conversion can throw on a value that is no number. The try sits inside the loop, so
        // one bad entry does not hide the ones after it.
        try {
            if (ObjectExtensions::ToInt(id) == themeId) return true;
        } catch (const std::exception&) {
            // An unreadable id names no theme.
        }
    }
    return false;
}

namespace {

// The rolls that take the die next to a partner it matches, as the board's hint finds them;
// empty when no die has one.
std::vector<QuorvelBrevint::Direction> planRolls(DiceController& board, DiceHelper& helper, engine::Ref<Dice>& picked,
                                                 const std::function<bool(IntVector2)>& touchable) {
    // Takes the first die on the board's list with a reachable partner, not the shortest way of
    // all. picked is set only together with a non-empty result, so the caller can test either.
    auto free = [&board](IntVector2 c) { return board.checkIfGridFree(c); };
    for (const auto& ref : board.activeDices_readyonly()) {
        Dice* dice = ref.get();
        // The drag has to start with a finger on the die, so dice on cells that cannot be touched
        // are passed over.
        if (!dice || !touchable(dice->coordinate)) continue;
        auto partners = helper.findPossibleMatchDice(dice);
        if (!partners) continue;
        for (Dice* partner : *partners) {
            std::vector<IntVector2> path;
            if (!partner || !helper.findShortestPathBetweenDice(dice, partner, path, free)) continue;
            // The path runs from the cell next to the partner back to the one next to the die.
            std::vector<QuorvelBrevint::Direction> rolls;
            // Walks the path backwards from the die and turns each step into a direction. With the
            // die at (2,3), a partner at (5,3) and the path (4,3), (3,3), the reversed steps are
            // (1,0) and (1,0), which makes two equal rolls.
            IntVector2 at = dice->coordinate;
            bool ok = true;
            for (auto it = path.rbegin(); it != path.rend(); ++it) {
                const IntVector2 d{it->x - at.x, it->z - at.z};
                bool found = false;
                for (auto side : {QuorvelBrevint::Direction::front, QuorvelBrevint::Direction::back,
                                  QuorvelBrevint::Direction::left, QuorvelBrevint::Direction::right}) {
                    // A direction is found by comparing its vector with the step, so this code
                    // does not depend on which side points along which axis.
                    QuorvelBrevint::Direction dir(side);
                    if (dir.dirVector().x == d.x && dir.dirVector().z == d.z) {
                        rolls.push_back(dir);
                        found = true;
                    }
                }
                // A step that matches none of the four sides spoils the whole path. Such a path,
                // or an empty one, is skipped and the next partner is tried.
                if (!found) ok = false;
                at = *it;
            }
            if (ok && !rolls.empty()) {
                picked = ref;
                return rolls;
            }
        }
    }
    return {};
}

}  // namespace

// Logs each turn once, while the game is in its turn-start state. It is called on every battle
// frame, so the key of the last logged turn holds the repeats back.
void Autoplay::logTurn() {
    auto* game = GameController::GetInstance();
    if (!game || !game->inGameData || !dynamic_cast<TurnStart_GameState*>(game->gameState.get())) return;
    const InGameData& run = *game->inGameData;
    // Packs the two turn counters into one number: total turn 2 and current turn 5 give 2005. The
    // two stay apart as long as the current turn is below 1000.
    const auto key = std::make_pair(run.currentDistrictId, run.totalTurn * 1000 + run.currentTurn);
    if (key == loggedTurn_) return;
    loggedTurn_ = key;
    ++turnsLogged_;
    // What the rules decided by this turn's start: the same seeds give the same lines.
    std::string enemies;
    // Hit points are joined by commas in list order, and an empty entry is written as 0 so the
    // positions stay comparable between runs, as in "120,0,45".
    for (const auto& e : run.inGameEnemyList) enemies += (enemies.empty() ? "" : ",") + std::to_string(e ? e->currentHp() : 0);
    auto leader = run.leaderHero();
    engine::Log::log("Play: turn district=" + std::to_string(run.currentDistrictId) + " turn=" +
                     std::to_string(run.currentTurn) + " total=" + std::to_string(run.totalTurn) + " team=" +
                     std::to_string(leader ? leader->currentHp() : 0) + " enemies=" + (enemies.empty() ? "-" : enemies));
}

// Plays a turn by dragging one die with an injected finger, a step per call. A first call plans
// the rolls and puts the finger down, later calls move it one cell each time the dice are at rest,
// and a last one lifts it. rolls_, finger_ and fingerDown_ carry the drag between calls.
void Autoplay::playBoard() {
    auto* game = GameController::GetInstance();
    auto* board = DiceController::GetInstance();
    auto* input = InputController::GetInstance();
    if (!game || !board || !input || !game->diceHelper || !input->indicator()) return;
    auto* turn = dynamic_cast<TurnStart_GameState*>(game->gameState.get());
    // Outside a turn the walk plays itself, and in the automatic mode, there is nothing to drag. A
    // finger still down from an interrupted drag is lifted here, so that the touch gets its end.
    if (!turn || dynamic_cast<TurnAutoStart_GameState*>(game->gameState.get())) {
        if (fingerDown_) {
            engine::Input::injectTouch(engine::TouchPhase::Ended, finger_);
            fingerDown_ = false;
        }
        return;
    }
    if (fingerDown_) {
        // The next move waits until the dice have come to rest, so each roll starts from the cell
        // the last one ended on.
        if (!board->isAllDicesStatic()) return;
        if (rolls_.empty()) {
            engine::Input::injectTouch(engine::TouchPhase::Ended, finger_);
            fingerDown_ = false;
            return;
        }
        const auto dir = rolls_.front();
        rolls_.erase(rolls_.begin());
        // The finger crosses the cursor's side collider toward the next cell.
        engine::Vector2 at;
        const bool found = BoardTouch::sidePoint(*input->indicator(), dir, at);
        // Emptying the plan does not lift the finger at once. The next call with the dice at rest
        // finds no rolls left and ends the touch there.
        if (!found) {
            engine::Log::log("Play: the cursor's side toward the next cell is not on the screen");
            rolls_.clear();
            return;
        }
        // Kept because the touch is later ended at the place it was last moved to.
        finger_ = at;
        engine::Input::injectTouch(engine::TouchPhase::Moved, finger_);
        return;
    }
    if (!board->isAllDicesStatic()) return;
    // The state object's address marks the turn: another state object gives a fresh count of four
    // drags.
    if (game->gameState.get() != movedIn_) {
        movedIn_ = game->gameState.get();
        drags_ = 0;
    }
    // A drag whose first touch only brought the camera back or caught nothing started no
    // input: the player tries again, a few times.
    if (turn->inputStarted() || drags_ >= 4 || !input->acceptInput()) return;
    // Counted before the planning, so a try that finds no die to roll also uses up one of the
    // four.
    ++drags_;
    // The cells a finger can touch, and where.
    const auto cells = BoardTouch::touchableCells();
    engine::Ref<Dice> dice;
    rolls_ = planRolls(*board, *game->diceHelper, dice,
                       [&cells](IntVector2 c) { return cells.count(std::make_pair(c.x, c.z)) > 0; });
    if (rolls_.empty() || !dice) {
        engine::Log::log("Play: no die has a partner to roll to; the turn's timer ends the turn");
        return;
    }
    engine::Log::log("Play: drag the die at " + std::to_string(dice->coordinate.x) + "," +
                     std::to_string(dice->coordinate.z) + " over " + std::to_string(rolls_.size()) + " cells");
    const IntVector2 target = dice->coordinate;
    const auto cell = cells.find(std::make_pair(target.x, target.z));
    if (cell == cells.end()) {
        engine::Log::log("Play: the die at " + std::to_string(target.x) + "," + std::to_string(target.z) + " is not on the screen");
        rolls_.clear();
        return;
    }
    finger_ = cell->second;
    // Only puts the finger down. The first roll is made by a later call, once the dice are at
    // rest.
    engine::Input::injectTouch(engine::TouchPhase::Began, finger_);
    fingerDown_ = true;
}

// The mission walk, one step per frame, held in missionStep_: 1 mailbox, 2 friends, 3 team, 4
// mission selection, 41 helper choice, 42 mission detail, 5 battle, 6 result and 7 hero growth
// with the final report. True means the frame is used, also when only waiting. False hands it to
// the popup rules in tick.
bool Autoplay::playMission(long frame) {
    PopupBaseControllerV2* popup = PopupGManager::getLatestPopup();
    LayerController* layers = LayerController::GetInstance();
    Layer* layer = layers ? layers->getCurrentLayer() : nullptr;
    const std::string scene = engine::SceneManager::activeScene().name;
    if (missionStep_ == 0) {
        // The walk begins once the lobby is reached (the tour's first step read).
        if (!lobbyLogged_ || !dynamic_cast<LobbyLayer*>(layer) || scene != "LobbyScene") return false;
        missionStep_ = 1;
    }
    // Returns true while settling, so tick's later rules do not act in the pause either.
    if (frame < nextFrame_) return true;
    if (Loading::IsActive()) {
        LoadingPopupController* o = Loading::overlay();
        lastSeen_ = "the loading overlay (in " + scene + ", state " + std::to_string(static_cast<int>(o->getPopStatus())) +
                    (o->getLevelName().empty() ? std::string() : ", loading " + o->getLevelName()) + ")";
        return true;
    }
    // The loading overlay is itself a popup, and counting it as open would send the frame to the
    // popup rules.
    const bool popupOpen = popup && !dynamic_cast<LoadingPopupController*>(popup) && popup->isShown();
    // The team step must come before the general popup return, because it picks a hero in a popup
    // of its own. It gets null when no popup is open.
    if (missionStep_ == 3) return playTeam(frame, layer, popupOpen ? popup : nullptr);
    if (popupOpen) return false;  // the popup rules above answer or fail
    auto settle = [&] { nextFrame_ = frame + kSettleFrames; };
    // Back to the home screen from a lobby screen, through the bottom bar (or the top bar's
    // back when a screen hides the bottom bar).
    auto goHome = [&] {
        if (auto* bar = engine::findObjectOfType<BotBarController>(); bar && findActive(bar->gameObject(), "Body/LobbyBtn"))
            tap(bar->gameObject(), "Body/LobbyBtn");
        else if (auto* top = engine::findObjectOfType<TopBarController>())
            tap(top->gameObject(), "BackBtn");
        settle();
    };
    if (missionStep_ == 1) {
        if (auto* home = dynamic_cast<LobbyLayer*>(layer)) {
            if (home->getLayerState() != Layer::LayerState::STATIC) return true;
            // The home screen is both the start and the end of this step, and mailDone_ tells
            // which: before the visit the mailbox is tapped, after it the walk moves on to the
            // friends.
            if (mailDone_) {
                missionStep_ = 2;
                return true;
            }
            lastSeen_ = "the home screen";
            tap(home->gameObject(), "MailBox");
            settle();
            return true;
        }
        auto* notices = dynamic_cast<NotificationLayer*>(layer);
        if (!notices) {
            lastSeen_ = "waiting for the mailbox";
            return true;
        }
        lastSeen_ = "the mailbox";
        MessageBoxController* mail = notices->messageBoxController.get();
        if (notices->getLayerState() != Layer::LayerState::STATIC || mailDone_) {
            // If the mailbox is still on top after the visit, the way home is tapped again. Each
            // try sets the settling pause.
            if (mailDone_) goHome();
            return true;
        }
        if (!mail || mail->bGettingMessages || !mail->actionGetMessageList)
            return true;
        // The server takes two equal requests signed within one second for a re-send and
        // answers the second with the first's reply: the list the claim reloads would equal
        // the one just loaded. A player takes longer than that to tap; so does the walk.
        // (The wait holds the frame, so no game time passes in it.)
        if (!mailPaused_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1100));
            mailPaused_ = true;
        }
        auto user = InfoController::GetInstance()->getInstanceInfo<User>(true);
        const int64_t coins = user ? user->coin : 0;
        for (const auto& row : mail->messageNodeList) {
            // Only a row with an active receive button and its message data can be claimed. The
            // others are skipped.
            engine::GameObject* button = row && row->receiveButton ? row->receiveButton->gameObject() : nullptr;
            if (!button || !button->activeInHierarchy() || !row->messageData) continue;
            const int32_t id = row->messageData->messageID;
            // One tap per gift: it is claimed once its reply has paid the coins (a list
            // answered as a re-send of an earlier one may still show its button).
            if (std::find(claimedIds_.begin(), claimedIds_.end(), id) != claimedIds_.end()) {
                // For the gift claimed last, the balance shows whether its reply has come. With
                // 500 coins before the claim the walk holds while it reads 500, and at 700 it
                // skips this row and looks at the next one.
                if (coins > coinsBeforeClaim_) continue;
                return true;
            }
            // Must be taken before the tap, as it is the mark the later frames compare the balance
            // with.
            coinsBeforeClaim_ = coins;
            engine::Log::log("Play: claim the gift of message " + std::to_string(id));
            gui::UICamera::click(button);
            claimedIds_.push_back(id);
            // playTeam reads this flag: only after a claim does it look for a new hero to place in
            // the team.
            claimedGift_ = true;
            settle();
            return true;
        }
        // Reached when the loop found no button left to press, either because each gift is paid or
        // because there was none.
        engine::Log::log(std::string("Play: mailbox done (") + (claimedGift_ ? "the gift claimed" : "nothing to claim") + ")");
        mailDone_ = true;
        goHome();
        return true;
    }
    if (missionStep_ == 2) {
        if (auto* home = dynamic_cast<LobbyLayer*>(layer)) {
            if (home->getLayerState() != Layer::LayerState::STATIC) return true;
            if (friendsDone_) {
                missionStep_ = 3;
                return true;
            }
            lastSeen_ = "the home screen";
            auto* bar = engine::findObjectOfType<BotBarController>();
            if (!bar) return true;
            // The list button sits in a panel that the friend button opens. The first pass taps
            // the friend button, and a pass after the pause finds the list button active and taps
            // it.
            if (findActive(bar->gameObject(), "Body/FriendPanel/Panel/FriendListBtn"))
                tap(bar->gameObject(), "Body/FriendPanel/Panel/FriendListBtn");
            else
                tap(bar->gameObject(), "Body/FriendBtn");
            settle();
            return true;
        }
        if (auto* confirm = dynamic_cast<FriendRequestConfirmLayer*>(layer)) {
            lastSeen_ = "the friend request";
            if (confirm->getLayerState() != Layer::LayerState::STATIC || acceptSent_) return true;
            // As at the mailbox: the list the accept reloads must not be signed in the second
            // the first list was (the frame is held, no game time passes).
            std::this_thread::sleep_for(std::chrono::milliseconds(1100));
            // The flag is set only when the button was found, so the tap is repeated if it was
            // missing but is not sent twice. It also keeps the friend screen from opening a second
            // request.
            if (tap(confirm->gameObject(), "OkButton")) acceptSent_ = true;
            settle();
            return true;
        }
        auto* friends = dynamic_cast<FriendListLayer*>(layer);
        if (!friends) {
            lastSeen_ = "waiting for the friend screen";
            return true;
        }
        lastSeen_ = "the friend screen";
        if (friends->getLayerState() != Layer::LayerState::STATIC) return true;
        if (friendsDone_) {
            goHome();
            return true;
        }
        // The request rows are looked at only once their tab is selected, and tapping it takes a
        // pass of its own.
        if (friends->tab2 && !friends->tab2->value()) {
            {
                engine::Log::log("Play: tap the requests tab");
                gui::UICamera::click(friends->tab2->gameObject());
            }
            settle();
            return true;
        }
        if (!acceptSent_) {
            for (const auto& row : friends->_friendRequestNodeList) {
                if (!row || !row->gameObject()->activeInHierarchy() || !row->friend_) continue;
                engine::GameObject* button = row->confirmBtn ? row->confirmBtn->gameObject() : nullptr;
                // A row without an active confirm button is opened through its event trigger
                // instead. A row with neither is skipped.
                if (!button || !button->activeInHierarchy()) button = row->eventTrigger ? row->eventTrigger->gameObject() : nullptr;
                if (!button) continue;
                // Kept for the summary line, which is written after the request has been confirmed
                // on another screen.
                acceptedFriend_ = row->friend_->accountId;
                engine::Log::log("Play: open the request of player " + std::to_string(acceptedFriend_));
                gui::UICamera::click(button);
                settle();
                return true;
            }
        }
        engine::Log::log("Play: friends done (" +
                         (acceptSent_ ? "accepted player " + std::to_string(acceptedFriend_) : std::string("no pending request")) +
                         "; " + std::to_string(friends->_friendList.size()) + " friends)");
        friendsDone_ = true;
        goHome();
        return true;
    }
    if (missionStep_ == 4) {
        if (auto* home = dynamic_cast<LobbyLayer*>(layer); home && home->getLayerState() == Layer::LayerState::STATIC) {
            lastSeen_ = "the home screen";
            auto* bar = engine::findObjectOfType<BotBarController>();
            if (!bar) return true;
            engine::GameObject* root = bar->gameObject();
            // Works like the friend panel: the battle button opens the panel on one pass, and the
            // mission button in it is tapped on a later one.
            if (findActive(root, "Body/BattlePanel/Panel/MainMissionBtn")) tap(root, "Body/BattlePanel/Panel/MainMissionBtn");
            else tap(root, "Body/BattleBtn");
            settle();
            return true;
        }
        auto* missions = dynamic_cast<MainMissionLayer*>(layer);
        if (!missions) return true;
        lastSeen_ = "the mission selection screen";
        // Nothing is tapped while the list still scrolls or the map's tap animation runs, since
        // the nodes may be moving.
        if (missions->getLayerState() != Layer::LayerState::STATIC || !missions->scrollViewStopped ||
            missions->mapTapAnimating())
            return true;
        // The back button is hidden while the themes are listed and shown once one is open, so it
        // tells which of the two lists to tap in.
        if (!missions->isBackBtnShow) {
            if (missions->themeNodeList.empty() || !missions->themeNodeList.front()) return true;
            engine::Log::log("Play: tap the first theme");
            gui::UICamera::click(missions->themeNodeList.front()->gameObject());
            settle();
            return true;
        }
        // The tutorial's themes hold its stage maps, lessons with scripted battles the guided
        // tour leads to, which this walk does not follow.
        auto playable = [](const UI_MapNode& node) { return !playTutorialTheme(node.map->theme_id); };
        UI_MapNode* chosen = nullptr;
        for (const auto& node : missions->mapNodeList) {
            // Takes the first node in list order that is active, lies outside the tutorial themes
            // and is not yet completed on this device. With replaying_ set, completed maps count
            // too.
            if (!node || !node->map || !node->gameObject()->activeInHierarchy() || !playable(*node)) continue;
            if (replaying_ || !playMapCompleted(node->map->map_id)) {
                chosen = node.get();
                break;
            }
        }
        auto shown = [](const engine::Ref<gui::UIPanel>& arrow) { return arrow && arrow->gameObject()->activeInHierarchy(); };
        if (!chosen && !replaying_ && islandsTried_ < 6 && shown(missions->rightArrow)) {
            // This island's open maps are all completed: on to the next island.
            ++islandsTried_;
            engine::Log::log("Play: the island's maps are completed; tap the next island");
            gui::UICamera::click(missions->rightArrow->gameObject());
            settle();
            return true;
        }
        if (!chosen && !replaying_) {
            // Every open map is won: the walk plays a won map again (the nearest island back
            // with one), as a player replays a map, so it goes on working run after run.
            replaying_ = true;
            engine::Log::log("Play: every open map is completed; play one again");
        }
        if (!chosen && replaying_ && islandsTried_ > 0 && shown(missions->leftArrow)) {
            // islandsTried_ goes up with each tap to the right and down with each tap to the left,
            // so the way back ends at the island the search started on.
            --islandsTried_;
            gui::UICamera::click(missions->leftArrow->gameObject());
            settle();
            return true;
        }
        if (!chosen) {
            std::string shown;
            for (const auto& node : missions->mapNodeList)
                if (node && node->map)
                    shown += " " + std::to_string(node->map->map_id) +
                             (node->gameObject()->activeInHierarchy() ? "" : " (hidden)") +
                             (playMapCompleted(node->map->map_id) ? " (completed)" : "");
            fail("the first theme shows no open map that is not completed; its maps:" + (shown.empty() ? " none" : shown));
            return true;
        }
        // Kept for the final report, which is written long after this screen has closed.
        playedMap_ = chosen->map->map_id;
        engine::Log::log("Play: tap map " + std::to_string(playedMap_) + (replaying_ ? " (won before)" : ""));
        gui::UICamera::click(chosen->gameObject());
        missionStep_ = 41;
        settle();
        return true;
    }
    // The guided tour's return to the home screen closes the screen the walk is on: the walk
    // opens the missions again.
    if (missionStep_ == 41 || missionStep_ == 42) {
        if (auto* home = dynamic_cast<LobbyLayer*>(layer); home && home->getLayerState() == Layer::LayerState::STATIC) {
            engine::Log::log("Play: back at the home screen; open the missions again");
            missionStep_ = 4;
            settle();
            return true;
        }
    }
    if (missionStep_ == 41) {
        auto* helpers = dynamic_cast<FriendDetailLayer*>(layer);
        if (!helpers) {
            lastSeen_ = "waiting for the friend choice";
            return true;
        }
        lastSeen_ = "the friend choice screen";
        // The list is filled by a request, so the walk waits until the call is done and a first
        // entry exists.
        if (helpers->getLayerState() != Layer::LayerState::STATIC || !helpers->_onAPICallDone ||
            helpers->_friendNodeList.empty() || !helpers->_friendNodeList.front())
            return true;
        engine::Log::log("Play: tap the first helper");
        gui::UICamera::click(helpers->_friendNodeList.front()->gameObject());
        missionStep_ = 42;
        settle();
        return true;
    }
    if (missionStep_ == 42) {
        auto* detail = dynamic_cast<MissionDetailLayer*>(layer);
        if (!detail) {
            lastSeen_ = "waiting for the mission detail";
            return true;
        }
        lastSeen_ = "the mission detail screen";
        if (detail->getLayerState() != Layer::LayerState::STATIC) return true;
        engine::GameObject* go = nullptr;
        // The screen has two confirm buttons, and the walk taps the active one. With neither
        // active it keeps waiting.
        for (auto* b : {detail->confirmBtn_allowContinue.get(), detail->confirmBtn_notAllowContinue.get()})
            if (b && b->activeInHierarchy()) go = b;
        if (!go) return true;
        engine::Log::log("Play: tap go");
        gui::UICamera::click(go);
        engine::Log::log("Play: missions done");
        missionStep_ = 5;
        settle();
        return true;
    }
    if (missionStep_ == 5) {
        if (scene == "GameScene") {
            lastSeen_ = "the battle";
            // Must stand before the flag below is set: the start time is taken only on the first
            // frame in the battle scene.
            if (!inBattle_) battleStart_ = engine::Time::time();
            inBattle_ = true;
            auto* game = GameController::GetInstance();
            // A loss ends the run unless the free continue may still come. When its popup appears,
            // tick answers it before this code runs.
            if (game && dynamic_cast<GameLose_GameState*>(game->gameState.get()) && !autoplayFreeContinueComing()) {
                fail("the battle was lost");
                return true;
            }
            logTurn();
            HUD* hud = engine::findObjectOfType<HUD>();
            // Where the automatic mode is offered and off it is switched on, and the frame ends
            // there. The toggle is checked on each frame, so it is tapped again if it goes off.
            if (hud && hud->autoMoveToggle && hud->autoMoveToggle->gameObject()->activeInHierarchy() &&
                !hud->autoMoveToggle->value()) {
                engine::Log::log("Play: tap the automatic mode");
                gui::UICamera::click(hud->autoMoveToggle->gameObject());
                settle();
                return true;
            }
            playBoard();
            return true;
        }
        // The lobby scene is also active for a while after the go button was tapped. Only
        // inBattle_ tells that moment from the return after the battle.
        if (inBattle_ && scene == "LobbyScene") {
            engine::Log::log("Play: battle done (" + std::to_string(turnsLogged_) + " turns, " +
                             std::to_string(static_cast<int>(engine::Time::time() - battleStart_)) +
                             " s of game time)");
            missionStep_ = 6;
        }
        return true;
    }
    if (missionStep_ == 6) {
        if (auto* result = dynamic_cast<MissionCompleteLayer*>(layer)) {
            lastSeen_ = "the result screen";
            // The lobby is accepted as the end of this step only after the result screen has been
            // seen, so a lobby shown in between does not skip it.
            shownResult_ = true;
            if (result->getLayerState() != Layer::LayerState::STATIC) return true;
            // Read again on each frame, so the last value is still there for the log line once the
            // screen is gone.
            resultCoins_ = result->_fakeCoinValue;
            // The turn-limit challenge: one cell is picked, then its claim plays out.
            if (result->_challengeEntered && !result->_challengeSettled) {
                // Waits once a cell is selected or while a transition runs, so exactly one cell is
                // tapped.
                if (result->_selectedChallengeCell || !result->_currentTransitionDone) return true;
                for (const auto& cell : result->_challengeCellList) {
                    engine::GameObject* trigger = cell && cell->eventTrigger ? cell->eventTrigger->gameObject() : nullptr;
                    if (!trigger || !trigger->activeInHierarchy()) continue;
                    engine::Log::log("Play: tap a challenge cell");
                    gui::UICamera::click(trigger);
                    settle();
                    return true;
                }
                return true;
            }
            if (result->layerButton && result->layerButton->activeInHierarchy()) {
                gui::UICamera::click(result->layerButton.get());
                settle();
            }
            return true;
        }
        if (auto* addFriend = dynamic_cast<AddFriendLayer*>(layer)) {
            lastSeen_ = "the add-friend screen";
            // The friend offer is declined once. After the tap the walk only waits for the screen
            // to close.
            if (addFriend->getLayerState() != Layer::LayerState::STATIC || declinedFriend_) return true;
            if (tap(addFriend->gameObject(), "CancelButton")) declinedFriend_ = true;
            settle();
            return true;
        }
        // The lobby after the result: it may open another screen than the home one (the
        // mission selection after a game).
        if (shownResult_ && scene == "LobbyScene" && layer && layer->getLayerState() == Layer::LayerState::STATIC) {
            auto user = InfoController::GetInstance()->getInstanceInfo<User>(true);
            engine::Log::log("Play: result screen done: it showed " + std::to_string(resultCoins_) +
                             " coins, the store holds " + std::to_string(user ? user->coin : 0));
            missionStep_ = 7;
            settle();
        }
        return true;
    }
    if (missionStep_ == 7 && !growthDone_) {
        if (auto* growth = dynamic_cast<HeroUpgradeLayer*>(layer)) {
            HeroUpgradeController* levels = growth->heroUpgradeController.get();
            lastSeen_ = std::string("the growth screen") + (levels && levels->isUiSetup() ? "" : " (setting up)") +
                        (levels && levels->userHero ? "" : " (no hero selected)") +
                        (fed_ ? " (fed, waiting for the reply)" : "");
            if (growth->getLayerState() != Layer::LayerState::STATIC || !levels || !levels->isUiSetup()) return true;
            // Input counts as on when there is no camera in the list or when at least one of them
            // accepts the mouse. With all cameras switched off a tap would be lost, so the walk
            // waits and says so in lastSeen_.
            bool inputOn = gui::UICamera::list().empty();
            for (auto* camera : gui::UICamera::list()) inputOn = inputOn || camera->useMouse;
            if (!inputOn) {
                lastSeen_ += " (input off)";
                return true;
            }
            if (!levels->userHero) {
                // Collects why icons were passed over, for example " 12 disabled", and adds it to
                // lastSeen_ if none could be tapped. A successful tap clears it.
                std::string why;
                for (const auto& icon : levels->HeroIconNodes()) {
                    if (!icon || !icon->gameObject()->activeInHierarchy()) continue;
                    auto* button = icon->gameObject()->getComponentInChildren<gui::UIButton>(true);
                    if (!button || !button->isEnabled()) {
                        why += " " + std::to_string(icon->userHero() ? icon->userHero()->userHeroId : 0) + (button ? " disabled" : " no button");
                        continue;
                    }
                    engine::Log::log("Play: tap the first hero");
                    gui::UICamera::click(button->gameObject());
                    why.clear();
                    break;
                }
                if (!why.empty()) lastSeen_ += ", icons:" + why;
                settle();
                return true;
            }
            if (!fed_) {
                if (!levels->uiUpgradeHero || !levels->uiUpgradeHero->gameObject()->activeInHierarchy()) return true;
                // Remembered because the final report looks this hero up in the store by id, after
                // the growth screen has closed.
                fedHero_ = levels->userHero->userHeroId;
                engine::Log::log("Play: feed hero " + std::to_string(fedHero_) + " at level " +
                                 std::to_string(levels->userHero->level));
                gui::UICamera::click(levels->uiUpgradeHero->gameObject());
                // One feeding per run: from here on this branch only waits for the reply.
                fed_ = true;
                settle();
                return true;
            }
            // The level-up request goes out once the feeding has ended; its reply updates the hero.
            if (!levels->isAPICallDone() || levels->upgraded) return true;
            engine::Log::log("Play: growth done (hero " + std::to_string(fedHero_) + " level " +
                             std::to_string(levels->userHero->level) + ")");
            // With this set, the branch for step 7 below can report and finish once the home
            // screen is back.
            growthDone_ = true;
            goHome();
            return true;
        }
        if (auto* home = dynamic_cast<LobbyLayer*>(layer); home && home->getLayerState() == Layer::LayerState::STATIC) {
            lastSeen_ = "the home screen";
            auto* bar = engine::findObjectOfType<BotBarController>();
            if (!bar) return true;
            // The upgrade button lies in the panel that the hero button opens, so this takes two
            // passes as well.
            if (findActive(bar->gameObject(), "Body/HeroPanel/Panel/HeroUpgradeBtn"))
                tap(bar->gameObject(), "Body/HeroPanel/Panel/HeroUpgradeBtn");
            else
                tap(bar->gameObject(), "Body/HeroBtn");
            settle();
            return true;
        }
    }
    if (missionStep_ == 7) {
        auto* home = dynamic_cast<LobbyLayer*>(layer);
        // Covers the screens the lobby may open after a battle, as well as the way back from the
        // growth screen: the walk taps its way home before it does anything else.
        if (!home) {
            lastSeen_ = "the lobby's screen " + (layer ? layer->gameObject()->name() : std::string("(none)"));
            if (!layer || layer->getLayerState() != Layer::LayerState::STATIC) return true;
            if (auto* bar = engine::findObjectOfType<BotBarController>()) tap(bar->gameObject(), "Body/LobbyBtn");
            settle();
            return true;
        }
        lastSeen_ = "the home screen";
        if (home->getLayerState() != Layer::LayerState::STATIC) return true;
        // The home screen before the feeding is dealt with in the branch above, so this report is
        // reached only with growthDone_ set. It reads the store, not the screens, and writes 0 for
        // a player or hero it does not find.
        auto user = InfoController::GetInstance()->getInstanceInfo<User>(true);
        // The hero fed on the growth screen, as the store holds it now.
        std::shared_ptr<UserHero> leader;
        if (auto heroes = InfoController::GetInstance()->getInstanceInfo<UserHeroList>())
            for (const auto& h : *heroes)
                if (h && h->userHeroId == fedHero_) leader = h;
        engine::Log::log("Play: mission " + std::to_string(playedMap_) + " won, " + std::to_string(user ? user->coin : 0) +
                         " coins, hero " + std::to_string(leader ? leader->userHeroId : 0) + " level " +
                         std::to_string(leader ? leader->level : 0) + " as " + std::to_string(user ? user->account_id : 0));
        finish(0);
        return true;
    }
    return true;
}

}  // namespace qbclient

namespace qbclient {

namespace {

// Team 1 as the client's store holds it: "leader 3, member_1 7" (positions in order).
std::string teamStepTeamOne() {
    auto teams = InfoController::GetInstance()->getInstanceInfo<UserHeroTeamList>(true);
    if (!teams || teams->empty() || !teams->front()) return "no team";
    // Indexed by the job roll's number, so the order must match the enum: 1 is the leader, 2 is
    // member_1, up to 5 for the friend. Index 0 is a filler, and rolls outside 1 to 5 are skipped
    // before the lookup.
    static const char* names[] = {"", "leader", "member_1", "member_2", "member_3", "friend"};
    std::string out;
    for (const auto& [roll, hero] : teams->front()->teamHeroDict) {
        const int r = static_cast<int>(roll);
        if (!hero || r < 1 || r > 5) continue;
        out += (out.empty() ? "" : ", ") + std::string(names[r]) + " " + std::to_string(hero->userHeroId);
    }
    return out.empty() ? "nobody" : out;
}

// True when the hero fills any position of the team. A missing team holds nobody.
bool teamStepHolds(const std::shared_ptr<UserHeroTeam>& team, int32_t userHeroId) {
    if (!team) return false;
    for (const auto& [roll, hero] : team->teamHeroDict)
        if (hero && hero->userHeroId == userHeroId) return true;
    return false;
}

}  // namespace

// Puts the hero of the claimed gift into an empty member slot of team 1 and checks that the save
// kept it. teamStep_ goes from 0 home screen, 1 teams tab, 2 selector and 3 check of the slot to 4
// save; then missionStep_ is set to 4. Returns false only for a popup other than the selector.
bool Autoplay::playTeam(long frame, Layer* layer, PopupBaseControllerV2* popup) {
    auto settle = [&] { nextFrame_ = frame + kSettleFrames; };
    // Handled ahead of the general popup return, since the selector is the one popup this step
    // answers itself.
    if (auto* picker = dynamic_cast<HeroSelectorPopupController*>(popup)) {
        lastSeen_ = "the team-slot selector";
        if (picker->getPopStatus() != PopupState::NORMAL) return true;
        // The selector is expected only after a slot was tapped in step 1. At any other time
        // teamStep_ and the screen have come apart, and the run stops.
        if (teamStep_ != 2) {
            fail("the team-slot selector opened when no slot was tapped");
            return true;
        }
        for (const auto& icon : picker->_heroIconNodes) {
            if (!icon || !icon->userHero() || icon->userHero()->userHeroId != teamHero_) continue;
            engine::Log::log("Play: pick hero " + std::to_string(teamHero_));
            gui::UICamera::click(icon->gameObject());
            teamStep_ = 3;
            settle();
            return true;
        }
        fail("the team-slot selector does not offer the gift's hero " + std::to_string(teamHero_));
        return true;
    }
    if (popup) return false;  // the popup rules answer or fail
    auto* home = dynamic_cast<LobbyLayer*>(layer);
    const bool homeShown = home && home->getLayerState() == Layer::LayerState::STATIC;
    auto* edit = dynamic_cast<HeroEditLayer*>(layer);
    TeamEditController* teams = edit ? edit->teamEditController.get() : nullptr;
    // Team 1 is the first node of the team list. edit, teams and page are null on any other
    // screen, so the steps below test them before use.
    UI_TeamEditNode* page = teams && !teams->teamEditNodeList.empty() ? teams->teamEditNodeList.front().get() : nullptr;
    if (teamStep_ == 0) {
        if (!homeShown) {
            lastSeen_ = "waiting for the home screen";
            return true;
        }
        lastSeen_ = "the home screen";
        // The gift's hero is the newest one: the claim was the last thing that gave a hero.
        if (claimedGift_ && !teamHero_)
            if (auto heroes = InfoController::GetInstance()->getInstanceInfo<UserHeroList>(true))
                for (const auto& h : *heroes)
                    if (h && h->userHeroId > teamHero_) teamHero_ = h->userHeroId;
        // An id of 0 means there is nothing to place, because no gift was claimed or no hero was
        // found. The step is then skipped without a failure.
        if (!teamHero_) {
            engine::Log::log("Play: heroes done (no gift hero to place; team 1 holds " + teamStepTeamOne() + ")");
            missionStep_ = 4;
            return true;
        }
        auto* bar = engine::findObjectOfType<BotBarController>();
        if (!bar) return true;
        if (findActive(bar->gameObject(), "Body/HeroPanel/Panel/HeroListBtn")) {
            tap(bar->gameObject(), "Body/HeroPanel/Panel/HeroListBtn");
            // Advances only when the list button itself was tapped. After a tap on the hero button
            // teamStep_ stays 0, and the next pass finds the opened panel.
            teamStep_ = 1;
        } else {
            tap(bar->gameObject(), "Body/HeroBtn");
        }
        settle();
        return true;
    }
    if (teamStep_ == 1) {
        lastSeen_ = "waiting for the teams tab";
        if (!edit || edit->getLayerState() != Layer::LayerState::STATIC || !teams || !teams->_is_ui_setup || !page ||
            edit->tabIdx != 0)
            return true;
        lastSeen_ = "the teams tab";
        // The gift's hero has just been gained, so finding it in the team already means the wrong
        // hero was taken as the new one or the team is not what was expected.
        if (teamStepHolds(page->Team(), teamHero_)) {
            fail("team 1 already holds the gift's hero " + std::to_string(teamHero_));
            return true;
        }
        for (HeroEditSlot& slot : page->heroEditSlots) {
            if (slot.jobRoll == UserHeroTeam::JobRoll::Leader || slot.hero() || !slot.slot) continue;
            // Member slots are numbered from 1 while the job rolls start with the leader at 1, so
            // roll 2 becomes slot 1. Step 3 adds the 1 back to find the same slot.
            teamSlot_ = static_cast<int>(slot.jobRoll) - 1;
            engine::Log::log("Play: tap team 1's member slot " + std::to_string(teamSlot_));
            gui::UICamera::click(slot.slot.get());
            teamStep_ = 2;
            settle();
            return true;
        }
        fail("team 1 has no empty member slot for the gift's hero (" + teamStepTeamOne() + ")");
        return true;
    }
    // There is nothing to do here but wait: the selector branch at the top moves the step to 3
    // once it is open.
    if (teamStep_ == 2) {
        lastSeen_ = "waiting for the team-slot selector";
        return true;
    }
    if (teamStep_ == 3) {
        lastSeen_ = "the teams tab after the pick";
        if (!page) return true;
        HeroEditSlot* slot = page->GetSlotByJobRoll(static_cast<UserHeroTeam::JobRoll>(teamSlot_ + 1));
        // Checks the page before leaving, so a pick that did not land is reported here and not
        // later as a failed save.
        if (!slot || !slot->hero() || slot->hero()->userHeroId != teamHero_) {
            fail("team 1's member slot " + std::to_string(teamSlot_) + " does not show the picked hero " +
                 std::to_string(teamHero_));
            return true;
        }
        engine::Log::log("Play: hero " + std::to_string(teamHero_) + " put into team 1's member slot " +
                         std::to_string(teamSlot_) + "; leave the hero screen");
        // Leaving saves the team.
        if (auto* bar = engine::findObjectOfType<BotBarController>(); bar && findActive(bar->gameObject(), "Body/LobbyBtn"))
            tap(bar->gameObject(), "Body/LobbyBtn");
        else if (auto* top = engine::findObjectOfType<TopBarController>())
            tap(top->gameObject(), "BackBtn");
        teamStep_ = 4;
        settle();
        return true;
    }
    // Back at the home screen once the save went through (a refused save keeps the screen
    // and shows its error popup).
    lastSeen_ = edit && edit->waitingForTeamSave() ? "waiting for the team save" : "leaving the hero screen";
    if (!homeShown) return true;
    auto stored = InfoController::GetInstance()->getInstanceInfo<UserHeroTeamList>(true);
    // Reads team 1 from the store again after the return, since the page only showed the local
    // edit. The run fails if the stored team lacks the hero.
    if (!stored || stored->empty() || !teamStepHolds(stored->front(), teamHero_)) {
        fail("the saved team 1 does not hold the gift's hero " + std::to_string(teamHero_) + " (" + teamStepTeamOne() + ")");
        return true;
    }
    engine::Log::log("Play: heroes done (hero " + std::to_string(teamHero_) + " in team 1's member slot " +
                     std::to_string(teamSlot_) + "; team 1 holds " + teamStepTeamOne() + ")");
    missionStep_ = 4;
    return true;
}

}  // namespace qbclient
