#pragma once
// The turn's input phase.
//
// TurnStart_GameState is the player's phase: the turn-reset skills, a win check, then the
// board opens; the first move of a held die into a free cell starts the turn timer (the
// game runs at normal speed then) and lifting the finger or the timer's end closes the
// phase, once, and the turn end follows. With auto play on it hands over to
// TurnAutoStart_GameState, at entry or when switched on before the first move.
//
// TurnAutoStart_GameState lets the board's helper play the moves under the same timer.
//
// Pausing stops a running turn timer and closes the board in either phase; resuming
// restores both, so no turn ends behind the pause popup and the board is never open
// while the turn is not taking input. Switching auto on after this turn's turn-reset
// skills ran does not run them a second time.
#include <memory>

#include "battle/GameState.h"
#include "battle/IGameStateAutoMode.h"
#include "battle/IGameStateInput.h"
#include "battle/IGameStatePause.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "ui/IPopupCallBack.h"

class DiceHelper;
class InGameData;

class TurnStart_GameState : public GameState,
                            public IGameStateInput,
                            public IGameStateAutoMode,
                            public IGameStatePause,
                            public IPopupCallBack {
public:
    // The helper is the one whose hints the phase's end removes when the state was never
    // entered on a controller (a board tool sets the state directly); an entered state
    // uses the controller's.
    explicit TurnStart_GameState(std::shared_ptr<DiceHelper> diceHelper = nullptr) : _diceHelper(std::move(diceHelper)) {}

    void enterState(GameController& controller) override;
    void leaveState(GameController& controller) override;

    bool inputStarted() const override { return _inputStarted; }
    void inputStart() override;
    void inputEnd() override;
    void toggleAutoMode(bool active) override;
    void togglePause(bool paused) override;
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;

    // The turn-reset skills, the win check, the board opening; the hook (the tutorial's)
    // runs once the board is open. Unstarted: the caller runs it on the controller.
    virtual engine::Routine turnStart(GameController& controller, engine::Routine afterTurnStart);
    // Shows one tip in the tips popup, this state answering it.
    void showTips(const InGameData& inGameData, int tipsId);

    // The map id after whose turn start the one-time tip shows (0: none).
    int stage_4_1 = 0;
    int inputStartCount = 0;
    int inputEndCount = 0;
    bool paused() const { return _paused; }
    bool turnResetDone() const { return _turnResetDone; }

protected:
    static engine::Routine turnStartRoutine(std::shared_ptr<TurnStart_GameState> self,
                                            engine::Ref<GameController> controller, engine::Routine afterTurnStart);
    std::shared_ptr<DiceHelper> diceHelper() const;

    bool _inputStarted = false;
    bool _inputEnded = false;
    bool _inputOpen = false;      // the board is open to the player
    bool _turnResetDone = false;  // this turn's turn-reset skills have run
    bool _paused = false;
    std::shared_ptr<DiceHelper> _diceHelper;
    engine::Ref<GameController> _gameController;
};

class TurnAutoStart_GameState : public GameState, public IGameStatePause {
public:
    // skipTurnReset: the manual phase of this turn already ran the turn-reset skills.
    explicit TurnAutoStart_GameState(bool skipTurnReset = false) : _skipTurnReset(skipTurnReset) {}

    void enterState(GameController& controller) override;
    void leaveState(GameController& controller) override;
    void togglePause(bool paused) override;

    bool inputEnded() const { return _inputEnded; }
    bool skipsTurnReset() const { return _skipTurnReset; }

protected:
    static engine::Routine turnStart(std::shared_ptr<TurnAutoStart_GameState> self,
                                     engine::Ref<GameController> controller);
    void inputStart();
    void inputEndedByTimer();
    void inputEnd();

    engine::Ref<GameController> _gameController;
    engine::RoutineHandle _autoMoveRoutine;
    bool _inputEnded = false;
    bool _skipTurnReset = false;
};
