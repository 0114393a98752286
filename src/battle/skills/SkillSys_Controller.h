#pragma once
// Stand-in for the battle's skill system, until the real one is built: the battle rules
// fire passive triggers and ask for enemy skills through these two virtual calls. This
// stand-in records every call and answers with the number of (empty) effect routines a
// test asks for, so the rules' filing of routines can be checked.
#include <functional>
#include <memory>
#include <vector>

#include "battle/InGameControllerBase.h"
#include "battle/skills/TriggerEvent.h"
#include "board/ComboBlock.h"
#include "platform/engine/Routine.h"

class GameController;
class InGameAttackData;
class InGameData;
class InGame_Character;
class InGame_Enemy;

// What a passive trigger produced: the effect routines to play, in order.
class SkillEffectOutput {
public:
    std::vector<engine::Routine> allSkillEffectFunc;
};

class SkillSys_Controller : public InGameControllerBase<SkillSys_Controller> {
public:
    struct PassiveCall {
        TriggerEvent event = TriggerEvent::Nil;
        std::shared_ptr<InGameAttackData> attackData;
        bool hadBlocks = false;
        std::shared_ptr<InGame_Character> triggeringCharacter;
    };
    struct EnemySkillCall {
        TriggerEvent event = TriggerEvent::Nil;
        std::shared_ptr<InGame_Enemy> enemy;
    };

    // Fires the skills listening to `event`; their effect routines go to `output`.
    virtual void checkIfPassiveSkillTrigger(TriggerEvent event, const std::shared_ptr<InGameData>& /*inGameData*/,
                                            const std::shared_ptr<InGameAttackData>& attackData,
                                            const std::vector<ComboBlock>* blocks,
                                            const std::shared_ptr<InGame_Character>& triggeringCharacter,
                                            GameController* /*callback*/, SkillEffectOutput& output) {
        passiveCalls.push_back(PassiveCall{event, attackData, blocks != nullptr, triggeringCharacter});
        size_t n = passiveRoutines ? passiveRoutines(passiveCalls.back()) : 0;
        for (size_t i = 0; i < n; ++i) output.allSkillEffectFunc.push_back(emptyRoutine());
    }

    // An enemy's active skill for `event`; its routines go to `routines` (none: no skill).
    virtual void checkIfEnemyActiveSkillTrigger(TriggerEvent event, const std::shared_ptr<InGame_Enemy>& enemy,
                                                const std::shared_ptr<InGameData>& /*inGameData*/,
                                                GameController* /*callback*/, std::vector<engine::Routine>& routines) {
        enemySkillCalls.push_back(EnemySkillCall{event, enemy});
        size_t n = enemySkillRoutines ? enemySkillRoutines(enemySkillCalls.back()) : 0;
        for (size_t i = 0; i < n; ++i) routines.push_back(emptyRoutine());
    }

    // What the stand-in answers: the number of routines per call (none when unset).
    std::function<size_t(const PassiveCall&)> passiveRoutines;
    std::function<size_t(const EnemySkillCall&)> enemySkillRoutines;
    std::vector<PassiveCall> passiveCalls;
    std::vector<EnemySkillCall> enemySkillCalls;

private:
    static engine::Routine emptyRoutine() { co_return; }
};
