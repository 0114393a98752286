#pragma once
// Battle-wide changes: input time, heart healing ratio, heart drop, the regeneration pool
// of one element, and forced full strikes. Each trigger writes one entry into the run
// state's battle-wide store; a skill renews its own entry (same skill and owner) unless
// "accumulate" is 1, for active and passive skills alike.
#include <memory>
#include <vector>

#include "battle/skills/InGameGlobalSkillEffectData.h"
#include "battle/skills/SkillTriggeredEffectBase.h"

namespace Skill {

class GlobalStatsChange_Effect : public SkillTriggeredEffectBase {
public:
    using FixList = std::vector<std::shared_ptr<InGameGlobalSkillEffectData::GeneralFixData>>;

    void doSkillEffect(SkillEffectOutput& output) override;
    void resetSkillEffect(SkillEffectOutput& output) override;
    void resetSkillEffectByTriggerEvent(SkillEffectOutput& output) override;

    // The store's list of one of the four general-fix types; none for other types.
    static FixList* generalList(InGameGlobalSkillEffectData& store, Effect::EffectType type);

private:
    InGameGlobalSkillEffectData* store() const;
    void fileInfoUpdate(SkillEffectOutput& output) const;
};

}  // namespace Skill
