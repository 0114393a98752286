#pragma once
// A change of one character stat (hit points, maximum hit points, attack, critical value
// and chance, defence, final damage, protection, healing): one stat entry per target per
// trigger. Passive skills renew their own entries unless "accumulate" is 1; active skills
// add one per use.
#include "battle/skills/InGameSkillEffectData.h"
#include "battle/skills/SkillTriggeredEffectBase.h"

namespace Skill {

class StatsChange_Effect : public SkillTriggeredEffectBase {
public:
    void doSkillEffect(SkillEffectOutput& output) override;
    void resetSkillEffect(SkillEffectOutput& output) override;
    void resetSkillEffectByTriggerEvent(SkillEffectOutput& output) override;

private:
    // Writes the type's stat value into the entry.
    void writeValue(InGameSkillEffectData::EffectData& entry, const InGame_Character& target, float p, float s) const;
    // The characters whose hit points a change on this skill's side recomputes.
    CharacterList hpSubjects() const;
};

}  // namespace Skill
