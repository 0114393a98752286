#pragma once
// The skills that change hit points directly or deal skill damage. They change the battle
// model at once; their presentation is filed under the skill id, or, for damage, handed
// over as a damage request that the skill's cut-scene shows.
//
// The heroes share one hit-point pool, so the hero-side changes act once, on a single
// representative: the owner when it is a hero, else the first target.
#include "battle/skills/SkillTriggeredEffectBase.h"

namespace Skill {

// Raises or lowers current hit points by a flat amount or a share of the current or
// maximum; never kills (at worst 1 hit point is left).
class CurrentHpChange_Effect : public SkillTriggeredEffectBase {
public:
    void doSkillEffect(SkillEffectOutput& output) override;
};

// Raises or lowers the damage of every Poison state of the targets.
class PoisonDamageChange_Effect : public SkillTriggeredEffectBase {
public:
    void doSkillEffect(SkillEffectOutput& output) override;
};

// Heals by a flat amount or a share, times the character's healing factor.
class Healing_Effect : public SkillTriggeredEffectBase {
public:
    void doSkillEffect(SkillEffectOutput& output) override;
};

// Brings dead, non-boss enemies back at full hit points, without states or stat entries.
class Revival_Effect : public SkillTriggeredEffectBase {
public:
    void doSkillEffect(SkillEffectOutput& output) override;
};

// Skill damage: a fixed value or a share of a base per target, through the battle rules.
class MakeDamage_Effect : public SkillTriggeredEffectBase {
public:
    void doSkillEffect(SkillEffectOutput& output) override;
};

// Rounding of the effects' amounts, saturating at the 32-bit range (NaN gives 0).
int32_t ceilToInt(float value);
int32_t floorToInt(float value);

// A damage request of the skill: the maps come back absent, never empty.
std::shared_ptr<MakeDamageData> makeDamageData(int32_t skillId, std::shared_ptr<InGameAttackData> attackData,
                                               std::shared_ptr<MakeDamageData::RoutineDict> beforeAtk,
                                               std::shared_ptr<MakeDamageData::RoutineDict> afterAtk);

}  // namespace Skill
