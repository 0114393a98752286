#pragma once
// One active skill definition of a hero, read from an element of the "extra" array under
// the hero record's "active_skill". An active definition has no id, trigger event, chance
// or conditions: the battle instance gets its id from its position and always fires.
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/skills/Effect.h"
#include "battle/skills/EffectMultiplier.h"
#include "battle/skills/Target.h"
#include "battle/skills/TargetFilter.h"
#include "foundation/DataModelBase.h"
#include "foundation/Value.h"

class ActiveSkillData : public DataModelBase {
public:
    ActiveSkillData() = default;

    std::shared_ptr<Value> dataDict;  // the definition object
    std::shared_ptr<Effect> effect;
    Target target = Target::HeroTeam;
    std::shared_ptr<std::vector<TargetFilter>> targetFilterList;
    std::shared_ptr<EffectMultiplier> effectMultiplier;

    // Reads dataDict into the fields, once unless forced; throws when it does not read.
    void init(bool forceInit) override;

    // A definition of the hero `userHeroId` read from one element; none, with an error
    // naming the hero and the element's 1-based position, when it does not read.
    static std::shared_ptr<ActiveSkillData> tryRead(int32_t userHeroId, const Value& element, int position);

    static const MemberTable<ActiveSkillData>& members();
};
