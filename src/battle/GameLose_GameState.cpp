/*
 * Carries a battle through defeat, from the last passive skills to a revival or a reported loss.
 * Entering the state settles the run data and starts a routine that ends at once if a skill saved
 * the heroes, and otherwise saves, plays the defeat effect and offers a continue. Popup answers
 * then choose between a continue request, a purchase and a loss report, and the replies come back
 * as action callbacks. A granted continue restores the heroes and hands the controller to the next
 * state, while an accepted loss report leads to the advice popup and out of the battle. Popups are
 * created on first use and kept in members, which also serve to tell whose button was pressed.
 */
#include "battle/GameLose_GameState.h"

#include <utility>

#include "battle/BattleFlow.h"
#include "battle/EndGameTempData.h"
#include "battle/EnemyDeaths.h"
#include "battle/FightEndClearing.h"
#include "battle/GameController.h"
#include "battle/InGameData.h"
#include "battle/InGame_Hero.h"
#include "battle/cutscene/FXLManager.h"
#include "battle/skills/SkillEffectOutput.h"
#include "battle/skills/SkillSys_Controller.h"
#include "battle/skills/TriggerEvent.h"
#include "battle/view/EndGameOptionPopupController.h"
#include "battle/view/UIController.h"
#include "board/InputController.h"
#include "board/ZoneController.h"
#include "foundation/DebugHelper.h"
#include "foundation/PoolHelper.h"
#include "foundation/SerializationGManager.h"
#include "foundation/StringFormat.h"
#include "foundation/UserDefaultGManager.h"
#include "map/Map.h"
#include "net/ActionGameContinue.h"
#include "net/ActionGameEnd.h"
#include "net/InfoController.h"
#include "net/User.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/gui/Localization.h"
#include "platform/gui/UILabel.h"
#include "shop/store/BuyQuorvelAndroidPopupController.h"
#include "shell/GoogleAnalyticsGManager.h"
#include "tutorial/Tuto_Data.h"
#include "ui/GeneralImagePopupController.h"
#include "ui/GeneralPopupController.h"
#include "ui/Loading.h"
#include "ui/PopupGManager.h"
#include "ui/PopupQueueController.h"
#include "ui/SoundGManager.h"

namespace {

// Popup answers reach the state while it lives; a popup does not keep it alive.
class WeakAnswer : public IPopupCallBack {
public:
    explicit WeakAnswer(std::weak_ptr<GameLose_GameState> s) : state_(std::move(s)) {}
    void onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) override {
        // The locked pointer also holds the state for the length of the call, so it cannot be
        // destroyed midway. An answer that arrives after the state is gone is dropped.
        if (auto s = state_.lock()) s->onPopupBtnClick(popup, button);
    }

private:
    std::weak_ptr<GameLose_GameState> state_;
};

std::string localized(const std::string& key) { return gui::Localization::get(key); }

void setLabel(const engine::Ref<gui::UILabel>& label, const std::string& text) {
    if (label) label->setText(text);
}

}  // namespace

// The state given here is the one leaveState installs, both when a skill saves the heroes and
// after a continue.
GameLose_GameState::GameLose_GameState(std::shared_ptr<GameState> nextGameState)
    : _nextGameState(std::move(nextGameState)) {}

// Only the next state is carried over. Popups, requests and run data are left out, so a copy does
// not share the popups of its source and creates its own when needed.
GameLose_GameState::GameLose_GameState(const GameLose_GameState& other)
    : GameState(other),
      ActionCallBack(other),
      PaymentCallBack(other),
      IPopupCallBack(other),
      _nextGameState(other._nextGameState) {}

std::shared_ptr<IPopupCallBack> GameLose_GameState::answerer() {
    return std::make_shared<WeakAnswer>(weakAs<GameLose_GameState>());
}

// These accessors return raw pointers that are null until the matching popup has been created.
GeneralImagePopupController* GameLose_GameState::continuePopup() const { return _endGamePopupController.get(); }
GeneralPopupController* GameLose_GameState::goBuyQuorvelPopup() const { return _gobuyQuorvelPopupController.get(); }
EndGameOptionPopupController* GameLose_GameState::endGameOptionPopup() const {
    return _endGameOptionPopupController.get();
}
BuyQuorvelAndroidPopupController* GameLose_GameState::buyCreditPopup() const {
    return _buyCreditAndroidPopupController.get();
}
GeneralImagePopupController* GameLose_GameState::tutoContinuePopup() const {
    return _tutoContinueGamePopupController.get();
}

// A negative price means that no continue can be offered, and missing run data counts as that case
// with -1.
int32_t GameLose_GameState::continuePrice() const { return _inGameData ? _inGameData->continueRequireCredits : -1; }

// A missing user counts as holding 0 credits, so a price of 10 leads to the purchase offer, while
// a price of 0 still passes the check.
int32_t GameLose_GameState::storedCredit() {
    auto user = InfoController::GetInstance()->getInstanceInfo<User>();
    return user ? user->credit : 0;
}

// Builds the label for the analytics events. Map 12 in district 3 gives "(Map Id: 12) | (Dis Id:
// 3)", and a missing map or run is written as 0.
std::string GameLose_GameState::stageLabel() const {
    int32_t mapId = _inGameData && _inGameData->map ? _inGameData->map->map_id : 0;
    int32_t districtId = _inGameData ? _inGameData->currentDistrictId : 0;
    return StringFormat::format("(Map Id: {0}) | (Dis Id: {1})", mapId, districtId);
}

void GameLose_GameState::enterState(GameController& controller) {
    _gameController = engine::Ref<GameController>(&controller);
    _inGameData = controller.inGameData;
    if (_inGameData) {
        EnemyDeaths::settleAll(*_inGameData);  // what the loss report and its save carry
        // The loss report sends usedAutoMode, which is a separate field from the one cleared here.
        _inGameData->autoMode = false;
        _inGameData->updateDamageRecords();
    }
    if (UIController* ui = controller.uiController()) ui->toggleAutoMode(false);
    // Started last, because the routine reads the run data settled above. The controller drives
    // it, and it may end in leaveState.
    controller.startRoutine(gameLose(_gameController));
}

// Both ways back into the battle end here, the rescue by a skill and the completed continue. A
// reported loss does not pass through; it ends in showAdviceAfterGameLose.
void GameLose_GameState::leaveState(GameController& controller) {
    auto self = weakAs<GameLose_GameState>().lock();  // the controller's slot may hold the last reference
    PopupGManager::DespawnPopup(_endGamePopupController);
    PopupGManager::DespawnPopup(_gobuyQuorvelPopupController);
    PopupGManager::DespawnPopup(_endGameOptionPopupController);
    PopupGManager::DespawnPopup(_buyCreditAndroidPopupController);
    PopupGManager::DespawnPopup(_tutoContinueGamePopupController);
    // Must stay the last step, since replacing the controller's state may release this object;
    // only the local pointer above keeps it alive until the return.
    controller.setGameState(_nextGameState);
}

// Lets the skill system collect the effects that answer the event, then runs them one by one. With
// no controller, no skill system or no effects it finishes at once, so callers can await it
// without checking first.
engine::Routine GameLose_GameState::firePassiveSkills(engine::Ref<GameController> ctrl, int32_t triggerEvent) {
    if (!ctrl) co_return;
    SkillSys_Controller* sys = ctrl->skillSystem();
    if (!sys) co_return;
    SkillEffectOutput output;
    sys->checkIfPassiveSkillTrigger(static_cast<TriggerEvent>(triggerEvent), ctrl->inGameData, nullptr, nullptr,
                                    nullptr, ctrl.get(), output);
    OneShotRoutine::SharedList routines = output.allSkillEffectFunc();
    if (!routines) co_return;
    for (const auto& r : *routines) {
        // Each effect is awaited before the next one starts, so they play in list order and the
        // caller resumes only after the last.
        auto step = r.run();
        co_await step;
    }
}

// The defeat sequence. The controller may disappear during a wait, so its reference is tested
// again after each one before it is used.
engine::Routine GameLose_GameState::gameLose(engine::Ref<GameController> ctrl) {
    auto self = weakAs<GameLose_GameState>().lock();  // kept while the routine runs
    if (!ctrl) co_return;
    if (!_inGameData) {
        DebugHelper::LogError("GameLose_GameState: the controller holds no run state");
        co_return;
    }
    // The skills must finish before the defeat check below, because one of them may change its
    // result.
    auto gameOverSkills = firePassiveSkills(ctrl, static_cast<int32_t>(TriggerEvent::OnGameOver));
    co_await gameOverSkills;
    if (!ctrl) co_return;
    // The controller's check, the one every other state asks (the tutorial's controller too).
    if (!ctrl->checkIfGameLose()) {
        // A game-over skill saved the heroes: the battle goes on at once.
        leaveState(*ctrl);
        co_return;
    }
    // Saved only once the defeat stands, so a rescue by a skill skips both this save and the
    // "Stage Fail" event.
    SerializationGManager::GetInstance()->SerializeInGameData(_inGameData, false);
    GoogleAnalyticsGManager::GetInstance()->sendEventTracking("Stage Fail", stageLabel(), "Stage", 0);
    UIController* ui = ctrl->uiController();
    if (ui) ui->setColorLayerEnabled(true, true, 0.5f);
    co_await engine::WaitForSeconds(0.5f);
    if (!ctrl) co_return;

    SoundGManager::Play("#sfx_037");
    // The UI pointer is raw, so it is fetched again after the wait and not carried across it.
    ui = ctrl->uiController();
    engine::GameObject* fxParent = ui && ui->fixPosFxPanel ? ui->fixPosFxPanel->gameObject() : nullptr;
    FXLManager* fx = FXLManager::playGFX("GFX0020", fxParent, -1);
    // Kept so that handleGameLoseRoutine can take the effect off the screen after a revival.
    _gameoverFX = engine::Ref<FXLManager>(fx);
    // If the effect could not be played, the wait is 0 seconds and the sequence goes on without
    // it.
    co_await engine::WaitForSeconds(fx ? fx->duration() : 0.0f);
    if (!ctrl) co_return;

    BattleFlow::setInput(ctrl.get(), false, true);
    auto tuto = InfoController::GetInstance()->getInstanceInfo<Tuto_Data>();
    // Missing tutorial data counts as an unfinished tutorial and takes the path further down.
    if (tuto && tuto->IsFinishedTutor(Tuto_Data::Finished_STAGE_BATTLE)) {
        // A price of -1 sends the loss report without asking the player, while 0 or more opens the
        // choice.
        if (continuePrice() < 0)
            callGameEnd_Lose_API();
        else
            showContinuePopup();
        co_return;
    }
    std::string progress =
        UserDefaultGManager::GetInstance()->Load("tuto_stage_progress", UserDefaultGManager::FileType::UserDefault, "");
    // The progress is compared as text, so just these two spellings match; "7.0" would not.
    if (progress == "7" || progress == "7.5") {
        if (!_tutoContinueGamePopupController) {
            auto* popup = PopupGManager::Create<GeneralImagePopupController>("GeneralImagePopup");
            if (!popup) {
                DebugHelper::LogError("GameLose_GameState: no \"GeneralImagePopup\" template");
                co_return;
            }
            // This popup has one button, in the centre. Its answer is handled apart from the paid
            // continue popup, which uses left and right.
            popup->popupName = PopupName::POPUP_GENERAL_OK;
            popup->popupCallBack = PopupCallBackRef(answerer());
            setLabel(popup->centerBtnLabel, localized("[[common_confirm_relive]]"));
            popup->setTitle("");
            _tutoContinueGamePopupController = engine::Ref<GeneralImagePopupController>(popup);
        }
        auto* popup = _tutoContinueGamePopupController.get();
        // The text is given a price of 0 because this revival is free: the answer starts
        // handleGameLoseRoutine directly, with no credit check and no request.
        popup->setDescription(StringFormat::format(localized("[[popup_game_over]]"), 0));
        popup->setGainedReward(_inGameData ? _inGameData->getGainedReward() : nullptr);
        PopupGManager::ShowPopUp(popup, true);
    }
    // Otherwise the scripted tutorial battle brings its own loss state.
}

// Offers the revival at the current price. It is shown at the end of the defeat sequence and again
// after a failed request, so it must work for a popup that has been used before.
void GameLose_GameState::showContinuePopup() {
    if (!_endGamePopupController) {
        auto* popup = PopupGManager::Create<GeneralImagePopupController>("GeneralImagePopup");
        if (!popup) {
            DebugHelper::LogError("GameLose_GameState: no \"GeneralImagePopup\" template");
            return;
        }
        popup->popupName = PopupName::POPUP_GENERAL_CONFIRM;
        popup->popupCallBack = PopupCallBackRef(answerer());
        _endGamePopupController = engine::Ref<GeneralImagePopupController>(popup);
    }
    auto* popup = _endGamePopupController.get();
    // The reset comes before the labels and texts, which are written anew for each showing. That
    // way the price is current even if a continue reply has changed it.
    popup->reset();
    setLabel(popup->okBtnLabel, localized("[[common_confirm_relive]]"));
    setLabel(popup->cancelBtnLabel, localized("[[common_giveup_mission]]"));
    popup->setTitle("");
    popup->setDescription(StringFormat::format(localized("[[popup_game_over]]"), continuePrice()));
    popup->setGainedReward(_inGameData ? _inGameData->getGainedReward() : nullptr);
    PopupGManager::ShowPopUp(popup, true);
}

// Shown when the stored credit is below the price, after a failed payment and when the purchase
// popup is closed. Once the popup exists, the argument is not read again.
void GameLose_GameState::showGoBuyQuorvelPopup(int32_t credit) {
    if (!_gobuyQuorvelPopupController) {
        auto* popup = PopupGManager::Create<GeneralPopupController>("GeneralPopup");
        if (!popup) {
            DebugHelper::LogError("GameLose_GameState: no \"GeneralPopup\" template");
            return;
        }
        popup->popupName = PopupName::POPUP_GENERAL_CONFIRM;
        popup->popupCallBack = PopupCallBackRef(answerer());
        popup->setTitle(localized("[[popup_title]]"));
        // The price of the first showing stays for this defeat.
        popup->setDescription(StringFormat::format(localized("[[popup_buy_quorvel]]"), credit));
        _gobuyQuorvelPopupController = engine::Ref<GeneralPopupController>(popup);
    }
    PopupGManager::ShowPopUp(_gobuyQuorvelPopupController.get(), true);
}

void GameLose_GameState::showEndGameOptionPopup() {
    if (!_endGameOptionPopupController) {
        // The template has to be registered before Create asks for it by name.
        EndGameOptionPopupController::registerTemplate();
        auto* popup = PopupGManager::Create<EndGameOptionPopupController>("EndGameOptionPopup");
        if (!popup) {
            DebugHelper::LogError("GameLose_GameState: no \"EndGameOptionPopup\" template");
            return;
        }
        popup->popupName = PopupName::POPUP_GENERAL_OK;
        popup->popupCallBack = PopupCallBackRef(answerer());
        std::weak_ptr<GameLose_GameState> weak = weakAs<GameLose_GameState>();
        // The tokens are kept so that showAdviceAfterGameLose can remove exactly these handlers.
        // The handlers hold the state weakly, so the popup does not keep it alive.
        _upgradeToken = popup->clickUpgradeCallBack.add([weak] {
            if (auto s = weak.lock()) s->OnClickUpgradeBtn();
        });
        _teamToken = popup->clickTeamCallBack.add([weak] {
            if (auto s = weak.lock()) s->OnClickTeamBtn();
        });
        _summonToken = popup->clickSummonCallBack.add([weak] {
            if (auto s = weak.lock()) s->OnClickSummonBtn();
        });
        _endGameOptionPopupController = engine::Ref<EndGameOptionPopupController>(popup);
    }
    auto* popup = _endGameOptionPopupController.get();
    popup->reset();
    popup->setDescription(localized("[[dialog_gameover]]"));
    PopupGManager::ShowPopUp(popup, true);
}

// Asks the server for a revival. The loading layer shown here is hidden again by actionSuccess or
// by onRequestFailed, so each outcome has to reach one of the two.
void GameLose_GameState::callGameEnd_Continue_API() {
    if (!_inGameData) return;
    Loading::Show(false, true, true);
    // The member keeps the request alive while its reply is pending; a later attempt replaces it
    // with a new one.
    _actionGameContinue = std::make_shared<ActionGameContinue>();
    _actionGameContinue->setCallbackWeak(weakAs<GameLose_GameState>());
    std::weak_ptr<GameLose_GameState> weak = weakAs<GameLose_GameState>();
    // The leading true marks this as the continue request, which onRequestFailed always answers
    // with the continue popup, whatever the price.
    _actionGameContinue->networkDisconnectedCallback = [weak](ActionBase&, const std::string& msg) {
        if (auto s = weak.lock()) s->onRequestFailed(true, ErrorType::NETWORK_DISCONNECTED, msg);
    };
    _actionGameContinue->actionFailCallback = [weak](ActionBase&, const std::string&, const std::string& msg) {
        if (auto s = weak.lock()) s->onRequestFailed(true, ErrorType::SKIP, msg);
    };
    _actionGameContinue->setParams(_inGameData->userGameId, _inGameData->map ? _inGameData->map->map_id : 0);
    _actionGameContinue->send();
}

// Reports the defeat. Each call builds a new request from the current run data, so it also serves
// as the retry from the error popup.
void GameLose_GameState::callGameEnd_Lose_API() {
    if (!_inGameData) return;
    _actionGameEnd = std::make_shared<ActionGameEnd>();
    _actionGameEnd->setCallbackWeak(weakAs<GameLose_GameState>());
    std::weak_ptr<GameLose_GameState> weak = weakAs<GameLose_GameState>();
    _actionGameEnd->networkDisconnectedCallback = [weak](ActionBase&, const std::string& msg) {
        if (auto s = weak.lock()) s->onRequestFailed(false, ErrorType::NETWORK_DISCONNECTED, msg);
    };
    _actionGameEnd->actionFailCallback = [weak](ActionBase&, const std::string&, const std::string& msg) {
        if (auto s = weak.lock()) s->onRequestFailed(false, ErrorType::SKIP, msg);
    };
    _actionGameEnd->setLossParams(_inGameData->userGameId, _inGameData->map ? _inGameData->map->map_id : 0,
                                  _inGameData->usedAutoMode, _inGameData->statistics);
    _actionGameEnd->send();
}

// Decides where the player lands after a failure. A loss report that fails at a price of 10
// returns to the continue popup, where giving up sends it again; at -1 there is no such choice, so
// the request shows its own error popup.
void GameLose_GameState::onRequestFailed(bool continueRequest, ErrorType kind, const std::string& message) {
    Loading::Hide();
    DebugHelper::LogWarning(std::string("GameLose_GameState: the ") + (continueRequest ? "continue" : "loss report") +
                            " request failed; the choice is offered again");
    if (continueRequest || continuePrice() >= 0) {
        showContinuePopup();
        return;
    }
    // No continue to offer: the report's error popup sends it again.
    if (_actionGameEnd) _actionGameEnd->ShowError(kind, message, answerer());
}

void GameLose_GameState::onPopupBtnClick(PopupBaseControllerV2* popup, PopupButton button) {
    // Popups are told apart by comparing pointers, and the members of popups not yet created yield
    // null. A null argument would match one of those, so it is turned away first.
    if (!popup) return;
    // The back button counts as refusal on two-button popups and as the single centre button on
    // the others.
    const bool leftOrBack = button == PopupButton::LEFT || button == PopupButton::BACK;
    const bool centerOrBack = button == PopupButton::CENTER || button == PopupButton::BACK;
    if (popup == _endGamePopupController.get()) {
        if (leftOrBack) {
            DebugHelper::Log("OnGameOverPopup No Btn click");
            callGameEnd_Lose_API();
        } else if (button == PopupButton::RIGHT) {
            DebugHelper::Log("OnGameOverPopup Yes Btn click");
            // Equal credit is enough: with a price of 10, a user holding 10 continues and one
            // holding 9 is sent to the purchase offer.
            if (storedCredit() < continuePrice())
                showGoBuyQuorvelPopup(continuePrice());
            else
                callGameEnd_Continue_API();
        }
    } else if (popup == _gobuyQuorvelPopupController.get()) {
        // Declining to buy counts as giving up the stage; it does not return to the continue
        // popup.
        if (leftOrBack) {
            DebugHelper::Log("OnGameOverPopup Not Enough Credit.");
            callGameEnd_Lose_API();
        } else if (button == PopupButton::RIGHT) {
            if (!_buyCreditAndroidPopupController) {
                BuyQuorvelAndroidPopupController::registerTemplate();
                auto* buy = PopupGManager::Create<BuyQuorvelAndroidPopupController>("BuyQuorvelAndroidPopup");
                if (!buy) {
                    DebugHelper::LogError("GameLose_GameState: no \"BuyQuorvelAndroidPopup\" template");
                    return;
                }
                buy->popupName = PopupName::POPUP_BUY_QUORVEL_ANDROID;
                buy->popupCallBack = PopupCallBackRef(answerer());
                // The outcome of a payment arrives through paymentSuccess or paymentFail,
                // separately from the button answers set one line above.
                buy->paymentCallBack = weakAs<GameLose_GameState>();
                _buyCreditAndroidPopupController = engine::Ref<BuyQuorvelAndroidPopupController>(buy);
            }
            PopupGManager::ShowPopUp(_buyCreditAndroidPopupController.get(), true);
        }
    } else if (popup == _buyCreditAndroidPopupController.get()) {
        // Closing the purchase popup goes one step back, to the offer that opened it.
        if (centerOrBack) showGoBuyQuorvelPopup(continuePrice());
    } else if (popup == _tutoContinueGamePopupController.get()) {
        // Back is ignored here, so the tutorial revival can be answered only with its centre
        // button.
        if (button == PopupButton::CENTER)
            if (GameController* ctrl = _gameController.get()) ctrl->startRoutine(handleGameLoseRoutine());
    } else if (popup == _endGameOptionPopupController.get()) {
        if (centerOrBack) showAdviceAfterGameLose(true);
    } else if (_actionGameEnd && popup == _actionGameEnd->ErrorPopup()) {
        // Whichever button closes the error popup, the report is sent again.
        callGameEnd_Lose_API();
    }
}

// A purchase may still fall short, so the credit is compared again: holding 20 after the payment
// with a price of 30 brings the offer back. The event is sent in both cases.
void GameLose_GameState::paymentSuccess() {
    GoogleAnalyticsGManager::GetInstance()->sendEventTracking("Stage Continue With Payment", stageLabel(), "Stage", 0);
    if (storedCredit() < continuePrice())
        showGoBuyQuorvelPopup(continuePrice());
    else
        callGameEnd_Continue_API();
}

void GameLose_GameState::paymentFail() { showGoBuyQuorvelPopup(continuePrice()); }

// Both requests report here and are told apart by their action name. A loss report opens the
// advice popup, and a continue starts the revival.
void GameLose_GameState::actionSuccess(ActionBase& action) {
    DebugHelper::Log("actionSuccess");
    if (action.actionName() == ActionName::ACTION_GAMEEND) {
        showEndGameOptionPopup();
    } else if (action.actionName() == ActionName::ACTION_GAMECONTINUE) {
        GoogleAnalyticsGManager::GetInstance()->sendEventTracking("Stage Continue", stageLabel(), "Stage", 0);
        // The reply carries the price for the next continue. It is stored before the revival
        // routine starts, so the save made there already contains it.
        if (auto* reply = dynamic_cast<ActionGameContinue*>(&action); reply && _inGameData)
            _inGameData->continueRequireCredits = reply->continueReuireCredits;
        Loading::Hide();
        if (GameController* ctrl = _gameController.get()) ctrl->startRoutine(handleGameLoseRoutine());
    }
}

// Puts the heroes back on their feet and resumes the battle, for the paid continue and the free
// tutorial one alike. The local pointer keeps the state alive across the waits.
engine::Routine GameLose_GameState::handleGameLoseRoutine() {
    auto self = weakAs<GameLose_GameState>().lock();
    engine::Ref<GameController> ctrl = _gameController;
    if (!ctrl || !_inGameData) co_return;
    FightEndClearing::clearHeroes(*_inGameData, false);
    auto leader = _inGameData->leaderHero();
    // The refill must come before the bar update below, which reads the leader's current HP.
    if (leader) leader->updateCurrentHp(leader->maxHp());

    SoundGManager::Play("#sfx_036");
    if (UIController* ui = ctrl->uiController()) {
        if (leader) ctrl->startRoutine(ui->updateHpBarMaxAndCurrent(leader->maxHp(), leader->currentHp()));
        ui->setColorLayerEnabled(false, true, 0.5f);
    }
    // The defeat effect goes back to its pool, and the member is then cleared so that it no longer
    // refers to a pooled object.
    if (FXLManager* fx = _gameoverFX.get()) PoolHelper::QuickDespawn(PoolHelper::PoolType::FX, fx->transform());
    _gameoverFX = {};

    auto freshBoard = ctrl->activeSkill_resetAllDices();
    co_await freshBoard;
    // The refill above changed the team's HP, so the skills that react to this get their turn
    // before the battle resumes. firePassiveSkills returns by itself if the controller vanished
    // during the board reset.
    auto hpSkills = firePassiveSkills(ctrl, static_cast<int32_t>(TriggerEvent::OnHeroTeamHpChanged));
    co_await hpSkills;
    if (!ctrl) co_return;
    // Saved after the refill, the board reset and the skills, so the save matches the battle the
    // next state takes over.
    SerializationGManager::GetInstance()->SerializeInGameData(_inGameData, false);
    leaveState(*ctrl);
}

// Stores the chosen button in InfoController, where it can be read after this state is gone, and
// then leaves without loading DownloadScene.
void GameLose_GameState::recordBtnChosen(int32_t btn) {
    auto record = std::make_shared<EndGameTempData>();
    record->layerBtnChosen = btn;
    InfoController::GetInstance()->setInstanceInfo(record);
    showAdviceAfterGameLose(false);
}

// Ends the lost battle. With true it loads DownloadScene, as when the advice popup is simply
// closed; with false it only clears up, as after a recorded choice.
void GameLose_GameState::showAdviceAfterGameLose(bool downloadScene) {
    if (auto* popup = _endGameOptionPopupController.get()) {
        // The handlers are removed first, so further clicks on the popup no longer reach this
        // state.
        popup->clickUpgradeCallBack.remove(_upgradeToken);
        popup->clickTeamCallBack.remove(_teamToken);
        popup->clickSummonCallBack.remove(_summonToken);
    }
    if (auto* queue = PopupQueueController::GetInstance()) queue->closePopup();
    // Time scale is global to the engine, so it is set back to 1 to keep a changed battle speed
    // from carrying over.
    engine::Time::setTimeScale(1.0f);
    if (downloadScene) {
        // On this path the grids are destroyed in the callback handed to the loader and not right
        // away. The callback captures nothing, so it does not depend on this state still existing.
        Loading::LoadScene("DownloadScene", true, true, true, [] {
            if (ZoneController* zone = BattleFlow::existingZone()) zone->destroyAllGrids();
        });
    } else if (ZoneController* zone = BattleFlow::existingZone()) {
        zone->destroyAllGrids();
    }
}
