/*
 * Drives the battle as a scripted lesson: states set on the controller are swapped for tutorial
 * ones, and the skill lesson of phase "9.3.2" leads through a dialog and a cinematic to the way
 * out. The cinematic's end, the skip button and an early win share that way out, which stores the
 * checkpoint and sets the won state. The long steps are static coroutines that hold a Ref to the
 * controller and test it after a wait, since the controller may be gone by then. Two flags connect
 * them: leaving_ tells a win that the way out is running, and _updateTutoStepDone ends the wait
 * for the server's reply.
 */
#include "tutorial/battle/Tuto_GameController.h"

#include <algorithm>
#include <iterator>

#include <cstdio>
#include <utility>

#include "battle/GameWin_GameState.h"
#include "tutorial/battle/Tuto_GameStates.h"
#include "battle/InGame_Hero.h"
#include "battle/cutscene/FXLManager.h"
#include "battle/cutscene/SkeletonLoader.h"
#include "battle/view/CharacterController.h"
#include "battle/view/HUD.h"
#include "battle/view/PresentationPace.h"
#include "board/ZoneController.h"
#include "foundation/DebugHelper.h"
#include "net/ActionAddTrack.h"
#include "net/ActionBase.h"
#include "net/ActionName.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Time.h"
#include "platform/gui/UIFollowTarget.h"
#include "platform/gui/UIRoot.h"
#include "platform/tween/Shortcuts.h"
#include "shell/TrackingHelper.h"
#include "tutorial/Tuto_ArrowHelper.h"
#include "tutorial/Tuto_Data.h"
#include "tutorial/Tuto_DialogHelper.h"
#include "tutorial/Tuto_StartUpPopupController.h"
#include "tutorial/TutorialProgress.h"
#include "tutorial/battle/Tuto_CharacterController.h"
#include "tutorial/battle/Tuto_DiceController.h"
#include "tutorial/battle/Tuto_InputController.h"
#include "tutorial/battle/Tuto_UIController.h"
#include "ui/Loading.h"
#include "ui/PopupQueueController.h"
#include "ui/SoundGManager.h"
#include "ui/WidgetHelper.h"

namespace {

// Null when there is no UI root, as under the null presenters; the effect and model steps test for
// that and are skipped.
engine::Transform* tutoGameUIRoot() {
    gui::UIRoot* root = gui::UIRoot::first();
    return root ? root->transform() : nullptr;
}

void tutoGameFinger(engine::Component* owner, float x, float y, const std::string& tag) {
    Tuto_ArrowHelper::showArrow(owner, tutoGameUIRoot(), engine::Vector3(x, y, 0), tag, false);
}

}  // namespace

// Puts the game time in front of the text, so "skip" at 12.5 s is logged as "12.50 skip". The
// observer is called after the line is stored and gets the stored line.
void Tuto_GameController::note(const std::string& what) {
    char at[32];
    std::snprintf(at, sizeof at, "%.2f ", engine::Time::time());
    scriptLog.push_back(at + what);
    if (scriptObserver()) scriptObserver()(scriptLog.back());
}

// One observer shared by all controllers, created on first use. It is returned by reference, so a
// caller installs one by assignment; while it is empty, note() only logs.
std::function<void(const std::string&)>& Tuto_GameController::scriptObserver() {
    static std::function<void(const std::string&)> observer;
    return observer;
}

// ---------------------------------------------------------------- the state swap

std::shared_ptr<GameState> Tuto_GameController::scriptedStateFor(std::shared_ptr<GameState> state) {
    // The raw pointer serves the type tests alone; ownership stays with the shared pointer, which
    // is returned unchanged when no type matches. A null state passes through too.
    GameState* given = state.get();
    if (!given) return state;
    // dynamic_cast also accepts classes derived from the tested one, so a new test for a derived
    // state has to stand before the test for its base.
    if (dynamic_cast<StartGame_GameState*>(given)) return std::make_shared<Tuto_StartGame_GameState>();
    if (dynamic_cast<TurnStart_GameState*>(given)) return std::make_shared<Tuto_TurnStart_GameState>();
    if (dynamic_cast<TurnEnd_GameState*>(given)) return std::make_shared<Tuto_TurnEnd_GameState>();
    // The hero attack, round end and loss states are built from the given state, so the
    // replacement can take over what it carries. The others start fresh.
    if (auto* heroes = dynamic_cast<HeroAttack_GameState*>(given))
        return std::make_shared<Tuto_HeroAttack_GameState>(*heroes);
    if (dynamic_cast<EnemyAttack_GameState*>(given)) return std::make_shared<Tuto_EnemyAttack_GameState>();
    if (auto* roundEnd = dynamic_cast<RoundEnd_GameState*>(given))
        return std::make_shared<Tuto_RoundEnd_GameState>(*roundEnd);
    if (dynamic_cast<GameWin_GameState*>(given)) return std::make_shared<Tuto_GameWin_GameState>();
    if (auto* loss = dynamic_cast<GameLose_GameState*>(given)) return std::make_shared<Tuto_GameLose_GameState>(*loss);
    return state;  // the opening story, the state before the first turn, the chain end, the automatic turn
}

void Tuto_GameController::setGameState(std::shared_ptr<GameState> state) {
    // Every state set through this controller passes here, including the GameWin_GameState at the
    // end of the way out, which becomes the tutorial's own won state.
    GameController::setGameState(scriptedStateFor(std::move(state)));
}

// ---------------------------------------------------------------- the active-skill lesson

void Tuto_GameController::onActiveSkillTrigger(std::shared_ptr<InGame_Hero> inGameHero, engine::Routine) {
    // The routine passed in is unnamed and dropped; the base gets this class's own follow-up
    // instead.
    Tuto_ArrowHelper::hideArrow();
    // The flag limits this block to the first trigger in the phase, so the progress report and the
    // clean-up of the lesson's panels happen once.
    if (tutoCurrentPhase() == "9.3.2" && !is_9_3_2_activeSkillTriggered) {
        is_9_3_2_activeSkillTriggered = true;
        // Set before the base call below, so the voice is in place when the base handles the
        // skill.
        if (inGameHero) inGameHero->soundAssetBundleInfo_activeSkill_VO_List_sep_by_space = kActiveSkillVoice;
        if (tuto_UIController) tuto_UIController->hide9_3_heroSkillNode();
        HUD::enableBackKey = true;
        Tuto_ArrowHelper::hideBlackOrArrowPanel(nullptr);
        TrackingHelper::checkUserPlayProgress(ActionAddTrack::TrackType::User, 6);
        note("activeSkillLesson");
    }
    GameController::onActiveSkillTrigger(std::move(inGameHero), onActiveSkillTriggerDone());
}

engine::Routine Tuto_GameController::onActiveSkillTriggerDone() {
    return activeSkillDoneRoutine(engine::Ref<Tuto_GameController>(this));
}

// Follows the skill. It is handed over on every trigger and ends at once outside "9.3.2", so the
// caller need not test the phase.
engine::Routine Tuto_GameController::activeSkillDoneRoutine(engine::Ref<Tuto_GameController> self) {
    if (!self || tutoCurrentPhase() != "9.3.2") co_return;
    if (self->tuto_InputController)
        self->tuto_InputController->enableInput(InputController::EnableMode::Set_3D_2D, {false, true});
    if (self->tuto_UIController) {
        self->tuto_UIController->hideHudPanel();
        self->tuto_UIController->setSkipButtonShown(true);
    }
    self->note("dialog 9.3.5");
    engine::Routine dialog = waitDialog(self, "9.3.5");
    co_await std::move(dialog);
    if (!self) co_return;
    // Started as a routine of its own, with the handle kept in cinematic, so this one ends here
    // instead of waiting for the whole show.
    self->cinematic = self->startRoutine(self->transition_For_9_8());
}

// The tag is taken by value because a coroutine may outlive its caller's string; a reference could
// dangle after the first wait. Without a dialog handle it returns at once and the script goes on.
engine::Routine Tuto_GameController::waitDialog(engine::Ref<Tuto_GameController> self, std::string tag) {
    if (!self) co_return;
    engine::RoutineHandle dialog = Tuto_DialogHelper::WaitForDialog(self.get(), tag);
    if (dialog) co_await dialog;
}

// ---------------------------------------------------------------- the closing cinematic

void Tuto_GameController::shakeMainCamera(float seconds) {
    // Noted before the camera test, so the log reads the same with and without a camera. The shake
    // runs beside the caller, which sets its own wait.
    note("shake " + ObjectExtensions::ToString(Value(seconds)));
    engine::Camera* camera = engine::Camera::main();
    if (!camera) return;  // the null presenters have no main camera; the wait stays
    PresentationPace::play(
        tween::shakePosition(camera->transform(), seconds, engine::Vector3(2, 3, 0), 50, 130, false));
}

// A sortingOrder of 0 keeps the effect's own order. With pause set, the effect is not stopped here
// but remembered in _pausedEffect for the cinematic to pause later. An effect that fails to play
// is logged and does not stop the script.
void Tuto_GameController::playEffectOnUIRoot(const std::string& fxId, int sortingOrder, bool pause) {
    note("effect " + fxId);
    engine::Transform* root = tutoGameUIRoot();
    if (!root) return;  // no UI root under the null presenters
    FXLManager* fx = FXLManager::playGFX(fxId, root->gameObject(), engine::Layers::nameToLayer("UI"));
    if (!fx) {
        DebugHelper::LogError("Tuto_GameController: the effect \"" + fxId +
                              "\" could not be played; the cinematic goes on.");
        return;
    }
    if (sortingOrder != 0) fx->setSortingOrder(sortingOrder);
    if (pause) _pausedEffect = engine::Ref<FXLManager>(fx);
}

engine::Routine Tuto_GameController::transition_For_9_8() {
    return cinematicRoutine(engine::Ref<Tuto_GameController>(this));
}

// Plays the closing scene step by step. Apart from the two dialogs its waits add up to 5 x 0.5 +
// 3.0 + 1.5 + 0.8 = 7.8 s at normal pace. Shakes, effects and the model's descent run beside these
// waits, so changing a wait shifts what overlaps.
engine::Routine Tuto_GameController::cinematicRoutine(engine::Ref<Tuto_GameController> self) {
    if (!self) co_return;
    self->note("cinematic");
    {
        engine::Routine w = PresentationPace::wait(0.5f);
        co_await std::move(w);
    }
    if (!self) co_return;
    if (UIController* ui = self->uiController()) ui->cameraZoomTo(true, UIController::kZoomOutFactor, 0.2f);
    self->note("zoom 1.5 0.2");
    // Not awaited: the dice sink while the shakes and waits below go on.
    if (self->tuto_DiceController) self->startRoutine(self->tuto_DiceController->sinkAllDices());
    self->shakeMainCamera(0.5f);
    {
        engine::Routine w = PresentationPace::wait(0.5f);
        co_await std::move(w);
    }
    if (!self) co_return;
    self->shakeMainCamera(0.5f);
    {
        engine::Routine w = PresentationPace::wait(0.5f);
        co_await std::move(w);
    }
    if (!self) co_return;
    self->note("dialog 9.3.8");
    {
        engine::Routine d = waitDialog(self, "9.3.8");
        co_await std::move(d);
    }
    if (!self) co_return;
    // This shake lasts 3 s but the script waits only 0.5 s, so it still runs under the next effect
    // and sound and when the model appears 1 s later.
    self->shakeMainCamera(3.0f);
    {
        engine::Routine w = PresentationPace::wait(0.5f);
        co_await std::move(w);
    }
    if (!self) co_return;
    self->playEffectOnUIRoot("GFX0105", 0, false);
    SoundGManager::Play("#sfx_050");
    self->note("sound #sfx_050");
    {
        engine::Routine w = PresentationPace::wait(0.5f);
        co_await std::move(w);
    }
    if (!self) co_return;
    // The NPC comes down from above the board's centre.
    self->note("npc " + std::string(kNpcModel));
    engine::Transform* root = tutoGameUIRoot();
    // Needs both the loader and a UI root. If either is missing the model stays null and the scene
    // goes on with the same waits.
    engine::Transform* model =
        self->skeletonLoader && root ? self->skeletonLoader->Load(kNpcModel, root) : nullptr;
    if (model) {
        WidgetHelper::AddChild(root->gameObject(), model->gameObject(), engine::Layers::nameToLayer("Hero"));
        model->setLocalScale(engine::Vector3(1.5f, 1.5f, 1.5f));
        // The model hangs under the UI root but follows an anchor in the world, so moving the
        // anchor is what brings the model down.
        auto* follow = model->gameObject()->addComponent<gui::UIFollowTarget>();
        engine::GameObject* anchor = engine::GameObject::create("anchor");
        ZoneController* zones = ZoneController::GetInstance();
        const engine::Vector3 centre =
            zones ? zones->getZoneCentreWorldPosInGameCamera() : engine::Vector3(0, 0, 0);
        // Starts 20 units above the centre of the board, or above the origin without a zone
        // controller. The move down to y = 0.5 takes 2 s, within the 3 s wait that follows.
        anchor->transform()->setPosition(centre + engine::Vector3(0, 20, 0));
        follow->target = engine::Ref<engine::Transform>(anchor->transform());
        PresentationPace::play(tween::moveY(anchor->transform(), 0.5f, 2.0f));
    } else if (root && self->skeletonLoader) {
        // Logged only when root and loader were there and the load itself failed; a run without a
        // UI stays quiet.
        DebugHelper::LogError(std::string("Tuto_GameController: the model \"") + kNpcModel +
                              "\" could not be loaded; the cinematic goes on.");
    }
    {
        engine::Routine w = PresentationPace::wait(3.0f);
        co_await std::move(w);
    }
    if (!self) co_return;
    SoundGManager::Play("#sfx_1027");
    self->note("sound #sfx_1027");
    {
        engine::Routine w = PresentationPace::wait(1.5f);
        co_await std::move(w);
    }
    if (!self) co_return;
    self->shakeMainCamera(1.0f);
    self->playEffectOnUIRoot("GFX0110", 10000, true);
    {
        engine::Routine w = PresentationPace::wait(0.8f);
        co_await std::move(w);
    }
    if (!self) co_return;
    // Freezes the effect 0.8 s after its start and holds it through dialog "9.3.9". The Ref is
    // tested here and again on resuming, because the effect may not have been played or may be
    // gone.
    if (self->_pausedEffect) self->_pausedEffect->pauseFX();
    self->note("pause GFX0110");
    self->note("dialog 9.3.9");
    {
        engine::Routine d = waitDialog(self, "9.3.9");
        co_await std::move(d);
    }
    if (!self) co_return;
    if (self->_pausedEffect) self->_pausedEffect->playFX(FXLManager::PlayType::Default);
    self->note("resume GFX0110");
    // Ends every routine of the controller (this one at its next wait) before the way out.
    self->stopAllRoutines();
    // Has to come after the stop above, which would end this routine as well.
    self->startRoutine(self->leave_9_3_Tuto());
}

// ---------------------------------------------------------------- the way out

engine::Routine Tuto_GameController::leave_9_3_Tuto(std::string) {
    return leaveRoutine(engine::Ref<Tuto_GameController>(this));
}

// Ends the lesson whichever way it was reached: card, checkpoint, cells, won state. A checkpoint
// that is not sent or not answered delays this but does not prevent it.
engine::Routine Tuto_GameController::leaveRoutine(engine::Ref<Tuto_GameController> self) {
    if (!self) co_return;
    // Set before the first wait, so a win that comes while the card is showing finds it and does
    // not start a second way out.
    self->leaving_ = true;
    self->note("leave");
    if (self->tuto_UIController) self->tuto_UIController->setSkipButtonShown(false);
    TrackingHelper::checkUserPlayProgress(ActionAddTrack::TrackType::User, 8);
    Tuto_StartUpPopupController::open("9.8");
    self->note("card 9.8");
    // 4.5 s in all for the card, with the controller tested after each part.
    for (float s : {0.5f, 2.5f, 1.5f}) {
        engine::Routine w = PresentationPace::wait(s);
        co_await std::move(w);
        if (!self) co_return;
    }
    // Shown before the request, so it is already up during the wait for the reply and when the
    // cells are destroyed.
    Loading::Show();
    // The controller is passed along to receive the reply, which arrives in actionSuccess() and
    // sets _updateTutoStepDone.
    auto request = TutorialProgress::saveCheckpoint(Tuto_Data::Finished_DEMO, std::string("4.1"), self);
    self->note(request ? "checkpoint sent" : "checkpoint not sent");
    // The reply's wait is game time: at most 3.1 s, whatever the pace.
    for (int poll = 0; poll < kCheckpointPolls && !self->_updateTutoStepDone; ++poll) {
        co_await engine::WaitForSeconds(kCheckpointPoll);
        if (!self) co_return;
    }
    self->note(self->_updateTutoStepDone ? "checkpoint answered" : "checkpoint wait ended");
    if (ZoneController* zones = ZoneController::GetInstance()) zones->destroyAllGrids();
    self->note("cells destroyed");
    {
        engine::Routine w = PresentationPace::wait(1.5f);
        co_await std::move(w);
    }
    if (!self) co_return;
    self->note("win");
    self->setGameState(std::make_shared<GameWin_GameState>());
}

// Matches whole tags, so "1.3.2" is not included although "1.3" is. "1.3.4" and "1.4.0" belong
// here because the board stores them itself when it lays the lessons "1.3.1" and "1.4".
bool Tuto_GameController::isFirstBattlePhase(const std::string& phase) {
    static const char* const kPhases[] = {"1.3", "1.3.1", "1.3.4", "1.4", "1.4.0", "1.4.1", "1.5", "9.3.2"};
    return std::find(std::begin(kPhases), std::end(kPhases), phase) != std::end(kPhases);
}

namespace {
// Gives leaveOnWin() a routine to return when there is nothing left to run.
engine::Routine tutoNothingToDo() { co_return; }
}  // namespace

// Returns the routine for the caller to run and does not start it.
engine::Routine Tuto_GameController::leaveOnWin() {
    if (leaving_) {
        note("won during the way out");
        return tutoNothingToDo();  // the way out already runs; its end loads the map
    }
    note("won before the way out");
    // Stops a cinematic that may still be running, which would otherwise reach its own end and
    // start a second way out.
    stopAllRoutines();
    Tuto_ArrowHelper::hideArrow();
    if (auto* queue = PopupQueueController::GetInstance()) queue->Clear();
    return leave_9_3_Tuto();
}

// Other actions are only logged. A tutorial step reply lets leaveRoutine() go on before its polls
// run out.
void Tuto_GameController::actionSuccess(ActionBase& action) {
    DebugHelper::Log("actionSuccess");
    if (action.actionName() == ActionName::ACTION_UPDATE_TUTORIAL_STEP) {
        _updateTutoStepDone = true;
        note("actionSuccess");
    }
}

// ---------------------------------------------------------------- skip

void Tuto_GameController::onSkipBtnClick() {
    // Comes first, so that no dialog or cinematic step goes on during the clean-up; the way out is
    // started at the very end, out of reach of this stop.
    stopAllRoutines();
    Tuto_ArrowHelper::hideArrow();
    if (auto* queue = PopupQueueController::GetInstance()) queue->Clear();
    if (auto* sound = SoundGManager::GetInstance()) sound->UpdateVolume(0, 1);
    TrackingHelper::checkUserPlayProgress(ActionAddTrack::TrackType::User, 7);
    // A held die is let go and the board emptied, as the board and the input do on a skip.
    if (tuto_InputController) {
        // The input has its own routines, which the controller's stop does not reach. The held die
        // is released before resetAllDices() returns the dice to the pool; in the other order the
        // input would still hold a die that has left the board.
        tuto_InputController->stopAllRoutines();
        tuto_InputController->stopTouchingDice();
    }
    if (tuto_DiceController) tuto_DiceController->resetAllDices();
    note("skip");
    startRoutine(leave_9_3_Tuto());
}

// ---------------------------------------------------------------- the enemy selection and pan

void Tuto_GameController::onSelectEnemySuccess() {
    Tuto_ArrowHelper::hideArrow();
    // Runs beside the rest: input, panel, finger and phase below are set at once, without waiting
    // for the dialog to close.
    startRoutine(onSelectEnemySuccessDialog());
    if (tuto_InputController)
        tuto_InputController->enableInput(InputController::EnableMode::Set_3D_2D, {true, true});
    Tuto_ArrowHelper::showBlackOrArrowPanel("362", true, true);
    tutoGameFinger(this, -432, -582, "362_8.0");
    // From here the lesson's move check uses "362_8.01", which wants Wood on (2,3) and Fire on
    // (1,3).
    TutorialProgress::setPhase("362_8.01");
    note("enemySelected");
}

engine::Routine Tuto_GameController::onSelectEnemySuccessDialog() {
    return selectEnemyDialogRoutine(engine::Ref<Tuto_GameController>(this));
}

// Needs no test of the controller after the wait, because nothing follows that uses it.
engine::Routine Tuto_GameController::selectEnemyDialogRoutine(engine::Ref<Tuto_GameController> self) {
    engine::Routine d = waitDialog(self, "362_8");
    co_await std::move(d);
}

engine::Routine Tuto_GameController::onPanEnemyCameraBtnClick() {
    return panRoutine(engine::Ref<Tuto_GameController>(this));
}

// The enemies move only in phase "362_8". In other phases the button just clears the arrow and
// panel and marks the camera move as done.
engine::Routine Tuto_GameController::panRoutine(engine::Ref<Tuto_GameController> self) {
    if (!self) co_return;
    Tuto_ArrowHelper::hideArrow();
    Tuto_ArrowHelper::hideBlackOrArrowPanel(nullptr);
    if (tutoCurrentPhase() == "362_8") {
        // The whole group goes down before the one enemy is raised; the other way round it would
        // be lowered again with the rest.
        if (CharacterController* characters = self->characterController())
            characters->moveAllEnemiesLayerDown();
        if (self->tuto_CharacterController) self->tuto_CharacterController->moveEnemyUp_P_4();
        tutoGameFinger(self.get(), -87, 222, "onPanEnemyCameraBtnClick");
    }
    self->isCameraMoveDone = true;
    // Makes the routine last until the next frame even when there was nothing to move; the flag is
    // already set by then.
    co_await engine::NextFrame();
}
