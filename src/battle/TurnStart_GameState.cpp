/*
 * Opens a turn and collects the move, by hand or automatically, then hands over to
 * TurnEnd_GameState. By hand, the routine only opens the input; inputStart and inputEnd are called
 * from outside, and the timer can also end the phase. Automatically, the routine starts the phase
 * itself, runs the path finder and ends the phase when that is done or the time is up. A latch in
 * each state lets the phase end once, whichever side comes first. The manual state can give way to
 * the automatic one until input starts, telling it whether the turn-reset skills have already
 * fired.
 */
#include "battle/TurnStart_GameState.h"

#include "battle/BattleFlow.h"
#include "battle/GameController.h"
#include "battle/TurnEnd_GameState.h"
#include "battle/view/UIController.h"
#include "board/DiceHelper.h"
#include "foundation/DebugHelper.h"
#include "foundation/LocalSettingData.h"
#include "foundation/QB_Setting.h"
#include "foundation/UserDefaultGManager.h"
#include "map/Map.h"
#include "net/ActionAddTrack.h"
#include "net/InfoController.h"
#include "platform/engine/Time.h"
#include "shell/TipsPopupController.h"
#include "shell/TrackingHelper.h"
#include "ui/PopupGManager.h"

namespace {

// Key of the stored flag; changing it would show the tip again to players who have already seen
// it.
constexpr const char* kStage41TipsShownTag = "isStage_4_1TipsShow";

GameController& sceneControllerOr(GameController& controller) {
    GameController* scene = GameController::GetInstance();
    return scene ? *scene : controller;
}

// Returns 0 for missing settings, a missing entry or a value that is not an integer, and
// turnStartRoutine takes 0 as no tip stage. The type is tested first because reading a number out
// of another JSON type throws.
int stage41Of(const std::shared_ptr<LocalSettingData>& settings) {
    if (!settings || !settings->tutorialIDInfoDict || !settings->tutorialIDInfoDict->is_object()) return 0;
    auto it = settings->tutorialIDInfoDict->find("stage_4_1");
    if (it == settings->tutorialIDInfoDict->end() || !it->is_number_integer()) return 0;
    return it->get<int>();
}

}  // namespace

// ---------------------------------------------------------------- TurnStart

std::shared_ptr<DiceHelper> TurnStart_GameState::diceHelper() const {
    // The controller's helper comes first; the state's own one serves when there is no controller
    // or it has no helper.
    if (_gameController && _gameController->diceHelper) return _gameController->diceHelper;
    return _diceHelper;
}

void TurnStart_GameState::enterState(GameController& controller) {
    _gameController = engine::Ref<GameController>(&controller);
    auto* info = InfoController::GetInstance();
    std::shared_ptr<LocalSettingData> settings = controller.localSettingData;
    if (!settings && info) settings = info->getInstanceInfo<LocalSettingData>();
    stage_4_1 = stage41Of(settings);
    // Auto mode replaces this state at once. Returning here keeps the manual routine from
    // starting, so the turn-reset skills are left to the automatic state.
    if (controller.inGameData && controller.inGameData->autoMode) {
        toggleAutoMode(true);
        return;
    }
    BattleFlow::setInput(controller, false, false);
    controller.startRoutine(turnStart(controller, engine::Routine()));
}

void TurnStart_GameState::leaveState(GameController& controller) {
    sceneControllerOr(controller).setGameState(std::make_shared<TurnEnd_GameState>());
}

// Only the first call counts, so repeated touches cannot restart the timer. From here on
// toggleAutoMode no longer switches the state.
void TurnStart_GameState::inputStart() {
    if (_inputStarted) return;
    _inputStarted = true;
    ++inputStartCount;
    engine::Time::setTimeScale(1.0f);  // the player's phase runs in real time
    if (!_gameController) return;      // set directly by a board tool: only recorded
    if (UIController* ui = _gameController->uiController()) {
        // The timer holds the state weakly: a call that arrives after the state is gone does
        // nothing.
        std::weak_ptr<GameState> weak = weak_from_this();
        ui->startTimer(_gameController->inputTime(), [weak] {
            if (auto self = std::static_pointer_cast<TurnStart_GameState>(weak.lock())) self->inputEnd();
        });
    }
    if (BattleFlow::consoleOn())
        BattleFlow::console("Input Start. \n" + BattleFlow::statusText(*_gameController));
}

void TurnStart_GameState::inputEnd() {
    if (_inputEnded) return;  // the phase ends once, by the finger or by the timer
    // Latched before the timer is stopped and the state left, so a call coming back from either
    // returns at once.
    _inputEnded = true;
    ++inputEndCount;
    DebugHelper::Log("inputEnded.");
    if (_gameController)
        if (UIController* ui = _gameController->uiController()) ui->stopTimer();
    // Done ahead of the controller test, so highlights are also cleared when the state is used
    // without a controller.
    if (auto helper = diceHelper()) helper->removeAllHighLight(true);
    if (!_gameController) return;
    // Undoes the real-time scale set by inputStart before the turn's end begins to play.
    engine::Time::setTimeScale(_gameController->inGameSpeed());
    leaveState(*_gameController);
}

// Switching off, or switching on after input has started, has no effect here. The flag passed on
// is true only once the reset pass has finished, and the new state then skips that pass.
void TurnStart_GameState::toggleAutoMode(bool active) {
    if (!active || _inputStarted || !_gameController) return;
    sceneControllerOr(*_gameController).setGameState(std::make_shared<TurnAutoStart_GameState>(_turnResetDone));
}

// Works only between the opening of the input and its end, and ignores a repeated value. The timer
// is touched only after inputStart, as it does not run before that.
void TurnStart_GameState::togglePause(bool paused) {
    if (!_gameController || _inputEnded || !_inputOpen || paused == _paused) return;
    _paused = paused;
    UIController* ui = _gameController->uiController();
    if (paused) {
        if (ui && _inputStarted) ui->stopTimer();
        BattleFlow::setInput(*_gameController, false, true);
    } else {
        if (ui && _inputStarted) ui->resumeTimer();
        BattleFlow::setInput(*_gameController, true, true);
    }
}

engine::Routine TurnStart_GameState::turnStart(GameController& controller, engine::Routine afterTurnStart) {
    return turnStartRoutine(selfAs<TurnStart_GameState>(), engine::Ref<GameController>(&controller),
                            std::move(afterTurnStart));
}

engine::Routine TurnStart_GameState::turnStartRoutine(std::shared_ptr<TurnStart_GameState> self,
                                                      engine::Ref<GameController> controller,
                                                      engine::Routine afterTurnStart) {
    if (!controller) co_return;
    {
        engine::Routine pass = BattleFlow::passiveRoutine(controller, TriggerEvent::OnTurnReset, nullptr, nullptr);
        co_await pass;
    }
    // Recorded before the tests below, so a later switch to auto mode does not fire the reset
    // skills a second time.
    self->_turnResetDone = true;
    if (!controller || controller->gameState.get() != self.get()) co_return;  // handed over meanwhile
    // Tested after the reset skills and before the input opens, so a fight that is already won
    // offers no further move.
    if (controller->checkIfGameWin()) {
        controller->setGameState(controller->makeGameWinState());
        co_return;
    }
    BattleFlow::setInput(*controller, true, true);
    // From here togglePause takes effect; earlier, it could have opened the input while the reset
    // skills were still running.
    self->_inputOpen = true;
    {
        // The input is already open while this hook runs, so the player may start or even finish
        // the move before it returns.
        engine::Routine hook = BattleFlow::guarded(std::move(afterTurnStart), "The hook after the turn start");
        co_await hook;
    }
    if (!controller) co_return;
    if (BattleFlow::consoleOn())
        BattleFlow::console("Turn Start. \n" + BattleFlow::detailText(*controller) +
                            BattleFlow::statusText(*controller));

    std::shared_ptr<InGameData> run = controller->inGameData;
    auto* prefs = UserDefaultGManager::GetInstance();
    // The tip needs a configured stage, the matching map and an unset flag: with stage_4_1 at 12,
    // say, it appears on map 12 alone. The flag is then saved, so the next turn on that map does
    // not show it again.
    if (run && run->map && self->stage_4_1 != 0 && run->map->map_id == self->stage_4_1 && prefs &&
        !prefs->Load<bool>(kStage41TipsShownTag, UserDefaultGManager::FileType::UserDefault, false, true)) {
        TrackingHelper::checkUserPlayProgress(ActionAddTrack::TrackType::User, QB_Setting::UNS_Stage13_ShowTips);
        self->showTips(*run, 5);
        prefs->Save<bool>(true, kStage41TipsShownTag, UserDefaultGManager::FileType::UserDefault);
    }
}

void TurnStart_GameState::showTips(const InGameData&, int tipsId) {
    auto* popup = PopupGManager::Create<TipsPopupController>("TipsPopup");
    if (!popup) {
        DebugHelper::LogError("[TurnStart_GameState] The tips popup could not be made.");
        return;
    }
    popup->popupCallBack = PopupCallBackRef(selfAs<TurnStart_GameState>());
    // A list of one id, a count of one and no random choice make the popup show exactly this tip.
    popup->showSpecifiedTipsIdList = std::vector<int>{tipsId};
    popup->showTipsCount = 1;
    popup->isTipsRandom = false;
    PopupGManager::ShowPopUp(popup, true);
}

void TurnStart_GameState::onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton) {
    // Clicks from other popups, or a null one, fail the cast and are ignored.
    auto* tips = dynamic_cast<TipsPopupController*>(popupController);
    if (!tips) return;
    engine::Ref<TipsPopupController> ref(tips);
    // The popup is despawned only after it has closed. The callback keeps a reference instead of
    // the raw pointer, so a popup destroyed earlier is skipped, and it does not depend on this
    // state.
    tips->onPopupDidClose = [ref]() mutable {
        if (ref) PopupGManager::DespawnPopup(ref);
    };
}

// ---------------------------------------------------------------- TurnAutoStart

void TurnAutoStart_GameState::enterState(GameController& controller) {
    _gameController = engine::Ref<GameController>(&controller);
    BattleFlow::setInput(controller, false, false);
    controller.startRoutine(turnStart(selfAs<TurnAutoStart_GameState>(), _gameController));
}

void TurnAutoStart_GameState::leaveState(GameController& controller) {
    sceneControllerOr(controller).setGameState(std::make_shared<TurnEnd_GameState>());
}

// The timer and the moving dice are halted and resumed together; otherwise the time would run out
// during a pause or the dice would move on unseen.
void TurnAutoStart_GameState::togglePause(bool paused) {
    if (!_gameController || _inputEnded) return;
    UIController* ui = _gameController->uiController();
    std::shared_ptr<DiceHelper> helper = _gameController->diceHelper;
    if (paused) {
        if (ui) ui->stopTimer();
        if (helper) helper->togglePauseIfAutoMoving(true);
    } else {
        if (ui) ui->resumeTimer();
        if (helper) helper->togglePauseIfAutoMoving(false);
        BattleFlow::setInput(*_gameController, false, true);
    }
}

// Called by turnStart itself, not by a touch. The time scale is left alone here, unlike in the
// manual state.
void TurnAutoStart_GameState::inputStart() {
    if (!_gameController) return;
    if (UIController* ui = _gameController->uiController()) {
        std::weak_ptr<GameState> weak = weak_from_this();
        ui->startTimer(_gameController->inputTime(), [weak] {
            if (auto self = std::static_pointer_cast<TurnAutoStart_GameState>(weak.lock())) self->inputEndedByTimer();
        });
    }
    if (BattleFlow::consoleOn())
        BattleFlow::console("Input Start. \n" + BattleFlow::statusText(*_gameController));
}

void TurnAutoStart_GameState::inputEndedByTimer() {
    // The automatic move is stopped first, so it does not go on shifting dice while the turn's end
    // resolves the board. If turnStart continues afterwards, its own inputEnd finds the latch set.
    if (_autoMoveRoutine && _autoMoveRoutine.isRunning()) _autoMoveRoutine.stop();
    inputEnd();
}

void TurnAutoStart_GameState::inputEnd() {
    if (_inputEnded) return;
    DebugHelper::Log("inputEnded.");
    _inputEnded = true;
    if (!_gameController) return;
    if (UIController* ui = _gameController->uiController()) ui->stopTimer();
    if (_gameController->diceHelper) {
        // Lifts a pause that is still set on the helper, so it is not carried over into the next
        // turn.
        _gameController->diceHelper->togglePauseIfAutoMoving(false);
        _gameController->diceHelper->removeAllHighLight(true);
    }
    leaveState(*_gameController);
}

engine::Routine TurnAutoStart_GameState::turnStart(std::shared_ptr<TurnAutoStart_GameState> self,
                                                   engine::Ref<GameController> controller) {
    if (!controller) co_return;
    // Set when the manual state had already fired the reset skills this turn; firing them again
    // would apply their effects twice.
    if (!self->_skipTurnReset) {
        engine::Routine pass = BattleFlow::passiveRoutine(controller, TriggerEvent::OnTurnReset, nullptr, nullptr);
        co_await pass;
    }
    if (!controller) co_return;
    if (controller->checkIfGameWin()) {
        controller->setGameState(controller->makeGameWinState());
        co_return;
    }
    BattleFlow::setInput(*controller, false, true);
    // The timer starts before the path finder, so the time spent finding and moving counts against
    // the input time.
    self->inputStart();
    if (controller->diceHelper) {
        self->_autoMoveRoutine = controller->startRoutine(controller->diceHelper->findAutoMovePath());
        // The member lets the timer stop the move from outside, while this copy is what the
        // routine waits on.
        engine::RoutineHandle moving = self->_autoMoveRoutine;
        co_await moving;
    }
    if (!controller) co_return;
    // Without a dice helper this is reached at once, and the turn ends with no move made. After a
    // time-out the call does nothing.
    self->inputEnd();
    co_await engine::NextFrame{};
}
