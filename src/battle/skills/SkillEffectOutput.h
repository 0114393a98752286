#pragma once
// What one trigger pass of the skill engine leaves for its caller to play: presentation
// routines by skill id, damage requests, follow-up events, and the signatures that fired.
// The model changes are already made when the pass returns.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/InGameAttackData.h"
#include "battle/skills/OneShotRoutine.h"
#include "battle/skills/TriggerEvent.h"
#include "foundation/OrderedMap.h"

class InGame_Character;

// A follow-up event an effect asks for, run as a nested passive pass after its skill.
class DerivativeTriggerData {
public:
    TriggerEvent derivativeEvent = TriggerEvent::Nil;
    std::shared_ptr<InGame_Character> derivativeTriggerCharacter;  // or none

    DerivativeTriggerData() = default;
    DerivativeTriggerData(TriggerEvent e, std::shared_ptr<InGame_Character> c)
        : derivativeEvent(e), derivativeTriggerCharacter(std::move(c)) {}
};

// One damage request of a skill. The routine maps are keyed by the attacker-and-target
// signature and are absent (null), not empty, when they would hold nothing.
class MakeDamageData {
public:
    using RoutineDict = OrderedMap<std::string, OneShotRoutine::SharedList>;

    int32_t skill_id = 0;
    std::shared_ptr<InGameAttackData> inGameAttackData;
    std::shared_ptr<RoutineDict> beforeAtk_skillEffectDict;
    std::shared_ptr<RoutineDict> afterAtk_skillEffectDict;
};

class SkillEffectOutput {
public:
    // Skill id -> its routines, in the order the ids were first added. The lists are
    // shared: whoever plays them (a cut-scene repairing its map) changes them in place.
    using SkillEffectFuncDict = OrderedMap<int32_t, OneShotRoutine::SharedList>;

    std::vector<std::shared_ptr<MakeDamageData>> makeDamageDataList;
    std::shared_ptr<SkillEffectFuncDict> skillEffectFuncDict = std::make_shared<SkillEffectFuncDict>();
    std::vector<DerivativeTriggerData> derivativeTriggerData;
    bool isIconFlashed = false;

    const std::vector<std::string>& successTriggeredSkillSignatureList() const { return signatures_; }
    void setSuccessTriggeredSkillSignatureList(std::vector<std::string> list) { signatures_ = std::move(list); }
    bool hasTriggered(const std::string& signature) const;
    void addTriggeredSignature(const std::string& signature) { signatures_.push_back(signature); }

    // Makes the id's list when absent, then appends.
    void addSkillEffectFunc(int32_t skillId, OneShotRoutine routine);
    // Per id of the other map, in its order: appends its routines to this output's list,
    // or takes the other's list itself when this output has none for the id.
    void mergeSkillEffectDict(const SkillEffectFuncDict& other);
    // Every routine, id by id in first-added order, each id's routines in order.
    OneShotRoutine::SharedList allSkillEffectFunc() const;
    // Routines of every id, counted.
    size_t routineCount() const;
    // True when the pass left anything to play.
    bool hasAnything() const { return routineCount() > 0 || !makeDamageDataList.empty(); }

private:
    std::vector<std::string> signatures_;
};
