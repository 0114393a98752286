/*
 * The caller gathers the facts in one ISkillCondition_DataRequred, getISkillCondition picks the
 * class for the record's type, and checkIfConditionIsSatisfied then reads both through args() and
 * data(). The facts are held by plain pointer and must outlive every condition made from them,
 * while the args are shared. The simple kinds differ only in the body of their check, so one macro
 * declares them; Stat_Condition is written out because it also has to remember its type.
 */
#pragma once
// Skill conditions: the facts of the moment a skill is checked (ISkillCondition_DataRequred)
// and one condition object per Condition record, made anew for every check. Conditions
// only read. A fact a condition needs that is absent answers false; a required argument
// that is missing or does not convert raises (the dispatcher contains it per skill).
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/skills/Condition.h"
#include "battle/skills/SkillController_CallBack.h"

class CompleteEnemySkillData;
class InGameAttackData;
class InGameData;

class ISkillCondition_DataRequred {
public:
    std::shared_ptr<InGame_Character> skillOwningCharacter;
    std::shared_ptr<InGame_Character> skillTriggeringCharacter;
    std::shared_ptr<const ComboBlockList> comboBlockList;
    // Not owned, unlike the shared facts around it: the object behind it must stay alive while
    // conditions are checked.
    SkillController_CallBack* skillControllerCallBack = nullptr;
    std::shared_ptr<InGameData> inGameData;
    std::shared_ptr<InGameAttackData> inGameAttackData;
    // The vector itself is shared, so an id that another holder appends is seen by the next check
    // on the same facts.
    std::shared_ptr<std::vector<int32_t>> successTriggeredSkillId;
    std::shared_ptr<CompleteEnemySkillData> completeEnemySkillData;

    ISkillCondition_DataRequred() = default;
    // The parameter inGameData hides the member of that name, so its initialiser moves from the
    // argument into the member.
    ISkillCondition_DataRequred(std::shared_ptr<InGame_Character> owner, std::shared_ptr<InGame_Character> triggering,
                                std::shared_ptr<const ComboBlockList> blocks, SkillController_CallBack* callBack,
                                std::shared_ptr<InGameData> inGameData, std::shared_ptr<InGameAttackData> attackData,
                                std::shared_ptr<std::vector<int32_t>> firedIds,
                                std::shared_ptr<CompleteEnemySkillData> enemySkill)
        : skillOwningCharacter(std::move(owner)),
          skillTriggeringCharacter(std::move(triggering)),
          comboBlockList(std::move(blocks)),
          skillControllerCallBack(callBack),
          inGameData(std::move(inGameData)),
          inGameAttackData(std::move(attackData)),
          successTriggeredSkillId(std::move(firedIds)),
          completeEnemySkillData(std::move(enemySkill)) {}
};

class ISkillCondition {
public:
    // Conditions are handed out and destroyed through this interface, so the destructor has to be
    // virtual.
    virtual ~ISkillCondition() = default;
    virtual bool checkIfConditionIsSatisfied() = 0;
};

class SkillConditionBase : public ISkillCondition {
public:
    // Neither pointer is checked here. Null args are accepted at this point and matter only once a
    // check reads an argument.
    SkillConditionBase(std::shared_ptr<Value> args, const ISkillCondition_DataRequred* dataDrainer)
        : _args(std::move(args)), _dataDrainer(dataDrainer) {}
    // Applies only to a kind that brings no check of its own.
    bool checkIfConditionIsSatisfied() override { return false; }

    // A new object of the record's kind; an unknown kind always passes.
    static std::unique_ptr<ISkillCondition> getISkillCondition(const Condition& condition,
                                                               const ISkillCondition_DataRequred* dataDrainer);

protected:
    // May be null, as when the record's value was not an object.
    const Value* args() const { return _args.get(); }
    // Dereferences without a test, so the object needs a non-null dataDrainer before any fact is
    // read.
    const ISkillCondition_DataRequred& data() const { return *_dataDrainer; }

    std::shared_ptr<Value> _args;
    const ISkillCondition_DataRequred* _dataDrainer;
};

// Inheriting the constructor gives each kind the same (args, dataDrainer) signature; a new kind
// then needs a line below and a check body.
#define QB_CONDITION(Name)                                    \
    class Name : public SkillConditionBase {                  \
    public:                                                   \
        using SkillConditionBase::SkillConditionBase;         \
        bool checkIfConditionIsSatisfied() override;          \
    };

QB_CONDITION(AlwaysTrue_Condition)
QB_CONDITION(Hp_Condition)
QB_CONDITION(HpBeforeDeath_Condition)
QB_CONDITION(BlockCleared_Condition)
QB_CONDITION(DiceCleared_Condition)
QB_CONDITION(IsFullStrike_Condition)
QB_CONDITION(AttackerCriticalCount_Condition)
QB_CONDITION(AttackType_Condition)
QB_CONDITION(AttackFrom_Condition)
QB_CONDITION(AttackDamage_Condition)
QB_CONDITION(TeamMateCount_Condition)
QB_CONDITION(TeamMate_Condition)
QB_CONDITION(State_Condition)
QB_CONDITION(StartGame_LeaderCriticalChance_Condition)
QB_CONDITION(TargetEffectTriggered_Condition)
QB_CONDITION(TriggeredCount_Condition)
QB_CONDITION(Untriggered_Condition)
QB_CONDITION(CountDownModX_Condition)
#undef QB_CONDITION

// Atk, Critical or CriticalChance of a character, with skill modifiers.
class Stat_Condition : public SkillConditionBase {
public:
    // Takes the type as well, since one class serves three stats and the args do not tell which
    // one is meant.
    Stat_Condition(Condition::ConditionType type, std::shared_ptr<Value> args,
                   const ISkillCondition_DataRequred* dataDrainer)
        : SkillConditionBase(std::move(args), dataDrainer), _type(type) {}
    bool checkIfConditionIsSatisfied() override;

private:
    Condition::ConditionType _type;
};
