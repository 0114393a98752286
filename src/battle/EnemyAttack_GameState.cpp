/*
 * Plays the enemies' attack as one coroutine that enterState starts on the controller. The
 * computed damage and effects lie in maps that the later steps share: the board sinks, the skills
 * run enemy by enemy, then the normal attacks use what is left of the attack map. At the end the
 * routine sets either the loss state or, through leaveState, the round end. The controller may go
 * away during a wait, so its Ref is tested again before the next use.
 */
#include "battle/EnemyAttack_GameState.h"

#include "battle/RoundEnd_GameState.h"

#include <utility>

#include "battle/GameLose_GameState.h"
#include "battle/HeroAttack_GameState.h"
#include "battle/InGameData.h"
#include "battle/InGame_Enemy.h"
#include "battle/InGame_Hero.h"
#include "battle/TurnStart_GameState.h"
#include "battle/view/CharacterController.h"
#include "battle/view/UIController.h"
#include "board/DiceController.h"
#include "foundation/QB_Setting.h"
#include "platform/engine/GameObject.h"
#include "ui/UI_DebugConsole.h"

void EnemyAttack_GameState::enterState(GameController& controller) {
    // Both hooks are empty here, so the computed attack map stays as it is and no extra routine
    // runs.
    controller.startRoutine(enemiesAttackPeriod(engine::Ref<GameController>(&controller), nullptr, nullptr));
}

void EnemyAttack_GameState::leaveState(GameController& controller) {
    // Keeps this state alive to the end of the function, since setGameState may drop the
    // controller's last reference to it.
    auto self = weakAs<EnemyAttack_GameState>().lock();
    controller.setGameState(makeRoundEndState(false));
}

std::shared_ptr<GameState> EnemyAttack_GameState::makeRoundEndState(bool afterContinue) {
    return std::make_shared<RoundEnd_GameState>(afterContinue);
}

void EnemyAttack_GameState::updateEnemiesInfoContainerCurrentCD(GameController& ctrl) {
    if (CharacterController* characters = ctrl.characterController())
        characters->updateEnemiesInfoContainerCurrentCD_usingCurrentValue();
}

void EnemyAttack_GameState::moveAllEnemiesLayerUp(GameController& ctrl) {
    if (CharacterController* characters = ctrl.characterController()) characters->moveAllEnemiesLayerUp();
}

void EnemyAttack_GameState::resetCamera(GameController& ctrl) {
    UIController* ui = ctrl.uiController();
    if (!ui) return;
    ui->cameraZoomTo(true, UIController::kZoomOutFactor, 0.5f);
    ui->mainCameraUnfollowTarget();
    ui->moveCameraToCentre(true, 0.5f);
    ui->setColorLayerEnabled(false, true, 0.2f);
}

engine::Routine EnemyAttack_GameState::runEnemiesNormalAttackPeriod(
    engine::Ref<GameController> ctrl, std::shared_ptr<SkillEffectDict> beforeAtk,
    std::shared_ptr<SkillEffectDict> afterAtk, std::shared_ptr<AttackDataDict> attackData) {
    CharacterController* characters = ctrl ? ctrl->characterController() : nullptr;
    // Without character views or an attack map there is nothing to animate, but the filed effects
    // still have to run.
    if (!characters || !attackData) {
        auto effects = HeroAttack_GameState::playFiledEffects(std::move(beforeAtk), std::move(afterAtk));
        co_await effects;
        co_return;
    }
    // A missing effect map is passed on as null. The shared pointers are parameters held in this
    // coroutine's frame, so the maps last until the awaited playback has ended.
    engine::Routine played = characters->runEnemiesNormalAttackPeriod(
        beforeAtk ? HeroAttack_GameState::sharedLists(*beforeAtk) : nullptr,
        afterAtk ? HeroAttack_GameState::sharedLists(*afterAtk) : nullptr, *attackData);
    co_await std::move(played);
}

engine::Routine EnemyAttack_GameState::enemiesAttackPeriod(engine::Ref<GameController> ctrl,
                                                           AttackMapHook afterCalc,
                                                           RoutineMaker routineMaker) {
    auto self = weakAs<EnemyAttack_GameState>().lock();  // kept while the routine runs
    if (!ctrl) co_return;
    auto beforeAtk = std::make_shared<SkillEffectDict>();
    auto afterAtk = std::make_shared<SkillEffectDict>();
    EnemySkillDict enemySkills;
    auto attackData = std::make_shared<AttackDataDict>();
    ctrl->calculateEnemyDamage_Final(*beforeAtk, *afterAtk, enemySkills, *attackData);
    updateEnemiesInfoContainerCurrentCD(*ctrl);
    if (DiceController* board = DiceController::FindInstance()) {
        auto sink = board->sinkAllDices();
        co_await sink;
    }
    if (!ctrl) co_return;
    moveAllEnemiesLayerUp(*ctrl);
    // The hook receives the map by move and its return value replaces it, so a hook that changes
    // nothing must still return the map.
    if (afterCalc) *attackData = afterCalc(std::move(*attackData));
    if (routineMaker) {
        auto own = routineMaker();
        co_await own;
        if (!ctrl) co_return;
    }

    if (!enemySkills.empty()) {
        // One skill routine finishes before the next starts, and the camera is reset once per
        // enemy, not once per skill.
        for (const auto& [enemy, routines] : enemySkills) {
            for (const auto& r : routines) {
                auto step = r.run();
                co_await step;
            }
            if (!ctrl) co_return;
            resetCamera(*ctrl);
            // Matches the 0.5 s of the camera's zoom and move, so the next enemy's skills start
            // from a settled view.
            co_await engine::WaitForSeconds(0.5f);
            if (!ctrl) co_return;
        }
        // An enemy killed by another's skill does not attack.
        std::vector<GameController::CharacterPtr> dead;
        // The dead are collected first and erased afterwards, because erasing inside this loop
        // would invalidate the entry it stands on. Entries with a null attacker are dropped too.
        for (const auto& [attacker, data] : *attackData)
            if (!attacker || attacker->currentHp() < 1) dead.push_back(attacker);
        for (const auto& d : dead) attackData->erase(d);
    }
    // With no attacker left, the filed before-attack and after-attack effects are not played
    // either.
    if (!attackData->empty()) {
        auto attacks = runEnemiesNormalAttackPeriod(ctrl, beforeAtk, afterAtk, attackData);
        co_await attacks;
        if (!ctrl) co_return;
    }
    if (ctrl->checkIfGameLose()) {
        ctrl->setGameState(ctrl->makeGameLoseState(makeRoundEndState(false)));
        // Ends the routine here; going on to leaveState would replace the loss state with the
        // round end at once.
        co_return;
    }
    if (QB_Setting::enabled_DebugConsole)
        UI_DebugConsole::updateConsoleWithString("Enemies Atk Period Ended.");
    leaveState(*ctrl);
}
