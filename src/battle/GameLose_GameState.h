#pragma once
// The battle state when the heroes' shared hit points are gone. The game-over skills get
// a chance to save the heroes; otherwise the defeat is shown and a continue paid with the
// premium currency is offered (the server confirms it), which revives the heroes on a
// fresh board and resumes the battle with the state given at construction. Giving up
// reports the loss and shows the advice popup, whose choices lead to the lobby's hero
// upgrade, team or summon screens, or, closed, to the download scene.
//
// A continue or loss report that fails never leaves the player stuck: a failed continue
// shows the offer again, a failed loss report shows the offer again when one can be made,
// else an error popup whose button sends the report again.
//
// The tutorial's loss state derives from this one and replaces gameLose; the copy
// constructor keeps only the next state. The state must be held by a std::shared_ptr
// (the controller's state slot).
#include <cstdint>
#include <memory>
#include <string>

#include "battle/GameState.h"
#include "net/ActionCallBack.h"
#include "net/ErrorType.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "shop/PaymentCallBack.h"
#include "ui/IPopupCallBack.h"

class ActionGameContinue;
class ActionGameEnd;
class BuyQuorvelAndroidPopupController;
class EndGameOptionPopupController;
class FXLManager;
class GameController;
class GeneralImagePopupController;
class GeneralPopupController;
class InGameData;

class GameLose_GameState : public GameState,
                           public ActionCallBack,
                           public PaymentCallBack,
                           public IPopupCallBack {
public:
    explicit GameLose_GameState(std::shared_ptr<GameState> nextGameState);
    GameLose_GameState(const GameLose_GameState& other);
    GameLose_GameState& operator=(const GameLose_GameState&) = delete;

    // The loss report shows the advice popup; the continue reply starts the revival.
    void actionSuccess(ActionBase& action) override;
    // Auto play off, the damage records closed, the HUD's auto toggle off, then gameLose.
    void enterState(GameController& controller) override;
    // The popups go back to their pool, then the next state is entered.
    void leaveState(GameController& controller) override;
    void paymentSuccess() override;
    void paymentFail() override;
    void onPopupBtnClick(PopupBaseControllerV2* popupController, PopupButton popupButton) override;

    virtual engine::Routine gameLose(engine::Ref<GameController> ctrl);
    // The revival: heroes cleared and healed, a fresh board, then the next state.
    engine::Routine handleGameLoseRoutine();

    void showContinuePopup();
    void showGoBuyQuorvelPopup(int32_t credit);
    void showEndGameOptionPopup();
    void callGameEnd_Continue_API();
    void callGameEnd_Lose_API();
    // The advice popup's choices: 1 hero upgrade, 2 team, 3 summon.
    void OnClickUpgradeBtn() { recordBtnChosen(1); }
    void OnClickTeamBtn() { recordBtnChosen(2); }
    void OnClickSummonBtn() { recordBtnChosen(3); }
    void recordBtnChosen(int32_t btn);
    void showAdviceAfterGameLose(bool downloadScene);

    // Reading.
    const std::shared_ptr<GameState>& nextGameState() const { return _nextGameState; }
    GeneralImagePopupController* continuePopup() const;
    GeneralPopupController* goBuyQuorvelPopup() const;
    EndGameOptionPopupController* endGameOptionPopup() const;
    BuyQuorvelAndroidPopupController* buyCreditPopup() const;
    GeneralImagePopupController* tutoContinuePopup() const;
    const std::shared_ptr<ActionGameContinue>& actionGameContinue() const { return _actionGameContinue; }
    const std::shared_ptr<ActionGameEnd>& actionGameEnd() const { return _actionGameEnd; }

protected:
    // Runs the passive skills of the event and waits for their routines one after another.
    static engine::Routine firePassiveSkills(engine::Ref<GameController> ctrl, int32_t triggerEvent);
    int32_t continuePrice() const;
    static int32_t storedCredit();
    std::string stageLabel() const;
    std::shared_ptr<IPopupCallBack> answerer();
    void onRequestFailed(bool continueRequest, ErrorType kind, const std::string& message);

    std::shared_ptr<GameState> _nextGameState;
    engine::Ref<GameController> _gameController;
    std::shared_ptr<InGameData> _inGameData;
    engine::Ref<FXLManager> _gameoverFX;
    engine::Ref<GeneralImagePopupController> _endGamePopupController;
    engine::Ref<GeneralPopupController> _gobuyQuorvelPopupController;
    engine::Ref<EndGameOptionPopupController> _endGameOptionPopupController;
    engine::Ref<BuyQuorvelAndroidPopupController> _buyCreditAndroidPopupController;
    engine::Ref<GeneralImagePopupController> _tutoContinueGamePopupController;
    std::shared_ptr<ActionGameContinue> _actionGameContinue;
    std::shared_ptr<ActionGameEnd> _actionGameEnd;
    int32_t _upgradeToken = 0, _teamToken = 0, _summonToken = 0;
};
