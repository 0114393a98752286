#pragma once
// The skills that act on the dice board: free movement, changing, destroying and re-rolling
// dice, and sealing dice out of blocks. Except for the seal (stored battle-wide at once)
// and the damage of a destroying skill (computed at once by the battle rules), each files
// one board or battle routine under its skill id; the board changes when that routine is
// played with the skill's presentation, after every model change of the same pass.
#include "battle/skills/SkillTriggeredEffectBase.h"

namespace Skill {

// "duration": seconds of free movement.
class DiceFreeMove_Effect : public SkillTriggeredEffectBase {
public:
    void doSkillEffect(SkillEffectOutput& output) override;
};

// Chooses dice by top-face element or by number of elements and turns them into single-
// or multi-element dice.
class DiceChange_Effect : public SkillTriggeredEffectBase {
public:
    void doSkillEffect(SkillEffectOutput& output) override;
};

// Destroys chosen dice; with "makeDamage" 1 the targets are hit per die that qualifies
// now, before any die goes.
class DiceDestroy_Effect : public SkillTriggeredEffectBase {
public:
    void doSkillEffect(SkillEffectOutput& output) override;
};

// Re-rolls the whole board (chest dice stay).
class DiceReset_Effect : public SkillTriggeredEffectBase {
public:
    void doSkillEffect(SkillEffectOutput& output) override;
};

// Keeps matching dice out of blocks for "duration" round ends.
class DiceComboSeal_Effect : public SkillTriggeredEffectBase {
public:
    void doSkillEffect(SkillEffectOutput& output) override;
};

}  // namespace Skill
