#pragma once
// The enemies' part of a round: the enemies count down, those due attack the team and
// the enemy skills run; all damage is computed in the model first, then the skills and
// attacks are played. A team without hit points leads to the loss state (which resumes
// with the round end after a continue); otherwise the round end follows.
//
// The tutorial's subclass runs enemiesAttackPeriod with hooks of its own: one that
// changes the computed attack map and a maker of a routine it runs (and waits for)
// before the enemy skills. The presentation steps are virtual hooks. The state must be
// held by a std::shared_ptr.
#include <functional>
#include <memory>
#include <string>

#include "battle/GameController.h"
#include "battle/GameState.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

class EnemyAttack_GameState : public GameState {
public:
    using AttackDataDict = GameController::AttackDataDict;
    using SkillEffectDict = GameController::SkillEffectDict;
    using EnemySkillDict = GameController::EnemySkillDict;
    using AttackMapHook = std::function<AttackDataDict(AttackDataDict)>;
    using RoutineMaker = std::function<engine::Routine()>;

    EnemyAttack_GameState() = default;

    void enterState(GameController& controller) override;
    // The round end follows.
    void leaveState(GameController& controller) override;

    virtual engine::Routine enemiesAttackPeriod(engine::Ref<GameController> ctrl, AttackMapHook afterCalc,
                                                RoutineMaker routineMaker);

protected:
    // The state after the enemies (and after a continue from the loss they caused): the
    // round end. Until the round-end state exists, the next turn's state stands in.
    virtual std::shared_ptr<GameState> makeRoundEndState(bool afterContinue);
    // --- presentation hooks ---
    virtual void updateEnemiesInfoContainerCurrentCD(GameController& ctrl);
    virtual void moveAllEnemiesLayerUp(GameController& ctrl);
    // After one enemy's skills: cameras zoomed out to 1.5 times their base size and back
    // to the board's centre over 0.5 s, the darkening layer faded out over 0.2 s.
    virtual void resetCamera(GameController& ctrl);
    // Until the character views play the attacks, the filed effect routines run in
    // filing order: before-attack, then after.
    virtual engine::Routine runEnemiesNormalAttackPeriod(engine::Ref<GameController> ctrl,
                                                         std::shared_ptr<SkillEffectDict> beforeAtk,
                                                         std::shared_ptr<SkillEffectDict> afterAtk,
                                                         std::shared_ptr<AttackDataDict> attackData);
};
