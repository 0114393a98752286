/*
 * Runs the lesson script inside the battle's states. The state classes call their base with a
 * routine or hook of their own, and the script acts in that opening. The stored phase tag drives
 * it: the turn start picks zone, cells, dialogs and finger by the tag, and the turn end judges the
 * move by it and stores the next tag or begins a retry. Tip popups are waited for through a flag
 * that the close handler or a deadline lowers. Routines hold Refs and test them again after a
 * wait, because the scene may have gone meanwhile.
 */
#include "tutorial/battle/Tuto_GameStates.h"

#include <algorithm>
#include <utility>

#include "battle/BattleFlow.h"
#include "battle/RoundCounters.h"
#include "battle/GameController.h"
#include "battle/InGameAttackData.h"
#include "battle/InGameData.h"
#include "battle/InGame_Enemy.h"
#include "battle/InGame_Hero.h"
#include "battle/cutscene/FXLManager.h"
#include "battle/skills/InGameGlobalSkillEffectData.h"
#include "battle/view/HUD.h"
#include "battle/view/PresentationPace.h"
#include "battle/view/UIController.h"
#include "board/DiceController.h"
#include "board/DiceHelper.h"
#include "board/Grid.h"
#include "board/InputController.h"
#include "board/ZoneController.h"
#include "foundation/DebugHelper.h"
#include "foundation/ObjectExtensions.h"
#include "foundation/PoolHelper.h"
#include "foundation/QB_Setting.h"
#include "net/ActionAddTrack.h"
#include "platform/engine/Collider.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/gui/UIRoot.h"
#include "shell/TipsPopupController.h"
#include "shell/TrackingHelper.h"
#include "tutorial/Tuto_ArrowHelper.h"
#include "tutorial/Tuto_Data.h"
#include "tutorial/Tuto_DialogHelper.h"
#include "tutorial/TutorialProgress.h"
#include "tutorial/battle/Tuto_CharacterController.h"
#include "tutorial/battle/Tuto_DiceController.h"
#include "tutorial/battle/Tuto_GameController.h"
#include "tutorial/battle/Tuto_InputController.h"
#include "tutorial/battle/Tuto_UIController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"
#include "ui/SoundGManager.h"

namespace {

using TutoStatesMode = InputController::EnableMode;

// The registered scene controller wins; the argument is the fallback when there is none.
GameController& tutoStatesScene(GameController& controller) {
    GameController* scene = GameController::GetInstance();
    return scene ? *scene : controller;
}

void tutoStatesInput(GameController& controller, TutoStatesMode mode, std::vector<bool> flags) {
    if (InputController* input = controller.inputController()) input->enableInput(mode, flags);
}

void tutoStatesTrack(int step) { TrackingHelper::checkUserPlayProgress(ActionAddTrack::TrackType::User, step); }

// Notes are kept by the scripted controller alone; under a plain one they are dropped.
void tutoStatesNote(GameController& controller, const std::string& what) {
    if (auto* tuto = dynamic_cast<Tuto_GameController*>(&controller)) tuto->record(what);
}

// Shows the dialog of the tag on the controller and ends when it has been read.
engine::Routine tutoStatesDialog(engine::Ref<GameController> controller, std::string tag) {
    // Both parameters are taken by value, so the coroutine frame keeps its own copies while it is
    // suspended.
    if (!controller) co_return;
    tutoStatesNote(*controller, "dialog " + tag);
    engine::RoutineHandle dialog = Tuto_DialogHelper::WaitForDialog(controller.get(), tag);
    if (dialog) co_await dialog;
}

// Null when the scene has no UI root, so the arrow helper is then given a null parent.
engine::Transform* tutoStatesUIRoot() {
    gui::UIRoot* root = gui::UIRoot::first();
    return root ? root->transform() : nullptr;
}

void tutoStatesFinger(GameController& controller, const std::string& tag, float x, float y, bool rotated) {
    Tuto_ArrowHelper::showArrow(&controller, tutoStatesUIRoot(), engine::Vector3(x, y, 0), tag, rotated);
    tutoStatesNote(controller, "finger " + tag + " (" + ObjectExtensions::ToString(Value(x)) + ", " +
                                   ObjectExtensions::ToString(Value(y)) + ")" + (rotated ? " rotated" : ""));
}

void tutoStatesPanel(GameController& controller, const std::string& tag) {
    Tuto_ArrowHelper::showBlackOrArrowPanel(tag, true, true);
    tutoStatesNote(controller, "panel " + tag);
}

// The new tag replaces the old one at once, so code that still needs the old tag has to copy it
// before this call.
void tutoStatesSetPhase(GameController& controller, const std::string& phase) {
    TutorialProgress::setPhase(phase);
    tutoStatesNote(controller, "phase " + phase);
}

// A substring match, so "362_8.01" counts as a stage phase through its "362", while "1.4" and
// "9.3.2" do not.
bool tutoStatesIsStagePhase(const std::string& phase) {
    for (const char* map : {"362", "363", "364", "365"})
        if (phase.find(map) != std::string::npos) return true;
    return false;
}

// Unreadable progress counts as 0, no step finished, and sceneForMask turns 0 into
// "Tuto_MapScene".
int32_t tutoStatesMask() {
    auto tuto = TutorialProgress::read();
    return tuto ? tuto->tutor_step : 0;
}

}  // namespace

// Gives null when the scene runs a plain controller, so callers have to test the result.
Tuto_GameController* tutoSceneController(GameController& controller) {
    return dynamic_cast<Tuto_GameController*>(&tutoStatesScene(controller));
}

// ---------------------------------------------------------------- the tip wait

TipsPopupController* TutoTipWait::open(const PopupCallBackRef& answerer, int tipId, const std::string& who) {
    // A null result means that no tip is on the screen. The callers then lower their flag instead
    // of waiting for a close that cannot come.
    if (!PopupGManager::ENABLE_POPUP || !PopupGManager::GetInstance()) {
        DebugHelper::LogError(who + ": popups are off, so tip " + std::to_string(tipId) +
                              " is not shown and the script does not wait for it.");
        return nullptr;
    }
    auto* popup = PopupGManager::Create<TipsPopupController>("TipsPopup");
    if (!popup) {
        DebugHelper::LogError(who + ": the tips popup could not be made (no \"TipsPopup\" template); tip " +
                              std::to_string(tipId) + " is skipped and the script does not wait for it.");
        return nullptr;
    }
    // The answerer and the single tip are set before the popup is shown, so it appears with its
    // content and with someone to answer its button.
    popup->popupCallBack = answerer;
    popup->showSpecifiedTipsIdList = std::vector<int>{tipId};
    popup->showTipsCount = 1;
    popup->isTipsRandom = false;
    PopupGManager::ShowPopUp(popup, true);
    // Showing can fail without a return value, so the popup's own state is asked, and one that did
    // not come up is given back instead of being left behind.
    if (!popup->isActive()) {
        DebugHelper::LogError(who + ": tip " + std::to_string(tipId) +
                              " could not be shown; the script does not wait for it.");
        PopupGManager::DespawnPopup(popup);
        return nullptr;
    }
    return popup;
}

engine::Routine TutoTipWait::wait(std::function<bool()> showing, std::function<void()> stop,
                                  engine::Ref<TipsPopupController> popup, std::string who) {
    // Game time: a tip the player never closes must not hold the battle for ever.
    const double deadline = engine::Time::time() + QB_Setting::inGameDialogMaxShowDuration;
    // The wait ends on whichever comes first, the lowered flag or the deadline.
    auto shown = engine::WaitUntil([showing, deadline] { return !showing() || engine::Time::time() >= deadline; });
    co_await shown;
    // The flag is asked before the time, so a tip closed just at the deadline counts as closed and
    // logs no error.
    if (!showing()) co_return;
    DebugHelper::LogError(who + ": the tip was not closed within " +
                          ObjectExtensions::ToString(Value(QB_Setting::inGameDialogMaxShowDuration)) +
                          " s; it is closed and the script goes on.");
    if (popup) {
        // The handler goes first; otherwise closing could run it, and it would despawn the popup
        // that is despawned below.
        popup->onPopupDidClose = nullptr;
        if (popup->isShown()) PopupGManager::ClosePopUp(popup.get(), false);
        // Read from the Ref after the close, so a popup that went away while closing is not
        // despawned.
        TipsPopupController* p = popup.get();
        if (p) PopupGManager::DespawnPopup(p);
    }
    // Lowers the owner's flag even when the popup is already gone.
    stop();
}

void TutoTipWait::onClose(TipsPopupController* popup, std::function<void()> onClosed) {
    if (!popup) return;
    if (popup->getPopStatus() == PopupState::INACTIVE) {
        onClosed();  // the close has already ended: nothing would call the handler
        return;
    }
    popup->onPopupDidClose = std::move(onClosed);
}

// ---------------------------------------------------------------- start

int Tuto_StartGame_GameState::funnelStepFor(const std::string& phase) {
    // Whole tags are compared: "362_13" gives 16, while "362_8.2" gives 0, which beforeRoutine
    // takes as nothing to report.
    if (phase == "362_8") return 15;
    if (phase == "362_13") return 16;
    if (phase == "363_8") return 21;
    if (phase == "363_13") return 22;
    return 0;
}

// The two routines passed in are unnamed and dropped; the tutorial's own take their places around
// the first dice.
engine::Routine Tuto_StartGame_GameState::startGame(GameController& controller, engine::Routine,
                                                    engine::Routine) {
    return StartGame_GameState::startGame(controller, beforeIntialDicesSpawn(controller),
                                          afterIntialDicesSpawn(controller));
}

// The routine gets a shared pointer to this state as a parameter, which keeps the state alive
// while the routine is suspended.
engine::Routine Tuto_StartGame_GameState::beforeIntialDicesSpawn(GameController& controller) {
    return beforeRoutine(selfAs<Tuto_StartGame_GameState>(), engine::Ref<GameController>(&controller));
}

engine::Routine Tuto_StartGame_GameState::afterIntialDicesSpawn(GameController& controller) {
    return afterRoutine(selfAs<Tuto_StartGame_GameState>(), engine::Ref<GameController>(&controller));
}

engine::Routine Tuto_StartGame_GameState::beforeRoutine(std::shared_ptr<Tuto_StartGame_GameState>,
                                                        engine::Ref<GameController> controller) {
    if (!controller) co_return;
    tutoStatesNote(*controller, "start: before the first dice");
    if (const int step = funnelStepFor(tutoCurrentPhase()); step != 0) {
        tutoStatesTrack(step);
        tutoStatesNote(*controller, "funnel " + std::to_string(step));
    }
    co_return;
}

engine::Routine Tuto_StartGame_GameState::afterRoutine(std::shared_ptr<Tuto_StartGame_GameState> self,
                                                       engine::Ref<GameController> controller) {
    if (!controller) co_return;
    // One copy of the tag serves the whole chain below, so a change during a dialog cannot switch
    // branches.
    const std::string phase = tutoCurrentPhase();
    tutoStatesNote(*controller, "start: after the first dice");
    // The cells take touches through their detector child; the body's own collider (when the
    // tile has one) would catch the board's rays first.
    if (ZoneController* zones = BattleFlow::existingZone())
        for (const auto& [key, grid] : zones->__Tuto__grids()) {
            // Only the collider on the body's own object is switched off; the detector child keeps
            // its own, which setTouchableGrids turns on and off with the child.
            if (!grid || !grid->gridBody) continue;
            if (auto* collider = grid->gridBody->gameObject()->getComponent<engine::Collider>())
                collider->setEnabled(false);
        }
    if (phase == "1.3") {
        tutoStatesInput(*controller, TutoStatesMode::Set_2D_Only, {true});
        tutoStatesNote(*controller, "ui on");
        engine::Routine d = tutoStatesDialog(controller, "1.3");
        co_await d;
    } else if (phase == "362_8") {
        // Dialog tags are separate from phase tags: phase "362_8" shows dialog "362_13", and phase
        // "362_13" shows "364_2".
        engine::Routine d = tutoStatesDialog(controller, "362_13");
        co_await d;
    } else if (phase == "362_13" && controller->inGameData && !controller->inGameData->isChestOpened) {
        {
            // This branch needs a chest that is still closed; with an opened one no branch matches
            // and the battle goes on without dialog or tip.
            engine::Routine d = tutoStatesDialog(controller, "364_2");
            co_await d;
        }
        if (!controller) co_return;
        // Raised before the popup opens, so a close that comes early lowers it and is not
        // overwritten afterwards.
        self->_showingTips = true;
        tutoStatesInput(*controller, TutoStatesMode::Set_2D_Only, {true});
        tutoStatesNote(*controller, "tip " + std::to_string(kChestTipId));
        if (self->showTips(kChestTipId)) {
            // The callbacks hold the state weakly. If it is gone, the first one reports that
            // nothing is showing and the wait ends.
            std::weak_ptr<Tuto_StartGame_GameState> weak = self;
            engine::Routine w = TutoTipWait::wait(
                [weak] {
                    auto s = weak.lock();
                    return s && s->_showingTips;
                },
                [weak] {
                    if (auto s = weak.lock()) s->_showingTips = false;
                },
                self->_tipsPopup, "Tuto_StartGame_GameState");
            co_await w;
        } else {
            self->_showingTips = false;
        }
        if (!controller) co_return;
        // The closing dialog follows whether the tip was read, ran into the deadline or could not
        // be shown.
        engine::Routine d = tutoStatesDialog(controller, "364_2.1");
        co_await d;
    }
}

// Keeps a Ref to the popup, because the wait needs it to close the tip at the deadline.
bool Tuto_StartGame_GameState::showTips(int tipsId) {
    _tipsPopup = engine::Ref<TipsPopupController>(TutoTipWait::open(
        PopupCallBackRef(selfAs<Tuto_StartGame_GameState>()), tipsId, "Tuto_StartGame_GameState"));
    return static_cast<bool>(_tipsPopup);
}

// The click does not end the wait by itself: the flag drops once the popup has finished closing.
// Popups of another class are ignored.
void Tuto_StartGame_GameState::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton) {
    auto* tips = dynamic_cast<TipsPopupController*>(popupController);
    if (!tips) return;
    std::weak_ptr<Tuto_StartGame_GameState> weak = weakAs<Tuto_StartGame_GameState>();
    engine::Ref<TipsPopupController> ref(tips);
    TutoTipWait::onClose(tips, [weak, ref]() mutable {
        // The popup goes back even when the state no longer exists; the rest needs the state.
        if (ref) PopupGManager::DespawnPopup(ref);
        auto self = weak.lock();
        if (!self) return;
        self->_showingTips = false;
        if (GameController* c = GameController::GetInstance()) {
            // Both flags are false here, for neither board nor UI. The turn start uses {false,
            // true} for the UI alone and {true, true} for both.
            tutoStatesInput(*c, TutoStatesMode::Set_3D_2D, {false, false});
            tutoStatesNote(*c, "input off");
        }
    });
}

// ---------------------------------------------------------------- win

std::string Tuto_GameWin_GameState::sceneForMask(int32_t mask) {
    // The order of the tests decides. Mask 0 is at most 2 and has no bit set, so it gives
    // "Tuto_MapScene". Mask 2 is settled by the first two lines, so the stage battle bit is not
    // asked for it. For a mask above 2 that bit alone decides between "Tuto_GameScene" and
    // "GameScene".
    if (mask <= 2 && (mask & Tuto_Data::Finished_BATTLE) == 0) return "Tuto_MapScene";
    if (mask == 2) return "GameScene";
    if ((mask & Tuto_Data::Finished_STAGE_BATTLE) == 0) return "Tuto_GameScene";
    return "GameScene";
}

engine::Routine Tuto_GameWin_GameState::gameWin(engine::Ref<GameController> ctrl) {
    if (ctrl) tutoStatesNote(*ctrl, "win");
    const std::string phase = tutoCurrentPhase();
    if (phase == "4.1") return real_loadTutoMapScene(true);
    // The first battle's game is canned: its end is the way out, never the base's game end.
    if (Tuto_GameController::isFirstBattlePhase(phase))
        if (auto* scripted = dynamic_cast<Tuto_GameController*>(ctrl.get())) return scripted->leaveOnWin();
    // Taken by the later phases, and also by a first-battle phase whose controller is not the
    // scripted one.
    return GameWin_GameState::gameWin(std::move(ctrl));
}

// Both arguments are ignored: the target comes from the stored progress and the background is
// opaque.
engine::Routine Tuto_GameWin_GameState::loadMapScene(bool, IntVector2) {
    auto self = weakAs<Tuto_GameWin_GameState>().lock();  // kept while the routine runs
    if (tutoCurrentPhase() == "362_8.2") {
        // Without a scene controller just the dialog is left out; the load below still runs.
        if (GameController* scene = GameController::GetInstance()) {
            engine::Routine d = tutoStatesDialog(engine::Ref<GameController>(scene), "362_8.3");
            co_await d;
        }
    }
    engine::Routine load = real_loadTutoMapScene(true);
    co_await load;
}

engine::Routine Tuto_GameWin_GameState::real_loadTutoMapScene(bool opaqueBG) {
    auto self = weakAs<Tuto_GameWin_GameState>().lock();
    // Chosen when the routine runs, so progress stored during the dialog before it is taken into
    // account.
    const std::string scene = sceneForMask(tutoStatesMask());
    if (GameController* c = GameController::GetInstance()) tutoStatesNote(*c, "load " + scene);
    // The grids are reset in the callback given to the loader, not here. It looks the zone up when
    // it runs, since there may be none by then.
    Loading::LoadScene(scene, opaqueBG, true, true, [] {
        if (ZoneController* zones = BattleFlow::existingZone()) zones->resetAllGrids();
    });
    co_return;
}

// ---------------------------------------------------------------- loss

engine::Routine Tuto_GameLose_GameState::gameLose(engine::Ref<GameController> ctrl) {
    auto self = weakAs<Tuto_GameLose_GameState>().lock();  // kept while the routine runs
    if (!ctrl) co_return;
    tutoStatesNote(*ctrl, "loss");
    UIController* ui = ctrl->uiController();
    if (ui) ui->setColorLayerEnabled(true, true, kColorLayerFade);
    // Lasts as long as the fade, so the defeat effect starts once the layer has reached its full
    // colour.
    co_await engine::WaitForSeconds(kColorLayerFade);
    if (!ctrl) co_return;
    // Fetched again after the wait, because the raw pointer from before it may no longer be valid.
    ui = ctrl->uiController();
    engine::GameObject* fxParent = ui && ui->fixPosFxPanel ? ui->fixPosFxPanel->gameObject() : nullptr;
    FXLManager* fx = FXLManager::playGFX(kDefeatFx, fxParent, -1);
    SoundGManager::Play(kDefeatSound);
    _gameoverFX = engine::Ref<FXLManager>(fx);
    tutoStatesNote(*ctrl, std::string("effect ") + kDefeatFx);
    // Without an effect the wait is zero seconds, and the script goes on to the dialog.
    co_await engine::WaitForSeconds(fx ? fx->duration() : 0.0f);
    if (!ctrl) co_return;
    {
        engine::Routine d = tutoStatesDialog(ctrl, "game_over");
        co_await d;
    }
    if (!ctrl) co_return;
    // The scripted battle cannot be lost: the team is healed and the battle goes on.
    std::shared_ptr<InGameData> run = ctrl->inGameData;
    std::shared_ptr<InGame_Hero> leader = run ? run->leaderHero() : nullptr;
    // updateCurrentHp takes a change, not a new value. A leader with a maximum of 10 who stands at
    // 0 gets +10 and is full again. Without a leader the heal is 0.
    const int32_t heal = leader ? leader->maxHp() : 0;
    if (leader) leader->updateCurrentHp(heal);
    tutoStatesNote(*ctrl, "healed " + std::to_string(leader ? leader->currentHp() : 0));
    ui = ctrl->uiController();
    if (ui) {
        // The bar fills in a routine of its own while the layer fades out; neither is waited for.
        ctrl->startRoutine(ui->updateHpBar(heal));
        ui->setColorLayerEnabled(false, true, kColorLayerFade);
    }
    if (_gameoverFX) {
        // The effect returns to its pool, and the Ref is emptied so that this state does not keep
        // hold of a pooled object.
        PoolHelper::QuickDespawn(PoolHelper::PoolType::FX, _gameoverFX->transform());
        _gameoverFX = engine::Ref<FXLManager>();
    }
    if (DiceController* dice = DiceController::GetInstance()) {
        // Waited for, so the state is left only when the dice have been reset.
        engine::RoutineHandle reset = ctrl->startRoutine(dice->activeSkill_resetAllDices());
        if (reset) co_await reset;
    }
    if (!ctrl) co_return;
    tutoStatesNote(*ctrl, "board reset");
    leaveState(*ctrl);
}

// ---------------------------------------------------------------- attacks and round end

engine::Routine Tuto_HeroAttack_GameState::heroesAttackPeriod(engine::Ref<GameController> ctrl, AttackMapHook) {
    // The base works out the attacks and then calls this hook on them, in place of the hook the
    // caller passed.
    return HeroAttack_GameState::heroesAttackPeriod(ctrl, &Tuto_HeroAttack_GameState::afterCalculation);
}

// Redirects each hero's first computed hit to the living enemy in the hero's own position. The
// hit's detail is moved to the new key and the booked damage goes with it, so the map and the
// enemies' HP stay in step. Stage phases keep the computed targets.
HeroAttack_GameState::AttackDataDict Tuto_HeroAttack_GameState::afterCalculation(AttackDataDict attackData) {
    if (tutoStatesIsStagePhase(tutoCurrentPhase())) return attackData;
    GameController* scene = GameController::GetInstance();
    std::shared_ptr<InGameData> run = scene ? scene->inGameData : nullptr;
    if (!run) return attackData;
    const std::vector<std::shared_ptr<InGame_Enemy>> alive = run->allAlivesInGameEnemyList();
    std::string kept;
    for (auto& [attacker, data] : attackData) {
        if (!attacker || !data || !data->attackDetailDict || data->attackDetailDict->empty()) continue;
        auto& details = *data->attackDetailDict;
        // These are copies of the shared pointers, because the erase below destroys the entry they
        // come from. Just this first entry is moved; any further targets stay as they are.
        const std::shared_ptr<InGame_Character> first = details.begin()->first;
        const std::shared_ptr<InGameAttackData::AttackDetail> detail = details.begin()->second;
        std::shared_ptr<InGame_Enemy> own;
        for (const auto& e : alive)
            if (e && e->general_pos() == attacker->general_pos()) {
                own = e;
                break;
            }
        // Compared by identity, after a cast to the common base type.
        if (own && std::static_pointer_cast<InGame_Character>(own) == first) continue;  // already there
        if (!own || details.contains(own)) {
            // No enemy of its own to hit, or that enemy is hit already: the computed target
            // stays, and no detail goes under a missing key.
            kept += (kept.empty() ? "" : ", ") + std::to_string(static_cast<int>(attacker->general_pos()));
            continue;
        }
        // The old key goes and the same detail object is stored under the new one, so its attack
        // value is unchanged.
        details.erase(first);
        details[own] = detail;
        // The damage was booked on the computed target: it moves with the detail.
        if (first && detail) {
            // Gives the first target its HP back before the new one is charged. With an attack of
            // 6, a target booked down from 10 to 4 returns to 10.
            first->updateCurrentHp(detail->attackValue);
            // Read before the damage is booked, since the flags describe the enemy as the hit
            // finds it. An attack of 6 on 5 HP is deadly; on 0 HP it is not, but it counts as
            // coming after the deadly one.
            const int32_t hp = own->currentHp();
            detail->isDeadlyAtk = hp > 0 && detail->attackValue >= hp;
            detail->afterDeadlyAtk = hp <= 0;
            own->updateCurrentHp(-detail->attackValue);
        }
    }
    if (!kept.empty())
        DebugHelper::LogWarning("Tuto_HeroAttack_GameState: turn " + std::to_string(run->currentTurn) +
                                ": the heroes in position " + kept +
                                " keep their computed targets (no living enemy of their own position, or it "
                                "is among their targets already).");
    return attackData;
}

// The hook and routine maker of the caller are dropped for the tutorial's own. The lambda copies
// the Ref, so the routine it makes later can still test the controller.
engine::Routine Tuto_EnemyAttack_GameState::enemiesAttackPeriod(engine::Ref<GameController> ctrl, AttackMapHook,
                                                                RoutineMaker) {
    engine::Ref<GameController> c = ctrl;
    return EnemyAttack_GameState::enemiesAttackPeriod(ctrl, &Tuto_EnemyAttack_GameState::afterCalculation,
                                                      [c] { return afterCalculationRoutine(c); });
}

engine::Routine Tuto_EnemyAttack_GameState::afterCalculationRoutine(engine::Ref<GameController> ctrl) {
    // Phase "1.5" is what a right move of the "1.4" lesson stores. After the enemies' attack has
    // been worked out, its dialog leads on to "9.3.2", the tag of the skill lesson at the turn
    // start.
    if (!ctrl || tutoCurrentPhase() != "1.5") co_return;
    engine::Ref<GameController> scene(&tutoStatesScene(*ctrl));
    {
        engine::Routine d = tutoStatesDialog(scene, "1.5.1");
        co_await d;
    }
    // The controller may have gone while the dialog was open, so it is tested before the phase is
    // stored.
    if (!ctrl) co_return;
    tutoStatesSetPhase(*ctrl, "9.3.2");
}

engine::Routine Tuto_RoundEnd_GameState::roundEnded(GameController& controller, engine::Routine) {
    return RoundEnd_GameState::roundEnded(controller, beforeRoundEnded(engine::Ref<GameController>(&controller)));
}

// Ends at once; roundEnded passes it to fill the place of the step the base takes.
engine::Routine Tuto_RoundEnd_GameState::beforeRoundEnded(engine::Ref<GameController>) { co_return; }

// ---------------------------------------------------------------- turn start

engine::Routine Tuto_TurnStart_GameState::turnStart(GameController& controller, engine::Routine) {
    // The lesson script fills the base's slot for extra work, and its routine holds a shared
    // pointer to this state.
    return TurnStart_GameState::turnStart(
        controller, afterTurnStart(selfAs<Tuto_TurnStart_GameState>(), engine::Ref<GameController>(&controller)));
}

// With reset set the keys are ignored and the cells of the board's active zone are on. Otherwise
// just the listed cells are on, and a null list turns off every cell that has a detector.
void Tuto_TurnStart_GameState::setTouchableGrids(const std::vector<std::string>* keys, bool reset) {
    ZoneController* zones = BattleFlow::existingZone();
    if (!zones) return;
    DiceController* board = DiceController::GetInstance();
    const IntRect zone = board ? board->activeZone_readyonly() : IntRect();
    for (const auto& [key, grid] : zones->__Tuto__grids()) {
        if (!grid || !grid->hitDetector) continue;
        bool on = false;
        if (reset)
            on = zone.Contains(grid->coordinate());
        else
            on = keys && std::find(keys->begin(), keys->end(), key) != keys->end();
        // Switches the detector child, which is what takes the touches, and leaves the tile itself
        // visible.
        grid->hitDetector->gameObject()->setActive(on);
    }
}

// Two whole tags and any tag containing "364". For these inputStart leaves the highlights and the
// matching help as they are.
bool Tuto_TurnStart_GameState::keepsHighlights(const std::string& phase) {
    return phase == "1.3" || phase == "363_13" || phase.find("364") != std::string::npos;
}

bool Tuto_TurnStart_GameState::showTips(int tipsId) {
    _tipsPopup = engine::Ref<TipsPopupController>(TutoTipWait::open(
        PopupCallBackRef(selfAs<Tuto_TurnStart_GameState>()), tipsId, "Tuto_TurnStart_GameState"));
    return static_cast<bool>(_tipsPopup);
}

// Shows one tip and ends when it is closed, when its time is up or when it cannot be opened, so a
// lesson can line up several. The shared pointer keeps the state alive meanwhile.
engine::Routine Tuto_TurnStart_GameState::tipWait(std::shared_ptr<Tuto_TurnStart_GameState> self, int tipId) {
    GameController* c = self->_gameController.get();
    if (!c) co_return;
    self->_showingTips = true;
    tutoStatesInput(*c, TutoStatesMode::Set_2D_Only, {true});
    tutoStatesNote(*c, "tip " + std::to_string(tipId));
    // No popup means nothing will lower the flag, so it is lowered here and the lesson continues
    // at once.
    if (!self->showTips(tipId)) {
        self->_showingTips = false;
        co_return;
    }
    std::weak_ptr<Tuto_TurnStart_GameState> weak = self;
    engine::Routine w = TutoTipWait::wait(
        [weak] {
            auto s = weak.lock();
            return s && s->_showingTips;
        },
        [weak] {
            if (auto s = weak.lock()) s->_showingTips = false;
        },
        self->_tipsPopup, "Tuto_TurnStart_GameState");
    co_await w;
}

// Works like the start state's handler but leaves the input alone, because afterTurnStart sets it
// after its last tip.
void Tuto_TurnStart_GameState::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton) {
    auto* tips = dynamic_cast<TipsPopupController*>(popupController);
    if (!tips) return;
    std::weak_ptr<Tuto_TurnStart_GameState> weak = weakAs<Tuto_TurnStart_GameState>();
    engine::Ref<TipsPopupController> ref(tips);
    TutoTipWait::onClose(tips, [weak, ref]() mutable {
        if (ref) PopupGManager::DespawnPopup(ref);
        if (auto self = weak.lock()) self->_showingTips = false;
    });
}

engine::Routine Tuto_TurnStart_GameState::afterTurnStart(std::shared_ptr<Tuto_TurnStart_GameState> self,
                                                         engine::Ref<GameController> controller) {
    if (!controller) co_return;
    // The tag as the turn began: later steps compare it even after a step stored another.
    const std::string phase = tutoCurrentPhase();
    // Begins with the whole active zone, so the cells picked for an earlier lesson do not carry
    // over; the branches below narrow it again. It comes before the controller test, so it applies
    // to a plain controller too.
    setTouchableGrids(nullptr, true);
    Tuto_GameController* tuto = tutoSceneController(*controller);
    if (!tuto) {
        DebugHelper::LogError("Tuto_TurnStart_GameState: the scene's controller is not the scripted one; "
                              "the lesson script of \"" + phase + "\" does not run.");
        co_return;
    }
    // This reference and the lambdas that use it are for steps before the first wait of a branch.
    // After a wait the branches go through the Ref, which they have tested again.
    GameController& c = *controller;
    tutoStatesNote(c, "turn " + phase);
    Tuto_DiceController* board = tuto->tuto_DiceController.get();
    // Sets the zone of the tag; the turn end lifts it by calling setActiveZone with false.
    auto zone = [&](const std::string& tag) {
        if (board) board->setActiveZone(true, tag);
        tutoStatesNote(c, "zone " + tag);
    };
    auto cells = [&](std::vector<std::string> keys) {
        setTouchableGrids(&keys, false);
        std::string text;
        for (const auto& k : keys) text += (text.empty() ? "" : " ") + k;
        tutoStatesNote(c, "cells " + text);
    };
    auto input = [&](TutoStatesMode mode, std::vector<bool> flags, const char* what) {
        tutoStatesInput(c, mode, std::move(flags));
        tutoStatesNote(c, what);
    };
    auto track = [&](int step) {
        tutoStatesTrack(step);
        tutoStatesNote(c, "funnel " + std::to_string(step));
    };
    // Set by the branches that share the ending after the chain. It stays false when a branch
    // leaves early.
    bool lesson14Ending = false;

    if (phase == "1.3") {
        zone("1.3");
        if (tuto->tuto_CharacterController) tuto->tuto_CharacterController->changeEnemyCD(false, false);
        tutoStatesNote(c, "enemy CD 1");
        tutoStatesFinger(c, "4.1", -288, 400, false);
        tutoStatesPanel(c, "4.1");
        // The five cells whose second number is 3; the rest of the board takes no touches.
        cells({"1|3", "2|3", "3|3", "4|3", "5|3"});
        track(4);
    } else if (phase == "1.3.4") {
        if (board) board->resetDices();
        zone("1.4");
        cells({"2|2", "3|2"});
        input(TutoStatesMode::Set_3D_Only, {false}, "board off");
        // Stored before the tips. The local tag stays "1.3.4", while the turn end will find "1.4"
        // and judge the move by that row.
        tutoStatesSetPhase(c, "1.4");
        track(5);
        {
            // Tip, dialog and second tip run strictly one after the other, and the board stays off
            // until the last has ended.
            engine::Routine t = tipWait(self, kTipMove);
            co_await t;
        }
        if (!controller) co_return;
        {
            engine::Routine d = tutoStatesDialog(controller, "363_13");
            co_await d;
        }
        if (!controller) co_return;
        {
            engine::Routine t = tipWait(self, kTipClear);
            co_await t;
        }
        if (!controller) co_return;
        tutoStatesInput(*controller, TutoStatesMode::Set_3D_Only, {true});
        tutoStatesNote(*controller, "board on");
        lesson14Ending = true;
    } else if (phase == "1.4.0" || phase == "1.4.1") {
        // The same board and cells as in "1.3.4", without its tips and dialog.
        if (board) board->resetDices();
        zone("1.4");
        cells({"2|2", "3|2"});
        lesson14Ending = true;
    } else if (phase == "9.3.2") {
        input(TutoStatesMode::Set_3D_2D, {false, true}, "ui only");
        if (tuto->tuto_UIController)
            tuto->tuto_UIController->forceInitHeroInfoNode_And_SkillTriggerNode_activeSkillTrigger(true);
        tutoStatesNote(c, "skill trigger");
        {
            engine::Routine d = tutoStatesDialog(controller, "9.3.4");
            co_await d;
        }
        if (!controller) co_return;
        HUD::enableBackKey = false;
        // The large negative change brings the leader's cooldown down to ready. The display is
        // refreshed from the new value next, and the finger appears only after that.
        if (tuto->tuto_CharacterController)
            tuto->tuto_CharacterController->changeHeroCD(InGame_Character::Hero_Pos::Leader, -10000);
        tutoStatesNote(*controller, "leader CD ready");
        if (UIController* ui = controller->uiController()) {
            engine::Routine cd = ui->updateHeroesActiveSkillCD_usingCurrentValue();
            co_await cd;
        }
        if (!controller) co_return;
        if (tuto->tuto_UIController) tuto->tuto_UIController->show9_3_heroSkillNode();
        tutoStatesNote(*controller, "skill node");
        {
            // Leaves the skill node 0.3 s on the screen before the finger and the panel point to
            // it.
            engine::Routine w = PresentationPace::wait(0.3f);
            co_await w;
        }
        if (!controller) co_return;
        tutoStatesFinger(*controller, "9.3.4", 460, -755, true);
        tutoStatesPanel(*controller, "9.3.2");
    } else if (phase == "362_8") {
        // The finger shows only while no hero has been selected; zone and cells are set either
        // way.
        if (!tuto->isHeroSelected) {
            input(TutoStatesMode::Set_3D_2D, {false, true}, "ui only");
            tutoStatesFinger(c, "5.10", -407, 533, false);
            tutoStatesPanel(c, "5.10");
        }
        zone("362_8");
        cells({"1|3", "1|4", "1|5"});
    } else if (phase == "362_8.01") {
        // The same zone and cells as in "362_8", now with the finger in a different place.
        zone("362_8");
        cells({"1|3", "1|4", "1|5"});
        tutoStatesPanel(c, "362");
        tutoStatesFinger(c, "362_8.0", -432, -582, false);
    } else if (phase == "362_8.0" || phase == "362_8.2") {
        zone("362_8.2");
        // An L of nine cells: five with first number 1 and four more with second number 1, the
        // corner "1|1" being shared.
        cells({"1|1", "1|2", "1|3", "1|4", "1|5", "2|1", "3|1", "4|1", "5|1"});
        {
            engine::Routine d = tutoStatesDialog(controller, "362_8.2");
            co_await d;
        }
        if (!controller) co_return;
        tutoStatesFinger(*controller, "362_8.2", -432, -582, false);
        tutoStatesPanel(*controller, "362_1");
    } else if (phase == "362_13") {
        if (controller->inGameData && !controller->inGameData->isChestOpened)
            tutoStatesFinger(c, "364_2", 0, 0, false);
    } else if (phase == "363_8") {
        DiceController* dice = board ? static_cast<DiceController*>(board) : DiceController::GetInstance();
        // The choice yields a temporary, and binding it to a const reference keeps it alive to the
        // end of this branch.
        const auto& list = dice ? dice->activeDices_readyonly() : std::vector<engine::Ref<Dice>>();
        // Index 1 is the second die, so the list needs at least two entries and that entry must
        // not be empty.
        if (list.size() > 1 && list[1] && controller->diceHelper) {
            controller->diceHelper->highLight(list[1].get());
            tutoStatesNote(c, "highlight 1");
        } else {
            DebugHelper::LogWarning("Tuto_TurnStart_GameState: \"363_8\" found no second die to highlight.");
        }
    }
    // The Ref is tested again, because "1.3.4" comes here after several waits.
    if (lesson14Ending && controller) {
        // Only "1.4.0" moves on here. "1.3.4" has already stored "1.4", and "1.4.1" stays as it
        // is.
        if (phase == "1.4.0") tutoStatesSetPhase(*controller, "1.4.1");
        tutoStatesFinger(*controller, "1.4", -288, 400, false);
        tutoStatesPanel(*controller, "4.2");
        // Input comes on last, when finger and panel are already in place.
        tutoStatesInput(*controller, TutoStatesMode::Set_3D_2D, {true, true});
        tutoStatesNote(*controller, "both on");
    }
}

void Tuto_TurnStart_GameState::inputStart() {
    // The hints are cleared and the timer is started once per state object; later calls return
    // here.
    if (_inputStarted) return;
    Tuto_ArrowHelper::hideArrow();
    Tuto_ArrowHelper::hideBlackOrArrowPanel(nullptr);
    _inputStarted = true;
    ++inputStartCount;
    engine::Time::setTimeScale(1.0f);
    // By now the arrow is hidden, the flag is set and time runs at normal speed, so these happen
    // even without a controller.
    if (!_gameController) return;
    GameController& c = *_gameController;
    auto tuto = TutorialProgress::read();
    // Until the demo step is finished no timer is started here, so the player can take any time
    // over the first lessons.
    if (tuto && tuto->IsFinishedTutor(Tuto_Data::Finished_DEMO)) {
        // The tutorial's own turn time; the downloaded input time is not read here.
        const float fix = c.inGameData && c.inGameData->globalSkillEffectData
                              ? c.inGameData->globalSkillEffectData->inputTimeFix()
                              : 0.0f;
        if (UIController* ui = c.uiController()) {
            std::weak_ptr<GameState> weak = weak_from_this();
            // The timer holds the state weakly, so if it runs out after the state is gone it ends
            // nothing. A fix of 2 gives the player two seconds on top of the round time.
            ui->startTimer(QB_Setting::roundTime + fix, [weak] {
                if (auto self = std::static_pointer_cast<TurnStart_GameState>(weak.lock())) self->inputEnd();
            });
            tutoStatesNote(c, "timer " + ObjectExtensions::ToString(Value(QB_Setting::roundTime + fix)));
        }
    }
    // Removes old hints from the board, except in phases whose lesson relies on them, such as
    // "363_13".
    if (!keepsHighlights(tutoCurrentPhase())) {
        if (auto helper = diceHelper()) helper->removeAllHighLight(true);
        if (InputController* input = c.inputController()) input->matchDiceHelp = false;
    }
    if (BattleFlow::consoleOn()) BattleFlow::console("Input Start. \n" + BattleFlow::statusText(c));
}

// ---------------------------------------------------------------- turn end

engine::Routine Tuto_TurnEnd_GameState::turnEnd(GameController& controller, MoveCheck) {
    std::weak_ptr<Tuto_TurnEnd_GameState> weak = weakAs<Tuto_TurnEnd_GameState>();
    Tuto_TurnEnd_GameState* raw = this;
    // The base calls this check in place of the one passed in, and its result says whether the
    // move counts.
    return TurnEnd_GameState::turnEnd(controller, [weak, raw](GameController& c) {
        auto self = weak.lock();
        Tuto_TurnEnd_GameState* state = self ? self.get() : raw;
        return state->afterAllDiceIsStatic_CheckMoveValid(c);
    });
}

// Takes the row's retry tag, not the phase: "1.4.1" arrives here as "1.4" and gives
// "move_fail_1_5_0", and an empty tag gives the general dialog.
std::string Tuto_TurnEnd_GameState::moveFailDialogFor(const std::string& tag) {
    if (tag == "1.3") return "move_fail_1_3";
    if (tag == "1.4") return "move_fail_1_5_0";
    return "move_fail";
}

// Judges the finished move by the row of the current phase. True means that the move counts and
// the battle goes on; false means that a retry has been started, which refills the board and
// begins the turn again.
bool Tuto_TurnEnd_GameState::afterAllDiceIsStatic_CheckMoveValid(GameController& controller) {
    Tuto_GameController* tuto = tutoSceneController(controller);
    Tuto_DiceController* board = tuto ? tuto->tuto_DiceController.get() : nullptr;
    const std::string phase = tutoCurrentPhase();
    Tuto_ArrowHelper::hideBlackOrArrowPanel(nullptr);

    // One lesson step: the phases it covers, the zone to lift, the phase stored after a right
    // move, the tag for the failure dialog, and whether the board is asked at all.
    struct Row {
        std::vector<const char*> tags;
        const char* zone;  // lifted before the check; none: not lifted
        const char* right;
        const char* retryTag;  // "" for the general retry
        bool checked;
    };
    // Phase "1.4.1" finds the second row: zone "1.4" is lifted, a right move stores "1.5", and a
    // wrong one retries with "1.4". "363_8" has no check, so any move there stores "363_8_finish".
    static const std::vector<Row> rows = {
        {{"1.3"}, "1.3", "1.3.1", "1.3", true},
        {{"1.4", "1.4.1"}, "1.4", "1.5", "1.4", true},
        {{"362_8.01"}, "362_8", "362_8.0", "", true},
        {{"362_8.0", "362_8.2"}, "362_8.2", "362_8.4", "", true},
        {{"362_13"}, nullptr, "362_13.1", "", true},
        {{"363_8"}, nullptr, "363_8_finish", "", false},
    };
    const Row* row = nullptr;
    for (const auto& r : rows)
        if (std::find(r.tags.begin(), r.tags.end(), phase) != r.tags.end()) {
            row = &r;
            break;
        }
    if (!row) return true;  // a free turn: every move counts and the phase stays

    // Counted before the move is judged, so a wrong try in this lesson counts as well.
    if (phase == "1.4" || phase == "1.4.1")
        if (controller.inGameData) round_counters::countUp(controller.inGameData->currentTurn);
    // Lifted whether the move turns out right or wrong.
    if (row->zone && board) board->setActiveZone(false, row->zone);
    bool right = true;
    if (row->checked) {
        if (!board) {
            DebugHelper::LogError("Tuto_TurnEnd_GameState: no scripted board to check \"" + phase +
                                  "\" on; the move counts.");
        } else {
            // The board gets the phase itself, so it can tell apart phases that share a row.
            right = board->checkIfInputValid(phase);
        }
    }
    tutoStatesNote(controller, std::string("move ") + (right ? "right " : "wrong ") + phase);
    if (right) {
        Tuto_ArrowHelper::despawnArrow();
        // The next step of the script reads this tag, so it is stored before the move is reported
        // as counted.
        tutoStatesSetPhase(controller, row->right);
        if (phase == "1.4" || phase == "1.4.1") Tuto_ArrowHelper::hideBlackOrArrowPanel(nullptr);
        if (phase == "362_13") tutoStatesTrack(30);
        return true;
    }
    // Both tags share a row here and a branch at the turn start, so the retry repeats the same
    // lesson.
    if (phase == "362_8.0" || phase == "362_8.2") tutoStatesSetPhase(controller, "362_8.2");
    // Runs as a routine of its own, since this check has to give its answer at once and cannot
    // wait for a dialog.
    controller.startRoutine(onMoveFail(engine::Ref<GameController>(&controller), row->retryTag, false));
    return false;
}

engine::Routine Tuto_TurnEnd_GameState::onMoveFail(engine::Ref<GameController> controller, std::string tag,
                                                   bool isInit) {
    if (!controller) co_return;
    Tuto_GameController* tuto = tutoSceneController(*controller);
    Tuto_DiceController* board = tuto ? tuto->tuto_DiceController.get() : nullptr;
    // The dice are cleared before the dialog and spawned again after it, so the player reads it
    // without the failed board.
    if (board) board->resetAllDices();
    if (UIController* ui = controller->uiController()) ui->resetTimer();
    tutoStatesNote(*controller, "retry " + (tag.empty() ? std::string("-") : tag));
    {
        engine::Routine d = tutoStatesDialog(controller, moveFailDialogFor(tag));
        co_await d;
    }
    if (!controller) co_return;
    if (board) {
        // Waited for, so the turn does not begin while dice are still being spawned.
        engine::Routine refill = board->spawnDices(isInit, false, false, 0.01f);
        co_await refill;
    }
    if (!controller) co_return;
    // A new state object begins the turn. inputStart works once per object, so the old one could
    // not clear the hints or start the timer again.
    controller->setGameState(std::make_shared<TurnStart_GameState>());
}
