#pragma once
// The damage-shield effects: each puts one shield of its kind on every target (shields of
// one kind stack) and redraws the target's shield icons.
#include "battle/skills/SkillTriggeredEffectBase.h"

namespace Skill {

class DiceCountShield_Effect : public SkillTriggeredEffectBase {
public:
    void doSkillEffect(SkillEffectOutput& output) override;
};

class BlockCountShield_Effect : public SkillTriggeredEffectBase {
public:
    void doSkillEffect(SkillEffectOutput& output) override;
};

class CriticalShield_Effect : public SkillTriggeredEffectBase {
public:
    void doSkillEffect(SkillEffectOutput& output) override;
};

}  // namespace Skill
