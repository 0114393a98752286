#pragma once
// The effects on heroes' active skills: sealing them for a number of rounds, and moving
// their countdowns. Both act on the hero side only; on another side they do nothing.
#include "battle/skills/SkillTriggeredEffectBase.h"

namespace Skill {

class ActiveSkillSeal_Effect : public SkillTriggeredEffectBase {
public:
    void doSkillEffect(SkillEffectOutput& output) override;
};

class ActiveSkillCDChange_Effect : public SkillTriggeredEffectBase {
public:
    void doSkillEffect(SkillEffectOutput& output) override;
};

}  // namespace Skill
