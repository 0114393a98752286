/*
 * Closes a battle round as a chain of coroutines and hands over to a fresh TurnStart_GameState.
 * Entering the state starts the close, which awaits the state count-down, the skill count-down and
 * the turn reset one after another, with the win and loss checks before the reset. The coroutines
 * hold the controller through an engine::Ref and test it again after a wait before they use it,
 * since the scene may be gone when they resume. They work on the run data that the controller
 * shares, and change it before the displays read it.
 */
#include "battle/RoundEnd_GameState.h"

#include <vector>

#include "battle/BattleFlow.h"
#include "battle/GameController.h"
#include "battle/HeroAttack_GameState.h"
#include "battle/InGameData.h"
#include "battle/RoundCounters.h"
#include "battle/TurnStart_GameState.h"
#include "battle/view/CharacterController.h"
#include "battle/view/UIController.h"
#include "board/DiceController.h"

namespace {

// Ends at once for 0 seconds or less, so a display that reports no duration costs no wait.
engine::Routine waitSeconds(float seconds) {
    if (seconds <= 0) co_return;
    auto wait = engine::WaitForSeconds(seconds);
    co_await wait;
}

}  // namespace

void RoundEnd_GameState::enterState(GameController& controller) {
    // The empty routine stands for no hook.
    controller.startRoutine(roundEnded(controller, engine::Routine()));
}

void RoundEnd_GameState::leaveState(GameController& controller) {
    // The live scene instance goes first, and the controller passed in serves only when there is
    // none.
    GameController* scene = GameController::GetInstance();
    (scene ? *scene : controller).setGameState(std::make_shared<TurnStart_GameState>());
}

engine::Routine RoundEnd_GameState::roundEnded(GameController& controller, engine::Routine beforeRoundEnded) {
    // The shared pointer keeps this state alive while the routine runs, even if nothing else holds
    // it any more, and the engine::Ref lets the routine notice that the controller is gone.
    return roundEndedRoutine(selfAs<RoundEnd_GameState>(), engine::Ref<GameController>(&controller),
                             std::move(beforeRoundEnded));
}

engine::Routine RoundEnd_GameState::roundEndedRoutine(std::shared_ptr<RoundEnd_GameState> self,
                                                      engine::Ref<GameController> controller,
                                                      engine::Routine before) {
    if (!controller) co_return;
    // Taken before the hook runs, so both calls of resetTurn work on the run that was current when
    // the close began.
    self->_inGameData = controller->inGameData;
    {
        engine::Routine hook = BattleFlow::guarded(std::move(before), "The hook before the round end");
        co_await hook;
    }
    if (!controller) co_return;
    if (self->_returnFromGameLose) {
        engine::Routine reset = resetTurn(self->_inGameData, controller);
        co_await reset;
        if (controller) self->leaveState(*controller);
        co_return;
    }
    // Started beside this routine and not awaited, so the count-downs begin while the counter is
    // still hiding.
    if (UIController* ui = controller->uiController())
        controller->startRoutine(BattleFlow::guarded(ui->hideCombo(), "The combo counter's hiding"));
    {
        engine::Routine states = stateSystemEndCount(controller);
        co_await states;
    }
    if (!controller) co_return;
    {
        engine::Routine skills = skillEffectEndCount(controller);
        co_await skills;
    }
    if (!controller) co_return;
    // The win is asked for first, so a round in which both checks would hold ends as a win.
    if (controller->checkIfGameWin()) {
        controller->setGameState(controller->makeGameWinState());
        co_return;
    }
    if (controller->checkIfGameLose()) {
        // The defeat carries its own way back: a new round end with the flag set, which takes the
        // short branch above when it is entered.
        controller->setGameState(controller->makeGameLoseState(std::make_shared<RoundEnd_GameState>(true)));
        co_return;
    }
    {
        engine::Routine reset = resetTurn(self->_inGameData, controller);
        co_await reset;
    }
    if (controller) self->leaveState(*controller);
}

engine::Routine RoundEnd_GameState::stateSystemEndCount(engine::Ref<GameController> controller) {
    if (!controller || !controller->inGameData) co_return;
    BattleFlow::console("State System End-Counting Start.");
    auto beforeAtk = std::make_shared<GameController::SkillEffectDict>();
    auto afterAtk = std::make_shared<GameController::SkillEffectDict>();
    auto heroDamage = std::make_shared<GameController::AttackDataDict>();
    auto enemyDamage = std::make_shared<GameController::AttackDataDict>();
    // The four dictionaries go in empty and are filled here, before anything is shown. What
    // follows only presents the result, and a side without damage gets no presentation.
    controller->calculateStateDamage_With_UpdateStateCD(*beforeAtk, *afterAtk, *heroDamage, *enemyDamage);
    controller->updateStateShieldCD();
    {
        auto wait = engine::WaitForSeconds(0.5f);
        co_await wait;
    }
    if (!controller) co_return;
    CharacterController* characters = controller->characterController();
    if (characters && !enemyDamage->empty()) {
        engine::Routine shown = BattleFlow::guarded(
            characters->runCharacterStateDamagedPeriod(false, *enemyDamage, nullptr, nullptr),
            "The enemies' state damage");
        co_await shown;
        if (!controller) co_return;
    }
    // Asked for again, because the enemies' presentation may have taken several frames.
    characters = controller->characterController();
    if (characters && !heroDamage->empty()) {
        engine::Routine shown =
            BattleFlow::guarded(characters->runCharacterStateDamagedPeriod(
                                    true, *heroDamage, HeroAttack_GameState::sharedLists(*beforeAtk),
                                    HeroAttack_GameState::sharedLists(*afterAtk)),
                                "The heroes' state damage");
        co_await shown;
        if (!controller) co_return;
    }
    std::vector<engine::Routine> displays;
    // Heroes come before enemies. The hero list is only checked for null entries, while the enemy
    // list holds just the living.
    for (const auto& hero : controller->inGameData->inGameHeroList)
        if (hero) displays.push_back(controller->updateCharacterStateDisplay(hero, hero->stateList));
    for (const auto& enemy : controller->inGameData->allAlivesInGameEnemyList())
        displays.push_back(controller->updateCharacterStateDisplay(enemy, enemy->stateList));
    engine::Routine played = BattleFlow::playInOrder(std::move(displays));
    co_await played;
}

engine::Routine RoundEnd_GameState::skillEffectEndCount(engine::Ref<GameController> controller) {
    if (!controller || !controller->inGameData) co_return;
    BattleFlow::console("Skill System End-Counting Start.");
    // Both flags start as false, and updateSkillEffectCD reports through them which displays need
    // a refresh.
    bool anyEffectIsReset = false;
    bool anySkillSealIsReset = false;
    controller->updateSkillEffectCD(anyEffectIsReset, anySkillSealIsReset);
    // This shared pointer keeps the run alive across the waits below.
    std::shared_ptr<InGameData> run = controller->inGameData;
    if (anyEffectIsReset) {
        std::vector<std::shared_ptr<InGame_Character>> recomputed;
        // The heroes share one hit-point pool, so the leader stands for the whole team, while each
        // living enemy is recomputed by itself.
        if (auto leader = run->leaderHero()) recomputed.push_back(leader);
        for (const auto& e : run->allAlivesInGameEnemyList()) recomputed.push_back(e);
        std::vector<engine::Routine> bars;
        for (const auto& c : recomputed) {
            // The recomputation comes before the bar's routine is made, so the bar receives the
            // new maximum and current values.
            c->updateHpMaxAndCurrent(false);
            bars.push_back(controller->updateCharacterHpBarMaxAndCurrent(c, c->maxHp(), c->currentHp()));
        }
        engine::Routine played = BattleFlow::playInOrder(std::move(bars));
        co_await played;
        if (!controller) co_return;
    }
    UIController* ui = controller->uiController();
    if (anySkillSealIsReset && ui) {
        engine::Routine seals =
            BattleFlow::guarded(ui->updateHeroesActiveSkillSealCD_usingCurrentValue(), "The seal display");
        co_await seals;
        if (!controller) co_return;
    }
    // The shield displays are refreshed whatever the two flags say.
    std::vector<engine::Routine> shields;
    for (const auto& e : run->allAlivesInGameEnemyList())
        shields.push_back(controller->updatEnemyeShieldDisplay(e));
    {
        engine::Routine played = BattleFlow::playInOrder(std::move(shields));
        co_await played;
    }
    if (!controller) co_return;
    if (UIController* view = controller->uiController()) {
        engine::Routine global = BattleFlow::guarded(view->updateGlobalEffectInfo(run->globalSkillEffectData),
                                                     "The battle-wide display");
        co_await global;
    }
}

engine::Routine RoundEnd_GameState::resetTurn(std::shared_ptr<InGameData> run,
                                              engine::Ref<GameController> controller) {
    if (!controller || !run) co_return;
    // Both counters step by one and stop only at the ends of the 32-bit range. Turn 3 becomes 4,
    // and a reward count of 0 goes on to -1 instead of staying at 0.
    round_counters::countUp(run->currentTurn);
    round_counters::countDown(run->turnRewardCount);
    run->updateDamageRecords();
    UIController* ui = controller->uiController();
    if (ui) {
        ui->updateUI(true);
        auto leader = run->leaderHero();
        if (leader) {
            engine::Routine bar = BattleFlow::guarded(
                ui->updateHpBarMaxAndCurrent(leader->maxHp(), leader->currentHp()), "The HP bar");
            co_await bar;
            if (!controller) co_return;
        }
    }
    // The switch is asked first, so the status text is built only when it will be printed.
    if (BattleFlow::consoleOn())
        BattleFlow::console("Resart Turn. \n" + run->getAllCharacterStatusString(true));
    if (UIController* view = controller->uiController()) {
        engine::Routine cds =
            BattleFlow::guarded(view->updateHeroesActiveSkillCD_usingCurrentValue(), "The countdown display");
        co_await cds;
        if (!controller) co_return;
        view->resetTimer();
    }
    if (CharacterController* characters = controller->characterController()) {
        characters->resetAllHeroAttackValueLabel();
        characters->moveAllEnemiesLayerDown();
    }
    if (DiceController* dice = DiceController::GetInstance()) {
        engine::Routine rise = dice->floatAllDices();
        co_await rise;
        if (!controller) co_return;
    }
    if (UIController* view = controller->uiController()) {
        // The zoom call returns its duration in seconds, which is then waited out.
        engine::Routine zoom = waitSeconds(view->cameraZoomToOriginalSize(0.2f));
        co_await zoom;
        if (!controller) co_return;
    }
    if (DiceController* dice = DiceController::GetInstance()) {
        // The order matters: the board is arranged, then the snapshot is taken from it, and the
        // save below comes last so that it carries the new turn's board.
        dice->orderDicesAsRestored();
        run->serializableGridInfoDict =
            std::make_shared<InGameData::GridSnapshot>(dice->getCurrentGridInfoDict(false));
    }
    BattleFlow::save(*controller, false);
}
