#pragma once
// The skill dispatcher of a scene (battle or district walk). It fires skills and keeps no
// battle state: every pass reads and changes the run state and the participants at once
// and leaves its presentation in a SkillEffectOutput for the caller to play.
//
// Four entry points run every skill through one single-skill trigger: the passive pass of
// one event, the readiness test and the firing of a hero's active skill, and the choice
// and firing of an enemy's pool skill. Randomness: one draw from the rules' stream per
// skill that reaches the chance step (also when its conditions failed), none for a skill
// without a target. A failure inside one skill (a bad argument, an id that is not an
// integer) is logged with the skill's signature; that skill counts as not fired, makes no
// reset, and the pass goes on.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "battle/InGameControllerBase.h"
#include "battle/skills/SkillBattleServices.h"
#include "battle/skills/SkillCondition.h"
#include "battle/skills/SkillController_CallBack.h"
#include "battle/skills/SkillEffectOutput.h"
#include "battle/skills/SkillGetTarget.h"
#include "battle/skills/SkillTriggeredEffectBase.h"
#include "battle/skills/TriggerEvent.h"

class CompleteEnemySkillData;
class InGameAttackData;
class InGameData;
class InGame_Enemy;
class InGame_Hero;
class InGame_SkillData;

class SkillSys_Controller : public InGameControllerBase<SkillSys_Controller> {
public:
    // Links the target handlers and takes the scene's services (none: a null object, for
    // scenes without a battle). Called once per scene before any pass.
    void init(SkillBattleServices* services);
    SkillBattleServices* services() const { return _services; }

    // The passive pass of event e over the Leader's and Friend's leader skills and the
    // enemies' passive skills (and, on OnEnemyDeath, the enemies that just died with a
    // death skill). Follow-up events run nested with the same output.
    // Virtual for the tutorial's dispatcher and for tests.
    virtual void checkIfPassiveSkillTrigger(TriggerEvent e, std::shared_ptr<InGameData> inGameData,
                                    std::shared_ptr<InGameAttackData> inGameAttackData,
                                    std::shared_ptr<const ComboBlockList> comboBlockList,
                                    std::shared_ptr<InGame_Character> skillTriggeringCharacter,
                                    SkillController_CallBack* d, SkillEffectOutput& output);

    // Whether the hero's active-skill button may be enabled (beside its countdown).
    bool checkIfHeroActiveSkillReady(std::shared_ptr<InGame_Hero> skillOwningHero,
                                     std::shared_ptr<InGameData> inGameData);
    // Fires every active instance of the hero into one output, then starts the hero's
    // skill play, which calls the callback at its end; with nothing to play the callback
    // runs at once.
    void checkIfHeroActiveSkillTrigger(std::shared_ptr<InGame_Hero> skillOwningHero,
                                       std::shared_ptr<InGameData> inGameData, SkillController_CallBack* d,
                                       std::function<void()> onActiveSkillTriggerDone);
    // Walks the enemy's pools, fires the chosen entry and appends the enemy's skill play
    // to the list; false (nothing appended) when nothing came of it.
    virtual bool checkIfEnemyActiveSkillTrigger(TriggerEvent e, std::shared_ptr<InGame_Enemy> skillOwningEnemy,
                                        std::shared_ptr<InGameData> inGameData, SkillController_CallBack* d,
                                        OneShotRoutine::List& enemySkillTriggerFunc);
    // A copy of the entry holding only its records whose conditions pass; none when none does.
    std::shared_ptr<CompleteEnemySkillData> getPassedCompleteSkillData(
        const std::shared_ptr<InGame_Enemy>& enemy, const std::shared_ptr<CompleteEnemySkillData>& entry,
        ISkillCondition_DataRequred& conditionDataRequired);

    // --- the single-skill trigger and its parts ---

    // True when the skill fired.
    bool checkIfSkillTrigger(bool isPassiveSkill, const InGame_SkillData& skillData,
                             std::shared_ptr<InGame_Character> skillOwningCharacter,
                             std::shared_ptr<InGame_Character> skillTriggeringCharacter,
                             std::shared_ptr<InGame_Character> manualSelectedTarget,
                             std::shared_ptr<InGameData> inGameData,
                             std::shared_ptr<InGameAttackData> inGameAttackData, SkillController_CallBack* d,
                             ISkillCondition_DataRequred* conditionDataRequired, SkillEffectOutput& output);
    // Removes the stored entries bound to e (stat entries, then battle-wide, then states).
    void resetSkill_forTriggerEvent(TriggerEvent e, std::shared_ptr<InGameData> inGameData,
                                    SkillController_CallBack* d, SkillEffectOutput& output);
    static TargetResult getTarget(const std::vector<TargetFilter>* filters, const CharacterList& candidates,
                                  std::shared_ptr<InGameData> inGameData,
                                  std::shared_ptr<InGameAttackData> inGameAttackData,
                                  std::shared_ptr<InGame_Character> skillOwningCharacter,
                                  std::shared_ptr<InGame_Character> skillTriggeringCharacter,
                                  std::shared_ptr<InGame_Character> manualSelectedTarget);
    static bool checkIfAllConditionsIsPassed(const std::vector<Condition>* conditions,
                                             const ISkillCondition_DataRequred& conditionDataRequired);
    // The effect object of the skill, set up; none for a type outside the effect table.
    std::unique_ptr<Skill::SkillTriggeredEffectBase> initEffect(bool isPassiveSkill,
                                                                std::shared_ptr<InGame_Character> owner,
                                                                const InGame_SkillData& skillData,
                                                                std::shared_ptr<InGameData> inGameData,
                                                                CharacterList targetList,
                                                                SkillController_CallBack* d);
    // Debug-console trace, when the console switch is on.
    static void logDebugStr(const std::string& text);

private:
    // The candidates of a side: every hero, or the enemies still alive.
    static CharacterList candidates(Target side, const InGameData& inGameData);
    static std::shared_ptr<InGame_Character> markedTarget(const InGameData& inGameData);

    SkillBattleServices* _services = nullptr;
    NullSkillBattleServices _nullServices;
};
