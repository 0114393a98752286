#pragma once
// The state effects: putting a state on characters (StateIn), taking one type off
// (StateOut), lengthening or shortening timed states of one type (StateChange), taking
// every state off (AllStateOut), and shields against receiving state types (StateShield).
// States never replace each other: every application adds one more entry.
#include <memory>
#include <utility>
#include <vector>

#include "battle/skills/SkillTriggeredEffectBase.h"
#include "battle/skills/State.h"

namespace Skill {

class StateIn_Effect : public SkillTriggeredEffectBase {
public:
    void doSkillEffect(SkillEffectOutput& output) override;
    // A failed check takes this skill's trigger-fail states off the current targets.
    void resetSkillEffect(SkillEffectOutput& output) override;
    // Takes every lasting state bound to the pass's event off every hero and living enemy.
    void resetSkillEffectByTriggerEvent(SkillEffectOutput& output) override;
};

class StateOut_Effect : public SkillTriggeredEffectBase {
public:
    void doSkillEffect(SkillEffectOutput& output) override;
};

class StateChange_Effect : public SkillTriggeredEffectBase {
public:
    void doSkillEffect(SkillEffectOutput& output) override;
};

class AllStateOut_Effect : public SkillTriggeredEffectBase {
public:
    void doSkillEffect(SkillEffectOutput& output) override;
};

class StateShield_Effect : public SkillTriggeredEffectBase {
public:
    void doSkillEffect(SkillEffectOutput& output) override;
};

// The state display of characters, each with its states as they stand when noted; the
// routines are made only once an effect knows it files them.
class StateDisplays {
public:
    void note(const std::shared_ptr<InGame_Character>& c);
    OneShotRoutine::List routines(SkillController_CallBack* d) const;
    bool empty() const { return _shown.empty(); }

private:
    std::vector<std::pair<std::shared_ptr<InGame_Character>, std::vector<std::shared_ptr<State>>>> _shown;
};

}  // namespace Skill
